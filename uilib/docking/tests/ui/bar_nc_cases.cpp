// The bar's non-client area: the border and the gripper strip before the
// client area, sized and painted by the non-client helper.
#include "dock_support.h"

#include "KivPSystemData.h"

UI_TEST(BarNonClientAreaBordersAndGripper) {
    UiDockFixture fx;
    CUiDockTestBar* pGrip = fx.Dock(120, 26, 0, 0, RGB(0xD0, 0x30, 0x30));
    CUiDockTestBar* pPlain = fx.Dock(120, 26, 200, 0, RGB(0x30, 0x30, 0xD0));
    pPlain->SetBarStyle(pPlain->GetBarStyle() & ~CBRS_GRIPPER);
    pPlain->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED, nullptr);
    // The client areas start after the left border (6) and the gripper (8).
    for (CUiDockTestBar* pBar : {pGrip, pPlain}) {
        CRect rectWnd, rectClient;
        pBar->GetWindowRect(rectWnd);
        pBar->GetClientRect(rectClient);
        pBar->ClientToScreen(rectClient);
        const int nLead = pBar == pGrip ? 6 + 8 : 6;
        UI_CHECK(rectClient.left - rectWnd.left == nLead && rectClient.top - rectWnd.top == 2 &&
                     rectWnd.right - rectClient.right == 6 && rectWnd.bottom - rectClient.bottom == 2,
                 "bar %d insets %ld %ld %ld %ld", pBar->GetDlgCtrlID(), rectClient.left - rectWnd.left,
                 rectClient.top - rectWnd.top, rectWnd.right - rectClient.right, rectWnd.bottom - rectClient.bottom);
        // The gripper rectangle is the strip before the client area.
        CRect rectGripper;
        CKivPBarNcHelper(pBar).GetGripperRect(rectGripper, FALSE);
        UI_CHECK(rectGripper == CRect(0, 0, nLead - 1, rectWnd.Height()), "gripper (%ld,%ld,%ld,%ld)",
                 rectGripper.left, rectGripper.top, rectGripper.right, rectGripper.bottom);
    }
    // Wparam 1: the whole non-client area is painted.
    for (CUiDockTestBar* pBar : {pGrip, pPlain}) pBar->SendMessage(WM_NCPAINT, 1, 0);
    UiPump();
    UiCapture cap(fx.m_pFrame->m_hWnd);
    const CKivPSystemData& g = KivGlobalData();
    auto probe = [&](CWnd* pBar, int x) {
        CRect rectWnd;
        pBar->GetWindowRect(rectWnd);
        CPoint pt(rectWnd.left + x, rectWnd.CenterPoint().y);
        fx.m_pFrame->ScreenToClient(&pt);
        return cap.Pixel(pt.x, pt.y);
    };
    // A raised left edge on both; the gripper's two lines (light left
    // column, dark right column) only where the style asks for them.
    UI_CHECK(probe(pGrip, 0) == g.barHighlightColor && probe(pPlain, 0) == g.barHighlightColor, "left border");
    UI_CHECK(probe(pGrip, 4) == g.barHighlightColor && probe(pGrip, 6) == g.barShadowColor, "gripper lines %06lx %06lx",
             probe(pGrip, 4), probe(pGrip, 6));
    UI_CHECK(probe(pPlain, 4) == g.barFaceColor, "a bar without gripper: %06lx", probe(pPlain, 4));
    UI_CHECK(probe(pPlain, 6) == RGB(0x30, 0x30, 0xD0), "its client area starts at 6: %06lx", probe(pPlain, 6));
    cap.SavePng("bar_non_client");
}
