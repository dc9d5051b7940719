#include <gtest/gtest.h>

#include "KivPMaskText.h"

#include <string>

namespace {

// A single-line edit as far as the rules need one: text and selection. The
// rules' answers are applied to it the way the window applies them; what
// they leave to the plain edit is done as a plain edit does it.
struct Edit {
    KivPMaskText rules;
    std::string text;
    int s = 0, e = 0;
    int beeps = 0;

    void Show(const std::string& t) {
        text = t;
        Apply(rules.OnOutsideText(t));
    }
    void Apply(const KivPMaskAction& a) {
        if (a.beep) ++beeps;
        if (a.setText) text = a.text;
        if (a.replace) text.replace(static_cast<size_t>(a.replStart), static_cast<size_t>(a.replEnd - a.replStart), a.replText);
        if (a.setSel) {
            s = a.selStart;
            e = a.selEnd;
        }
    }
    void Type(char ch) {
        KivPMaskAction a = rules.OnChar(ch, s, e);
        if (a.useDefault) {
            text.replace(static_cast<size_t>(s), static_cast<size_t>(e - s), 1, ch);
            s = e = s + 1;
            Apply(rules.OnOutsideText(text));
            return;
        }
        Apply(a);
    }
    void Type(const std::string& chars) {
        for (char c : chars) Type(c);
    }
    void Backspace() {
        KivPMaskAction a = rules.OnDeleteKey(false, s, e);
        if (a.useDefault) {
            if (s != e) text.erase(static_cast<size_t>(s), static_cast<size_t>(e - s));
            else if (s > 0) text.erase(static_cast<size_t>(--s), 1);
            e = s;
            Apply(rules.OnOutsideText(text));
            return;
        }
        Apply(a);
    }
    void Delete() { Apply(rules.OnDeleteKey(true, s, e)); }
    void Key(unsigned vk, bool bShift = false, bool bCtrl = false) { Apply(rules.OnKey(vk, bShift, bCtrl, s, e)); }
    void Caret(int p) { s = e = p; }
};

// The date template: two digits, "/", two digits, "/", four digits.
void DateEdit(Edit& ed, char fill) {
    ed.rules.SetMask("DD DD DDDD", "__/__/____", fill, "");
    ed.text = ed.rules.Text();
}

TEST(MaskText, CharacterClasses) {
    KivPMaskText r;
    struct Case {
        char mask;
        const char* accepted;
        const char* refused;
    } cases[] = {
        {'D', "09", "a -"}, {'d', "5 ", "x+"},      {'C', "aZ", "1 "},  {'c', "b ", "2_"},
        {'A', "a1", " -"},  {'a', "a1 ", "-."},     {'*', "a1 -~", "\t"}, {'+', "+- ", "1a"},
        {'X', "", "a1 +"},
    };
    for (const Case& c : cases) {
        for (const char* p = c.accepted; *p; ++p) EXPECT_TRUE(r.MatchesMaskChar(*p, c.mask)) << c.mask << " " << *p;
        for (const char* p = c.refused; *p; ++p) EXPECT_FALSE(r.MatchesMaskChar(*p, c.mask)) << c.mask << " " << *p;
    }
}

TEST(MaskText, GroupsForwardAndBackward) {
    KivPMaskText r;
    r.SetMask("DD DD DDDD", "__/__/____", ' ', "");
    struct Case {
        int p;
        KivPMaskGroup fwd, back;
    } cases[] = {
        {0, {0, 2}, {0, 2}},  {1, {0, 2}, {0, 2}},   {2, {0, 2}, {0, 2}},   // a caret at a group's end keeps it
        {3, {3, 5}, {3, 5}},  {5, {3, 5}, {3, 5}},   {6, {6, 10}, {6, 10}}, {10, {6, 10}, {6, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.GroupForward(c.p), c.fwd) << c.p;
        EXPECT_EQ(r.GroupBackward(c.p), c.back) << c.p;
    }
    r.SetMask("DDD", "ab_", ' ', "");
    EXPECT_EQ(r.GroupForward(0), (KivPMaskGroup{2, 3}));
    EXPECT_FALSE(r.GroupBackward(1).Found());
}

TEST(MaskText, DateTemplateTyping) {
    Edit ed;
    DateEdit(ed, ' ');
    EXPECT_EQ(ed.text, "__/__/____");  // the template itself until the owner sets a text
    ed.Show("");
    EXPECT_EQ(ed.text, "  /  /    ");
    EXPECT_EQ(ed.rules.Text(), "  /  /    ");

    ed.Caret(0);
    ed.Type('1');
    EXPECT_EQ(ed.text, "1 /  /    ");
    EXPECT_EQ(ed.s, 1);
    ed.Caret(2);  // the end of the first group: the digit lands in the second
    ed.Type('7');
    EXPECT_EQ(ed.text, "1 /7 /    ");
    EXPECT_EQ(ed.s, 4);
    ed.Type('x');
    EXPECT_EQ(ed.beeps, 1);
    EXPECT_EQ(ed.text, "1 /7 /    ");
    ed.Caret(0);
    ed.Type("3112");  // the caret steps over the literal
    EXPECT_EQ(ed.text, "31/12/    ");
    EXPECT_EQ(ed.s, 6);
    ed.Type("20261");  // the fifth digit has no room: beep
    EXPECT_EQ(ed.text, "31/12/2026");
    EXPECT_EQ(ed.beeps, 2);
    EXPECT_EQ(ed.rules.Text(), ed.text);
}

TEST(MaskText, BackspaceAndDeleteAcrossGroups) {
    Edit ed;
    DateEdit(ed, '_');
    ed.Show("12/3_/____");
    EXPECT_EQ(ed.text, "12/3_/____");
    ed.Caret(4);
    ed.Backspace();  // deletes the 3
    EXPECT_EQ(ed.text, "12/__/____");
    EXPECT_EQ(ed.s, 3);
    ed.Backspace();  // at the start of the group: only moves back
    EXPECT_EQ(ed.text, "12/__/____");
    EXPECT_EQ(ed.s, 2);
    EXPECT_EQ(ed.beeps, 0);
    ed.Backspace();
    EXPECT_EQ(ed.text, "1_/__/____");
    EXPECT_EQ(ed.s, 1);
    ed.Caret(0);
    ed.Backspace();  // no group before
    EXPECT_EQ(ed.beeps, 1);

    ed.Show("12/34/5678");
    ed.Caret(6);
    ed.Delete();  // the rest of the group moves left, a fill enters at its end
    EXPECT_EQ(ed.text, "12/34/678_");
    EXPECT_EQ(ed.s, 6);
    ed.Caret(5);
    ed.Delete();  // at the end of a group
    EXPECT_EQ(ed.beeps, 2);
    EXPECT_EQ(ed.text, "12/34/678_");
    // A selection inside a group is removed and filled from the right.
    ed.s = 6, ed.e = 8;
    ed.Backspace();
    EXPECT_EQ(ed.text, "12/34/8___");
    EXPECT_EQ(ed.s, 6);
    EXPECT_EQ(ed.rules.Text(), ed.text);
}

TEST(MaskText, SelectionsAcrossRunsAndGroups) {
    Edit ed;
    // Two digits then two letters in one group.
    ed.rules.SetMask("DDCC", "____", '_', "");
    ed.Show("12ab");
    ed.s = 1, ed.e = 3;  // spans a digit and a letter
    ed.Type('9');
    EXPECT_EQ(ed.beeps, 1);
    EXPECT_EQ(ed.s, 1);
    EXPECT_EQ(ed.e, 2);  // only the run of the first class
    EXPECT_EQ(ed.text, "12ab");
    ed.s = 1, ed.e = 3;
    ed.Delete();
    EXPECT_EQ(ed.beeps, 2);
    EXPECT_EQ(ed.e, 2);
    // A selection replaced by one character within its run.
    ed.s = 0, ed.e = 2;
    ed.Type('7');
    EXPECT_EQ(ed.text, "7_ab");
    EXPECT_EQ(ed.s, 1);

    Edit date;
    DateEdit(date, '_');
    date.Show("12/34/5678");
    date.s = 1, date.e = 4;  // across a literal: the whole group is offered
    date.Type('1');
    EXPECT_EQ(date.beeps, 1);
    EXPECT_EQ(date.s, 0);
    EXPECT_EQ(date.e, 2);
}

TEST(MaskText, CaretKeys) {
    Edit ed;
    DateEdit(ed, '_');
    ed.Show("12/34/5678");
    using K = KivPMaskText;
    struct Case {
        int s, e;
        unsigned vk;
        bool shift, ctrl;
        int s2, e2;
        bool beep;
    } cases[] = {
        {4, 4, K::kHome, false, false, 3, 3, false},  {4, 4, K::kEnd, false, false, 5, 5, false},
        {3, 3, K::kLeft, false, false, 2, 2, false},  {0, 0, K::kLeft, false, false, 0, 0, true},
        {4, 4, K::kLeft, false, false, 3, 3, false},  {2, 2, K::kRight, false, false, 3, 3, false},
        {10, 10, K::kRight, false, false, 10, 10, true}, {4, 4, K::kRight, true, false, 4, 5, false},
        {4, 5, K::kLeft, true, false, 3, 5, false},   {3, 5, K::kLeft, false, true, 0, 2, false},
        {0, 2, K::kLeft, false, true, 0, 2, true},    {0, 2, K::kRight, false, true, 3, 5, false},
        {6, 10, K::kRight, false, true, 6, 10, true}, {7, 7, K::kUp, false, false, 6, 6, false},
    };
    for (const Case& c : cases) {
        ed.s = c.s, ed.e = c.e;
        const int before = ed.beeps;
        ed.Key(c.vk, c.shift, c.ctrl);
        EXPECT_EQ(ed.s, c.s2) << c.s << "," << c.e << " key " << c.vk;
        EXPECT_EQ(ed.e, c.e2) << c.s << "," << c.e << " key " << c.vk;
        EXPECT_EQ(ed.beeps - before, c.beep ? 1 : 0) << c.s << "," << c.e << " key " << c.vk;
    }
    EXPECT_EQ(ed.text, "12/34/5678");
}

TEST(MaskText, TemplateWithoutFillablePositionBeepsOnEveryKey) {
    Edit ed;
    ed.rules.SetMask("DDD", "abc", ' ', "");
    ed.Show("abc");
    ed.Caret(1);
    ed.Type('1');
    ed.Backspace();
    ed.Delete();
    for (unsigned vk : {unsigned(KivPMaskText::kHome), unsigned(KivPMaskText::kEnd), unsigned(KivPMaskText::kLeft),
                        unsigned(KivPMaskText::kRight), 0x41u})
        ed.Key(vk);
    EXPECT_EQ(ed.beeps, 8);
    EXPECT_EQ(ed.text, "abc");
}

TEST(MaskText, OutsideTextChecked) {
    Edit ed;
    DateEdit(ed, ' ');
    ed.Show("01/02/2003");
    EXPECT_EQ(ed.rules.Text(), "01/02/2003");
    struct Case {
        const char* given;
        const char* held;  // what the rules hold and the window shows after
        bool beep;
    } cases[] = {
        {"01-02-2003", "01/02/2003", true},   // literals differ
        {"0a/02/2003", "01/02/2003", true},   // a letter where a digit goes
        {"01/02/20031", "01/02/2003", true},  // longer than the mask
        {"05/06", "05/06/    ", false},       // short: the rest is filled
        {"  /  /1999", "  /  /1999", false},  // fill characters stand for empty places
    };
    for (const Case& c : cases) {
        const int before = ed.beeps;
        ed.Show(c.given);
        EXPECT_EQ(ed.rules.Text(), c.held) << c.given;
        EXPECT_EQ(ed.text, c.held) << c.given;  // a refused text does not stay in the window
        EXPECT_EQ(ed.beeps - before, c.beep ? 1 : 0) << c.given;
    }
    // The allowed set narrows the fillable positions.
    ed.rules.SetAllowedChars("0123");
    ed.Show("04/02/2003");
    EXPECT_EQ(ed.text, "  /  /1999");
}

TEST(MaskText, NoMaskFiltersThroughAllowedSet) {
    Edit ed;
    ed.rules.SetAllowedChars("0123456789");
    ed.Type("12a3");
    EXPECT_EQ(ed.text, "123");
    EXPECT_EQ(ed.beeps, 1);
    ed.Backspace();  // a plain edit's Backspace
    EXPECT_EQ(ed.text, "12");
    EXPECT_EQ(ed.s, 2);
    ed.Show("9x");  // pasted text with a letter: the held text comes back
    EXPECT_EQ(ed.text, "12");
    EXPECT_EQ(ed.beeps, 2);
}

TEST(MaskText, ClickAndFocusSelectInsideGroups) {
    KivPMaskText r;
    r.SetMask("DD DD DDDD", "__/__/____", ' ', "");
    KivPMaskAction a = r.OnMouseUp(1, 4);
    EXPECT_EQ(a.selStart, 1);
    EXPECT_EQ(a.selEnd, 2);
    a = r.OnMouseUp(2, 2);  // on the literal after the first group
    EXPECT_EQ(a.selStart, 2);
    EXPECT_EQ(a.selEnd, 2);
    a = r.OnFocus();
    EXPECT_EQ(a.selStart, 0);
    EXPECT_EQ(a.selEnd, 2);
}

}  // namespace
