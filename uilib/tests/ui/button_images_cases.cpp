// Image strips: loading from resources and files, the colours they take,
// the disabled forms and saving user images, checked by pixel probes.
#include <cstdlib>
#include <string>
#include <vector>

#include "KivPBmpFile.h"
#include "KivPButtonImages.h"
#include "KivPVisualManager.h"
#include "uicore_support.h"

namespace {
// One strip for each colour depth. kStrip24 holds two cells and kStrip4 one, which the expected
// counts and offsets rely on. The probes mostly take (1,1) as background and (5,5) as a point
// inside the shape.
const UINT kStrip24 = 28201, kStrip32 = 28202, kStrip4 = 28203;

// Compares channel by channel, so rounding in a blend does not fail a case: with the default
// tolerance 126 matches 128, but 125 does not.
bool Near(COLORREF a, COLORREF b, int tolerance = 2) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Draws one cell of the strip on a canvas of the given colour.
void DrawCell(CKivPButtonImages& images, UiCoreCanvas& canvas, int iImage, BOOL bDisabled = FALSE) {
    // Draw has to stand between PrepareDraw and EndDraw, which share ds. The cell goes to (0,0),
    // so canvas coordinates are also cell coordinates.
    CKivPButtonImagesDrawState ds;
    UI_CHECK(images.PrepareDraw(ds), "PrepareDraw");
    UI_CHECK(images.Draw(canvas.Dc(), 0, 0, iImage, FALSE, bDisabled), "Draw %d", iImage);
    images.EndDraw(ds);
}

std::string TempDir() {
    char szTemp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, szTemp);
    // The process id keeps test programs running at the same time apart, and the closing backslash
    // lets callers append a file name directly.
    std::string dir = std::string(szTemp) + "kivimg" + std::to_string(::GetCurrentProcessId()) + "\\";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// A file that cannot be opened reads as an empty string, so a comparison of its contents fails
// instead of the read.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) bytes.append(buf, n);
    fclose(f);
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A .bmp file holding the two-cell 24-bit resource strip.
void WriteStripFile(const std::string& path) {
    // LR_CREATEDIBSECTION keeps the resource's own colour format instead of converting it to the
    // display's.
    HBITMAP hbmp = (HBITMAP)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(kStrip24), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION);
    UI_CHECK(hbmp != nullptr, "strip resource");
    // The DIB is a separate memory block, so the bitmap can go at once; the block itself is freed
    // here after writing.
    HGLOBAL hDib = CKivPButtonImages::CreateDIB(hbmp);
    ::DeleteObject(hbmp);
    UI_CHECK(hDib != nullptr, "CreateDIB");
    const BOOL bOk = KivPWriteBmpFile(path.c_str(), static_cast<const BYTE*>(::GlobalLock(hDib)), ::GlobalSize(hDib));
    ::GlobalUnlock(hDib);
    ::GlobalFree(hDib);
    // Checked only after the block is unlocked and freed, so a failed write does not leave it
    // behind.
    UI_CHECK(bOk, "writing %s", path.c_str());
}
}  // namespace

UI_TEST(ToolbarImagesAddingAResourceTwiceKeepsTheCount) {
    CKivPButtonImages images;
    // TRUE asks Load to add to the strip. kStrip24 brings two cells, and loading it again finds
    // them already there; kStrip4 then adds one cell behind them, which gives count 3 and offset
    // 2.
    UI_CHECK(images.Load(kStrip24, nullptr, TRUE) && images.GetCount() == 2, "count %d", images.GetCount());
    UI_CHECK(images.Load(kStrip24, nullptr, TRUE) && images.GetCount() == 2, "count %d", images.GetCount());
    UI_CHECK(images.Load(kStrip4, nullptr, TRUE) && images.GetCount() == 3, "count %d", images.GetCount());
    UI_CHECK(images.GetResourceOffset(kStrip4) == 2 && images.GetResourceOffset(kStrip24) == 0, "offsets %d %d",
             images.GetResourceOffset(kStrip24), images.GetResourceOffset(kStrip4));
    // Without add the strip starts again.
    UI_CHECK(images.Load(kStrip4) && images.GetCount() == 1 && images.GetResourceOffset(kStrip24) == -1, "count %d",
             images.GetCount());
    UI_CHECK(!images.Load(4711), "a missing resource loads");
}

UI_TEST(ToolbarImagesStripsTakeTheSystemColours) {
    // The harness's face colour is not the standard light grey, so a strip
    // that kept 0xC0C0C0 shows.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    UI_CHECK(face != RGB(192, 192, 192), "face %06lx", face);
    struct Case {
        UINT id;
        int x, y;
        COLORREF expected;
    } cases[] = {
        {kStrip24, 1, 1, face},             // recoloured pixel by pixel
        {kStrip24, 5, 5, RGB(255, 0, 0)},   // other colours stay
        {kStrip4, 1, 1, face},              // colour table mapped at load
        {kStrip4, 5, 5, RGB(0, 0, 0)},
        {kStrip32, 1, 1, RGB(100, 50, 25)},  // premultiplied, over black
        {kStrip32, 5, 5, RGB(255, 0, 0)},
    };
    for (const Case& c : cases) {
        CKivPButtonImages images;
        UI_CHECK(images.Load(c.id), "load %u", c.id);
        // Over black the blend src + dst * (1 - alpha) adds nothing to src, so the 32-bit cell
        // shows its premultiplied values, 100, 50, 25, unchanged.
        UiCoreCanvas canvas(16, 15, RGB(0, 0, 0));
        DrawCell(images, canvas, 0);
        UI_CHECK(Near(canvas.Pixel(c.x, c.y), c.expected), "strip %u at %d,%d: %06lx, expected %06lx", c.id, c.x, c.y,
                 canvas.Pixel(c.x, c.y), c.expected);
    }
}

UI_TEST(ToolbarImagesDisabledCells) {
    // A 32-bit cell is blended at half opacity over what is beneath it.
    CKivPButtonImages deep;
    UI_CHECK(deep.Load(kStrip32), "32-bit strip");
    UiCoreCanvas white(16, 15, RGB(255, 255, 255));
    DrawCell(deep, white, 0, TRUE);
    white.SavePng("toolbar_images_disabled32");
    // Half of red over white keeps red at 255, while green and blue get 0 from the cell and about
    // 128 from the canvas. Near allows for 127 or 128.
    UI_CHECK(Near(white.Pixel(5, 5), RGB(255, 128, 128)), "opaque red at half: %06lx", white.Pixel(5, 5));

    // A 16-colour cell is embossed: the shape in the shadow colour, the
    // highlight one pixel down and right, the background untouched.
    CKivPButtonImages shallow;
    UI_CHECK(shallow.Load(kStrip4), "16-colour strip");
    const COLORREF blue = RGB(0, 0, 255);
    // Two pixels larger each way than the 16x15 cell, which leaves room for a highlight that is
    // shifted by one.
    UiCoreCanvas canvas(18, 17, blue);
    DrawCell(shallow, canvas, 0, TRUE);
    canvas.SavePng("toolbar_images_disabled4");
    UI_CHECK(canvas.Pixel(5, 5) == ::GetSysColor(COLOR_BTNSHADOW), "shape %06lx", canvas.Pixel(5, 5));
    // The square covers 4 to 8 on both axes and its highlight 5 to 9, so (1,1) and (12,12) lie
    // outside both.
    UI_CHECK(canvas.Pixel(1, 1) == blue && canvas.Pixel(12, 12) == blue, "background %06lx", canvas.Pixel(1, 1));
    // The square's last pixel (8,8) moves to (9,9), just outside the shape, where the highlight is
    // not covered by the shadow colour. It is expected only when the visual manager embosses.
    if (CKivPVisualManager::GetInstance()->IsEmbossDisabledImage())
        UI_CHECK(canvas.Pixel(9, 9) == ::GetSysColor(COLOR_BTNHIGHLIGHT), "emboss %06lx", canvas.Pixel(9, 9));

    // Outside the strip nothing is drawn.
    CKivPButtonImagesDrawState ds;
    UI_CHECK(shallow.PrepareDraw(ds), "PrepareDraw");
    // The strip has a single cell, so 1 is the first index past its end and -1 lies before its
    // start. Draw must report FALSE for both.
    UI_CHECK(!shallow.Draw(canvas.Dc(), 0, 0, 1) && !shallow.Draw(canvas.Dc(), 0, 0, -1), "index outside drawn");
    shallow.EndDraw(ds);
}

// Takes a two-cell file, adds a third cell, saves and reloads, then compares the two strips as
// drawn. A last look at the saved file without the image class shows which colours were really
// stored.
UI_TEST(ToolbarImagesUserStripSavedAndLoadedBack) {
    const std::string dir = TempDir();
    const std::string source = dir + "a.bmp", saved = dir + "u.bmp";
    WriteStripFile(source);

    CKivPButtonImages images;
    UI_CHECK(images.LoadFromFile(source.c_str()) && images.IsUserImages() && images.GetCount() == 2, "count %d",
             images.GetCount());
    // LR_LOADMAP3DCOLORS turns the light grey of the colour table into the system face colour, so
    // the new cell has the same background as strips that were recoloured on loading.
    HBITMAP hbmp = (HBITMAP)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(kStrip4), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    // The new cell gets index 2, behind 0 and 1. The bitmap is deleted right afterwards and the
    // cell drawn later, so the case relies on the strip holding its own pixels.
    UI_CHECK(images.AddImage(hbmp) == 2 && images.IsModified(), "added");
    ::DeleteObject(hbmp);
    UI_CHECK(images.Save(saved.c_str()) && !images.IsModified(), "save");
    UI_CHECK(ReadFile(saved).substr(0, 2) == "BM", "file header");

    CKivPButtonImages reloaded;
    UI_CHECK(reloaded.LoadFromFile(saved.c_str()) && reloaded.GetCount() == 3, "count %d", reloaded.GetCount());
    for (int i = 0; i < 3; i++) {
        // Both canvases start in the same blue, so a pixel left undrawn in only one of them shows
        // up as a difference.
        UiCoreCanvas a(16, 15, RGB(0, 0, 255)), b(16, 15, RGB(0, 0, 255));
        DrawCell(images, a, i);
        DrawCell(reloaded, b, i);
        for (int y = 0; y < 15; y++)
            for (int x = 0; x < 16; x++)
                UI_CHECK(a.Pixel(x, y) == b.Pixel(x, y), "cell %d at %d,%d: %06lx, reloaded %06lx", i, x, y,
                         a.Pixel(x, y), b.Pixel(x, y));
    }
    // The saved file keeps the standard light grey, not this desktop's face.
    CKivPButtonImages raw;
    // Loaded without LR_LOADMAP3DCOLORS, so the system maps no greys and the pixels are those in
    // the file.
    HBITMAP hRaw = (HBITMAP)::LoadImageA(nullptr, saved.c_str(), IMAGE_BITMAP, 0, 0,
                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    UI_CHECK(hRaw != nullptr, "raw load");
    UiCoreCanvas rawCanvas(4, 4, RGB(0, 0, 0));
    HDC hdc = ::CreateCompatibleDC(nullptr);
    // The previous object is selected back before the bitmap is deleted, because GDI does not
    // delete a bitmap that is still selected into a DC.
    HGDIOBJ hOld = ::SelectObject(hdc, hRaw);
    ::BitBlt(rawCanvas.Dc()->GetSafeHdc(), 0, 0, 4, 4, hdc, 0, 0, SRCCOPY);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    ::DeleteObject(hRaw);
    UI_CHECK(rawCanvas.Pixel(1, 1) == RGB(192, 192, 192), "saved face %06lx", rawCanvas.Pixel(1, 1));
    ::DeleteFileA(source.c_str());
    ::DeleteFileA(saved.c_str());
    ::RemoveDirectoryA(dir.c_str());
}

UI_TEST(ToolbarImagesSavingWritesOnlyWhatChanged) {
    const std::string dir = TempDir();
    const std::string source = dir + "a.bmp", other = dir + "b.bmp";
    WriteStripFile(source);

    // Unmodified and saved to its own file: nothing is written.
    CKivPButtonImages images;
    UI_CHECK(images.LoadFromFile(source.c_str()), "load");
    // The strip is already in memory, so these two bytes act as a marker: if Save wrote to its own
    // file, they would be gone.
    WriteFile(source, "XX");
    UI_CHECK(images.Save(), "save unmodified");
    UI_CHECK(ReadFile(source) == "XX", "the file was rewritten");
    // Another target gets the strip even when nothing changed.
    UI_CHECK(images.Save(other.c_str()) && ReadFile(other).substr(0, 2) == "BM", "save elsewhere");

    // A read-only file refuses, and so do strips from resources.
    ::SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_READONLY);
    // The attribute is set before loading, so the strip can know from the start that its file is
    // read-only.
    CKivPButtonImages readOnly;
    UI_CHECK(readOnly.LoadFromFile(other.c_str()) && readOnly.IsReadOnly(), "read-only load");
    HBITMAP hbmp = (HBITMAP)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(kStrip4), IMAGE_BITMAP, 0, 0,
                                        LR_CREATEDIBSECTION);
    // Adding works in memory even though the file is read-only. It also gives Save a change to
    // write, so the refusal cannot be mistaken for the unmodified case above.
    UI_CHECK(readOnly.AddImage(hbmp) == 2 && !readOnly.Save(), "read-only saved");
    ::DeleteObject(hbmp);
    ::SetFileAttributesA(other.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The file is writable again by now, so the refusal here comes from the strip's origin in a
    // resource and not from the file. DeleteFileA at the end needs the attribute cleared too.
    CKivPButtonImages resource;
    UI_CHECK(resource.Load(kStrip24) && !resource.Save(other.c_str()), "resource strip saved");
    // The object still held kStrip24; a failed load must leave it empty, not with the old cells.
    UI_CHECK(!resource.LoadFromFile((dir + "missing.bmp").c_str()) && resource.GetCount() == 0, "missing file");
    ::DeleteFileA(source.c_str());
    ::DeleteFileA(other.c_str());
    ::RemoveDirectoryA(dir.c_str());
}

UI_TEST(ToolbarImagesTransparentAndStretchedCells) {
    // The 16-colour cell is a black 5x5 square at (4,4) on the face colour.
    const COLORREF blue = RGB(0, 0, 255);
    struct Case {
        COLORREF transparent;  // -1: none
        CSize size;
        int xGlyph, xBack;  // probes on the diagonal
        COLORREF back;      // expected at xBack
    } cases[] = {
        {::GetSysColor(COLOR_BTNFACE), CSize(0, 0), 5, 1, blue},
        {(COLORREF)-1, CSize(32, 30), 10, 2, blue},  // stretched: the face is left out too
        {(COLORREF)-1, CSize(0, 0), 5, 1, ::GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        CKivPButtonImages images;
        UI_CHECK(images.Load(kStrip4), "16-colour strip");
        images.SetTransparentColor(c.transparent);
        // Larger than the 32x30 stretched cell, so every size in the table fits on the canvas.
        UiCoreCanvas canvas(34, 32, blue);
        CKivPButtonImagesDrawState ds;
        UI_CHECK(images.PrepareDraw(ds, c.size), "PrepareDraw");
        UI_CHECK(images.Draw(canvas.Dc(), 0, 0, 0), "Draw");
        images.EndDraw(ds);
        // Stretching to 32x30 doubles the cell: the square from 4 to 8 then covers 8 to 17, which
        // puts probe 10 inside it and probe 2 on the background.
        UI_CHECK(canvas.Pixel(c.xGlyph, c.xGlyph) == RGB(0, 0, 0) && canvas.Pixel(c.xBack, c.xBack) == c.back,
                 "size %ldx%ld: glyph %06lx, background %06lx", c.size.cx, c.size.cy,
                 canvas.Pixel(c.xGlyph, c.xGlyph), canvas.Pixel(c.xBack, c.xBack));
        // In the stretched case (20,20) comes from cell pixel (10,10), below and right of the
        // square, so its face colour must be left out as well.
        UI_CHECK(c.size.cx == 0 || canvas.Pixel(20, 20) == blue, "beyond the image %06lx", canvas.Pixel(20, 20));
    }
}

UI_TEST(ToolbarImagesFadedCopyOnlyWhenAsked) {
    CKivPButtonImages images;
    UI_CHECK(images.Load(kStrip24), "24-bit strip");
    // A faded copy can be had from the 24-bit strip too, although the last case in the table shows
    // that Draw does not use it.
    UI_CHECK(images.GetFadedImage() != nullptr, "no faded copy");
    // Shallow strips draw the faded copy when asked; the 24-bit one never.
    CKivPButtonImages shallow;
    UI_CHECK(shallow.Load(kStrip4), "16-colour strip");
    struct Case {
        CKivPButtonImages* pImages;
        BOOL bFade;
        bool lighter;
    } cases[] = {{&shallow, TRUE, true}, {&shallow, FALSE, false}, {&images, TRUE, false}};
    for (const Case& c : cases) {
        UiCoreCanvas plain(16, 15, RGB(0, 0, 0)), faded(16, 15, RGB(0, 0, 0));
        DrawCell(*c.pImages, plain, 0);
        CKivPButtonImagesDrawState ds;
        UI_CHECK(c.pImages->PrepareDraw(ds, CSize(0, 0), c.bFade), "PrepareDraw");
        // The closing TRUE is the same in every case, so for the shallow strip only the fade flag
        // given to PrepareDraw decides whether the glyph changes.
        c.pImages->Draw(faded.Dc(), 0, 0, 0, FALSE, FALSE, FALSE, FALSE, TRUE);
        c.pImages->EndDraw(ds);
        // The face colour is kept; what is lighter shows in the glyph.
        UI_CHECK(faded.Pixel(1, 1) == plain.Pixel(1, 1), "face %06lx", faded.Pixel(1, 1));
        // Any difference from the plain glyph counts here; the direction of the change is not
        // measured.
        const bool lighter = faded.Pixel(5, 5) != plain.Pixel(5, 5);
        UI_CHECK(lighter == c.lighter, "fade %d: glyph %06lx, plain %06lx", c.bFade, faded.Pixel(5, 5),
                 plain.Pixel(5, 5));
    }
}

UI_TEST(ToolbarImagesCellCopiedToTheClipboard) {
    CKivPButtonImages images;
    UI_CHECK(images.Load(kStrip24), "24-bit strip");
    UI_CHECK(images.CopyImageToClipboard(0), "copy");
    UI_CHECK(::OpenClipboard(nullptr), "open clipboard");
    // The handle stays the property of the clipboard: it is not deleted here, and its pixels are
    // copied out before CloseClipboard.
    HBITMAP hbmp = (HBITMAP)::GetClipboardData(CF_BITMAP);
    // Blue is neither of the colours expected below, so a canvas that was never drawn on cannot
    // pass.
    UiCoreCanvas canvas(16, 15, RGB(0, 0, 255));
    if (hbmp != nullptr) {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ hOld = ::SelectObject(hdc, hbmp);
        ::BitBlt(canvas.Dc()->GetSafeHdc(), 0, 0, 16, 15, hdc, 0, 0, SRCCOPY);
        ::SelectObject(hdc, hOld);
        ::DeleteDC(hdc);
    }
    ::CloseClipboard();
    // The checks wait until the clipboard is closed, so a failure does not keep it locked for
    // other programs.
    UI_CHECK(hbmp != nullptr, "no bitmap on the clipboard");
    // The background is the system face colour, so the copy is taken from the strip as recoloured
    // on loading, not from the raw resource.
    UI_CHECK(canvas.Pixel(5, 5) == RGB(255, 0, 0) && canvas.Pixel(1, 1) == ::GetSysColor(COLOR_BTNFACE),
             "copied cell %06lx %06lx", canvas.Pixel(5, 5), canvas.Pixel(1, 1));
}
