// The window layer's per-thread state: handle maps, the message being
// handled, the window being created, the tool-tip window. Internal to afx.
#pragma once

#include "afxwin.h"

#include <unordered_map>
#include <vector>

struct AFX_THREAD_WND_STATE {
    std::unordered_map<HWND, CWnd*> permanentMap;
    std::unordered_map<HWND, CWnd*> temporaryMap;
    MSG lastSentMsg{};        // the message AfxCallWndProc is handling (for Default)
    CWnd* pWndInit = nullptr; // the object the CBT hook attaches to the next window
    HHOOK hHookOldCbtFilter = nullptr;
    HWND hWndToolTip = nullptr;    // the thread's tool-tip control
    CWnd* pLastHit = nullptr;      // window whose tool is shown
    INT_PTR nLastHit = -1;
    TOOLINFOA lastInfo{};
    BOOL bInTempCleanup = FALSE;
    int nHandlerDepth = 0;                  // message handlers running (AFX_HANDLER_SCOPE)
    std::vector<CObject*> deletesWhenUnwound;  // objects to delete once no handler runs
    BOOL bDeletingUnwound = FALSE;
};

AFX_THREAD_WND_STATE* AfxGetThreadWndState();

// Number of temporary window objects of the calling thread (tests).
int AFXAPI AfxGetTempWndCount();

// Built-in English texts of the layer's standard strings and prompts, used
// when the application's resources do not have them.
LPCTSTR AFXAPI AfxDefaultString(UINT nID);

// Makes sure the layer's window classes are registered.
void AFXAPI AfxRegisterLayerClasses();
