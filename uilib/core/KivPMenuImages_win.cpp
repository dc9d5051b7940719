/*
 * Holds the menu glyphs as character patterns and paints them pixel by pixel, so no bitmap has to
 * be loaded or freed. DrawCentred works out a corner and hands over to Draw, which takes its
 * colour from VariantColor. The rows of kGlyphs stand in the order of IMAGES_IDS, because the
 * identifier is the index into the table.
 */
#include "KivPMenuImages.h"

namespace {

// Each glyph: nine rows of nine characters, 'x' for an ink pixel.
const char* const kGlyphs[CKivPMenuImages::IdCount][9] = {
    {".........", ".........", ".........", ".xxxxxxx.", "..xxxxx..", "...xxx...", "....x....", ".........", "........."},
    {".........", "...x.....", "...xx....", "...xxx...", "...xxxx..", "...xxx...", "...xx....", "...x.....", "........."},
    {".........", ".......x.", "......xx.", ".x...xxx.", ".xx.xxx..", ".xxxxx...", "..xxx....", "...x.....", "........."},
    {".........", ".........", ".........", ".........", ".........", ".........", ".xxxxxx..", ".xxxxxx..", "........."},
    {"...xxxxx.", "...xxxxx.", "...x...x.", ".xxxxx.x.", ".xxxxx.x.", ".x...xxx.", ".x...x...", ".xxxxx...", "........."},
    {".........", ".xx...xx.", "..xx.xx..", "...xxx...", "....x....", "...xxx...", "..xx.xx..", ".xx...xx.", "........."},
    {"...xxxx..", "...x..x..", "...x..x..", "...x..x..", "..xxxxxx.", ".....x...", ".....x...", ".....x...", "........."},
    {".........", "....x....", "....xxxx.", "....x..x.", "xxxxx..x.", "....xxxxx", "....x..x.", "....x....", "........."},
    {".........", "x...x....", ".x...x...", "..x...x..", "...x...x.", "..x...x..", ".x...x...", "x...x....", "........."},
    {".........", ".....x...", "....xx...", "...xxx...", "..xxxx...", "...xxx...", "....xx...", ".....x...", "........."},
    {".........", ".........", "....x....", "...xxx...", "..xxxxx..", ".xxxxxxx.", ".........", ".........", "........."},
    {".........", ".x.....x.", "..x...x..", "...x.x...", "....x....", ".x.....x.", "..x...x..", "...x.x...", "....x...."},
};

}  // namespace

// ImageBlack has no case of its own: it shares the default with unknown states, which therefore
// also draw in black.
COLORREF CKivPMenuImages::VariantColor(int nState) {
    switch (nState) {
    case ImageGray: return RGB(0x80, 0x80, 0x80);
    case ImageLtGray: return RGB(0xC0, 0xC0, 0xC0);
    case ImageWhite: return RGB(0xFF, 0xFF, 0xFF);
    case ImageDkGray: return RGB(0x48, 0x48, 0x48);
    default: return RGB(0, 0, 0);
    }
}

void CKivPMenuImages::Draw(CDC* pDC, int id, const CPoint& pt, int nState) {
    // The identifier indexes kGlyphs directly, so one outside 0 to IdCount - 1 draws nothing.
    if (id < 0 || id >= IdCount) return;
    const COLORREF color = VariantColor(nState);
    // Only ink pixels are set; the others keep what is on the device context, so the caller paints
    // the background first.
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 9; x++)
            if (kGlyphs[id][y][x] == 'x') ::SetPixelV(pDC->GetSafeHdc(), pt.x + x, pt.y + y, color);
}

// An odd remainder goes to the right and bottom: in a width of 16, (16 - 9) / 2 puts the glyph 3
// pixels in, leaving 4 after it. A rectangle smaller than the glyph gives a negative offset, and
// the glyph then overhangs it.
void CKivPMenuImages::DrawCentred(CDC* pDC, int id, const CRect& rect, int nState) {
    const CSize size = Size();
    Draw(pDC, id, CPoint(rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2), nState);
}
