/*
 * Keeps a combo box's items, values, selection and text in the button and mirrors them into
 * windows that come and go with the parent bar. OnChangeParentWnd builds the windows and fills
 * them from the lists, and OnMove then places them and works out the rectangles that OnDraw
 * paints. In the flat look the system's combo box is silent, and for the drop-down style a
 * separate edit lies over it. Input from either window ends in NotifyCommand, which updates the
 * fields and passes the change to like buttons. m_bUpdating marks text set by the code itself, so
 * that it is not handled as typing.
 */
#include "KivPToolbarComboBoxButton.h"

#include "KivPHostedControl.h"
#include "KivPStateVersion.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPVisualManager.h"

#include <algorithm>

#include <commctrl.h>

IMPLEMENT_SERIAL(CKivPToolbarComboBoxButton, CKivPToolbarButton, VERSIONABLE_SCHEMA | 1)

BOOL CKivPToolbarComboBoxButton::FlatLook = TRUE;

namespace {

// OR-ed into the style given to the constructor: CBS_DROPDOWN, which is 2, becomes 0x50200002.
const DWORD kForcedStyle = 0x50200000;  // WS_CHILD | WS_VISIBLE | WS_VSCROLL
const DWORD kEditStyle = 0x50001080;    // WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_AUTOHSCROLL

CFont& LibraryFont() { return KivGlobalData().regularFont; }

// The low two bits hold the combo type as a number, not as flags: CBS_DROPDOWN is 2 and
// CBS_DROPDOWNLIST is 3. Testing the bit of 2 alone would take a drop-down list for an editable
// box, hence the mask and the comparison.
BOOL IsDropDown(DWORD dwStyle) { return (dwStyle & 3) == CBS_DROPDOWN; }

// The frame and the drop button of the combo box that the button draws in
// place of the system's: the visual style's where the look draws combo
// boxes through one, else the look's own.
void PaintComboFrame(CKivPVisualManager* pTheme, CDC* pDC, CRect rect, BOOL bDisabled, BOOL bDropped, BOOL bHot,
                     CWnd* pCombo) {
    if (!pTheme->OnDrawComboBorderThemed(pDC, rect, bDisabled, bDropped, bHot, pCombo))
        pTheme->OnDrawComboBorder(pDC, rect, bDisabled, bDropped, bHot, pCombo);
}
void PaintComboDropButton(CKivPVisualManager* pTheme, CDC* pDC, CRect rect, BOOL bDisabled, BOOL bDropped,
                          BOOL bHot, CWnd* pCombo) {
    if (!pTheme->OnDrawComboDropButtonThemed(pDC, rect, bDisabled, bDropped, bHot, pCombo))
        pTheme->OnDrawComboDropButton(pDC, rect, bDisabled, bDropped, bHot, pCombo);
}

// The system's combo box of the flat look paints nothing: the button draws
// the box on the bar in its place. Its empty window region alone does not
// keep it off the screen, since a combo box paints with its parent's
// clipping.
LRESULT CALLBACK QuietComboProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, UINT_PTR uIdSubclass, DWORD_PTR) {
    // The subclass swallows the painting messages and lets the rest through, so the combo box
    // still keeps its items, drops its list and sends its notifications.
    switch (nMsg) {
        case WM_PAINT: {
            // The empty BeginPaint and EndPaint pair validates the update region. Without it
            // Windows would go on sending WM_PAINT.
            PAINTSTRUCT ps;
            ::BeginPaint(hWnd, &ps);
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        // A nonzero result says that the background is done, so no default erase follows.
        case WM_ERASEBKGND: return 1;
        case WM_NCPAINT:
        case WM_PRINT:
        case WM_PRINTCLIENT: return 0;
        // The subclass takes itself off at the window's last message, then still passes that
        // message down the chain.
        case WM_NCDESTROY: ::RemoveWindowSubclass(hWnd, QuietComboProc, uIdSubclass); break;
        default: break;
    }
    return ::DefSubclassProc(hWnd, nMsg, wParam, lParam);
}

}  // namespace

// ---- The edit of a drop-down combo box --------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPComboEdit, CEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChange)
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_WM_PAINT()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CKivPComboEdit::OnChange() { m_combo.NotifyCommand(CBN_EDITCHANGE); }

// The edit's own notifications stay here: the frame hears of the text when
// it is committed (Enter).
void CKivPComboEdit::OnUpdate() {}

// The edit already has the focus when it sends CBN_SETFOCUS, so NotifyCommand does not set the
// focus a second time.
void CKivPComboEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    m_combo.SetHot(TRUE);
    m_combo.NotifyCommand(CBN_SETFOCUS);
}

// The hot state is dropped first, and NotifyCommand then sets it again from HasFocus. While the
// list is down HasFocus answers TRUE, so the box stays hot although the edit has lost the focus.
void CKivPComboEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    m_combo.SetHot(FALSE);
    m_combo.NotifyCommand(CBN_KILLFOCUS);
}

void CKivPComboEdit::OnMouseMove(UINT nFlags, CPoint point) {
    CEdit::OnMouseMove(nFlags, point);
    m_combo.SetHot(TRUE);
    // Windows sends WM_MOUSELEAVE once per request. m_bTracked keeps the many mouse moves from
    // asking again while a request is pending.
    KivPRequestMouseLeave(m_hWnd, m_bTracked);
}

LRESULT CKivPComboEdit::OnMouseLeave(WPARAM, LPARAM) {
    // The request is used up, so the flag must be cleared or the next visit of the mouse would not
    // ask for a leave message. An edit with the focus stays hot without the mouse.
    m_bTracked = FALSE;
    if (CWnd::GetFocus() != this) m_combo.SetHot(FALSE);
    return 0;
}

void CKivPComboEdit::OnPaint() {
    const CString strPrompt = m_combo.GetPrompt();
    // The prompt shows only in an empty edit without the focus. In the other cases Default lets
    // the system paint, and that has to happen before a CPaintDC exists, since its BeginPaint
    // would validate the region and leave the system nothing to draw.
    if (strPrompt.IsEmpty() || GetWindowTextLength() > 0 || CWnd::GetFocus() == this) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(rect);
    dc.FillSolidRect(rect, ::GetSysColor(COLOR_WINDOW));
    rect.DeflateRect(1, 0);
    dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld = dc.SelectObject(&LibraryFont());
    dc.DrawText(strPrompt, rect, DT_SINGLELINE | DT_VCENTER);
    // The library font is shared, so the old font goes back before the device context is released.
    dc.SelectObject(pOld);
}

void CKivPComboEdit::OnContextMenu(CWnd*, CPoint point) {
    // The menu is looked up by the button's resource ID; with ID 0 the helper returns without
    // showing one.
    KivPShowHostedContextMenu(this, m_combo.GetContextMenuID(), point);
}

// Sorts out the keys before the edit sees them. Which window gets a key depends on whether the
// list is down: navigation keys then go to the combo box, otherwise they move the caret. TRUE
// means that the message is used up; a break hands it to the base class.
BOOL CKivPComboEdit::PreTranslateMessage(MSG* pMsg) {
    CComboBox* pCombo = m_combo.GetComboBox();
    const BOOL bDropped = pCombo != nullptr && pCombo->GetSafeHwnd() != nullptr && pCombo->GetDroppedState();
    // The wheel message would go to the edit, which has the focus, so it is sent on to the combo
    // box to scroll the open list.
    if (pMsg->message == WM_MOUSEWHEEL && bDropped) {
        pCombo->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    // Keys pressed with Alt or Ctrl are left alone, so that shortcuts keep working while the user
    // is in the edit.
    if (pMsg->message != WM_KEYDOWN || ::GetKeyState(VK_MENU) < 0 || ::GetKeyState(VK_CONTROL) < 0)
        return CEdit::PreTranslateMessage(pMsg);
    switch (pMsg->wParam) {
        case VK_RETURN:
            // With the list down Enter does not post the command; the key goes on to the base
            // class.
            if (bDropped) break;
            {
                // The text is committed: the frame gets the focus back and
                // the command goes to the bar's owner.
                CWnd* pBar = GetParent();
                if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetFocus();
                if (pBar != nullptr) {
                    CWnd* pOwner = pBar->GetOwner();
                    if (pOwner == nullptr) pOwner = pBar->GetParent();
                    // The message is posted, so the command runs after this key has been dealt
                    // with. With only the ID in wParam and no control handle it looks like a menu
                    // command, not like a notification of the combo box.
                    if (pOwner != nullptr) pOwner->PostMessage(WM_COMMAND, m_combo.m_nID);
                }
            }
            return TRUE;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
            // Left, Right, Home, End and the page keys steer the list only while it is open. With
            // the list closed they are ordinary editing keys.
            if (bDropped) {
                pCombo->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
                return TRUE;
            }
            break;
        case VK_UP:
        case VK_DOWN:
            if (pCombo == nullptr || pCombo->GetSafeHwnd() == nullptr) break;
            // The first Up or Down only opens the list; the key itself does not move the
            // selection. Later presses go to the combo box. The box is invalidated because the
            // button draws the drop button in its dropped state.
            if (!bDropped) {
                pCombo->ShowDropDown(TRUE);
                if (CWnd* pBar = GetParent()) pBar->InvalidateRect(m_combo.m_rectCombo);
            } else {
                pCombo->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
            }
            return TRUE;
        case VK_TAB:
            KivPFocusNextTabItem(this);
            return TRUE;
        case VK_ESCAPE:
            // Escape closes the list and gives the focus back to the frame, but unlike Enter it
            // posts no command.
            if (pCombo != nullptr && pCombo->GetSafeHwnd() != nullptr) pCombo->ShowDropDown(FALSE);
            if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetFocus();
            return TRUE;
        default: break;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

// ---- The button -------------------------------------------------------------------------------

CKivPToolbarComboBoxButton::CKivPToolbarComboBoxButton() = default;

CKivPToolbarComboBoxButton::CKivPToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle, int iWidth)
    : CKivPToolbarButton(uiID, iImage) {
    m_dwStyle = dwStyle | kForcedStyle;
    // A width of 0 stands for the default of 150 pixels.
    m_iWidth = iWidth == 0 ? 150 : iWidth;
}

CKivPToolbarComboBoxButton::~CKivPToolbarComboBoxButton() { DestroyWindows(); }

// KivPDestroyHosted also clears both pointers, so HasComboWindow and the tests for the edit answer
// no from here on. The lists, the selection and the text are left as they are, ready for the next
// window.
void CKivPToolbarComboBoxButton::DestroyWindows() {
    KivPDestroyHosted(m_pWndEdit);
    KivPDestroyHosted(m_pWndCombo);
}

// ---- Items

INT_PTR CKivPToolbarComboBoxButton::AddItem(LPCTSTR lpszItem, DWORD_PTR dwData) {
    // An item that is already there is not added again. If "a" sits at index 0, AddItem("a", 7)
    // returns 0 and the stored value of "a" does not change to 7.
    const int iExisting = FindItem(lpszItem);
    if (iExisting >= 0) return iExisting;
    m_lstItems.AddTail(lpszItem);
    m_lstItemData.AddTail(dwData);
    if (HasComboWindow()) {
        const int i = m_pWndCombo->AddString(lpszItem);
        m_pWndCombo->SetItemData(i, dwData);
    }
    return m_lstItems.GetCount() - 1;
}

// The index -1 means the selected item, and with no selection it stays -1 and gives nullptr. The
// pointer refers to the string held in the list, so it is good only until that item is removed or
// the list is refilled.
LPCTSTR CKivPToolbarComboBoxButton::GetItem(int iIndex) const {
    if (iIndex == -1) iIndex = m_iSelIndex;
    if (iIndex < 0 || iIndex >= m_lstItems.GetCount()) return nullptr;
    return m_lstItems.GetAt(m_lstItems.FindIndex(iIndex));
}

DWORD_PTR CKivPToolbarComboBoxButton::GetItemData(int iIndex) const {
    if (iIndex == -1) iIndex = m_iSelIndex;
    // A result of 0 can mean either that there is no such item or that its value is 0.
    if (iIndex < 0 || iIndex >= m_lstItemData.GetCount()) return 0;
    return m_lstItemData.GetAt(m_lstItemData.FindIndex(iIndex));
}

// Case matters here. FindItem relies on this comparison, so an override also changes which items
// AddItem takes for duplicates and what SelectItem finds by text.
int CKivPToolbarComboBoxButton::CompareItems(LPCTSTR lpszItem1, LPCTSTR lpszItem2) const {
    return CString(lpszItem1).Compare(lpszItem2);
}

// Gives the index of the first equal item, or -1 for no match and for a null text. GetNext moves
// the position on while i counts along with it.
int CKivPToolbarComboBoxButton::FindItem(LPCTSTR lpszText) const {
    if (lpszText == nullptr) return -1;
    int i = 0;
    for (POSITION pos = m_lstItems.GetHeadPosition(); pos != nullptr; i++)
        if (CompareItems(m_lstItems.GetNext(pos), lpszText) == 0) return i;
    return -1;
}

BOOL CKivPToolbarComboBoxButton::DeleteItem(int iIndex) {
    if (iIndex < 0 || iIndex >= m_lstItems.GetCount()) return FALSE;
    // Both lists lose the same index, since an item and its value are matched only by position.
    m_lstItems.RemoveAt(m_lstItems.FindIndex(iIndex));
    m_lstItemData.RemoveAt(m_lstItemData.FindIndex(iIndex));
    if (HasComboWindow()) m_pWndCombo->DeleteString(iIndex);
    // The selection has to follow the shift. With item 3 selected, deleting item 1 makes it 2,
    // deleting item 5 leaves it at 3, and deleting item 3 itself gives -1 and an empty text.
    if (m_iSelIndex == iIndex) {
        m_iSelIndex = -1;
        m_strEdit.Empty();
    } else if (m_iSelIndex > iIndex) {
        m_iSelIndex--;
    }
    return TRUE;
}

void CKivPToolbarComboBoxButton::RemoveAllItems() {
    m_lstItems.RemoveAll();
    m_lstItemData.RemoveAll();
    m_iSelIndex = -1;
    m_strEdit.Empty();
    if (HasComboWindow()) m_pWndCombo->ResetContent();
    if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) {
        // Emptying the edit makes it send EN_CHANGE. Without the flag NotifyCommand would take
        // that for typing and push the empty text to the like buttons.
        m_bUpdating = TRUE;
        m_pWndEdit->SetWindowText("");
        m_bUpdating = FALSE;
    }
}

// Brings the edit and the combo box to the given text without setting off change handling. The
// flag is not counted: it is FALSE on return whatever it was before, so a caller that needs it
// raised must raise it again afterwards.
void CKivPToolbarComboBoxButton::SetWindowsText(const CString& strText) {
    m_bUpdating = TRUE;
    if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) {
        CString strOld;
        m_pWndEdit->GetWindowText(strOld);
        // Setting the text again would put the caret back to the start, so an edit that already
        // shows it is left alone.
        if (strOld != strText) m_pWndEdit->SetWindowText(strText);
    }
    // Only the editable style has a text of its own to set; a drop-down list shows its selected
    // item.
    if (HasComboWindow() && IsDropDown(m_dwStyle)) {
        CString strOld;
        m_pWndCombo->GetWindowText(strOld);
        if (strOld != strText) m_pWndCombo->SetWindowText(strText);
    }
    m_bUpdating = FALSE;
}

// Selects by index and brings the windows along. An index out of range returns FALSE and changes
// nothing. Without a window the index and text are just stored, and OnChangeParentWnd applies them
// when it creates one.
BOOL CKivPToolbarComboBoxButton::SelectItem(int iIndex, BOOL bNotify) {
    if (iIndex < 0 || iIndex >= m_lstItems.GetCount()) return FALSE;
    m_iSelIndex = iIndex;
    if (!HasComboWindow()) {
        m_strEdit = GetItem(iIndex);
        return TRUE;
    }
    m_strEdit = GetItem(iIndex);
    SetWindowsText(m_strEdit);
    InvalidateBox();
    // If the combo box already has this selection no notification follows.
    if (m_pWndCombo->GetCurSel() == iIndex) return TRUE;
    if (m_pWndCombo->SetCurSel(iIndex) == CB_ERR) return FALSE;
    // NotifyCommand handles CBN_SELENDOK as if the user had chosen the item and passes it to the
    // like buttons. Those are called with bNotify FALSE, which keeps the change from going round
    // in circles.
    if (bNotify) NotifyCommand(CBN_SELENDOK);
    return TRUE;
}

BOOL CKivPToolbarComboBoxButton::SelectItem(LPCTSTR lpszText) {
    const int i = FindItem(lpszText);
    return i >= 0 && SelectItem(i);
}

void CKivPToolbarComboBoxButton::SetText(LPCTSTR lpszText) {
    // Null counts as an empty text. The selection index is not touched, and since the windows take
    // the text under m_bUpdating, the search that follows typing does not run.
    m_strEdit = lpszText != nullptr ? lpszText : "";
    SetWindowsText(m_strEdit);
}

void CKivPToolbarComboBoxButton::SetDropDownHeight(int nHeight) {
    m_nDropDownHeight = nHeight;
    // The drop height is part of the combo box window's size, so placing the window again applies
    // it.
    OnMove();
}

// ---- Windows

CComboBox* CKivPToolbarComboBoxButton::CreateCombo(CWnd* pWndParent, const CRect& rect) {
    auto* pCombo = new CComboBox;
    // The command ID doubles as the control ID. The caller owns the result, and nullptr means that
    // no window could be made.
    if (!pCombo->Create(m_dwStyle, rect, pWndParent, m_nID)) {
        delete pCombo;
        return nullptr;
    }
    return pCombo;
}

// Needs an existing, empty combo box. Each value is set at the index that AddString returned, and
// an item without a value in the second list gets 0.
void CKivPToolbarComboBoxButton::FillComboFromLists() {
    POSITION posData = m_lstItemData.GetHeadPosition();
    for (POSITION pos = m_lstItems.GetHeadPosition(); pos != nullptr;) {
        const int i = m_pWndCombo->AddString(m_lstItems.GetNext(pos));
        m_pWndCombo->SetItemData(i, posData != nullptr ? m_lstItemData.GetNext(posData) : 0);
    }
}

// Ties the windows to the bar that holds the button. The same parent again changes nothing;
// another parent means new windows filled from the lists; no parent leaves the button without
// windows but with its contents.
void CKivPToolbarComboBoxButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarButton::OnChangeParentWnd(pWndParent);
    if (HasComboWindow() && pWndParent != nullptr && m_pWndCombo->GetParent() == pWndParent) return;
    DestroyWindows();
    if (pWndParent == nullptr || pWndParent->GetSafeHwnd() == nullptr) return;

    CRect rect = Rect();
    rect.DeflateRect(2, 0);
    // The height passed to a drop-down combo box includes its list, so the rectangle is made as
    // high as the open box and not as high as the bar.
    rect.bottom = rect.top + m_nDropDownHeight;
    m_pWndCombo = CreateCombo(pWndParent, rect);
    if (m_pWndCombo == nullptr) return;
    const BOOL bEnabled = !CKivPToolBar::IsCustomizeMode() && !(m_nStyle & TBBS_DISABLED_BIT);
    m_pWndCombo->EnableWindow(bEnabled);
    // After SetWindowRgn the system owns the region, so it is not deleted here.
    if (FlatLook) {
        // The button draws the combo box itself (frame, face, drop button):
        // the system's window keeps its place and size, so that its list
        // drops where the drawn box is, but shows nothing of itself, and a
        // press on the drawn box reaches the bar, which drops the list.
        ::SetWindowRgn(m_pWndCombo->m_hWnd, ::CreateRectRgn(0, 0, 0, 0), FALSE);
        ::SetWindowSubclass(m_pWndCombo->m_hWnd, QuietComboProc, 1, 0);
    }
    m_pWndCombo->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);

    // Only the editable style gets the edit on top. It starts with an empty rectangle, and OnMove
    // gives it its place. If it cannot be created the pointer goes back to null, and the code
    // elsewhere tests for that and does without it.
    if (FlatLook && IsDropDown(m_dwStyle)) {
        DWORD dwEditStyle = kEditStyle;
        if (m_pWndCombo->GetStyle() & WS_TABSTOP) dwEditStyle |= WS_TABSTOP;
        m_pWndEdit = new CKivPComboEdit(*this);
        m_bUpdating = TRUE;
        if (!m_pWndEdit->Create(dwEditStyle, CRect(0, 0, 0, 0), pWndParent, m_nID)) {
            delete m_pWndEdit;
            m_pWndEdit = nullptr;
        } else {
            m_pWndEdit->SetFont(&LibraryFont());
            m_pWndEdit->EnableWindow(bEnabled);
        }
        m_bUpdating = FALSE;
    }
    m_pWndCombo->SetFont(&LibraryFont());
    OnMove();

    // Filling is not a user's change, so NotifyCommand ignores what the windows report meanwhile.
    // The flag has to be down again before SetWindowsText below, which manages it by itself.
    m_bUpdating = TRUE;
    if (m_pWndCombo->GetCount() <= 0) {
        FillComboFromLists();
        m_pWndCombo->SetCurSel(m_iSelIndex);
    } else {
        // A derived combo filled itself: its items become the lists.
        m_lstItems.RemoveAll();
        m_lstItemData.RemoveAll();
        for (int i = 0; i < m_pWndCombo->GetCount(); i++) {
            CString str;
            m_pWndCombo->GetLBText(i, str);
            m_lstItems.AddTail(str);
            m_lstItemData.AddTail(m_pWndCombo->GetItemData(i));
        }
        m_iSelIndex = m_pWndCombo->GetCurSel();
    }
    m_bUpdating = FALSE;
    // A valid selection decides the text. Only without one is the kept text, such as something
    // typed that matches no item, put back into the new windows.
    if (m_iSelIndex >= 0 && m_iSelIndex < m_lstItems.GetCount()) {
        m_strEdit = GetItem(m_iSelIndex);
        SetWindowsText(m_strEdit);
    } else if (!m_strEdit.IsEmpty()) {
        SetWindowsText(m_strEdit);
    }
}

HWND CKivPToolbarComboBoxButton::GetHwnd() { return HasComboWindow() ? m_pWndCombo->GetSafeHwnd() : nullptr; }

void CKivPToolbarComboBoxButton::OnShow(BOOL bShow) {
    if (!HasComboWindow()) return;
    // The windows appear only in a horizontal bar, and SW_SHOWNOACTIVATE shows them without
    // activating them.
    const BOOL bVisible = bShow && m_bHorz;
    m_pWndCombo->ShowWindow(bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr)
        m_pWndEdit->ShowWindow(bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (bVisible) OnMove();
}

// The drawn drop button takes two scroll arrows' width at the box's right end
// (before its 2-pixel inset), so that it is easy to hit on a tool bar.
int CKivPToolbarComboBoxButton::DropButtonWidth() { return 2 * ::GetSystemMetrics(SM_CXHSCROLL); }

// Places the windows in the button's rectangle and derives m_rectCombo and m_rectButton, both in
// the bar's client coordinates. Drawing and invalidating use these two, so a change of the
// button's rectangle has to be followed by this call.
void CKivPToolbarComboBoxButton::OnMove() {
    if (!HasComboWindow() || Rect().IsRectEmpty()) return;
    CRect rect = Rect();
    m_pWndCombo->SetWindowPos(nullptr, rect.left + 1, rect.top, rect.Width() - 2, m_nDropDownHeight,
                              SWP_NOZORDER | SWP_NOACTIVATE);
    // A start of -1 removes any selection in the combo box's text, which resizing can leave
    // highlighted.
    m_pWndCombo->SetEditSel(-1, 0);
    // The size is read back because the window reports only the closed box for a drop-down style,
    // not the drop height just passed in.
    m_pWndCombo->GetWindowRect(m_rectCombo);
    m_pWndCombo->GetParent()->ScreenToClient(m_rectCombo);
    // For a button from x 100 to 250 the box runs from 101 to 249. With scroll arrows 17 wide the
    // drop button takes 34, from 215, and after the inset it runs from 217 to 247. The edit starts
    // at 105 and is 217 - 101 - 4 = 112 wide, so it ends where the drop button begins. HWND_TOP
    // keeps it above the combo box.
    if (FlatLook) {
        m_rectButton = m_rectCombo;
        m_rectButton.left = m_rectButton.right - DropButtonWidth();
        m_rectButton.DeflateRect(2, 2);
        if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr)
            ::SetWindowPos(m_pWndEdit->m_hWnd, HWND_TOP, m_rectCombo.left + 4, m_rectCombo.top + 3,
                                     m_rectButton.left - m_rectCombo.left - 4, m_rectCombo.Height() - 6,
                                     SWP_NOACTIVATE);
    }
}

void CKivPToolbarComboBoxButton::OnSize(int iSize) {
    m_iWidth = iSize;
    CRect rect = Rect();
    rect.right = rect.left + iSize;
    // The left edge stays and the right one moves. The rectangle must be stored before OnMove,
    // which reads it to place the windows.
    SetRect(rect);
    OnMove();
}

BOOL CKivPToolbarComboBoxButton::IsDroppedDown() const {
    return HasComboWindow() && m_pWndCombo->GetDroppedState();
}

HBRUSH CKivPToolbarComboBoxButton::OnCtlColor(CDC* pDC, UINT) { return KivPHostedCtlColor(pDC); }

// The edit is not a child of the combo box, so a test against the combo box's handle alone would
// not find it.
BOOL CKivPToolbarComboBoxButton::IsOwnerOf(HWND hWnd) {
    if (CKivPToolbarButton::IsOwnerOf(hWnd)) return TRUE;
    // The flat look's edit lies over the combo box as its sibling.
    HWND hEdit = m_pWndEdit != nullptr ? m_pWndEdit->GetSafeHwnd() : nullptr;
    return hEdit != nullptr && hWnd != nullptr && (hWnd == hEdit || ::IsChild(hEdit, hWnd));
}

BOOL CKivPToolbarComboBoxButton::OnUpdateToolTip(CWnd* pWndParent, int, CToolTipCtrl& wndToolTip, CString& strText) {
    if (!HasComboWindow()) return FALSE;
    CString strTip;
    // A custom tip text takes the place of the one passed in. The tip is registered for each
    // window separately because a tool belongs to a single window handle.
    if (!OnGetCustomToolTipText(strTip)) strTip = strText;
    KivPAddHostedToolTip(wndToolTip, pWndParent, m_pWndCombo->GetSafeHwnd(), strTip);
    // The mouse over the edit (or the combo box's own edit) is the edit's.
    if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr)
        KivPAddHostedToolTip(wndToolTip, pWndParent, m_pWndEdit->GetSafeHwnd(), strTip);
    if (HWND hInner = ::GetWindow(m_pWndCombo->GetSafeHwnd(), GW_CHILD))
        KivPAddHostedToolTip(wndToolTip, pWndParent, hInner, strTip);
    return TRUE;
}

BOOL CKivPToolbarComboBoxButton::HasFocus() const {
    if (!HasComboWindow()) return FALSE;
    // An open list counts as focus wherever the keyboard focus is, so the box keeps its hot look
    // while the user picks an item.
    if (m_pWndCombo->GetDroppedState()) return TRUE;
    HWND hFocus = ::GetFocus();
    if (hFocus == nullptr) return FALSE;
    if (hFocus == m_pWndCombo->m_hWnd || ::IsChild(m_pWndCombo->m_hWnd, hFocus)) return TRUE;
    return m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr &&
           (hFocus == m_pWndEdit->m_hWnd || ::IsChild(m_pWndEdit->m_hWnd, hFocus));
}

void CKivPToolbarComboBoxButton::SetHot(BOOL bHot) {
    // Mouse moves call this again and again, and the early return saves a repaint for each of
    // them.
    if (m_bIsHotEdit == bHot) return;
    m_bIsHotEdit = bHot;
    if (HasComboWindow())
        if (CWnd* pBar = m_pWndCombo->GetParent()) {
            pBar->InvalidateRect(m_rectCombo);
            // UpdateWindow paints at once instead of waiting for the message queue to run empty.
            pBar->UpdateWindow();
        }
}

void CKivPToolbarComboBoxButton::OnGlobalFontsChanged() {
    // A window keeps the font handle it was given, so both windows must be handed the new one.
    if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) m_pWndEdit->SetFont(&LibraryFont(), TRUE);
    if (HasComboWindow()) m_pWndCombo->SetFont(&LibraryFont(), TRUE);
}

void CKivPToolbarComboBoxButton::SetStyle(UINT nStyle) {
    CKivPToolbarButton::SetStyle(nStyle);
    // During customisation the disabled bit is ignored and the windows follow whether the command
    // is permitted.
    const BOOL bDisabled = CKivPToolBar::IsCustomizeMode() ? !IsCommandPermitted() : (nStyle & TBBS_DISABLED_BIT) != 0;
    if (HasComboWindow()) {
        m_pWndCombo->EnableWindow(!bDisabled);
        m_pWndCombo->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) {
        m_pWndEdit->EnableWindow(!bDisabled);
        m_pWndEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

// In the flat look a press on the drawn box arrives here, since the combo box has an empty region.
// The focus goes to the edit if there is one, so the user can type while the list is down. Without
// the flat look the combo box handles its own clicks, and TRUE is all that is returned.
BOOL CKivPToolbarComboBoxButton::OnClick(CWnd*, BOOL) {
    if (!HasComboWindow() || !m_bHorz) return FALSE;
    if (FlatLook) {
        if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) m_pWndEdit->SetFocus();
        else m_pWndCombo->SetFocus();
        m_pWndCombo->ShowDropDown(TRUE);
        if (CWnd* pBar = m_pWndCombo->GetParent()) pBar->InvalidateRect(m_rectCombo);
    }
    return TRUE;
}

// ---- Notifications

void CKivPToolbarComboBoxButton::ForEachLikeButton(
    void (*fn)(CKivPToolbarComboBoxButton&, CKivPToolbarComboBoxButton&)) {
    // The list only refers to the buttons and does not own them. Buttons of other classes, this
    // button and those in the middle of an update are passed over, the last so that two buttons do
    // not keep updating each other.
    CObList listButtons;
    if (CKivPToolBar::GetCommandButtons(m_nID, listButtons) <= 0) return;
    for (POSITION pos = listButtons.GetHeadPosition(); pos != nullptr;) {
        auto* pOther = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, listButtons.GetNext(pos));
        if (pOther != nullptr && pOther != this && !pOther->m_bUpdating) fn(*this, *pOther);
    }
}

void CKivPToolbarComboBoxButton::InvalidateBox() {
    // Without the flat look the system's window paints itself, so there is nothing of the button's
    // to repaint.
    if (!FlatLook || !HasComboWindow()) return;
    if (CWnd* pBar = m_pWndCombo->GetParent()) pBar->InvalidateRect(m_rectCombo);
}

// Takes the CBN_ codes of the combo box and those the edit sends in its place. The result is TRUE
// for a code handled here. It is FALSE without a window, during an update, for a CBN_SELENDOK
// without a selection and for any code not listed.
BOOL CKivPToolbarComboBoxButton::NotifyCommand(int iNotifyCode) {
    if (!HasComboWindow()) return FALSE;
    // The drawn box shows the list's state and the chosen text.
    if (iNotifyCode == CBN_DROPDOWN || iNotifyCode == CBN_CLOSEUP || iNotifyCode == CBN_SELCHANGE ||
        iNotifyCode == CBN_SELENDOK)
        InvalidateBox();
    // A text this button's windows are being given is no user's change:
    // the bar passes nothing on.
    if (m_bUpdating) return FALSE;
    BOOL bResult = FALSE;
    switch (iNotifyCode) {
        // The edit shows the item the list has reached. The stored text and index are not changed
        // here but under CBN_SELENDOK, and the flag keeps the edit's EN_CHANGE from being taken
        // for typing.
        case CBN_SELCHANGE: {
            const int iSel = m_pWndCombo->GetCurSel();
            if (iSel >= 0 && m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) {
                CString str;
                m_pWndCombo->GetLBText(iSel, str);
                m_bUpdating = TRUE;
                m_pWndEdit->SetWindowText(str);
                m_bUpdating = FALSE;
            }
            bResult = TRUE;
            break;
        }
        case CBN_SETFOCUS:
            // The combo box passes the focus on to the edit above it. The edit reports its own
            // focus with the same code, and the comparison stops that report from setting the
            // focus again.
            if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr && CWnd::GetFocus() != m_pWndEdit)
                m_pWndEdit->SetFocus();
            bResult = TRUE;
            break;
        case CBN_KILLFOCUS:
        case CBN_EDITUPDATE: bResult = TRUE; break;
        case CBN_EDITCHANGE: {
            if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) m_pWndEdit->GetWindowText(m_strEdit);
            else m_pWndCombo->GetWindowText(m_strEdit);
            // The list follows the first item that begins with the text.
            int iFound = m_pWndCombo->FindStringExact(-1, m_strEdit);
            // An exact match goes first. With "Print Setup" and "Print" in the list, typing
            // "Print" finds index 1, where a search by beginning alone would stop at 0. An empty
            // text is not searched by beginning.
            if (iFound == CB_ERR && !m_strEdit.IsEmpty()) iFound = m_pWndCombo->FindString(-1, m_strEdit);
            // SetCurSel replaces the combo box's text with the whole item, so the typed text is
            // put back after it: "pr" may select "Print" in the list but must stay "pr" for the
            // user to type on.
            m_bUpdating = TRUE;
            if (iFound != CB_ERR) m_pWndCombo->SetCurSel(iFound);
            if (IsDropDown(m_dwStyle)) m_pWndCombo->SetWindowText(m_strEdit);
            m_bUpdating = FALSE;
            // Like buttons take over the typed text but not a selection. The lambda captures
            // nothing because a plain function pointer is expected, so this button arrives as the
            // first argument.
            ForEachLikeButton([](CKivPToolbarComboBoxButton& self, CKivPToolbarComboBoxButton& other) {
                other.m_strEdit = self.m_strEdit;
                other.SetWindowsText(self.m_strEdit);
            });
            bResult = TRUE;
            break;
        }
        case CBN_SELENDOK: {
            const int iSel = m_pWndCombo->GetCurSel();
            if (iSel < 0) return FALSE;
            // This is where a choice becomes the button's state: first index and text, then the
            // windows, then the like buttons. Those receive the index and not the text, so they
            // need the same items in the same order.
            m_iSelIndex = iSel;
            m_pWndCombo->GetLBText(iSel, m_strEdit);
            SetWindowsText(m_strEdit);
            ForEachLikeButton([](CKivPToolbarComboBoxButton& self, CKivPToolbarComboBoxButton& other) {
                other.SelectItem(self.m_iSelIndex, FALSE);
            });
            // An edit hidden in a vertical bar is not given the focus.
            if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr &&
                ::IsWindowVisible(m_pWndEdit->m_hWnd))
                m_pWndEdit->SetFocus();
            bResult = TRUE;
            break;
        }
        default: return FALSE;
    }
    // HasFocus looks at both windows and the list together, so a focus that only moves from one to
    // the other does not turn the hot state off.
    if (FlatLook && (iNotifyCode == CBN_SETFOCUS || iNotifyCode == CBN_KILLFOCUS)) SetHot(HasFocus());
    return bResult;
}

// ---- Size and drawing

CSize CKivPToolbarComboBoxButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    m_sizeText = {0, 0};
    // OnShow and OnClick read this orientation later. A hidden button takes no room, a vertical
    // one is measured as an ordinary button, and in both cases the windows are hidden.
    m_bHorz = bHorz;
    if (!IsVisible()) {
        if (HasComboWindow()) m_pWndCombo->ShowWindow(SW_HIDE);
        if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) m_pWndEdit->ShowWindow(SW_HIDE);
        return CSize(0, 0);
    }
    if (!bHorz) {
        if (HasComboWindow()) m_pWndCombo->ShowWindow(SW_HIDE);
        if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) m_pWndEdit->ShowWindow(SW_HIDE);
        return CKivPToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
    }
    int cy = sizeDefault.cy;
    if (HasComboWindow()) {
        // A bar measured for the other orientation keeps its windows as they are.
        if (!m_bIsHidden && KivPIsHostHorizontal(m_pWndCombo)) {
            m_pWndCombo->ShowWindow(SW_SHOWNOACTIVATE);
            if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr)
                m_pWndEdit->ShowWindow(SW_SHOWNOACTIVATE);
        }
        CRect rect;
        m_pWndCombo->GetWindowRect(rect);
        // The window's real height counts and not m_nDropDownHeight, since the closed box is all
        // that takes room in the bar.
        cy = rect.Height();
    }
    if (m_bTextBelow && m_bText && !m_strText.IsEmpty()) {
        CRect rectText(0, 0, m_iWidth, sizeDefault.cy);
        // DT_CALCRECT only measures, wrapping the text at the box's width. A text 13 high under a
        // box 22 high makes the button 35 high.
        pDC->DrawText(m_strText, rectText, DT_CALCRECT | DT_CENTER | DT_WORDBREAK);
        m_sizeText = {rectText.Width(), rectText.Height()};
        cy += rectText.Height();
    }
    return CSize(m_iWidth, cy);
}

void CKivPToolbarComboBoxButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                        BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                        BOOL bGrayDisabledButtons) {
    if (!HasComboWindow() || !bHorz) {
        CKivPToolbarButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                                   bGrayDisabledButtons);
        return;
    }
    // Follows the same rule as SetStyle, so the drawn box and the windows agree on being disabled.
    const BOOL bDisabled = bCustomizeMode ? !IsCommandPermitted() : (m_nStyle & TBBS_DISABLED_BIT) != 0;
    CKivPSystemData& g = KivGlobalData();
    pDC->SetTextColor(bDisabled ? g.grayTextColor : bHighlight ? g.highlightTextColor : g.buttonTextColor);
    if (!FlatLook) return;
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    CRect rectCombo = m_rectCombo;
    const BOOL bDropped = m_pWndCombo->GetDroppedState();
    // The pointer over the drawn box (the bar highlights the button) or
    // over the edit, or the focus inside.
    const BOOL bHot = m_bIsHotEdit || HasFocus() || bHighlight;
    // The order matters: frame, then the inside, then the drop button. The button lies within the
    // area that is filled, so filling later would wipe it out.
    PaintComboFrame(pTheme, pDC, rectCombo, bDisabled, bDropped, bHot, m_pWndCombo);
    CRect rectInside = rectCombo;
    rectInside.DeflateRect(2, 2);
    pDC->FillSolidRect(rectInside, bDisabled ? g.buttonFaceColor : g.windowColor);
    PaintComboDropButton(pTheme, pDC, m_rectButton, bDisabled, bDropped, bHot, m_pWndCombo);
    if ((m_dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0 && m_pWndEdit == nullptr) {
        // An owner-drawn combo box: its owner draws the selected item in
        // the box, as the system's box would have asked it to.
        CRect rectItem = rectInside;
        rectItem.right = m_rectButton.left;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(m_pWndCombo->GetDlgCtrlID());
        // An itemID of -1 tells the owner that nothing is selected, so it can draw an empty box.
        dis.itemID = m_iSelIndex >= 0 ? static_cast<UINT>(m_iSelIndex) : static_cast<UINT>(-1);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (bDisabled ? ODS_DISABLED : 0) | (HasFocus() ? ODS_FOCUS : 0);
        dis.hwndItem = m_pWndCombo->GetSafeHwnd();
        dis.hDC = pDC->GetSafeHdc();
        dis.rcItem = rectItem;
        dis.itemData = m_iSelIndex >= 0 ? GetItemData(m_iSelIndex) : 0;
        if (CWnd* pOwner = m_pWndCombo->GetOwner()) {
            // What the owner selects into the device context stays its own.
            const int nSaved = pDC->SaveDC();
            pOwner->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            pDC->RestoreDC(nSaved);
        }
    } else if ((m_dwStyle & 3) == CBS_DROPDOWNLIST && m_pWndEdit == nullptr) {
        // A drop-down list has no edit to show its text, so the button draws it. DT_NOPREFIX keeps
        // an ampersand in an item as a character instead of underlining the next one.
        CRect rectText = rectInside;
        rectText.right = m_rectButton.left;
        rectText.DeflateRect(2, 0);
        // On the box's window colour, whatever the bar's highlight.
        const COLORREF clrOld = pDC->SetTextColor(bDisabled ? g.grayTextColor : g.windowTextColor);
        CFont* pOld = pDC->SelectObject(&LibraryFont());
        pDC->DrawText(m_strEdit, rectText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        pDC->SelectObject(pOld);
        pDC->SetTextColor(clrOld);
    }
}

// ---- Copy, archive and menus

void CKivPToolbarComboBoxButton::CopyFrom(const CKivPToolbarButton& s) {
    // Copies the contents and settings but not the windows, which belong to one button and its
    // bar. A source of another class gives only the base part. The source must be a different
    // object, because the lists are emptied before they are filled from it.
    CKivPToolbarButton::CopyFrom(s);
    const auto* pSrc = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, const_cast<CKivPToolbarButton*>(&s));
    if (pSrc == nullptr) return;
    m_dwStyle = pSrc->m_dwStyle;
    m_iWidth = pSrc->m_iWidth;
    m_iSelIndex = pSrc->m_iSelIndex;
    m_strEdit = pSrc->m_strEdit;
    m_nDropDownHeight = pSrc->m_nDropDownHeight;
    m_uiMenuResID = pSrc->m_uiMenuResID;
    m_lstItems.RemoveAll();
    m_lstItems.AddTail(const_cast<CStringList*>(&pSrc->m_lstItems));
    m_lstItemData.RemoveAll();
    for (POSITION pos = pSrc->m_lstItemData.GetHeadPosition(); pos != nullptr;)
        m_lstItemData.AddTail(pSrc->m_lstItemData.GetNext(pos));
}

void CKivPToolbarComboBoxButton::Serialize(CArchive& ar) {
    CKivPToolbarButton::Serialize(ar);
    // Tells whether the archive's format has the menu ID. Reading and writing both go by it, and
    // the fields must keep the same order in both directions.
    const BOOL bMenuId = KivPArchiveHasMenuId();
    if (ar.IsStoring()) {
        if (HasComboWindow()) {
            // What is on the screen is fetched first, so the archive gets the text as the user
            // sees it.
            if (m_pWndEdit != nullptr && m_pWndEdit->GetSafeHwnd() != nullptr) m_pWndEdit->GetWindowText(m_strEdit);
            else if (IsDropDown(m_dwStyle)) m_pWndCombo->GetWindowText(m_strEdit);
        }
        ar << m_iWidth << m_dwStyle << m_iSelIndex << m_strEdit << m_nDropDownHeight;
        if (bMenuId) ar << m_uiMenuResID;
        m_lstItems.Serialize(ar);
        // The values follow without a count of their own: reading takes one for each string, so
        // the two lists must be equally long. Each is stored in 32 bits, so a larger value does
        // not survive.
        for (POSITION pos = m_lstItemData.GetHeadPosition(); pos != nullptr;)
            ar << static_cast<DWORD>(m_lstItemData.GetNext(pos));
        return;
    }
    DWORD dwStyle = 0;
    ar >> m_iWidth >> dwStyle >> m_iSelIndex >> m_strEdit >> m_nDropDownHeight;
    m_dwStyle = dwStyle;
    if (bMenuId) ar >> m_uiMenuResID;
    OnBeforeLoadItems();
    m_lstItems.Serialize(ar);
    m_lstItemData.RemoveAll();
    for (INT_PTR i = 0; i < m_lstItems.GetCount(); i++) {
        DWORD dw = 0;
        ar >> dw;
        m_lstItemData.AddTail(dw);
    }
    // Called when items and values are both complete but before they go into a window, so a
    // derived class can still adjust the lists.
    OnAfterLoadItems();
    if (HasComboWindow()) {
        m_pWndCombo->ResetContent();
        FillComboFromLists();
    }
    // An archived index of -1 is refused, and the text read above then stays as it is.
    SelectItem(m_iSelIndex, TRUE);
}

BOOL CKivPToolbarComboBoxButton::ExportToMenuButton(CKivPToolbarButton& menuButton) const {
    const CString strName = GetMenuText();
    // A command without a menu text leaves the menu button's text alone.
    if (!strName.IsEmpty()) menuButton.m_strText = strName;
    return TRUE;
}

void CKivPToolbarComboBoxButton::OnAddToCustomizePage() {
    // An entry with no like button on a live bar keeps its own contents.
    if (CKivPToolbarButton* pLike = KivPFindLikeButton(*this)) CopyFrom(*pLike);
}

// In the sheet's command list the entry shows what it puts on a bar: right
// of its text, a small combo box (window-coloured, with the theme's frame
// and drop button) as wide as the button less the text, where there is room
// for one.
int CKivPToolbarComboBoxButton::OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) {
    const int nNeeded = CKivPToolbarButton::OnDrawOnCustomizeList(pDC, rect, bSelected);
    // With a width of 150, an entry 300 wide and 60 taken by the text, 150 - 60 - 5 = 85 pixels at
    // the right end are left for the box. Below 10 none is drawn.
    const int nWidth = std::min(m_iWidth, rect.Width()) - nNeeded - 5;
    if (nWidth < 10) return rect.Width();
    CRect rectCombo(rect.right - nWidth, rect.top + 1, rect.right, rect.bottom - 1);
    pDC->FillSolidRect(rectCombo, KivGlobalData().windowColor);
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    // Drawn as a combo the mouse is over, so that its frame shows in every look.
    PaintComboFrame(pTheme, pDC, rectCombo, FALSE, FALSE, TRUE, nullptr);
    CRect rectDrop = rectCombo;
    // The same arithmetic as in OnMove, so the sample's drop button has the proportions of the
    // real one.
    rectDrop.left = rectDrop.right - DropButtonWidth();
    rectDrop.DeflateRect(2, 2);
    PaintComboDropButton(pTheme, pDC, rectDrop, FALSE, FALSE, TRUE, nullptr);
    return rect.Width();
}
