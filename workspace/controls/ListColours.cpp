/*
 * Blends two colours in integer arithmetic, one channel at a time.
 */
#include "ListColours.h"

COLORREF ZorBlendColour(COLORREF crWindow, COLORREF crHighlight, ZorBlend blend) {
    unsigned mul = 1, add = 1, div = 2;
    switch (blend) {
    case ZorBlend::Eighth: mul = 7, add = 4, div = 8; break;
    case ZorBlend::Quarter: mul = 3, add = 2, div = 4; break;
    // Adding 2 before dividing by 3 rounds any remainder up.
    case ZorBlend::Third: mul = 2, add = 2, div = 3; break;
    case ZorBlend::Half: mul = 1, add = 1, div = 2; break;
    }
    COLORREF result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned w = (crWindow >> shift) & 0xFF, h = (crHighlight >> shift) & 0xFF;
        // For Quarter, w = 255 and h = 0 give 767 / 4 = 191.
        result |= static_cast<COLORREF>(((mul * w + h + add) / div) & 0xFF) << shift;
    }
    return result;
}
