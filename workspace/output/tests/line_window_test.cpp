// Which lines of a long output a text window holds: the scans over the
// source, and a window driven as the output view drives it (refreshes that
// follow the end or not, scrolls to its edges) whose text is checked
// against the source after every step.
#include "LineWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "ConsoleText.h"
#include "OutputFollower.h"
#include "SafeMemFile.h"

namespace {

struct StringSource : LineSource {
    std::string bytes;
    size_t nRead = 0;  // bytes handed out, to see that scans stay bounded
    void ReadAt(uint64_t nFrom, size_t n, std::string& out) override {
        out = nFrom < bytes.size() ? bytes.substr(static_cast<size_t>(nFrom), n) : std::string();
        nRead += out.size();
    }
};

const size_t kAll = static_cast<size_t>(-1);

}  // namespace

TEST(LineWindow, ScansFindLinesBackAndForth) {
    struct Case {
        const char* text;
        bool bLast;  // LastLines from the end; else FirstLines from nAt
        uint64_t nAt;
        size_t nLines, nMaxBytes;
        uint64_t nFrom, nTo;
        size_t nEnds;
    } cases[] = {
        // the last lines, closed and open
        {"a\nb\nc\n", true, 0, 2, kAll, 2, 6, 2},
        {"a\nb\nc", true, 0, 2, kAll, 2, 5, 1},
        {"a\nb\nc", true, 0, 1, kAll, 4, 5, 0},
        {"abc\n", true, 0, 1, kAll, 0, 4, 1},
        // fewer lines than asked for: from the floor
        {"a\nb\n", true, 0, 5, kAll, 0, 4, 2},
        {"a\nb", true, 0, 5, kAll, 0, 3, 1},
        {"xxyy\nzz\n", true, 2, 9, kAll, 2, 8, 2},  // the floor inside a line
        {"", true, 0, 3, kAll, 0, 0, 0},
        // too many bytes: the whole lines that fit, or the end of one long line
        {"aaaa\nbb\ncc\n", true, 0, 3, 6, 5, 11, 2},
        {"aaaaaaaaaa", true, 0, 3, 4, 6, 10, 0},
        // the first lines from a line start, or from inside the open line
        {"a\nb\nc", false, 0, 2, kAll, 0, 4, 2},
        {"a\nb\nc", false, 0, 5, kAll, 0, 5, 2},
        {"a\nb\nc", false, 3, 5, kAll, 3, 5, 1},
        {"ab", false, 1, 5, kAll, 1, 2, 0},
        {"a\nbbbbbbb\n", false, 0, 5, 4, 0, 2, 1},
        {"bbbbbbbb\n", false, 0, 5, 4, 0, 4, 0},
        {"a\nb\n", false, 4, 5, kAll, 4, 4, 0},
    };
    for (const Case& c : cases) {
        StringSource source;
        source.bytes = c.text;
        const LineSpan span = c.bLast ? LastLines(source, c.nAt, source.bytes.size(), c.nLines, c.nMaxBytes)
                                      : FirstLines(source, c.nAt, source.bytes.size(), c.nLines, c.nMaxBytes);
        EXPECT_EQ(span.nFrom, c.nFrom) << c.text << (c.bLast ? " last " : " first ") << c.nLines;
        EXPECT_EQ(span.nTo, c.nTo) << c.text << (c.bLast ? " last " : " first ") << c.nLines;
        EXPECT_EQ(span.nEnds, c.nEnds) << c.text << (c.bLast ? " last " : " first ") << c.nLines;
    }
}

TEST(LineWindow, AScanOfTheLastLinesReadsOnlyThemWhateverTheSource) {
    StringSource source;
    for (int i = 0; i < 200000; ++i) source.bytes += "   " + std::to_string(i) + "  12.5  3.25e-3\r\n";
    const LineSpan span = LastLines(source, 0, source.bytes.size(), 1000, 256 * 1024);
    EXPECT_EQ(span.nEnds, 1000u);
    EXPECT_EQ(source.bytes.compare(static_cast<size_t>(span.nFrom), 11, "   199000  "), 0);
    EXPECT_LT(source.nRead, 2 * 65536u + 1000u * 30);
}

namespace {

// A run's buffer and a window over it, driven as the output view drives
// its control; the control's text is kept as a string.
struct Model {
    CSafeMemFile buffer;
    COutputFollower output;
    LineWindow window;
    std::string text;

    Model(size_t nMax, size_t nLoad, size_t nChunk, size_t nMaxBytes = 256 * 1024)
        : window(nMax, nLoad, nChunk, nMaxBytes) {
        output.FollowBuffer(&buffer);
    }
    void Append(const std::string& s) { buffer.Append(s.data(), s.size()); }
    void AppendLines(int from, int to) {
        for (int i = from; i < to; ++i) Append("Ion " + std::to_string(i) + ": 12.5 nm\r\n");
    }
    void Apply(const ConsoleEdit& e) {
        ASSERT_LE(e.nErase, text.size());
        text.resize(text.size() - e.nErase);
        text += e.text;
    }
    // Where the text's paragraph k starts.
    size_t ParagraphStart(size_t k) const {
        size_t at = 0;
        for (size_t seen = 0; seen < k; ++seen) {
            at = text.find("\r\n", at);
            if (at == std::string::npos) return text.size();
            at += 2;
        }
        return at;
    }
    // A refresh: the kind of the first step it took.
    WindowStep::Kind Refresh(bool bFollow) {
        if (output.Refresh()) {
            window.Reset();
            text.clear();
        }
        WindowStep::Kind first = WindowStep::kNothing;
        for (;;) {
            const WindowStep step = window.Refresh(output, output.Length(), bFollow);
            if (step.kind == WindowStep::kNothing) break;
            if (first == WindowStep::kNothing) first = step.kind;
            if (step.kind == WindowStep::kReplace) {
                text.clear();
                output.Jump(step.span.nFrom);
            }
            while (output.Behind(step.span.nTo)) Apply(output.Read(7, step.span.nTo));
            Apply(output.Read(7, step.span.nTo));
            window.Apply(step);
            if (const size_t excess = window.Excess())
                text.erase(0, ParagraphStart(window.DropTop(output, excess).nEnds));
        }
        return first;
    }
    bool Earlier() {
        const WindowStep step = window.Earlier(output);
        if (step.kind == WindowStep::kNothing) return false;
        std::string bytes;
        output.ReadAt(step.span.nFrom, static_cast<size_t>(step.span.nTo - step.span.nFrom), bytes);
        CConsoleText console;
        console.Feed(bytes.data(), bytes.size());
        text.insert(0, console.TakeEdit().text);
        window.Apply(step);
        if (const size_t excess = window.Excess()) {
            window.DropBottom(output, excess);
            output.Jump(window.Bottom());
            text.resize(ParagraphStart(window.Lines() - 1));
        }
        return true;
    }
    bool Later() {
        const WindowStep step = window.Later(output, output.Length());
        if (step.kind == WindowStep::kNothing) return false;
        Apply(output.Read(static_cast<size_t>(step.span.nTo - step.span.nFrom), step.span.nTo));
        window.Apply(step);
        if (const size_t excess = window.Excess()) text.erase(0, ParagraphStart(window.DropTop(output, excess).nEnds));
        return true;
    }
    // What a console shows of the source's bytes [nFrom, nTo).
    std::string Shown(uint64_t nFrom, uint64_t nTo) {
        std::string bytes;
        output.ReadAt(nFrom, static_cast<size_t>(nTo - nFrom), bytes);
        CConsoleText console;
        console.Feed(bytes.data(), bytes.size());
        return console.TakeEdit().text;
    }
    size_t Paragraphs() const {
        size_t n = 1;
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
        return n;
    }
    // The text is the console's view of the window's bytes, a paragraph a
    // line, and the window keeps to its size.
    void Check(const char* when) {
        EXPECT_EQ(text, Shown(window.Top(), window.Bottom())) << when;
        EXPECT_EQ(Paragraphs(), window.Lines()) << when;
        EXPECT_LE(window.Lines(), window.MaxLines()) << when;
        EXPECT_EQ(output.Position(), window.Bottom()) << when;
    }
    bool EndsWith(const std::string& s) const {
        return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
    }
};

}  // namespace

TEST(LineWindow, FollowingTheEndShowsTheLastLinesAfterOneBoundedLoad) {
    Model m(30, 10, 8);
    EXPECT_EQ(m.Refresh(true), WindowStep::kNothing);  // an empty buffer
    m.Check("empty");
    EXPECT_EQ(m.text, "");
    m.AppendLines(0, 25);
    EXPECT_EQ(m.Refresh(true), WindowStep::kAppend);  // fewer lines than the window: all of them
    m.Check("25 lines");
    EXPECT_EQ(m.window.Top(), 0u);
    EXPECT_EQ(m.window.Lines(), 26u);
    // Refreshes of a few lines each grow the window to its size, then the
    // earliest lines go.
    for (int i = 25; i < 60; i += 7) {
        m.AppendLines(i, i + 7);
        EXPECT_EQ(m.Refresh(true), WindowStep::kAppend);
        m.Check("a few more");
        EXPECT_TRUE(m.EndsWith("Ion " + std::to_string(i + 6) + ": 12.5 nm\r\n"));
    }
    EXPECT_EQ(m.window.Lines(), 30u);
    // A backlog of many more lines than one load: the window starts afresh
    // on the last of them.
    m.AppendLines(60, 100000);
    EXPECT_EQ(m.Refresh(true), WindowStep::kReplace);
    m.Check("a huge backlog");
    EXPECT_EQ(m.text.substr(0, 9), "Ion 99990");
    EXPECT_EQ(m.window.Lines(), 11u);
    // An open line, then its end and more: the line is completed in place.
    m.Append("Ion 100000: alc");
    EXPECT_EQ(m.Refresh(true), WindowStep::kAppend);
    m.Check("open line");
    EXPECT_TRUE(m.EndsWith("Ion 99999: 12.5 nm\r\nIon 100000: alc"));
    m.Append("ance 3 nm\r\nIon 100001: 1");
    m.Refresh(true);
    m.Check("the open line closed");
    EXPECT_TRUE(m.EndsWith("Ion 100000: alcance 3 nm\r\nIon 100001: 1"));
    // A new run empties the buffer: the window starts over, and takes as
    // many lines as it holds.
    m.buffer.Clear();
    m.Append(" ");
    m.Refresh(true);
    m.Check("a new run");
    EXPECT_EQ(m.text, " ");
    m.buffer.Clear();
    m.Refresh(true);
    EXPECT_EQ(m.text, "");
    m.AppendLines(0, 1000);
    m.Refresh(true);
    m.Check("a new run's backlog");
    EXPECT_EQ(m.window.Lines(), 30u);
    EXPECT_TRUE(m.EndsWith("Ion 999: 12.5 nm\r\n"));
}

TEST(LineWindow, ACountdownAndALongLineShowAsAConsoleShowsThem) {
    Model m(20, 6, 4, 1024);
    for (int block = 0; block < 5; ++block) {
        m.Append("Creando tabla " + std::to_string(block) + "\n");
        for (int n = 30; n >= 1; --n) {
            char step[32];
            std::snprintf(step, sizeof step, "%8d\b\b\b\b\b\b\b\b\b", n);
            m.Append(step);
            if (n % 11 == 0) {
                m.Refresh(true);
                m.Check("during a countdown");
            }
        }
        m.Append("# 2 seconds\n");
    }
    m.Refresh(true);
    m.Check("after the countdowns");
    EXPECT_EQ(m.text.find('\b'), std::string::npos);
    EXPECT_TRUE(m.EndsWith("Creando tabla 4\r\n# 2 seconds\r\n"));
    // One line longer than a load may read: its end.
    m.Append(std::string(3000, 'x'));
    m.Append(std::string(200, 'y'));
    EXPECT_EQ(m.Refresh(true), WindowStep::kReplace);
    m.Check("a long line");
    EXPECT_EQ(m.text, std::string(824, 'x') + std::string(200, 'y'));
}

TEST(LineWindow, NotFollowingGrowsWhileThereIsRoomAndNeverMovesTheText) {
    Model m(30, 10, 8);
    m.AppendLines(0, 4);
    m.Refresh(false);
    m.Check("a few lines");
    // A refresh fills the window up to its size, a load at a time, and no
    // further.
    m.AppendLines(4, 200);
    EXPECT_EQ(m.Refresh(false), WindowStep::kAppend);
    m.Check("to the window's size");
    EXPECT_EQ(m.window.Top(), 0u);
    EXPECT_EQ(m.window.Lines(), 30u);
    const std::string held = m.text;
    EXPECT_EQ(m.Refresh(false), WindowStep::kNothing);
    EXPECT_EQ(m.text, held);
    // The user scrolls to the window's end: the next chunk, the earliest
    // lines dropped.
    EXPECT_TRUE(m.Later());
    m.Check("later");
    EXPECT_EQ(m.text.substr(0, 6), "Ion 8:");
    while (m.Later()) m.Check("later again");
    EXPECT_TRUE(m.EndsWith("Ion 199: 12.5 nm\r\n"));
}

TEST(LineWindow, EarlierLinesComeInChunksAboveAndTheWindowKeepsItsSize) {
    Model m(30, 10, 8);
    m.AppendLines(0, 1000);
    m.Refresh(true);
    m.Check("the last lines");
    EXPECT_EQ(m.text.substr(0, 9), "Ion 971: ");  // as many as the window holds
    const uint64_t top = m.window.Top();
    const std::string first = m.text.substr(0, m.text.find("\r\n") + 2);
    ASSERT_TRUE(m.Earlier());
    m.Check("earlier");
    // The chunk is above what was there, which follows it unchanged.
    EXPECT_EQ(m.text.substr(0, 9), "Ion 963: ");
    EXPECT_NE(m.text.find("\r\n" + first), std::string::npos);
    EXPECT_LT(m.window.Top(), top);
    int chunks = 1;
    while (m.Earlier()) {
        m.Check("earlier again");
        ++chunks;
    }
    EXPECT_EQ(chunks, (971 + 7) / 8);
    EXPECT_EQ(m.window.Top(), 0u);
    EXPECT_EQ(m.text.substr(0, 7), "Ion 0: ");
    // The window's last lines went: new output is read on from its bottom
    // as before, following the end again.
    m.AppendLines(1000, 1003);
    m.Refresh(true);
    m.Check("following again");
    EXPECT_TRUE(m.EndsWith("Ion 1002: 12.5 nm\r\n"));
}
