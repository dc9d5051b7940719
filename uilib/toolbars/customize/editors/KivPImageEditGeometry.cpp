/*
 * Works in whole pixels, so divisions truncate and clamps keep the results usable for tiny areas
 * and empty images. The magnified cell size is what the mapping from point to pixel divides by,
 * while shapes and pasted bitmaps are placed in image pixels. For the grid, the layout's step,
 * rows per page and range feed the scroll function, which returns a position and moves nothing
 * itself.
 */
#include "KivPImageEditGeometry.h"

#include <algorithm>

namespace {
// The scroll bar's request codes (winuser.h), so that the rule builds
// everywhere.
enum { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumbPos = 4, kThumbTrack = 5, kTop = 6, kBottom = 7 };
}  // namespace

KivPSz KivPImageCellSize(KivPSz area, KivPSz image) {
    KivPSz cell{1, 1};
    // With an area of 102 and an image of 16, the cell is 100 / 16 = 6 pixels; the 4 left over
    // belong to no cell.
    if (image.cx > 0) cell.cx = std::max((area.cx - 2) / image.cx, 1);
    if (image.cy > 0) cell.cy = std::max((area.cy - 2) / image.cy, 1);
    return cell;
}

KivPPt KivPImagePixelAt(KivPPt point, KivPSz cell, KivPSz image) {
    const int cx = std::max(cell.cx, 1), cy = std::max(cell.cy, 1);
    // Taking off 1 skips the frame: with cells of 6, x = 14 gives 13 / 6 = pixel 2.
    KivPPt p{(point.x - 1) / cx, (point.y - 1) / cy};
    if (point.x < 1) p.x = 0;
    if (point.y < 1) p.y = 0;
    p.x = std::clamp(p.x, 0, std::max(image.cx - 1, 0));
    p.y = std::clamp(p.y, 0, std::max(image.cy - 1, 0));
    return p;
}

KivPRc KivPImageShapeRect(KivPPt a, KivPPt b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

KivPPt KivPImagePasteOrigin(KivPSz image, KivPSz pasted) {
    return {std::max((image.cx - pasted.cx) / 2, 0), std::max((image.cy - pasted.cy) / 2, 0)};
}

KivPRc KivPImagePreviewRect(const KivPRc& area, KivPSz image) {
    const int left = (area.left + area.right - image.cx) / 2;
    const int top = (area.top + area.bottom - image.cy) / 2;
    return {left, top, left + image.cx, top + image.cy};
}

KivPImageGridLayout KivPLayoutImageGrid(const KivPRc& client, int cxScroll, int nCount, KivPSz cell) {
    KivPImageGridLayout l;
    l.step = cell.cy + 5;
    const KivPRc inner{client.left + 4, client.top + 5, client.right - cxScroll - 1 - 4, client.bottom - 5};
    int x = inner.left, y = inner.top;
    int nInRow = 0;
    for (int i = 0; i < nCount; i++) {
        // A row takes at least one cell, even one wider than the row, which is then cut to the
        // row's width below.
        if (nInRow > 0 && x + cell.cx > inner.right) {
            x = inner.left;
            y += l.step;
            nInRow = 0;
        }
        KivPRc r{x, y, x + cell.cx, y + cell.cy};
        if (nInRow == 0 && r.right > inner.right) r.right = std::max(inner.right, r.left);
        l.cells.push_back(r);
        x += cell.cx + 4;
        nInRow++;
    }
    l.rows = nCount == 0 ? 0 : (y - inner.top) / l.step + 1;
    // The last row of a page needs no gap under it, hence the + 5: 90 pixels at a step of 21 hold
    // 95 / 21 = 4 rows.
    l.rowsPerPage = l.step > 0 ? std::max((inner.bottom - inner.top + 5) / l.step, 1) : 1;
    l.scrollRange = l.rows > l.rowsPerPage ? l.step * (l.rows - l.rowsPerPage) : 0;
    return l;
}

int KivPImageGridScroll(int nPos, int nCode, int nThumb, const KivPImageGridLayout& l) {
    const int step = std::max(l.step, 1);
    switch (nCode) {
    case kLineUp: nPos -= step; break;
    case kLineDown: nPos += step; break;
    case kPageUp: nPos -= l.rowsPerPage * step; break;
    case kPageDown: nPos += l.rowsPerPage * step; break;
    case kThumbPos:
    // Rounds to the nearest row: at a step of 21, thumb 35 gives 45 / 21 * 21 = 42.
    case kThumbTrack: nPos = (nThumb + step / 2) / step * step; break;
    case kTop: nPos = 0; break;
    case kBottom: nPos = l.scrollRange; break;
    default: break;
    }
    return std::clamp(nPos, 0, std::max(l.scrollRange, 0));
}
