// The property grid's geometry without a window: the layout of header, rows,
// description area and scroll bar, rows of collapsed groups, hit tests,
// divider limits and scrolling.
#include <gtest/gtest.h>

#include "KivPPropListCore.h"

namespace {

constexpr int kText = 16;  // a font of 16 pixels: rows of 20
constexpr int kScroll = 17;
const KivPRc kClient{0, 0, 300, 224};

// Two groups of three rows each and a plain row: 9 shown rows.
struct Grid {
    CKivPPropListCore list;
    CKivPProp *pFirst, *pSecond, *pLast;
    Grid() {
        pFirst = new CKivPProp("First", 1);
        pSecond = new CKivPProp("Second", 2);
        for (int i = 0; i < 3; ++i) {
            pFirst->AddSubItem(new CKivPProp("a", KivPLongValue(i), "", 10 + i));
            pSecond->AddSubItem(new CKivPProp("b", KivPLongValue(i), "", 20 + i));
        }
        pLast = new CKivPProp("Last", KivPLongValue(9), "", 30);
        list.AddRow(pFirst);
        list.AddRow(pSecond);
        list.AddRow(pLast);
        list.m_nLeftColumnWidth = 150;
    }
    KivPPropListLayout Layout(KivPRc client = kClient) { return list.CalcLayout(client, kText, kScroll); }
};

TEST(PropListLayout, HeaderRowsAndScrollBar) {
    Grid g;
    // 224 - 24 header = 200: 10 rows high, 9 per page; 9 shown rows fit.
    KivPPropListLayout l = g.Layout();
    EXPECT_EQ(g.list.m_nRowHeight, 20);
    EXPECT_EQ(l.rectHeader, (KivPRc{0, 0, 300, 24}));
    EXPECT_EQ(g.list.m_rectList, (KivPRc{0, 24, 300, 224}));
    EXPECT_EQ(g.list.m_nVertScrollTotal, 0);
    EXPECT_EQ(g.list.m_nVertScrollPage, 0);
    EXPECT_TRUE(l.rectScrollBar.IsEmpty());
    EXPECT_EQ(g.pFirst->GetRect(), (KivPRc{0, 23, 300, 43}));
    EXPECT_EQ(g.pFirst->GetSubItem(0)->GetRect(), (KivPRc{20, 43, 300, 63})) << "indented one row per level";
    EXPECT_EQ(g.pLast->GetRect().top, 23 + 8 * 20);

    // One row more than a page: the scroll bar takes its strip.
    g.pSecond->AddSubItem(new CKivPProp("b", KivPLongValue(3)));
    l = g.Layout();
    EXPECT_EQ(g.list.m_nVertScrollTotal, 10);
    EXPECT_EQ(g.list.m_nVertScrollPage, 9);
    EXPECT_EQ(l.rectScrollBar, (KivPRc{283, 24, 300, 224}));
    EXPECT_EQ(g.list.m_rectList.right, 283);
    EXPECT_EQ(g.pLast->GetRect().right, 283);

    // Without the header the list starts at the top.
    g.list.m_bHeaderCtrl = FALSE;
    l = g.Layout();
    EXPECT_TRUE(l.rectHeader.IsEmpty());
    EXPECT_EQ(g.list.m_rectList.top, 0);
}

TEST(PropListLayout, CollapsedRowsAreHiddenAndSkipped) {
    Grid g;
    g.pFirst->Expand(FALSE);
    g.Layout();
    EXPECT_EQ(g.list.GetShownRowCount(), 6);
    EXPECT_TRUE(g.pFirst->GetSubItem(1)->GetRect().IsEmpty());
    EXPECT_EQ(g.pSecond->GetRect().top, 43);
    EXPECT_EQ(g.list.GetRowBelow(g.pFirst), g.pSecond);
    EXPECT_EQ(g.list.GetRowAbove(g.pSecond), g.pFirst);
    EXPECT_EQ(g.list.GetRowAbove(g.pFirst), nullptr);
    EXPECT_EQ(g.list.GetLastShownRow(), g.pLast);
    // A group without sub-items never changes state.
    CKivPProp empty("Empty", 0);
    empty.Expand(FALSE);
    EXPECT_TRUE(empty.IsExpanded());
    // The last shown row goes down expanded groups only.
    g.list.AddRow(new CKivPProp("Tail", 40));
    g.list.GetProperty(3)->AddSubItem(new CKivPProp("t", KivPLongValue(1), "", 41));
    EXPECT_EQ(g.list.GetLastShownRow()->GetData(), 41u);
    g.list.GetProperty(3)->Expand(FALSE);
    EXPECT_EQ(g.list.GetLastShownRow()->GetData(), 40u);
}

TEST(PropListLayout, HitTestFindsTheRowAndItsPart) {
    Grid g;
    auto* pComp = new CKivPProp("Comp", 50, TRUE);
    pComp->AddSubItem(new CKivPProp("x", KivPLongValue(1)));
    g.list.AddRow(pComp);
    g.Layout();
    // Composite row at index 9 is below the list bottom; scroll so it shows.
    struct {
        KivPPt pt;
        DWORD_PTR data;  // 0: no row
        KivPPropHit hit;
    } cases[] = {
        {{5, 30}, 1, KIVP_PROP_HIT_EXPAND},   {{19, 30}, 1, KIVP_PROP_HIT_EXPAND},
        {{25, 30}, 1, KIVP_PROP_HIT_NAME},    {{250, 30}, 1, KIVP_PROP_HIT_NAME},  // a plain group has no value
        {{100, 50}, 10, KIVP_PROP_HIT_NAME},  {{150, 50}, 10, KIVP_PROP_HIT_NAME},
        {{151, 50}, 10, KIVP_PROP_HIT_VALUE}, {{10, 50}, 10, KIVP_PROP_HIT_NAME},   // the indent is the row's too
        {{200, 23}, 1, KIVP_PROP_HIT_NAME},   {{200, 42}, 1, KIVP_PROP_HIT_NAME},
        {{200, 43}, 10, KIVP_PROP_HIT_VALUE}, {{300, 50}, 0, KIVP_PROP_HIT_NONE},
        {{-1, 50}, 0, KIVP_PROP_HIT_NONE},
    };
    for (const auto& c : cases) {
        KivPPropHit hit;
        CKivPProp* p = g.list.HitTest(c.pt, &hit);
        EXPECT_EQ(p ? p->GetData() : 0u, c.data) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(hit, c.hit) << c.pt.x << "," << c.pt.y;
    }
    g.list.m_nVertScrollOffset = 2;
    g.list.PlaceRows();
    KivPPropHit hit;
    CKivPProp* p = g.list.HitTest(KivPPt{5, 23 + 7 * 20 + 5}, &hit);
    ASSERT_EQ(p, pComp);
    EXPECT_EQ(hit, KIVP_PROP_HIT_EXPAND);
    EXPECT_EQ(g.list.HitTest(KivPPt{200, 23 + 7 * 20 + 5}, &hit), pComp);
    EXPECT_EQ(hit, KIVP_PROP_HIT_VALUE) << "a composite row has a value column";
}

TEST(PropListLayout, DividerLimitsAndDescriptionArea) {
    Grid g;
    g.Layout();
    EXPECT_EQ(g.list.ClampNameWidth(1000, 300, kScroll), 300 - kScroll - 5);
    EXPECT_EQ(g.list.ClampNameWidth(2, 300, kScroll), 20) << "at least one row height";
    EXPECT_EQ(g.list.ClampNameWidth(120, 300, kScroll), 120);
    EXPECT_TRUE(g.list.IsOnColumnDivider(KivPPt{152, 100}));
    EXPECT_TRUE(g.list.IsOnColumnDivider(KivPPt{148, 100}));
    EXPECT_FALSE(g.list.IsOnColumnDivider(KivPPt{153, 100}));
    EXPECT_FALSE(g.list.IsOnDescriptionDivider(KivPPt{10, 228})) << "no description area";

    g.list.m_bDescriptionArea = TRUE;
    g.list.m_nDescrHeight = 70;  // 3.5 rows
    g.Layout();
    EXPECT_EQ(g.list.m_rectList, (KivPRc{0, 24, 283, 154})) << "the rows no longer fit: a scroll bar";
    EXPECT_EQ(g.list.GetDescriptionDividerY(), 158);
    EXPECT_TRUE(g.list.IsOnDescriptionDivider(KivPPt{10, 160}));
    EXPECT_FALSE(g.list.IsOnDescriptionDivider(KivPPt{10, 161}));
    // Tracking stays between one row below the header and one row above the bottom.
    EXPECT_EQ(g.list.ClampDescriptionTrackY(0, kClient), 44);
    EXPECT_EQ(g.list.ClampDescriptionTrackY(500, kClient), 204);
    EXPECT_EQ(g.list.CalcDescriptionHeight(124, kClient), 102);
    EXPECT_EQ(g.list.CalcDescriptionHeight(0, kClient), 224 - 44 + 2);
    EXPECT_EQ(g.list.CalcDescriptionHeight(224, kClient), 20);
    // A description taller than the list allows is cut back on layout.
    g.list.m_nDescrHeight = 1000;
    g.Layout();
    EXPECT_EQ(g.list.m_nDescrHeight, 200 - 20);
    EXPECT_EQ(g.list.m_rectList.Height(), 20);
}

TEST(PropListLayout, ScrollingStaysInRangeAndBringsRowsIntoView) {
    Grid g;
    for (int i = 0; i < 11; ++i) g.list.AddRow(new CKivPProp("more", KivPLongValue(i), "", 100 + i));
    g.Layout();  // 20 shown rows, 9 per page
    ASSERT_EQ(g.list.m_nVertScrollTotal, 20);
    ASSERT_EQ(g.list.m_nVertScrollPage, 9);
    struct {
        int first;
        UINT code;
        int pos;
        int expected;
    } cases[] = {
        {0, 1 /*line down*/, 0, 1}, {0, 0 /*line up*/, 0, 0},  {5, 3 /*page down*/, 0, 12},
        {10, 3, 0, 12},             {10, 2 /*page up*/, 0, 1}, {3, 5 /*track*/, 50, 12},
        {3, 4 /*thumb*/, 7, 7},     {3, 6 /*top*/, 0, 0},      {3, 7 /*bottom*/, 0, 12},
    };
    for (const auto& c : cases) {
        g.list.m_nVertScrollOffset = c.first;
        EXPECT_EQ(g.list.CalcScrollTarget(c.code, c.pos), c.expected) << c.first << " code " << c.code;
    }
    // Into view: the row just below the page scrolls one line, a far one
    // comes to the bottom, one above comes to the top.
    g.list.m_nVertScrollOffset = 0;
    g.list.PlaceRows();
    std::vector<CKivPProp*> rows;
    g.list.GetShownRows(rows);
    EXPECT_EQ(g.list.CalcEnsureVisible(rows[3]), 0);
    EXPECT_EQ(g.list.CalcEnsureVisible(rows[9]), 0) << "row 9 ends on the list's bottom line";
    EXPECT_EQ(g.list.CalcEnsureVisible(rows[10]), 1);
    EXPECT_EQ(g.list.CalcEnsureVisible(rows[15]), 6);
    g.list.m_nVertScrollOffset = 8;
    g.list.PlaceRows();
    EXPECT_EQ(g.list.CalcEnsureVisible(rows[7]), 7);
    EXPECT_EQ(g.list.CalcEnsureVisible(rows[2]), 2);

    // Nothing to scroll: the first row stays put whatever the wheel says.
    Grid small;
    small.Layout();
    EXPECT_EQ(small.list.CalcScrollTarget(1, 0), 0);
}

TEST(PropListLayout, ButtonFollowsTheSelectedRow) {
    CKivPPropListCore list;
    auto* pRow = new CKivPProp("opt", KivPLongValue(1));
    pRow->AddOption("a");
    auto* pPlain = new CKivPProp("n", KivPLongValue(1));
    list.AddRow(pRow);
    list.AddRow(pPlain);
    list.m_nLeftColumnWidth = 100;
    list.CalcLayout(kClient, kText, kScroll);
    EXPECT_EQ(list.CalcButtonRect(pRow), (KivPRc{300 - 20 + 3, 24, 300, 43}));
    EXPECT_TRUE(list.CalcButtonRect(pPlain).IsEmpty());
}

}  // namespace
