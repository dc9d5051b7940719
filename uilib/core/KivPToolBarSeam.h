// What the core needs of the tool bars, until the tool-bar classes exist:
// their class-wide list (empty: no bar is ever made yet), the commands the
// user may not bind, the button-image recording switch, the usage counter
// and the shared state, which has nothing to load or save yet.
#pragma once

#include "KivPCommandUsageCount.h"
#include "afxcoll.h"

struct KivPToolBars {
    // Every tool bar of the program (CWnd*); empty until tool bars exist.
    static CPtrList& AllToolBars();
    static CList<UINT, UINT>& ForbiddenCommands();
    static BOOL IsCommandForbidden(UINT uiCmd);
    // While on, a button records its image index in the command manager.
    static BOOL& RecordButtonImages();
    static CKivPCommandUsageCount& UsageCount();
    static BOOL LoadParameters(LPCTSTR lpszProfileName);
    static BOOL SaveParameters(LPCTSTR lpszProfileName);
    static BOOL HasUserImages();
    static void ResetSharedImages();
    static void OnGlobalFontsChanged();
};
