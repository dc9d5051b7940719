// The engine's text out of what a remote shell prints on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "ShellOutputFilter.h"

namespace {

const char kPrompt[] = ".:vor-prompt:.#";

// The filter's output for the whole text, fed whole and fed byte by byte
// (a chunk may end anywhere).
std::string FilterWhole(const std::string& text) {
    CShellOutputFilter f(kPrompt);
    f.ExpectEcho();
    return f.Feed(text.data(), text.size());
}
std::string FilterByteByByte(const std::string& text) {
    CShellOutputFilter f(kPrompt);
    f.ExpectEcho();
    std::string out;
    for (char c : text) out += f.Feed(&c, 1);
    return out;
}

TEST(ShellOutputFilter, LeavesTheEngineTextOnly) {
    struct Case {
        const char* what;
        std::string shell, engine;
    } cases[] = {
        {"bash with bracketed paste",
         "'./zorsim' 'B.in' 2>'B_stderr'\r\n\x1b[?2004l\r[ZOR] Tesmor\r\nIon  Depth\r\n\r\n  1  2.5\r\n"
         "\x1b[?2004h.:vor-prompt:.#",
         "[ZOR] Tesmor\r\nIon  Depth\r\n\r\n  1  2.5\r\n"},
        {"tcsh, no sequences", "./zorsim B.in\r\nline one\r\nline two\r\n.:vor-prompt:.#", "line one\r\nline two\r\n"},
        {"colours, a window title and a character set",
         "cmd\r\n\x1b]0;user@host: ~\a\x1b[1;32mgreen\x1b[0m text\x1b(B\r\n.:vor-prompt:.# ", "green text\r\n"},
        {"a title ended by ESC \\", "cmd\r\n\x1b]2;t\x1b\\ok\r\n", "ok\r\n"},
        {"a line that begins like the prompt is kept", "cmd\r\n.:vor-x\r\n.:\r\n", ".:vor-x\r\n.:\r\n"},
        {"progress rewritten in place", "cmd\r\n 10%\r 20%\r\n", " 10%\r 20%\r\n"},
        {"a prompt in the middle of a line is text", "cmd\r\nsaid .:vor-prompt:.# there\r\n",
         "said .:vor-prompt:.# there\r\n"},
        {"nothing after the echo", "cmd\r\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterWhole(c.shell), c.engine) << c.what;
        EXPECT_EQ(FilterByteByByte(c.shell), c.engine) << c.what;
    }
}

// Text that might still be the prompt waits only until it is known not to be.
TEST(ShellOutputFilter, HoldsBackOnlyWhatMayBeThePrompt) {
    CShellOutputFilter f(kPrompt);
    f.ExpectEcho();
    std::string echo = "cmd\r\n";
    EXPECT_EQ(f.Feed(echo.data(), echo.size()), "");
    EXPECT_EQ(f.Feed("abc", 3), "abc");
    EXPECT_EQ(f.Feed("\r\n.:v", 5), "\r\n");
    EXPECT_EQ(f.Feed("x", 1), ".:vx");
    // A new command: its echo goes, whatever was held.
    f.ExpectEcho();
    std::string again = "cmd 2\r\nout\r\n";
    EXPECT_EQ(f.Feed(again.data(), again.size()), "out\r\n");
}

}  // namespace
