// The row rules of dock bars over plain numbers. A row is a band across the
// dock bar holding bars in order along it; positions and lengths run along
// the row (x in horizontal dock bars), thickness across it. The dock bar's
// window classes mirror their bars into these structures, run the rules and
// move the windows to the results.
//
// Invariants kept by every operation: visible bars of a row do not overlap;
// they lie inside the row whenever their smallest lengths fit; a row's
// offset is the sum of the heights of the visible rows before it; the dock
// bar's thickness is the sum of the heights of its visible rows.
#pragma once

#include <vector>

struct KivPRowBar {
    int id = 0;
    int pos = 0;       // leading edge, from the row's start
    int len = 0;       // current length along the row
    int thick = 0;     // thickness across the row
    int fullLen = 0;   // length with nothing hidden
    int minLen = 0;    // shortest length the bar can shrink to
    int virtPos = 0;   // where the user last put it
    bool visible = true;
    bool mayShare = true;

    int End() const { return pos + len; }
    // Grows (n > 0) up to the full length or shrinks (n < 0) down to the
    // shortest; answers the signed change applied.
    int Stretch(int n);
};

class KivPRowModel {
public:
    int rowLength = 0;
    int offset = 0;
    int height = 0;
    bool visible = true;
    int extraThickness = 0;
    bool horizontal = true;        // lies along a top or bottom edge
    std::vector<KivPRowBar> bars;  // in order along the row

    int Find(int id) const;
    int VisibleCount() const;
    // Row length less the visible bars' lengths (negative when they do not fit).
    int AvailableLength() const;
    // Thickest bar (visible ones, or all with bCountHidden) plus the extra.
    int MaxThickness(bool bCountHidden) const;
    // The row's thickness for the dock bar: 0 when no bar is visible.
    int FixedThickness() const;

    // Puts the bar in order by its position and fits the row around it.
    void InsertByPosition(const KivPRowBar& bar);
    // Takes the bar out (stretched back to its full length first); the other
    // bars return toward their virtual places and take back free room.
    bool RemoveBar(int id);
    // Fits the bars into the row: overlaps pushed apart from nFrom, the
    // first bar never before the start, an overlong row shrunk from the
    // last bar toward the first.
    void ArrangeBars(int nFrom);
    // Gives free room back to shrunk bars.
    void StretchBars();
    // A drag of the bar along the row by d; with bSwap the next bar swaps
    // places as soon as the two overlap, else it is pushed ahead.
    void MoveBar(int id, int d, bool bSwap);
    void RecordVirtual();
    // A frame edge moved and the row takes nNewLength. nSide is the edge
    // (1 left, 2 right, 3 top, 6 bottom; -1 re-fits the row in place);
    // bExpand tells a growing frame, nAmount how far the edge moved. Shrunk
    // bars take back what the row gains, from the first bar on; a row that
    // loses room uses its free room first, then shrinks its bars from the
    // last one on. A left or top edge takes or gives its room at the row's
    // start (the bars keep their places from the row's end); an edge across
    // the row changes nothing but lets bars moved off their places return.
    void ResizeEdge(int nSide, int nNewLength, bool bExpand, int nAmount);

    // The small steps the rules above are made of; i is a bar's index.
    // Leading edge of bar i at nOffset from the row's start.
    void SetBarPosition(int i, int nOffset);
    // Bar i takes nLength along the row, its leading edge kept.
    void SetBarLength(int i, int nLength);
    // Bar i moves by nLength along the row (backward when !bForward).
    void MoveBarAlong(int i, int nLength, bool bForward);
    // From visible bar nFrom in the given direction, each next visible bar
    // that overlaps the one before it moves away by the overlap.
    void ResolveOverlaps(int nFrom, bool bForward);
    // From bar nFrom (-1: the first bar going forward, the last going
    // backward) every visible bar moves by what is left of nDelta
    // (positive forward, negative backward); the gaps between bars take
    // up the push, and the walk ends once nothing is left of it.
    void ShiftBars(int nFrom, int nDelta, bool bForward);
    // How far of d (signed) bar i may move with the other visible bars on
    // that side packed in front of it.
    int CanMoveBar(int i, int d) const;
    // A bar starting before nStart moves forward, one ending after nEnd
    // moves back (a drag step without swapping: its neighbours give way).
    void ClampBarToRect(int i, int nStart, int nEnd);

    bool Invariant() const;

private:
    int NextVisible(int i, bool bForward) const;
    void RestoreFromVirtual(int nDragged, int d);
    // The row seen from its end: positions from the end, order reversed.
    void Mirror();
    void ResizeAtEnd(int nNewLength, bool bExpand, int nAmount, bool bAlong, bool bRefit);
};

// What a drag across the rows does with the bar.
enum class KivPRowDrag { StayInRow, NewRowBefore, NewRowAfter, ToRowUnderCentre };
// d: the signed distance from the row (min of the top and the bottom
// differences, positive toward the dock bar's start); e: the bar's
// thickness.
KivPRowDrag KivPDecideRowDrag(int d, int e, int nBarsInRow, int nRowHeight);

class KivPDockModel {
public:
    std::vector<KivPRowModel> rows;
    int thickness = 0;

    // Adds a row of nHeight before row nBefore (-1: at the end).
    int AddRow(int nBefore, int nHeight, int nRowLength);
    void RemoveRow(int nRow);
    // Refuses (0) to shrink a non-empty row below its bars' thickness.
    int ResizeRow(int nRow, int nNewHeight);
    void ShowRow(int nRow, bool bShow);
    // Shows or hides a bar and the row with it.
    void ShowBar(int nRow, int id, bool bShow);
    // Takes the bar out of its row; the row shrinks to its thickest
    // remaining bar or goes when it is empty.
    void RemoveBar(int nRow, int id);
    // A bar left its row for a new one (MoveControlBar's new-row case).
    int MoveBarToNewRow(int nRow, int id, bool bBefore);

    bool Invariant() const;

private:
    void MoveRowsAfter(int nRow, int nDelta);
};
