// The window-free geometry of the button image editor and of the grid of
// user images: magnified cells, screen points to image pixels, shapes,
// pasted bitmaps, the centred preview, and the grid's rows and scrolling.
#pragma once

#include <vector>

#include "KivPGeometry.h"

// Screen pixels per image pixel: the area less its 1-pixel frame on each
// side, divided by the image size; never less than 1 (a tiny area or an
// empty image would otherwise give cells of no size and divide by zero).
KivPSz KivPImageCellSize(KivPSz area, KivPSz image);

// The image pixel under a point of the area, clamped into the image.
KivPPt KivPImagePixelAt(KivPPt point, KivPSz cell, KivPSz image);

// A rectangle or ellipse dragged from a to b (image pixels): corners
// ordered, the larger ones one pixel out so that both end pixels are inside.
KivPRc KivPImageShapeRect(KivPPt a, KivPPt b);

// Where a pasted bitmap lands: centred when smaller, at the top-left corner
// when larger (its top-left part is kept), per axis.
KivPPt KivPImagePasteOrigin(KivPSz image, KivPSz pasted);

// The image centred in the preview static.
KivPRc KivPImagePreviewRect(const KivPRc& area, KivPSz image);

// The grid of user images: equal cells, 4 pixels apart in rows 5 pixels
// apart, inside the client area less the scroll bar.
struct KivPImageGridLayout {
    std::vector<KivPRc> cells;  // at scroll position 0
    int rows = 0;
    int rowsPerPage = 0;
    int step = 0;         // one row: cell height + 5
    int scrollRange = 0;  // 0: everything fits, no scroll bar
};
KivPImageGridLayout KivPLayoutImageGrid(const KivPRc& client, int cxScroll, int nCount, KivPSz cell);

// A scroll request of the grid (SB_* code, thumb position for SB_THUMB*)
// from the current position; the new position, a multiple of the step
// for thumb moves, clamped to [0, range].
int KivPImageGridScroll(int nPos, int nCode, int nThumb, const KivPImageGridLayout& l);
