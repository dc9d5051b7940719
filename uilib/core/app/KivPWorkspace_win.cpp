/*
 * Loads and saves the user-interface state of a frame under one registry section and owns the
 * managers it created itself. LoadState and SaveState take the same parts: version, tool bars,
 * commands, rebars, docking layout, window layer's bars, then the managers. The version key
 * written by SaveState is what later tells LoadState that a layout was saved. The section is kept
 * in m_strRegSection, so a name passed once also serves later calls.
 */
#include "KivPWorkspace.h"

#include "KivPDockManager.h"

#include "KivPCommandManager.h"
#include "KivPContextMenuManager.h"
#include "KivPFrameCore.h"
#include "KivPGlobalStrings.h"
#include "KivPKeyboardManager.h"
#include "KivPMouseManager.h"
#include "KivPReBarState.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPShellHelper.h"
#include "KivPToolBar.h"
#include "KivPUserToolsManager.h"
#include "afxdockstate.h"

CKivPWorkspace* CKivPWorkspace::m_pInstance = nullptr;

CKivPKeyboardManager* KivKeyboardManager() { return CKivPKeyboardManager::Instance(); }
CKivPContextMenuManager* KivContextMenuManager() { return CKivPContextMenuManager::Instance(); }
CKivPMouseManager* KivMouseManager() { return CKivPMouseManager::Instance(); }

// The newest workspace becomes the instance, and its section is "KivWorkspace" until another is
// set.
CKivPWorkspace::CKivPWorkspace(BOOL bResourceSmartUpdate)
    : m_strRegSection("KivWorkspace"), m_bResourceSmartUpdate(bResourceSmartUpdate) {
    m_pInstance = this;
}

CKivPWorkspace::~CKivPWorkspace() {
    if (m_pInstance == this) m_pInstance = nullptr;
    // Only managers made by the Create methods are deleted; one the program made before stays with
    // the program. Each flag must therefore be set only together with the new that it stands for.
    if (m_bKeyboardManagerAutocreated) delete CKivPKeyboardManager::Instance();
    if (m_bContextMenuManagerAutocreated) delete CKivPContextMenuManager::Instance();
    if (m_bMouseManagerAutocreated) delete CKivPMouseManager::Instance();
    if (m_bUserToolsManagerAutoCreated) delete CKivPUserToolsManager::Instance();
    if (m_bShellHelperAutocreated) delete CKivPShellHelper::Instance();
}

// NULL empties the section here, while LoadState and SaveState take NULL as "keep the current
// one". The returned pointer refers to m_strRegSection and is good only until that string changes.
LPCTSTR CKivPWorkspace::SetRegistryBase(LPCTSTR lpszSectionName) {
    m_strRegSection = lpszSectionName != nullptr ? lpszSectionName : "";
    return m_strRegSection;
}

CString CKivPWorkspace::GetRegSectionPath(LPCTSTR szSectionAdd) {
    CString path = BuildRegistryPath(m_strRegSection, "");
    // A sub-section is added with a closing backslash: "WindowPlacement" appends
    // "WindowPlacement\" to the base path. NULL or an empty string gives the base path alone.
    if (szSectionAdd != nullptr && *szSectionAdd != '\0') {
        path += szSectionAdd;
        path += "\\";
    }
    return path;
}

// FALSE means that a helper already exists, not that creation failed. The new object is not kept
// here, because its constructor records it as the instance. The other Create methods follow the
// same pattern.
BOOL CKivPWorkspace::CreateShellHelper() {
    if (CKivPShellHelper::Instance() != nullptr) return FALSE;
    new CKivPShellHelper;
    m_bShellHelperAutocreated = TRUE;
    return TRUE;
}

BOOL CKivPWorkspace::CreateMouseManager() {
    if (CKivPMouseManager::Instance() != nullptr) return FALSE;
    new CKivPMouseManager;
    m_bMouseManagerAutocreated = TRUE;
    return TRUE;
}

BOOL CKivPWorkspace::CreateContextMenuManager() {
    if (CKivPContextMenuManager::Instance() != nullptr) return FALSE;
    new CKivPContextMenuManager;
    m_bContextMenuManagerAutocreated = TRUE;
    return TRUE;
}

BOOL CKivPWorkspace::CreateKeyboardManager() {
    if (CKivPKeyboardManager::Instance() != nullptr) return FALSE;
    new CKivPKeyboardManager;
    m_bKeyboardManagerAutocreated = TRUE;
    return TRUE;
}

// Creates the manager on first use, unlike KivMouseManager, which only returns what exists.
CKivPMouseManager* CKivPWorkspace::GetMouseManager() {
    if (CKivPMouseManager::Instance() == nullptr) CreateMouseManager();
    return CKivPMouseManager::Instance();
}

CKivPContextMenuManager* CKivPWorkspace::GetContextMenuManager() {
    if (CKivPContextMenuManager::Instance() == nullptr) CreateContextMenuManager();
    return CKivPContextMenuManager::Instance();
}

namespace {

// The tool bars with a window (none without a frame), only pFrame's with
// bFrameBarsOnly; a load leaves out the floating ones.
template <class Fn>
void ForEachToolBarOf(CFrameWnd* pFrame, BOOL bFrameBarsOnly, bool bSkipFloating, Fn fn) {
    // A frame is required even when bars of all frames take part, so saving or loading without one
    // leaves the tool bars alone.
    if (pFrame == nullptr) return;
    CObList& bars = CKivPToolBar::GetAllToolbars();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar->GetSafeHwnd() == nullptr || (bSkipFloating && pBar->IsFloating())) continue;
        // Compared by top-level frame, so a bar inside a child window still counts for the frame
        // around it.
        if (bFrameBarsOnly && pBar->GetTopLevelFrame() != pFrame) continue;
        fn(pBar);
    }
}

// No layout while the workspace loads or saves: the frame is laid out
// once at the end, not after every bar.
class CSavingStateScope {
public:
    // The previous value is kept and put back, so a scope opened inside another does not switch
    // layout on too early.
    CSavingStateScope() : m_bOld(CKivPDockManager::m_bSavingState) { CKivPDockManager::m_bSavingState = TRUE; }
    ~CSavingStateScope() { CKivPDockManager::m_bSavingState = m_bOld; }
    CSavingStateScope(const CSavingStateScope&) = delete;
    CSavingStateScope& operator=(const CSavingStateScope&) = delete;

private:
    BOOL m_bOld;
};

}  // namespace

// Create the managers before calling this: those that do not exist yet are passed over, not
// created, and their saved state stays unread. The result is TRUE whenever the load ran, even if
// nothing was stored under the section.
BOOL CKivPWorkspace::LoadState(LPCTSTR lpszSectionName, CFrameWnd* pFrame) {
    if (lpszSectionName != nullptr) m_strRegSection = lpszSectionName;
    OnBeforeLoadState();
    const CString path = GetRegSectionPath();
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        // If the key is missing, the version members keep their values, which are -1 on a first
        // load.
        if (reg.Open(GetRegSectionPath(kivVersionKey))) {
            reg.Read(kivMajorValue, m_iSavedVersionMajor);
            reg.Read(kivMinorValue, m_iSavedVersionMinor);
        }
    }
    CKivPToolBar::LoadParameters(path);
    GetCommandManager()->LoadState(path);
    // Switched off for the whole load and on again once the managers have loaded; an early return
    // between the two would leave it off.
    if (m_bResourceSmartUpdate) CKivPToolbarButton::BindDefaultImages() = FALSE;
    // The frame's rebars take their saved band order and sizes, its tool
    // bars their saved buttons and places; a bar whose resource no longer
    // matches what it loaded is noted.
    if (pFrame != nullptr) CKivPReBarState::LoadState(path, pFrame);
    bool bResourceChanged = false;
    // Both numbers must have been read; the docking layout and the window layer's bars depend on
    // this.
    const bool bSaved = m_iSavedVersionMajor != -1 && m_iSavedVersionMinor != -1;
    CKivPFrameCore* pCore = KivPGetFrameCore(pFrame);
    {
        // The scope ends before the docking layout is applied, so only the loading of the bars is
        // kept free of layout.
        CSavingStateScope noLayout;
        ForEachToolBarOf(pFrame, m_bLoadSaveFrameBarsOnly, true, [&path, &bResourceChanged](CKivPToolBar* pBar) {
            pBar->LoadState(path);
            if (pBar->IsDefaultSetChanged()) bResourceChanged = true;
        });
        // A library frame brings back its user tool bars.
        if (pCore != nullptr) {
            if (m_bLoadUserToolbars) pCore->LoadUserToolbars();
            // Tear-off bars are loaded even when m_bLoadUserToolbars is off.
            pCore->LoadTearOffBars();
        }
    }
    // Then the docking layout (a plain frame with a dock manager its
    // layout). Only when this section was saved by the library before (a
    // first start keeps the layout the program built), and a refused layout
    // changes nothing. Either way the frame is laid out once with what
    // was loaded.
    if (pCore != nullptr) {
        // Two steps: LoadDockState reads the layout, and only if it is accepted does SetDockState
        // apply it.
        if (bSaved && pCore->LoadDockState(path)) pCore->SetDockState();
    } else if (CKivPDockManager* pDockManager = CKivPDockManager::FromFrame(pFrame);
               pDockManager != nullptr && bSaved) {
        // pFrame is used here without a test of its own, so FromFrame has to return NULL for a
        // NULL frame.
        if (pDockManager->LoadState(path, pFrame->m_nIDHelp)) pDockManager->SetDockState();
    }
    if (pFrame != nullptr) pFrame->RecalcLayout();
    // The window layer's own control bars, shown or hidden as they were;
    // a damaged state leaves them as the program made them.
    CDockState frameworkState;
    if (pFrame != nullptr && bSaved && UsesAppRegistry() && frameworkState.LoadState(FrameworkProfileName()))
        pFrame->SetDockState(frameworkState);
    // Existing managers load after the frame's bars and layout are in place.
    if (CKivPMouseManager* p = CKivPMouseManager::Instance()) p->LoadState(path);
    if (CKivPContextMenuManager* p = CKivPContextMenuManager::Instance()) p->LoadState(path);
    if (CKivPKeyboardManager* p = CKivPKeyboardManager::Instance()) p->LoadState(path, pFrame);
    if (CKivPUserToolsManager* p = CKivPUserToolsManager::Instance()) p->LoadState(path);
    if (m_bResourceSmartUpdate) CKivPToolbarButton::BindDefaultImages() = TRUE;
    // A forced reset, or a resource that changed under saved buttons: every
    // tool bar lays its buttons out again and repaints them.
    if (m_bForceImageReset || (m_bResourceSmartUpdate && bResourceChanged)) {
        CObList& bars = CKivPToolBar::GetAllToolbars();
        for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
            if (pBar->GetSafeHwnd() == nullptr) continue;
            pBar->AdjustLayout();
            pBar->Invalidate();
        }
        // A second layout, since AdjustLayout may have changed the size of the bars after the
        // first.
        if (pFrame != nullptr) pFrame->RecalcLayout();
    }
    // The hook runs before the version members are overwritten, so an override can still see which
    // version saved the state and convert old data.
    OnAfterLoadState();
    // From here on the members name the running library's version, not the one found in the
    // registry.
    m_iSavedVersionMajor = kivVersionMajor;
    m_iSavedVersionMinor = kivVersionMinor;
    return TRUE;
}

// Removes only what is stored. The managers and bars in memory keep their state, and a later
// SaveState writes it again.
BOOL CKivPWorkspace::CleanState(LPCTSTR lpszSectionName) {
    if (lpszSectionName != nullptr) m_strRegSection = lpszSectionName;
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    return reg.DeleteKey(GetRegSectionPath());
}

BOOL CKivPWorkspace::SaveState(LPCTSTR lpszSectionName, CFrameWnd* pFrame) {
    // With saving switched off nothing happens at all: no hook runs, and a section name passed in
    // is not taken over.
    if (!m_bSaveState) return FALSE;
    if (lpszSectionName != nullptr) m_strRegSection = lpszSectionName;
    OnBeforeSaveState();
    const CString path = GetRegSectionPath();
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // The version marks the section as saved; without it the next LoadState would skip the
        // docking layout on a first load.
        if (reg.CreateKey(GetRegSectionPath(kivVersionKey))) {
            reg.Write(kivMajorValue, kivVersionMajor);
            reg.Write(kivMinorValue, kivVersionMinor);
        }
    }
    CKivPToolBar::SaveParameters(path);
    if (pFrame != nullptr && UsesAppRegistry()) pFrame->SaveBarState(FrameworkProfileName());
    CKivPFrameCore* pCore = KivPGetFrameCore(pFrame);
    // A library frame saves through its core, a plain frame through its dock manager, if it has
    // one. LoadState makes the same choice, so a layout is read back by the side that wrote it.
    if (pCore != nullptr) pCore->SaveDockState(path);
    else if (CKivPDockManager* pDockManager = CKivPDockManager::FromFrame(pFrame))
        pDockManager->SaveState(path, pFrame->m_nIDHelp);
    {
        CSavingStateScope noLayout;
        // Floating bars are saved too, though LoadState passes them over in its own loop.
        ForEachToolBarOf(pFrame, m_bLoadSaveFrameBarsOnly, false, [&path](CKivPToolBar* pBar) { pBar->SaveState(path); });
        if (pCore != nullptr) {
            pCore->SaveUserToolbars(m_bLoadSaveFrameBarsOnly);
            pCore->SaveTearOffBars(m_bLoadSaveFrameBarsOnly);
        }
    }
    if (pFrame != nullptr) CKivPReBarState::SaveState(path, pFrame);
    GetCommandManager()->SaveState(path);
    // The images the user drew for buttons live in their own file.
    CKivPButtonImages* pUserImages = CKivPToolBar::UserImages();
    // Written only when the set holds user images, has a file name and contains at least one
    // image; otherwise there is nothing to write or nowhere to put it.
    if (pUserImages != nullptr && pUserImages->IsUserImages() && !pUserImages->GetFileName().IsEmpty() &&
        pUserImages->GetCount() > 0)
        pUserImages->Save();
    if (CKivPMouseManager* p = CKivPMouseManager::Instance()) p->SaveState(path);
    if (CKivPContextMenuManager* p = CKivPContextMenuManager::Instance()) p->SaveState(path);
    if (CKivPKeyboardManager* p = CKivPKeyboardManager::Instance()) p->SaveState(path, pFrame);
    if (CKivPUserToolsManager* p = CKivPUserToolsManager::Instance()) p->SaveState(path);
    OnAfterSaveState();
    return TRUE;
}

// The section "KivWorkspace" gives "KivWorkspace\ControlBars". Load and save both take the name
// from here, so they stay in step.
CString CKivPWorkspace::FrameworkProfileName() const { return m_strRegSection + "\\ControlBars"; }

BOOL CKivPWorkspace::UsesAppRegistry() {
    // Without a registry key the profile functions would write an .ini
    // file: the window layer's bar state is kept only in the registry.
    CWinApp* pApp = AfxGetApp();
    // The registry key is set by CWinApp::SetRegistryKey; until the application calls it, the
    // window layer's bars are neither loaded nor saved.
    return pApp != nullptr && pApp->m_pszRegistryKey != nullptr && pApp->m_pszProfileName != nullptr;
}

// Runs the command bound to a double click in the view. TRUE means that a tool ran or the command
// was sent, not that a window handled it.
BOOL CKivPWorkspace::OnViewDoubleClick(CWnd* pWnd, int iViewId) {
    CKivPMouseManager* pMouse = CKivPMouseManager::Instance();
    UINT uiCmd = pMouse != nullptr ? pMouse->GetViewDblClickCommand(iViewId) : 0;
    // Both 0 and (UINT)-1 count as "no command": the user hears a beep and nothing is sent. A
    // missing mouse manager ends here as well.
    if (uiCmd == 0 || uiCmd == (UINT)-1) {
        ::MessageBeep((UINT)-1);
        return FALSE;
    }
    // User tools come first; a command that a tool takes never reaches the frame.
    if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance(); pTools != nullptr && pTools->InvokeTool(uiCmd))
        return TRUE;
    CWnd* pTarget = nullptr;
    // The command goes to the frame around the view, or to the main window when there is no view
    // or no such frame.
    if (pWnd != nullptr) pTarget = pWnd->GetTopLevelFrame();
    if (pTarget == nullptr) pTarget = AfxGetMainWnd();
    if (pTarget == nullptr) return FALSE;
    pTarget->SendMessage(WM_COMMAND, uiCmd, 0);
    return TRUE;
}

BOOL CKivPWorkspace::ShowPopupMenu(UINT uiMenuResId, const CPoint& point, CWnd* pWnd) {
    CKivPContextMenuManager* p = CKivPContextMenuManager::Instance();
    // Without a context-menu manager the result is FALSE; none is created here, unlike in
    // GetContextMenuManager.
    return p != nullptr && p->ShowPopupMenu(uiMenuResId, point.x, point.y, pWnd, FALSE, FALSE);
}

void CKivPWorkspace::OnContextHelp(CWnd* pWnd, const DWORD dwHelpIDArray[]) {
    CWinApp* pApp = AfxGetApp();
    // Both are needed: the window as the place for the help, the application for the help file's
    // path.
    if (pApp == nullptr || pWnd == nullptr) return;
    ::WinHelpA(pWnd->GetSafeHwnd(), pApp->m_pszHelpFilePath, HELP_CONTEXTMENU,
               reinterpret_cast<ULONG_PTR>(dwHelpIDArray));
}

// The NULL name keeps the section last set or loaded, so the state goes back to where it came
// from.
void CKivPWorkspace::OnClosingMainFrame(CFrameWnd* pFrame) { SaveState(nullptr, pFrame); }

// The reads stop at the first one that fails, so the rectangle may already be filled in when the
// result is FALSE. Use the outputs only after TRUE.
BOOL CKivPWorkspace::LoadWindowPlacement(CRect& rectNormalPosition, int& nFlags, int& nShowCmd) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    return reg.Open(GetRegSectionPath(kivWindowPlacementKey)) && reg.Read(kivMainWindowRectValue, rectNormalPosition) &&
           reg.Read(kivFlagsValue, nFlags) && reg.Read(kivShowCmdValue, nShowCmd);
}

// Writes the three values LoadWindowPlacement needs. The first failure ends the chain, and values
// written before it stay in the registry.
BOOL CKivPWorkspace::StoreWindowPlacement(const CRect& rectNormalPosition, int nFlags, int nShowCmd) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    return reg.CreateKey(GetRegSectionPath(kivWindowPlacementKey)) &&
           reg.Write(kivMainWindowRectValue, rectNormalPosition) && reg.Write(kivFlagsValue, nFlags) &&
           reg.Write(kivShowCmdValue, nShowCmd);
}
