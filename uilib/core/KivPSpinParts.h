// The two halves of a spin control as the looks draw them: left and right
// when it lies horizontally, else top and bottom, with their arrow glyphs.
#pragma once

#include "KivPMenuImages.h"
#include "afxgeom.h"

struct KivPSpinParts {
    CRect halves[2];
    int glyphs[2];
};

inline KivPSpinParts KivPSplitSpin(const CRect& rectSpin, BOOL bHorz) {
    KivPSpinParts parts{{rectSpin, rectSpin}, {}};
    if (bHorz) {
        parts.halves[0].right = rectSpin.left + rectSpin.Width() / 2;
        parts.halves[1].left = parts.halves[0].right;
        parts.glyphs[0] = CKivPMenuImages::IdArowLeft;
        parts.glyphs[1] = CKivPMenuImages::IdArowRight;
    } else {
        parts.halves[0].bottom = rectSpin.top + rectSpin.Height() / 2;
        parts.halves[1].top = parts.halves[0].bottom;
        parts.glyphs[0] = CKivPMenuImages::IdArowUp;
        parts.glyphs[1] = CKivPMenuImages::IdArowDown;
    }
    return parts;
}
