/*
 * Opens the drop-down as an ordinary menu window, hides the menu's own item bar and puts the
 * calculator bar in its place. Create makes the menu window first, then the calculator as its
 * child, and has RecalcLayout size both from what the calculator asks for. If an opening animation
 * is running, it is started again with the calculator's size, and OnTimer shows the calculator
 * once it is done. When the calculator cannot be made, the window is closed by a posted message,
 * so the caller can still use the object after the failure.
 */
#include "KivPCalculatorPopup.h"

#include <algorithm>

#include "KivPPopupPlacement.h"

IMPLEMENT_DYNAMIC(CKivPCalculatorPopup, CKivPPopupMenu)

namespace {
const UINT kCalculatorBarId = 0xE803;
// Added on both sides of the calculator and used as its offset in the client area, so the client
// is 4 pixels wider and higher than the bar.
const int kBorder = 2;
}  // namespace

BEGIN_MESSAGE_MAP(CKivPCalculatorPopup, CKivPPopupMenu)
ON_WM_TIMER()
END_MESSAGE_MAP()

CKivPCalculatorPopup::CKivPCalculatorPopup(double dblValue, UINT uiCommandID, CKivPCalcEdit* pParentEdit)
    : m_wndCalculator(dblValue, uiCommandID, pParentEdit) {
    m_bAutoDestroyMenu = FALSE;
}

CKivPCalculatorPopup::~CKivPCalculatorPopup() = default;

BOOL CKivPCalculatorPopup::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked, BOOL bOwnMessage) {
    if (!CKivPPopupMenu::Create(pWndParent, x, y, hMenu, bLocked, bOwnMessage)) return FALSE;
    m_wndMenuBar.ShowWindow(SW_HIDE);
    // An opening animation started for the empty item bar runs again for
    // the calculator's size, in steps of its keys; the calculator waits
    // hidden until its last step.
    const BOOL bAnimating = !m_animation.done;
    DWORD dwStyle = WS_CHILD | CBRS_ALIGN_TOP;
    if (CKivPToolBar::m_nMenuAnimation == 0 || !bAnimating) dwStyle |= WS_VISIBLE;
    // Set before CreateEx because the bar's OnCreate runs inside that call and takes the mouse
    // capture only when IsPopup() is already true.
    m_wndCalculator.m_pPopupWnd = this;
    if (!m_wndCalculator.CKivPToolBar::CreateEx(this, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), kCalculatorBarId)) {
        m_wndCalculator.m_pPopupWnd = nullptr;
        // The caller still holds this object: the window goes by message.
        PostMessage(WM_CLOSE);
        return FALSE;
    }
    m_wndCalculator.SetBarStyle((m_wndCalculator.GetBarStyle() | CBRS_TOOLTIPS) & ~(CBRS_BORDER_ANY | CBRS_GRIPPER));
    m_wndCalculator.SetOwner(pWndParent);
    // Must come before the animation set-up, which reads the m_FinalSize and m_iShadowSize that
    // the layout sets.
    RecalcLayout();
    if (bAnimating) {
        // One step is about one key: five columns, and six rows counting the display's. The lower
        // limit of 1 keeps a step from becoming zero.
        const CSize sizeKey(std::max<int>(1, m_FinalSize.cx / 5), std::max<int>(1, m_FinalSize.cy / 6));
        m_animation.finalSize = {m_FinalSize.cx, m_FinalSize.cy};
        m_animation.shadow = m_iShadowSize;
        m_animation.columnStep = sizeKey.cx;
        m_animation.rowStep = sizeKey.cy;
        KivPAnimationStart(m_animation);
    }
    // Starting the animation can leave it already done, so the flag is read again; then the
    // calculator is shown at once.
    if (bAnimating && !m_animation.done) {
        ApplyAnimationFrame();
        m_dwLastAnimTick = ::GetTickCount();
        SetTimer(kAnimationTimer, static_cast<UINT>(m_nAnimationSpeed), nullptr);
    } else if (!m_wndCalculator.IsWindowVisible()) {
        m_wndCalculator.ShowWindow(SW_SHOWNOACTIVATE);
    }
    return TRUE;
}

BOOL CKivPCalculatorPopup::CreatePopup(CWnd* pWndParent, int x, int y) {
    if (GetSafeHwnd() == nullptr && !Create(pWndParent, x, y, nullptr, FALSE, TRUE)) {
        // Without a window nothing deletes the object; with one the posted
        // close does.
        if (GetSafeHwnd() == nullptr) delete this;
        return FALSE;
    }
    return TRUE;
}

void CKivPCalculatorPopup::OnTimer(UINT_PTR nIDEvent) {
    // The base handler runs first, so the test below sees the animation state this tick has left.
    CKivPPopupMenu::OnTimer(nIDEvent);
    if (nIDEvent == kAnimationTimer && m_animation.done && m_wndCalculator.GetSafeHwnd() != nullptr &&
        !m_wndCalculator.IsWindowVisible())
        m_wndCalculator.ShowWindow(SW_SHOWNOACTIVATE);
}

void CKivPCalculatorPopup::RecalcLayout(BOOL bNotify) {
    // The base class can ask for a layout before the calculator's window exists; until then the
    // menu's own layout applies.
    if (m_wndCalculator.GetSafeHwnd() == nullptr) {
        CKivPPopupMenu::RecalcLayout(bNotify);
        return;
    }
    // The window is exactly the calculator and the menu's border: no room
    // for a shadow.
    m_iShadowSize = 0;
    const CSize size = m_wndCalculator.CalcSize();
    CRect rectWindow, rectClient;
    GetWindowRect(&rectWindow);
    GetClientRect(&rectClient);
    const int cxFrame = rectWindow.Width() - rectClient.Width(), cyFrame = rectWindow.Height() - rectClient.Height();
    const int cx = size.cx + 2 * kBorder + cxFrame, cy = size.cy + 2 * kBorder + cyFrame;
    const CPoint pt = KivPKeepOnWorkArea(m_ptLocation, cx, cy);
    m_FinalSize = CSize(cx, cy);
    SetWindowPos(nullptr, pt.x, pt.y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndCalculator.SetWindowPos(nullptr, kBorder, kBorder, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndCalculator.AdjustLocations();
    m_wndCalculator.Invalidate();
}
