/*
 * Keeps four flags, pressed and hot for each half, and paints the control from them. The mouse
 * handlers update the flags by testing the point against GetHalves, then pass the message to the
 * platform control, which does the actual stepping. OnPaint folds the flags into one state value
 * with GetDrawState and leaves the drawing to the visual manager.
 */
#include "KivPThemedSpinButton.h"

#include "KivPMemDC.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNAMIC(CKivPThemedSpinButton, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CKivPThemedSpinButton, CSpinButtonCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CKivPThemedSpinButton::CKivPThemedSpinButton() = default;

CKivPThemedSpinButton::~CKivPThemedSpinButton() { DestroyWindow(); }

void CKivPThemedSpinButton::GetHalves(CRect& rectUp, CRect& rectDown) const {
    CRect rect;
    GetClientRect(rect);
    // A client area 21 high splits at 10. PtInRect leaves out the bottom edge, so row 10 belongs
    // to the lower half only and no point lies in both.
    const int nMiddle = (rect.top + rect.bottom) / 2;
    rectUp = rect;
    rectUp.bottom = nMiddle;
    rectDown = rect;
    rectDown.top = nMiddle;
}

// The bits combine: a pressed upper half under the mouse gives 1 + 4 = 5, and 21 if the window is
// disabled as well. The disabled bit is read from the window at each call, so it needs no flag.
int CKivPThemedSpinButton::GetDrawState() const {
    int nState = 0;
    if (m_bIsButtonPressedUp) nState |= StateUpPressed;
    if (m_bIsButtonPressedDown) nState |= StateDownPressed;
    if (m_bIsButtonHighligtedUp) nState |= StateUpHot;
    if (m_bIsButtonHighligtedDown) nState |= StateDownHot;
    if (!IsWindowEnabled()) nState |= StateDisabled;
    return nState;
}

// OnPaint fills the whole client area itself, so erasing first would only cause flicker.
BOOL CKivPThemedSpinButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPThemedSpinButton::OnPaint() {
    CPaintDC dcPaint(this);
    // Declared after dcPaint and so destroyed before it, while the paint DC is still valid.
    CKivPMemDC memDC(dcPaint, this);
    CDC* pDC = &memDC.GetDC();
    CRect rect;
    GetClientRect(rect);
    ::FillRect(pDC->GetSafeHdc(), &rect, static_cast<HBRUSH>(KivGlobalData().windowBrush.m_hObject));
    CKivPVisualManager::GetInstance()->OnDrawSpinButtons(pDC, rect, GetDrawState(), FALSE, this);
}

void CKivPThemedSpinButton::OnLButtonDown(UINT nFlags, CPoint point) {
    CRect rectUp, rectDown;
    GetHalves(rectUp, rectDown);
    // Set before the base call, so that a repaint during it already shows the pressed half.
    m_bIsButtonPressedUp = rectUp.PtInRect(point);
    m_bIsButtonPressedDown = rectDown.PtInRect(point);
    CSpinButtonCtrl::OnLButtonDown(nFlags, point);
}

void CKivPThemedSpinButton::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bIsButtonPressedUp = m_bIsButtonPressedDown = FALSE;
    m_bIsButtonHighligtedUp = m_bIsButtonHighligtedDown = FALSE;
    CSpinButtonCtrl::OnLButtonUp(nFlags, point);
}

// The mode can be cancelled with the button still down, in which case no button-up may follow to
// clear the flags.
void CKivPThemedSpinButton::OnCancelMode() {
    m_bIsButtonPressedUp = m_bIsButtonPressedDown = FALSE;
    m_bIsButtonHighligtedUp = m_bIsButtonHighligtedDown = FALSE;
    CSpinButtonCtrl::OnCancelMode();
}

void CKivPThemedSpinButton::OnMouseMove(UINT nFlags, CPoint point) {
    CRect rectUp, rectDown;
    GetHalves(rectUp, rectDown);
    const BOOL bUp = rectUp.PtInRect(point), bDown = rectDown.PtInRect(point);
    const BOOL bChanged = bUp != m_bIsButtonHighligtedUp || bDown != m_bIsButtonHighligtedDown;
    m_bIsButtonHighligtedUp = bUp;
    m_bIsButtonHighligtedDown = bDown;
    // While the left button is held, the pressed look follows the pointer: dragging from the upper
    // to the lower half changes the state from 5 to 10.
    if (nFlags & MK_LBUTTON) {
        m_bIsButtonPressedUp = bUp;
        m_bIsButtonPressedDown = bDown;
    }
    CSpinButtonCtrl::OnMouseMove(nFlags, point);
    if (bChanged) RedrawWindow();
    // A TME_LEAVE request is used up by the WM_MOUSELEAVE it produces. m_bTracked avoids asking
    // again on each move, and OnMouseLeave clears it so that the next move asks anew.
    if (!m_bTracked) {
        m_bTracked = TRUE;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
}

void CKivPThemedSpinButton::OnMouseLeave() {
    m_bTracked = FALSE;
    if (m_bIsButtonPressedUp || m_bIsButtonPressedDown || m_bIsButtonHighligtedUp || m_bIsButtonHighligtedDown) {
        m_bIsButtonHighligtedUp = m_bIsButtonHighligtedDown = FALSE;
        RedrawWindow();
    }
}
