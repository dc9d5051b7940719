/*
 * Tests for looking up and removing accelerator table entries, and for the state object that turns
 * a run of key events into one shortcut. The first test works on a small fixed table and checks
 * indexes into it. The second replays each event list through a fresh state and compares the
 * completed flag, the modifier bits, the key and the answer to the last event.
 */
#include <gtest/gtest.h>

#include "KivPKeyRules.h"

namespace {

using S = KivPKeyAssignState;

// Feeds key events: "+X" down, "-X" up, "*X" repeated down; X a virtual key.
struct Ev {
    S::Msg msg;
    unsigned vk;
    bool repeat;
};
Ev Down(unsigned vk) { return {S::KeyDown, vk, false}; }
Ev Up(unsigned vk) { return {S::KeyUp, vk, false}; }

TEST(KeyRules, FindsTheOwnerOfAKeyByItsModifierBits) {
    // Command 102 has two entries, at indexes 2 and 3, so that a search by command must return
    // both, in table order.
    const std::vector<KivPAccelKey> table = {
        {KIVP_FVIRTKEY | KIVP_FCONTROL, 'O', 100},
        {KIVP_FVIRTKEY | KIVP_FCONTROL | KIVP_FSHIFT, 'A', 101},
        {KIVP_FVIRTKEY, 0x70, 102},
        {KIVP_FVIRTKEY | KIVP_FCONTROL, 'S', 102},
    };
    EXPECT_EQ(KivPFindAccelKey(table, KIVP_FVIRTKEY | KIVP_FCONTROL | KIVP_FSHIFT, 'A'), 1);
    // The same letter with other modifiers is another key.
    EXPECT_EQ(KivPFindAccelKey(table, KIVP_FVIRTKEY | KIVP_FCONTROL, 'A'), -1);
    // 'O' is in the table with Ctrl only, so asking for it with Shift finds nothing.
    EXPECT_EQ(KivPFindAccelKey(table, KIVP_FVIRTKEY | KIVP_FSHIFT, 'O'), -1);
    // Bits outside the mask (FNOINVERT 0x02) do not tell keys apart.
    EXPECT_EQ(KivPFindAccelKey(table, KIVP_FVIRTKEY | KIVP_FCONTROL | 0x02, 'O'), 0);
    EXPECT_EQ(KivPAccelKeysOf(table, 102), (std::vector<int>{2, 3}));
    EXPECT_TRUE(KivPAccelKeysOf(table, 999).empty());
    EXPECT_EQ(KivPAccelWithout(table, 1).size(), 3u);
    // With entry 1 gone the later ones move down by one, so index 1 now holds the first key of
    // command 102.
    EXPECT_EQ(KivPAccelWithout(table, 1)[1].cmd, 102);
    // An index just past the end, or -1 as returned by a failed search, removes nothing.
    EXPECT_EQ(KivPAccelWithout(table, 4).size(), 4u);
    EXPECT_EQ(KivPAccelWithout(table, -1).size(), 4u);
}

TEST(KeyRules, AssignEditReadsCombinations) {
    struct Case {
        const char* name;
        bool clicked;  // the focus came by a click
        std::vector<Ev> events;
        bool complete;
        std::uint8_t fVirt;
        std::uint16_t key;
        // Only the answer to the last event is compared; earlier answers are overwritten in the
        // loop.
        S::Result last;
    } cases[] = {
        {"ctrl+shift+A", true, {Down(0x11), Down(0x10), Down('A')}, true,
         KIVP_FVIRTKEY | KIVP_FCONTROL | KIVP_FSHIFT, 'A', S::Swallow},
        {"released modifier drops its bit", true, {Down(0x11), Up(0x11), Down(0x12), Down(0x74)}, true,
         KIVP_FVIRTKEY | KIVP_FALT, 0x74, S::Swallow},
        {"Tab alone passes on and leaves nothing", true, {Down(0x09)}, false, 0, 0, S::Pass},
        {"Escape alone is eaten and leaves nothing", true, {Down(0x1B)}, false, 0, 0, S::Swallow},
        {"Ctrl+Tab is a shortcut", true, {Down(0x11), Down(0x09)}, true, KIVP_FVIRTKEY | KIVP_FCONTROL, 0x09,
         S::Swallow},
        {"keyboard focus ignores the first key", false, {Up(0x09)}, false, 0, 0, S::Swallow},
        {"then the next key counts", false, {Up(0x09), Down('B')}, true, KIVP_FVIRTKEY, 'B', S::Swallow},
        {"a new press starts over", true, {Down(0x11), Down('A'), Up('A'), Up(0x11), Down('C')}, true,
         KIVP_FVIRTKEY, 'C', S::Swallow},
        {"auto-repeat keeps the combination", true, {Down(0x11), Down('A'), {S::KeyDown, 'A', true}}, true,
         KIVP_FVIRTKEY | KIVP_FCONTROL, 'A', S::Swallow},
    };
    for (const Case& c : cases) {
        S s;
        // Without the click the state takes the focus as reached by keyboard and ignores the first
        // event, such as the release of the Tab that brought it there.
        if (c.clicked) s.OnMouseDown();
        S::Result r = S::Swallow;
        for (const Ev& e : c.events) r = s.OnKey(e.msg, e.vk, e.repeat);
        EXPECT_EQ(s.IsComplete(), c.complete) << c.name;
        EXPECT_EQ(s.Accel().fVirt, c.fVirt) << c.name;
        EXPECT_EQ(s.Accel().key, c.key) << c.name;
        EXPECT_EQ(r, c.last) << c.name;
    }
    // Getting the focus again forgets the click.
    S s;
    s.OnMouseDown();
    s.OnSetFocus();
    // The click came before the focus, so 'A' is treated as the first event after keyboard focus:
    // swallowed, but not taken as a shortcut.
    EXPECT_EQ(s.OnKey(S::KeyDown, 'A', false), S::Swallow);
    EXPECT_FALSE(s.IsComplete());
}

}  // namespace
