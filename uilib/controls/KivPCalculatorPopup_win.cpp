/*
 * Fits a pop-up menu frame around its calculator: the frame is created first, then measured and
 * resized, and the calculator is made last as a child filling the client area.
 */
#include "KivPCalculatorPopup.h"

CKivPCalculatorPopup::CKivPCalculatorPopup(double dblValue, UINT uiCommandID, CKivPCalcEdit* pParentEdit)
    : m_wndCalculator(dblValue, uiCommandID, pParentEdit) {
    m_bAutoDestroyMenu = FALSE;
}

CKivPCalculatorPopup::~CKivPCalculatorPopup() = default;

BOOL CKivPCalculatorPopup::CreatePopup(CWnd* pWndParent, int x, int y) {
    if (!CKivPPopupMenu::Create(pWndParent, x, y, nullptr, FALSE, TRUE)) {
        delete this;
        return FALSE;
    }
    // The frame takes the calculator's size.
    const CSize size = m_wndCalculator.CalcSize();
    CRect rectWindow, rectClient;
    GetWindowRect(rectWindow);
    GetClientRect(rectClient);
    // The border is the outer size minus the client size; adding it gives the client area the size
    // that CalcSize asked for.
    const int cxFrame = rectWindow.Width() - rectClient.Width(), cyFrame = rectWindow.Height() - rectClient.Height();
    SetWindowPos(nullptr, x, y, size.cx + cxFrame, size.cy + cyFrame, SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(rectClient);
    if (!m_wndCalculator.CreatePopupChild(this, pWndParent, rectClient)) {
        DestroyWindow();  // deletes this
        return FALSE;
    }
    return TRUE;
}
