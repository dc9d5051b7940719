// The menu bar and a tool bar docked in rows along the top of a frame that
// a user made tiny and then large again: the stretched menu bar spans the
// frame's width again and the tool bar shows every button, as they did
// before the squeeze (not the width of the smaller frame, nor a button left
// behind the chevron).
#include "uiharness.h"

#include "KivPDockManager.h"
#include "KivPDockBar.h"
#include "KivPFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPToolBar.h"

#include <string>
#include <vector>

namespace {

const UINT kBar = 28210;  // Open, Close, separator, Grid, None (toolbar_cases.rc)
const UINT kCustomize = 28399;

class CSqueezeView : public CView {
public:
    void OnDraw(CDC*) override {}
};

class CSqueezeFrame : public CKivPFrameWnd {};

// A frame laid out as a program's main window: its menu on a stretched
// menu bar, a tool bar in the row below it whose chevron comes once it is
// docked (the bar then lays itself out again, a little longer).
struct SqueezeFixture {
    CSqueezeFrame* pFrame = nullptr;
    CKivPMenuBar* pMenuBar = nullptr;
    CKivPToolBar* pToolBar = nullptr;

    SqueezeFixture() {
        pFrame = new CSqueezeFrame;
        UI_CHECK(pFrame->Create(nullptr, "squeeze", WS_OVERLAPPEDWINDOW, CRect(40, 40, 760, 520)), "frame");
        auto* pView = new CSqueezeView;
        UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame,
                               AFX_IDW_PANE_FIRST),
                 "view");
        pFrame->SetActiveView(pView);
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
        HMENU hMenu = ::CreateMenu();
        for (const char* title : {"&Archivo", "&Simulación", "&Ver", "&Herramientas", "Ay&uda"}) {
            HMENU hPopup = ::CreatePopupMenu();
            ::AppendMenuA(hPopup, MF_STRING, 28301, "&Abrir");
            ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup), title);
        }
        ::SetMenu(pFrame->m_hWnd, hMenu);
        pMenuBar = new CKivPMenuBar;
        UI_CHECK(pMenuBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
        pFrame->SetMenuBar(pMenuBar);
        UI_CHECK(pMenuBar->GetCount() >= 5, "menu not taken: %d items", pMenuBar->GetCount());
        pToolBar = new CKivPToolBar;
        UI_CHECK(pToolBar->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER,
                                    CRect(1, 1, 1, 1), AFX_IDW_TOOLBAR),
                 "tool bar");
        UI_CHECK(pToolBar->LoadToolBar(kBar), "tool bar buttons");
        pMenuBar->EnableDocking(CBRS_ALIGN_ANY);
        pToolBar->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->GetDockManager()->DockControlBar(pMenuBar);
        pFrame->GetDockManager()->DockControlBar(pToolBar);
        pToolBar->EnableCustomizeButton(TRUE, kCustomize, "Personalizar...");
        pFrame->RecalcLayout();
        UiPump();
    }
    ~SqueezeFixture() {
        pFrame->SetMenuBar(nullptr);
        for (CKivPToolBar* pBar : {static_cast<CKivPToolBar*>(pMenuBar), pToolBar})
            if (pBar->GetSafeHwnd() != nullptr) pBar->DestroyWindow();
        delete pMenuBar;
        delete pToolBar;
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
    SqueezeFixture(const SqueezeFixture&) = delete;
    SqueezeFixture& operator=(const SqueezeFixture&) = delete;

    void Size(int cx, int cy) {
        if (pFrame->IsZoomed()) {
            pFrame->ShowWindow(SW_RESTORE);
            UiPump();
        }
        pFrame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UiPump();
    }
    void Maximise() {
        pFrame->ShowWindow(SW_MAXIMIZE);
        UiPump();
    }
};

// What a user sees of the two bars: how much of the strip's width the menu
// bar takes, the tool bar's length and the buttons its chevron hides.
struct BarsSeen {
    int strip = 0, menu = 0, tool = 0;
    std::vector<int> hidden;
    explicit BarsSeen(const SqueezeFixture& f) {
        CRect rect;
        if (CWnd* pStrip = f.pMenuBar->GetParent()) {
            pStrip->GetClientRect(rect);
            strip = rect.Width();
        }
        f.pMenuBar->GetWindowRect(rect);
        menu = rect.Width();
        f.pToolBar->GetWindowRect(rect);
        tool = rect.Width();
        for (int i = 0; i < f.pToolBar->GetCount(); i++) {
            CKivPToolbarButton* pButton = f.pToolBar->GetButton(i);
            if (pButton != f.pToolBar->GetChevron() && !pButton->IsSeparator() && pButton->IsHidden())
                hidden.push_back(i);
        }
    }
    std::string Text() const {
        std::string s = UiFormat("strip %d, menu bar %d, tool bar %d, hidden:", strip, menu, tool);
        for (int i : hidden) s += UiFormat(" %d", i);
        return s;
    }
};

}  // namespace

UI_TEST(MenuBarAndToolBarTakeTheirLengthsBackAfterATinyFrame) {
    // Each path: the sizes the frame takes (restored) before it is
    // maximised again.
    const struct {
        const char* what;
        std::vector<CSize> sizes;
    } paths[] = {
        {"tiny", {CSize(120, 80)}},
        {"tiny, then middling", {CSize(120, 80), CSize(400, 300)}},
        {"narrower than the tool bar", {CSize(120, 500)}},
        {"dragged small in steps", {CSize(600, 400), CSize(450, 320), CSize(300, 240), CSize(180, 150),
                                    CSize(120, 80), CSize(300, 240), CSize(450, 320)}},
    };
    for (const auto& path : paths) {
        // Docked in the restored frame, then maximised: the menu bar
        // grows with the frame past the length it docked with.
        SqueezeFixture f;
        f.Maximise();
        const BarsSeen before(f);
        UI_CHECK(before.menu == before.strip && before.hidden.empty() && before.tool > 0,
                 "%s: maximised: %s", path.what, before.Text().c_str());
        for (const CSize& size : path.sizes) f.Size(size.cx, size.cy);
        const BarsSeen squeezed(f);
        UI_CHECK(squeezed.menu < before.menu, "%s: the small frame left the menu bar %d wide", path.what,
                 squeezed.menu);
        f.Maximise();
        const BarsSeen after(f);
        UI_CHECK(after.strip == before.strip && after.menu == after.strip,
                 "%s: after maximising again: %s (before: %s)", path.what, after.Text().c_str(),
                 before.Text().c_str());
        UI_CHECK(after.tool == before.tool && after.hidden.empty(), "%s: after maximising again: %s (before: %s)",
                 path.what, after.Text().c_str(), before.Text().c_str());
    }
}
