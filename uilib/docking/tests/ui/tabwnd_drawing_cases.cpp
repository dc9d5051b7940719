// What the tab windows and caption buttons draw: a screenshot per tab style
// and location, checked by colours at computed points, and the caption
// buttons' hit codes, sizes and glyph colours.
#include "tabwnd_support.h"

#include "KivPCaptionButton.h"
#include "KivPFrameCaptionButton.h"
#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

namespace {

// Whether any pixel of the rectangle has the colour.
bool AnyPixel(const UiCapture& shot, const CRect& rect, COLORREF clr) {
    // The right and bottom edges are exclusive. Points outside the capture are skipped, so a tab
    // rectangle that runs past the window is searched only where it overlaps, and an empty
    // rectangle gives false.
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++)
            if (x >= 0 && y >= 0 && x < shot.Width() && y < shot.Height() && shot.Pixel(x, y) == clr) return true;
    return false;
}

}  // namespace

// Each case builds its own fixture, so no style or active tab carries over to the next. The tab
// rectangles index the capture directly, without an offset, so both must share one origin.
UI_TEST(TabWndEachStyleDraws) {
    const CKivPSystemData& g = KivGlobalData();
    struct Case {
        CKivPTabWnd::Style style;
        CKivPBaseTabWnd::Location location;
        const char* name;
    } cases[] = {
        {CKivPTabWnd::STYLE_3D, CKivPBaseTabWnd::LOCATION_BOTTOM, "tabwnd_style0_bottom"},
        {CKivPTabWnd::STYLE_3D, CKivPBaseTabWnd::LOCATION_TOP, "tabwnd_style0_top"},
        {CKivPTabWnd::STYLE_FLAT, CKivPBaseTabWnd::LOCATION_BOTTOM, "tabwnd_style1_bottom"},
        {CKivPTabWnd::STYLE_FLAT_SHARED_HORZ_SCROLL, CKivPBaseTabWnd::LOCATION_BOTTOM, "tabwnd_style2_bottom"},
        {CKivPTabWnd::STYLE_3D_SCROLLED, CKivPBaseTabWnd::LOCATION_TOP, "tabwnd_style3_top"},
        {CKivPTabWnd::STYLE_3D_SCROLLED, CKivPBaseTabWnd::LOCATION_BOTTOM, "tabwnd_style3_bottom"},
        {CKivPTabWnd::STYLE_3D_ONENOTE, CKivPBaseTabWnd::LOCATION_TOP, "tabwnd_style4_top"},
        {CKivPTabWnd::STYLE_3D_ONENOTE, CKivPBaseTabWnd::LOCATION_BOTTOM, "tabwnd_style4_bottom"},
    };
    for (const Case& c : cases) {
        TabFixture f(c.style, 360, 140, c.location, TRUE);
        for (const char* s : {"Salida", "Errores", "Grafica"}) f.AddPage(s);
        // The middle of three tabs is made active, which gives it a neighbour on both sides; tab 2
        // then serves as the inactive sample.
        f.tabs.SetActiveTab(1);
        // RDW_UPDATENOW paints before the call returns, and RDW_ALLCHILDREN takes in child
        // windows, so the capture does not show stale pixels.
        f.tabs.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        UiPump();
        UiCapture shot(f.tabs.m_hWnd);
        shot.SavePng(c.name);

        const CRect area = f.tabs.GetTabsRect();
        CRect rectActive, rectOther;
        f.tabs.GetTabRect(1, rectActive);
        f.tabs.GetTabRect(2, rectOther);
        // The strip check allows 2 pixels of overhang above and below, for an active tab drawn
        // slightly larger than the strip.
        UI_CHECK(!rectActive.IsRectEmpty() && rectActive.top >= area.top - 2 && rectActive.bottom <= area.bottom + 2,
                 "%s: active tab inside the strip", c.name);
        // Labels are drawn: text-coloured pixels inside each tab.
        UI_CHECK(AnyPixel(shot, rectActive, g.buttonTextColor) || AnyPixel(shot, rectActive, g.windowTextColor),
                 "%s: active label", c.name);
        UI_CHECK(AnyPixel(shot, rectOther, g.buttonTextColor), "%s: other label", c.name);
        // The active flat tab takes the window colour; 3-D tabs the face.
        const COLORREF fill = f.tabs.IsFlatTab() ? f.tabs.GetTabAreaColor() : g.barFaceColor;
        const int y = rectActive.CenterPoint().y;
        // The sample has to hit plain fill, since a border or label pixel would fail the exact
        // comparison. A tab 20 high starting at x = 50 is sampled at 50 + 10 + 3 = 63; OneNote
        // tabs are sampled 5 pixels inside the right edge instead.
        const int x = f.tabs.IsOneNoteStyle() ? rectActive.right - 5 : rectActive.left + rectActive.Height() / 2 + 3;
        UI_CHECK(shot.Pixel(x, y) == fill, "%s: active fill %06lx at %d,%d", c.name, shot.Pixel(x, y), x, y);
        // The page sits in the windows area, in the window colour.
        const CPoint pagePt = f.tabs.GetWndArea().CenterPoint();
        UI_CHECK(shot.Pixel(pagePt.x, pagePt.y) == g.windowColor, "%s: page %06lx", c.name,
                 shot.Pixel(pagePt.x, pagePt.y));
    }
}

UI_TEST(TabWndAutoColoursFillTheTabs) {
    TabFixture f(CKivPTabWnd::STYLE_3D, 360, 120, CKivPBaseTabWnd::LOCATION_TOP);
    for (const char* s : {"Uno", "Dos", "Tres"}) f.AddPage(s);
    f.tabs.EnableAutoColor(TRUE);
    // Tab 2 gets an explicit colour while tab 1 keeps the automatic one, so both sources are
    // compared with the drawing.
    f.tabs.SetTabBkColor(2, RGB(200, 30, 30));
    f.tabs.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    UiCapture shot(f.tabs.m_hWnd);
    shot.SavePng("tabwnd_autocolor");
    for (int i : {1, 2}) {
        CRect rect;
        f.tabs.GetTabRect(i, rect);
        const COLORREF want = f.tabs.GetTabColor(i);
        // A point near the lower left corner, to stay clear of the label.
        const int x = rect.left + 5, y = rect.bottom - 4;
        // COLORREF keeps red in the low byte, so the message reads blue, green, red: RGB(200, 30,
        // 30) prints as 1e1ec8.
        UI_CHECK(shot.Pixel(x, y) == want, "tab %d: %06lx, expected %06lx", i, shot.Pixel(x, y), want);
    }
}

UI_TEST(CaptionButtonsHitSizeAndDrawing) {
    // Hit codes and rectangles; a hidden button has none.
    CKivPCaptionButton close(CKivPCaptionButton::HitCloseMiniFrame), pin(CKivPCaptionButton::HitPin, TRUE), none;
    UI_CHECK(close.GetHit() == HTCLOSE && pin.GetHit() == HTMAXBUTTON && none.GetHit() == 0, "hit codes");
    // RGB() leaves the top byte zero, so (COLORREF)-1 cannot be mistaken for a real foreground
    // colour.
    UI_CHECK(pin.m_bLeftAlign && !close.m_bLeftAlign && close.m_bEnabled && close.m_clrForeground == (COLORREF)-1,
             "defaults");
    const CSize size = CKivPCaptionButton::GetSize();
    UI_CHECK(size == CSize(CKivPMenuImages::Size().cx + 4, CKivPMenuImages::Size().cy + 4), "%ldx%ld", size.cx,
             size.cy);
    close.m_ptOrg = CPoint(20, 3);
    UI_CHECK(close.GetRect() == CRect(20, 3, 20 + size.cx, 3 + size.cy), "rectangle");
    close.m_bHidden = TRUE;
    UI_CHECK(close.GetRect().IsRectEmpty(), "hidden: no room");

    // Differs from both glyph colours below, so an untouched pixel cannot pass for a drawn one.
    const COLORREF kBack = RGB(10, 120, 10);
    struct Case {
        bool frame;  // a frame caption button
        // ownerDisabled is passed to OnDraw, not stored in the button. In both frame rows it
        // contradicts the button's own flag, so the expected colour shows which of the two
        // decides.
        BOOL enabled, hidden, ownerDisabled;
        COLORREF glyph;  // at the glyph's centre; kBack when nothing is drawn
        const char* name;
    } cases[] = {
        {false, TRUE, FALSE, FALSE, RGB(0, 0, 0), "caption_button"},
        {false, FALSE, FALSE, FALSE, RGB(0x80, 0x80, 0x80), "caption_button_disabled"},  // own flag wins
        {false, TRUE, TRUE, FALSE, kBack, "caption_button_hidden"},
        {true, FALSE, FALSE, FALSE, RGB(0, 0, 0), "frame_caption_button"},  // follows the owner only
        {true, TRUE, FALSE, TRUE, RGB(0x80, 0x80, 0x80), "frame_caption_button_disabled"},
    };
    for (const Case& c : cases) {
        CKivPCaptionButton plain(CKivPCaptionButton::HitCloseDocking);
        CKivPFrameCaptionButton framed(CKivPCaptionButton::HitCloseMiniFrame);
        // Bound by reference, so OnDraw runs on the real object; a copy into the base type would
        // slice off the frame button's behaviour.
        CKivPCaptionButton& b = c.frame ? static_cast<CKivPCaptionButton&>(framed) : plain;
        b.m_bEnabled = c.enabled;
        b.m_bHidden = c.hidden;
        b.m_ptOrg = CPoint(2, 2);
        CDC dc;
        HDC hScreen = ::GetDC(nullptr);
        // The CDC owns the attached handle, which is why it is detached before DeleteDC at the
        // end; otherwise its destructor would delete the handle again.
        dc.Attach(::CreateCompatibleDC(hScreen));
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = 20;
        // A negative height makes the bitmap top-down, so row 0 comes first in memory, as the
        // index below expects.
        bmi.bmiHeader.biHeight = -20;
        bmi.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel fills one DWORD and rows need no padding, so a row is exactly 20
        // DWORDs.
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HBITMAP hBmp = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        ::ReleaseDC(nullptr, hScreen);
        // The old bitmap is kept to be selected back, because a bitmap still selected into a DC
        // cannot be deleted.
        HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hBmp);
        dc.FillSolidRect(0, 0, 20, 20, kBack);
        b.OnDraw(&dc, FALSE, TRUE, TRUE, c.ownerDisabled);
        ::GdiFlush();
        // Read after GdiFlush, since GDI may batch drawing, and before DeleteObject, which frees
        // these bits. The 2 is the button's origin: a 13 x 13 button gives (2 + 6) * 20 + 2 + 6 =
        // 168.
        const DWORD px = static_cast<DWORD*>(pBits)[(2 + size.cy / 2) * 20 + 2 + size.cx / 2];
        // The bitmap stores red in the high colour byte and COLORREF in the low one, so 0x102030
        // becomes 0x302010.
        const COLORREF got = RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
        ::SelectObject(dc.GetSafeHdc(), hOld);
        ::DeleteObject(hBmp);
        ::DeleteDC(dc.Detach());
        UI_CHECK(got == c.glyph, "%s: glyph centre %06lx, expected %06lx", c.name, got, c.glyph);
    }
}

namespace {
// Called from the menu's own message loop. Killing the timer first makes it fire once; EndMenu
// then closes the calling thread's menu.
VOID CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ::EndMenu();
}
}  // namespace

UI_TEST(FrameCaptionButtonCancelledMenuChoosesNothing) {
    CWnd host;
    UI_CHECK(host.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE | WS_CAPTION, 40, 40, 200, 100,
                           nullptr, nullptr),
             "owner window");
    host.SetForegroundWindow();
    // Activation may settle only as messages are handled, so it is awaited here rather than left
    // to disturb the open menu.
    UiPumpUntil([&] { return ::GetForegroundWindow() == host.m_hWnd && ::GetActiveWindow() == host.m_hWnd; }, 3000);
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 1234, "Pagina");
    CKivPFrameCaptionButton button(CKivPCaptionButton::HitMenu);
    // Neither 0 nor the item's 1234, so a result of 0 proves that ShowMenu wrote it.
    button.m_nMenuResult = 77;
    // The menu runs its own loop; a timer closes it without a choice.
    ::SetTimer(nullptr, 0, 300, EndMenuSoon);
    button.ShowMenu(hMenu, &host);
    UI_CHECK(button.m_nMenuResult == 0, "result %u", button.m_nMenuResult);
    UI_CHECK(!button.m_bPushed && !button.m_bDroppedDown, "released");
    ::DestroyMenu(hMenu);
    host.DestroyWindow();
}
