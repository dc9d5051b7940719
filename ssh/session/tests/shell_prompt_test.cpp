// The prompt marker in shell output that arrives in arbitrary chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/shell_prompt.h"

namespace {

const std::string kMarker = ".:vor-prompt:.#";

// Feeds the chunks in order; the result of each.
std::vector<bool> feed(const std::vector<std::string>& chunks, bool skipEcho)
{
    ShellPromptScanner s;
    shell_prompt_reset(&s);
    std::vector<bool> out;
    for (const std::string& c : chunks)
        out.push_back(shell_detect_prompt(&s, skipEcho, c.data(), int(c.size())));
    return out;
}

TEST(ShellPrompt, MarkerSplitAtEveryPointIsFoundInTheSecondChunk)
{
    for (size_t cut = 1; cut < kMarker.size(); cut++) {
        std::string out = "$ ls\r\nfile\r\n" + kMarker;
        size_t at = out.size() - kMarker.size() + cut;
        EXPECT_EQ(feed({out.substr(0, at), out.substr(at)}, false), std::vector<bool>({false, true})) << cut;
        EXPECT_EQ(feed({out.substr(0, at), out.substr(at)}, true), std::vector<bool>({false, true})) << cut;
    }
    // Its first eight characters ending one chunk, the rest beginning the next.
    EXPECT_EQ(feed({"abc .:vor-pr", "ompt:.# "}, false), std::vector<bool>({false, true}));

    std::vector<std::string> bytes;
    for (char c : "output\r\n" + kMarker)
        bytes.push_back(std::string(1, c));
    std::vector<bool> r = feed(bytes, true);
    EXPECT_TRUE(r.back());
    r.pop_back();
    for (bool b : r)
        EXPECT_FALSE(b);
}

TEST(ShellPrompt, OnlyTheWholeMarkerCounts)
{
    struct {
        std::vector<std::string> chunks;
        std::vector<bool> found;
    } cases[] = {
        {{"no prompt here"}, {false}},
        {{".:vor-prompt:."}, {false}},
        // A partial match carried over must go on at the start of the next
        // chunk: the marker's tail somewhere later is not the prompt.
        {{"x .:vor-pr", "yy ompt:.# ompt:.#"}, {false, false}},
        {{".:vor-pr", "omp", "t:.#"}, {false, false, true}},
        // Occurrences that overlap a false start.
        {{"..:vor-prompt:.#"}, {true}},
        {{".:vor-prompt:.:vor-prompt:.#"}, {true}},
        {{".:vor-prompt:.", ":vor-prompt:.#"}, {false, true}},
        {{kMarker, "more output", kMarker}, {true, false, true}},
    };
    for (auto& c : cases)
        EXPECT_EQ(feed(c.chunks, false), c.found) << c.chunks[0];
}

TEST(ShellPrompt, EchoOfThePromptCommandIsNotThePrompt)
{
    for (const char* cmd : {"PS1=", "prompt ", "set prompt="}) {
        std::string echo = std::string(cmd) + kMarker + "\r\n";
        SCOPED_TRACE(cmd);
        // Echo and new prompt in one chunk: found (the second marker).
        EXPECT_EQ(feed({echo + kMarker}, true), std::vector<bool>{true});
        // The echo alone is not the prompt ...
        EXPECT_EQ(feed({"old$ " + echo}, true), std::vector<bool>{false});
        // ... not even when split across chunks, anywhere.
        std::string all = "old$ " + echo;
        for (size_t cut = 1; cut < all.size(); cut++)
            EXPECT_EQ(feed({all.substr(0, cut), all.substr(cut), kMarker}, true),
                      std::vector<bool>({false, false, true}))
                << cut;
        // Once the first prompt has been seen, every marker counts.
        EXPECT_EQ(feed({echo}, false), std::vector<bool>{true});
    }
    // The marker after other text is the prompt, also while echoes are skipped.
    EXPECT_EQ(feed({"bash: prompt: command not found\r\n$ ", kMarker}, true), std::vector<bool>({false, true}));
}

}  // namespace

namespace {

// Every way a line editor may echo a prompt-setting command: whole, cut
// into pieces, with its first key taken by a start-up menu, redrawn after a
// cursor movement. None of them shows the marker; the shell's expansion of
// the prompt does.
TEST(ShellPrompt, CommandsNeverHoldTheMarkerInTheirEcho)
{
    const std::string marker = ".:vor-prompt:.#";
    for (const char* command : {shell_prompt_command_bourne, shell_prompt_command_cshell}) {
        std::string line(command);
        line.pop_back();  // the carriage return
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(marker), std::string::npos);
        const std::vector<std::string> echoes = {
            line + "\r\n",
            line.substr(1) + "\r\n",                               // "PS1=" without its "P"
            "zsh: command not found: " + line.substr(1) + "\r\n",  // and its complaint
            line.substr(0, 7) + "\x1b[K" + line.substr(7) + "\r\r\n",
            "\x1b[?2004h" + line + "\x1b[?2004l\r\r\n",
        };
        for (const std::string& echo : echoes) {
            for (bool skipEcho : {true, false}) {
                ShellPromptScanner s;
                shell_prompt_reset(&s);
                for (size_t cut = 0; cut <= echo.size(); cut++) {
                    shell_prompt_reset(&s);
                    std::string a = echo.substr(0, cut), b = echo.substr(cut);
                    EXPECT_FALSE(shell_detect_prompt(&s, skipEcho, a.data(), int(a.size())));
                    EXPECT_FALSE(shell_detect_prompt(&s, skipEcho, b.data(), int(b.size()))) << cut;
                    // The prompt after it counts.
                    EXPECT_TRUE(shell_detect_prompt(&s, skipEcho, marker.data(), int(marker.size()))) << cut;
                }
            }
        }
    }
}

TEST(ShellPrompt, FirstLoginMenuFoundAcrossChunks)
{
    const std::string menu = "(2)  Populate your ~/.zshrc\r\n\r\n--- Type one of the keys in parentheses --- ";
    for (size_t cut = 0; cut <= menu.size(); cut++) {
        ShellPromptScanner s;
        shell_prompt_reset(&s);
        std::string a = menu.substr(0, cut), b = menu.substr(cut);
        bool first = shell_detect_first_login_menu(&s, a.data(), int(a.size()));
        bool second = shell_detect_first_login_menu(&s, b.data(), int(b.size()));
        EXPECT_TRUE(first || second) << cut;
    }
    ShellPromptScanner s;
    shell_prompt_reset(&s);
    const std::string other = "---- Type one of the keys ---\r\n$ ";
    EXPECT_FALSE(shell_detect_first_login_menu(&s, other.data(), int(other.size())));
    // An extra dash before it is still the menu's line.
    const std::string dashes = "---- Type one of the keys in parentheses ---";
    EXPECT_TRUE(shell_detect_first_login_menu(&s, dashes.data(), int(dashes.size())));
}

}  // namespace
