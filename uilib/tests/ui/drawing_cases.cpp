// Global colours, the draw helper and the classic theme, checked by pixels
// at computed points of a 32-bit drawing surface.
#include "uicore_support.h"

#include "KivPCaptionButton.h"
#include "KivPDrawHelper.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

namespace {
const COLORREF kFace = RGB(192, 192, 192);
const int kFaceAndHighlight[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
const COLORREF kFaceAndHighlightColours[] = {kFace, RGB(255, 255, 255)};
}  // namespace

UI_TEST(UiCoreLightBrushIsHalfwayBetweenFaceAndHighlight) {
    UiCoreSysColors colours(2, kFaceAndHighlight, kFaceAndHighlightColours);
    CKivPSystemData& g = KivGlobalData();
    UI_CHECK(g.bitsPerPixel > 8, "%d bits per pixel", g.bitsPerPixel);
    UiCoreCanvas canvas(8, 8, RGB(0, 0, 0));
    RECT rc = {0, 0, 8, 8};
    ::FillRect(canvas.Dc()->GetSafeHdc(), &rc, g.lightBrush);
    UI_CHECK(canvas.Pixel(3, 3) == RGB(0xDF, 0xDF, 0xDF), "light brush pixel %06lx", canvas.Pixel(3, 3));
    UI_CHECK(g.buttonFaceColor == kFace && g.barFaceColor == kFace, "face %06lx", g.buttonFaceColor);
}

UI_TEST(UiCoreGetColorCachesAllButTheLiveIndices) {
    CKivPSystemData& g = KivGlobalData();
    g.RefreshSystemColours();
    const COLORREF faceBefore = g.GetColor(COLOR_BTNFACE);
    // Change both without refreshing: the menu colour is read live, the
    // button face stays the cached one until the next refresh.
    const int elements[] = {COLOR_MENU, COLOR_BTNFACE};
    const COLORREF changed[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    ::SetSysColors(2, elements, changed);
    const COLORREF menu = g.GetColor(COLOR_MENU), face = g.GetColor(COLOR_BTNFACE);
    const COLORREF liveMenu = ::GetSysColor(COLOR_MENU);
    UiSetFixedSysColors();
    g.RefreshSystemColours();
    UI_CHECK(menu == liveMenu && menu == RGB(1, 2, 3), "GetColor(4) %06lx, live %06lx", menu, liveMenu);
    UI_CHECK(face == faceBefore, "cached face %06lx, before %06lx", face, faceBefore);
}

UI_TEST(UiCoreGripperLines) {
    struct Case {
        BOOL look2000;
        int expectedLines;
    } cases[] = {{TRUE, 1}, {FALSE, 2}};
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const BOOL oldLook = pTheme->look2000;
    for (const Case& c : cases) {
        pTheme->look2000 = c.look2000;
        UiCoreCanvas canvas(12, 24, KivGlobalData().barFaceColor);
        pTheme->OnDrawBarGripper(canvas.Dc(), CRect(0, 0, 12, 24), TRUE, nullptr);
        canvas.SavePng(c.look2000 ? "uicore_gripper_2000" : "uicore_gripper");
        // Each line is a 3-pixel frame(highlight, shadow): count the shadow
        // columns across the middle row.
        std::vector<int> shadowColumns;
        for (int x = 0; x < 12; x++)
            if (canvas.Pixel(x, 12) == KivGlobalData().barShadowColor) shadowColumns.push_back(x);
        UI_CHECK(static_cast<int>(shadowColumns.size()) == c.expectedLines, "look2000=%d: %d lines", c.look2000,
                 static_cast<int>(shadowColumns.size()));
        if (c.expectedLines == 2)
            UI_CHECK(shadowColumns[1] - shadowColumns[0] == 4, "lines %d apart", shadowColumns[1] - shadowColumns[0]);
        // The line's left column is highlight, two to the left of its shadow.
        UI_CHECK(canvas.Pixel(shadowColumns[0] - 2, 12) == KivGlobalData().barHighlightColor, "highlight column");
    }
    pTheme->look2000 = oldLook;
}

UI_TEST(UiCoreCaptionButtonGlyphColour) {
    struct Case {
        COLORREF button;
        COLORREF glyph;
    } cases[] = {
        {RGB(200, 200, 200), RGB(255, 255, 255)},
        {RGB(200, 200, 100), RGB(0, 0, 0)},
        {RGB(129, 129, 129), RGB(255, 255, 255)},
        {RGB(128, 255, 255), RGB(0, 0, 0)},
    };
    CKivPCaptionButton button(CKivPCaptionButton::HitCloseDocking);
    const CSize size = CKivPCaptionButton::GetSize();
    UI_CHECK(size == CSize(13, 13), "caption button %ldx%ld", size.cx, size.cy);
    for (const Case& c : cases) {
        button.m_clrForeground = c.button;
        UiCoreCanvas canvas(13, 13, c.button);
        CKivPVisualManager::GetInstance()->OnDrawCaptionButton(canvas.Dc(), &button, TRUE, TRUE, FALSE, FALSE);
        // The close glyph crosses at the centre of the button (9 + 2 * 2 wide).
        UI_CHECK(canvas.Pixel(6, 6) == c.glyph, "button %06lx: glyph %06lx", c.button, canvas.Pixel(6, 6));
    }
}

UI_TEST(UiCoreGradientAndHighlight) {
    UiCoreCanvas canvas(128, 96, RGB(100, 100, 100));
    CKivPDrawHelper dm(canvas.Dc());
    dm.FillGradient(CRect(0, 0, 128, 16), RGB(255, 0, 0), RGB(0, 0, 255), FALSE);
    UI_CHECK(canvas.Pixel(0, 5) == RGB(255, 0, 0), "left edge %06lx", canvas.Pixel(0, 5));
    UI_CHECK(canvas.Pixel(127, 5) == RGB(3, 0, 251), "right edge %06lx", canvas.Pixel(127, 5));
    // 64 rows: one per band, the start colour in the bottom row.
    dm.FillGradient(CRect(0, 32, 16, 96), RGB(0, 252, 0), RGB(0, 0, 0), TRUE);
    UI_CHECK(canvas.Pixel(3, 95) == RGB(0, 252, 0), "bottom edge %06lx", canvas.Pixel(3, 95));
    UI_CHECK(canvas.Pixel(3, 94) == RGB(0, 252 * 63 / 64, 0), "next row %06lx", canvas.Pixel(3, 94));
    UI_CHECK(canvas.Pixel(3, 32) == RGB(0, 252 / 64, 0), "top edge %06lx", canvas.Pixel(3, 32));

    // Highlighting: 100 % changes nothing; -1 moves halfway to the
    // highlight colour except where the transparent colour is.
    canvas.Dc()->FillSolidRect(64, 32, 8, 8, RGB(1, 2, 3));
    UI_CHECK(dm.HighlightRect(CRect(48, 16, 80, 48), 100), "100 %%");
    UI_CHECK(canvas.Pixel(50, 20) == RGB(100, 100, 100), "after 100 %%: %06lx", canvas.Pixel(50, 20));
    UI_CHECK(dm.HighlightRect(CRect(48, 16, 80, 48), -1, RGB(1, 2, 3)), "-1");
    const COLORREF h = KivGlobalData().buttonHighlightColor;
    const COLORREF expected = RGB((GetRValue(h) - 100) / 2 + 100, (GetGValue(h) - 100) / 2 + 100, (GetBValue(h) - 100) / 2 + 100);
    UI_CHECK(canvas.Pixel(50, 20) == expected, "halfway %06lx, expected %06lx", canvas.Pixel(50, 20), expected);
    UI_CHECK(canvas.Pixel(66, 34) == RGB(1, 2, 3), "transparent pixel %06lx", canvas.Pixel(66, 34));
    UI_CHECK(canvas.Pixel(90, 20) == RGB(100, 100, 100), "outside %06lx", canvas.Pixel(90, 20));
    canvas.SavePng("uicore_gradient");
}

UI_TEST(UiCoreStatusProgressRanges) {
    struct Case {
        int range, pos;
        int doneWidth;
    } cases[] = {{100, 50, 50}, {100, 250, 100}, {100, -5, 0}, {0, 10, 0}, {-3, 10, 0}};
    for (const Case& c : cases) {
        UiCoreCanvas canvas(100, 10, RGB(255, 255, 255));
        CKivPVisualManager::GetInstance()->OnDrawStatusBarProgress(canvas.Dc(), nullptr, CRect(0, 0, 100, 10), c.range,
                                                                    c.pos, RGB(0, 0, 255), (COLORREF)-1,
                                                                    (COLORREF)-1, FALSE);
        int done = 0;
        for (int x = 0; x < 100; x++)
            if (canvas.Pixel(x, 5) == RGB(0, 0, 255)) done++;
        UI_CHECK(done == c.doneWidth, "range %d pos %d: %d done", c.range, c.pos, done);
    }
}

UI_TEST(UiCoreThemeSelection) {
    CKivPVisualManager::SelectVisualTheme(nullptr);
    CKivPVisualManager* p1 = CKivPVisualManager::GetInstance();
    UI_CHECK(p1 == CKivPVisualManager::GetInstance(), "same object twice");
    UI_CHECK(p1->GetRuntimeClass() == RUNTIME_CLASS(CKivPVisualManager) && p1->autoDelete, "classic, owned");
    // A class that is not a theme changes nothing.
    CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CObject));
    UI_CHECK(CKivPVisualManager::GetCurrent() == p1, "foreign class ignored");
    {
        // A temporary theme neither becomes current nor clears the pointer.
        CKivPVisualManager temp(TRUE);
        UI_CHECK(CKivPVisualManager::GetCurrent() == p1, "temporary not current");
    }
    UI_CHECK(CKivPVisualManager::GetCurrent() == p1, "still current");
    // An application-owned theme is left to the application when another is
    // selected; destroying it later does not clear the new current theme.
    CKivPVisualManager::SelectVisualTheme(nullptr);
    CKivPVisualManager* pOwn = new CKivPVisualManager(FALSE);
    UI_CHECK(CKivPVisualManager::GetCurrent() == pOwn, "own theme current");
    CKivPVisualManager::SelectVisualTheme(nullptr);
    CKivPVisualManager* p2 = CKivPVisualManager::GetInstance();
    delete pOwn;
    UI_CHECK(CKivPVisualManager::GetCurrent() == p2, "current kept");
}
