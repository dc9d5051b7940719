/*
 * Implements the part of an edit list that doesn't depend on the kind of list: the caption, its
 * buttons and keys, and what happens when items are created, renamed, moved or deleted. Window
 * creation calls the derived class's CreateList and then AdjustLayout, which places the caption,
 * buttons and list. A button click arrives through OnCommand and a key through HandleListKey, and
 * both end in OnClickButton. New items and renames pass through EditItem and finish in
 * OnEndEditLabel, with m_bNewItem telling the two apart. Buttons can be added only once the window
 * exists.
 */
#include "KivPEditListBase.h"

#include "KivPButton.h"
#include "KivPCustomize2Strings.h"
#include "KivPEditListRules.h"
#include "KivPKeyHelper.h"

namespace {

// One row for each standard button. nCmd is negative and is stored as a UINT in the button map;
// OnClickButton casts it back to int before comparing.
struct StandardButton {
    UINT uiBit, uiImage, uiTooltip;
    WORD wKey;
    BYTE fVirt;
    int nCmd;
};

// The order of the rows is the order in which the buttons are added, whatever the order of the
// bits passed in.
const StandardButton kStandard[] = {
    {KIVP_EDITLIST_NEW, KIVP_IDB_EDITLIST_NEW, KIVP_IDS_EDITLIST_NEW, VK_INSERT, 0, -11},
    {KIVP_EDITLIST_DELETE, KIVP_IDB_EDITLIST_DELETE, KIVP_IDS_EDITLIST_DELETE, VK_DELETE, 0, -12},
    {KIVP_EDITLIST_UP, KIVP_IDB_EDITLIST_UP, KIVP_IDS_EDITLIST_UP, VK_UP, FALT, -13},
    {KIVP_EDITLIST_DOWN, KIVP_IDB_EDITLIST_DOWN, KIVP_IDS_EDITLIST_DOWN, VK_DOWN, FALT, -14},
};

KivPRc ToRc(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

IMPLEMENT_DYNAMIC(CKivPEditListBase, CWnd)

BEGIN_MESSAGE_MAP(CKivPEditListBase, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CKivPEditListBase::CKivPEditListBase() : m_mapButtonIDs(17) {}

// The buttons are heap objects made by AddButton, and the list holds plain pointers to them.
CKivPEditListBase::~CKivPEditListBase() {
    while (!m_lstButtons.IsEmpty()) delete static_cast<CKivPButton*>(m_lstButtons.RemoveHead());
}

BOOL CKivPEditListBase::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // WS_CLIPCHILDREN keeps OnPaint from drawing the caption over the buttons that lie on it.
    return CWnd::CreateEx(0, lpszClass, "", dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

BOOL CKivPEditListBase::CreateOnPlaceHolder(CWnd* pParentWnd, UINT nID) {
    CWnd* pHolder = pParentWnd != nullptr ? pParentWnd->GetDlgItem(nID) : nullptr;
    if (pHolder == nullptr) return FALSE;
    CRect rect;
    pHolder->GetWindowRect(rect);
    pParentWnd->ScreenToClient(rect);
    CString strText;
    pHolder->GetWindowText(strText);
    // Tab stop, group and disabled state are taken over from the placeholder, but the new window
    // is shown even if the placeholder was hidden.
    const DWORD dwStyle = (pHolder->GetStyle() & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_GROUP)) | WS_VISIBLE;
    HWND hAfter = ::GetWindow(pHolder->GetSafeHwnd(), GW_HWNDPREV);
    pHolder->DestroyWindow();
    if (!Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    SetWindowText(strText);
    SetFont(pParentWnd->GetFont(), FALSE);
    // Keep the tab order of the template: just after the control before it.
    ::SetWindowPos(m_hWnd, hAfter != nullptr ? hAfter : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

int CKivPEditListBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    Init();
    return 0;
}

// Runs from WM_CREATE and not from the constructor, so the virtual call reaches the derived class.
// If no list can be made, the window is still created but is not laid out here.
void CKivPEditListBase::Init() {
    if (!CreateList()) return;
    AdjustLayout();
}

// Adds a caption button with an optional key. Its index links three stores, the button list, the
// key vector and the id map, so they must grow together and in the same order.
BOOL CKivPEditListBase::AddButton(UINT uiImageResId, LPCTSTR lpszTooltip, WORD wKeyAccelerator, BYTE fVirt,
                                  UINT uiButtonID) {
    if (GetSafeHwnd() == nullptr) return FALSE;
    const int iButton = GetButtonCount();
    auto* pButton = new CKivPButton;
    // Control ids start at 2, so button 0 has id 2; ButtonIndexFromCtrlId subtracts the same 2. Id
    // 1 is taken by the list window in CKivPEditListBox.
    if (!pButton->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), this,
                         static_cast<UINT>(iButton + 2))) {
        delete pButton;
        return FALSE;
    }
    pButton->SetImageFromResources(uiImageResId);
    // The setting is copied here, so SetGrayed affects only buttons added after it.
    pButton->m_bGrayDisabled = m_bGrayed;
    if (lpszTooltip != nullptr) {
        CString strTip = lpszTooltip;
        if (wKeyAccelerator != 0) {
            ACCEL acc{};
            // FVIRTKEY marks the key as a virtual key code for the formatter, which supplies the
            // key name shown in parentheses after the tooltip.
            acc.fVirt = static_cast<BYTE>(fVirt | FVIRTKEY);
            acc.key = wKeyAccelerator;
            CString strKey;
            CKivPKeyHelper(&acc).Format(strKey);
            strTip += " (" + strKey + ")";
        }
        pButton->SetTooltip(strTip);
    }
    pButton->SizeToContent();
    // The first button sets the size with which the layout places all of them.
    if (iButton == 0) {
        CRect rect;
        pButton->GetWindowRect(rect);
        m_sizeButton = rect.Size();
    }
    m_lstButtons.AddTail(pButton);
    unsigned uiMods = 0;
    if (fVirt & FCONTROL) uiMods |= kivEditListCtrl;
    if (fVirt & FALT) uiMods |= kivEditListAlt;
    if (fVirt & FSHIFT) uiMods |= kivEditListShift;
    // A button without a key gets an entry too, because HandleListKey uses the position in this
    // vector as the button index.
    m_lstKeyAccell.push_back(KivPEditListKey(wKeyAccelerator, uiMods));
    m_mapButtonIDs.SetAt(iButton, uiButtonID);
    AdjustLayout();
    return TRUE;
}

// Stops at the first button that can't be made and leaves the earlier ones in place. A bit is
// recorded only after its button has been added.
BOOL CKivPEditListBase::SetStandardButtons(UINT uiBtns) {
    if (GetSafeHwnd() == nullptr) return FALSE;
    for (const StandardButton& b : kStandard) {
        if ((uiBtns & b.uiBit) == 0) continue;
        const CString strTip = KivPCustomize2String(b.uiTooltip);
        if (!AddButton(b.uiImage, strTip, b.wKey, b.fVirt, static_cast<UINT>(b.nCmd))) return FALSE;
        m_uiStandardBtns |= b.uiBit;
    }
    return TRUE;
}

// Returns 0 for an unknown index, the same value as for a button added without an id.
UINT CKivPEditListBase::GetButtonID(int iButton) const {
    UINT uiID = 0;
    return m_mapButtonIDs.Lookup(iButton, uiID) ? uiID : 0;
}

CKivPButton* CKivPEditListBase::GetButton(int iButton) const {
    POSITION pos = m_lstButtons.FindIndex(iButton);
    return pos != nullptr ? static_cast<CKivPButton*>(m_lstButtons.GetAt(pos)) : nullptr;
}

int CKivPEditListBase::GetButtonNum(UINT uiID) const {
    for (int i = 0; i < GetButtonCount(); i++)
        if (GetButtonID(i) == uiID) return i;
    return -1;
}

// The parent's font is only borrowed and must not be deleted. Null is possible, and the callers
// then leave the font of the device context as it is.
HFONT CKivPEditListBase::GetCaptionFont() const {
    if (m_font.GetSafeHandle() != nullptr) return static_cast<HFONT>(m_font.GetSafeHandle());
    CWnd* pParent = GetParent();
    return pParent != nullptr ? reinterpret_cast<HFONT>(pParent->SendMessage(WM_GETFONT)) : nullptr;
}

// Places the caption, buttons and list from the client size, the button count and the height of
// the caption font. It has to run again when one of these changes, so AddButton, OnSize and
// OnSetFont call it.
void CKivPEditListBase::AdjustLayout() {
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);

    int nTextHeight = 0;
    {
        CClientDC dc(this);
        HFONT hFont = GetCaptionFont();
        HGDIOBJ hOld = hFont != nullptr ? ::SelectObject(dc.GetSafeHdc(), hFont) : nullptr;
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc.GetSafeHdc(), &tm);
        nTextHeight = tm.tmHeight;
        // The font is deselected before the device context is released at the end of this block.
        if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
    }
    const KivPEditListLayout l =
        KivPLayoutEditList(ToRc(rectClient), GetButtonCount(), {m_sizeButton.cx, m_sizeButton.cy}, nTextHeight,
                           ::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CXVSCROLL));
    m_rectCaption.SetRect(l.caption.left, l.caption.top, l.caption.right, l.caption.bottom);
    int i = 0;
    for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr; i++) {
        auto* pButton = static_cast<CKivPButton*>(m_lstButtons.GetNext(pos));
        const KivPRc& r = l.buttons[static_cast<size_t>(i)];
        pButton->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (CWnd* pList = GetListWnd(); pList != nullptr && pList->GetSafeHwnd() != nullptr) {
        pList->SetWindowPos(nullptr, l.list.left, l.list.top, l.list.Width(), l.list.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
        // Called after the list has its new size, so that the derived class can fit its contents.
        OnSizeList();
    }
    InvalidateRect(m_rectCaption);
}

void CKivPEditListBase::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    AdjustLayout();
}

void CKivPEditListBase::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    if (bShow) AdjustLayout();
}

// Keeps its own copy of the font, so the caller may delete the one passed in. With a null font
// m_font stays empty and GetCaptionFont falls back to the parent's.
LRESULT CKivPEditListBase::OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_font.DeleteObject();
    LOGFONT lf{};
    if (wParam != 0 && ::GetObject(reinterpret_cast<HFONT>(wParam), sizeof lf, &lf) != 0) m_font.CreateFontIndirect(&lf);
    if (CWnd* pList = GetListWnd(); pList != nullptr && pList->GetSafeHwnd() != nullptr)
        pList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
    // The caption's layout depends on the text height, so a new font means a new layout.
    AdjustLayout();
    if (lParam != 0) RedrawWindow();
    return 0;
}

LRESULT CKivPEditListBase::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(GetCaptionFont()); }

BOOL CKivPEditListBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPEditListBase::OnPaint() {
    CPaintDC dc(this);
    CRect rect = m_rectCaption;
    dc.FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHILIGHT));
    CString strText;
    GetWindowText(strText);
    if (strText.IsEmpty()) return;
    HFONT hFont = GetCaptionFont();
    HGDIOBJ hOld = hFont != nullptr ? ::SelectObject(dc.GetSafeHdc(), hFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CRect rectText = rect;
    // Moves the text 5 pixels in from both ends of the caption.
    rectText.DeflateRect(5, 0);
    dc.DrawText(strText, rectText, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
}

void CKivPEditListBase::OnEnable(BOOL bEnable) {
    CWnd::OnEnable(bEnable);
    // Disabling the parent blocks input but doesn't make its children look disabled, so the list
    // and buttons are switched as well.
    if (CWnd* pList = GetListWnd(); pList != nullptr && pList->GetSafeHwnd() != nullptr) pList->EnableWindow(bEnable);
    EnableButtons(bEnable);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CKivPEditListBase::EnableButtons(BOOL bEnable) {
    for (POSITION pos = m_lstButtons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPButton*>(m_lstButtons.GetNext(pos));
        // Both conditions count: when an edit ends while the whole control is disabled,
        // EnableButtons(TRUE) leaves the buttons off.
        pButton->EnableWindow(bEnable && IsWindowEnabled());
    }
}

int CKivPEditListBase::ButtonIndexFromCtrlId(UINT nCtrlId) const {
    // With four buttons, ids 2 to 5 give 0 to 3, while 1 and 6 give -1.
    const int iButton = static_cast<int>(nCtrlId) - 2;
    return iButton >= 0 && iButton < GetButtonCount() ? iButton : -1;
}

BOOL CKivPEditListBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int iButton = ButtonIndexFromCtrlId(LOWORD(wParam));
    // lParam is the button's window and is 0 for menu and accelerator commands, which go on to the
    // base class.
    if (lParam != 0 && iButton >= 0 && HIWORD(wParam) == BN_CLICKED) {
        // The click has moved the focus to the button; it goes back to the list so that keys work
        // there again.
        if (CWnd* pList = GetListWnd()) pList->SetFocus();
        OnClickButton(iButton);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// The modifiers are collected twice, in the form the key table uses and as the accelerator flags
// that OnKey takes. The result is FALSE even when OnKey has acted on the key.
BOOL CKivPEditListBase::HandleListKey(WORD wVKey, BOOL bSysKey) {
    unsigned uiMods = 0;
    BYTE fFlags = 0;
    if (::GetKeyState(VK_CONTROL) & 0x8000) uiMods |= kivEditListCtrl, fFlags |= FCONTROL;
    if (::GetKeyState(VK_MENU) & 0x8000) uiMods |= kivEditListAlt, fFlags |= FALT;
    if (::GetKeyState(VK_SHIFT) & 0x8000) uiMods |= kivEditListShift, fFlags |= FSHIFT;
    const int iButton = KivPEditListFindKey(m_lstKeyAccell, wVKey, uiMods);
    if (iButton >= 0) {
        OnClickButton(iButton);
        return TRUE;
    }
    if (!bSysKey) OnKey(wVKey, fFlags);
    return FALSE;
}

void CKivPEditListBase::OnKey(WORD wKey, BYTE fFlags) {
    const int iSel = GetSelItem();
    // Only the plain keys start an edit; Ctrl+Space, for instance, has a flag set and is ignored.
    if (fFlags == 0 && iSel >= 0 && (wKey == VK_SPACE || wKey == VK_F2)) EditItem(iSel);
}

void CKivPEditListBase::CreateNewItem() {
    const int iItem = AddItem("");
    if (iItem < 0) return;
    // Set before the edit starts, since OnEndEditLabel uses it to choose between adding and
    // renaming, and to drop an item left without text.
    m_bNewItem = TRUE;
    EditItem(iItem);
}

void CKivPEditListBase::OnClickButton(int iButton) {
    const int nCmd = static_cast<int>(GetButtonID(iButton));
    const int iSel = GetSelItem();
    switch (nCmd) {
    case -11:
        CreateNewItem();
        break;
    case -12:
        // OnBeforeRemoveItem can veto the deletion by returning FALSE.
        if (iSel >= 0 && OnBeforeRemoveItem(iSel)) RemoveItem(iSel);
        break;
    case -13:
    case -14: {
        const bool bUp = nCmd == -13;
        // A negative target means the item can't move. Otherwise it is the index at which the item
        // is inserted after its removal: moving A to index 1 in A, B, C leaves B, C and then gives
        // B, A, C.
        const int iTarget = KivPEditListMoveTarget(iSel, GetCount(), bUp);
        if (iTarget < 0) break;
        CWnd* pList = GetListWnd();
        pList->SetRedraw(FALSE);
        const CString strText = GetItemText(iSel);
        const DWORD_PTR dwData = GetItemData(iSel);
        // A move is a removal and an insertion, so selection notices are held back until the item
        // is in place. They are on again before SelectItem, which reports the final selection.
        // OnBeforeRemoveItem is not asked, as nothing is lost.
        m_bNotify = FALSE;
        RemoveItem(iSel);
        const int iNew = AddItem(strText, dwData, iTarget);
        m_bNotify = TRUE;
        SelectItem(iNew);
        pList->SetRedraw(TRUE);
        pList->Invalidate();
        if (bUp)
            OnAfterMoveItemUp(iNew);
        else
            OnAfterMoveItemDown(iNew);
        break;
    }
    // Buttons of the owner's do nothing here; a derived class handles them by overriding this
    // method.
    default:
        break;
    }
}

// Finishes an edit of the selected item; null and empty text are treated alike. A new item left
// empty is removed without asking OnBeforeRemoveItem, while an existing one keeps its old text.
void CKivPEditListBase::OnEndEditLabel(LPCTSTR lpszLabel) {
    const int iSel = GetSelItem();
    const CString strLabel = lpszLabel != nullptr ? lpszLabel : "";
    if (iSel >= 0) {
        if (!strLabel.IsEmpty()) {
            SetItemText(iSel, strLabel);
            if (m_bNewItem)
                OnAfterAddItem(iSel);
            else
                OnAfterRenameItem(iSel);
        } else if (m_bNewItem) {
            RemoveItem(iSel);
        }
    }
    // Reset after the events, so that IsNewItem still holds while OnAfterAddItem runs.
    m_bNewItem = FALSE;
    EnableButtons(TRUE);
}
