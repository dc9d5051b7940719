// The application object of uitest: cases plug in the command target that
// plays the application's part of the command route.
#pragma once

#include "afxwin.h"

class CUiTestApp : public CWinApp {
public:
    CUiTestApp() : CWinApp("uitest") {}
    // Commands that reach the application go to this target too (NULL: none).
    CCmdTarget* m_pCommandTarget = nullptr;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (CWinApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
        return m_pCommandTarget != nullptr && m_pCommandTarget->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

inline CUiTestApp* UiApp() { return static_cast<CUiTestApp*>(AfxGetApp()); }
