// Docked panes after their frame was made very small and large again (a
// main window dragged down to a few pixels and maximised): every group
// takes back the thickness it had instead of staying the strip the small
// frame left of it.
#include "pane_support.h"

#include "KivPBarContainerManager.h"
#include "KivPDockManager.h"
#include "KivPSlider.h"

#include <cstdlib>
#include <string>

namespace {

std::string Text(const CRect& r) { return UiFormat("(%ld,%ld,%ld,%ld)", r.left, r.top, r.right, r.bottom); }

// Two trees one above the other at the left, a list along the bottom, as
// the program's workspace has them.
struct Workspace {
    CColourPane* pList;
    CColourPane* pTop;
    CColourPane* pBelow;
    explicit Workspace(PaneFixture& f) {
        pList = f.AddPane("Lista", 453, RGB(0, 128, 0), CBRS_ALIGN_BOTTOM, 300, 150);
        pTop = f.AddPane("Arbol", 451, RGB(255, 255, 255), CBRS_ALIGN_LEFT, 220, 160);
        pBelow = f.AddPane("Otro", 452, RGB(0, 0, 160), 0, 220, 160);
        UI_CHECK(pBelow->DockToBarSide(pTop, CBRS_ALIGN_BOTTOM), "docked below");
        f.m_pFrame->RecalcLayout();
        UiPump();
    }
    // The slider between the trees, dragged so that the upper tree has
    // about five eighths of their height (not the half a new split gives).
    void SplitUnevenly(PaneFixture& f) {
        CKivPSlider* pGroup = pTop->GetDefaultSlider();
        UI_CHECK(pGroup != nullptr && pGroup->GetContainerManager() != nullptr, "the trees' group");
        BOOL bLeft = FALSE;
        CKivPBarContainer* pNode = pGroup->GetContainerManager()->FindContainer(pTop, bLeft);
        auto* pSlider = pNode != nullptr ? dynamic_cast<CKivPSlider*>(pNode->GetSlider()) : nullptr;
        UI_CHECK(pSlider != nullptr && pSlider->IsHorizontal(), "the slider between the trees");
        const int nBoth = f.InFrame(pTop).Height() + f.InFrame(pBelow).Height();
        pSlider->Move(CPoint(0, nBoth * 5 / 8 - f.InFrame(pTop).Height()), TRUE);
        UiPump();
    }
};

struct Sizes {
    CRect top, below, list;
    Sizes() = default;
    Sizes(PaneFixture& f, const Workspace& w)
        : top(f.InFrame(w.pTop)), below(f.InFrame(w.pBelow)), list(f.InFrame(w.pList)) {}
};

// Each pane within a few pixels of the size it had.
void CheckSizesBack(const char* what, const Sizes& now, const Sizes& before) {
    UI_CHECK(std::abs(now.top.Width() - before.top.Width()) <= 2, "%s: the trees are %d wide, were %d", what,
             now.top.Width(), before.top.Width());
    UI_CHECK(std::abs(now.list.Height() - before.list.Height()) <= 2, "%s: the list is %d high, was %d", what,
             now.list.Height(), before.list.Height());
    UI_CHECK(std::abs(now.top.Height() - before.top.Height()) <= 3 &&
                 std::abs(now.below.Height() - before.below.Height()) <= 3,
             "%s: the trees are %d and %d high, were %d and %d", what, now.top.Height(), now.below.Height(),
             before.top.Height(), before.below.Height());
}

void ResizeFrame(PaneFixture& f, int cx, int cy) {
    f.m_pFrame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UiPump();
}

}  // namespace

UI_TEST(PanesTakeTheirSizesBackAfterATinyFrame) {
    PaneFixture f(false, 820, 620);
    Workspace w(f);
    w.SplitUnevenly(f);
    const Sizes before(f, w);
    UI_CHECK(before.top.Width() > 100 && before.top.Height() > 60 && before.below.Height() > 60 &&
                 before.list.Height() > 60 && before.top.Height() > before.below.Height() + 60,
             "the layout to start from: %s %s %s", Text(before.top).c_str(), Text(before.below).c_str(),
             Text(before.list).c_str());
    CRect rectFrame;
    f.m_pFrame->GetWindowRect(rectFrame);

    const struct {
        const char* what;
        int cx, cy;
    } sizes[] = {{"a tiny frame", 123, 83}, {"a frame narrower than the trees", 180, 600}, {"a flat frame", 800, 120}};
    for (const auto& s : sizes) {
        ResizeFrame(f, s.cx, s.cy);
        ResizeFrame(f, rectFrame.Width(), rectFrame.Height());
        CheckSizesBack(s.what, Sizes(f, w), before);
    }
    // Made small in steps, as a hand drags the frame's corner, and back.
    for (int n = 0; n <= 12; n++) ResizeFrame(f, rectFrame.Width() - n * 55, rectFrame.Height() - n * 45);
    for (int n = 12; n >= 0; n--) ResizeFrame(f, rectFrame.Width() - n * 55, rectFrame.Height() - n * 45);
    CheckSizesBack("a frame dragged small and back", Sizes(f, w), before);
}

// A layout saved while the frame was tiny, read by a new frame with the same
// panes: once that frame is large, every pane has the size it had before the
// squeeze, not what the tiny frame left of it.
UI_TEST(PanesSavedInATinyFrameComeBackAtTheirSizes) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    const char* kProfile = "UiSqueezedPanes";
    CRect rectFrame;
    Sizes before;
    {
        PaneFixture f(false, 820, 620);
        Workspace w(f);
        w.SplitUnevenly(f);
        before = Sizes(f, w);
        f.m_pFrame->GetWindowRect(rectFrame);
        ResizeFrame(f, 123, 83);
        UI_CHECK(CKivPDockManager::FromFrame(f.m_pFrame)->SaveState(kProfile, 0), "saved");
    }

    const struct {
        const char* what;
        bool bTinyFirst;
    } cases[] = {{"loaded into a tiny frame, then made large", true}, {"loaded into a large frame", false}};
    for (const auto& c : cases) {
        PaneFixture f(false, 820, 620);
        Workspace w(f);
        if (c.bTinyFirst) ResizeFrame(f, 123, 83);
        CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
        UI_CHECK(pManager->LoadState(kProfile, 0), "%s: loaded", c.what);
        pManager->SetDockState();
        UiPump();
        ResizeFrame(f, rectFrame.Width(), rectFrame.Height());
        CheckSizesBack(c.what, Sizes(f, w), before);
    }
}
