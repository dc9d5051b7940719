// A tool bar's labels as each look colours them: the tool bars' own text
// colour on a hot button, the button text otherwise.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

const UINT kBarResource = 28210;  // toolbar_cases.rc: Open, Close, Grid, ...

// The rectangle is clamped to the capture first, so a label running past the bar's edge reads no
// outside pixel, and an empty overlap gives false. The match is exact: one pixel of the pure
// colour is enough, a blended one does not count.
bool AnyPixel(const UiCapture& shot, const CRect& rect, COLORREF clr) {
    for (int y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, shot.Height()); y++)
        for (int x = std::max<LONG>(rect.left, 0); x < std::min<LONG>(rect.right, shot.Width()); x++)
            if (shot.Pixel(x, y) == clr) return true;
    return false;
}

}  // namespace

UI_TEST(ToolBarLooksColourTheHotLabel) {
    UiSetFixedSysColors();
    const COLORREF kChosen = RGB(200, 0, 0);
    // The text colour and the selected look are static state that outlives the test; the
    // destructor puts both back however the scope is left.
    struct Restore {
        ~Restore() {
            CKivPToolBar::m_clrTextColor = (COLORREF)-1;
            CKivPVisualManager::SelectVisualTheme(nullptr);
        }
    } restore;
    const struct {
        CRuntimeClass* pClass;
        const char* name;
    } looks[] = {{RUNTIME_CLASS(CKivPVisualManager), "classic"},
                 {RUNTIME_CLASS(CKivPVisualManagerXP), "xp"},
                 {RUNTIME_CLASS(CKivPVisualManager2003), "2003"}};
    for (const auto& look : looks) {
        // Chosen before the frame and bar exist, so both are created under the look being tried.
        CKivPVisualManager::SelectVisualTheme(look.pClass);
        // Not held by a smart pointer: a CFrameWnd deletes itself once its window is destroyed.
        auto* pFrame = new CFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "etiquetas", WS_OVERLAPPEDWINDOW, CRect(30, 30, 630, 330)), "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        auto bar = std::make_unique<CKivPToolBar>();
        UI_CHECK(bar->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(1, 1, 1, 1), 0xE800),
                 "bar");
        UI_CHECK(bar->LoadToolBar(kBarResource), "resource");
        bar->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, bar.get(), CBRS_ALIGN_TOP), "docked");
        bar->SetButtonText(0, "Abrir");
        bar->GetButton(0)->m_bText = TRUE;
        bar->GetButton(0)->m_nStyle &= ~TBBS_DISABLED_BIT;
        bar->AdjustLayout();
        pFrame->RecalcLayout();
        ::SetCursorPos(2, 2);
        // The cursor now rests at (2, 2), outside the frame that starts at (30, 30), so only
        // SetHot decides which button is hot.
        UiPump();

        // (chosen colour, hot): the label is in the chosen colour only
        // while the button is hot; otherwise, and with no colour chosen, in
        // the button text.
        const struct {
            COLORREF chosen;
            BOOL hot;
            bool red;
        } cases[] = {{kChosen, TRUE, true}, {kChosen, FALSE, false}, {(COLORREF)-1, TRUE, false}};
        for (const auto& c : cases) {
            CKivPToolBar::m_clrTextColor = c.chosen;
            bar->SetHot(c.hot ? 0 : -1);
            // Assigning the static colour repaints nothing by itself; the bar has to be redrawn
            // before the capture.
            bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            UiPump();
            // Confirms the hot state outlived the pump, so a wrong colour below is not just a lost
            // highlight.
            UI_CHECK(bar->IsButtonHighlighted(0) == c.hot, "%s: hot %d", look.name, c.hot);
            const UiCapture shot(bar->m_hWnd);
            if (c.hot && c.red) shot.SavePng((std::string("toolbar_hot_label_") + look.name).c_str());
            // The label, right of the image.
            CRect rect = bar->GetButton(0)->Rect();
            // Skips the image and a 4 pixel gap, 20 pixels for a 16 pixel wide image, so the
            // picture's own colours cannot decide the result.
            rect.left += bar->GetImageSize().cx + 4;
            UI_CHECK(AnyPixel(shot, rect, kChosen) == c.red, "%s: chosen %06lx, hot %d: red label expected %d",
                     look.name, c.chosen, c.hot, c.red);
            // The reverse of the check above: exactly one of the two colours may appear, which
            // needs the bar text colour to differ from the chosen one.
            UI_CHECK(AnyPixel(shot, rect, KivGlobalData().barTextColor) == !c.red, "%s: chosen %06lx, hot %d: text",
                     look.name, c.chosen, c.hot);
        }
        pFrame->DestroyWindow();
        UiPump();
    }
}
