/*
 * Keeps the shared tool-bar state in function-local statics, each built on its first call, so it
 * can be used while other statics are still being constructed. Callers get references and change
 * the one shared object. LoadParameters and SaveParameters report success without touching any
 * storage.
 */
#include "KivPToolBarSeam.h"

CPtrList& KivPToolBars::AllToolBars() {
    static CPtrList list;
    return list;
}

CList<UINT, UINT>& KivPToolBars::ForbiddenCommands() {
    static CList<UINT, UINT> list;
    return list;
}

BOOL KivPToolBars::IsCommandForbidden(UINT uiCmd) { return ForbiddenCommands().Find(uiCmd) != nullptr; }

BOOL& KivPToolBars::RecordButtonImages() {
    static BOOL bRecord = TRUE;
    return bRecord;
}

CKivPCommandUsageCount& KivPToolBars::UsageCount() {
    static CKivPCommandUsageCount usage;
    return usage;
}

BOOL KivPToolBars::LoadParameters(LPCTSTR) { return TRUE; }
BOOL KivPToolBars::SaveParameters(LPCTSTR) { return TRUE; }
BOOL KivPToolBars::HasUserImages() { return FALSE; }
void KivPToolBars::ResetSharedImages() {}
void KivPToolBars::OnGlobalFontsChanged() {}
