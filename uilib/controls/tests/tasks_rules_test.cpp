#include <gtest/gtest.h>

#include "KivPArchiveBytes.h"
#include "KivPTasksHistory.h"
#include "KivPTasksLayout.h"
#include "KivPTasksRecord.h"

#include <vector>

namespace {

KivPRc Rc(int l, int t, int r, int b) {
    KivPRc rc;
    rc.left = l;
    rc.top = t;
    rc.right = r;
    rc.bottom = b;
    return rc;
}

std::vector<int> Entries(const KivPTasksHistory& h) {
    std::vector<int> v;
    for (int i = 0; i < h.GetLength(); i++) v.push_back(h.GetAt(i));
    return v;
}

}  // namespace

// ---- Navigation history

TEST(TasksHistory, KeepsTheTenNewestEntriesAndBackStopsAtTheOldestKept) {
    KivPTasksHistory h;
    for (int page = 1; page <= 9; page++) EXPECT_TRUE(h.Push(page));
    EXPECT_EQ(h.GetLength(), 10);
    EXPECT_EQ(h.GetPos(), 9);
    // The eleventh page pushes page 0 out; the position stays on the last.
    EXPECT_TRUE(h.Push(10));
    EXPECT_EQ(Entries(h), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(h.GetPos(), 9);
    EXPECT_EQ(h.Current(), 10);
    int nBack = 0;
    while (h.Back()) nBack++;
    EXPECT_EQ(nBack, 9);
    EXPECT_EQ(h.Current(), 1);
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_TRUE(h.CanGoForward());
}

TEST(TasksHistory, ANewPageAfterGoingBackDropsTheForwardEntries) {
    KivPTasksHistory h;
    h.Push(1);
    h.Push(2);
    h.Push(3);
    ASSERT_TRUE(h.Back());
    ASSERT_TRUE(h.Back());
    EXPECT_EQ(h.Current(), 1);
    EXPECT_TRUE(h.Push(4));
    EXPECT_EQ(Entries(h), (std::vector<int>{0, 1, 4}));
    EXPECT_FALSE(h.CanGoForward());
    // A full history with the position in the middle drops the forward
    // entries first and keeps its oldest.
    KivPTasksHistory full;
    for (int page = 1; page <= 9; page++) full.Push(page);
    for (int i = 0; i < 5; i++) full.Back();
    EXPECT_TRUE(full.Push(20));
    EXPECT_EQ(Entries(full), (std::vector<int>{0, 1, 2, 3, 4, 20}));
}

TEST(TasksHistory, ThePageShownIsNotPushedAgainAndHomePushesPageZero) {
    KivPTasksHistory h;
    EXPECT_FALSE(h.Push(0));
    EXPECT_FALSE(h.Home());
    EXPECT_EQ(h.GetLength(), 1);
    EXPECT_FALSE(h.Back());
    EXPECT_FALSE(h.Forward());
    h.Push(2);
    EXPECT_FALSE(h.Push(2));
    EXPECT_TRUE(h.Home());
    EXPECT_EQ(Entries(h), (std::vector<int>{0, 2, 0}));
    // Back and forward move over the entries without changing them.
    EXPECT_TRUE(h.Back());
    EXPECT_EQ(h.Current(), 2);
    EXPECT_TRUE(h.Forward());
    EXPECT_EQ(h.Current(), 0);
    h.Reset();
    EXPECT_EQ(Entries(h), (std::vector<int>{0}));
}

// ---- Layout of groups and tasks

namespace {

KivPTasksMetrics Metrics() {
    KivPTasksMetrics m;
    m.nMarginVert = 10;
    m.nMarginHorz = 8;
    m.nGroupSpacing = 15;
    m.nCaptionHeight = 25;
    m.nCaptionHorzOffset = 13;
    m.nCaptionVertOffset = 7;
    m.nTasksHorzOffset = 12;
    m.nIconHorzOffset = 5;
    m.nTaskVertOffset = 4;
    return m;
}

KivPTaskIn Text(int h = 13) {
    KivPTaskIn t;
    t.nTextHeight = h;
    return t;
}

KivPTasksGroupIn Group(int nCaptionText, std::vector<KivPTaskIn> tasks) {
    KivPTasksGroupIn g;
    g.nCaptionTextHeight = nCaptionText;
    g.tasks = std::move(tasks);
    return g;
}

KivPTasksLayoutIn Page(std::vector<KivPTasksGroupIn> groups, int nHeight = 400) {
    KivPTasksLayoutIn in;
    in.area = Rc(0, 0, 200, nHeight);
    in.metrics = Metrics();
    in.nBoldTextHeight = 13;
    in.nImageHeight = 16;
    in.groups = std::move(groups);
    return in;
}

}  // namespace

TEST(TasksLayout, PlacesCaptionsAndTasksDownTheArea) {
    KivPTaskIn hidden = Text();
    hidden.bVisible = false;
    KivPTaskIn child;
    child.nChildHeight = 30;
    const KivPTasksLayoutOut out =
        KivPTasksLayout(Page({Group(13, {Text(), hidden, Text(20)}), Group(0, {child})}));
    EXPECT_EQ(out.nLineHeight, 16);
    ASSERT_EQ(out.groups.size(), 2u);
    const KivPTasksGroupOut& a = out.groups[0];
    // The caption: text 13 + 7 = 20, at least 25; inside the margins.
    EXPECT_EQ(a.caption, Rc(8, 10, 192, 35));
    // Tasks start after the task offset; each is as high as its text or
    // the image, whichever is larger, and indented on both sides.
    EXPECT_EQ(a.tasks[0], Rc(20, 39, 180, 55));
    EXPECT_TRUE(a.tasks[1].IsEmpty()) << "a hidden task takes no room";
    EXPECT_EQ(a.tasks[2], Rc(20, 59, 180, 79));
    EXPECT_EQ(a.tasksRect, Rc(8, 35, 192, 83));
    // The next group comes after the spacing; without caption it has none.
    const KivPTasksGroupOut& b = out.groups[1];
    EXPECT_EQ(b.caption, Rc(8, 98, 192, 98));
    EXPECT_EQ(b.tasks[0], Rc(20, 102, 180, 132)) << "a child window keeps its own height";
    EXPECT_EQ(out.nContentHeight, 151 + 10);
}

TEST(TasksLayout, CollapsedAnimatedAndBottomGroups) {
    // A collapsed group keeps its caption and an empty line for its tasks.
    KivPTasksGroupIn collapsed = Group(13, {Text(), Text()});
    collapsed.bCollapsed = true;
    KivPTasksLayoutOut out = KivPTasksLayout(Page({collapsed, Group(13, {Text()})}));
    EXPECT_EQ(out.groups[0].tasksRect, Rc(8, 35, 192, 35));
    EXPECT_TRUE(out.groups[0].tasks[0].IsEmpty());
    EXPECT_EQ(out.groups[1].caption.top, 50);
    // Where groups cannot collapse the flag is ignored.
    KivPTasksLayoutIn fixed = Page({collapsed});
    fixed.bCanCollapse = false;
    EXPECT_EQ(KivPTasksLayout(fixed).groups[0].tasks[1], Rc(20, 59, 180, 75));

    // While the group is animated it is cut at the animated height.
    KivPTasksLayoutIn anim = Page({collapsed, Group(13, {Text()})});
    anim.nAnimatedGroup = 0;
    anim.nAnimatedHeight = 22;
    out = KivPTasksLayout(anim);
    EXPECT_EQ(out.groups[0].tasksRect, Rc(8, 35, 192, 57));
    EXPECT_EQ(out.groups[0].tasks[0], Rc(20, 39, 180, 55));
    EXPECT_EQ(out.groups[0].tasks[1], Rc(20, 59, 180, 59));
    EXPECT_EQ(out.groups[1].caption.top, 72);

    // The last group marked for the bottom ends at the area's bottom...
    KivPTasksGroupIn bottom = Group(13, {Text()});
    bottom.bBottom = true;
    out = KivPTasksLayout(Page({Group(13, {Text()}), bottom}));
    EXPECT_EQ(out.groups[1].tasksRect.bottom, 390);
    EXPECT_EQ(out.groups[1].caption.bottom, out.groups[1].tasksRect.top);
    // ...but not when it has no task to show, nor when the page scrolls.
    KivPTasksGroupIn emptyBottom = bottom;
    emptyBottom.tasks[0].bVisible = false;
    EXPECT_EQ(KivPTasksLayout(Page({Group(13, {Text()}), emptyBottom})).groups[1].caption.top, 74);
    EXPECT_EQ(KivPTasksLayout(Page({Group(13, {Text()}), bottom}, 100)).groups[1].caption.top, 74);
}

TEST(TasksLayout, ScrollingMovesThePageAndShowsTheScrollAreas) {
    std::vector<KivPTaskIn> many(20, Text());
    KivPTasksLayoutIn in = Page({Group(13, many)}, 200);
    KivPTasksLayoutOut out = KivPTasksLayout(in);
    // 10 + 25 + 4 + 20 x 20 + 15 + 10 = 464 pixels, 29 lines of 16.
    EXPECT_EQ(out.nContentHeight, 464);
    const KivPTasksScroll scroll = KivPTasksScrollRange(out.nContentHeight, 200, out.nLineHeight);
    EXPECT_EQ(scroll.nMaxPos, 29);
    EXPECT_EQ(scroll.nPageSize, 11);
    in.nScrollPos = 3;
    out = KivPTasksLayout(in);
    EXPECT_EQ(out.groups[0].caption.top, 10 - 3 * 16);

    // At the top only the down area, in the middle both, at the end only up.
    const KivPRc area = Rc(0, 0, 200, 200);
    KivPTasksScrollAreas s = KivPTasksScrollLayout(area, 0, scroll, 11);
    EXPECT_TRUE(s.up.IsEmpty());
    EXPECT_EQ(s.down, Rc(0, 188, 200, 199));
    EXPECT_EQ(s.area, Rc(0, 0, 200, 188));
    s = KivPTasksScrollLayout(area, 5, scroll, 11);
    EXPECT_EQ(s.up, Rc(0, 1, 200, 12));
    EXPECT_EQ(s.area, Rc(0, 12, 200, 188));
    EXPECT_TRUE(KivPTasksCanScrollDown(18, scroll));
    EXPECT_FALSE(KivPTasksCanScrollDown(19, scroll));
    // A page that fits neither scrolls nor shows an area.
    const KivPTasksScroll fits = KivPTasksScrollRange(150, 200, 16);
    EXPECT_EQ(fits.nMaxPos, 0);
    s = KivPTasksScrollLayout(area, 0, fits, 11);
    EXPECT_TRUE(s.up.IsEmpty() && s.down.IsEmpty());
    EXPECT_EQ(s.area, area);
}

// ---- The stored record

namespace {

KivPTasksRecord TwoPages() {
    KivPTasksRecord r;
    for (int i = 0; i < KivPTasksRecord::kMetrics; i++) r.metrics[i] = i + 1;
    r.nActivePage = 1;
    r.captions = {"Tasks", "Other"};
    r.strCaption = "Pane";
    return r;
}

BOOL Load(const std::vector<BYTE>& bytes, const KivPTasksRecordFields& fields, KivPTasksRecord& r) {
    BOOL bRead = FALSE;
    const BOOL bOk = KivPLoadFromBytes(bytes.data(), bytes.size(),
                                       [&](CArchive& ar) { bRead = KivPTasksRecordLoad(ar, fields, r); });
    return bOk && bRead;
}

std::vector<BYTE> Ints(std::initializer_list<int> ints) {
    std::vector<BYTE> b;
    for (int v : ints)
        for (int i = 0; i < 4; i++) b.push_back(static_cast<BYTE>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
    return b;
}

}  // namespace

TEST(TasksRecord, RoundTripsAndOlderVersionsHoldLess) {
    const std::vector<BYTE> bytes = KivPStoreToBytes([](CArchive& ar) { KivPTasksRecordStore(ar, TwoPages()); });
    // 9 metrics, the page, a WORD count, two short strings, the caption.
    EXPECT_EQ(bytes.size(), 40u + 2 + 6 + 6 + 5);
    KivPTasksRecord r;
    ASSERT_TRUE(Load(bytes, KivPTasksRecordFieldsOfVersion(false, 6, 74), r));
    EXPECT_TRUE(r.bHasPages && r.bHasCaption);
    EXPECT_EQ(r.metrics[8], 9);
    EXPECT_EQ(r.nActivePage, 1);
    ASSERT_EQ(r.captions.size(), 2u);
    EXPECT_STREQ(r.captions[1], "Other");
    EXPECT_STREQ(r.strCaption, "Pane");

    const struct {
        int major, minor;
        bool pages, caption;
    } versions[] = {{6, 20, false, false}, {6, 21, true, false}, {6, 49, true, false},
                    {6, 50, true, true},   {7, 0, true, true},   {5, 99, false, false}};
    for (const auto& v : versions) {
        const KivPTasksRecordFields f = KivPTasksRecordFieldsOfVersion(false, v.major, v.minor);
        EXPECT_EQ(f.bPages, v.pages) << v.major << "." << v.minor;
        EXPECT_EQ(f.bCaption, v.caption) << v.major << "." << v.minor;
    }
    const KivPTasksRecordFields unknown = KivPTasksRecordFieldsOfVersion(true, -1, -1);
    EXPECT_TRUE(unknown.bPages && unknown.bCaption);

    // A 6.21 record ends after the captions.
    KivPTasksRecord old;
    ASSERT_TRUE(Load(bytes, KivPTasksRecordFieldsOfVersion(false, 6, 21), old));
    EXPECT_TRUE(old.bHasPages);
    EXPECT_FALSE(old.bHasCaption);
    EXPECT_TRUE(old.strCaption.IsEmpty());
}

TEST(TasksRecord, PageCountsOutsideZeroTo256AreNoRecord) {
    auto withCount = [](std::vector<BYTE> countBytes, int nStrings) {
        std::vector<BYTE> b = Ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 0});
        b.insert(b.end(), countBytes.begin(), countBytes.end());
        for (int i = 0; i < nStrings; i++) {
            b.push_back(1);
            b.push_back('p');
        }
        b.push_back(0);  // the caption
        return b;
    };
    const KivPTasksRecordFields all;
    const struct {
        std::vector<BYTE> bytes;
        bool ok;
    } cases[] = {
        {withCount({0, 0}, 0), true},
        {withCount({0, 1}, 256), true},                           // 256 pages
        {withCount({1, 1}, 257), false},                          // 257 pages
        {withCount({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0), false},  // cut
        {withCount({0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}, 300), false},  // -2
        {withCount({3, 0}, 2), false},                            // cut in the captions
        {Ints({1, 2, 3}), false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
        KivPTasksRecord r;
        r.nActivePage = 7;
        EXPECT_EQ(Load(cases[i].bytes, all, r) != FALSE, cases[i].ok) << "case " << i;
        if (!cases[i].ok) {
            EXPECT_EQ(r.nActivePage, 7) << "a refused record changes nothing, case " << i;
        }
    }
}
