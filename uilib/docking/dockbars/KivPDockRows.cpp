/*
 * Works out in plain integers, with no window calls, where bars stand along a row and how rows
 * stack in a dock strip. A bar has its current pos and len, and a virtPos, the place it tries to
 * come back to after others have pushed it. Moving or inserting a bar ends in ArrangeBars, which
 * clears overlaps and fits the bars into rowLength, while ResizeEdge handles a change of that
 * length. KivPDockModel keeps the rows' offsets and the total thickness in step with the visible
 * rows. The Invariant methods state what must hold between operations.
 */
#include "KivPDockRows.h"

#include <algorithm>
#include <cstdlib>

// Changes the length by up to n and returns the part applied, with its sign. With len 100, minLen
// 40 and fullLen 120, -80 gives 40 and returns -60, while 50 gives 120 and returns 20. Including
// len in both limits keeps them in order for std::clamp and lets a bar already outside its range
// stay there.
int KivPRowBar::Stretch(int n) {
    const int newLen = std::clamp(len + n, std::min(minLen, len), std::max(fullLen, len));
    const int applied = newLen - len;
    len = newLen;
    return applied;
}

int KivPRowModel::Find(int id) const {
    for (size_t i = 0; i < bars.size(); i++)
        if (bars[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int KivPRowModel::VisibleCount() const {
    return static_cast<int>(std::count_if(bars.begin(), bars.end(), [](const KivPRowBar& b) { return b.visible; }));
}

// Room not covered by visible bars, wherever the gaps are. A negative result is the amount by
// which the bars are too long together.
int KivPRowModel::AvailableLength() const {
    int n = rowLength;
    for (const KivPRowBar& b : bars)
        if (b.visible)
            n -= b.len;
    return n;
}

int KivPRowModel::MaxThickness(bool bCountHidden) const {
    int n = 0;
    for (const KivPRowBar& b : bars)
        if (b.visible || bCountHidden)
            n = std::max(n, b.thick);
    // The extra is added only when some bar counted, so a row without one stays at 0.
    return n > 0 && extraThickness != 0 ? n + extraThickness : n;
}

int KivPRowModel::FixedThickness() const { return visible ? MaxThickness(false) : 0; }

// Searches past i, never returning i itself. Passing -1 forward finds the first visible bar and
// passing the size of bars backward finds the last; -1 means there is none.
int KivPRowModel::NextVisible(int i, bool bForward) const {
    for (int j = i + (bForward ? 1 : -1); j >= 0 && j < static_cast<int>(bars.size()); j += bForward ? 1 : -1)
        if (bars[static_cast<size_t>(j)].visible)
            return j;
    return -1;
}

void KivPRowModel::SetBarPosition(int i, int nOffset) { bars[static_cast<size_t>(i)].pos = nOffset; }

// Guards only against negative lengths; minLen and fullLen are not applied here, unlike in
// Stretch.
void KivPRowModel::SetBarLength(int i, int nLength) { bars[static_cast<size_t>(i)].len = std::max(0, nLength); }

void KivPRowModel::MoveBarAlong(int i, int nLength, bool bForward) {
    if (nLength != 0)
        bars[static_cast<size_t>(i)].pos += bForward ? nLength : -nLength;
}

// Leaves the starting bar in place and pushes those beyond it just far enough to touch. With bars
// at 0 to 50 and 30 to 70, going forward moves the second to 50. Positions may pass either end of
// the row, which ArrangeBars puts right.
void KivPRowModel::ResolveOverlaps(int nFrom, bool bForward) {
    int prev = nFrom >= 0 && bars[static_cast<size_t>(nFrom)].visible ? nFrom : NextVisible(nFrom, bForward);
    if (prev < 0)
        return;
    for (int cur = NextVisible(prev, bForward); cur >= 0; prev = cur, cur = NextVisible(cur, bForward)) {
        const KivPRowBar& p = bars[static_cast<size_t>(prev)];
        const KivPRowBar& c = bars[static_cast<size_t>(cur)];
        if (bForward && c.pos < p.End())
            MoveBarAlong(cur, p.End() - c.pos, true);
        else if (!bForward && c.End() > p.pos)
            MoveBarAlong(cur, c.End() - p.pos, false);
    }
}

// Pushes a bar and those it runs into, with gaps swallowing part of the push. An nFrom of -1
// starts at the first visible bar going forward or the last going back. nDelta must be positive
// forward and negative back, or nothing moves.
void KivPRowModel::ShiftBars(int nFrom, int nDelta, bool bForward) {
    int i = nFrom >= 0 ? nFrom : (bForward ? NextVisible(-1, true) : NextVisible(static_cast<int>(bars.size()), false));
    if (i >= 0 && !bars[static_cast<size_t>(i)].visible)
        i = NextVisible(i, bForward);
    for (int prev = -1; i >= 0 && (bForward ? nDelta > 0 : nDelta < 0); prev = i, i = NextVisible(i, bForward)) {
        KivPRowBar& b = bars[static_cast<size_t>(i)];
        if (prev >= 0) {
            // The gap to the bar before (measured before that one moved)
            // takes up part of the push.
            const KivPRowBar& p = bars[static_cast<size_t>(prev)];
            // The previous bar has already moved by nDelta, so that is taken off again to get the
            // old gap. With bars at 0 to 40 and 50 to 90 and a push of 15, the gap is 10 and the
            // second bar moves by only 5.
            const int gap = bForward ? b.pos - (p.End() - nDelta) : (p.pos - nDelta) - b.End();
            nDelta += bForward ? -std::max(0, gap) : std::max(0, gap);
            if (bForward ? nDelta <= 0 : nDelta >= 0)
                break;
        }
        b.pos += nDelta;
    }
}

// Limits a step to the room left once the bars ahead are packed against the row's end. In a row of
// 200, a bar at 0 to 50 with one of 60 ahead can go 90, so a step of 120 becomes 90. The result
// keeps the sign of d, or is 0.
int KivPRowModel::CanMoveBar(int i, int d) const {
    const KivPRowBar& b = bars[static_cast<size_t>(i)];
    int others = 0;
    for (int j = NextVisible(i, d > 0); j >= 0; j = NextVisible(j, d > 0))
        others += bars[static_cast<size_t>(j)].len;
    const int room = std::max(0, d > 0 ? rowLength - b.End() - others : b.pos - others);
    return d > 0 ? std::min(d, room) : std::max(d, -room);
}

void KivPRowModel::ClampBarToRect(int i, int nStart, int nEnd) {
    if (i < 0)
        return;
    const KivPRowBar& b = bars[static_cast<size_t>(i)];
    // Copied first, because MoveBar overwrites virtPos with the new place.
    const int id = b.id, virtPos = b.virtPos;
    if (b.pos < nStart)
        MoveBar(id, nStart - b.pos, false);
    else if (b.End() > nEnd)
        MoveBar(id, nEnd - b.End(), false);
    else
        return;
    // Not the user's move: the bar keeps the place it is to come back to.
    if (const int j = Find(id); j >= 0)
        bars[static_cast<size_t>(j)].virtPos = virtPos;
}

// Clears overlaps, then makes the bars fit the row without changing their order. With nFrom given,
// that bar holds its place at first and its neighbours give way on both sides; otherwise they are
// pushed forward from the first visible bar.
void KivPRowModel::ArrangeBars(int nFrom) {
    if (bars.empty() || rowLength <= 0)
        return;
    const int A = AvailableLength();
    const int first = NextVisible(-1, true);
    if (first < 0)
        return;
    // A single bar that is too long has no neighbour to share the deficit with, so it shrinks and
    // starts at 0.
    if (VisibleCount() == 1 && A < 0) {
        bars[static_cast<size_t>(first)].Stretch(A);
        SetBarPosition(first, 0);
    }
    if (nFrom >= 0) {
        ResolveOverlaps(nFrom, false);
        ResolveOverlaps(nFrom, true);
    } else {
        ResolveOverlaps(first, true);
    }
    // No bar before the row's start: the leading ones move forward.
    if (bars[static_cast<size_t>(first)].pos < 0)
        ShiftBars(first, -bars[static_cast<size_t>(first)].pos, true);
    const int last = NextVisible(static_cast<int>(bars.size()), false);
    const int e = bars[static_cast<size_t>(last)].End() - rowLength;
    if (e <= 0)
        return;
    // Too long: the gaps close first, then the deficit is taken from the
    // last bar, then from the ones before it; a bar that cannot give all
    // that is asked moves back by the rest, so that the bars stay packed.
    if (A < 0) {
        // With bars too long, e is the deficit plus the gaps, so e + A is the sum of the gaps and
        // this shift packs the bars.
        if (e + A > 0)
            ShiftBars(last, -(e + A), false);
        int remaining = -A;
        // In a row of 100 with two packed bars of 60 and minLen 50, the deficit is 20. The last
        // gives 10 and moves back 10 to 50, then the first gives the other 10, so they end at 50
        // and 100.
        for (int i = last; i >= 0 && remaining > 0; i = NextVisible(i, false)) {
            remaining += bars[static_cast<size_t>(i)].Stretch(-remaining);
            MoveBarAlong(i, remaining, false);
        }
    }
    // With enough room overall, the bars only stand too far along and move back into the gaps: in
    // a row of 100, a bar at 80 to 120 goes to 60.
    const int eLeft = bars[static_cast<size_t>(last)].End() - rowLength;
    if (eLeft > 0)
        ShiftBars(last, -eLeft, false);
    // Bars that cannot shrink enough overflow at the end, never the start.
    if (bars[static_cast<size_t>(first)].pos < 0)
        ShiftBars(first, -bars[static_cast<size_t>(first)].pos, true);
}

// Hands free room to the bars in list order, each up to its fullLen. A bar that grows may cover
// the next one until ArrangeBars pushes them apart.
void KivPRowModel::StretchBars() {
    int A = AvailableLength();
    for (KivPRowBar& b : bars) {
        if (A < 1)
            break;
        if (b.visible)
            A -= b.Stretch(A);
    }
    ArrangeBars(-1);
}

void KivPRowModel::RecordVirtual() {
    for (KivPRowBar& b : bars)
        b.virtPos = b.pos;
}

// A bar with the same pos as an existing one goes after it. Only the new bar records where it
// ended up; the pushed neighbours keep their virtPos and can return later.
void KivPRowModel::InsertByPosition(const KivPRowBar& bar) {
    auto it = std::find_if(bars.begin(), bars.end(), [&](const KivPRowBar& b) { return bar.pos < b.pos; });
    const int i = static_cast<int>(it - bars.begin());
    bars.insert(it, bar);
    ArrangeBars(i);
    bars[static_cast<size_t>(i)].virtPos = bars[static_cast<size_t>(i)].pos;
}

bool KivPRowModel::RemoveBar(int id) {
    const int i = Find(id);
    if (i < 0)
        return false;
    bars.erase(bars.begin() + i);
    // With the bar gone, the others first go back to their remembered places; StretchBars then
    // grows them and clears overlaps. Returns false for an unknown id.
    for (KivPRowBar& b : bars)
        if (b.visible)
            b.pos = b.virtPos;
    StretchBars();
    return true;
}

// Lets the bars behind the dragged one follow it back to their places, each by at most the size of
// the step. After a step of 10, a bar pushed from 40 to 25 returns to 35.
void KivPRowModel::RestoreFromVirtual(int nDragged, int d) {
    const bool bForward = d > 0;
    for (int j = NextVisible(nDragged, !bForward); j >= 0; j = NextVisible(j, !bForward)) {
        KivPRowBar& b = bars[static_cast<size_t>(j)];
        const int dist = b.virtPos - b.pos;
        if (dist != 0)
            b.pos += (dist > 0 ? 1 : -1) * std::min(std::abs(d), std::abs(dist));
    }
}

// Moves a bar by up to d along the row. A bar in the way either changes sides with it, when bSwap
// is set and its remembered place is reached too, or is pushed ahead. Unknown or hidden bars and
// steps without room change nothing.
void KivPRowModel::MoveBar(int id, int d, bool bSwap) {
    int i = Find(id);
    if (i < 0 || d == 0 || !bars[static_cast<size_t>(i)].visible)
        return;
    const int allowed = CanMoveBar(i, d);
    if (allowed == 0)
        return;
    const bool bForward = allowed > 0;
    const int wPos = bars[static_cast<size_t>(i)].pos + allowed;
    const int wEnd = wPos + bars[static_cast<size_t>(i)].len;
    int hit = -1;
    if (VisibleCount() >= 2) {
        for (size_t j = 0; j < bars.size(); j++) {
            const KivPRowBar& b = bars[j];
            // The strict comparison means that bars which only touch do not count as hit.
            if (static_cast<int>(j) != i && b.visible && std::max(wPos, b.pos) < std::min(wEnd, b.End())) {
                hit = static_cast<int>(j);
                break;
            }
        }
    }
    if (hit >= 0) {
        KivPRowBar& B = bars[static_cast<size_t>(hit)];
        const bool virtualHit = std::max(wPos, B.virtPos) < std::min(wEnd, B.virtPos + B.len);
        const bool before = bForward ? wPos < B.pos : wPos >= B.pos;
        if (bSwap && virtualHit && before) {
            // B goes to the other side of the dragged bar, touching it.
            KivPRowBar moved = B;
            // With the dragged bar of 50 going from 0 to 10 and B at 50 to 90, B is put at -30.
            // ArrangeBars later shifts both forward by 30, leaving B at 0 and the dragged bar at
            // 40.
            moved.pos = bForward ? wPos - moved.len : wEnd;
            moved.virtPos = moved.pos;
            bars.erase(bars.begin() + hit);
            // Erasing and inserting shift the indices, so the dragged bar is looked up again after
            // each.
            i = Find(id);
            const int at = bForward ? i : i + 1;
            bars.insert(bars.begin() + at, moved);
            i = Find(id);
            ResolveOverlaps(at, !bForward);
            // Bars ahead that an earlier push moved off their places come
            // back by what the swap freed (the swapped bar's length less the
            // step), never past their places.
            const int nBack = moved.len - std::abs(allowed);
            for (int j = NextVisible(i, bForward); nBack > 0 && j >= 0; j = NextVisible(j, bForward)) {
                const KivPRowBar& b = bars[static_cast<size_t>(j)];
                const int nPushed = bForward ? b.pos - b.virtPos : b.virtPos - b.pos;
                if (nPushed > 0)
                    MoveBarAlong(j, std::min(nBack, nPushed), !bForward);
            }
        } else {
            // B is pushed by the overlap alone: if the dragged bar would end at 60 and B starts at
            // 50, B moves to 60 and pushes those beyond it.
            const int overlap = std::min(wEnd, B.End()) - std::max(wPos, B.pos);
            B.pos += bForward ? overlap : -overlap;
            ResolveOverlaps(hit, bForward);
            RestoreFromVirtual(i, allowed);
        }
    } else {
        RestoreFromVirtual(i, allowed);
    }
    KivPRowBar& dragged = bars[static_cast<size_t>(i)];
    // Set before ArrangeBars, which takes this bar as the fixed point. The requested place is
    // remembered even if fitting the row then moves the bar.
    dragged.pos = wPos;
    dragged.virtPos = wPos;
    ArrangeBars(i);
}

// Turns the row end for end: in a row of 100 a bar at 10 to 30 comes to stand at 70 to 90. Doing
// it twice restores the row if rowLength is unchanged; ResizeEdge changes it in between, so
// distances are then kept from the trailing end.
void KivPRowModel::Mirror() {
    for (KivPRowBar& b : bars) {
        b.virtPos = rowLength - (b.virtPos + b.len);
        b.pos = rowLength - b.End();
    }
    std::reverse(bars.begin(), bars.end());
}

// Fits the row to a new length after an edge moved. A leading edge is handled by mirroring, so
// ResizeAtEnd needs to know only the trailing case. A side across the row still sets the new
// length but skips the return of bars to their places.
void KivPRowModel::ResizeEdge(int nSide, int nNewLength, bool bExpand, int nAmount) {
    if (bars.empty() || VisibleCount() == 0 || rowLength <= 0)
        return;
    const bool bRefit = nSide == -1;
    const bool bAlong = bRefit || (horizontal ? nSide == 1 || nSide == 2 : nSide == 3 || nSide == 6);
    // A leading edge is the trailing one of the row seen from its end.
    const bool bLeading = bAlong && (nSide == 1 || nSide == 3);
    if (bLeading)
        Mirror();
    ResizeAtEnd(nNewLength, bExpand, nAmount, bAlong, bRefit);
    if (bLeading)
        Mirror();
    // Bars that cannot shrink enough overflow at the end, never the start.
    const int first = NextVisible(-1, true);
    if (bars[static_cast<size_t>(first)].pos < 0)
        ShiftBars(first, -bars[static_cast<size_t>(first)].pos, true);
}

// Needs at least one visible bar, which ResizeEdge has checked. D is the change in length and A
// the free room before it.
void KivPRowModel::ResizeAtEnd(int nNewLength, bool bExpand, int nAmount, bool bAlong, bool bRefit) {
    const int D = nNewLength - rowLength;
    const int A = AvailableLength();
    const int first = NextVisible(-1, true);
    const int last = NextVisible(static_cast<int>(bars.size()), false);
    const bool bShrunk = std::any_of(bars.begin(), bars.end(), [](const KivPRowBar& b) { return b.visible && b.len < b.fullLen; });
    if (bExpand && bShrunk && D > 0) {
        // Room came back: shrunk bars take it from the first bar on, each
        // pushing the bars after it by what it took (bars that overflowed
        // the row first take back their own overflow).
        int remaining = std::min(D, A + D);
        for (int i = first; i >= 0 && remaining > 0; i = NextVisible(i, true)) {
            const int took = bars[static_cast<size_t>(i)].Stretch(remaining);
            remaining -= took;
            for (int j = NextVisible(i, true); took > 0 && j >= 0; j = NextVisible(j, true))
                MoveBarAlong(j, took, true);
        }
    } else if (!bExpand && D < 0 && (A < 0 || A < -D)) {
        // Room went: the free room goes first (the bars close up toward
        // the start), then the bars shrink from the last one on; a bar that
        // cannot give all that is left moves back by the rest.
        int deficit = D;
        if (A >= 0) {
            // Only the gaps before the last bar need closing. In a row of 200 with bars at 0 to 80
            // and 100 to 180, cutting it to 140 moves the second to 80, leaving a deficit of 20
            // that it gives up by shrinking to 60.
            const int gapAtEnd = rowLength - bars[static_cast<size_t>(last)].End();
            ShiftBars(-1, -(A - gapAtEnd), false);
            deficit = A + D;
        }
        for (int i = last; i >= 0 && deficit < 0; i = NextVisible(i, false)) {
            const int took = bars[static_cast<size_t>(i)].Stretch(deficit);
            deficit -= took;
            MoveBarAlong(i, -deficit, false);
        }
    }
    // Must be set before the clamping, since MoveBar measures its room by rowLength.
    rowLength = nNewLength;
    ClampBarToRect(first, 0, rowLength);
    ClampBarToRect(NextVisible(static_cast<int>(bars.size()), false), 0, rowLength);
    if (bRefit || !bAlong || !bExpand || AvailableLength() + D <= 0)
        return;
    // Bars that gave way return toward where the user put them, by at most
    // what the edge moved, into the room beside them: those going forward
    // from the row's end on, those going back from its start on, so that
    // none passes another.
    const int nStep = std::abs(nAmount);
    // A bar at 100 to 150 with virtPos 130, in a row now 200 long whose edge moved by 20, goes
    // forward by 20, the least of 30, 20 and 50. Starting from the end lets the bars ahead make
    // room first.
    for (int i = NextVisible(static_cast<int>(bars.size()), false); i >= 0; i = NextVisible(i, false)) {
        const KivPRowBar& b = bars[static_cast<size_t>(i)];
        const int next = NextVisible(i, true);
        const int room = (next >= 0 ? bars[static_cast<size_t>(next)].pos : rowLength) - b.End();
        if (b.virtPos > b.pos)
            MoveBarAlong(i, std::max(0, std::min({b.virtPos - b.pos, nStep, room})), true);
    }
    for (int i = first; i >= 0; i = NextVisible(i, true)) {
        const KivPRowBar& b = bars[static_cast<size_t>(i)];
        const int prev = NextVisible(i, false);
        const int room = b.pos - (prev >= 0 ? bars[static_cast<size_t>(prev)].End() : 0);
        if (b.virtPos < b.pos)
            MoveBarAlong(i, std::max(0, std::min({b.pos - b.virtPos, nStep, room})), false);
    }
}

// Visible bars must have no negative length or position, stand in list order and not overlap. They
// must end inside the row only if their minimum lengths fit; otherwise overflow at the end is
// allowed.
bool KivPRowModel::Invariant() const {
    int minTotal = 0;
    for (const KivPRowBar& b : bars)
        if (b.visible)
            minTotal += b.minLen;
    int prevEnd = 0;
    bool firstBar = true;
    for (const KivPRowBar& b : bars) {
        if (!b.visible)
            continue;
        if (b.len < 0 || b.pos < 0 || (!firstBar && b.pos < prevEnd))
            return false;
        if (minTotal <= rowLength && b.End() > rowLength)
            return false;
        prevEnd = b.End();
        firstBar = false;
    }
    return true;
}

// Decides from the drag distance d and the extent e whether a bar leaves its row. For e of 30 the
// limit is 20, so 20 stays. With several bars and a row height of 40, 25 gives NewRowBefore, -25
// gives NewRowAfter and 45 gives ToRowUnderCentre, which is also the choice for a bar alone.
KivPRowDrag KivPDecideRowDrag(int d, int e, int nBarsInRow, int nRowHeight) {
    if (std::abs(d) > 2 * e / 3) {
        if (nBarsInRow > 1 && d < nRowHeight)
            return d >= 0 ? KivPRowDrag::NewRowBefore : KivPRowDrag::NewRowAfter;
        return KivPRowDrag::ToRowUnderCentre;
    }
    return KivPRowDrag::StayInRow;
}

void KivPDockModel::MoveRowsAfter(int nRow, int nDelta) {
    for (size_t i = static_cast<size_t>(nRow) + 1; i < rows.size(); i++)
        rows[i].offset += nDelta;
}

// An nBefore out of range appends. With rows of 20 and 30, a row of 25 put before the second gets
// offset 20, moves the second to 45 and makes the thickness 75. Returns the index used.
int KivPDockModel::AddRow(int nBefore, int nHeight, int nRowLength) {
    if (nBefore < 0 || nBefore > static_cast<int>(rows.size()))
        nBefore = static_cast<int>(rows.size());
    KivPRowModel row;
    row.height = nHeight;
    row.rowLength = nRowLength;
    for (int i = 0; i < nBefore; i++)
        if (rows[static_cast<size_t>(i)].visible)
            row.offset += rows[static_cast<size_t>(i)].height;
    rows.insert(rows.begin() + nBefore, row);
    thickness += nHeight;
    MoveRowsAfter(nBefore, nHeight);
    return nBefore;
}

void KivPDockModel::RemoveRow(int nRow) {
    KivPRowModel& row = rows[static_cast<size_t>(nRow)];
    // A hidden row was not counted in the offsets or the thickness, so only a visible one is taken
    // off.
    if (row.visible) {
        thickness -= row.height;
        MoveRowsAfter(nRow, -row.height);
    }
    rows.erase(rows.begin() + nRow);
}

int KivPDockModel::ResizeRow(int nRow, int nNewHeight) {
    KivPRowModel& row = rows[static_cast<size_t>(nRow)];
    const int delta = nNewHeight - row.height;
    // Refuses to cut into the visible bars and returns 0. A hidden row takes the new height
    // without moving others; it counts once the row is shown.
    if (delta < 0 && !row.bars.empty() && nNewHeight < row.MaxThickness(false))
        return 0;
    row.height += delta;
    if (row.visible) {
        thickness += delta;
        MoveRowsAfter(nRow, delta);
    }
    return delta;
}

void KivPDockModel::ShowRow(int nRow, bool bShow) {
    KivPRowModel& row = rows[static_cast<size_t>(nRow)];
    // Without this check a repeated call would add or subtract the height twice.
    if (row.visible == bShow)
        return;
    row.visible = bShow;
    const int delta = bShow ? row.height : -row.height;
    thickness += delta;
    MoveRowsAfter(nRow, delta);
}

void KivPDockModel::ShowBar(int nRow, int id, bool bShow) {
    KivPRowModel& row = rows[static_cast<size_t>(nRow)];
    const int i = row.Find(id);
    if (i < 0)
        return;
    // The flag changes first because the row's visibility follows from the count of visible bars.
    // A shown bar then pushes its neighbours aside, while a hidden one leaves its room to the
    // others.
    row.bars[static_cast<size_t>(i)].visible = bShow;
    ShowRow(nRow, row.VisibleCount() > 0);
    if (bShow)
        row.ArrangeBars(i);
    else
        row.StretchBars();
}

void KivPDockModel::RemoveBar(int nRow, int id) {
    KivPRowModel& row = rows[static_cast<size_t>(nRow)];
    if (!row.RemoveBar(id))
        return;
    if (row.bars.empty()) {
        // The row goes with its last bar, so later row indices drop by one and the reference to it
        // is no longer valid.
        RemoveRow(nRow);
        return;
    }
    ShowRow(nRow, row.VisibleCount() > 0);
    // Hidden bars count too, so that the row stays thick enough for them when they are shown
    // again. The row is only made thinner here.
    const int t = row.MaxThickness(true);
    if (t < row.height)
        ResizeRow(nRow, t);
}

// Takes a bar out of a shared row into a new one beside it and returns the new row's index, or -1
// for an unknown id.
int KivPDockModel::MoveBarToNewRow(int nRow, int id, bool bBefore) {
    KivPRowModel& row = rows[static_cast<size_t>(nRow)];
    const int i = row.Find(id);
    if (i < 0 || row.bars.size() < 2)
        return i < 0 ? -1 : nRow;  // a bar alone in its row keeps it
    // Copied because RemoveBar erases the original. As the row had at least two bars it survives
    // the removal, so nRow still names it.
    KivPRowBar bar = row.bars[static_cast<size_t>(i)];
    const int rowLength = row.rowLength;
    RemoveBar(nRow, id);
    int at = nRow;
    if (!bBefore) {
        at = static_cast<int>(rows.size());
        // The new row goes right before the next visible row, past hidden ones, or to the end if
        // there is none.
        for (size_t j = static_cast<size_t>(nRow) + 1; j < rows.size(); j++)
            if (rows[j].visible) {
                at = static_cast<int>(j);
                break;
            }
    }
    at = AddRow(at, bar.thick, rowLength);
    rows[static_cast<size_t>(at)].InsertByPosition(bar);
    return at;
}

// A row's offset must equal the heights of the visible rows before it, and those heights must add
// up to the thickness. Hidden rows need a right offset too, though they add nothing.
bool KivPDockModel::Invariant() const {
    int offset = 0;
    for (const KivPRowModel& row : rows) {
        if (row.offset != offset || !row.Invariant())
            return false;
        if (row.visible)
            offset += row.height;
    }
    return offset == thickness;
}
