// Docked panes after their frame was made very small and large again (a
// main window dragged down to a few pixels and maximised): every group
// takes back the thickness it had instead of staying the strip the small
// frame left of it.
#include "pane_support.h"

#include <cstdlib>
#include <string>

namespace {

std::string Text(const CRect& r) { return UiFormat("(%ld,%ld,%ld,%ld)", r.left, r.top, r.right, r.bottom); }

}  // namespace

UI_TEST(PanesTakeTheirSizesBackAfterATinyFrame) {
    PaneFixture f(false, 820, 620);
    // Two trees one above the other at the left, a list along the bottom.
    CColourPane* pList = f.AddPane("Lista", 453, RGB(0, 128, 0), CBRS_ALIGN_BOTTOM, 300, 150);
    CColourPane* pTop = f.AddPane("Arbol", 451, RGB(255, 255, 255), CBRS_ALIGN_LEFT, 220, 160);
    CColourPane* pBelow = f.AddPane("Otro", 452, RGB(0, 0, 160), 0, 220, 160);
    UI_CHECK(pBelow->DockToBarSide(pTop, CBRS_ALIGN_BOTTOM), "docked below");
    f.m_pFrame->RecalcLayout();
    UiPump();
    const CRect top0 = f.InFrame(pTop), below0 = f.InFrame(pBelow), list0 = f.InFrame(pList);
    UI_CHECK(top0.Width() > 100 && top0.Height() > 60 && below0.Height() > 60 && list0.Height() > 60,
             "the layout to start from: %s %s %s", Text(top0).c_str(), Text(below0).c_str(), Text(list0).c_str());
    CRect rectFrame;
    f.m_pFrame->GetWindowRect(rectFrame);

    const struct {
        const char* what;
        int cx, cy;
    } sizes[] = {{"a tiny frame", 123, 83}, {"a frame narrower than the trees", 180, 600}, {"a flat frame", 800, 120}};
    for (const auto& s : sizes) {
        f.m_pFrame->SetWindowPos(nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UiPump();
        f.m_pFrame->SetWindowPos(nullptr, 0, 0, rectFrame.Width(), rectFrame.Height(),
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UiPump();
        const CRect top = f.InFrame(pTop), below = f.InFrame(pBelow), list = f.InFrame(pList);
        UI_CHECK(std::abs(top.Width() - top0.Width()) <= 2, "%s: the trees are %d wide, were %d", s.what, top.Width(),
                 top0.Width());
        UI_CHECK(std::abs(list.Height() - list0.Height()) <= 2, "%s: the list is %d high, was %d", s.what,
                 list.Height(), list0.Height());
        UI_CHECK(std::abs(top.Height() + below.Height() - top0.Height() - below0.Height()) <= 3,
                 "%s: the trees are %d high together, were %d", s.what, top.Height() + below.Height(),
                 top0.Height() + below0.Height());
    }
}
