#include <gtest/gtest.h>

#include "KivPEditListRules.h"

namespace {

const unsigned kInsert = 0x2D, kDelete = 0x2E, kUp = 0x26, kDown = 0x28;

// The four standard buttons' keys: Insert, Delete, Alt+Up, Alt+Down.
std::vector<unsigned> StandardKeys() {
    return {KivPEditListKey(kInsert, 0), KivPEditListKey(kDelete, 0), KivPEditListKey(kUp, kivEditListAlt),
            KivPEditListKey(kDown, kivEditListAlt)};
}

TEST(EditListRules, KeysMatchOnlyWithExactlyTheirModifiers) {
    const std::vector<unsigned> keys = StandardKeys();
    struct {
        unsigned vk, mods;
        int button;
    } cases[] = {
        {kInsert, 0, 0},
        {kInsert, kivEditListCtrl, -1},  // Insert with a modifier goes to OnKey, not to New
        {kInsert, kivEditListShift, -1},
        {kDelete, 0, 1},
        {kUp, kivEditListAlt, 2},
        {kUp, 0, -1},  // plain Up moves the selection in the list
        {kDown, kivEditListAlt, 3},
        {kDown, kivEditListAlt | kivEditListCtrl, -1},
        {0, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(KivPEditListFindKey(keys, c.vk, c.mods), c.button) << c.vk << " " << c.mods;
    // A button added without a key is stored as 0 and never matches.
    EXPECT_EQ(KivPEditListFindKey({0, 0}, 0, 0), -1);
}

TEST(EditListRules, KeyKeepsModifiersInTheHighWord) {
    EXPECT_EQ(KivPEditListKey(kUp, kivEditListAlt), 0x00100026u);
    EXPECT_EQ(KivPEditListKey(0, kivEditListAlt), 0u);
}

TEST(EditListRules, ButtonsAreLaidFromTheRightAndTheListTakesTheRest) {
    const KivPRc client{0, 0, 200, 120};
    KivPEditListLayout l = KivPLayoutEditList(client, 4, {20, 18}, 13, 2, 17);
    // Caption: the larger of the button height and 4/3 of the text height.
    EXPECT_EQ(l.caption, (KivPRc{0, 0, 200, 18}));
    ASSERT_EQ(l.buttons.size(), 4u);
    const int lefts[] = {179, 159, 139, 119};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(l.buttons[i].left, lefts[i]) << i;
        EXPECT_EQ(l.buttons[i].Width(), 20) << i;
        EXPECT_EQ(l.buttons[i].top, 1) << i;
        EXPECT_EQ(l.buttons[i].bottom, 17) << i;
    }
    EXPECT_EQ(l.list, (KivPRc{0, 18, 200, 120}));
    EXPECT_EQ(l.columnWidth, 200 - 4 - 17);

    // A large font makes the caption taller than the buttons.
    l = KivPLayoutEditList(client, 1, {20, 18}, 24, 2, 17);
    EXPECT_EQ(l.caption.Height(), 32);
    EXPECT_EQ(l.buttons[0].Height(), 30);
    // Without buttons the font alone sets the caption.
    l = KivPLayoutEditList(client, 0, {0, 0}, 12, 2, 17);
    EXPECT_EQ(l.caption.Height(), 16);
    EXPECT_TRUE(l.buttons.empty());
}

TEST(EditListRules, LayoutOfATinyWindowStaysOrdered) {
    KivPEditListLayout l = KivPLayoutEditList({0, 0, 10, 5}, 2, {20, 18}, 13, 2, 17);
    EXPECT_GE(l.list.bottom, l.list.top);
    EXPECT_EQ(l.columnWidth, 0);
}

TEST(EditListRules, MoveTargets) {
    struct {
        int sel, count;
        bool up;
        int target;
    } cases[] = {
        {1, 3, true, 0}, {0, 3, true, -1}, {2, 3, false, -1},  // Alt+Down on the last item does nothing
        {1, 3, false, 2}, {-1, 3, true, -1}, {0, 1, false, -1}, {5, 3, true, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(KivPEditListMoveTarget(c.sel, c.count, c.up), c.target) << c.sel << c.up;
}

}  // namespace
