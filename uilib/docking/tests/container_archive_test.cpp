// The saved form of a bar group: a three-level tree with a run-time tabbed
// bar comes back as it was saved; damaged or forged values (they come from
// the registry) are refused whole and leave the group untouched.
#include <gtest/gtest.h>

#include "ContainerArchive.h"

namespace {

using namespace fakes;

std::string Ints(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        for (int i = 0; i < 4; i++)
            s.push_back(static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
    return s;
}

// A slider's values: alignment, visible, id, step, rectangle, visible,
// style, thickness, default, min and max offsets.
std::string SliderValues(int style, int size = 4, KivPRc rc = {96, 0, 100, 400}, int isDefault = 0) {
    return Ints({0, 1, 5, -1, rc.left, rc.top, rc.right, rc.bottom, 1, style, size, isDefault, 0, 0});
}

TEST(ContainerArchive, AThreeLevelTreeWithATabbedBarComesBack) {
    CodecScope codec;
    SavedTree saved;
    const std::string bytes = saved.Bytes();

    LoadTarget target;
    ASSERT_TRUE(LoadBytes(target.g.mgr, bytes));
    CKivPBarContainerManager& mgr = target.g.mgr;
    EXPECT_EQ(mgr.GetNodeCount(), saved.g.mgr.GetNodeCount());
    ASSERT_EQ(mgr.GetBars().size(), 4u);
    Bar* a = target.g.owned[0].get();
    Bar* b = target.g.owned[1].get();
    Bar* d = target.g.owned[2].get();
    EXPECT_EQ(mgr.GetBars()[0], a);
    EXPECT_EQ(mgr.GetBars()[1], b);
    EXPECT_EQ(mgr.GetBars()[3], d);
    // The tabbed bar was made again, with its tabs, in its old place.
    KivPContainerBar* t = mgr.GetBars()[2];
    EXPECT_EQ(t->GetContainerBarID(), -1);
    EXPECT_EQ(t->GetTabBarIDs(), (std::vector<int>{7, 8}));
    EXPECT_EQ(mgr.FindTabbedBar(8), t);
    BOOL bLeft;
    CKivPBarContainer* pNode = mgr.FindContainer(d, bLeft);
    ASSERT_NE(pNode, nullptr);
    EXPECT_FALSE(bLeft);
    EXPECT_EQ(pNode->GetLeftBar(), t);
    ASSERT_NE(pNode->GetSavedTabIDs(t), nullptr);
    EXPECT_EQ(*pNode->GetSavedTabIDs(t), (std::vector<int>{7, 8}));
    // Its sliders were made again where they were.
    ASSERT_EQ(target.g.site.LiveSliders(), 3);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(target.g.site.sliders[i]->rc, saved.g.site.sliders[i]->rc) << i;
        EXPECT_EQ(target.g.site.sliders[i]->style, saved.g.site.sliders[i]->style) << i;
        EXPECT_EQ(target.g.site.sliders[i]->manager, &mgr) << i;
    }
    EXPECT_EQ(mgr.GetSliders().size(), 3u);
    // Stored again, the group writes the same bytes.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { mgr.Serialize(ar); }), bytes);
    TabbedSaved::Made().clear();
}

// The group a refused load must leave as it was: one bar, one node.
struct Untouched {
    LoadTarget target;
    Bar* pOld;
    Untouched() {
        pOld = target.g.NewBar(9, {0, 0, 50, 50});
        target.g.mgr.AddControlBar(pOld);
    }
    void Check(const std::string& what) {
        EXPECT_EQ(target.g.mgr.GetBars(), std::vector<KivPContainerBar*>{pOld}) << what;
        EXPECT_EQ(target.g.mgr.GetNodeCount(), 1) << what;
        EXPECT_EQ(target.g.mgr.GetRootContainer()->GetLeftBar(), pOld) << what;
        EXPECT_EQ(target.g.site.sliders.size(), 0u) << what;
    }
};

TEST(ContainerArchive, EveryTruncationIsRefusedWhole) {
    CodecScope codec;
    SavedTree saved;
    const std::string bytes = saved.Bytes();
    for (size_t n = 0; n < bytes.size(); n++) {
        Untouched u;
        EXPECT_FALSE(LoadBytes(u.target.g.mgr, bytes.substr(0, n))) << n;
        u.Check("cut at " + std::to_string(n));
    }
    TabbedSaved::Made().clear();
}

TEST(ContainerArchive, ForgedValuesAreRefused) {
    CodecScope codec;
    std::string unknownClass = Ints({-1, 0, 0, 0, 0, 1, -1, 7});
    {
        // A tabbed bar whose archived object names a class nobody knows.
        std::string rec = Ints({-1, 1, 7});
        rec += std::string("\xFF\xFF\x01\x00\x05\x00" "CNope", 11);
        rec += Ints({0, 0, 0, 0, 0, 0, 0});
        unknownClass = rec;
    }
    // Two tabbed bars whose archived objects are one (a reference back to
    // the first): both would own it.
    const std::string sharedObject = StoreBytes([](CArchive& ar) {
        CSavedTabbedState state;
        ar << -1 << 1 << 7;
        ar.WriteObject(&state);
        ar << DWORD(0) << 0;
        ar << -1 << 1 << 8;
        ar.WriteObject(&state);
        ar << DWORD(0) << 0;
        ar << 0 << 0 << 0 << 0;
    });
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"flag 2", Ints({1, 0, 0, 2, 0, 1, 1})},
        {"bar and sub-node on one side", Ints({1, 0, 0, 1, 2, 0, 0, 0, 0, 0, 2, 1, 2})},
        {"tabbed bar without tabs", Ints({-1, 0, 0, 0, 0, 0, 0})},
        {"tab count beyond the bytes", Ints({-1, 0x7fffffff, 7})},
        {"bar count beyond the bytes", Ints({1, 0, 0, 0, 0, 0x7fffffff, 1})},
        {"negative bar count", Ints({1, 0, 0, 0, 0, -5})},
        {"one bar twice in the tree", Ints({1, 1, 0, 0, 0, 1, 1})},
        {"one bar twice in the list", Ints({1, 0, 0, 0, 0, 2, 1, 1})},
        {"a listed id of 0", Ints({1, 0, 0, 0, 0, 1, 0})},
        {"slider of both orientations", Ints({1, 2, 5}) + SliderValues(3) + Ints({0, 0, 2, 1, 2})},
        {"slider of no orientation", Ints({1, 2, 5}) + SliderValues(0) + Ints({0, 0, 2, 1, 2})},
        {"negative slider thickness", Ints({1, 2, 5}) + SliderValues(2, -1) + Ints({0, 0, 2, 1, 2})},
        {"huge slider thickness", Ints({1, 2, 5}) + SliderValues(2, 5000) + Ints({0, 0, 2, 1, 2})},
        {"inverted slider rectangle", Ints({1, 2, 5}) + SliderValues(2, 4, {100, 0, 96, 400}) + Ints({0, 0, 2, 1, 2})},
        {"slider far off any screen",
         Ints({1, 2, 5}) + SliderValues(2, 4, {0, 0, 0x7ffffff0, 400}) + Ints({0, 0, 2, 1, 2})},
        {"a default slider inside the tree", Ints({1, 2, 5}) + SliderValues(2, 4, {96, 0, 100, 400}, 1) + Ints({0, 0, 2, 1, 2})},
        {"unknown class in a tabbed bar", unknownClass},
        {"one object for two tabbed bars", sharedObject},
    };
    for (const Case& c : cases) {
        Untouched u;
        EXPECT_FALSE(LoadBytes(u.target.g.mgr, c.bytes)) << c.what;
        u.Check(c.what);
    }
    // The well-formed neighbour of the slider cases loads.
    Untouched ok;
    EXPECT_TRUE(LoadBytes(ok.target.g.mgr, Ints({1, 2, 5}) + SliderValues(2) + Ints({0, 0, 2, 1, 2})));
    EXPECT_EQ(ok.target.g.mgr.GetBars().size(), 2u);
    EXPECT_EQ(ok.target.g.mgr.GetSliders().size(), 1u);
    TabbedSaved::Made().clear();
}

TEST(ContainerArchive, RecordsNestAtMost32Deep) {
    auto nested = [](int depth) {
        // Each level holds its left sub-node; the deepest holds bar 1.
        std::string s;
        for (int i = 1; i < depth; i++)
            s += Ints({0, 0, 0, 1});
        s += Ints({1, 0, 0, 0, 0});
        for (int i = 1; i < depth; i++)
            s += Ints({0});
        return s + Ints({1, 1});
    };
    Untouched deep;
    EXPECT_FALSE(LoadBytes(deep.target.g.mgr, nested(33)));
    deep.Check("33 deep");
    Untouched ok;
    ASSERT_TRUE(LoadBytes(ok.target.g.mgr, nested(32)));
    EXPECT_EQ(ok.target.g.mgr.GetNodeCount(), 32);
    EXPECT_EQ(ok.target.g.mgr.GetBars().size(), 1u);
}

TEST(ContainerArchive, WithoutADockManagerOrACodecNothingLoads) {
    std::string bytes;
    {
        CodecScope codec;
        bytes = SavedTree().Bytes();
    }
    {
        // The tabbed bar's record cannot be read without the tabbed bars.
        Untouched u;
        EXPECT_FALSE(LoadBytes(u.target.g.mgr, bytes));
        u.Check("no codec");
    }
    CodecScope codec;
    Untouched u;
    u.target.g.site.dockManager = false;
    EXPECT_FALSE(LoadBytes(u.target.g.mgr, bytes));
    u.Check("no dock manager");
    TabbedSaved::Made().clear();
}

TEST(ContainerArchive, StoringLeavesOutBarsThatCannotBeWritten) {
    CodecScope codec;
    SavedTree saved;
    // A run-time tabbed bar that lost its tabs has no record: it is
    // dropped from the tree and the list, so the count matches.
    saved.t->tabs.clear();
    const std::string bytes = saved.Bytes();
    EXPECT_EQ(saved.g.mgr.GetBars().size(), 3u);
    LoadTarget target;
    ASSERT_TRUE(LoadBytes(target.g.mgr, bytes));
    EXPECT_EQ(target.g.mgr.GetBars().size(), 3u);
    // An id the frame does not know stays out of the group.
    target.g.site.bars.pop_back();  // bar 4
    LoadTarget missing;
    missing.g.site.bars.pop_back();
    ASSERT_TRUE(LoadBytes(missing.g.mgr, bytes));
    EXPECT_EQ(missing.g.mgr.GetBars().size(), 2u);
    TabbedSaved::Made().clear();
}

// Two bars stacked (bar 1 above bar 2) in a node made smaller than their
// minimum sizes: the node keeps the share it had before the squeeze.
struct SqueezedPair {
    Group g;
    Bar* top;
    Bar* below;
    explicit SqueezedPair(int nSqueezedTo) {
        top = g.NewBar(1, {0, 0, 100, 200}, {20, 21});
        below = g.NewBar(2, {0, 0, 100, 200}, {20, 21});
        g.mgr.AddControlBar(top);
        EXPECT_TRUE(g.mgr.InsertControlBar(below, top, 0x8000));
        top->rc = {0, 0, 100, 275};
        below->rc = {0, 279, 100, 443};
        Resize(nSqueezedTo);
    }
    void Resize(int nHeight) {
        KivPDefer hdwp = nullptr;
        g.mgr.ResizeBarContainers({0, 0, 100, nHeight}, hdwp);
    }
    std::string Bytes() {
        return StoreBytes([&](CArchive& ar) { g.mgr.Serialize(ar); });
    }
};

TEST(ContainerArchive, ASqueezedSplitTakesItsShareBackAfterALoad) {
    SqueezedPair squeezed(30);
    const std::string bytes = squeezed.Bytes();
    // At its own sizes the group writes the record earlier builds wrote:
    // the two squeezed values come only with a squeeze.
    SqueezedPair roomy(443);
    const std::string plain = roomy.Bytes();
    EXPECT_EQ(bytes.size(), plain.size() + 8);

    // Loaded where the bars come back at their squeezed sizes, then given
    // room: the parts' shares are those before the squeeze.
    Group target;
    Bar* top = target.NewBar(1, squeezed.top->rc, {20, 21});
    Bar* below = target.NewBar(2, squeezed.below->rc, {20, 21});
    ASSERT_TRUE(LoadBytes(target.mgr, bytes));
    ASSERT_EQ(target.mgr.GetBars().size(), 2u);
    KivPDefer hdwp = nullptr;
    target.mgr.ResizeBarContainers({0, 0, 100, 443}, hdwp);
    EXPECT_NEAR(top->rc.Height(), 275, 1);
    EXPECT_NEAR(below->rc.Height(), 164, 1);
    // Once it has room the node has its own split again, and writes the
    // plain record.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { target.mgr.Serialize(ar); }).size(), plain.size());

    for (size_t n = 0; n < bytes.size(); n++) {
        Untouched u;
        EXPECT_FALSE(LoadBytes(u.target.g.mgr, bytes.substr(0, n))) << n;
        u.Check("squeezed record cut at " + std::to_string(n));
    }
}

TEST(ContainerArchive, ForgedSqueezedValuesAreRefused) {
    const int kSqueezed = 2 | 0x100;
    auto node = [](int style, const std::string& extra, int isDefault = 0) {
        return Ints({1, 2, 5}) + SliderValues(style, 4, {0, 96, 100, 100}, isDefault) + extra + Ints({0, 0, 2, 1, 2});
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"marked squeezed, keeps nothing", node(kSqueezed, Ints({0, -1}))},
        {"marked squeezed, values missing", node(kSqueezed, "")},
        {"a share of 0", node(kSqueezed, Ints({0, 0}))},
        {"a share of the whole", node(kSqueezed, Ints({0, 10000}))},
        {"a negative share", node(kSqueezed, Ints({0, -7}))},
        {"a group's thickness on a slider inside the tree", node(kSqueezed, Ints({150, -1}))},
        {"both kinds at once", node(kSqueezed, Ints({150, 6200}))},
    };
    for (const Case& c : cases) {
        Untouched u;
        EXPECT_FALSE(LoadBytes(u.target.g.mgr, c.bytes)) << c.what;
        u.Check(c.what);
    }
    // The well-formed neighbour loads, and so does the record without the
    // mark that earlier builds wrote.
    for (const std::string& ok : {node(kSqueezed, Ints({0, 6207})), node(2, "")}) {
        Untouched u;
        EXPECT_TRUE(LoadBytes(u.target.g.mgr, ok));
        EXPECT_EQ(u.target.g.mgr.GetSliders().size(), 1u);
        EXPECT_EQ(u.target.g.site.sliders.back()->style, 2u);
    }
}

}  // namespace
