// What a console shows of a stream of program output, kept up to date piece
// by piece: a backspace moves the cursor one column back, a carriage return
// to the start of the line, and what is written next overwrites what the
// cursor is on. The engine draws its countdowns that way; a text window
// that showed the bytes as they are would show the control characters.
//
// The text is handed on as edits of a text that only grows at its end: a
// text window applies each edit in time proportional to the edit, however
// long the text it already holds. Window-less, so that it is tested
// everywhere.
#pragma once

#include <cstddef>
#include <string>

// Remove nErase characters at the end of the text, then append text. Lines
// end in "\r\n"; the last line may be open (no line end yet). The erased
// characters always lie within the open line.
struct ConsoleEdit {
    size_t nErase = 0;
    std::string text;

    bool Empty() const { return nErase == 0 && text.empty(); }
    // Removes n characters at the end of what this edit leaves.
    void Erase(size_t n);
    // Appends a later edit to this one, as if the two were applied in turn.
    void Merge(const ConsoleEdit& later);
};

class CConsoleText {
public:
    // Takes the next bytes of the stream.
    void Feed(const char* pData, size_t nLength);
    // What changed since the last call, for a window that holds the text as
    // the previous edits made it.
    ConsoleEdit TakeEdit();
    // Back to an empty text and a window that holds nothing.
    void Reset();

    // The open line, as a console shows it now.
    const std::string& OpenLine() const { return m_line; }

private:
    void Put(char c);
    void EndLine();

    std::string m_line;      // the open line
    size_t m_nColumn = 0;    // the cursor, within or at the end of the open line
    size_t m_nShown = 0;     // characters of the open line the window holds
    size_t m_nSame = 0;      // of those, the leading ones that are still right
    ConsoleEdit m_pending;   // for the window, apart from the open line's change
};
