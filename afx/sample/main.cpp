// The MDI sample program. With --snap FILE.png it opens two documents,
// saves a picture of its main window's client area and ends.
#include "mdisample.h"
#include "uiharness.h"

#include <cstring>

// Runs the sample as an MDI application, driven by AfxWinMain through the one global object.
// Startup builds the main frame; in snapshot mode it also opens and tiles two documents and starts
// a timer. The timer message is caught before dispatch, where the picture is taken and the window
// closed.
class CSampleApp : public CWinApp {
public:
    CSampleApp() : CWinApp("MDI Sample") {}
    CSampleCommands m_commands;
    CString m_strSnap;

    BOOL InitInstance() override {
        // Stopping one short of the end guarantees that a file name follows; a trailing --snap is
        // ignored.
        for (int i = 1; i + 1 < __argc; i++)
            if (std::strcmp(__argv[i], "--snap") == 0) m_strSnap = __argv[i + 1];
        CSampleMainFrame* pFrame = SampleCreateMainFrame(this);
        if (pFrame == nullptr) return FALSE;
        pFrame->ShowWindow(m_nCmdShow);
        pFrame->UpdateWindow();
        if (!m_strSnap.IsEmpty()) {
            OnFileNew();
            OnFileNew();
            pFrame->MDITile(MDITILE_VERTICAL);
            pFrame->SetTimer(1, 500, nullptr);
        }
        return TRUE;
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        // The framework's handlers go first, and m_commands sees only what they leave unhandled.
        if (CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        return m_commands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_TIMER && pMsg->wParam == 1 && !m_strSnap.IsEmpty()) {
            // Everything has been painted by now.
            m_pMainWnd->KillTimer(1);
            HWND hWnd = m_pMainWnd->m_hWnd;
            ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            BOOL ok = UiCapture(hWnd).SavePngTo(static_cast<LPCTSTR>(m_strSnap));
            // No save prompts: the documents were never changed.
            m_pMainWnd->SendMessage(WM_CLOSE);
            // A failed capture ends the message loop with exit code 3, so a calling script can
            // tell.
            if (!ok) ::PostQuitMessage(3);
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

// Must be a global: the framework needs the application object to exist before WinMain runs.
CSampleApp theApp;

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
