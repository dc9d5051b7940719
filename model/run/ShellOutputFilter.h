// What a remote shell prints around the engine's output on a terminal: the
// echo of the command line, the line editor's control sequences (bracketed
// paste on and off, colours, titles) and the prompt that comes back when the
// engine has ended. The filter takes the shell's output in chunks of any
// size and gives back the engine's own text.
#pragma once

#include <string>

class CShellOutputFilter {
public:
    // prompt: the marker the shell's prompt was set to; it and the rest of
    // its line are left out wherever a line begins with it.
    explicit CShellOutputFilter(const std::string& prompt);

    // Starts again for a command just sent: its echo (everything up to the
    // first line end) is left out.
    void ExpectEcho();
    // The text of one chunk to keep (possibly empty). A line's beginning
    // that may still turn out to be the prompt is held back until it is
    // known.
    std::string Feed(const char* pData, size_t nLength);

private:
    enum class Escape { none, start, csi, osc, oscEnd, charset };
    std::string LineText(char c);

    std::string m_strPrompt;
    Escape m_escape = Escape::none;
    bool m_bSkipEcho = false;
    bool m_bLineStart = true;
    bool m_bPendingReturn = false;
    bool m_bInPrompt = false;   // the rest of a prompt's line is dropped
    std::string m_strHeld;      // a line's beginning that matches the prompt so far
};
