// The tab list of the base tab window: inserting, removing, showing and
// hiding tabs, their labels, icons, colours and order.
#include "KivPBaseTabWnd.h"

#include "KivPLibrary.h"
#include "KivPSystemData.h"
#include "KivPTabGeometry.h"

// The methods below keep a few rules between them. m_iTabsNum matches the length of m_arTabs, and
// GetTabInfo relies on it for its range check. m_iActiveTab is an index, or -1 for none, and has
// to be corrected whenever tabs are inserted, removed or moved. A tab's m_iTabID stays with it
// when its index changes.
IMPLEMENT_DYNAMIC(CKivPBaseTabWnd, CWnd)

int CKivPBaseTabWnd::TAB_TEXT_MARGIN = kKivPTabTextMargin;
int CKivPBaseTabWnd::TAB_IMAGE_MARGIN = 4;
// Shared by the tab windows of the program. While it is null, pages are not wrapped and DetachTab
// refuses.
CKivPTabDockHook* CKivPBaseTabWnd::m_pDockHook = nullptr;
// When null, FireChangeActiveTab notifies the top-level frame instead.
CWnd* CKivPBaseTabWnd::m_pNotifyTarget = nullptr;

CKivPTabInfo::CKivPTabInfo(const CString& strText, UINT uiIcon, CWnd* pWnd, int iTabID, BOOL bDetachable)
    : m_strText(strText), m_uiIcon(uiIcon), m_pWnd(pWnd), m_iTabID(iTabID), m_bIsDetachable(bDetachable) {
    m_rect.SetRectEmpty();
    char szClass[64] = "";
    if (pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd()))
        ::GetClassNameA(pWnd->GetSafeHwnd(), szClass, static_cast<int>(sizeof szClass));
    // The class is looked up once, here. Without a live window the buffer stays empty and the
    // result is false.
    m_bIsListView = lstrcmpiA(szClass, "SysListView32") == 0;
}

CKivPTabInfo::~CKivPTabInfo() {
    // The record owns this handle: SetTabHicon stores a copy, not the caller's icon.
    if (m_hIcon != nullptr) ::DestroyIcon(m_hIcon);
}

CKivPBaseTabWnd::CKivPBaseTabWnd() { m_sizeImage = CSize(0, 0); }

CKivPBaseTabWnd::~CKivPBaseTabWnd() {
    // Normally WM_DESTROY removed them; a window never created still owns
    // its records.
    for (INT_PTR i = 0; i < m_arTabs.GetSize(); i++) delete static_cast<CKivPTabInfo*>(m_arTabs[i]);
    m_arTabs.RemoveAll();
    // OnDestroy sets both pointers to null, so after a normal destruction these deletes do
    // nothing.
    delete m_pInPlaceEdit;
    delete m_pDropTarget;
}

CKivPTabInfo* CKivPBaseTabWnd::GetTabInfo(int iTab) const {
    // Callers may pass -1 or an outdated index and need only test the result for null.
    if (iTab < 0 || iTab >= m_iTabsNum) return nullptr;
    return static_cast<CKivPTabInfo*>(m_arTabs[iTab]);
}

std::vector<bool> CKivPBaseTabWnd::VisibleFlags() const {
    // A snapshot of the flags for KivPTabAfterHiding, which works on plain values and not on the
    // records.
    std::vector<bool> v(static_cast<size_t>(m_iTabsNum));
    for (int i = 0; i < m_iTabsNum; i++) v[static_cast<size_t>(i)] = GetTabInfo(i)->m_bVisible != FALSE;
    return v;
}

void CKivPBaseTabWnd::AddTool(CKivPTabInfo* pTab) {
    // Without a tooltip control there is nothing to register, and the tab is still added.
    if (m_ToolTip.GetSafeHwnd() == nullptr) return;
    CRect rectEmpty(0, 0, 0, 0);
    // The tool is registered under the tab's id, not its index, so reordering does not break the
    // link. Its rectangle starts empty and contains no point until a real one is set.
    m_ToolTip.AddTool(this, pTab->m_strText, &rectEmpty, static_cast<UINT_PTR>(pTab->m_iTabID));
}

// ---- Images and height

BOOL CKivPBaseTabWnd::SetImageList(HIMAGELIST hImageList) {
    if (hImageList == nullptr) return FALSE;
    // Only the handle is kept, so the caller's list must live for as long as this window uses it.
    m_hImageList = hImageList;
    int cx = 0, cy = 0;
    if (::ImageList_GetIconSize(hImageList, &cx, &cy)) m_sizeImage = CSize(cx, cy);
    SetTabsHeight();
    return TRUE;
}

BOOL CKivPBaseTabWnd::SetImageList(UINT uiID, int cx, COLORREF clrTransp) {
    // A DIB section keeps the colour depth of the resource, which the switch below reads from
    // bmBitsPixel.
    HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(uiID), IMAGE_BITMAP,
                                                        0, 0, LR_CREATEDIBSECTION));
    if (hBitmap == nullptr) return FALSE;  // the old list stays
    BITMAP bmp{};
    ::GetObjectA(hBitmap, sizeof bmp, &bmp);
    // Depths not listed below, such as 1 or 4 bits, use a 4-bit list.
    UINT nFlags = ILC_COLOR4;
    switch (bmp.bmBitsPixel) {
    case 8: nFlags = ILC_COLOR8; break;
    case 16: nFlags = ILC_COLOR16; break;
    case 24: nFlags = ILC_COLOR24; break;
    case 32: nFlags = ILC_COLOR32; break;
    default: break;
    }
    // A transparent colour needs a mask in the list; -1 means that no colour is transparent.
    if (clrTransp != (COLORREF)-1) nFlags |= ILC_MASK;
    m_Images.DeleteImageList();
    // The bitmap is a strip of images side by side: 64 pixels wide with cx 16 makes 4 images. A cx
    // of zero or less gives a count of 0 and fails below without a division by zero.
    const int count = cx > 0 ? bmp.bmWidth / cx : 0;
    if (count <= 0 || !m_Images.Create(cx, bmp.bmHeight, nFlags, count, 0)) {
        ::DeleteObject(hBitmap);
        return FALSE;
    }
    CBitmap bitmap;
    // From here the CBitmap owns the handle and frees it on return; the failure path above runs
    // before this and deletes the handle itself. Add copies the pixels, so the list does not need
    // the bitmap afterwards.
    bitmap.Attach(hBitmap);
    m_Images.Add(&bitmap, clrTransp == (COLORREF)-1 ? CLR_NONE : clrTransp);
    m_sizeImage = CSize(cx, bmp.bmHeight);
    SetTabsHeight();
    return TRUE;
}

CImageList* CKivPBaseTabWnd::GetImageList() const {
    if (m_Images.GetSafeHandle() != nullptr) return const_cast<CImageList*>(&m_Images);
    // FromHandle may return a temporary object, so callers should use the pointer at once and not
    // store it.
    if (m_hImageList != nullptr) return CImageList::FromHandle(m_hImageList);
    return nullptr;
}

void CKivPBaseTabWnd::SetTabsHeight() {
    // The taller of the text row and the image row decides. With the initial image margin of 4, an
    // image 16 high needs 24, so a text row of 22 would still give a height of 24. Without images
    // m_sizeImage.cy is 0 and the image row counts as 8.
    const int text = KivGlobalData().textHeight + 2 * TAB_TEXT_MARGIN;
    const int image = m_sizeImage.cy + 2 * TAB_IMAGE_MARGIN;
    m_nTabsHeight = text > image ? text : image;
}

void CKivPBaseTabWnd::SetTabBorderSize(int nTabBorderSize, BOOL bRepaint) {
    // Compared before the assignment, so setting the same size again causes no repaint.
    const BOOL bChanged = m_nTabBorderSize != nTabBorderSize;
    m_nTabBorderSize = nTabBorderSize;
    if (bChanged && bRepaint && GetSafeHwnd() != nullptr) {
        Invalidate();
        UpdateWindow();
    }
}

BOOL CKivPBaseTabWnd::HasImages() const {
    for (int i = 0; i < m_iTabsNum; i++) {
        const CKivPTabInfo* p = GetTabInfo(i);
        // A tab has either an icon handle of its own or an index into the image list, where -1
        // means none.
        if (p->m_hIcon != nullptr || p->m_uiIcon != (UINT)-1) return TRUE;
    }
    return FALSE;
}

// ---- Adding and removing

void CKivPBaseTabWnd::AddTab(CWnd* pTabWnd, UINT uiResTabLabel, UINT uiImageId, BOOL bDetachable) {
    CString label;
    label.LoadString(uiResTabLabel);
    InsertTab(pTabWnd, label, -1, uiImageId, bDetachable);
}

void CKivPBaseTabWnd::AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT uiImageId, BOOL bDetachable) {
    InsertTab(pTabWnd, lpszTabLabel, -1, uiImageId, bDetachable);
}

void CKivPBaseTabWnd::InsertTab(CWnd* pNewWnd, UINT uiResTabLabel, int nInsertAt, UINT uiImageId,
                                BOOL bDetachable) {
    CString label;
    label.LoadString(uiResTabLabel);
    InsertTab(pNewWnd, label, nInsertAt, uiImageId, bDetachable);
}

CWnd* CKivPBaseTabWnd::CreateWrapper(CWnd* pTabWnd, LPCTSTR lpszTabLabel, BOOL bDetachable) {
    // Wrapping serves docking, so a page that cannot be detached goes in as it is. The hook may
    // also decline by returning null, and then the bare page is used.
    if (m_pDockHook == nullptr || !bDetachable) return pTabWnd;
    CWnd* pWnd = m_pDockHook->CreateWrapper(pTabWnd, lpszTabLabel, bDetachable);
    return pWnd != nullptr ? pWnd : pTabWnd;
}

void CKivPBaseTabWnd::InsertTab(CWnd* pNewWnd, LPCTSTR lpszTabLabel, int nInsertAt, UINT uiImageId,
                                BOOL bDetachable) {
    if (pNewWnd == nullptr) return;
    // From here on the tab's page is pWnd, which may be the wrapper and not the window the caller
    // passed. GetTabWndNoWrapper leads back to the inner one.
    CWnd* pWnd = CreateWrapper(pNewWnd, lpszTabLabel, bDetachable);
    if (GetSafeHwnd() != nullptr && !IsWindowVisible()) ShowWindow(SW_SHOWNOACTIVATE);
    // Done against the old count, before the new tab is added.
    nInsertAt = KivPTabInsertPosition(nInsertAt, m_iTabsNum);
    // Only a docking bar can be torn off.
    const BOOL bKeepDetachable = bDetachable && m_pDockHook != nullptr && m_pDockHook->IsDockingBar(pWnd);
    CKivPTabInfo* pTab = new CKivPTabInfo(lpszTabLabel, uiImageId, pWnd, m_nNextTabID, bKeepDetachable);
    // The array and the count must change together, since GetTabInfo checks indexes against the
    // count and not the array.
    m_arTabs.InsertAt(nInsertAt, pTab);
    m_iTabsNum++;
    AddTool(pTab);
    // Ids only count upwards, so the id of a removed tab is not given to a later one.
    m_nNextTabID++;
    RecalcLayout();

    if (m_iTabsNum == 1) {
        SetActiveTab(0);
        return;
    }
    // With tab 1 active and an insertion at 1, the old active tab now sits at 2 and index 1 names
    // the new one. The index therefore stays as it is and only the pages are switched, without
    // going through SetActiveTab.
    if (nInsertAt == m_iActiveTab) {
        // The new tab takes the active place.
        CKivPTabInfo* pOld = GetTabInfo(m_iActiveTab + 1);
        if (m_bHideInactiveWnd && pOld->m_pWnd != nullptr) pOld->m_pWnd->ShowWindow(SW_HIDE);
        pWnd->ShowWindow(SW_SHOWNOACTIVATE);
        Invalidate();
        return;
    }
    // With tab 2 active, an insertion at 0 makes the active index 3.
    if (nInsertAt < m_iActiveTab) m_iActiveTab++;  // the same tab stays active
    if (m_bHideInactiveWnd) {
        pWnd->ShowWindow(SW_HIDE);
    } else if (CWnd* pActive = GetActiveWnd(); pActive != nullptr) {
        // When inactive pages are not hidden they lie on top of each other, so the active one is
        // raised above the new page.
        pActive->BringWindowToTop();
    }
}

BOOL CKivPBaseTabWnd::RemoveTab(int iTab, BOOL bRecalcLayout) {
    if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
    // Removing the last tab is the same as clearing the list, and RemoveAllTabs then resets all
    // indexes.
    if (m_iTabsNum == 1) {
        RemoveAllTabs();
        return TRUE;
    }
    CKivPTabInfo* pTab = GetTabInfo(iTab);
    // The tool is looked up by the tab's id, so this must happen before the record is deleted.
    if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DelTool(this, static_cast<UINT_PTR>(pTab->m_iTabID));
    // The page may have been destroyed already by someone else, hence the IsWindow test.
    if (m_bAutoDestroyWindow && pTab->m_pWnd != nullptr && ::IsWindow(pTab->m_pWnd->GetSafeHwnd()))
        pTab->m_pWnd->DestroyWindow();
    m_arTabs.RemoveAt(iTab);
    delete pTab;
    m_iTabsNum--;
    // Both indexes may now name a different tab or none, so they are dropped and not adjusted.
    m_iHighlighted = m_iPressed = -1;

    if (iTab < m_iActiveTab) {
        // With tab 2 active, removing tab 0 makes the active index 1.
        m_iActiveTab--;  // the same tab stays active
    } else if (iTab == m_iActiveTab) {
        int iNew = -1;
        if (m_bActivateLastVisibleTab) {
            GetLastVisibleTab(iNew);
        } else {
            // The last visible tab before the removed one, else the
            // nearest after it (now at the removed index).
            for (int i = iTab - 1; i >= 0 && iNew < 0; i--)
                if (GetTabInfo(i)->m_bVisible) iNew = i;
            for (int i = iTab; i < m_iTabsNum && iNew < 0; i++)
                if (GetTabInfo(i)->m_bVisible) iNew = i;
        }
        // The old index would now name the tab that moved into the gap, or lie past the end. It is
        // cleared before the layout runs and before SetActiveTab picks the successor, which may
        // have the same index.
        m_iActiveTab = -1;
        if (bRecalcLayout) RecalcLayout();
        if (iNew >= 0) SetActiveTab(iNew);
        return TRUE;
    }
    if (bRecalcLayout) RecalcLayout();
    return TRUE;
}

void CKivPBaseTabWnd::RemoveAllTabs() {
    for (int i = 0; i < m_iTabsNum; i++) {
        CKivPTabInfo* pTab = GetTabInfo(i);
        if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DelTool(this, static_cast<UINT_PTR>(pTab->m_iTabID));
        if (m_bAutoDestroyWindow && pTab->m_pWnd != nullptr && ::IsWindow(pTab->m_pWnd->GetSafeHwnd()))
            pTab->m_pWnd->DestroyWindow();
        delete pTab;
    }
    // The records are deleted by now, so the array and count are emptied before RecalcLayout,
    // which would otherwise find dangling pointers.
    m_arTabs.RemoveAll();
    m_iTabsNum = 0;
    m_iActiveTab = m_iPrevActive = -1;
    m_iHighlighted = m_iPressed = -1;
    if (GetSafeHwnd() != nullptr) RecalcLayout();
}

BOOL CKivPBaseTabWnd::DetachTab(int nDockMethod, int nTabNum, BOOL bHide) {
    // A negative index stands for the active tab. If there is none either, GetTabInfo returns null
    // and the call fails.
    if (nTabNum < 0) nTabNum = m_iActiveTab;
    CKivPTabInfo* pTab = GetTabInfo(nTabNum);
    if (pTab == nullptr || !pTab->m_bIsDetachable || m_pDockHook == nullptr) return FALSE;
    if (nDockMethod == 1) {
        // A drag floats the tab only once the cursor left the system's
        // drag rectangle around the press point.
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        CRect rectDrag(m_ptHot, CSize(0, 0));
        // With a threshold of 4 and a press at x 50, the positions 46 to 53 still count as no
        // drag, since PtInRect leaves out the right edge. The same holds vertically with its own
        // threshold.
        rectDrag.InflateRect(kivDragThresholdX, kivDragThresholdY);
        if (rectDrag.PtInRect(pt)) return FALSE;
    }
    // The hook does the actual move, and its result tells the caller whether the tab has left. The
    // hook may remove the tab, so pTab should not be used after this.
    return m_pDockHook->DetachTab(this, nTabNum, nDockMethod, bHide);
}

// ---- Visibility

int CKivPBaseTabWnd::GetVisibleTabsNum() const {
    int n = 0;
    for (int i = 0; i < m_iTabsNum; i++)
        if (GetTabInfo(i)->m_bVisible) n++;
    return n;
}

BOOL CKivPBaseTabWnd::IsTabVisible(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr && p->m_bVisible;
}

BOOL CKivPBaseTabWnd::ShowTab(int iTab, BOOL bShow, BOOL bRecalcLayout, BOOL bActivate) {
    CKivPTabInfo* pTab = GetTabInfo(iTab);
    if (pTab == nullptr) return FALSE;
    // Reduced to TRUE or FALSE so that the comparison below holds for other non-zero values too.
    bShow = bShow ? TRUE : FALSE;
    if (pTab->m_bVisible == bShow) return TRUE;
    pTab->m_bVisible = bShow;
    int iNew = -1;
    if (!bShow) {
        if (m_bHideInactiveWnd && pTab->m_pWnd != nullptr) pTab->m_pWnd->ShowWindow(SW_HIDE);
        if (iTab == m_iActiveTab) {
            // The flags are collected after this tab was marked hidden, so it cannot be picked as
            // its own successor.
            iNew = KivPTabAfterHiding(VisibleFlags(), iTab);
            if (iNew < 0) m_iActiveTab = -1;  // nothing left to show
        }
    } else if (m_iActiveTab < 0 || bActivate) {
        // A tab that is shown becomes active only if no other tab was, or if the caller asked for
        // it.
        iNew = iTab;
    }
    // The layout comes before the activation, so SetActiveTab works with the new visibility
    // already laid out.
    if (bRecalcLayout) RecalcLayout();
    if (iNew >= 0) SetActiveTab(iNew);
    return TRUE;
}

CWnd* CKivPBaseTabWnd::GetVisibleTabFrom(int iStart, int& iTab) const {
    for (int n = 0; n < m_iTabsNum; n++) {
        // Searches in a circle: from 3 with five tabs it tries 3, 4, 0, 1, 2. With no tabs the
        // loop does not run, so there is no division by zero. A negative start can give a negative
        // remainder, which the test below skips.
        const int i = (iStart + n) % m_iTabsNum;
        if (i >= 0 && GetTabInfo(i)->m_bVisible) {
            iTab = i;
            return GetTabInfo(i)->m_pWnd;
        }
    }
    iTab = -1;
    return nullptr;
}

CWnd* CKivPBaseTabWnd::GetLastVisibleTab(int& iTab) const {
    for (int i = m_iTabsNum - 1; i >= 0; i--) {
        if (GetTabInfo(i)->m_bVisible) {
            iTab = i;
            return GetTabInfo(i)->m_pWnd;
        }
    }
    // The index is set to -1 on failure, so the caller can test it without looking at the returned
    // window, which may be null for a visible tab as well.
    iTab = -1;
    return nullptr;
}

// ---- Per-tab properties

CWnd* CKivPBaseTabWnd::GetTabWnd(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr ? p->m_pWnd : nullptr;
}

CWnd* CKivPBaseTabWnd::GetTabWndNoWrapper(int iTab) const {
    CWnd* pWnd = GetTabWnd(iTab);
    if (pWnd != nullptr && m_pDockHook != nullptr) {
        // A null answer means there is nothing to unwrap, and the tab's own window is returned.
        CWnd* pInner = m_pDockHook->Unwrap(pWnd);
        if (pInner != nullptr) return pInner;
    }
    return pWnd;
}

CWnd* CKivPBaseTabWnd::GetActiveWnd() const { return GetTabWnd(m_iActiveTab); }

BOOL CKivPBaseTabWnd::GetTabRect(int iTab, CRect& rect) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr || !p->m_bVisible) {
        // Emptied so that a caller who ignores the result does not work with an old rectangle.
        rect.SetRectEmpty();
        return FALSE;
    }
    rect = p->m_rect;
    return TRUE;
}

BOOL CKivPBaseTabWnd::GetTabLabel(int iTab, CString& strLabel) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return FALSE;
    // An icon-only tab reports an empty label and still returns TRUE; FALSE is kept for a bad
    // index.
    strLabel = p->m_bIconOnly ? CString() : p->m_strText;
    return TRUE;
}

BOOL CKivPBaseTabWnd::SetTabLabel(int iTab, const CString& strLabel) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    // An empty label is refused and the old one stays.
    if (p == nullptr || strLabel.IsEmpty()) return FALSE;
    p->m_strText = strLabel;
    if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.UpdateTipText(strLabel, this, static_cast<UINT_PTR>(p->m_iTabID));
    // The page's caption is kept equal to the label, and the layout follows because the text
    // decides how much room the tab needs.
    if (p->m_pWnd != nullptr && ::IsWindow(p->m_pWnd->GetSafeHwnd())) p->m_pWnd->SetWindowText(strLabel);
    if (GetSafeHwnd() != nullptr) RecalcLayout();
    // The hook is told only about the active tab; a new label on another tab does not reach it.
    if (iTab == m_iActiveTab && m_pDockHook != nullptr) m_pDockHook->OnActiveTabChanged(this);
    return TRUE;
}

UINT CKivPBaseTabWnd::GetTabIcon(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr ? p->m_uiIcon : (UINT)-1;
}

BOOL CKivPBaseTabWnd::SetTabIcon(int iTab, UINT uiIcon) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return FALSE;
    // An icon handle and an image index exclude each other, so setting the index releases the
    // handle. SetTabHicon does the reverse and resets the index to -1.
    if (p->m_hIcon != nullptr) ::DestroyIcon(p->m_hIcon);
    p->m_hIcon = nullptr;
    p->m_uiIcon = uiIcon;
    if (GetSafeHwnd() != nullptr) RecalcLayout();
    return TRUE;
}

BOOL CKivPBaseTabWnd::IsTabIconOnly(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr && p->m_bIconOnly;
}

BOOL CKivPBaseTabWnd::SetTabIconOnly(int iTab, BOOL bIconOnly, BOOL bAlwaysShowToolTip) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return FALSE;
    p->m_bIconOnly = bIconOnly;
    p->m_bAlwaysShowToolTip = bAlwaysShowToolTip;
    if (GetSafeHwnd() != nullptr) RecalcLayout();
    return TRUE;
}

BOOL CKivPBaseTabWnd::SetTabHicon(int iTab, HICON hIcon) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return FALSE;
    if (p->m_hIcon != nullptr) ::DestroyIcon(p->m_hIcon);
    // The record keeps its own copy, so the caller remains responsible for the icon passed in.
    // Null, or a failed copy, leaves the tab without an icon.
    p->m_hIcon = hIcon != nullptr ? ::CopyIcon(hIcon) : nullptr;
    p->m_uiIcon = (UINT)-1;
    if (p->m_hIcon != nullptr) {
        const CKivPSystemData& g = KivGlobalData();
        // The image size only grows: with small icons of 16, a width of 12 becomes 16 and a width
        // of 32 stays. The tab height is then recalculated from the result.
        if (m_sizeImage.cx < g.smallIconWidth) m_sizeImage.cx = g.smallIconWidth;
        if (m_sizeImage.cy < g.smallIconHeight) m_sizeImage.cy = g.smallIconHeight;
        SetTabsHeight();
    }
    if (GetSafeHwnd() != nullptr) RecalcLayout();
    return TRUE;
}

HICON CKivPBaseTabWnd::GetTabHicon(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr ? p->m_hIcon : nullptr;
}

COLORREF CKivPBaseTabWnd::GetTabBkColor(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr ? p->m_clrBack : (COLORREF)-1;
}

BOOL CKivPBaseTabWnd::SetTabBkColor(int iTab, COLORREF color) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return FALSE;
    // Only the record changes, and repainting is left to the caller. A value of -1 hands the tab
    // back to the automatic palette or the theme.
    p->m_clrBack = color;
    return TRUE;
}

COLORREF CKivPBaseTabWnd::GetTabTextColor(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr ? p->m_clrText : (COLORREF)-1;
}

BOOL CKivPBaseTabWnd::SetTabTextColor(int iTab, COLORREF color) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return FALSE;
    p->m_clrText = color;
    return TRUE;
}

BOOL CKivPBaseTabWnd::IsTabDetachable(int iTab) const {
    const CKivPTabInfo* p = GetTabInfo(iTab);
    return p != nullptr && p->m_bIsDetachable;
}

BOOL CKivPBaseTabWnd::SetTabDetachable(int iTab, BOOL bDetachable) {
    CKivPTabInfo* p = GetTabInfo(iTab);
    if (p == nullptr) return FALSE;
    // DetachTab reads this flag and refuses the tab when it is off.
    p->m_bIsDetachable = bDetachable;
    return TRUE;
}

// ---- Finding tabs

int CKivPBaseTabWnd::GetTabFromPoint(CPoint& pt) const {
    for (int i = 0; i < m_iTabsNum; i++) {
        const CKivPTabInfo* p = GetTabInfo(i);
        // Hidden tabs are skipped whatever rectangle they hold, so only a tab that can be seen is
        // hit.
        if (p->m_bVisible && p->m_rect.PtInRect(pt)) return i;
    }
    return -1;
}

// Matches the tab's own window as well as the page inside its wrapper, so a caller need not know
// whether the page was wrapped.
int CKivPBaseTabWnd::GetTabFromHwnd(HWND hwnd) const {
    for (int i = 0; i < m_iTabsNum; i++) {
        if (GetTabWnd(i)->GetSafeHwnd() == hwnd) return i;
        CWnd* pInner = GetTabWndNoWrapper(i);
        if (pInner != nullptr && pInner->GetSafeHwnd() == hwnd) return i;
    }
    return -1;
}

// Turns the lasting id into the current index, which is valid only until the order or the number
// of tabs changes.
int CKivPBaseTabWnd::GetTabByID(int id) const {
    for (int i = 0; i < m_iTabsNum; i++)
        if (GetTabInfo(i)->m_iTabID == id) return i;
    return -1;
}

// ---- Order

void CKivPBaseTabWnd::SwapTabs(int nFisrtTabID, int nSecondTabID) {
    // Both parameters are used as indexes, not as tab ids. Correcting m_iActiveTab and the layout
    // is left to the caller, as OnMouseMove does after each swap.
    if (GetTabInfo(nFisrtTabID) == nullptr || GetTabInfo(nSecondTabID) == nullptr) return;
    CObject* p = m_arTabs[nFisrtTabID];
    m_arTabs[nFisrtTabID] = m_arTabs[nSecondTabID];
    m_arTabs[nSecondTabID] = p;
}

void CKivPBaseTabWnd::MoveTab(int nSource, int nDest) {
    if (GetTabInfo(nSource) == nullptr) return;
    // A destination out of range means the last place.
    if (nDest < 0 || nDest >= m_iTabsNum) nDest = m_iTabsNum - 1;
    if (nSource == nDest) return;
    // The active tab is remembered by its record, because its index may shift. With A B C and C
    // active, moving 0 to 2 gives B C A, and the search below sets the active index to 1.
    CObject* pActive = m_iActiveTab >= 0 ? m_arTabs[m_iActiveTab] : nullptr;
    CObject* p = m_arTabs[nSource];
    m_arTabs.RemoveAt(nSource);
    // The destination counts in the list without the moved tab, so the tab ends up exactly at
    // nDest in either direction.
    m_arTabs.InsertAt(nDest, p);
    for (int i = 0; i < m_iTabsNum; i++)
        if (m_arTabs[i] == pActive) m_iActiveTab = i;
    if (GetSafeHwnd() != nullptr) RecalcLayout();
}

BOOL CKivPBaseTabWnd::SetTabsOrder(const CArray<int, int>& arOrder) {
    // The array must name each index exactly once: for three tabs 2, 0, 1 is accepted and 0, 0, 1
    // is not. The checks finish before anything changes, so a refusal leaves the order as it was.
    if (arOrder.GetSize() != m_iTabsNum) return FALSE;
    std::vector<bool> seen(static_cast<size_t>(m_iTabsNum), false);
    for (int i = 0; i < m_iTabsNum; i++) {
        const int k = arOrder[i];
        if (k < 0 || k >= m_iTabsNum || seen[static_cast<size_t>(k)]) return FALSE;
        seen[static_cast<size_t>(k)] = true;
    }
    CObject* pActive = m_iActiveTab >= 0 ? m_arTabs[m_iActiveTab] : nullptr;
    CObArray old;
    // The new order is read from a copy, since assigning in place would overwrite entries that are
    // still to be moved.
    old.Copy(m_arTabs);
    // Entry i holds the old index of the tab that lands at i: A B C with 2, 0, 1 becomes C A B.
    for (int i = 0; i < m_iTabsNum; i++) m_arTabs[i] = old[arOrder[i]];
    for (int i = 0; i < m_iTabsNum; i++)
        if (m_arTabs[i] == pActive) m_iActiveTab = i;
    if (GetSafeHwnd() != nullptr) RecalcLayout();
    return TRUE;
}

// ---- Notification and location

LRESULT CKivPBaseTabWnd::FireChangeActiveTab(int nNewTab) {
    CWnd* pParent = GetParent();
    // Only the parent's answer is returned, and it is 0 when there is no parent. The second
    // receiver is merely informed and its result is dropped.
    LRESULT lResult = 0;
    if (pParent != nullptr)
        lResult = pParent->SendMessage(KIVM_ONCHANGE_ACTIVE_TAB, static_cast<WPARAM>(nNewTab),
                                       reinterpret_cast<LPARAM>(this));
    CWnd* pTarget = m_pNotifyTarget != nullptr ? m_pNotifyTarget : GetTopLevelFrame();
    // The handles are compared as well as the pointers, because two CWnd objects can stand for one
    // window, which would then get the message twice.
    if (pTarget != nullptr && pTarget != pParent && ::IsWindow(pTarget->GetSafeHwnd()) &&
        (pParent == nullptr || pTarget->GetSafeHwnd() != pParent->GetSafeHwnd()))
        pTarget->SendMessage(KIVM_ONCHANGE_ACTIVE_TAB, static_cast<WPARAM>(nNewTab), reinterpret_cast<LPARAM>(this));
    return lResult;
}

void CKivPBaseTabWnd::SetLocation(Location location) {
    m_location = location;
    // Before the window exists the location is only stored, since there is nothing to lay out yet.
    if (GetSafeHwnd() == nullptr) return;
    RecalcLayout();
    if (CWnd* pParent = GetParent(); pParent != nullptr)
        pParent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CKivPBaseTabWnd::SetTabAreaOption(BOOL bSet) {
    // Setting the same value again skips the layout.
    if (m_bTabAreaOption == bSet) return;
    m_bTabAreaOption = bSet;
    if (GetSafeHwnd() != nullptr) RecalcLayout();
}
