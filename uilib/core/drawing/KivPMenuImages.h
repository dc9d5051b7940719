// The library's strip of 9 x 9 menu glyphs (arrows, check mark, caption
// button symbols, chevrons, pins), drawn in one of five colours. The strip
// is the library's bitmap 16129 (black glyphs on magenta): the program's
// own resource of that id when it has one, else the copy built into the
// library. Loaded on first use, recoloured into four more strips.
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
        IdMaximize = 6,
        IdArowUp = 7,
        IdMoreButtons = 8,  // two stacked downward chevrons (the show-all item)
        IdArowLeft = 9,
        IdCloseSmall = 10,
        IdArowShowAll = 11,  // double right chevron
        IdRadio = 12,
        IdArowDownLarge = 13,
        IdArowRightLarge = 14,
        IdPinHorz = 15,
        IdPinVert = 16,
        IdArowLeftLarge = 17,
        IdArowFirst = 18,
        IdArowLast = 19,
        IdArowRightTab3d = 20,
        IdArowLeftTab3d = 21,
        IdArowRightDsbldTab3d = 22,
        IdArowLeftDsbldTab3d = 23,
        IdArowUpLarge = 24,
        IdArowPageLeft = 25,
        IdArowPageRight = 26,
        IdArowBack = 27,
        IdArowForward = 28,
        IdCustomizeArowDown = 29,
        IdCustomizeArowLeft = 30,
        IdCustomizeMoreButtonsHorz = 31,
        IdCustomizeMoreButtonsVert = 32,
        IdCount
    };
    // Colour variants.
    enum IMAGE_STATE { ImageBlack = 0, ImageGray = 1, ImageLtGray = 2, ImageWhite = 3, ImageDkGray = 4 };

    enum { kResourceId = 16129 };

    static CSize Size() { return CSize(9, 9); }
    static COLORREF VariantColor(int nState);
    // Loads the five strips once; FALSE when the glyph bitmap cannot be had.
    static BOOL Initialize();
    // Draws glyph id with its top-left at pt (loading the strips first);
    // size 0 x 0 draws at the glyph size. A failed load draws nothing.
    static void Draw(CDC* pDC, int id, const CPoint& pt, int nState = ImageBlack, const CSize& size = CSize(0, 0));
    // Draws glyph id centred in rect.
    static void DrawCentred(CDC* pDC, int id, const CRect& rect, int nState = ImageBlack);
    // Forgets the loaded strips (the next use loads them again).
    static void CleanUp();
    // The glyph bitmap built into the library: 297 x 9, black on magenta.
    static HBITMAP CreateBuiltInBitmap();
};

// Constructed before and destroyed after each of the library's resource
// loads.
class CKivPResourceScope {
public:
    CKivPResourceScope() = default;
    virtual ~CKivPResourceScope() = default;
};
