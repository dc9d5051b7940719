// The library's strip of 9 x 9 menu glyphs (arrows, check mark, caption
// button symbols, the show-all chevron), drawn in one of five colours.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"

class CKivPMenuImages {
public:
    enum IMAGES_IDS {
        IdArowDown = 0,
        IdArowRight = 1,
        IdCheck = 2,
        IdMinimize = 3,
        IdRestore = 4,
        IdClose = 5,
        IdPinVert = 6,
        IdPinHorz = 7,
        IdMoreButtons = 8,  // the double chevron of the show-all item
        IdArowLeft = 9,
        IdArowUp = 10,
        IdArowShowAll = 11,
        IdCount
    };
    // Colour variants.
    enum IMAGE_STATE { ImageBlack = 0, ImageGray = 1, ImageLtGray = 2, ImageWhite = 3, ImageDkGray = 4 };

    static CSize Size() { return CSize(9, 9); }
    static COLORREF VariantColor(int nState);
    // Draws glyph id with its top-left at pt.
    static void Draw(CDC* pDC, int id, const CPoint& pt, int nState = ImageBlack);
    // Draws glyph id centred in rect.
    static void DrawCentred(CDC* pDC, int id, const CRect& rect, int nState = ImageBlack);
};
