#include "LineWindow.h"

#include <algorithm>

namespace {

// Scans read the source in blocks of this size.
const size_t kBlock = 65536;

}  // namespace

LineSpan LastLines(LineSource& source, uint64_t nFloor, uint64_t nEnd, size_t nLines, size_t nMaxBytes) {
    LineSpan span;
    span.nFrom = span.nTo = nEnd;
    if (nEnd <= nFloor || nLines == 0) return span;
    // The line end that closes the last line starts no line of its own.
    uint64_t nScanEnd = nEnd;
    std::string block;
    source.ReadAt(nEnd - 1, 1, block);
    const bool bClosed = !block.empty() && block[0] == '\n';
    if (bClosed) --nScanEnd;
    const uint64_t nLowest = nEnd - nFloor > nMaxBytes ? nEnd - nMaxBytes : nFloor;
    // A line end just below the bytes' limit makes a line that fits exactly.
    const uint64_t nScanLow = nLowest > nFloor ? nLowest - 1 : nFloor;
    size_t nStarts = 0;       // line starts found after nFloor
    uint64_t nLastStart = 0;  // the earliest of them
    uint64_t at = nScanEnd;
    while (at > nScanLow && nStarts < nLines) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, at - nScanLow));
        source.ReadAt(at - n, n, block);
        if (block.size() < n) break;  // the source is shorter than it was
        for (size_t i = n; i-- > 0;) {
            if (block[i] != '\n') continue;
            nLastStart = at - n + i + 1;
            if (++nStarts == nLines) break;
        }
        at -= n;
    }
    if (nStarts == nLines) {
        span.nFrom = nLastStart;
        span.nEnds = nLines - (bClosed ? 0 : 1);
    } else if (nLowest == nFloor) {
        span.nFrom = nFloor;  // fewer lines than asked for
        span.nEnds = nStarts + (bClosed ? 1 : 0);
    } else if (nStarts > 0) {
        span.nFrom = nLastStart;  // as many whole lines as fit in the bytes
        span.nEnds = nStarts - (bClosed ? 0 : 1);
    } else {
        span.nFrom = nLowest;  // one line longer than the bytes: its end
        span.nEnds = bClosed ? 1 : 0;
    }
    return span;
}

LineSpan FirstLines(LineSource& source, uint64_t nFrom, uint64_t nCeiling, size_t nLines, size_t nMaxBytes) {
    LineSpan span;
    span.nFrom = span.nTo = nFrom;
    if (nCeiling <= nFrom || nLines == 0) return span;
    const uint64_t nHighest = nCeiling - nFrom > nMaxBytes ? nFrom + nMaxBytes : nCeiling;
    std::string block;
    uint64_t at = nFrom, nLastEnd = nFrom;
    while (at < nHighest && span.nEnds < nLines) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, nHighest - at));
        source.ReadAt(at, n, block);
        for (size_t i = 0; i < block.size(); ++i) {
            if (block[i] != '\n') continue;
            nLastEnd = at + i + 1;
            if (++span.nEnds == nLines) break;
        }
        if (block.size() < n) {
            at = nLastEnd;  // the source is shorter than it was: its whole lines
            break;
        }
        at += n;
    }
    if (span.nEnds == nLines || (nHighest < nCeiling && span.nEnds > 0))
        span.nTo = nLastEnd;  // the lines asked for, or the whole ones that fit
    else
        span.nTo = at;  // the source's end, or a line longer than the bytes
    return span;
}

LineWindow::LineWindow(size_t nMaxLines, size_t nLoadLines, size_t nChunkLines, size_t nMaxBytes)
    : m_nMaxLines(std::max<size_t>(nMaxLines, 2)),
      m_nLoadLines(std::max<size_t>(std::min(nLoadLines, m_nMaxLines - 1), 1)),
      m_nChunkLines(std::max<size_t>(std::min(nChunkLines, m_nMaxLines - 1), 1)),
      m_nMaxBytes(std::max<size_t>(nMaxBytes, 1)) {}

void LineWindow::Reset() {
    m_nTop = m_nBottom = 0;
    m_nEnds = 0;
}

WindowStep LineWindow::Refresh(LineSource& source, uint64_t nLength, bool bFollow) const {
    WindowStep step;
    if (nLength <= m_nBottom) return step;
    if (bFollow) {
        // An empty window (a view just opened, a new run) has nothing to
        // throw away first: it takes as many lines as it holds.
        const bool bEmpty = m_nTop == m_nBottom;
        step.span = LastLines(source, m_nBottom, nLength, bEmpty ? m_nMaxLines - 1 : m_nLoadLines, m_nMaxBytes);
        step.kind = step.span.nFrom == m_nBottom ? WindowStep::kAppend : WindowStep::kReplace;
        return step;
    }
    // Room for whole lines after the open (or empty) last one.
    if (Lines() >= m_nMaxLines) return step;
    step.span = FirstLines(source, m_nBottom, nLength, std::min(m_nMaxLines - Lines(), m_nLoadLines), m_nMaxBytes);
    if (!step.span.Empty()) step.kind = WindowStep::kAppend;
    return step;
}

WindowStep LineWindow::Earlier(LineSource& source) const {
    WindowStep step;
    if (m_nTop == 0) return step;
    step.span = LastLines(source, 0, m_nTop, m_nChunkLines, m_nMaxBytes);
    if (!step.span.Empty()) step.kind = WindowStep::kPrepend;
    return step;
}

WindowStep LineWindow::Later(LineSource& source, uint64_t nLength) const {
    WindowStep step;
    if (nLength <= m_nBottom) return step;
    step.span = FirstLines(source, m_nBottom, nLength, m_nChunkLines, m_nMaxBytes);
    if (!step.span.Empty()) step.kind = WindowStep::kAppend;
    return step;
}

void LineWindow::Apply(const WindowStep& step) {
    switch (step.kind) {
    case WindowStep::kAppend:
        m_nBottom = step.span.nTo;
        m_nEnds += step.span.nEnds;
        break;
    case WindowStep::kReplace:
        m_nTop = step.span.nFrom;
        m_nBottom = step.span.nTo;
        m_nEnds = step.span.nEnds;
        break;
    case WindowStep::kPrepend:
        m_nTop = step.span.nFrom;
        m_nEnds += step.span.nEnds;
        break;
    case WindowStep::kNothing:
        break;
    }
}

LineSpan LineWindow::DropTop(LineSource& source, size_t n) {
    // Only whole lines: what the window holds was loaded in bounded pieces.
    const LineSpan span = FirstLines(source, m_nTop, m_nBottom, std::min(n, m_nEnds), static_cast<size_t>(-1));
    m_nTop = span.nTo;
    m_nEnds -= span.nEnds;
    return span;
}

LineSpan LineWindow::DropBottom(LineSource& source, size_t n) {
    const LineSpan span = LastLines(source, m_nTop, m_nBottom, n, static_cast<size_t>(-1));
    m_nBottom = span.nFrom;
    m_nEnds -= span.nEnds;
    return span;
}
