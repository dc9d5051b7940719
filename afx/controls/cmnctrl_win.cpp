// The common controls: creation and the members that need more than one
// message.
#include "afxcmn.h"

#include "ownerdraw.h"

// Creates the common controls from their system window classes and turns member calls into the
// messages those controls understand. The controls hold the items, texts and ranges; a member
// fills a structure, sends it and unpacks the answer. Short overloads such as SetItemData or
// InsertItem with a text pass through a long overload, whose mask tells the control which fields
// count. List and tree item texts are read through GrowingText, and the tool members of the tool
// tip describe their tool through FillInToolInfo. A rich edit control needs its library loaded
// first, which its Create sees to.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {

// Reads an item text of unknown length: the buffer doubles until the text
// fits with room to spare.
template <class Fetch>
CString GrowingText(Fetch fetch) {
    CString s;
    for (int size = 256;; size *= 2) {
        int n = fetch(s.GetBuffer(size), size);
        // A count of size - 1 may mean the text was cut, so only a smaller one is accepted. A text
        // of 300 characters fills 255 of the first 256 bytes, then fits in 512, as 300 < 511. The
        // limit of 1 << 24 ends the loop for a fetch that always fills its buffer.
        if (n < size - 1 || size >= (1 << 24)) {
            s.ReleaseBuffer(n < 0 ? 0 : n);
            return s;
        }
        // Drops the partial text before a larger buffer is asked for.
        s.ReleaseBuffer(0);
    }
}

}  // namespace

BOOL AFXAPI AfxInitRichEdit() {
    // Loading the library registers the rich edit window classes. The static is set once, so a
    // failed load is remembered too and not tried again. The library is not freed here, as the
    // window classes depend on it.
    static HMODULE hRichEdit = ::LoadLibrary("RICHED20.DLL");
    return hRichEdit != nullptr;
}

// ---- CListCtrl

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Only the fields named in nMask are taken over by the control; callers pass zero or null for the
// rest. The text is cast from const because the structure serves reading and writing alike.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    LVITEM lvi = {};
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    lvi.state = nState;
    lvi.pszText = (LPTSTR)lpszItem;
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    return SetItem(&lvi);
}

// The position is the item index plus one, so that null can mean the end. With items 2 and 5
// selected, position 3 returns 2 and becomes 6; position 6 returns 5, the search gives -1, and 1 +
// -1 leaves null. The next item is looked up before returning, so a loop that changes the
// selection of the item just returned does not lose its place.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int nOld = (int)(INT_PTR)pos - 1;
    pos = (POSITION)(INT_PTR)(1 + GetNextItem(nOld, LVNI_SELECTED));
    return nOld;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // The rectangle carries the request in: the control reads from left which part of the item is
    // wanted, then overwrites all four sides.
    lpRect->left = (LONG)nCode;
    return (BOOL)SendMessage(LVM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // As in GetItemRect, the request travels in the rectangle: the column in top, the wanted part
    // in left.
    ref.top = iSubItem;
    ref.left = nArea;
    return (BOOL)SendMessage(LVM_GETSUBITEMRECT, (WPARAM)iItem, (LPARAM)(LPRECT)&ref);
}

CEdit* CListCtrl::GetEditControl() const {
    // The control makes this edit box itself, and answers null while no label is being edited.
    return static_cast<CEdit*>(CWnd::FromHandle((HWND)SendMessage(LVM_GETEDITCONTROL)));
}

// Only the bits set in nMask change. A state of LVIS_SELECTED with a mask of LVIS_SELECTED |
// LVIS_FOCUSED selects the item and takes the focus mark away.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM lvi = {};
    lvi.stateMask = nMask;
    lvi.state = nState;
    return SetItemState(nItem, &lvi);
}

// nLen counts the terminating null as well. The result is the number of characters copied, which
// GrowingText uses to tell whether the text was cut.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM lvi = {};
    lvi.iSubItem = nSubItem;
    lvi.cchTextMax = nLen;
    lvi.pszText = lpszText;
    return (int)SendMessage(LVM_GETITEMTEXT, (WPARAM)nItem, (LPARAM)&lvi);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    return GrowingText([&](LPTSTR buf, int size) { return GetItemText(nItem, nSubItem, buf, size); });
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM lvi = {};
    lvi.iSubItem = nSubItem;
    lvi.pszText = (LPTSTR)lpszText;
    return (BOOL)SendMessage(LVM_SETITEMTEXT, (WPARAM)nItem, (LPARAM)&lvi);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    // The mask names the parameter alone, so the null text and zero image are ignored. The value
    // belongs to the whole row, hence column 0.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, (LPARAM)dwData);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM lvi = {};
    lvi.iItem = nItem;
    lvi.mask = LVIF_PARAM;
    // A failed read gives 0, the same as a stored 0.
    return GetItem(&lvi) ? (DWORD_PTR)lvi.lParam : 0;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle((HWND)SendMessage(LVM_GETHEADER)));
}

BOOL CListCtrl::GetCheck(int nItem) const {
    // State image 1 is unchecked, 2 checked.
    return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) != 0;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

// nItem is the place asked for; a list that sorts its items may choose another, so callers should
// use the returned index. It is -1 on failure.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
    LVITEM item = {};
    item.mask = nMask;
    item.iItem = nItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = (LPTSTR)lpszItem;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

// Gives the item at a point in client coordinates, or -1 where there is none. The flags, which say
// what part was hit or on which side the point lies, are optional.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    int nRes = (int)SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags != nullptr)
        *pFlags = hti.flags;
    return nRes;
}

CEdit* CListCtrl::EditLabel(int nItem) {
    return static_cast<CEdit*>(CWnd::FromHandle((HWND)SendMessage(LVM_EDITLABEL, (WPARAM)nItem)));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = (LPTSTR)lpszColumnHeading;
    column.fmt = nFormat;
    // -1 stands for a value not given: its mask bit stays off and the control uses its own
    // default. Passing 0 is different, and makes a column of no width.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

// Draws nothing by default, yet OwnerDrawNotify still reports WM_DRAWITEM as handled.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The owner-draw members come first; the base class sees a message only when OwnerDrawNotify
    // returns FALSE for it.
    return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CTreeCtrl

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// lpRect is read as well as written, so it must point to a real rectangle. With bTextOnly the
// result covers the label, otherwise the whole line. On FALSE, as for an item under a collapsed
// parent, the rectangle still holds the handle and must not be used.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
    // The item handle travels in the rectangle itself.
    *(HTREEITEM*)lpRect = hItem;
    return (BOOL)SendMessage(TVM_GETITEMRECT, (WPARAM)bTextOnly, (LPARAM)lpRect);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    // Asks for the control's own child mark instead of walking the tree; a failed read counts as
    // no children.
    return GetItem(&item) && item.cChildren != 0;
}

// Like the list control's SetItem, with the item known by handle instead of index; nMask again
// decides which arguments matter.
BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = nMask;
    item.pszText = (LPTSTR)lpszItem;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    return GrowingText([&](LPTSTR buf, int size) {
        TVITEM item = {};
        item.hItem = hItem;
        item.mask = TVIF_TEXT;
        item.pszText = buf;
        item.cchTextMax = size;
        // Zero is less than size - 1, so a failed read ends the loop in GrowingText with an empty
        // string.
        if (!GetItem(&item))
            return 0;
        // The message reports only success or failure, so the length is measured here.
        return (int)strlen(buf);
    });
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    BOOL ok = GetItem(&item);
    // The caller's variables keep their old values when the read fails.
    if (ok) {
        nImage = item.iImage;
        nSelectedImage = item.iSelectedImage;
    }
    return ok;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    // nStateMask picks the bits to change; the text, images and parameter stay as they are because
    // the mask leaves them out.
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    TVITEM item = {};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    // As for the list control, 0 may be a stored value or a failed read.
    return GetItem(&item) ? (DWORD_PTR)item.lParam : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, (LPARAM)dwData);
}

CEdit* CTreeCtrl::GetEditControl() const {
    return static_cast<CEdit*>(CWnd::FromHandle((HWND)SendMessage(TVM_GETEDITCONTROL)));
}

// hInsertAfter is a sibling's handle or one of TVI_FIRST, TVI_LAST and TVI_SORT; a parent of null
// or TVI_ROOT makes a top-level item. The result is the new item's handle, null on failure.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT tvis = {};
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = nMask;
    tvis.item.pszText = (LPTSTR)lpszItem;
    tvis.item.iImage = nImage;
    tvis.item.iSelectedImage = nSelectedImage;
    tvis.item.state = nState;
    tvis.item.stateMask = nStateMask;
    tvis.item.lParam = lParam;
    return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    // Both image bits are needed: without TVIF_SELECTEDIMAGE the control would not take over the
    // picture for the selected state.
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem) {
    // The tree needs the focus before it will edit a label. The handle goes in the second
    // parameter, where the list control has its index in the first.
    return static_cast<CEdit*>(CWnd::FromHandle((HWND)SendMessage(TVM_EDITLABEL, 0, (LPARAM)hItem)));
}

// Null means that no item lies at the point; the flags then tell where the point is instead.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    TVHITTESTINFO hti = {};
    hti.pt = pt;
    HTREEITEM h = (HTREEITEM)SendMessage(TVM_HITTEST, 0, (LPARAM)&hti);
    if (pFlags != nullptr)
        *pFlags = hti.flags;
    return h;
}

// The drag image is the caller's: a new permanent list it deletes.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
    HIMAGELIST h = (HIMAGELIST)SendMessage(TVM_CREATEDRAGIMAGE, 0, (LPARAM)hItem);
    // Tested before the allocation, so a failure leaves nothing for the caller to delete.
    if (h == nullptr)
        return nullptr;
    CImageList* pList = new CImageList;
    pList->Attach(h);
    return pList;
}

// ---- CHeaderCtrl

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}

// piArray must have room for iCount numbers, or for one per column when iCount is -1. Entry i
// receives the index of the column shown at place i from the left: with the last of three columns
// dragged to the front it reads 2, 0, 1.
BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) {
    if (iCount == -1)
        iCount = GetItemCount();
    return (BOOL)SendMessage(HDM_GETORDERARRAY, (WPARAM)iCount, (LPARAM)piArray);
}

// As with the tree's drag image, the caller gets a new list and deletes it.
CImageList* CHeaderCtrl::CreateDragImage(int nIndex) {
    HIMAGELIST h = (HIMAGELIST)SendMessage(HDM_CREATEDRAGIMAGE, (WPARAM)nIndex);
    if (h == nullptr)
        return nullptr;
    CImageList* pList = new CImageList;
    pList->Attach(h);
    return pList;
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Same order as in the list control: owner-draw first, then the base class.
    return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CSpinButtonCtrl

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(UPDOWN_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    DWORD dw = GetRange();
    // The lower limit is in the high word and the upper in the low word. The cast to short
    // restores the sign: -100 arrives as 0xFF9C, which would otherwise read as 65436.
    lower = (int)(short)HIWORD(dw);
    upper = (int)(short)LOWORD(dw);
}

// ---- CToolTipCtrl

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) { return CreateEx(pParentWnd, dwStyle, 0); }

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx) {
    // WS_POPUP is always added, since a tip is a top-level window owned by the parent and not a
    // child inside it. The control works out its own size and place.
    return CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, AfxSafeHwnd(pParentWnd), nullptr, nullptr);
}

// The control finds a tool by the pair of hwnd and uId, so later calls must pass the same pWnd and
// nIDTool as AddTool did. The structure is cleared first; callers therefore set rectangle and text
// only after this call.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    ti = TOOLINFO{};
    ti.cbSize = sizeof(TOOLINFO);
    HWND hWnd = AfxSafeHwnd(pWnd);
    if (nIDTool == 0) {
        // A tool for a whole window is known by that window's handle.
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = (UINT_PTR)hWnd;
    } else {
        ti.hwnd = hWnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // The control copies at most 80 characters (its own limit).
    char buf[256] = {};
    ti.lpszText = buf;
    // An unknown tool leaves the zeroed buffer untouched and so gives an empty string.
    SendMessage(TTM_GETTEXT, 0, (LPARAM)&ti);
    str = buf;
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    // Clears whatever the caller had put into the structure, a text buffer included, so the answer
    // describes the tool without its text.
    FillInToolInfo(*lpToolInfo, pWnd, nIDTool);
    return (BOOL)SendMessage(TTM_GETTOOLINFO, 0, (LPARAM)lpToolInfo);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Unlike in AddTool, the rectangle is required here: lpRect is read without a null test.
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

// lpRectTool limits a tool to part of pWnd and matters only with a nonzero nIDTool; a tool that
// stands for a whole window covers that window.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    ti.lpszText = (LPTSTR)lpszText;
    return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    // The control loads the string itself: a text pointer whose high part is zero is taken as a
    // resource number, looked up in hinst.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = (LPTSTR)MAKEINTRESOURCE(nIDText);
    return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, (LPARAM)&ti);
}

// Searches by window and point, so only the size of the inner structure is set beforehand.
// lpToolInfo may be null, and is left alone when no tool is hit.
BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const {
    TTHITTESTINFO hti = {};
    hti.ti.cbSize = sizeof(TOOLINFO);
    hti.hwnd = AfxSafeHwnd(pWnd);
    hti.pt = pt;
    if (!(BOOL)SendMessage(TTM_HITTEST, 0, (LPARAM)&hti))
        return FALSE;
    if (lpToolInfo != nullptr)
        *lpToolInfo = hti.ti;
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = (LPTSTR)lpszText;
    SendMessage(TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
    CString str;
    // Loaded here and passed on as text, where AddTool leaves the loading to the control.
    str.LoadString(nIDText);
    UpdateTipText(str, pWnd, nIDTool);
}

// ---- CTabCtrl

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}

CToolTipCtrl* CTabCtrl::GetToolTips() const {
    return static_cast<CToolTipCtrl*>(CWnd::FromHandle((HWND)SendMessage(TCM_GETTOOLTIPS)));
}

// Returns the new tab's index, or -1 on failure.
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    TCITEM item = {};
    item.mask = TCIF_TEXT;
    item.pszText = (LPTSTR)lpszItem;
    return InsertItem(nItem, &item);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    TCITEM item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = (LPTSTR)lpszItem;
    item.iImage = nImage;
    return InsertItem(nItem, &item);
}

// ---- CRichEditCtrl

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class exists only once the library is loaded, so a failed load ends here before a
    // window is tried.
    if (!AfxInitRichEdit())
        return FALSE;
    return CWnd::Create(RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

CPoint CRichEditCtrl::GetCharPos(long lChar) const {
    POINTL pt = {};
    // A rich edit control writes the position through the first parameter; a plain edit control
    // would expect the character index there.
    SendMessage(EM_POSFROMCHAR, (WPARAM)&pt, (LPARAM)lChar);
    return CPoint((int)pt.x, (int)pt.y);
}

// The first word of the buffer tells the control its size, capped at 65535 because a word holds no
// more. A buffer too small for that word gives 0 and is not touched. The copied line has no
// terminating null, so callers must use the returned count.
int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    if (nMaxLength < (int)sizeof(WORD))
        return 0;
    *(LPWORD)lpszBuffer = (WORD)(nMaxLength > 0xffff ? 0xffff : nMaxLength);
    return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE cr = {};
    GetSel(cr);
    // The end is one past the last selected character, so equal values mean just a caret.
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    // 0 and -1 together select the whole text.
    CHARRANGE cr = {nStartChar, nEndChar};
    SetSel(cr);
}

CString CRichEditCtrl::GetSelText() const {
    CHARRANGE cr = {};
    GetSel(cr);
    CString s;
    // A selection from 3 to 8 gives n = 5 and a buffer of 2 * 5 + 1 = 11 bytes.
    long n = cr.cpMax - cr.cpMin;
    if (n <= 0)
        return s;
    // Line ends may come as CR LF: room for twice the count.
    long got = (long)SendMessage(EM_GETSELTEXT, 0, (LPARAM)s.GetBuffer((int)(2 * n + 1)));
    s.ReleaseBuffer(got < 0 ? 0 : (int)got);
    return s;
}

long CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const {
    TEXTRANGE tr = {};
    tr.chrg.cpMin = nFirst;
    tr.chrg.cpMax = nLast;
    if (nLast < 0)
        nLast = (int)GetTextLength();
    long n = nLast - nFirst;
    // An empty or reversed range clears the string without asking the control.
    if (n <= 0) {
        refString.Empty();
        return 0;
    }
    tr.lpstrText = refString.GetBuffer((int)(2 * n + 1));
    long got = (long)SendMessage(EM_GETTEXTRANGE, 0, (LPARAM)&tr);
    refString.ReleaseBuffer(got < 0 ? 0 : (int)got);
    return got;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
    // The size tells the control which version of the structure it gets, so it is set here
    // whatever the caller left in it.
    cf.cbSize = sizeof(CHARFORMAT);
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
}

// The caller fills dwMask: the control changes only the attributes named there.
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
}

// The mask that comes back names the attributes that are the same throughout the selection; the
// others are mixed.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
    cf.cbSize = sizeof(CHARFORMAT);
    return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    // With only a caret inside a word, SCF_WORD applies the format to that whole word.
    return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
}

// The returned mask tells which paragraph attributes are valid.
DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const {
    pf.cbSize = sizeof(PARAFORMAT);
    return (DWORD)SendMessage(EM_GETPARAFORMAT, 0, (LPARAM)&pf);
}

// Applies to each paragraph the selection touches, within the limits of the caller's dwMask.
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) {
    pf.cbSize = sizeof(PARAFORMAT);
    return (BOOL)SendMessage(EM_SETPARAFORMAT, 0, (LPARAM)&pf);
}

// ---- CProgressCtrl

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    PBRANGE range = {};
    // Both limits come back through the structure; the message's own result carries just one of
    // them.
    SendMessage(PBM_GETRANGE, 0, (LPARAM)&range);
    nLower = range.iLow;
    nUpper = range.iHigh;
}
