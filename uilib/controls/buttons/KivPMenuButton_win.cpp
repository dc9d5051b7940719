/*
 * Draws an arrow beside the base button's content and turns a left press, Space or the Down key
 * into one blocking menu call. These all lead to OnShowMenu, which places the menu, waits for the
 * choice, tells the parent and restores the look. m_bMenuIsActive stays set throughout: it stops a
 * second opening and tells OnLButtonUp and OnKillFocus that a message arrived while the menu was
 * up.
 */
#include "KivPMenuButton.h"

#include "KivPContextMenuManager.h"
#include "KivPMenuImages.h"

IMPLEMENT_DYNCREATE(CKivPMenuButton, CKivPButton)

BEGIN_MESSAGE_MAP(CKivPMenuButton, CKivPButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CKivPMenuButton::CKivPMenuButton() = default;

CKivPMenuButton::~CKivPMenuButton() = default;

CSize CKivPMenuButton::GetArrowSize() const { return CKivPMenuImages::Size(); }

CSize CKivPMenuButton::SizeToContent(BOOL bCalcOnly) {
    CSize size = CKivPButton::SizeToContent(TRUE);
    size.cx += GetArrowSize().cx;
    if (!bCalcOnly) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

void CKivPMenuButton::OnDraw(CDC* pDC, const CRect& rect, UINT uiState) {
    CRect rectContent = rect;
    const CSize sizeArrow = GetArrowSize();
    // With rect running from 0 to 100, an arrow 9 wide and a margin of 6, the content ends at 85
    // and the arrow is centred in 85 to 100.
    rectContent.right -= sizeArrow.cx + GetImageHorzMargin();
    CKivPButton::OnDraw(pDC, rectContent, uiState);

    CRect rectArrow = rect;
    rectArrow.left = rectContent.right;
    CKivPMenuImages::DrawCentred(pDC, m_bRightArrow ? CKivPMenuImages::IdArowRight : CKivPMenuImages::IdArowDown,
                                 rectArrow, IsWindowEnabled() ? CKivPMenuImages::ImageBlack : CKivPMenuImages::ImageGray);
}

void CKivPMenuButton::OnShowMenu() {
    if (m_hMenu == nullptr || m_bMenuIsActive) return;
    CRect rectWindow;
    GetWindowRect(rectWindow);
    const int x = m_bRightArrow ? rectWindow.right : rectWindow.left;
    const int y = m_bRightArrow ? rectWindow.top : rectWindow.bottom;
    if (m_bStayPressed) m_bPushed = m_bHighlighted = TRUE;
    m_bMenuIsActive = TRUE;
    // Paints at once, because the menu call below returns only when the menu has closed.
    Invalidate();
    UpdateWindow();

    CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
    if (!m_bOSMenu && pManager != nullptr)
        m_nMenuResult = static_cast<int>(pManager->TrackPopupMenu(m_hMenu, x, y, this));
    else
        m_nMenuResult = static_cast<int>(::TrackPopupMenu(
            m_hMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, x, y, 0, m_hWnd, nullptr));

    // SendMessage is synchronous, so the parent can read m_nMenuResult inside its handler.
    // m_bMenuIsActive is still TRUE there, so a call to OnShowMenu from that handler returns at
    // once.
    if (m_nMenuResult != 0) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
    }
    // The parent's handler may have destroyed the window. The object itself must still exist,
    // since its members are read from here on.
    if (!::IsWindow(m_hWnd)) return;
    m_bPushed = m_bHighlighted = FALSE;
    m_bMenuIsActive = FALSE;
    Invalidate();
    UpdateWindow();
    if (m_bCaptured) {
        m_bCaptured = FALSE;
        if (CWnd::GetCapture() == this) ::ReleaseCapture();
    }
}

void CKivPMenuButton::OnLButtonDown(UINT, CPoint) {
    SetFocus();
    OnShowMenu();
}

void CKivPMenuButton::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bMenuIsActive) {
        m_bClickiedInside = FALSE;
        if (m_bCaptured) {
            m_bCaptured = FALSE;
            if (CWnd::GetCapture() == this) ::ReleaseCapture();
        }
        return;
    }
    CKivPButton::OnLButtonUp(nFlags, point);
}

void CKivPMenuButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SPACE || nChar == VK_DOWN) {
        OnShowMenu();
        return;
    }
    CKivPButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Without DLGC_WANTARROWS a dialog would use the Down key to move the focus, and OnKeyDown would
// not see it.
UINT CKivPMenuButton::OnGetDlgCode() { return DLGC_WANTARROWS | CKivPButton::OnGetDlgCode(); }

void CKivPMenuButton::OnKillFocus(CWnd* pNewWnd) {
    if (m_bStayPressed && m_bMenuIsActive && m_bPushed) {
        // The open menu took the focus: the button stays drawn pushed.
        CButton::OnKillFocus(pNewWnd);
        if (m_bCaptured) {
            m_bCaptured = FALSE;
            if (CWnd::GetCapture() == this) ::ReleaseCapture();
        }
        // m_bPushed and m_bHighlighted are left alone; OnShowMenu clears them once the menu has
        // closed.
        m_bClickiedInside = m_bHover = FALSE;
        return;
    }
    CKivPButton::OnKillFocus(pNewWnd);
}
