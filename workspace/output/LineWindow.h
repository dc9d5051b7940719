// Which lines of a long output a text window holds. A rich edit control
// takes kilobytes of memory and a good fraction of a millisecond for every
// line it is given, so a window that held a whole run would grow without
// bound and fall ever further behind a fast engine. The window holds a run
// of consecutive lines of its source instead, at most a set number: a
// refresh that finds more new lines than one load may bring starts the
// window afresh on the last of them, and the user reaches earlier (or
// later) lines by scrolling to the window's edge, a bounded chunk at a time.
//
// Positions are byte offsets in the source; a line is what ends in '\n'
// (plus the open line at the source's end). Each line of the source is
// one paragraph of the window's text, so the window's paragraph i is the
// i-th line from its top. Window-less, so that it is tested everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes of the source at any offset.
class LineSource {
public:
    virtual ~LineSource() = default;
    // At most n bytes from offset nFrom on (fewer at the source's end).
    virtual void ReadAt(uint64_t nFrom, size_t n, std::string& bytes) = 0;
};

// The bytes [nFrom, nTo) of a source, and the line ends among them.
struct LineSpan {
    uint64_t nFrom = 0;
    uint64_t nTo = 0;
    size_t nEnds = 0;
    bool Empty() const { return nFrom == nTo; }
};

// The last nLines lines of [nFloor, nEnd): nEnd is a line start or the
// source's end (its last line may be open). Starts at a line start, or at
// nFloor; when the lines would take more than nMaxBytes, as many whole lines
// as fit (or, for one longer line, its last nMaxBytes).
LineSpan LastLines(LineSource& source, uint64_t nFloor, uint64_t nEnd, size_t nLines, size_t nMaxBytes);
// The first nLines lines from nFrom on, not past nCeiling (a shorter
// source: up to nCeiling, its open line included), and at most nMaxBytes
// of them as above.
LineSpan FirstLines(LineSource& source, uint64_t nFrom, uint64_t nCeiling, size_t nLines, size_t nMaxBytes);

// What a window's text is to do next.
struct WindowStep {
    enum Kind {
        kNothing,
        kAppend,   // add the span's text at the end
        kReplace,  // empty the text, then show the span's
        kPrepend,  // add the span's text at the start
    };
    Kind kind = kNothing;
    LineSpan span;
};

class LineWindow {
public:
    // nMaxLines: the most lines the window holds; nLoadLines: the most a
    // refresh adds; nChunkLines: what a scroll to an edge brings;
    // nMaxBytes: the most bytes of one load.
    // The defaults keep a rich edit control's work for one refresh to a
    // fraction of a second and its memory to some megabytes.
    LineWindow(size_t nMaxLines = 1000, size_t nLoadLines = 300, size_t nChunkLines = 200,
               size_t nMaxBytes = 256 * 1024);

    uint64_t Top() const { return m_nTop; }
    uint64_t Bottom() const { return m_nBottom; }
    // The paragraphs of the window's text: its line ends, and the open (or
    // empty) line after the last.
    size_t Lines() const { return m_nEnds + 1; }
    size_t MaxLines() const { return m_nMaxLines; }

    // Empty, at the source's start.
    void Reset();

    // At a refresh that found nLength bytes in the source. Following the
    // end: what came since is added when it is no more than one load, and
    // otherwise the window starts afresh on the last lines, so the newest
    // output is shown after one bounded load however far behind the window
    // was (an empty window, with nothing to throw away, takes as many
    // lines as it holds). Not following: the window grows while it has room, and the line
    // the user reads is never moved away.
    WindowStep Refresh(LineSource& source, uint64_t nLength, bool bFollow) const;
    // The user reached the window's first line: the chunk before it.
    WindowStep Earlier(LineSource& source) const;
    // The user reached the window's last line: the chunk after it, up to
    // nLength.
    WindowStep Later(LineSource& source, uint64_t nLength) const;

    // The window now shows what the step brought.
    void Apply(const WindowStep& step);

    // Lines over the most the window holds: to be dropped at the edge
    // away from the user.
    size_t Excess() const { return Lines() > m_nMaxLines ? Lines() - m_nMaxLines : 0; }
    // Drops the first n lines; the bytes they took.
    LineSpan DropTop(LineSource& source, size_t n);
    // Drops the last n lines (the open one counts); the window's text keeps
    // its paragraphs before the one that is now its last, which is empty.
    LineSpan DropBottom(LineSource& source, size_t n);

private:
    size_t m_nMaxLines, m_nLoadLines, m_nChunkLines, m_nMaxBytes;
    uint64_t m_nTop = 0, m_nBottom = 0;
    size_t m_nEnds = 0;
};
