// The group's manager over stand-in bars: where an inserted bar goes, the
// ids of new sliders, the drag limits of the group's own slider, merging a
// floating group into a docked one, and the hit tests of a drag.
#include <gtest/gtest.h>

#include "ContainerFakes.h"
#include "KivPDockGeometry.h"

namespace {

using namespace fakes;

TEST(ContainerManager, SplittingARectangleForANewPart) {
    struct Case {
        DWORD alignment;
        KivPRc inserted, slider, original;
        unsigned style;
    } cases[] = {
        // A 300-high target and a new bar of 400: the new bar gets half.
        {KIVP_ALIGN_BOTTOM, {0, 150, 200, 300}, {0, 146, 200, 150}, {0, 0, 200, 146}, KIVP_SLIDER_HORZ},
        {KIVP_ALIGN_TOP, {0, 0, 200, 150}, {0, 150, 200, 154}, {0, 154, 200, 300}, KIVP_SLIDER_HORZ},
        {KIVP_ALIGN_RIGHT, {100, 0, 200, 300}, {96, 0, 100, 300}, {0, 0, 96, 300}, KIVP_SLIDER_VERT},
        {KIVP_ALIGN_LEFT, {0, 0, 100, 300}, {100, 0, 104, 300}, {104, 0, 200, 300}, KIVP_SLIDER_VERT},
    };
    for (const Case& c : cases) {
        KivPRc original{0, 0, 200, 300}, inserted{0, 0, 400, 400}, slider;
        DWORD style = 0;
        CKivPBarContainerManager::CalcRects(original, inserted, slider, style, c.alignment, {20, 20});
        EXPECT_EQ(inserted, c.inserted) << c.alignment;
        EXPECT_EQ(slider, c.slider) << c.alignment;
        EXPECT_EQ(original, c.original) << c.alignment;
        EXPECT_EQ(style, c.style) << c.alignment;
    }
    // A small new part is widened to its minimum size first.
    KivPRc original{0, 0, 200, 300}, inserted{0, 0, 30, 30}, slider;
    DWORD style = 0;
    CKivPBarContainerManager::CalcRects(original, inserted, slider, style, KIVP_ALIGN_BOTTOM, {50, 60});
    EXPECT_EQ(inserted, (KivPRc{0, 240, 200, 300}));
}

TEST(ContainerManager, NewSlidersTakeFreeIds) {
    Group g;
    CKivPBarContainerManager::SetNextSliderID(10);
    auto id = [&](int nID) { return g.mgr.CreateSlider({0, 0, 4, 100}, KIVP_SLIDER_VERT, nID)->GetSliderID(); };
    EXPECT_EQ(id(-1), 10);
    EXPECT_EQ(id(10), 11);  // taken: the next free id instead
    EXPECT_EQ(id(20), 20);  // above the counter: the counter follows
    EXPECT_EQ(id(15), 15);  // free and below the counter: kept
    EXPECT_EQ(id(-1), 21);
    EXPECT_EQ(CKivPBarContainerManager::GetNextSliderID(), 22);
    EXPECT_EQ(g.mgr.GetSliders().size(), 5u);
}

TEST(ContainerManager, AFailedSliderLeavesTheGroupAsItWas) {
    Group g;
    Bar* a = g.NewBar(1, {0, 0, 200, 400});
    g.mgr.AddControlBar(a);
    Bar* b = g.NewBar(2, {0, 0, 100, 100});
    g.site.failSliders = true;
    EXPECT_FALSE(g.mgr.InsertControlBar(b, a, KIVP_ALIGN_RIGHT));
    EXPECT_EQ(a->rc, (KivPRc{0, 0, 200, 400}));
    EXPECT_EQ(g.mgr.GetBars().size(), 1u);
    EXPECT_EQ(g.mgr.GetNodeCount(), 1);
    // Neither beside a bar of another group nor at an edge that is none.
    g.site.failSliders = false;
    Bar* stranger = g.NewBar(3, {});
    EXPECT_FALSE(g.mgr.InsertControlBar(b, stranger, KIVP_ALIGN_RIGHT));
    EXPECT_FALSE(g.mgr.InsertControlBar(b, a, 0));
}

// A group docked at the left of a frame: its own (default) slider at the
// group's right edge.
struct DockedLeft {
    Slider def;
    Group g;
    Bar* a;
    DockedLeft() {
        def.isDefault = true;
        def.alignment = KIVP_ALIGN_LEFT;
        def.rc = {200, 0, 204, 400};
        g.mgr.Create(&g.site, &def);
        a = g.NewBar(1, {0, 0, 200, 400}, {50, 20});
        g.mgr.AddControlBar(a);
    }
};

TEST(ContainerManager, TheGroupsOwnSliderMovesTheGroupsEdge) {
    DockedLeft d;
    int nMin = 0, nMax = 0, nStep = 0;
    d.g.mgr.GetMinMaxOffset(&d.def, nMin, nMax, nStep);
    EXPECT_EQ(nMin, 50 - 200 + 1);        // down to the group's minimum width
    EXPECT_EQ(nMax, 1000 - 4 - 204 - 1);  // up to the frame's edge less 4
    KivPDefer hdwp = nullptr;
    d.g.mgr.OnMoveSlider(&d.def, 100, hdwp);
    EXPECT_EQ(d.a->rc, (KivPRc{0, 0, 300, 400}));
    d.g.mgr.OnMoveSlider(&d.def, -500, hdwp);
    EXPECT_EQ(d.a->rc, (KivPRc{0, 0, 50, 400}));
}

TEST(ContainerManager, TheGroupsOwnSliderLeavesTheDocumentsAUsableSize) {
    // The documents right of the group, from its slider to the frame's
    // edge, or already narrower than they may become; kept wider where the
    // frame's layout keeps more for them (a group across the other way lies
    // beside them).
    struct Case {
        KivPRc documents;
        int nLeast;
        int nMax;
    };
    for (const Case& c : {Case{{204, 0, 1000, 400}, KIVP_MIN_DOCUMENTS, 1000 - KIVP_MIN_DOCUMENTS - 204},
                          Case{{204, 0, 240, 400}, KIVP_MIN_DOCUMENTS, 0},
                          Case{{204, 0, 1000, 400}, 150, 1000 - 150 - 204}}) {
        DockedLeft d;
        d.g.site.documents = c.documents;
        d.g.site.least = {c.nLeast, 300};
        int nMin = 0, nMax = 0, nStep = 0;
        d.g.mgr.GetMinMaxOffset(&d.def, nMin, nMax, nStep);
        EXPECT_EQ(nMin, 50 - 200 + 1) << c.documents.right;
        EXPECT_EQ(nMax, c.nMax) << c.documents.right;
    }
}

// A floating group of two bars side by side.
struct Floating {
    Group g;
    Bar *x, *y;
    Floating() {
        x = g.NewBar(11, {500, 0, 700, 300});
        g.mgr.AddControlBar(x);
        y = g.NewBar(12, {0, 0, 100, 100});
        g.mgr.InsertControlBar(y, x, KIVP_ALIGN_RIGHT);
    }
};

TEST(ContainerManager, AFloatingGroupDocksBesideABar) {
    for (BOOL bCopy : {TRUE, FALSE}) {
        // (The floating group's site owns the slider objects: it outlives
        // the group they move to.)
        Floating f;
        DockedLeft d;
        ASSERT_TRUE(d.g.mgr.AddContainerManager(f.g.mgr, d.a, KIVP_ALIGN_BOTTOM, bCopy)) << bCopy;
        const std::vector<KivPContainerBar*> order{d.a, f.x, f.y};
        EXPECT_EQ(d.g.mgr.GetBars(), order) << bCopy;
        EXPECT_TRUE(f.g.mgr.GetBars().empty()) << bCopy;
        EXPECT_TRUE(f.g.mgr.GetSliders().empty()) << bCopy;
        // A keeps the top; the group lies below it, side by side.
        EXPECT_EQ(d.a->rc, (KivPRc{0, 0, 200, 196})) << bCopy;
        EXPECT_EQ(f.x->rc.top, 200) << bCopy;
        EXPECT_EQ(f.y->rc.bottom, 400) << bCopy;
        EXPECT_EQ(f.x->rc.left, 0) << bCopy;
        EXPECT_EQ(f.y->rc.right, 200) << bCopy;
        EXPECT_LT(f.x->rc.right, f.y->rc.left) << bCopy;
        EXPECT_EQ(d.g.mgr.GetSliders().size(), 2u) << bCopy;
        for (KivPContainerSlider* s : d.g.mgr.GetSliders())
            EXPECT_EQ(static_cast<Slider*>(s)->manager, &d.g.mgr) << bCopy;
        EXPECT_EQ(f.x->percent + f.y->percent, 100) << bCopy;
        BOOL bLeft;
        EXPECT_NE(d.g.mgr.FindContainer(f.y, bLeft), nullptr) << bCopy;
        EXPECT_EQ(d.g.mgr.GetNodeCount(), 4) << bCopy;
    }
}

TEST(ContainerManager, AnEmptyGroupTakesOverAFloatingOne) {
    Floating f;
    Slider def;
    def.isDefault = true;
    def.alignment = KIVP_ALIGN_RIGHT;
    Group g;
    g.mgr.Create(&g.site, &def);
    f.y->visible = false;  // hidden bars stay behind
    f.g.mgr.CheckForVisibility();
    ASSERT_TRUE(g.mgr.AddContainerManager(f.g.mgr, FALSE));
    EXPECT_EQ(g.mgr.GetBars(), std::vector<KivPContainerBar*>{f.x});
    EXPECT_EQ(g.site.registered, std::vector<KivPContainerBar*>{f.x});
    EXPECT_EQ(f.g.mgr.GetBars(), std::vector<KivPContainerBar*>{f.y});
    BOOL bLeft;
    EXPECT_NE(g.mgr.FindContainer(f.x, bLeft), nullptr);
    // Only an empty group takes a group over.
    Floating other;
    EXPECT_FALSE(g.mgr.AddContainerManager(other.g.mgr, FALSE));
}

TEST(ContainerManager, HitTestsOfADrag) {
    Group g;
    Bar* a = g.NewBar(1, {0, 0, 200, 400});
    g.mgr.AddControlBar(a);
    Bar* b = g.NewBar(2, {0, 0, 100, 100});
    g.mgr.InsertControlBar(b, a, KIVP_ALIGN_RIGHT);  // A 0..96, B 100..200
    struct Case {
        KivPPt pt;
        int sensitivity;
        BOOL exact;
        Bar* expect;
    } cases[] = {
        {{50, 200}, 0, TRUE, a},       // anywhere inside without a sensitivity
        {{50, 200}, 5, TRUE, nullptr}, // not near a border
        {{50, 200}, 5, FALSE, a},      // the second pass takes the bar around it
        {{3, 200}, 5, TRUE, a},        // near a border
        {{98, 200}, 5, TRUE, nullptr}, // on the slider
        {{98, 200}, 5, FALSE, a},      // near enough to A
        {{150, 398}, 5, TRUE, b},
        {{500, 500}, 5, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        BOOL bTab = TRUE, bCaption = TRUE;
        EXPECT_EQ(g.mgr.ControlBarFromPoint(c.pt, c.sensitivity, c.exact, bTab, bCaption), c.expect)
            << c.pt.x << "," << c.pt.y << " s" << c.sensitivity << " exact " << c.exact;
        EXPECT_FALSE(bTab);
        EXPECT_FALSE(bCaption);
    }
}

TEST(ContainerManager, AFloatingFrameOffersATabOnlyWithOneBarShown) {
    Floating f;
    f.g.site.multiMiniFrame = true;
    f.g.site.onCaption = true;
    KivPContainerBar* pBar = nullptr;
    EXPECT_FALSE(f.g.mgr.CanAcceptControlBarInTab({0, 0}, pBar));
    EXPECT_EQ(pBar, nullptr);
    f.x->visible = false;
    EXPECT_TRUE(f.g.mgr.CanAcceptControlBarInTab({0, 0}, pBar));
    EXPECT_EQ(pBar, f.y);
    f.g.site.onCaption = false;
    EXPECT_FALSE(f.g.mgr.CanAcceptControlBarInTab({0, 0}, pBar));
    f.g.site.onCaption = true;
    f.g.site.multiMiniFrame = false;
    EXPECT_FALSE(f.g.mgr.CanAcceptControlBarInTab({0, 0}, pBar));
}

TEST(ContainerManager, ReplacingABarKeepsItsPlace) {
    Floating f;
    Bar* z = f.g.NewBar(13, {});
    EXPECT_TRUE(f.g.mgr.ReplaceControlBar(f.x, z));
    EXPECT_EQ(f.g.mgr.GetBars().front(), z);
    BOOL bLeft;
    EXPECT_NE(f.g.mgr.FindContainer(z, bLeft), nullptr);
    EXPECT_TRUE(bLeft);
    EXPECT_EQ(f.g.mgr.FindContainer(f.x, bLeft), nullptr);
}

}  // namespace

TEST(ContainerManager, ABarThatLeavesAndComesBackBesideItsNeighbourReusesItsNode) {
    // A over B in one node; A floats away and docks again above B, many
    // times: the node, its slider and the layout are those of the start.
    Group g;
    Bar* b = g.NewBar(2, {0, 0, 200, 400});
    g.mgr.AddControlBar(b);
    Bar* a = g.NewBar(1, {0, 0, 200, 150});
    ASSERT_TRUE(g.mgr.InsertControlBar(a, b, KIVP_ALIGN_TOP));
    const int nNodes = g.mgr.GetNodeCount();
    const KivPRc rcA = a->rc, rcB = b->rc;
    ASSERT_EQ(g.site.LiveSliders(), 1);
    const Slider* pSlider = g.site.sliders[0].get();
    const KivPRc rcSlider = pSlider->rc;
    for (int i = 0; i < 50; i++) {
        ASSERT_TRUE(g.mgr.RemoveControlBar(a));
        EXPECT_EQ(b->rc, (KivPRc{0, 0, 200, 400})) << i;
        EXPECT_FALSE(pSlider->visible) << i;
        a->rc = {300, 300, 500, 450};  // floating somewhere
        ASSERT_TRUE(g.mgr.InsertControlBar(a, b, KIVP_ALIGN_TOP)) << i;
    }
    EXPECT_EQ(g.mgr.GetNodeCount(), nNodes);
    EXPECT_EQ(g.site.sliders.size(), 1u);
    EXPECT_TRUE(pSlider->visible);
    EXPECT_EQ(pSlider->rc, rcSlider);
    EXPECT_EQ(a->rc, rcA);
    EXPECT_EQ(b->rc, rcB);
    EXPECT_EQ(g.mgr.GetBars(), (std::vector<KivPContainerBar*>{a, b}));

    // Across the other axis the kept slider does not fit: a new node.
    ASSERT_TRUE(g.mgr.RemoveControlBar(a));
    ASSERT_TRUE(g.mgr.InsertControlBar(a, b, KIVP_ALIGN_RIGHT));
    EXPECT_EQ(g.mgr.GetNodeCount(), nNodes + 1);
    EXPECT_EQ(g.site.sliders.size(), 2u);
    EXPECT_EQ(g.mgr.GetBars(), (std::vector<KivPContainerBar*>{b, a}));
}

TEST(ContainerManager, AGroupMergedIntoATabLeavesItsOwnGroup) {
    // Frame B's visible bars become tabs of A's bar; the one that refuses
    // and B's hidden bar stay in B.
    Group a, b;
    Bar* target = a.NewBar(1, {0, 0, 200, 300});
    a.mgr.AddControlBar(target);
    Bar* tab1 = b.NewBar(2, {0, 0, 200, 300});
    b.mgr.AddControlBar(tab1);
    Bar* tab2 = b.NewBar(3, {0, 0, 100, 100});
    ASSERT_TRUE(b.mgr.InsertControlBar(tab2, tab1, KIVP_ALIGN_BOTTOM));
    Bar* refusing = b.NewBar(4, {0, 0, 100, 100});
    ASSERT_TRUE(b.mgr.InsertControlBar(refusing, tab2, KIVP_ALIGN_RIGHT));
    refusing->refusesTabs = true;
    Bar* hidden = b.NewBar(5, {0, 0, 100, 100});
    ASSERT_TRUE(b.mgr.InsertControlBar(hidden, tab1, KIVP_ALIGN_TOP));
    hidden->visible = false;

    EXPECT_TRUE(a.mgr.AddContainerManagerToTabWnd(target, b.mgr));
    EXPECT_EQ(tab1->tabOf, target);
    EXPECT_EQ(tab2->tabOf, target);
    EXPECT_EQ(hidden->tabOf, nullptr);
    EXPECT_EQ(b.mgr.GetBars(), (std::vector<KivPContainerBar*>{hidden, refusing}));
    BOOL bLeft;
    EXPECT_EQ(b.mgr.FindContainer(tab1, bLeft), nullptr);
    EXPECT_EQ(b.mgr.FindContainer(tab2, bLeft), nullptr);
    EXPECT_NE(b.mgr.FindContainer(refusing, bLeft), nullptr);
    EXPECT_EQ(a.mgr.GetBars(), (std::vector<KivPContainerBar*>{target}));

    // A target outside this group takes nothing.
    Bar* stranger = a.NewBar(9, {});
    EXPECT_FALSE(a.mgr.AddContainerManagerToTabWnd(stranger, b.mgr));
    EXPECT_EQ(refusing->tabOf, nullptr);
}

// A bar that comes back to its group when the node it left is gone: beside
// a bar it remembers from the group (else the group's first shown bar), on
// the side where its remembered rectangle lies from that bar's centre;
// without a rectangle after it along the group's side.
TEST(ContainerManager, ABarComesBackByItsRememberedPlace) {
    struct Case {
        const char* what;
        unsigned groupAlignment;
        bool rememberB;       // it remembers B (else only a bar gone from the group)
        KivPRc recent;        // where it lay (screen), empty for none
        const char* order;    // the group's bars after, by id
        DWORD side;           // where it lies from its neighbour
        int neighbour;        // id of that neighbour
    } cases[] = {
        // A and B stacked at the left edge (A 0-200, B 204-400): it lay
        // over the top of B, which grew into its room.
        {"over its neighbour's top", KIVP_ALIGN_LEFT, true, {0, 204, 200, 300}, "1 3 2", KIVP_ALIGN_TOP, 2},
        {"over its neighbour's bottom", KIVP_ALIGN_LEFT, true, {0, 330, 200, 400}, "1 2 3", KIVP_ALIGN_BOTTOM, 2},
        {"right of its neighbour", KIVP_ALIGN_LEFT, true, {150, 204, 200, 400}, "1 2 3", KIVP_ALIGN_RIGHT, 2},
        // Its neighbours gone: beside the first bar shown, A.
        {"beside the group's first bar", KIVP_ALIGN_LEFT, false, {0, 0, 200, 60}, "3 1 2", KIVP_ALIGN_TOP, 1},
        // No rectangle: after the neighbour along the side's length.
        {"at a left edge, no rectangle", KIVP_ALIGN_LEFT, true, {}, "1 2 3", KIVP_ALIGN_BOTTOM, 2},
        {"at a top edge, no rectangle", KIVP_ALIGN_TOP, true, {}, "1 2 3", KIVP_ALIGN_RIGHT, 2},
    };
    for (const Case& k : cases) {
        Slider def;
        def.isDefault = true;
        def.alignment = k.groupAlignment;
        Group g;
        g.mgr.Create(&g.site, &def);
        Bar* a = g.NewBar(1, {0, 0, 200, 400});
        g.mgr.AddControlBar(a);
        Bar* b = g.NewBar(2, {0, 0, 200, 200});
        ASSERT_TRUE(g.mgr.InsertControlBar(b, a, KIVP_ALIGN_BOTTOM)) << k.what;
        Bar* gone = g.NewBar(9, {});
        Bar* back = g.NewBar(3, {500, 500, 700, 600});  // floating
        back->siblings = k.rememberB ? std::vector<KivPContainerBar*>{gone, b} : std::vector<KivPContainerBar*>{gone};
        RecentDockPosition recent;
        recent.rect = k.recent;
        ASSERT_TRUE(g.mgr.AddControlBarByRecentInfo(back, recent)) << k.what;
        std::string order;
        for (KivPContainerBar* p : g.mgr.GetBars()) order += (order.empty() ? "" : " ") + std::to_string(p->GetContainerBarID());
        EXPECT_EQ(order, k.order) << k.what;
        const KivPRc rc = back->rc, rn = (k.neighbour == 1 ? a : b)->rc;
        const bool placed = k.side == KIVP_ALIGN_TOP      ? rc.bottom <= rn.top && rc.left == rn.left
                            : k.side == KIVP_ALIGN_BOTTOM ? rc.top >= rn.bottom && rc.left == rn.left
                            : k.side == KIVP_ALIGN_RIGHT  ? rc.left >= rn.right && rc.top == rn.top
                                                          : rc.right <= rn.left && rc.top == rn.top;
        EXPECT_TRUE(placed) << k.what << ": at " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom
                            << " beside " << rn.left << "," << rn.top << "," << rn.right << "," << rn.bottom;
        // Once in, it is not taken twice.
        EXPECT_FALSE(g.mgr.AddControlBarByRecentInfo(back, recent)) << k.what;
    }
    // An empty group takes it as its only bar.
    Group g;
    Bar* only = g.NewBar(5, {0, 0, 200, 400});
    EXPECT_TRUE(g.mgr.AddControlBarByRecentInfo(only, RecentDockPosition{}));
    EXPECT_EQ(g.mgr.GetBars(), (std::vector<KivPContainerBar*>{only}));
}
