// The geometry tests used while a bar is dragged: turning margin rectangles
// for vertical and upside-down buttons, which edge strip of a rectangle a
// point lies in, and keeping a floating rectangle on the work area.
#pragma once

#include "KivPGeometry.h"

// Edge alignments of the bars (the control-bar style bits).
enum : unsigned {
    KIVP_ALIGN_LEFT = 0x1000,
    KIVP_ALIGN_TOP = 0x2000,
    KIVP_ALIGN_RIGHT = 0x4000,
    KIVP_ALIGN_BOTTOM = 0x8000,
    KIVP_ALIGN_ANY = 0xF000,
};

// 90 -> (B, L, T, R); 180 -> (L, B, R, T); -90 and 275 -> (T, R, B, L);
// any other angle (270 among them) leaves the rectangle as it is. Callers
// turn margin rectangles with -90, 90 and 180 only; 275 is what the stored
// layouts were written with, so it keeps its meaning.
void KivPRotateRect(KivPRc* pRect, int nAngle);

// Which edge strip of rc holds pt: top, left, bottom, right in that order,
// the first whose alignment is enabled wins. The inside test uses strips
// reaching nSensitivity into and out of the rectangle (the top strip also
// covers a caption of nCaption pixels, the bottom one a tab area of nTab);
// the outer test only strips outside it. Returns true and stores the
// alignment in *pdwAlignment when a strip was found.
bool KivPCheckAlignmentRect(KivPPt pt, const KivPRc& rc, int nSensitivity, bool bOuterEdge, int nCaption, int nTab,
                            unsigned dwEnabledAlignment, unsigned* pdwAlignment);

// Moves a rectangle that lies wholly off the work area back to its edge,
// less the margins (left, top, right, bottom), testing left, right, bottom
// and top in that order: wholly left: its left becomes the work area's left
// less the left margin; wholly right: its right becomes the right less the
// right margin; wholly below: its bottom becomes the bottom less the bottom
// margin; wholly above: its top becomes the top plus the top margin.
void KivPAdjustRectToWorkArea(KivPRc* pRect, const KivPRc& work, const KivPRc* pMargins);
