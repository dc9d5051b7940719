/*
 * Works out the colour bar's geometry in plain integers, without touching a window. A colour count
 * first becomes a grid, the grid and the cell measures then give the bar's outer size, and the
 * item list is laid out from top to bottom in a client rectangle. Nothing is kept between calls,
 * so a caller has to pass the same grid and metrics to the sizing and to the placing.
 */
#include "KivPColorBarLayout.h"

#include <cmath>

namespace {
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

KivPColorGrid KivPColorGridSize(int nColors, int nRequestedColumns, KivPColorDock dock, int nHorzDockRows,
                                int nVertDockColumns) {
    KivPColorGrid g;
    if (nColors < 0) nColors = 0;
    if (dock == KivPColorDockedHorz && nHorzDockRows > 0) {
        g.rows = nHorzDockRows;
        // Rounding up keeps a part-filled column: 20 colours in 3 rows take 7 columns.
        g.columns = CeilDiv(nColors, g.rows);
        if (g.columns < 1) g.columns = 1;
        return g;
    }
    if (dock == KivPColorDockedVert && nVertDockColumns > 0) {
        g.columns = nVertDockColumns;
        g.rows = CeilDiv(nColors, g.columns);
        return g;
    }
    // 20 colours without a request give 4 + 1 = 5 columns and so 4 rows; -1 counts as no request.
    g.columns = nRequestedColumns > 0 ? nRequestedColumns
                                      : static_cast<int>(std::sqrt(static_cast<double>(nColors))) + 1;
    g.rows = CeilDiv(nColors, g.columns);
    return g;
}

void KivPColorBarSize(const KivPColorGrid& grid, const KivPColorBarMetrics& m, const KivPColorBarParts& parts,
                      int& cx, int& cy) {
    int nExtra = 0;
    if (parts.automatic) nExtra = m.textHeight;
    else if (parts.other) nExtra = m.marginY;
    if (parts.other) nExtra += m.textHeight;
    if (parts.documentShown)
        nExtra += 4 + m.cellHeight * CeilDiv(parts.documentColors, grid.columns) + m.marginY + m.textHeight;
    cx = m.cellWidth * grid.columns + 2 * m.marginX;
    if (parts.textWidth + 2 * m.marginX > cx) cx = parts.textWidth + 2 * m.marginX;
    cy = nExtra + m.cellHeight * grid.rows + 2 * m.marginY;
}

std::vector<KivPColorRect> KivPColorBarLayout(const std::vector<KivPColorItemKind>& items, KivPColorRect client,
                                              const KivPColorBarMetrics& m, bool bShowDocument, bool bShowBox,
                                              int xOffset, int yOffset, int nGridColumns) {
    std::vector<KivPColorRect> out(items.size());
    const int left = client.left + m.marginX + xOffset, right = client.right - m.marginX - xOffset;
    int cellLeft = left, cellRight = right;
    // Centres the cell rows only: with left 4, right 104 and 5 columns of 16, the spare 20 pixels
    // put the cells between 14 and 94.
    if (nGridColumns > 0 && nGridColumns * m.cellWidth < right - left) {
        cellLeft = left + (right - left - nGridColumns * m.cellWidth) / 2;
        cellRight = cellLeft + nGridColumns * m.cellWidth;
    }
    int x = cellLeft, y = client.top + m.marginY + yOffset;
    bool bRowStarted = false, bLastSeparator = false;
    const int nText = m.textHeight - m.marginY / 2;
    size_t iOther = items.size();
    for (size_t i = 0; i < items.size(); i++) {
        const KivPColorItemKind k = items[i];
        const bool bDocument = k == KivPColorItemDocumentCell || k == KivPColorItemLabel;
        // Leaves before bLastSeparator is reset, so when the document row is hidden the separators
        // on both sides of it collapse into one.
        if (bDocument && !bShowDocument) continue;
        if (k == KivPColorItemCurrentBox) continue;  // placed beside the other button below
        if (k == KivPColorItemSeparator) {
            if (bLastSeparator) continue;
            if (bRowStarted) {
                y += m.cellHeight + m.marginY;
                x = cellLeft;
                bRowStarted = false;
            }
            out[i] = {left, y + 1, right, y + 3};
            y += 4;
            bLastSeparator = true;
            continue;
        }
        bLastSeparator = false;
        if (k == KivPColorItemCell || k == KivPColorItemDocumentCell) {
            // A cell wraps only in a started row; one wider than the whole bar still gets placed,
            // alone in its row.
            if (bRowStarted && x + m.cellWidth > cellRight) {
                x = cellLeft;
                y += m.cellHeight;
            }
            out[i] = {x, y, x + m.cellWidth, y + m.cellHeight};
            x += m.cellWidth;
            bRowStarted = true;
            continue;
        }
        // A text button: a row of its own.
        if (bRowStarted) {
            y += m.cellHeight + m.marginY;
            x = cellLeft;
            bRowStarted = false;
        }
        out[i] = {left, y, right, y + nText};
        if (k == KivPColorItemOther) iOther = i;
        y += m.textHeight;
    }
    // A second pass, because the box takes its place from the other button's finished rectangle: a
    // button from 4 to 84 shrinks to 68, and a 16-pixel box stands from 68 to 84.
    if (iOther < items.size() && bShowBox) {
        for (size_t i = 0; i < items.size(); i++) {
            if (items[i] != KivPColorItemCurrentBox) continue;
            KivPColorRect& o = out[iOther];
            o.right -= m.cellWidth;
            const int yMid = (o.top + o.bottom) / 2;
            out[i] = {o.right, yMid - m.cellHeight / 2, o.right + m.cellWidth, yMid - m.cellHeight / 2 + m.cellHeight};
        }
    }
    return out;
}

int KivPColorColumnsForRect(int nColors, int cxRect, int cyRect, int marginX, int marginY) {
    // Tries fewer and so larger cells until the rows grow too high, then returns the last count
    // that fitted. For 20 colours in 100 by 80 inside the margins, 5 columns give 4 rows of 20,
    // which fit, and 4 columns give 5 rows of 25, so the answer is 5.
    for (int c = nColors; c >= 1; c--) {
        const int nCell = (cxRect - 2 * marginX) / c;
        if ((nColors / c) * nCell > cyRect - 2 * marginY) return c + 1;
    }
    return -1;
}
