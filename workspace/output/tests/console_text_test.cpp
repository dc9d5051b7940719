// A program's output as a console shows it, handed on as edits at the end
// of the text.
#include "ConsoleText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a window holds after applying the edits in turn.
struct Window {
    std::string text;
    size_t nLargestErase = 0;
    void Apply(const ConsoleEdit& e) {
        ASSERT_LE(e.nErase, text.size());
        // Erasing never reaches back over a line end.
        ASSERT_EQ(text.find('\n', text.size() - e.nErase), std::string::npos) << text;
        text.resize(text.size() - e.nErase);
        text += e.text;
        if (e.nErase > nLargestErase) nLargestErase = e.nErase;
    }
};

std::string Shown(const std::vector<std::string>& pieces) {
    CConsoleText console;
    Window w;
    for (const std::string& p : pieces) {
        console.Feed(p.data(), p.size());
        w.Apply(console.TakeEdit());
    }
    return w.text;
}

}  // namespace

TEST(ConsoleText, ShowsWhatAConsoleShows) {
    struct Case {
        const char* why;
        std::vector<std::string> pieces;
        const char* shown;
    } cases[] = {
        {"plain lines stay as they are", {"uno\r\ndos\r\n"}, "uno\r\ndos\r\n"},
        {"a bare line feed ends the line too", {"uno\ndos"}, "uno\r\ndos"},
        {"the engine's countdown: each number over the last",
         {"Densidad:\n", "     123\b\b\b\b\b\b\b\b\b", "     122\b\b\b\b\b\b\b\b\b", "       1\b\b\b\b\b\b\b\b\b",
          "hecho\n"},
         "Densidad:\r\nhecho  1\r\n"},
        {"more backspaces than the text: back over what was there before",
         {"Tabla: ", "   7\b\b\b\b\b", "   6\n"},
         "Tabla:   67\r\n"},
        {"backspaces never go back into the line above", {"uno\n\b\b\bdos\n"}, "uno\r\ndos\r\n"},
        {"a carriage return goes back to the start", {"50%\r75%\r100%\r\n"}, "100%\r\n"},
        {"a shorter text leaves the end of the longer", {"abcdef\rxy\n"}, "xycdef\r\n"},
        {"a line end split between two pieces", {"uno\r", "\ndos\r", "\n"}, "uno\r\ndos\r\n"},
        {"the open line is shown and then rewritten", {"  10", "\b\b\b\b   9", "\b\b\b\b   8\n"}, "   8\r\n"},
        {"other control characters show nothing", {std::string("a\x07" "b\0c\x1b\n", 7)}, "abc\r\n"},
        {"tabs and accented letters are kept", {"\xc1tomo\t\xf1\n"}, "\xc1tomo\t\xf1\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.pieces), c.shown) << c.why;
}

// The same text however the stream is cut: every cut of a sample that has
// every kind of character gives what one piece gives.
TEST(ConsoleText, ThePiecesDoNotMatter) {
    const std::string stream =
        "[ZOR] Tesmor\r\n\r\nTabla:\r\n      12\b\b\b\b\b\b\b\b\b      11\b\b\b\b\b\b\b\b\bok\r\n50%\r100%\nfin";
    const std::string whole = Shown({stream});
    EXPECT_EQ(whole, "[ZOR] Tesmor\r\n\r\nTabla:\r\nok    11\r\n100%\r\nfin");
    for (size_t a = 0; a <= stream.size(); ++a)
        for (size_t b = a; b <= stream.size(); b += 3)
            EXPECT_EQ(Shown({stream.substr(0, a), stream.substr(a, b - a), stream.substr(b)}), whole) << a << " " << b;
}

// The window's work per piece follows the piece, not the text before it:
// after a hundred thousand lines a countdown step erases and writes only
// the few characters it changed, and a new line is written alone.
TEST(ConsoleText, EditsFollowThePieceNotTheText) {
    CConsoleText console;
    Window w;
    std::string line(70, 'x');
    line += "\r\n";
    std::string block;
    for (int j = 0; j < 100; ++j) block += line;
    for (int i = 0; i < 1000; ++i) {
        console.Feed(block.data(), block.size());
        w.Apply(console.TakeEdit());
    }
    const size_t before = w.text.size();
    const std::string step = "     123\b\b\b\b\b\b\b\b\b";
    console.Feed(step.data(), step.size());
    ConsoleEdit e = console.TakeEdit();
    EXPECT_EQ(e.nErase, 0u);
    EXPECT_EQ(e.text, "     123");
    w.Apply(e);
    const std::string next = "     122\b\b\b\b\b\b\b\b\b";
    console.Feed(next.data(), next.size());
    e = console.TakeEdit();
    EXPECT_EQ(e.nErase, 1u);  // "123" becomes "122": from the first change on
    EXPECT_EQ(e.text, "2");
    w.Apply(e);
    EXPECT_EQ(w.text.size(), before + 8);
    EXPECT_EQ(w.text.substr(before), "     122");
    EXPECT_EQ(console.TakeEdit().Empty(), true);
    console.Reset();
    console.Feed("a\n", 2);
    EXPECT_EQ(console.TakeEdit().text, "a\r\n");
}

// Edits merged before a window applies them give what applying them in
// turn gives, also when the later one erases more than the earlier added.
TEST(ConsoleText, MergedEditsActAsTheirSequence) {
    struct Case {
        ConsoleEdit a, b;
    } cases[] = {
        {{0, "abc"}, {2, "XY"}},
        {{1, "ab"}, {4, "Z"}},
        {{3, ""}, {0, "q"}},
        {{0, ""}, {0, ""}},
    };
    for (const Case& c : cases) {
        Window one{"0123456789"}, two{"0123456789"};
        one.Apply(c.a);
        one.Apply(c.b);
        ConsoleEdit m = c.a;
        m.Merge(c.b);
        two.Apply(m);
        EXPECT_EQ(one.text, two.text) << c.a.text << "/" << c.b.text;
    }
}
