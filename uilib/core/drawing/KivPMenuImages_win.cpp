/*
 * Draws small one-colour glyphs from image strips that are built once and then reused. Drawing
 * passes through Initialize, which fills the black strip from the program's resource or from the
 * character table below, then copies and recolours it into the four other strips. The strips and
 * the loaded flag are shared by the whole process, and CleanUp empties them so that the next draw
 * builds them again. The glyph table, the id enumeration and the images in a strip must keep the
 * same order, since an id is used directly as an index.
 */
#include "KivPMenuImages.h"

#include "KivPButtonImages.h"

// The menu glyphs need the tool bars' image strips: this file ties the core
// to uilib_toolbars (the two static libraries depend on each other).

namespace {

// Each glyph: nine rows of nine characters, 'x' for an ink pixel.
const char* const kGlyphs[CKivPMenuImages::IdCount][9] = {
    {".........", ".........", ".........", ".xxxxxxx.", "..xxxxx..", "...xxx...", "....x....", ".........", "........."},
    {".........", "...x.....", "...xx....", "...xxx...", "...xxxx..", "...xxx...", "...xx....", "...x.....", "........."},
    {".........", ".......x.", "......xx.", ".x...xxx.", ".xx.xxx..", ".xxxxx...", "..xxx....", "...x.....", "........."},
    {".........", ".........", ".........", ".........", ".........", ".........", ".xxxxxx..", ".xxxxxx..", "........."},
    {"...xxxxx.", "...xxxxx.", "...x...x.", ".xxxxx.x.", ".xxxxx.x.", ".x...xxx.", ".x...x...", ".xxxxx...", "........."},
    {".........", ".xx...xx.", "..xx.xx..", "...xxx...", "....x....", "...xxx...", "..xx.xx..", ".xx...xx.", "........."},
    {"xxxxxxxxx", "xxxxxxxxx", "x.......x", "x.......x", "x.......x", "x.......x", "x.......x", "xxxxxxxxx", "........."},
    {".........", ".........", "....x....", "...xxx...", "..xxxxx..", ".xxxxxxx.", ".........", ".........", "........."},
    {"x...x....", ".x...x...", "..x...x..", ".x...x...", "x...x....", ".........", ".........", ".........", "........."},
    {".........", ".....x...", "....xx...", "...xxx...", "..xxxx...", "...xxx...", "....xx...", ".....x...", "........."},
    {".........", ".........", "..x...x..", "...x.x...", "....x....", "...x.x...", "..x...x..", ".........", "........."},
    {".........", ".x...x...", "..x...x..", "...x...x.", "....x...x", "...x...x.", "..x...x..", ".x...x...", "........."},
    {".........", ".........", "...xxx...", "..xxxxx..", "..xxxxx..", "..xxxxx..", "...xxx...", ".........", "........."},
    {".........", ".........", "xxxxxxxxx", ".xxxxxxx.", "..xxxxx..", "...xxx...", "....x....", ".........", "........."},
    {"..x......", "..xx.....", "..xxx....", "..xxxx...", "..xxxxx..", "..xxxx...", "..xxx....", "..xx.....", "..x......"},
    {".........", "....x....", "....xxxx.", "....x..x.", "xxxxx..x.", "....xxxxx", "....x..x.", "....x....", "........."},
    {"..xxxxx..", "..x..xx..", "..x..xx..", "..x..xx..", "xxxxxxxxx", "....x....", "....x....", "....x....", "........."},
    {"......x..", ".....xx..", "....xxx..", "...xxxx..", "..xxxxx..", "...xxxx..", "....xxx..", ".....xx..", "......x.."},
    {".........", ".x....x..", ".x...xx..", ".x..xxx..", ".x.xxxx..", ".x..xxx..", ".x...xx..", ".x....x..", "........."},
    {".........", "..x....x.", "..xx...x.", "..xxx..x.", "..xxxx.x.", "..xxx..x.", "..xx...x.", "..x....x.", "........."},
    {"x........", "xx.......", "xxx......", "xxxx.....", "xxxxx....", "xxxx.....", "xxx......", "xx.......", "x........"},
    {"....x....", "...xx....", "..xxx....", ".xxxx....", "xxxxx....", ".xxxx....", "..xxx....", "...xx....", "....x...."},
    {"x........", "xx.......", "x.x......", "x..x.....", "x...x....", "x..x.....", "x.x......", "xx.......", "x........"},
    {"....x....", "...xx....", "..x.x....", ".x..x....", "x...x....", ".x..x....", "..x.x....", "...xx....", "....x...."},
    {".........", ".........", "....x....", "...xxx...", "..xxxxx..", ".xxxxxxx.", "xxxxxxxxx", ".........", "........."},
    {".........", ".........", "...x.x...", "..xx.x...", ".xxx.x...", "..xx.x...", "...x.x...", ".........", "........."},
    {".........", ".........", "...x.x...", "...x.xx..", "...x.xxx.", "...x.xx..", "...x.x...", ".........", "........."},
    {".........", "...x.....", "..xx.....", ".xxxxxxx.", "xxxxxxxx.", ".xxxxxxx.", "..xx.....", "...x.....", "........."},
    {".........", ".....x...", ".....xx..", ".xxxxxxx.", ".xxxxxxxx", ".xxxxxxx.", ".....xx..", ".....x...", "........."},
    {".........", ".xxxxxxx.", ".........", ".xxxxxxx.", "..xxxxx..", "...xxx...", "....x....", ".........", "........."},
    {".........", ".x..x....", ".x..xx...", ".x..xxx..", ".x..xxxx.", ".x..xxx..", ".x..xx...", ".x..x....", "........."},
    {".........", ".........", ".x...x...", ".xx..xx..", ".xxx.xxx.", ".xx..xx..", ".x...x...", ".........", "........."},
    {".........", ".xxxxx...", "..xxx....", "...x.....", ".........", ".xxxxx...", "..xxx....", "...x.....", "........."},
};

// The background colour of the strips, which they are told to treat as transparent.
// CreateBuiltInBitmap writes the same colour byte by byte, so both must change together.
const COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);
// Must match the number of IMAGE_STATE values, as it sizes the strip array and bounds the state in
// Draw.
const int kStates = 5;

// Black (the loaded strip), grey, light grey, white, dark grey.
CKivPButtonImages& Strip(int nState) {
    // Built at the first call rather than at program start. The index is not checked here, so
    // callers must pass 0 to 4.
    static CKivPButtonImages strips[kStates];
    return strips[nState];
}

// TRUE only once all five strips are complete; a load that stops halfway leaves it FALSE, and the
// next call starts over.
BOOL g_bLoaded = FALSE;

}  // namespace

COLORREF CKivPMenuImages::VariantColor(int nState) {
    switch (nState) {
    case ImageGray: return RGB(0x80, 0x80, 0x80);
    case ImageLtGray: return RGB(0xC0, 0xC0, 0xC0);
    case ImageWhite: return RGB(0xFF, 0xFF, 0xFF);
    case ImageDkGray: return RGB(0x48, 0x48, 0x48);
    default: return RGB(0, 0, 0);
    }
}

// Turns the character table into a 24-bit bitmap that the caller owns and must delete. Returns
// null when the bitmap cannot be created.
HBITMAP CKivPMenuImages::CreateBuiltInBitmap() {
    const int cx = IdCount * 9, cy = 9;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;  // top-down: row 0 first
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    HBITMAP hbmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hbmp == nullptr) return nullptr;
    // Bitmap rows are padded to a multiple of 4 bytes: 297 pixels take 891 bytes, and (891 + 3) &
    // ~3 gives 892.
    const int stride = (cx * 3 + 3) & ~3;
    BYTE* p = static_cast<BYTE*>(pBits);
    for (int y = 0; y < cy; y++) {
        for (int x = 0; x < cx; x++) {
            // x / 9 picks the glyph and x % 9 its column. For x = 19, y = 3 that is glyph 2,
            // column 1, an 'x', so the pixel at byte 3 * 892 + 19 * 3 = 2733 becomes black.
            const bool ink = kGlyphs[x / 9][y][x % 9] == 'x';
            BYTE* px = p + y * stride + x * 3;
            px[0] = ink ? 0 : 0xFF;  // blue
            px[1] = 0;               // green
            px[2] = ink ? 0 : 0xFF;  // red
        }
    }
    ::GdiFlush();
    return hbmp;
}

BOOL CKivPMenuImages::Initialize() {
    if (g_bLoaded) return TRUE;
    CKivPResourceScope scope;
    CKivPButtonImages& black = Strip(ImageBlack);
    // Starts from an empty strip, so images left by an earlier attempt that failed do not shift
    // the glyph indices.
    black.Clear();
    black.SetImageSize(Size());
    // The program may bring its own glyphs under the library's id.
    HINSTANCE hInst = ::GetModuleHandle(nullptr);
    // The lookup comes first so that Load is tried only when the program has the resource; a
    // missing resource and a failed load both fall back to the built-in glyphs.
    if (::FindResource(hInst, MAKEINTRESOURCE(kResourceId), RT_BITMAP) == nullptr || !black.Load(kResourceId, hInst)) {
        HBITMAP hbmp = CreateBuiltInBitmap();
        const BOOL bAdded = hbmp != nullptr && black.AddImage(hbmp) >= 0;
        if (hbmp != nullptr) ::DeleteObject(hbmp);
        if (!bAdded) return FALSE;
    }
    black.SetImageSize(Size());
    if (black.GetTransparentColor() != kMagenta) black.SetTransparentColor(kMagenta);
    const int states[] = {ImageGray, ImageDkGray, ImageLtGray, ImageWhite};
    for (int nState : states) {
        CKivPButtonImages& strip = Strip(nState);
        if (!black.CopyTo(strip)) return FALSE;
        strip.RecolorImages(TRUE, RGB(0, 0, 0), VariantColor(nState));
        strip.SetTransparentColor(kMagenta);
    }
    g_bLoaded = TRUE;
    return TRUE;
}

void CKivPMenuImages::Draw(CDC* pDC, int id, const CPoint& pt, int nState, const CSize& size) {
    if (pDC == nullptr || id < 0 || id >= IdCount || !Initialize()) return;
    // An unknown state is drawn in black instead of indexing past the strips.
    if (nState < 0 || nState >= kStates) nState = ImageBlack;
    CKivPButtonImages& strip = Strip(nState);
    // The strips share their drawing surfaces with every other strip: the
    // glyph is drawn inside a bracket of its own.
    CKivPButtonImagesDrawState ds;
    if (!strip.PrepareDraw(ds, size)) return;
    strip.Draw(pDC, pt.x, pt.y, id);
    strip.EndDraw(ds);
}

void CKivPMenuImages::DrawCentred(CDC* pDC, int id, const CRect& rect, int nState) {
    const CSize size = Size();
    // Half of the spare room goes to the left and top, rounded down: a rectangle 16 pixels wide
    // leaves (16 - 9) / 2 = 3 pixels left of the glyph and 4 right of it.
    Draw(pDC, id, CPoint(rect.left + (rect.Width() - size.cx) / 2, rect.top + (rect.Height() - size.cy) / 2), nState);
}

void CKivPMenuImages::CleanUp() {
    // Tests the black strip, not the flag, so strips from a load that failed halfway are cleared
    // too.
    if (Strip(ImageBlack).GetCount() < 1) return;
    for (int i = 0; i < kStates; i++) Strip(i).Clear();
    g_bLoaded = FALSE;
}
