// The container tree's layout rules over stand-in bars: how a node shares
// its length between its sides as it is resized, what a bar coming back
// gets, minimum sizes, a bar being hidden or removed, and the collapse of
// emptied nodes.
#include <gtest/gtest.h>

#include <vector>

#include "ContainerFakes.h"

namespace {

using fakes::Bar;
using fakes::Group;
using fakes::Slider;
using fakes::ThreeLevels;

// Two bars side by side (vertical slider) or above each other, split at
// nLeft along a node of nLength.
struct Split {
    Group g;
    Bar* left;
    Bar* right;
    Slider* slider;
    CKivPBarContainer* node;

    Split(int nLength, int nLeft, bool bHorz = false, KivPSz minSize = {20, 20}) {
        const int T = KIVP_SLIDER_THICKNESS;
        auto along = [bHorz](int a, int b) { return bHorz ? KivPRc{0, a, 100, b} : KivPRc{a, 0, b, 100}; };
        left = g.NewBar(1, along(0, nLeft), minSize);
        right = g.NewBar(2, along(nLeft + T, nLength), minSize);
        g.mgr.AddControlBar(left);
        EXPECT_TRUE(g.mgr.InsertControlBar(right, left, bHorz ? KIVP_ALIGN_BOTTOM_ : KIVP_ALIGN_RIGHT_));
        // Back to the wanted split (insertion halves the target).
        left->rc = along(0, nLeft);
        right->rc = along(nLeft + T, nLength);
        slider = g.site.sliders.back().get();
        slider->rc = along(nLeft, nLeft + T);
        BOOL bLeft;
        node = g.mgr.FindContainer(left, bLeft);
    }
    static constexpr unsigned KIVP_ALIGN_BOTTOM_ = 0x8000, KIVP_ALIGN_RIGHT_ = 0x4000;

    void Resize(int nLength, bool bHorz = false) {
        KivPDefer hdwp = nullptr;
        node->ResizeContainer(bHorz ? KivPRc{0, 0, 100, nLength} : KivPRc{0, 0, nLength, 100}, hdwp);
    }
};

int W(const KivPRc& rc) { return rc.Width(); }

TEST(ContainerTree, GrowingAndShrinkingKeepTheSplitsProportions) {
    // The left part gets its share of every change, both ways, so that a
    // frame resized to and fro comes back to the same split.
    struct Case {
        int length, left, newLength, expectLeft;
    } cases[] = {
        {500, 350, 600, 420},  // 70/30 grown by 100: the left part gets 70 of it
        {500, 350, 400, 280},  // shrunk by 100: the left part gives 70
        {204, 100, 304, 149},  // 49 % of 100 more
        {204, 100, 204, 100},  // same length: nothing moves
        {1004, 500, 104, 52},  // a large shrink
    };
    for (const Case& c : cases) {
        Split s(c.length, c.left);
        s.Resize(c.newLength);
        EXPECT_EQ(W(s.left->rc), c.expectLeft) << c.length << " -> " << c.newLength;
        // The parts and the slider always fill the node exactly.
        EXPECT_EQ(s.left->rc.left, 0);
        EXPECT_EQ(s.left->rc.right, s.slider->rc.left);
        EXPECT_EQ(s.slider->rc.right, s.right->rc.left);
        EXPECT_EQ(s.right->rc.right, c.newLength);
        EXPECT_EQ(W(s.slider->rc), KIVP_SLIDER_THICKNESS);
    }
}

TEST(ContainerTree, ProportionsSurviveManyResizes) {
    Split s(404, 300);
    for (int round = 0; round < 20; round++) {
        s.Resize(904);
        s.Resize(304);
    }
    s.Resize(404);
    EXPECT_NEAR(W(s.left->rc), 300, 4);
    EXPECT_NEAR(s.left->percent, 74, 1);
    EXPECT_EQ(s.left->percent + s.right->percent, 100);
}

TEST(ContainerTree, MinimumSizesHoldWhileTheyFit) {
    // 50/50 shrunk to 104 would give the left 52, but it needs 60.
    Split s(404, 200);
    s.left->minSize = {60, 20};
    s.Resize(104);
    EXPECT_EQ(W(s.left->rc), 60);
    EXPECT_EQ(W(s.right->rc), 40);
    // The same for the right part.
    Split r(404, 200);
    r.right->minSize = {70, 20};
    r.Resize(104);
    EXPECT_EQ(W(r.left->rc), 30);
    EXPECT_EQ(W(r.right->rc), 70);
    // Too small for both: the parts stay inside the node.
    s.Resize(50);
    EXPECT_GE(s.left->rc.left, 0);
    EXPECT_LE(s.right->rc.right, 50);
    EXPECT_LE(s.slider->rc.right, 50);
    EXPECT_GE(W(s.right->rc), 0);
}

TEST(ContainerTree, ASplitSqueezedBelowItsMinimumsTakesItsShareBack) {
    // Two panes stacked (a caption's height each at least) in a node made
    // smaller than both need, then as large as before: the minimums moved
    // the split, and the regrowth must not share by what they left.
    const KivPSz kCaptions{20, 21};
    struct Case {
        const char* what;
        std::vector<int> lengths;  // the node's lengths in turn, then 443 again
    } cases[] = {
        {"at once to less than both minimums", {30}},
        {"to nothing", {0}},
        {"to less than the top part's share of the minimums", {60}},
        {"down and up in small steps", {}},
        {"squeezed twice over", {40, 200, 25, 90}},
    };
    for (int n = 436; n > 10; n -= 9) cases[3].lengths.push_back(n);
    for (int n = 10; n < 443; n += 13) cases[3].lengths.push_back(n);
    for (const Case& c : cases) {
        Split s(443, 275, true, kCaptions);
        for (int n : c.lengths) {
            s.Resize(n, true);
            EXPECT_LE(s.right->rc.bottom, n) << c.what << " at " << n;
        }
        s.Resize(443, true);
        EXPECT_NEAR(s.left->rc.Height(), 275, 1) << c.what;
        EXPECT_NEAR(s.right->rc.Height(), 164, 1) << c.what;
        EXPECT_EQ(s.left->percent, 62) << c.what;
        // Larger still, the share holds.
        s.Resize(886, true);
        EXPECT_NEAR(s.left->rc.Height(), 550, 1) << c.what;
    }
}

TEST(ContainerTree, ASplitDraggedWhileSqueezedKeepsTheNewShare) {
    Split s(443, 275, true, {20, 21});
    s.Resize(60, true);
    // Dragged by hand in the small node: 25 of its 60 above the slider.
    KivPDefer hdwp = nullptr;
    const int nOffset = 25 - s.left->rc.Height();
    s.g.mgr.OnMoveSlider(s.slider, nOffset, hdwp);
    s.slider->MoveSliderBy(nOffset);
    ASSERT_EQ(s.left->rc.Height(), 25);
    s.Resize(443, true);
    EXPECT_NEAR(s.left->rc.Height(), 443 * 25 / 60, 2);
}

TEST(ContainerTree, APartComingBackTakesItsRememberedShare) {
    struct Case {
        int percent;     // the returning right bar's remembered share
        int expectLeft;  // left length in a node of 400 (slider 4)
    } cases[] = {
        {25, 300},  // 400 - 400 * 25 / 100
        {50, 200},
        {0, 200},    // 0 and 100 are never used as a share
        {100, 200},
    };
    for (const Case& c : cases) {
        Split s(404, 200);
        // The right bar was hidden and the left one filled the node...
        s.left->rc = {0, 0, 400, 100};
        s.right->rc = {};
        s.right->percent = c.percent;
        s.Resize(400);
        EXPECT_EQ(W(s.left->rc), c.expectLeft) << c.percent;
        EXPECT_EQ(s.right->rc.right, 400) << c.percent;
        EXPECT_EQ(s.left->percent + s.right->percent, 100);
    }
}

TEST(ContainerTree, ANodeWithoutLengthSharesEvenly) {
    Split s(404, 200);
    s.left->rc = {};
    s.right->rc = {};
    s.left->minSize = s.right->minSize = {0, 0};
    s.Resize(204);
    EXPECT_EQ(W(s.left->rc), 102);  // the split lies halfway
    EXPECT_EQ(W(s.right->rc), 98);
}

TEST(ContainerTree, AHiddenBarLeavesTheWholeNodeToItsSibling) {
    Split s(304, 150, true);
    KivPRc sliderBefore = s.slider->rc;
    s.right->visible = false;
    s.g.mgr.CheckForVisibility();
    EXPECT_FALSE(s.slider->visible);
    s.Resize(500, true);
    EXPECT_EQ(s.left->rc, (KivPRc{0, 0, 100, 500}));
    EXPECT_EQ(s.slider->rc, sliderBefore);
    KivPSz minSize;
    s.node->GetMinSize(minSize);
    EXPECT_EQ(minSize, (KivPSz{20, 20}));  // the hidden side and the hidden slider count for nothing

    // Hiding through the node moves the sibling over the node at once.
    Split t(304, 150);
    t.left->visible = false;
    t.node->OnShowControlBar(t.left, FALSE);
    EXPECT_EQ(t.right->rc, (KivPRc{0, 0, 304, 100}));
}

TEST(ContainerTree, MinimumSizeOfASplitAddsTheSidesAndTheSlider) {
    Split s(304, 150, false, {40, 30});
    s.right->minSize = {50, 60};
    KivPSz minSize;
    s.node->GetMinSize(minSize);
    EXPECT_EQ(minSize, (KivPSz{40 + 50 + KIVP_SLIDER_THICKNESS, 60}));
    KivPSz left, right;
    s.node->GetMinSizeLeft(left);
    s.node->GetMinSizeRight(right);
    EXPECT_EQ(left, (KivPSz{40, 30}));
    EXPECT_EQ(right, (KivPSz{50, 60}));
}

TEST(ContainerTree, DraggingAnInnerSliderStaysWithinTheMinimums) {
    Split s(404, 200, false, {50, 20});
    int nMin = 0, nMax = 0, nStep = 0;
    s.g.mgr.GetMinMaxOffset(s.slider, nMin, nMax, nStep);
    EXPECT_EQ(nMin, 50 - 200);
    EXPECT_EQ(nMax, 404 - 50 - 204 - 1);
    EXPECT_EQ(nStep, -1);

    KivPDefer hdwp = nullptr;
    s.g.mgr.OnMoveSlider(s.slider, 60, hdwp);
    EXPECT_EQ(s.left->rc.right, 260);
    EXPECT_EQ(s.right->rc.left, 264);
    // Past the limit the parts stop at their minimum.
    s.g.mgr.OnMoveSlider(s.slider, 500, hdwp);
    EXPECT_EQ(W(s.right->rc), 50);
}

TEST(ContainerTree, InsertingBuildsTheTreeAndTheBarOrder) {
    ThreeLevels t;
    EXPECT_EQ(t.g.mgr.GetNodeCount(), 4);
    const std::vector<KivPContainerBar*> order{t.a, t.b, t.c, t.d};
    EXPECT_EQ(t.g.mgr.GetBars(), order);
    // A kept the left half, B took the right; B's half was split in height.
    EXPECT_EQ(t.a->rc, (KivPRc{0, 0, 96, 400}));
    EXPECT_EQ(t.b->rc, (KivPRc{100, 0, 200, 296}));
    EXPECT_EQ(t.c->rc, (KivPRc{100, 300, 146, 400}));
    EXPECT_EQ(t.d->rc, (KivPRc{150, 300, 200, 400}));
    EXPECT_EQ(t.g.site.LiveSliders(), 3);
    BOOL bLeft;
    CKivPBarContainer* pNode = t.g.mgr.FindContainer(t.d, bLeft);
    ASSERT_NE(pNode, nullptr);
    EXPECT_FALSE(bLeft);
    EXPECT_EQ(pNode->GetLeftBar(), t.c);
}

TEST(ContainerTree, RemovingABarGivesItsRoomToItsNeighbour) {
    ThreeLevels t;
    // D goes: C (same node) takes the node's whole rectangle.
    EXPECT_TRUE(t.g.mgr.RemoveControlBar(t.d));
    EXPECT_EQ(t.c->rc, (KivPRc{100, 300, 200, 400}));
    EXPECT_EQ(t.g.mgr.GetBars().size(), 3u);
    EXPECT_EQ(t.d->siblings.size(), 3u);  // it remembers the group it left
    BOOL bLeft;
    CKivPBarContainer* pNode = t.g.mgr.FindContainer(t.c, bLeft);
    ASSERT_NE(pNode, nullptr);
    EXPECT_FALSE(pNode->GetSlider()->IsSliderVisible());

    // A goes: the sub-tree on its right stretches over A's room.
    EXPECT_TRUE(t.g.mgr.RemoveControlBar(t.a));
    EXPECT_EQ(t.b->rc.left, 0);
    EXPECT_EQ(t.c->rc.left, 0);
    EXPECT_FALSE(t.g.mgr.RemoveControlBar(t.a));
}

TEST(ContainerTree, EmptiedNodesCollapseUnlessRemembered) {
    ThreeLevels t;
    t.g.mgr.RemoveControlBar(t.d);
    BOOL bLeft;
    CKivPBarContainer* pCD = t.g.mgr.FindContainer(t.c, bLeft);
    const int nodesBefore = t.g.mgr.GetNodeCount();

    // A bar remembers the node: it stays though it holds one bar.
    pCD->AddRef();
    t.g.mgr.GetRootContainer()->ReleaseEmptyContainers();
    EXPECT_EQ(t.g.mgr.GetNodeCount(), nodesBefore);
    EXPECT_EQ(t.g.mgr.GetTotalRefCount(), 1);

    // Forgotten, it collapses: C moves up into its parent's side and the
    // node's slider window goes (and leaves the group's list).
    const size_t slidersBefore = t.g.mgr.GetSliders().size();
    Slider* pSlider = static_cast<Slider*>(pCD->GetSlider());
    pCD->Release();
    EXPECT_EQ(t.g.mgr.GetNodeCount(), nodesBefore - 1);
    EXPECT_TRUE(pSlider->destroyed);
    EXPECT_EQ(t.g.mgr.GetSliders().size(), slidersBefore - 1);
    CKivPBarContainer* pParent = t.g.mgr.FindContainer(t.c, bLeft);
    ASSERT_NE(pParent, nullptr);
    EXPECT_FALSE(bLeft);
    EXPECT_EQ(pParent->GetLeftBar(), t.b);
}

TEST(ContainerTree, CollapsingMovesALoneSubNodeUp) {
    ThreeLevels t;
    // B leaves: its node keeps only the C|D sub-node, which moves up a level.
    t.g.mgr.RemoveControlBar(t.b);
    EXPECT_EQ(t.g.mgr.GetNodeCount(), 4);
    t.g.mgr.GetRootContainer()->ReleaseEmptyContainers();
    EXPECT_EQ(t.g.mgr.GetNodeCount(), 3);
    BOOL bLeft;
    CKivPBarContainer* pCD = t.g.mgr.FindContainer(t.c, bLeft);
    ASSERT_NE(pCD, nullptr);
    EXPECT_EQ(pCD->GetRightBar(), t.d);
    CKivPBarContainer* pAbove = pCD->GetParentContainer();
    ASSERT_NE(pAbove, nullptr);
    EXPECT_EQ(pAbove->GetLeftBar(), t.a);
    EXPECT_EQ(pAbove->GetRightContainer(), pCD);
}

TEST(ContainerTree, ABarReturnsToItsRememberedNode) {
    ThreeLevels t;
    BOOL bLeft;
    CKivPBarContainer* pCD = t.g.mgr.FindContainer(t.d, bLeft);
    t.d->recent.bIsLeft = false;
    t.d->recent.nPercent = 25;  // its share of the node
    t.g.mgr.RemoveControlBar(t.d);
    EXPECT_EQ(t.c->rc, (KivPRc{100, 300, 200, 400}));
    EXPECT_EQ(t.g.mgr.AddControlBarToRecentContainer(t.d, pCD), pCD);
    // 100 long: D takes 100 - 100 * 75 / 100 - 4 at the end.
    EXPECT_EQ(t.d->rc, (KivPRc{179, 300, 200, 400}));
    EXPECT_EQ(t.c->rc.right, 175);
    // Back in the list after the first bar it remembers.
    EXPECT_EQ(t.g.mgr.GetBars()[1], t.d);
    EXPECT_TRUE(pCD->GetSlider()->IsSliderVisible());
    // A node no longer in the tree takes nothing.
    CKivPBarContainer stray;
    EXPECT_EQ(t.g.mgr.AddControlBarToRecentContainer(t.d, &stray), nullptr);
}

// A node as long as when the bar left gives it back its own length (a share
// in whole percents would round it); a node that grew or shrank meanwhile
// gives it its share.
TEST(ContainerTree, ABarReturnsAtItsOwnLengthWhileItsNodeKeepsItsLength) {
    struct Case {
        const char* what;
        int nNodeLength;
        KivPRc rcBack;
    };
    for (const Case& k : {Case{"same node length", 100, KivPRc{151, 300, 200, 400}},
                          Case{"node length changed", 130, KivPRc{179, 300, 200, 400}},
                          Case{"length not known", 0, KivPRc{179, 300, 200, 400}}}) {
        SCOPED_TRACE(k.what);
        ThreeLevels t;
        BOOL bLeft;
        CKivPBarContainer* pCD = t.g.mgr.FindContainer(t.d, bLeft);
        t.d->recent.bIsLeft = false;
        t.d->recent.nPercent = 25;
        t.d->recent.rect = KivPRc{151, 300, 200, 400};
        t.d->recent.nNodeLength = k.nNodeLength;
        t.g.mgr.RemoveControlBar(t.d);
        ASSERT_EQ(t.g.mgr.AddControlBarToRecentContainer(t.d, pCD), pCD);
        EXPECT_EQ(t.d->rc, k.rcBack);
        EXPECT_EQ(t.c->rc.right, k.rcBack.left - 4);
    }
}

TEST(ContainerTree, CopyTakesTheShownPartAndLeavesTheHiddenOne) {
    ThreeLevels t;
    t.c->visible = false;
    t.g.mgr.CheckForVisibility();
    BOOL bLeft;
    CKivPBarContainer* pCD = t.g.mgr.FindContainer(t.c, bLeft);
    Slider* pHidden = static_cast<Slider*>(pCD->GetSlider());
    CKivPBarContainer* pBD = pCD->GetParentContainer();
    Slider* pShown = static_cast<Slider*>(pBD->GetSlider());
    ASSERT_TRUE(pShown->visible);
    CKivPBarContainer* pCopy = pBD->Copy(nullptr);
    EXPECT_EQ(pCopy->GetLeftBar(), t.b);
    EXPECT_EQ(pBD->GetLeftBar(), nullptr);
    EXPECT_EQ(pCopy->GetSlider(), pShown);
    EXPECT_EQ(pBD->GetSlider(), nullptr);
    EXPECT_EQ(pBD->GetSavedSliderStyle(), static_cast<DWORD>(KIVP_SLIDER_HORZ));
    EXPECT_EQ(pBD->GetSavedSliderRect(), pShown->rc);
    CKivPBarContainer* pCopyCD = pCopy->GetRightContainer();
    ASSERT_NE(pCopyCD, nullptr);
    EXPECT_EQ(pCopyCD->GetParentContainer(), pCopy);
    EXPECT_EQ(pCopyCD->GetRightBar(), t.d);
    EXPECT_EQ(pCopyCD->GetLeftBar(), nullptr);
    EXPECT_EQ(pCD->GetLeftBar(), t.c);  // the hidden bar stays
    EXPECT_EQ(pCD->GetSlider(), pHidden);
    EXPECT_EQ(pCopyCD->GetSlider(), nullptr);
    // The copy owns no slider window of the source: it only refers to the
    // moved one, which it must not destroy here.
    pCopy->SetSlider(nullptr);
    delete pCopy;
}

TEST(ContainerTree, FindSubContainerSearchesEveryKind) {
    ThreeLevels t;
    CKivPBarContainer* root = t.g.mgr.GetRootContainer();
    BOOL bLeft;
    CKivPBarContainer* pCD = t.g.mgr.FindContainer(t.c, bLeft);
    EXPECT_EQ(root->FindSubContainer(t.c, CKivPBarContainer::findLeftBar), pCD);
    EXPECT_EQ(root->FindSubContainer(t.c, CKivPBarContainer::findRightBar), nullptr);
    EXPECT_EQ(root->FindSubContainer(pCD->GetSlider(), CKivPBarContainer::findSlider), pCD);
    EXPECT_EQ(root->FindSubContainer(pCD, CKivPBarContainer::findContainer), pCD);
    EXPECT_EQ(root->FindSubContainer(pCD, 9), nullptr);
    EXPECT_TRUE(root->IsContainerVisible());
    EXPECT_FALSE(root->IsContainerEmpty());
}

}  // namespace
