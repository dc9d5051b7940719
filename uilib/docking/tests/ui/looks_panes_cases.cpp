// Each look over the windows it draws: a tab window, a floating frame, a
// status bar, the outlook window's page buttons and the tasks pane, checked
// by colours at computed points under the harness's fixed colours, with a
// screenshot per look of a floating frame beside a tab window.
#include "dock_support.h"
#include "tabwnd_support.h"

#include "KivPFrameDocking.h"
#include "KivPMiniFrameWnd.h"
#include "KivPOutlookWnd.h"
#include "KivPStatusBar.h"
#include "KivPSystemData.h"
#include "KivPTaskPaneMiniFrameWnd.h"
#include "KivPTasksGroup.h"
#include "KivPTasksPane.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// One row per look. The class is what LookScope selects; the name goes into failure messages and
// PNG names, so two rows sharing a name would write to the same picture names.
struct LookCase {
    CRuntimeClass* pClass;
    const char* name;
};

// Every test in this file loops over this table. A row added here runs through all of them and is
// held to the classic expectations unless LookScope's casts recognise its class.
const LookCase kLooks[] = {{RUNTIME_CLASS(CKivPVisualManager), "classic"},
                           {RUNTIME_CLASS(CKivPVisualManagerXP), "xp"},
                           {RUNTIME_CLASS(CKivPVisualManager2003), "2003"}};

// The look selected under the harness's colours (the 2003 one without a
// visual style, so its face-based scheme); the classic look after.
struct LookScope {
    // The casts are what the tests branch on. pXP and p2003 stay null when the selected manager is
    // not of that kind, and both are null for the classic look. Where a test has a 2003 branch it
    // asks for p2003 first, so a 2003 manager that also casts to the XP one still gets its own
    // expectations.
    CKivPVisualManager* pLook = nullptr;
    CKivPVisualManagerXP* pXP = nullptr;
    CKivPVisualManager2003* p2003 = nullptr;
    explicit LookScope(CRuntimeClass* pClass) {
        // The order matters: the fixed system colours go in first, then the library's cached copy
        // is refreshed from them, and only then is the look selected, so that it can take its
        // colours from the fixed set.
        UiSetFixedSysColors();
        KivGlobalData().RefreshSystemColours();
        // The provider answers with fixed theme names, so the 2003 look does not depend on the
        // theme of the machine. It is installed before SelectVisualTheme so that the answer is
        // already in place when the look is created.
        CKivPVisualManager2003::SetThemeNameProvider([](std::string& f, std::string& c) {
            f = "light";
            c = "normalcolor";
            return true;
        });
        CKivPVisualManager::SelectVisualTheme(pClass);
        pLook = CKivPVisualManager::GetInstance();
        pXP = dynamic_cast<CKivPVisualManagerXP*>(pLook);
        p2003 = dynamic_cast<CKivPVisualManager2003*>(pLook);
    }
    // Runs at the end of each pass of a test's loop. Windows and fixtures declared after the scope
    // are destroyed before it, so they go while their look is still selected. The border flag
    // returns to TRUE whether or not the test changed it, which keeps one case from leaking into
    // the next.
    ~LookScope() {
        CKivPVisualManagerXP::flatStatusPaneBorders = TRUE;
        CKivPVisualManager2003::SetThemeNameProvider(nullptr);
        CKivPVisualManager::SelectVisualTheme(nullptr);
    }
};

// Every channel of c between those of a and b.
bool Between(COLORREF c, COLORREF a, COLORREF b) {
    // The bounds are inclusive and may come in either order, channel by channel, so callers need
    // not know which tone is lighter. For example 0xE0 lies between 0xFF and 0xC0, because min
    // gives 0xC0 and max 0xFF.
    auto in = [](int v, int x, int y) { return v >= std::min(x, y) && v <= std::max(x, y); };
    return in(GetRValue(c), GetRValue(a), GetRValue(b)) && in(GetGValue(c), GetGValue(a), GetGValue(b)) &&
           in(GetBValue(c), GetBValue(a), GetBValue(b));
}

// Looks for one exact match, for things whose precise pixel is not known, such as a label's
// strokes or a thin border. The right and bottom edges are exclusive, and an empty rectangle gives
// false.
bool AnyPixel(const UiCapture& shot, const CRect& rect, COLORREF clr) {
    // Clipped to the capture, so a caller may widen a rectangle by a pixel past the window's edge:
    // a left of -1 starts the scan at 0.
    for (int y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, shot.Height()); y++)
        for (int x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, shot.Width()); x++)
            if (shot.Pixel(x, y) == clr) return true;
    return false;
}

// Paints the window, captures it and saves the PNG before returning, so the picture exists even
// when a later colour check fails. The capture is a snapshot; a caller that changes the window
// needs a new one.
UiCapture Repainted(CWnd& wnd, const std::string& name) {
    // RDW_UPDATENOW paints before the call returns, RDW_ALLCHILDREN takes in the child windows,
    // and RDW_FRAME, which works only together with RDW_INVALIDATE, repaints the non-client area
    // too.
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    UiPump();
    UiCapture shot(wnd.m_hWnd);
    shot.SavePng(name.c_str());
    return shot;
}

// The screen's rectangle as PNG under the artefact folder.
void ScreenshotRect(const CRect& rect, const std::string& name) {
    // Drawing still on its way has to reach the screen first, because the pixels are copied from
    // the screen's DC and not from a window.
    UiFlushToScreen();
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = rect.Width();
    // A negative height makes the bitmap top-down, so the first row in memory is the top row of
    // the rectangle and the pixels can be handed on without turning them over.
    bmi.bmiHeader.biHeight = -rect.Height();
    bmi.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, so the whole image is one run of width times
    // height values. The 820 by 290 rectangle of the floating-frame test gives 237800 of them.
    bmi.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = ::CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    // The old object is kept because a bitmap cannot be deleted while it is selected into a DC; it
    // is selected back before DeleteObject below.
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    ::BitBlt(hMem, 0, 0, rect.Width(), rect.Height(), hScreen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    // The copy is taken after GdiFlush, since GDI may batch the BitBlt and the bits could
    // otherwise be read before it has run. The memory behind pBits belongs to the bitmap and goes
    // with it.
    std::vector<unsigned> pixels(static_cast<const unsigned*>(pBits),
                                 static_cast<const unsigned*>(pBits) + static_cast<size_t>(rect.Width()) * rect.Height());
    // The top byte of such a pixel carries no colour and may hold anything after a BitBlt;
    // clearing it leaves plain 0x00RRGGBB values for the writer.
    for (unsigned& p : pixels) p &= 0x00FFFFFFu;
    UiWritePng(UiArtefactDir() + "/" + name + ".png", rect.Width(), rect.Height(), pixels.data());
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
}

}  // namespace

UI_TEST(UiLooksTabWindowInEachLook) {
    // Kept as a reference because LookScope refreshes the global colours later, inside the loop,
    // and the checks must see the refreshed values.
    const CKivPSystemData& g = KivGlobalData();
    for (const LookCase& lc : kLooks) {
        LookScope scope(lc.pClass);
        TabFixture f(CKivPTabWnd::STYLE_3D, 360, 140, CKivPBaseTabWnd::LOCATION_TOP);
        for (const char* s : {"Salida", "Errores", "Grafica"}) f.AddPage(s);
        // The middle tab is made active, so tab 2 is an inactive neighbour and also the last one,
        // with the bare strip beyond it.
        f.tabs.SetActiveTab(1);
        const UiCapture shot = Repainted(f.tabs, std::string("looks_tabs_") + lc.name);
        CRect rectActive, rectOther;
        f.tabs.GetTabRect(1, rectActive);
        f.tabs.GetTabRect(2, rectOther);
        const CRect area = f.tabs.GetTabsRect();
        // The strip beyond the last tab, the active tab's face, and an
        // inactive tab near its far edge and near the page.
        const CPoint strip(area.right - 4, area.CenterPoint().y);
        // The distance from the left edge grows with the tab's height: in a tab 20 pixels high the
        // point lies 10 + 3 = 13 pixels in, at half height.
        const CPoint active(rectActive.left + rectActive.Height() / 2 + 3, rectActive.CenterPoint().y);
        const COLORREF clrStrip = shot.Pixel(strip.x, strip.y), clrActive = shot.Pixel(active.x, active.y);
        // The tabs are at the top and the page lies below them, so the sample near the tab's top
        // is the far one and the sample near its bottom is next to the page.
        const COLORREF otherFar = shot.Pixel(rectOther.left + 3, rectOther.top + 4);
        const COLORREF otherNear = shot.Pixel(rectOther.left + 3, rectOther.bottom - 2);
        UI_CHECK(AnyPixel(shot, rectOther, g.buttonTextColor), "%s: the other tab's label", lc.name);
        if (scope.p2003 != nullptr) {
            // Tabs in a gradient from their tone, the strip in the scheme's
            // light and dark tones.
            const COLORREF face = scope.p2003->tones.faceTone;
            // Both halves are needed: the inequality proves that there is a gradient at all, and
            // the range check after it that neither end is darker than the face tone in any
            // channel. A flat tab in the face tone would pass the range check alone.
            UI_CHECK(otherFar != otherNear, "%s: inactive tab gradient %06lx / %06lx", lc.name, otherFar, otherNear);
            UI_CHECK(Between(otherFar, face, RGB(255, 255, 255)) && Between(otherNear, face, RGB(255, 255, 255)),
                     "%s: tab tones %06lx %06lx from %06lx", lc.name, otherFar, otherNear, face);
            UI_CHECK(Between(clrStrip, scope.p2003->tones.lightTone, scope.p2003->tones.darkTone),
                     "%s: strip %06lx", lc.name, clrStrip);
            // Outlined in the border tone.
            UI_CHECK(AnyPixel(shot, CRect(rectOther.left, rectOther.top, rectOther.right, rectOther.top + 4),
                              scope.p2003->tones.borderTone),
                     "%s: border tone", lc.name);
        } else if (scope.pXP != nullptr) {
            // The active tab in the bar face on the light strip; the others
            // lie flat on it, closed by a short shadow line.
            UI_CHECK(clrActive == scope.pXP->barFaceColor, "%s: active %06lx", lc.name, clrActive);
            UI_CHECK(clrStrip == scope.pXP->colors.lightFace, "%s: strip %06lx", lc.name, clrStrip);
            UI_CHECK(otherFar == scope.pXP->colors.lightFace && otherNear == otherFar, "%s: flat tab %06lx",
                     lc.name, otherFar);
            // The right edge of a rectangle is exclusive, so right - 1 is the tab's last column.
            // Half height keeps the sample away from the lines at the top and bottom.
            UI_CHECK(shot.Pixel(rectOther.right - 1, rectOther.CenterPoint().y) == scope.pXP->shadowColor,
                     "%s: separator %06lx", lc.name, shot.Pixel(rectOther.right - 1, rectOther.CenterPoint().y));
            UI_CHECK(shot.Pixel(rectActive.right - 1, active.y) == g.buttonDarkShadowColor, "%s: dark right edge",
                     lc.name);
        } else {
            UI_CHECK(clrActive == g.barFaceColor && clrStrip == g.barFaceColor && otherNear == g.barFaceColor,
                     "%s: face %06lx %06lx %06lx", lc.name, clrActive, clrStrip, otherNear);
        }
    }
}

// Borders and caption are read from the screen rather than from a capture, so the frame has to be
// shown, on top and painted before its colours mean anything. Each look is tried with both border
// kinds.
UI_TEST(UiLooksFloatingFrameInEachLook) {
    const CKivPSystemData& g = KivGlobalData();
    for (const LookCase& lc : kLooks) {
        LookScope scope(lc.pClass);
        UiDockFixture fx(420, 260);
        CUiDockTestBar* pBar = fx.Dock(140, 60, 0, -1, RGB(0x40, 0x80, 0xC0));
        // The styles and the allowed sides are set before FloatControlBar, so the frame is made
        // for a bar that may already float and be closed.
        pBar->m_dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_CLOSE;
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pBar->FloatControlBar(CRect(120, 140, 260, 200), KIVP_DM_RECT), "%s: floated", lc.name);
        UiPump();
        auto* pFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->GetParent());
        UI_CHECK(pFrame != nullptr, "%s: in a floating frame", lc.name);
        TabFixture tabs(CKivPTabWnd::STYLE_3D_SCROLLED, 360, 140, CKivPBaseTabWnd::LOCATION_BOTTOM);
        for (const char* s : {"Salida", "Errores"}) tabs.AddPage(s);
        // Placed so that the tab window, 360 by 140 from (460, 20), ends at x 820 and y 160 and
        // fits into the screenshot rectangle below, to the right of the floating frame that starts
        // at x 120.
        tabs.host.SetWindowPos(nullptr, 460, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(pFrame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        for (int kind : {0, 1}) {
            pFrame->SetBorderKind(kind);
            pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
            CRect rectWindow, rectCaption;
            pFrame->GetWindowRect(rectWindow);
            pFrame->GetCaptionRect(rectCaption);
            const int y = rectWindow.CenterPoint().y;
            // The frame reaches the screen when Wine has shown and raised it.
            UiPumpUntil(
                [&] {
                    // The wait uses the same colours as the checks after it. Its result is not
                    // looked at: when the 3 seconds run out, those checks fail and report the
                    // colour that was really there.
                    const COLORREF c = UiScreenPixel(rectCaption.left + 1, rectCaption.top + 1);
                    return UiScreenPixel(rectWindow.left, y) == (kind == 1 ? RGB(0x7F, 0, 0) : g.buttonFaceColor) &&
                           UiScreenPixel(rectWindow.left + 1, y) == g.buttonHighlightColor &&
                           UiScreenPixel(rectWindow.right - 1, y) == g.buttonDarkShadowColor &&
                           (c == g.activeCaptionColor || c == g.inactiveCaptionColor);
                },
                3000);
            // The border by its kind in every look: the outer line, the lit
            // line, the face.
            const COLORREF outer = UiScreenPixel(rectWindow.left, y);
            UI_CHECK(outer == (kind == 1 ? RGB(0x7F, 0, 0) : g.buttonFaceColor), "%s kind %d: outer %06lx", lc.name,
                     kind, outer);
            UI_CHECK(UiScreenPixel(rectWindow.left + 1, y) == g.buttonHighlightColor, "%s: lit line", lc.name);
            UI_CHECK(UiScreenPixel(rectWindow.right - 1, y) == g.buttonDarkShadowColor, "%s: dark edge", lc.name);
            // The caption in the system's caption colours.
            const COLORREF caption = UiScreenPixel(rectCaption.left + 1, rectCaption.top + 1);
            // Either caption colour will do, because the test does not control whether the frame
            // is active.
            UI_CHECK(caption == g.activeCaptionColor || caption == g.inactiveCaptionColor, "%s: caption %06lx",
                     lc.name, caption);
        }
        // Taken after the loop over the kinds, so the picture shows the frame with border kind 1.
        CRect rectShot(10, 10, 830, 300);
        ScreenshotRect(rectShot, std::string("looks_floating_") + lc.name);
    }
}

UI_TEST(UiLooksStatusBarPanesInEachLook) {
    const CKivPSystemData& g = KivGlobalData();
    static const UINT kIndicators[] = {0, 0, 0};
    for (const LookCase& lc : kLooks) {
        for (BOOL bFlat : {TRUE, FALSE}) {
            // The flag is a static of the XP manager, so the classic look needs only one pass.
            // That makes five passes in all: one classic, and two each for the xp and 2003 looks.
            if (lc.pClass == RUNTIME_CLASS(CKivPVisualManager) && !bFlat) continue;
            LookScope scope(lc.pClass);
            // Has to be set before the bar paints, and after the scope of the previous pass has
            // ended, since LookScope's destructor sets it back to TRUE.
            CKivPVisualManagerXP::flatStatusPaneBorders = bFlat;
            // A CFrameWnd deletes itself once its window is destroyed, so the test ends it with
            // DestroyWindow and never with delete. The status bar is a local object whose window
            // goes with the frame while the object is still alive.
            auto* pFrame = new CFrameWnd;
            UI_CHECK(pFrame->Create(nullptr, "estado", WS_OVERLAPPEDWINDOW, CRect(30, 30, 430, 200)), "frame");
            CKivPStatusBar bar;
            UI_CHECK(bar.Create(pFrame) && bar.SetIndicators(kIndicators, 3), "status bar");
            bar.SetPaneInfo(1, 0, 0, 80);
            bar.SetPaneText(1, "Fila 12");
            pFrame->ShowWindow(SW_SHOWNORMAL);
            pFrame->RecalcLayout();
            const UiCapture shot = Repainted(bar, std::string("looks_status_") + lc.name + (bFlat ? "" : "_edge"));
            CRect rect;
            bar.GetItemRect(1, rect);
            const int y = rect.CenterPoint().y;
            // The classic look runs with bFlat TRUE as well, so the flag alone does not decide:
            // without an XP manager the sunken edge is expected.
            const bool flatFrame = scope.pXP != nullptr && bFlat;
            // Flat looks: one frame in the selection colour; else the
            // sunken edge, shadow at the left and light at the right.
            const COLORREF left = flatFrame ? RGB(10, 36, 106) : g.buttonShadowColor;
            const COLORREF right = flatFrame ? RGB(10, 36, 106) : g.buttonHighlightColor;
            // One pixel of play on either side of the edge: with rect.left at 100 the columns 99,
            // 100 and 101 are searched in a single row. The right edge below gets the same three
            // columns around right - 1.
            UI_CHECK(AnyPixel(shot, CRect(rect.left - 1, y, rect.left + 2, y + 1), left), "%s%s: left %06lx", lc.name,
                     bFlat ? "" : " edge", shot.Pixel(rect.left, y));
            UI_CHECK(AnyPixel(shot, CRect(rect.right - 2, y, rect.right + 1, y + 1), right), "%s%s: right %06lx",
                     lc.name, bFlat ? "" : " edge", shot.Pixel(rect.right - 1, y));
            pFrame->DestroyWindow();
            UiPump();
        }
    }
}

UI_TEST(UiLooksOutlookPageButtonsInEachLook) {
    const CKivPSystemData& g = KivGlobalData();
    for (const LookCase& lc : kLooks) {
        LookScope scope(lc.pClass);
        CTabHost host;
        UI_CHECK(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                               "outlook", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 200, 300, nullptr, nullptr),
                 "host");
        CKivPOutlookWnd wnd;
        UI_CHECK(wnd.Create(CRect(0, 0, 200, 300), &host, 101), "outlook window");
        // The vector owns the page objects, because a plain CWnd does not delete itself with its
        // window. Moving the unique_ptr in leaves the object where it is, so the pointer given to
        // AddTab stays good.
        std::vector<std::unique_ptr<CWnd>> pages;
        for (int i = 0; i < 3; i++) {
            auto page = std::make_unique<CWnd>();
            page->Create(AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "",
                         WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, 200 + i);
            wnd.AddTab(page.get(), i == 0 ? "Correo" : i == 1 ? "Agenda" : "Notas", (UINT)-1, FALSE);
            pages.push_back(std::move(page));
        }
        const UiCapture shot = Repainted(wnd, std::string("looks_outlook_") + lc.name);
        CRect r;
        wnd.GetTabRect(1, r);
        const COLORREF top = shot.Pixel(r.left + 4, r.top + 3), bottom = shot.Pixel(r.left + 4, r.bottom - 4);
        if (scope.p2003 != nullptr) {
            // Only the top sample is tied to the tones; the bottom one merely has to differ from
            // it.
            UI_CHECK(top != bottom && Between(top, scope.p2003->tones.faceTone, scope.p2003->tones.windowTone),
                     "%s: button gradient %06lx / %06lx", lc.name, top, bottom);
        } else {
            UI_CHECK(top == g.barFaceColor && bottom == top, "%s: button %06lx / %06lx", lc.name, top, bottom);
        }
        // Destroying the host takes the outlook window and the pages down while their C++ objects
        // still exist; the pump then clears the remaining messages before the next look.
        host.DestroyWindow();
        UiPump();
    }
}

UI_TEST(UiLooksTasksPaneInEachLook) {
    const CKivPSystemData& g = KivGlobalData();
    for (const LookCase& lc : kLooks) {
        LookScope scope(lc.pClass);
        auto* pFrame = new CFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "tareas", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(20, 20, 520, 460)),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        CKivPTasksPane pane;
        UI_CHECK(pane.Create("Tareas", pFrame, CRect(0, 0, 220, 380), TRUE, 1301,
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT, 0x20,
                             KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE),
                 "pane");
        pane.m_bAnimationEnabled = FALSE;
        pane.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pane.DockToFrameEdge(CBRS_ALIGN_LEFT), "docked");
        const int g0 = pane.AddGroup(0, "Archivo");
        pane.AddTask(g0, "Abrir", -1, 40101);
        pane.AddTask(g0, "Guardar", -1, 40102);
        const int g1 = pane.AddGroup(0, "Imprimir", FALSE, TRUE);
        pane.AddTask(g1, "Imprimir", -1, 40103);
        pFrame->RecalcLayout();
        UiPump();
        const UiCapture shot = Repainted(pane, std::string("looks_tasks_") + lc.name);
        const CKivPTasksGroup* pGroup = pane.GetTaskGroup(g0);
        UI_CHECK(pGroup != nullptr && !pGroup->m_rect.IsRectEmpty(), "%s: group laid out", lc.name);
        // The rectangles are copied while they still match the capture just taken; the group and
        // tasks added further down lead to a new layout.
        const CRect band = pGroup->m_rect, area = pGroup->m_rectGroup;
        // Two points at the same height, so any difference between them is a change across the
        // caption. The right one stays 30 pixels clear of the band's end.
        const COLORREF capLeft = shot.Pixel(band.left + 3, band.CenterPoint().y);
        const COLORREF capRight = shot.Pixel(band.right - 30, band.CenterPoint().y);
        const COLORREF inside = shot.Pixel(area.left + 3, area.bottom - 3);
        if (scope.p2003 != nullptr) {
            // A light gradient across the caption, the pane's fill below.
            const COLORREF from = scope.p2003->tones.windowTone, to = scope.p2003->tasksTones[5];
            UI_CHECK(capLeft != capRight && Between(capLeft, from, to) && Between(capRight, from, to),
                     "%s: caption %06lx..%06lx", lc.name, capLeft, capRight);
            UI_CHECK(inside == scope.p2003->tasksTones[2], "%s: area %06lx", lc.name, inside);
        } else if (scope.pXP != nullptr) {
            UI_CHECK(capLeft == scope.pXP->barFaceColor && capRight == capLeft, "%s: caption %06lx", lc.name, capLeft);
            UI_CHECK(inside == scope.pXP->menuFaceColor, "%s: area %06lx", lc.name, inside);
        } else {
            UI_CHECK(capLeft == g.buttonFaceColor && capRight == capLeft, "%s: caption %06lx", lc.name, capLeft);
            UI_CHECK(inside == g.windowColor, "%s: area %06lx", lc.name, inside);
        }

        // More tasks than the pane holds: the down scroll area, a gradient of
        // the pane's tones in the 2003 look, a flat button in the others.
        const int gMore = pane.AddGroup(0, "Recientes");
        // Thirty tasks with the ids 40110 to 40139, clear of the three used above, to make the
        // list taller than the pane.
        for (int i = 0; i < 30; i++) pane.AddTask(gMore, "Documento", -1, 40110 + i);
        pane.RecalcLayout();
        UiPump();
        const UiCapture scrolled = Repainted(pane, std::string("looks_tasks_scroll_") + lc.name);
        const CRect down = pane.GetScrollDownRect();
        // The list has not been scrolled yet, so there is something below and nothing above: the
        // down area must exist and the up area must be empty.
        UI_CHECK(!down.IsRectEmpty() && pane.GetScrollUpRect().IsRectEmpty(), "%s: only the down area", lc.name);
        const COLORREF downFill = scrolled.Pixel(down.left + 3, down.top + 2);
        if (scope.p2003 != nullptr) {
            UI_CHECK(Between(downFill, scope.p2003->tasksTones[0], scope.p2003->tasksTones[1]) &&
                         scrolled.Pixel(down.left, down.CenterPoint().y) == scope.p2003->tasksTones[4],
                     "%s: scroll area %06lx, frame %06lx", lc.name, downFill,
                     scrolled.Pixel(down.left, down.CenterPoint().y));
        } else {
            const COLORREF face = scope.pXP != nullptr ? scope.pXP->barFaceColor : g.buttonFaceColor;
            UI_CHECK(downFill == face, "%s: scroll area %06lx", lc.name, downFill);
        }

        // Floating in its own frame: the flat looks paint its caption in the
        // bar face and its border through the caption brush, then the light
        // brush.
        UI_CHECK(pane.FloatControlBar(CRect(560, 120, 780, 480), KIVP_DM_RECT), "%s: floated", lc.name);
        UiPump();
        // The downcast gives null for any other class, so a pane floated in an ordinary floating
        // frame fails the check that follows.
        auto* pMini = DYNAMIC_DOWNCAST(CKivPTaskPaneMiniFrameWnd, pane.GetParentMiniFrame(TRUE));
        UI_CHECK(pMini != nullptr, "%s: a tasks-pane frame", lc.name);
        ::SetWindowPos(pMini->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
        pMini->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        CRect rectWindow, rectCaption;
        pMini->GetWindowRect(rectWindow);
        pMini->GetCaptionRect(rectCaption);
        const int y = rectWindow.CenterPoint().y;
        // The frame reaches the screen when Wine has shown and raised it.
        UiPumpUntil(
            [&] {
                const COLORREF r = UiScreenPixel(rectWindow.left, y);
                const COLORREF c = UiScreenPixel(rectCaption.left + 1, rectCaption.top + 1);
                // Unlike the checks above, this has no branch of its own for the 2003 look: any
                // manager that casts to the XP one is held to the same caption and ring, taken
                // from its own colour members.
                if (scope.pXP != nullptr) return c == scope.pXP->barFaceColor && r == scope.pXP->colors.caption;
                return r == g.buttonFaceColor && (c == g.activeCaptionColor || c == g.inactiveCaptionColor);
            },
            3000);
        ScreenshotWindow(pMini->m_hWnd, (std::string("looks_tasks_floating_") + lc.name).c_str());
        const COLORREF ring = UiScreenPixel(rectWindow.left, y), caption = UiScreenPixel(rectCaption.left + 1, rectCaption.top + 1);
        if (scope.pXP != nullptr) {
            UI_CHECK(caption == scope.pXP->barFaceColor, "%s: caption %06lx", lc.name, caption);
            UI_CHECK(ring == scope.pXP->colors.caption, "%s: ring %06lx", lc.name, ring);
            // The third column from the left, inside the outer ring. The check asks only that it
            // differ from the ring and from the face colour, so it shows that a second band is
            // drawn without fixing its tone.
            const COLORREF light = UiScreenPixel(rectWindow.left + 2, y);
            UI_CHECK(light != ring && light != g.buttonFaceColor, "%s: light ring %06lx", lc.name, light);
        } else {
            UI_CHECK(ring == g.buttonFaceColor, "%s: ring %06lx", lc.name, ring);
            UI_CHECK(caption == g.activeCaptionColor || caption == g.inactiveCaptionColor, "%s: caption %06lx",
                     lc.name, caption);
        }
        pFrame->DestroyWindow();
        UiPump();
    }
}
