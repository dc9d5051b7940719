// What a frame that holds docking bars may decide for them: whether a
// floating frame may close, and whether a docking pane may close from its
// close button. The library's main frames implement it (each answer TRUE
// unless the program overrides it); the docking bars ask the top-level
// frame of their dock site through KivPDockSiteHooksOf.
#pragma once

#include "afxwin.h"

class CKivPMiniFrameWnd;
class CKivPDockingControlBar;

class CKivPDockSiteHooks {
public:
    virtual ~CKivPDockSiteHooks() = default;
    // Asked before a floating frame closes (its close button or
    // WM_CLOSE); FALSE keeps it open.
    virtual BOOL OnCloseMiniFrame(CKivPMiniFrameWnd*) { return TRUE; }
    // Asked before a docking pane closes from its caption's close button;
    // FALSE keeps it shown.
    virtual BOOL OnCloseDockingBar(CKivPDockingControlBar*) { return TRUE; }
};

// The hooks of the top-level frame of pWnd (pWnd itself when it is a
// top-level frame); NULL when that frame has none.
CKivPDockSiteHooks* KivPDockSiteHooksOf(CWnd* pWnd);
