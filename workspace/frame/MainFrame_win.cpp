// The main frame's creation, look, commands and close.
#include "MainFrame.h"

#include "GuiApp.h"
#include "KivPButton.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPTabbedControlBar.h"
#include "KivPVisualManager.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"
#include "LangStrings.h"
#include "ModelHooks.h"
#include "SimSheets.h"
#include "SimMessages.h"
#include "SimRun.h"
#include "Simulation.h"
#include "afxres.h"
#include "zorgui_ids.h"

// Builds the main window, routes its commands and shuts the program down. OnCreate applies the
// look and then makes the bars; a failure there ends the creation of the window. Commands for the
// selected simulation are sent as the same private messages the map binds below, so menu and panes
// share one path for running and stopping. The update handlers decide which commands are enabled,
// from the selection, the run state and the preferences. OnClose asks all its questions first and
// only then takes apart documents, panes and simulations, in that order.
IMPLEMENT_DYNAMIC(CMainFrame, CKivPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CKivPMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_REGISTERED_MESSAGE(KIVTOOLBAR_POPUPMENU, OnToolbarContextMenu)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_SIM_SAVEAS, OnSimSaveAs)
ON_UPDATE_COMMAND_UI(ID_SIM_SAVEAS, OnUpdateSimSaveAs)
ON_COMMAND(ID_SIM_RUN, OnSimRun)
ON_UPDATE_COMMAND_UI(ID_SIM_RUN, OnUpdateSimRun)
ON_COMMAND(ID_SIM_STOP, OnSimStop)
ON_UPDATE_COMMAND_UI(ID_SIM_STOP, OnUpdateSimStop)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateFileNew)
ON_COMMAND(ID_TOOLS_OPTIONS, OnToolsOptions)
ON_UPDATE_COMMAND_UI(ID_TOOLS_OPTIONS, OnUpdateToolsOptions)
ON_COMMAND(ID_VIEW_CUSTOMIZE, OnViewCustomize)
ON_UPDATE_COMMAND_UI(ID_VIEW_CUSTOMIZE, OnUpdateViewCustomize)
ON_COMMAND(ID_VIEW_FULLSCREEN, OnViewFullScreen)
ON_UPDATE_COMMAND_UI(ID_VIEW_FULLSCREEN, OnUpdateViewFullScreen)
ON_COMMAND(ID_VIEW_SIMLIST, OnViewSimList)
ON_UPDATE_COMMAND_UI(ID_VIEW_SIMLIST, OnUpdateViewSimList)
ON_COMMAND(ID_VIEW_SIMTREE, OnViewSimTree)
ON_UPDATE_COMMAND_UI(ID_VIEW_SIMTREE, OnUpdateViewSimTree)
ON_COMMAND_EX_RANGE(ID_VIEW_USER_TOOLBAR1, ID_VIEW_USER_TOOLBAR10, OnViewUserToolbar)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_USER_TOOLBAR1, ID_VIEW_USER_TOOLBAR10, OnUpdateViewUserToolbar)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateWindowArrange)
ON_MESSAGE(WM_SIM_EDIT, OnSimEdit)
ON_MESSAGE(WM_SIM_CLOSE, OnSimClose)
ON_MESSAGE(WM_SIM_SORT, OnSimSort)
ON_MESSAGE(WM_SIM_OPENFILE, OnSimOpenFile)
ON_MESSAGE(WM_SIM_COPY, OnSimCopy)
ON_MESSAGE(WM_SIM_REPLICATE, OnSimReplicate)
ON_MESSAGE(WM_SIM_RUN, OnSimRunMessage)
ON_MESSAGE(WM_SIM_STOP, OnSimStopMessage)
ON_MESSAGE(WM_SIM_STATE, OnSimState)
ON_MESSAGE(WM_SIM_RESULTS, OnSimResults)
ON_MESSAGE(WM_SIM_RESULTREMOVED, OnSimResultRemoved)
ON_MESSAGE(WM_SIM_DELETERESULT, OnSimDeleteResult)
ON_MESSAGE(WM_SIM_OPENRESULT, OnSimOpenResult)
ON_MESSAGE(WM_SIM_RESULTCHANGED, OnSimResultChanged)
ON_MESSAGE(WM_SIM_SHOWOUTPUT, OnSimShowOutput)
ON_MESSAGE(WM_SIM_OUTPUT, OnSimOutput)
ON_MESSAGE(WM_SIM_DELETEGRAPH, OnSimDeleteGraph)
ON_MESSAGE(WM_SIM_OPENGRAPH, OnSimOpenGraph)
ON_MESSAGE(WM_SIM_GRAPHS, OnSimGraphs)
ON_MESSAGE(WM_BAR_CLOSE, OnBarClose)
ON_MESSAGE(WM_BARS_CONFIG, OnBarsConfig)
ON_MESSAGE(WM_APPLY_LOOK, OnApplyLook)
ON_MESSAGE(WM_GRAPHS_REFRESH, OnGraphsRefresh)
END_MESSAGE_MAP()

namespace {

// The separator comes first and makes the stretching message pane; the key indicators follow to
// its right.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Commands that personalised menus always show.
const UINT kAlwaysShown[] = {ID_VIEW_TOOLBARS, ID_FILE_OPEN,   ID_FILE_SAVE,  ID_SIM_EDIT,
                             ID_APP_EXIT,      ID_EDIT_CUT,    ID_EDIT_PASTE, ID_EDIT_UNDO,
                             ID_APP_ABOUT,     ID_VIEW_TOOLBAR, ID_VIEW_CUSTOMIZE};

CPrefs& Prefs() { return GuiApp().m_Prefs; }

}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// The style is assigned, not added to, after the base class has filled it in. That drops
// FWS_ADDTOTITLE, the flag by which MFC puts document names in the title.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CKivPMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
    // The program sets the title itself: no document names in it.
    cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE;
    return TRUE;
}

// Returning -1 makes Windows give up creating the frame.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CKivPVisualManager2003::EnableStatusBarThemeFill(FALSE);
    CKivPButton::EnableThemedLook(TRUE);
    EnableFullScreenMode(ID_VIEW_FULLSCREEN);
    // Comes before CreateBars, so the bars are made with the chosen theme already in force.
    ApplyLook();
    CList<UINT, UINT> lstAlways;
    for (UINT id : kAlwaysShown) lstAlways.AddTail(id);
    CKivPToolBar::SetAlwaysShownCommands(lstAlways);
    // The commands that are always shown are set by now, before the first menu exists.
    return CreateBars() ? 0 : -1;
}

// Any FALSE from here makes OnCreate fail. The order matters: bars are created first, then allowed
// to dock, then docked, and the simulation panes come after them.
BOOL CMainFrame::CreateBars() {
    if (!m_wndMenuBar.Create(this)) return FALSE;
    m_wndMenuBar.SetBarStyle(m_wndMenuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
    // The bar shows the frame's menu from now on.
    SetMenuBar(&m_wndMenuBar);

    // The hot pictures are used only above 8 bits per pixel: a depth of 8 gives 0, a depth of 16
    // the bitmap.
    const UINT uiHot = GuiApp().GetColorDepth() > 8 ? IDB_MAINFRAME_HOT : 0;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC))
        return FALSE;
    {
        // The tool bar's layout and pictures are the program's own in every
        // language: the English library holds only texts, menus and dialogs.
        const HINSTANCE hResources = AfxGetResourceHandle();
        // The resource handle is switched for this one load and put back before the result is
        // tested, so a failed load cannot leave the program reading its texts from the wrong
        // module.
        AfxSetResourceHandle(AfxGetInstanceHandle());
        const BOOL bLoaded = m_wndToolBar.LoadToolBar(IDR_MAINFRAME, 0, 0, FALSE, 0, 0, uiHot);
        AfxSetResourceHandle(hResources);
        if (!bLoaded) return FALSE;
    }
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return FALSE;
    m_wndToolBar.SetWindowText(LoadStringLang(IDS_TOOLBAR_STANDARD));

    // As in MFC, both the bar and the frame must allow docking before a bar can be docked, so
    // these calls come before DockControlBar.
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    EnableAutoHideBars(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMenuBar);
    DockControlBar(&m_wndToolBar);
    AddControlBar(&m_wndStatusBar);

    m_wndBars.Create(this, true, true, true);

    m_wndToolBar.EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, LoadStringLang(IDS_CUSTOMIZE));
    // User tool bars get their window ids from this range. It is separate from the menu commands
    // ID_VIEW_USER_TOOLBAR1 to 10 that show and hide them.
    InitUserToolbars(nullptr, ID_FIRST_USER_TOOLBAR, ID_LAST_USER_TOOLBAR);
    EnableWindowsDialog(ID_WINDOW_MANAGER, LoadStringLang(IDS_WINDOWS_DIALOG), TRUE);
    return TRUE;
}

// Runs once during creation and again for each WM_APPLY_LOOK, so every setting is written out in
// both directions instead of relying on what was set before.
void CMainFrame::ApplyLook() {
    const CPrefs& prefs = Prefs();
    switch (prefs.AppLook) {
    case 0: CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CKivPVisualManager)); break;
    case 1: CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CKivPVisualManagerXP)); break;
    case 2: CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CKivPVisualManager2003)); break;
    // An unknown value leaves the present theme in place.
    default: break;
    }
    if (prefs.OneNoteTabsView) {
        EnableMDITabs(TRUE, FALSE, CKivPTabWnd::LOCATION_TOP, TRUE, CKivPTabWnd::STYLE_3D_ONENOTE);
        GetClientArea().GetMDITabs().EnableAutoColor(prefs.AutocolorView);
    } else {
        EnableMDITabs(TRUE, FALSE, CKivPTabWnd::LOCATION_TOP, TRUE, CKivPTabWnd::STYLE_3D_SCROLLED);
        // Turned off explicitly, since an earlier call may have turned it on for the other tab
        // style.
        GetClientArea().GetMDITabs().EnableAutoColor(FALSE);
    }
    CKivPTabbedControlBar::EnableTabAutoColor(prefs.AutocolorCB);
    // The theme change touches every child window, so the whole tree is redrawn at once, frames
    // included; without a window there is nothing to redraw.
    if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
}

// ---- The bars' context menu and the tool bars' list in menus

HMENU CMainFrame::BuildToolbarMenu() {
    CMenu menu;
    if (!menu.Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_TOOLBAR_MENU)))) return nullptr;
    // The popup is taken out of its parent by RemoveMenu, which does not destroy it. Without that
    // step, DestroyMenu on the parent would take the popup along.
    HMENU hPopup = ::GetSubMenu(menu.m_hMenu, 0);
    ::RemoveMenu(menu.m_hMenu, 0, MF_BYPOSITION);
    menu.DestroyMenu();
    // Adds the user's own tool bars, under the command ids that OnViewUserToolbar handles.
    GetFrameCore().FillUserToolbarsMenu(hPopup, ID_VIEW_USER_TOOLBAR1, ID_VIEW_USER_TOOLBAR10);
    return hPopup;
}

LRESULT CMainFrame::OnToolbarContextMenu(WPARAM, LPARAM lParam) {
    // The casts to short keep the sign: on a screen left of the main one an x of -10 arrives as
    // 65526 and must become -10 again.
    ShowToolbarMenu(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return 0;
}

void CMainFrame::ShowToolbarMenu(CPoint point) {
    HMENU hPopup = BuildToolbarMenu();
    if (hPopup == nullptr) return;
    auto* pPopup = new CKivPPopupMenu;
    // The menu handle is destroyed here only if the popup could not be created; otherwise it stays
    // in use by the popup.
    if (!pPopup->Create(this, point.x, point.y, hPopup, FALSE, TRUE)) ::DestroyMenu(hPopup);
}

// Fills the tool bar list into a menu just before it is seen. A menu holding the placeholder
// ID_VIEW_TOOLBARS has all its items replaced; any other menu passes through unchanged.
BOOL CMainFrame::OnPopupMenuShown(CKivPPopupMenu* pMenuPopup) {
    CKivPPopupMenuBar* pBar = pMenuPopup != nullptr ? pMenuPopup->GetMenuBar() : nullptr;
    if (pBar == nullptr || pBar->CommandToIndex(ID_VIEW_TOOLBARS) < 0) return TRUE;
    // FALSE while tool bars are being customised, so the placeholder is not replaced in that mode.
    if (CKivPToolBar::IsCustomizeMode()) return FALSE;
    HMENU hPopup = BuildToolbarMenu();
    // Without the list, the menu appears with its placeholder.
    if (hPopup == nullptr) return TRUE;
    pBar->RemoveAllButtons();
    // Every bar is listed: the list is made afresh each time and has no
    // item of its own to show the ones personalised menus would hide.
    pBar->ImportFromMenu(hPopup, TRUE);
    ::DestroyMenu(hPopup);
    // The bar is laid out first, because the popup takes its size from it.
    pBar->AdjustLayout();
    pMenuPopup->RecalcLayout();
    return TRUE;
}

// ---- Commands

CSimulation* CMainFrame::SelectedSimulation() {
    CSimulation* pSim = m_wndBars.GetSelectedSimulation();
    return IsOpenSimulation(pSim) ? pSim : nullptr;
}

// The new simulation belongs to this method until AddSimulation takes it over. Cancelling the
// sheet or the save deletes it here; a refusal by the list deletes it there.
void CMainFrame::OnFileNew() {
    if (!ZorSimulationSheetAvailable()) return;
    auto* pSim = new CSimulation(1, 1, 1, true);
    // A new simulation never takes the file of an open one.
    CRefuseOpenSimPaths refuse;
    // The name chosen for its file becomes its name: the list, the tree and
    // its results folder then show what the user typed.
    if (ZorEditSimulation(pSim, IDS_NEW_SIMULATION, 0) && pSim->Save(CString(), true, true))
        AddSimulation(pSim);
    else
        delete pSim;
}

void CMainFrame::OnUpdateFileNew(CCmdUI* pCmdUI) { pCmdUI->Enable(ZorSimulationSheetAvailable()); }

// Preferences are written only if the sheet reports that they were accepted.
void CMainFrame::OnToolsOptions() {
    if (ZorEditPreferences(this)) GuiApp().m_Prefs.SavePrefs();
}

void CMainFrame::OnUpdateToolsOptions(CCmdUI* pCmdUI) { pCmdUI->Enable(ZorPreferencesSheetAvailable()); }

void CMainFrame::OnViewCustomize() { ZorCustomize(this); }

void CMainFrame::OnUpdateViewCustomize(CCmdUI* pCmdUI) { pCmdUI->Enable(ZorCustomizeAvailable()); }

// A wParam of 0 means that no path is given.
void CMainFrame::OnFileOpen() { SendMessage(WM_SIM_OPENFILE, 0, 0); }

void CMainFrame::OnSimSaveAs() {
    CSimulation* pSim = SelectedSimulation();
    // Enabled while any simulation is open: with none selected the user is
    // told which one it would save.
    if (pSim == nullptr) {
        AfxMessageBox(LoadStringLang(IDS_SELECT_SIMULATION), MB_ICONINFORMATION);
        return;
    }
    // A refresh of kind 1 follows, as after editing, since saving under another name can change
    // what the panes show.
    if (pSim->Save(CString(), true, false)) Refresh(pSim, 1);
}

void CMainFrame::OnUpdateSimSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(!GuiApp().m_Simulations.IsEmpty()); }

// Sent and not posted, so the command returns only when the start has been dealt with. The handler
// checks the simulation and its state once more.
void CMainFrame::OnSimRun() {
    if (CSimulation* pSim = SelectedSimulation()) SendMessage(WM_SIM_RUN, reinterpret_cast<WPARAM>(pSim), 0);
}

// The exact opposite of the test in OnUpdateSimStop, so with a simulation selected one of the two
// commands is enabled.
void CMainFrame::OnUpdateSimRun(CCmdUI* pCmdUI) {
    CSimulation* pSim = SelectedSimulation();
    pCmdUI->Enable(pSim != nullptr && pSim->m_pRun->m_nState != CSimRun::stateRunning);
}

void CMainFrame::OnSimStop() {
    if (CSimulation* pSim = SelectedSimulation()) SendMessage(WM_SIM_STOP, reinterpret_cast<WPARAM>(pSim), 0);
}

void CMainFrame::OnUpdateSimStop(CCmdUI* pCmdUI) {
    CSimulation* pSim = SelectedSimulation();
    pCmdUI->Enable(pSim != nullptr && pSim->m_pRun->m_nState == CSimRun::stateRunning);
}

void CMainFrame::OnViewFullScreen() { GetFrameCore().FullScreen().ToggleFullScreen(this); }

// Full screen gives the screen to the active document's window: with none
// open it would change nothing.
void CMainFrame::OnUpdateViewFullScreen(CCmdUI* pCmdUI) {
    // Full screen is tested first so that it can always be left, even after the last document has
    // closed.
    CMDIChildWnd* pChild = MDIGetActive();
    pCmdUI->Enable(GetFrameCore().FullScreen().IsFullScreen() ||
                   (pChild != nullptr && pChild->GetActiveView() != nullptr));
}

void CMainFrame::OnViewSimList() { m_wndBars.ToggleBar(1); }

// The numbers passed to the bars are 1 for the list and 2 for the tree. Only the answer 1 sets the
// check mark.
void CMainFrame::OnUpdateViewSimList(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_wndBars.IsBarVisible(1) == 1); }

void CMainFrame::OnViewSimTree() { m_wndBars.ToggleBar(2); }

void CMainFrame::OnUpdateViewSimTree(CCmdUI* pCmdUI) {
    // With a tree for each simulation there is no single tree to show or hide.
    pCmdUI->Enable(!Prefs().MultipleSimTree);
    pCmdUI->SetCheck(m_wndBars.IsBarVisible(2) == 1);
}

// The command id gives the index: ID_VIEW_USER_TOOLBAR1 is 0 and ID_VIEW_USER_TOOLBAR10 is 9.
// FALSE tells MFC the command was not handled, so it goes on looking for a handler.
BOOL CMainFrame::OnViewUserToolbar(UINT nID) {
    CKivPToolBar* pBar = GetFrameCore().GetUserToolbarByIndex(static_cast<int>(nID - ID_VIEW_USER_TOOLBAR1));
    if (pBar == nullptr) return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE, TRUE);
    RecalcLayout();
    return TRUE;
}

// An id with no tool bar behind it is disabled and unchecked.
void CMainFrame::OnUpdateViewUserToolbar(CCmdUI* pCmdUI) {
    CKivPToolBar* pBar = GetFrameCore().GetUserToolbarByIndex(static_cast<int>(pCmdUI->m_nID - ID_VIEW_USER_TOOLBAR1));
    pCmdUI->Enable(pBar != nullptr);
    pCmdUI->SetCheck(pBar != nullptr && pBar->IsVisible());
}

// Arranging icons arranges minimised windows: with none it would do
// nothing a user could see.
void CMainFrame::OnUpdateWindowArrange(CCmdUI* pCmdUI) {
    bool bIconic = false;
    // The children of the MDI client are the document frames; the walk ends at the first minimised
    // one.
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h != nullptr && !bIconic; h = ::GetWindow(h, GW_HWNDNEXT))
        bIconic = ::IsIconic(h) != FALSE;
    pCmdUI->Enable(bIconic);
}

// ---- Close

void CMainFrame::OnClose() {
    CGuiApp& app = GuiApp();
    // Every return from here down to the question about stopping runs leaves the program open,
    // with its windows and simulations in place. After that question there is no way back.
    if (app.m_Prefs.ConfirmExit &&
        AfxMessageBox(LoadStringLang(IDS_CONFIRM_EXIT), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Nothing the user changed is dropped without being asked.
    for (POSITION pos = app.m_Simulations.GetHeadPosition(); pos != nullptr;)
        if (!AskToSaveSimulation(static_cast<CSimulation*>(app.m_Simulations.GetNext(pos)))) return;
    // No run may go on after its windows and panes are gone: each is
    // stopped and its threads are waited for first, a few seconds at most;
    // runs still stopping then are the user's to wait for or to leave (the
    // simulations then wait for their threads as they go, which by then
    // have had every wait on their host cut short).
    std::vector<CSimulation*> sims;
    // Collected into a vector so that StopRunsAndWait can tell all runs to stop before waiting for
    // any.
    for (POSITION pos = app.m_Simulations.GetHeadPosition(); pos != nullptr;)
        sims.push_back(static_cast<CSimulation*>(app.m_Simulations.GetNext(pos)));
    CString stopping;
    if (!StopRunsAndWait(sims, &stopping)) {
        CString text;
        text.Format(LoadStringLang(IDS_EXIT_RUNS_STOPPING), static_cast<LPCTSTR>(stopping));
        // Answering No keeps the program open, but the runs have been told to stop and will not go
        // on.
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    }
    // Closing documents leaves the list of simulations alone, so it can be walked directly.
    for (POSITION pos = app.m_Simulations.GetHeadPosition(); pos != nullptr;)
        CloseSimulationDocuments(static_cast<CSimulation*>(app.m_Simulations.GetNext(pos)));
    // The panes are emptied while the simulations they show still exist; DeleteAll comes only
    // after documents and panes have let go of them.
    m_wndBars.Clear();
    app.m_Prefs.SavePrefs();
    app.m_Simulations.DeleteAll();
    // The folder is joined on as it is, so Path must end in a separator.
    const CString data = app.m_Prefs.Path + "data\\";
    // Results are ignored: a file that was never made is no error.
    for (LPCTSTR name : {"cristal.xyz", "cristal.html", "index.html"}) ::DeleteFileA(data + name);
    // Last of all, because the base class destroys the window, and this object with it in the
    // usual MFC way.
    CKivPMDIFrameWnd::OnClose();
}
