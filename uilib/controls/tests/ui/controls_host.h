// A top-level window that hosts one control under test and records the
// WM_COMMAND messages that reach it.
#pragma once

#include "uiharness.h"

#include "KivPSystemData.h"

#include <vector>

class CCtlHost : public CWnd {
public:
    struct Command {
        UINT id, code;
        HWND hWnd;
    };
    std::vector<Command> commands;

    void Open(int cx = 320, int cy = 200) {
        UiSetFixedSysColors();
        KivGlobalData().RefreshSystemColours();
        if (!CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "controls",
                      WS_POPUP | WS_VISIBLE, 40, 40, cx, cy, nullptr, nullptr))
            UiFail("host not created");
        SetForegroundWindow();
        // Activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == m_hWnd && ::GetActiveWindow() == m_hWnd; }, 3000);
    }
    ~CCtlHost() override {
        if (m_hWnd) DestroyWindow();
    }
    int Count(UINT id) const {
        int n = 0;
        for (const Command& c : commands) n += c.id == id;
        return n;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The control's own reflected handler runs first, as in a dialog.
        const BOOL bHandled = CWnd::OnCommand(wParam, lParam);
        commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return bHandled || TRUE;
    }
};

// A control's client area as pixels after a synchronous repaint.
inline UiCapture CtlShot(CWnd& wnd, const char* name = nullptr) {
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME);
    UiPump();
    UiCapture shot(wnd.m_hWnd);
    if (name) shot.SavePng(name);
    return shot;
}

// A window and its child windows repainted, then captured (saved as PNG).
inline UiCapture CtlShotAll(CWnd& wnd, const char* name) {
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UiPump();
    UiCapture shot(wnd.m_hWnd);
    shot.SavePng(name);
    return shot;
}
