// Docked panes after their frame was made very small and large again (a
// main window dragged down to a few pixels and maximised): every group
// takes back the thickness it had instead of staying the strip the small
// frame left of it.
#include "pane_support.h"

#include "KivPBarContainerManager.h"
#include "KivPDockManager.h"
#include "KivPSlider.h"

#include <algorithm>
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

namespace {

// A group's own slider dragged as far toward the documents as it goes
// (the drag's limits stop it), through the messages a drag brings.
void DragTowardTheDocuments(CColourPane* pPane) {
    CKivPSlider* pSlider = pPane->GetDefaultSlider();
    UI_CHECK(pSlider != nullptr, "%u: no group", pPane->GetDlgCtrlID());
    CRect rect;
    pSlider->GetClientRect(rect);
    const CPoint ptFrom = rect.CenterPoint();
    CPoint ptTo = ptFrom;
    switch (pSlider->GetCurrentAlignment()) {
    case CBRS_ALIGN_LEFT: ptTo.x += 3000; break;
    case CBRS_ALIGN_RIGHT: ptTo.x -= 3000; break;
    case CBRS_ALIGN_TOP: ptTo.y += 3000; break;
    default: ptTo.y -= 3000; break;
    }
    const LPARAM lFrom = MAKELPARAM(ptFrom.x, ptFrom.y), lTo = MAKELPARAM(ptTo.x, ptTo.y);
    pSlider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lFrom);
    pSlider->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, lTo);
    pSlider->SendMessage(WM_LBUTTONUP, 0, lTo);
    UiPump();
}

}  // namespace

// Panes made as large as the drags let them in a large frame, the frame
// then made smaller than they are: the documents keep 50 pixels each way
// (half the frame where it has less than 100); the trees, which lie beside
// them above the list, keep their least height where half the frame holds
// it (they kept none); the groups at the left and right share the width by
// their sizes; drags toward the documents take nothing more from them or
// the trees. Made large again, every pane has the size it had.
UI_TEST(DocumentsKeepTheirRoomInAFrameSmallerThanItsPanes) {
    PaneFixture f(false, 1000, 760);
    Workspace w(f);
    CColourPane* pRight = f.AddPane("Salida", 454, RGB(160, 0, 0), CBRS_ALIGN_RIGHT, 160, 200);
    // Trees that need more height than the documents keep.
    w.pTop->SetLeastSize(CSize(40, 70));
    w.pBelow->SetLeastSize(CSize(40, 70));
    f.m_pFrame->RecalcLayout();
    UiPump();
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    auto documents = [&] {
        CRect rect;
        pManager->GetClientAreaBounds(rect);
        f.m_pFrame->ScreenToClient(rect);
        return rect;
    };
    CColourPane* const panes[] = {w.pList, w.pTop, pRight};
    // In the large frame too the drags stop where the documents keep
    // their least size.
    for (CColourPane* p : panes) DragTowardTheDocuments(p);
    UI_CHECK(documents().Width() >= 50 && documents().Height() >= 50, "after the drags the documents are %s",
             Text(documents()).c_str());
    // The trees beside them keep their least height.
    UI_CHECK(f.InFrame(w.pTop).Height() >= w.pTop->GetBarMinSize().cy &&
                 f.InFrame(w.pBelow).Height() >= w.pBelow->GetBarMinSize().cy,
             "after the drags the trees are %s and %s", Text(f.InFrame(w.pTop)).c_str(),
             Text(f.InFrame(w.pBelow)).c_str());
    const Sizes before(f, w);
    const CRect rectRightBefore = f.InFrame(pRight);
    UI_CHECK(before.list.Height() > 400 && before.top.Width() + rectRightBefore.Width() > 700,
             "the panes did not grow: %s %s %s", Text(before.list).c_str(), Text(before.top).c_str(),
             Text(rectRightBefore).c_str());
    CRect rectFrame;
    f.m_pFrame->GetWindowRect(rectFrame);

    const struct {
        const char* what;
        int cx, cy;
    } sizes[] = {{"the size of a small main window", 500, 400},
                 {"a frame a third as large", 340, 260},
                 {"a frame with less than 100 pixels for the documents", 150, 120},
                 {"a wide flat frame", 1000, 200},
                 {"a narrow tall frame", 220, 760}};
    for (const auto& s : sizes) {
        for (int nDrag = 0; nDrag < 2; nDrag++) {
            if (nDrag == 0) ResizeFrame(f, s.cx, s.cy);
            else for (CColourPane* p : panes) DragTowardTheDocuments(p);
            const char* when = nDrag == 0 ? "made small" : "dragged toward the documents";
            CRect rectClient;
            f.m_pFrame->GetClientRect(rectClient);
            const CRect docs = documents();
            const Sizes now(f, w);
            const CRect right = f.InFrame(pRight);
            UI_CHECK(docs.Width() >= std::min(50, rectClient.Width() / 2) &&
                         docs.Height() >= std::min(50, rectClient.Height() / 2),
                     "%s, %s: the documents are %s in a client area %s (list %s, trees %s, right %s)", s.what, when,
                     Text(docs).c_str(), Text(rectClient).c_str(), Text(now.list).c_str(), Text(now.top).c_str(),
                     Text(right).c_str());
            // Every group keeps some of the frame; the trees keep their
            // least height where half the frame holds it.
            UI_CHECK(now.list.Height() > 0 && now.top.Width() > 0 && right.Width() > 0 &&
                         now.top.Height() + now.below.Height() > 0,
                     "%s, %s: a group has nothing: list %s, trees %s and %s, right %s", s.what, when,
                     Text(now.list).c_str(), Text(now.top).c_str(), Text(now.below).c_str(), Text(right).c_str());
            const int nTreesLeast = w.pTop->GetBarMinSize().cy + w.pBelow->GetBarMinSize().cy;
            UI_CHECK(rectClient.Height() / 2 < nTreesLeast + 4 ||
                         (now.top.Height() >= w.pTop->GetBarMinSize().cy &&
                          now.below.Height() >= w.pBelow->GetBarMinSize().cy),
                     "%s, %s: the trees are %d and %d high, at least %d and %d", s.what, when, now.top.Height(),
                     now.below.Height(), w.pTop->GetBarMinSize().cy, w.pBelow->GetBarMinSize().cy);
            // The two side groups share by their sizes (within what a
            // pane's least size and the rounding change).
            if (nDrag == 0 && now.top.Width() >= 60 && right.Width() >= 60) {
                const double was = static_cast<double>(before.top.Width()) / rectRightBefore.Width();
                const double is = static_cast<double>(now.top.Width()) / right.Width();
                UI_CHECK(std::abs(is - was) <= 0.15 * was, "%s: the trees and the right pane are %d and %d wide, were %d and %d",
                         s.what, now.top.Width(), right.Width(), before.top.Width(), rectRightBefore.Width());
            }
        }
        ResizeFrame(f, rectFrame.Width(), rectFrame.Height());
        CheckSizesBack(s.what, Sizes(f, w), before);
        UI_CHECK(std::abs(f.InFrame(pRight).Width() - rectRightBefore.Width()) <= 2, "%s: the right pane is %d wide, was %d",
                 s.what, f.InFrame(pRight).Width(), rectRightBefore.Width());
    }
}
