/*
 * Paints the periodic table into a new bitmap with plain GDI calls: each hot spot becomes a cell
 * with its atomic number at the top. The rectangles come from the same hot-spot list the dialog
 * registers for clicks, so what is drawn and what can be clicked share one geometry. The
 * highlighted variant has raised cells on grey in place of the class colours.
 */
#include "ElemTable.h"

#include "Elem.h"

#include <cstdio>

namespace {

// Cell colours by class: metals, metalloids, non-metals, noble gases.
COLORREF ClassColour(int nZ) {
    // A number in none of the three lists falls through to the metals' colour: 14 stops at the
    // metalloids, while 26 reaches the last return.
    static const int metalloids[] = {5, 14, 32, 33, 51, 52, 84};
    static const int nonMetals[] = {1, 6, 7, 8, 9, 15, 16, 17, 34, 35, 53, 85};
    static const int nobleGases[] = {2, 10, 18, 36, 54, 86, 118};
    for (int z : metalloids)
        if (z == nZ) return RGB(255, 224, 160);
    for (int z : nonMetals)
        if (z == nZ) return RGB(200, 240, 200);
    for (int z : nobleGases)
        if (z == nZ) return RGB(200, 220, 255);
    return RGB(255, 200, 200);
}

}  // namespace

HBITMAP ZorDrawElemTablePicture(const CElemTableBase& table, bool bHighlighted) {
    const int cx = kElemTableClientWidth - 1, cy = kElemTableClientHeight - 1;
    HDC hScreen = ::GetDC(nullptr);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    // Made from the screen's DC, not the memory DC: a new memory DC holds a monochrome bitmap, and
    // one compatible with it would lose the colours.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOldBitmap = ::SelectObject(hDC, hBitmap);
    RECT rcAll{0, 0, cx, cy};
    HBRUSH hBack = ::CreateSolidBrush(bHighlighted ? RGB(192, 192, 192) : RGB(255, 255, 255));
    ::FillRect(hDC, &rcAll, hBack);
    ::DeleteObject(hBack);
    HGDIOBJ hOldFont = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(hDC, TRANSPARENT);
    int nCount = 0;
    const ZorElemHotSpot* pSpots = ZorElemTableHotSpots(nCount);
    for (int i = 0; i < nCount; ++i) {
        const ZorElemHotSpot& s = pSpots[i];
        RECT rc{s.left, s.top, s.right, s.bottom};
        if (bHighlighted) {
            ::DrawEdge(hDC, &rc, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        } else {
            HBRUSH hCell = ::CreateSolidBrush(ClassColour(s.nZ));
            ::FillRect(hDC, &rc, hCell);
            ::DeleteObject(hCell);
            ::FrameRect(hDC, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        }
        char text[16];
        std::snprintf(text, sizeof text, "%d", s.nZ);
        RECT rcText = rc;
        ::DrawTextA(hDC, text, -1, &rcText, DT_CENTER | DT_TOP | DT_SINGLELINE);
        // An element the table does not have leaves its cell with the number alone.
        if (CElem* pElem = table.GetElement(s.nZ)) {
            rcText = rc;
            ::DrawTextA(hDC, pElem->m_strSymbol, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    ::SelectObject(hDC, hOldFont);
    ::SelectObject(hDC, hOldBitmap);
    ::DeleteDC(hDC);
    // The bitmap is now the caller's to delete.
    return hBitmap;
}
