#include <gtest/gtest.h>

#include "KivPOutlookGeometry.h"
#include "KivPOutlookRecord.h"

#include <vector>

namespace {

KivPOutlookRecord TwoPages() {
    KivPOutlookRecord r;
    r.pages = {{301, "Shortcuts"}, {302, CString('x', 300)}};  // the second name needs the long prefix
    r.nVisiblePageButtons = 2;
    return r;
}

std::vector<BYTE> Bytes(std::initializer_list<int> ints) {
    std::vector<BYTE> b;
    for (int v : ints)
        for (int i = 0; i < 4; i++) b.push_back(static_cast<BYTE>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF));
    return b;
}

}  // namespace

TEST(OutlookRecord, RoundTripsPagesAndVisibleButtons) {
    const std::vector<BYTE> bytes = KivPOutlookRecordToBytes(TwoPages());
    // count, id, 1-byte length + 9 characters, id, 0xFF + WORD length + 300, visible
    ASSERT_EQ(bytes.size(), 4u + 4 + 1 + 9 + 4 + 3 + 300 + 4);
    EXPECT_EQ(bytes[8], 9);
    KivPOutlookRecord back;
    ASSERT_TRUE(KivPOutlookRecordFromBytes(bytes.data(), bytes.size(), TRUE, back));
    ASSERT_EQ(back.pages.size(), 2u);
    EXPECT_EQ(back.pages[0].nID, 301);
    EXPECT_STREQ(back.pages[0].strName, "Shortcuts");
    EXPECT_EQ(back.pages[1].strName.GetLength(), 300);
    EXPECT_EQ(back.nVisiblePageButtons, 2);

    // An older record's visible count is not taken.
    KivPOutlookRecord old;
    ASSERT_TRUE(KivPOutlookRecordFromBytes(bytes.data(), bytes.size(), FALSE, old));
    EXPECT_EQ(old.nVisiblePageButtons, -1);
}

TEST(OutlookRecord, CountsOutOfRangeOrCutRecordsAreAbsent) {
    const struct {
        std::vector<BYTE> bytes;
        bool ok;
    } cases[] = {
        {Bytes({0, -1}), true},
        {Bytes({-1, -1}), false},
        {Bytes({257, -1}), false},
        {Bytes({0x7FFFFFFF}), false},
        {Bytes({2, 5}), false},  // cut inside the first page
        {Bytes({0}), false},     // no visible count
        {{}, false},
    };
    for (const auto& c : cases) {
        KivPOutlookRecord r;
        r.nVisiblePageButtons = 7;
        EXPECT_EQ(KivPOutlookRecordFromBytes(c.bytes.data(), c.bytes.size(), TRUE, r) != FALSE, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.nVisiblePageButtons, 7) << "a refused record changes nothing";
        }
    }
    // 256 pages is the most a record holds.
    KivPOutlookRecord many;
    for (int i = 0; i < 256; i++) many.pages.push_back({i, "p"});
    const std::vector<BYTE> bytes = KivPOutlookRecordToBytes(many);
    KivPOutlookRecord back;
    EXPECT_TRUE(KivPOutlookRecordFromBytes(bytes.data(), bytes.size(), TRUE, back));
    EXPECT_EQ(back.pages.size(), 256u);
}

TEST(OutlookStack, ButtonsAboveAndBelowTheActivePage) {
    const KivPRc client{0, 0, 200, 300};
    const std::vector<bool> three(3, true);
    // First active: one at the top, two at the bottom.
    KivPOutlookStack s = KivPOutlookStackLayout(client, three, 0, 25, false);
    EXPECT_EQ(s.buttons[0], (KivPRc{0, 0, 201, 25}));
    EXPECT_EQ(s.page.top, 25);
    EXPECT_EQ(s.buttons[1], (KivPRc{0, 250, 201, 275}));
    EXPECT_EQ(s.buttons[2], (KivPRc{0, 275, 201, 300}));
    EXPECT_EQ(s.page.bottom, 249);
    // Third active: all at the top, the page down to the bottom.
    s = KivPOutlookStackLayout(client, three, 2, 25, false);
    for (int i = 0; i < 3; i++) EXPECT_EQ(s.buttons[i].top, 25 * i);
    EXPECT_EQ(s.page.top, 75);
    EXPECT_EQ(s.page.bottom, 299);

    // An invisible tab takes no place.
    s = KivPOutlookStackLayout(client, {true, false, true}, 0, 25, false);
    EXPECT_TRUE(s.buttons[1].IsEmpty());
    EXPECT_EQ(s.buttons[2].top, 275);
    // A single tab with single tabs hidden: no button, the whole page.
    s = KivPOutlookStackLayout(client, {true}, 0, 25, true);
    EXPECT_TRUE(s.buttons[0].IsEmpty());
    EXPECT_EQ(s.page, client);
}

TEST(OutlookColumn, ScrollArrowsOnlyWhenNeededAndWhenTheyFit) {
    KivPOutlookColumnIn in;
    in.client = KivPRc{0, 0, 100, 120};
    in.sizes = {{60, 40}, {60, 40}, {60, 40}};
    in.scrollButton = {15, 15};
    KivPOutlookColumn c = KivPOutlookColumnLayout(in);
    EXPECT_FALSE(c.bMoreBelow) << "a column that fits exactly";
    EXPECT_FALSE(c.bShowDown);
    EXPECT_FALSE(c.bShowUp);
    EXPECT_EQ(c.buttons[1], (KivPRc{19, 40, 79, 80}));  // centred in the width less 2
    in.client.bottom = 119;
    c = KivPOutlookColumnLayout(in);
    EXPECT_TRUE(c.bShowDown) << "one pixel more";
    EXPECT_EQ(c.down, (KivPRc{80, 99, 95, 114}));
    // Scrolled by one button: the first goes above the top, the up arrow shows.
    in.nScrollOffset = 40;
    in.nFirstVisible = 1;
    c = KivPOutlookColumnLayout(in);
    EXPECT_EQ(c.buttons[0].top, -40);
    EXPECT_TRUE(c.bShowUp);
    EXPECT_FALSE(c.bMoreBelow);
    // Too narrow for the arrows.
    in.client.right = 19;
    c = KivPOutlookColumnLayout(in);
    EXPECT_FALSE(c.bShowUp);
}
