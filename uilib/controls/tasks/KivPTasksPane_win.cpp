// The tasks pane: pages, groups and tasks, navigation, caption buttons,
// commands and the stored state. Layout, painting and the mouse are in
// KivPTasksPaneView_win.cpp.
#include "KivPTasksPane.h"

#include "KivPArchiveBytes.h"
#include "KivPCaptionPaint.h"
#include "KivPContextMenuManager.h"
#include "KivPFrameCaptionButton.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPPopupMenuBar.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPStateVersion.h"
#include "KivPSystemData.h"
#include "KivPTaskPaneMiniFrameWnd.h"
#include "KivPTasksRecord.h"
#include "KivPVisualManager.h"
#include "KivPWorkspace.h"

#include <cstdlib>

// Keeps a docking pane of pages, groups and tasks, of which one page shows at a time. Groups
// belong to the pane and carry the index of their page; tasks belong to groups, and callers
// address both by position. Caption buttons, the pages menu, the navigation tool bar's commands
// and direct calls all move the page history and then meet in ChangeActivePage, which drops what
// belonged to the old page and lays out the new one. Much of the interface also works before the
// window exists, hence the many tests of m_hWnd. SaveState and LoadState pass the metrics,
// captions and active page through Serialize to a registry value.
IMPLEMENT_SERIAL(CKivPTasksPane, CKivPDockingControlBar, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CKivPTasksPane, CKivPDockingControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_SETTINGCHANGE()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_COMMAND(KIVP_ID_TASKS_BACK, OnBack)
ON_COMMAND(KIVP_ID_TASKS_FORWARD, OnForward)
ON_COMMAND(KIVP_ID_TASKS_HOME, OnHome)
ON_COMMAND(KIVP_ID_TASKS_CLOSE, OnClose)
ON_COMMAND(KIVP_ID_TASKS_OTHER, OnOther)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 3, 5, OnNeedTipText)
END_MESSAGE_MAP()

const char* const CKivPTasksPane::kRecordValue = "Settings";

namespace {

// The tip ids below must stay within 3 to 5, the range the message map routes to OnNeedTipText.
const UINT kNavigationBarId = 1;
// Tips of the caption's Back, Forward and pages-menu buttons.
const UINT kTipBack = 3, kTipForward = 4, kTipOther = 5;

// A library text from the program's string table, else its English text.
CString LibraryText(UINT nID, LPCTSTR lpszDefault) {
    CString str;
    if (!str.LoadString(nID) || str.IsEmpty()) str = lpszDefault;
    return str;
}

}  // namespace

CKivPTasksPane::CKivPTasksPane() {
    m_rectTasks.SetRectEmpty();
    m_rectScrollUp.SetRectEmpty();
    m_rectScrollDn.SetRectEmpty();
    m_strCaption = "Tasks Pane";
    // Animation starts switched off in a remote session, where each repaint has to travel to the
    // client.
    m_bAnimationEnabled = !KivGlobalData().isRemoteSession;
}

// The pane owns the groups AddGroup allocates, so a pointer from GetTaskGroup or GetTask must not
// outlive it.
CKivPTasksPane::~CKivPTasksPane() {
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups) delete pGroup;
}

// ---- Creation

BOOL CKivPTasksPane::CreateEx(DWORD dwStyleEx, LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect,
                              BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle, DWORD dwLibraryStyle,
                              CCreateContext* pContext) {
    if (!CKivPDockingControlBar::CreateEx(dwStyleEx, lpszCaption, pParentWnd, rect, bHasGripper, nID, dwStyle,
                                          dwTabbedStyle, dwLibraryStyle, pContext))
        return FALSE;
    // OnCreate has already run inside the base call, so the first page exists and the window text
    // can be chosen by UpdateCaption's rule.
    UpdateCaption();
    return TRUE;
}

int CKivPTasksPane::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPDockingControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    m_strOtherPanes = LibraryText(17024, "Other Task Panes");
    m_strForward = LibraryText(17021, "Forward");
    m_strBack = LibraryText(17020, "Back");
    m_strCaption = LibraryText(17019, "Tasks Pane");
    if (m_ToolTip.GetSafeHwnd() != nullptr) {
        // The tools start with empty rectangles and no text of their own: UpdateTooltips places
        // them once the caption buttons are arranged, and the text callback fetches the words
        // through OnNeedTipText.
        CRect rectEmpty(0, 0, 0, 0);
        for (UINT nTool : {kTipBack, kTipForward, kTipOther})
            m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &rectEmpty, nTool);
    }
    // Creation starts from a single page made from the caption. Pages added before the window
    // existed are dropped and the history restarts with them, so pages must be added after
    // creation.
    m_lstPages.clear();
    m_history.Reset();
    AddPage(m_strCaption);
    SetWindowText(m_strCaption);

    if (!m_wndToolBar.Create(this, WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE,
                             kNavigationBarId))
        return -1;
    // With the pane as owner, the bar's Back, Forward, Home and Close commands reach this pane's
    // message map.
    m_wndToolBar.SetOwner(this);
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() & ~(CBRS_GRIPPER | CBRS_BORDER_ANY));
    m_wndToolBar.m_strOtherPanes = m_strOtherPanes;
    m_wndToolBar.UpdateButtons(this, m_strBack, m_strForward, LibraryText(17022, "Home"), m_strCaption,
                               LibraryText(17023, "Close"));
    CreateFonts();
    RebuildMenu();
    SetCaptionButtons();
    return 0;
}

void CKivPTasksPane::OnDestroy() {
    // Timers belong to the window, so they are stopped while it still exists, before the base
    // class finishes with it. The animated group is forgotten at the same time.
    StopScrolling();
    if (m_nAnimationTimer != 0) KillTimer(kAnimationTimer);
    m_nAnimationTimer = 0;
    m_pAnimatedGroup = nullptr;
    CKivPDockingControlBar::OnDestroy();
}

CWnd* CKivPTasksPane::CreateDefaultMiniFrame(CRect rectInitial) {
    // Panes that float together share a frame; alone, the pane floats in
    // its own kind of frame, whose caption carries the navigation.
    m_pMiniFrameRTC = (GetBarStyle() & CBRS_FLOAT_MULTI) != 0 ? RUNTIME_CLASS(CKivPMultiMiniFrameWnd)
                                                               : RUNTIME_CLASS(CKivPTaskPaneMiniFrameWnd);
    return CKivPDockingControlBar::CreateDefaultMiniFrame(rectInitial);
}

void CKivPTasksPane::OnAfterChangeParent(CWnd* pWndOldParent) {
    CKivPDockingControlBar::OnAfterChangeParent(pWndOldParent);
    if (m_hWnd == nullptr) return;
    RecalcLayout();
    // The right text depends on the host: a pane with one page shows that page's caption on its
    // own, but the pane's caption once it sits among tabs or in a shared floating frame.
    UpdateCaption();
}

// ---- Fonts

void CKivPTasksPane::CreateFonts() {
    // A CFont that still holds a handle cannot take a new one, and OnSetFont runs this again for
    // each new font, so the old three are released first.
    m_fontBold.DeleteObject();
    m_fontBoldUnderline.DeleteObject();
    m_fontUnderline.DeleteObject();
    LOGFONTA lf = {};
    HFONT hFont = m_hFont != nullptr ? m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    ::GetObjectA(hFont, sizeof(lf), &lf);
    // One LOGFONT is changed step by step, so the order matters: bold, then bold with underline,
    // then normal weight with the underline still on.
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
    lf.lfUnderline = TRUE;
    m_fontBoldUnderline.CreateFontIndirect(&lf);
    lf.lfWeight = FW_NORMAL;
    m_fontUnderline.CreateFontIndirect(&lf);
}

CFont* CKivPTasksPane::GetFont() const {
    return CFont::FromHandle(m_hFont != nullptr ? m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

// Only the handle is kept, as is usual for WM_SETFONT: the sender still owns the font and must
// keep it alive while the pane uses it. A null handle brings back the default GUI font. The low
// word of lParam asks for a redraw.
LRESULT CKivPTasksPane::OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_hFont = reinterpret_cast<HFONT>(wParam);
    CreateFonts();
    RecalcLayout(LOWORD(lParam) != 0);
    return 0;
}

LRESULT CKivPTasksPane::OnGetFont(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_hFont != nullptr ? m_hFont : ::GetStockObject(DEFAULT_GUI_FONT));
}

// ---- Pages

int CKivPTasksPane::AddPage(LPCTSTR lpszPageLabel) {
    Page page;
    page.strCaption = lpszPageLabel != nullptr ? lpszPageLabel : "";
    m_lstPages.push_back(page);
    RebuildMenu();
    // The second page is what brings the Back, Forward and menu buttons into view, unless the
    // navigation tool bar is on. It also turns the window text from the page's caption to the
    // pane's, through UpdateCaption below.
    UpdateCaptionNavigation();
    if (m_hWnd != nullptr) {
        RecalcLayout();
        UpdateCaption();
    }
    return GetPagesCount() - 1;
}

CString CKivPTasksPane::GetPageCaption(int nPage) const {
    if (nPage < 0 || nPage >= GetPagesCount()) return CString();
    return m_lstPages[static_cast<size_t>(nPage)].strCaption;
}

void CKivPTasksPane::SetCaption(LPCTSTR lpszName) {
    m_strCaption = lpszName != nullptr ? lpszName : "";
    // Page 0 shares the pane's caption, so the two change together.
    if (!m_lstPages.empty()) m_lstPages[0].strCaption = m_strCaption;
    RebuildMenu();
    if (m_hWnd != nullptr) UpdateCaption();
}

void CKivPTasksPane::SetActivePage(int nPageIdx) {
    if (nPageIdx < 0 || nPageIdx >= GetPagesCount()) return;
    // The old page has to be read before the history moves: ChangeActivePage compares it with the
    // page that is active afterwards. GoBack, GoForward and GoHome follow the same order.
    const int nOld = GetActivePage();
    if (!m_history.Push(nPageIdx)) return;
    ChangeActivePage(nOld);
}

void CKivPTasksPane::GoBack() {
    const int nOld = GetActivePage();
    if (m_history.Back()) ChangeActivePage(nOld);
}

void CKivPTasksPane::GoForward() {
    const int nOld = GetActivePage();
    if (m_history.Forward()) ChangeActivePage(nOld);
}

void CKivPTasksPane::GoHome() {
    const int nOld = GetActivePage();
    if (m_history.Home()) ChangeActivePage(nOld);
}

// Callers have already moved the history when they come here; this brings the pane into line with
// it. The old page is passed in because it can no longer be asked for.
void CKivPTasksPane::ChangeActivePage(int nOldPage) {
    const int nNew = GetActivePage();
    // Back and Forward may move between entries of one page.
    UpdateCaptionNavigation();
    if (nNew == nOldPage) {
        // The page stays, but Back and Forward may have become enabled or disabled, so the caption
        // alone is repainted.
        if (m_hWnd != nullptr) SendMessage(WM_NCPAINT);
        return;
    }
    HidePageWindows(nOldPage);
    // These pointers refer to items of the page being left. Kept, they would let a later mouse
    // message act on a task that no longer shows.
    m_pHotTask = m_pClickedTask = nullptr;
    m_pHotGroupCaption = m_pClickedGroupCaption = nullptr;
    // The capture taken to see the pointer leave the old page's hot task
    // or caption goes with them: kept, no later move would find a hot task
    // to leave, and every click, wherever aimed, would come to this pane.
    if (m_hWnd != nullptr && GetCapture() == this && !m_bCaptured && m_nPressedButton == 0 && m_nHotButton == 0 &&
        m_iScrollMode == 0)
        ::ReleaseCapture();
    UpdateCaption();
    // The hook runs while the new page is active but not yet laid out, so what it changes in
    // captions or groups is taken up by the menu and layout below.
    OnActivateTasksPanePage();
    RebuildMenu();
    // The new page starts at its top. The position is reset before RecalcLayout so that the layout
    // does not use the old page's scrolling.
    m_nScrollPos = 0;
    if (m_hWnd == nullptr) return;
    RecalcLayout();
    Invalidate();
    UpdateWindow();
}

// Hosted windows are real child windows and would stay on screen over the next page if they were
// not hidden. Each may have been destroyed since AddWindow took it, hence the IsWindow test.
void CKivPTasksPane::HidePageWindows(int nPage) {
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups) {
        if (pGroup->m_nPageIndex != nPage) continue;
        for (CKivPTask* pTask : pGroup->m_lstTasks)
            if (pTask->m_hwndTask != nullptr && ::IsWindow(pTask->m_hwndTask))
                ::ShowWindow(pTask->m_hwndTask, SW_HIDE);
    }
}

void CKivPTasksPane::RebuildMenu() {
    // The menu object must be empty before a new handle is created for it. Rebuilding from nothing
    // also moves the check mark to the active page.
    if (m_menuOther.GetSafeHmenu() != nullptr) m_menuOther.DestroyMenu();
    if (!m_menuOther.CreatePopupMenu()) return;
    const int nActive = GetActivePage();
    // Items go in page order and none is skipped, because OnOther and ShowPagesMenu take an item's
    // position as the page index. All share one command id, so the position is all that tells them
    // apart.
    for (int i = 0; i < GetPagesCount(); i++) {
        CString strText = m_lstPages[static_cast<size_t>(i)].strCaption;
        // A menu item needs a text.
        if (strText.IsEmpty()) strText = " ";
        ::AppendMenuA(m_menuOther.GetSafeHmenu(), MF_STRING | (i == nActive ? MF_CHECKED : 0), KIVP_ID_TASKS_OTHER,
                      strText);
    }
}

void CKivPTasksPane::UpdateCaption() {
    const CString strPage = GetPageCaption(GetActivePage());
    // Example: a docked pane with the single page "Files" shows "Files". Put among tabs, or given
    // a second page, it shows m_strCaption, and the page's name is then seen on the navigation
    // bar, which gets strPage in every case.
    const CString strText = (!IsHostedElsewhere() && GetPagesCount() < 2) ? strPage : m_strCaption;
    if (m_hWnd != nullptr) {
        CString strOld;
        GetWindowText(strOld);
        if (strOld != strText) SetWindowText(strText);
        // A floating frame of the pane's own kind shows the pane's text.
        if (CWnd* pMiniFrame = GetParentMiniFrame(TRUE)) {
            if (pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPTaskPaneMiniFrameWnd))) {
                pMiniFrame->SetWindowText(strText);
                pMiniFrame->SendMessage(WM_NCPAINT);
            }
        }
    }
    m_wndToolBar.SetPageCaption(strPage);
    if (m_hWnd != nullptr) SendMessage(WM_NCPAINT);
}

BOOL CKivPTasksPane::GetRecentFileTaskText(LPCTSTR lpszPath, CString& strText) const {
    if (lpszPath == nullptr || lpszPath[0] == 0) return FALSE;
    const CString strPath = lpszPath;
    // The later of the two separators wins. For "C:\docs\a.txt" the backslash is at 7 and the
    // slash gives -1, so Mid(8) yields "a.txt". With no separator both are -1 and Mid(0) keeps the
    // whole text; a path ending in a separator gives an empty text and still TRUE.
    int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    strText = strPath.Mid(nSlash + 1);
    return TRUE;
}

// ---- Groups and tasks

int CKivPTasksPane::AddGroup(int nPageIdx, LPCTSTR lpszGroupName, BOOL bBottomLocation, BOOL bSpecial, HICON hIcon) {
    // The index returned counts the groups of all pages together. After two groups on page 0, the
    // first group of page 1 gets index 2, and that is the number AddTask, AddWindow and GetTask
    // expect.
    if (nPageIdx < 0 || nPageIdx >= GetPagesCount()) return -1;
    m_lstTaskGroups.push_back(new CKivPTasksGroup(nPageIdx, lpszGroupName, bBottomLocation, bSpecial, FALSE, hIcon));
    if (m_hWnd != nullptr) RecalcLayout();
    return GetGroupCount() - 1;
}

int CKivPTasksPane::AddTask(int nGroup, LPCTSTR lpszTaskName, int nTaskIcon, UINT uiCommandID, DWORD_PTR dwUserData) {
    CKivPTasksGroup* pGroup = GetTaskGroup(nGroup);
    if (pGroup == nullptr) return -1;
    pGroup->m_lstTasks.push_back(new CKivPTask(pGroup, lpszTaskName, nTaskIcon, uiCommandID, dwUserData));
    if (m_hWnd != nullptr) RecalcLayout();
    return static_cast<int>(pGroup->m_lstTasks.size()) - 1;
}

int CKivPTasksPane::AddWindow(int nGroup, HWND hwndTask, int nWindowHeight, BOOL bAutoDestroyWindow,
                              DWORD_PTR dwUserData) {
    CKivPTasksGroup* pGroup = GetTaskGroup(nGroup);
    if (pGroup == nullptr || hwndTask == nullptr || nWindowHeight < 0) return -1;
    // A window task has no text and the command 0, so OnUpdateCmdUI passes over it and OnClickTask
    // sends nothing for it.
    pGroup->m_lstTasks.push_back(
        new CKivPTask(pGroup, "", -1, 0, dwUserData, hwndTask, bAutoDestroyWindow, nWindowHeight));
    if (m_hWnd != nullptr) RecalcLayout();
    return static_cast<int>(pGroup->m_lstTasks.size()) - 1;
}

CKivPTasksGroup* CKivPTasksPane::GetTaskGroup(int nGroup) const {
    if (nGroup < 0 || nGroup >= GetGroupCount()) return nullptr;
    return m_lstTaskGroups[static_cast<size_t>(nGroup)];
}

CKivPTask* CKivPTasksPane::GetTask(int nGroup, int nTask) const {
    CKivPTasksGroup* pGroup = GetTaskGroup(nGroup);
    if (pGroup == nullptr || nTask < 0 || nTask >= static_cast<int>(pGroup->m_lstTasks.size())) return nullptr;
    return pGroup->m_lstTasks[static_cast<size_t>(nTask)];
}

// The reverse of GetTaskGroup, found by comparing pointers without reading through them. A null or
// unknown group gives -1.
int CKivPTasksPane::GroupIndex(const CKivPTasksGroup* pGroup) const {
    for (int i = 0; i < GetGroupCount(); i++)
        if (m_lstTaskGroups[static_cast<size_t>(i)] == pGroup) return i;
    return -1;
}

// The index is the task's place in its own group; GroupIndex on m_pGroup gives the other half of
// what GetTask needs.
int CKivPTasksPane::TaskIndex(const CKivPTask* pTask) const {
    if (pTask == nullptr || pTask->m_pGroup == nullptr) return -1;
    const auto& tasks = pTask->m_pGroup->m_lstTasks;
    for (size_t i = 0; i < tasks.size(); i++)
        if (tasks[i] == pTask) return static_cast<int>(i);
    return -1;
}

BOOL CKivPTasksPane::CollapseTaskGroup(int nGroup, BOOL bCollapse) {
    CKivPTasksGroup* pGroup = GetTaskGroup(nGroup);
    if (pGroup == nullptr || !m_bCanCollapse) return FALSE;
    pGroup->m_bIsCollapsed = bCollapse;
    if (m_hWnd != nullptr) RecalcLayout();
    return TRUE;
}

void CKivPTasksPane::EnableGroupCollapse(BOOL bEnable) {
    // A group that is already collapsed keeps its flag when collapsing is switched off.
    // CollapseTaskGroup then refuses changes in both directions, so expand groups first if they
    // must be open.
    m_bCanCollapse = bEnable;
    if (m_hWnd != nullptr) RecalcLayout();
}

BOOL CKivPTasksPane::SetIconsList(UINT uiImageListResID, int cx, COLORREF clrTransparent) {
    HBITMAP hBmp = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(uiImageListResID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (hBmp == nullptr) return FALSE;
    BITMAP bm = {};
    ::GetObject(hBmp, sizeof(bm), &bm);
    // The bitmap is a horizontal strip: its full height is the icon height and cx cuts it into
    // icons, so 64 pixels with a cx of 16 give four. Pixels of clrTransparent become the mask. The
    // list copies the pixels, so the bitmap can be deleted afterwards.
    HIMAGELIST hList = ::ImageList_Create(cx, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 4);
    if (hList != nullptr) ::ImageList_AddMasked(hList, hBmp, clrTransparent);
    ::DeleteObject(hBmp);
    if (hList == nullptr) return FALSE;
    SetIconsList(hList);
    return TRUE;
}

// The pane takes the list over, and the one it held before is destroyed, so the caller must not
// destroy hIcons itself. Null removes the icons and sets their size to zero.
void CKivPTasksPane::SetIconsList(HIMAGELIST hIcons) {
    m_lstIcons.DeleteImageList();
    m_sizeIcon = CSize(0, 0);
    if (hIcons != nullptr) {
        m_lstIcons.Attach(hIcons);
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(hIcons, &cx, &cy);
        m_sizeIcon = CSize(cx, cy);
    }
    if (m_hWnd != nullptr) RecalcLayout();
}

// ---- Metrics: the pane's own, else the theme's

#define KIVP_TASKS_METRIC(Getter, field, themeField) \
    int CKivPTasksPane::Getter() const {                \
        return field != -1 ? field : CKivPVisualManager::GetInstance()->themeField; \
    }
// In these fields -1 means not set, so 0 is a real choice. The theme is asked at each call, so a
// field left at -1 follows a change of theme.
KIVP_TASKS_METRIC(GetVertMargin, m_nVertMargin, tasksMarginVert)
KIVP_TASKS_METRIC(GetHorzMargin, m_nHorzMargin, tasksMarginHorz)
KIVP_TASKS_METRIC(GetGroupVertOffset, m_nGroupVertOffset, tasksGroupSpacing)
KIVP_TASKS_METRIC(GetGroupCaptionHeight, m_nGroupCaptionHeight, tasksCaptionMinHeight)
KIVP_TASKS_METRIC(GetGroupCaptionHorzOffset, m_nGroupCaptionHorzOffset, tasksExtraSpacing)
KIVP_TASKS_METRIC(GetGroupCaptionVertOffset, m_nGroupCaptionVertOffset, tasksCaptionExtraHeight)
KIVP_TASKS_METRIC(GetTasksHorzOffset, m_nTasksHorzOffset, tasksIndentHorz)
KIVP_TASKS_METRIC(GetTasksIconHorzOffset, m_nTasksIconHorzOffset, tasksIconTextGap)
KIVP_TASKS_METRIC(GetTasksIconVertOffset, m_nTasksIconVertOffset, tasksSpacingVert)
#undef KIVP_TASKS_METRIC

// ---- Where navigation shows

BOOL CKivPTasksPane::IsHostedElsewhere() const {
    if (m_hWnd == nullptr) return FALSE;
    // Among tabs, or in a floating frame of another kind, the caption seen by the user is not the
    // pane's alone. Docked by itself or floating in its own kind of frame, the pane is not hosted
    // elsewhere.
    if (GetParentTabbedBar() != nullptr) return TRUE;
    CWnd* pMiniFrame = GetParentMiniFrame(TRUE);
    return pMiniFrame != nullptr && !pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPTaskPaneMiniFrameWnd));
}

void CKivPTasksPane::SetCaptionButtons() {
    CKivPDockingControlBar::SetCaptionButtons();
    m_lstCaptionButtons.push_back(new CKivPCaptionButton(CKivPCaptionButton::HitBack, TRUE));
    m_lstCaptionButtons.push_back(new CKivPCaptionButton(CKivPCaptionButton::HitForward, TRUE));
    auto* pMenu = new CKivPFrameCaptionButton(CKivPCaptionButton::HitMenu);
    // This sends ShowPagesMenu down its first branch, with the library's own popup menu, as long
    // as a context menu manager exists.
    pMenu->m_bOSMenu = FALSE;
    m_lstCaptionButtons.push_back(pMenu);
    UpdateCaptionNavigation();
}

void CKivPTasksPane::UpdateCaptionNavigation() {
    // With one page there is nowhere to go, and with the navigation tool bar on, that bar does the
    // work; either way all three buttons are hidden.
    const BOOL bHide = GetPagesCount() < 2 || m_bNavigationToolbar;
    for (CKivPCaptionButton* pButton : m_lstCaptionButtons) {
        switch (pButton->GetHit()) {
        case CKivPCaptionButton::HitBack:
            pButton->m_bHidden = bHide;
            pButton->m_bEnabled = IsBackButtonEnabled();
            break;
        case CKivPCaptionButton::HitForward:
            pButton->m_bHidden = bHide;
            pButton->m_bEnabled = IsForwardButtonEnabled();
            break;
        case CKivPCaptionButton::HitMenu: pButton->m_bHidden = bHide; break;
        default: break;
        }
    }
    // The buttons are arranged first because UpdateTooltips reads their rectangles.
    ArrangeCaptionButtons();
    UpdateTooltips();
    // The pane's own floating frame shows the same buttons.
    if (m_hWnd != nullptr)
        if (CWnd* pMiniFrame = GetParentMiniFrame(TRUE))
            if (pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPTaskPaneMiniFrameWnd))) pMiniFrame->SendMessage(WM_NCPAINT);
}

void CKivPTasksPane::UpdateTooltips() {
    if (m_ToolTip.GetSafeHwnd() == nullptr) return;
    const struct {
        UINT nHit, nTool;
    } tools[] = {{CKivPCaptionButton::HitBack, kTipBack},
                 {CKivPCaptionButton::HitForward, kTipForward},
                 {CKivPCaptionButton::HitMenu, kTipOther}};
    // Caption buttons lie above the client area: their tips' rectangles
    // are in client coordinates all the same.
    const int nCaption = GetCaptionHeight();
    for (const auto& t : tools) {
        CRect rect(0, 0, 0, 0);
        CKivPCaptionButton* pButton = FindCaptionButton(t.nHit);
        if (pButton != nullptr && !pButton->m_bHidden && nCaption > 0) {
            rect = pButton->GetRect();
            // Example: with a caption 20 high, a button from 2 to 18 gets a tip rectangle from -18
            // to -2. A hidden or missing button keeps the empty rectangle, so no tip appears for
            // it.
            rect.OffsetRect(0, -nCaption);
        }
        m_ToolTip.SetToolRect(this, t.nTool, &rect);
    }
}

BOOL CKivPTasksPane::OnNeedTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pTTT = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    // The tooltip reads the text after this handler has returned, so the string has to outlive the
    // call. It holds good until the next request replaces it.
    static CString strTip;
    switch (pNMHDR->idFrom) {
    case kTipBack: strTip = m_strBack; break;
    case kTipForward: strTip = m_strForward; break;
    case kTipOther: strTip = m_strOtherPanes; break;
    default: return FALSE;
    }
    pTTT->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(strTip));
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
}

void CKivPTasksPane::OnNcPaint() {
    // The buttons are brought up to date before every caption paint, so other code only has to
    // send WM_NCPAINT.
    UpdateCaptionNavigation();
    CKivPDockingControlBar::OnNcPaint();
}

void CKivPTasksPane::OnPressButtons(UINT nHit) {
    switch (nHit) {
    case CKivPCaptionButton::HitBack: GoBack(); break;
    case CKivPCaptionButton::HitForward: GoForward(); break;
    case CKivPCaptionButton::HitMenu:
        ShowPagesMenu(static_cast<CKivPFrameCaptionButton*>(FindCaptionButton(CKivPCaptionButton::HitMenu)), this);
        break;
    default: CKivPDockingControlBar::OnPressButtons(nHit); break;
    }
}

void CKivPTasksPane::OnTrackCaptionButtons(CPoint ptScreen) {
    // While the pages menu is open the mouse must not change the state of the caption buttons, so
    // tracking, and the end of tracking below, are both held back.
    if (!m_bMenuIsOpen) CKivPDockingControlBar::OnTrackCaptionButtons(ptScreen);
}

void CKivPTasksPane::StopCaptionButtonsTracking() {
    if (!m_bMenuIsOpen) CKivPDockingControlBar::StopCaptionButtonsTracking();
}

void CKivPTasksPane::ShowPagesMenu(CKivPFrameCaptionButton* pButton, CWnd* pCaptionOwner) {
    if (pButton == nullptr || pCaptionOwner == nullptr || m_menuOther.GetSafeHmenu() == nullptr) return;
    RebuildMenu();
    // Cleared so that a menu closed without a choice is not taken for an earlier choice.
    CKivPPopupMenuBar::m_iLastExecutedIndex = -1;
    // The pane may be destroyed while the menu is open. The handle is copied to a local so that
    // this can be tested afterwards without touching a member, and each path returns at once if
    // the window is gone.
    const HWND hThis = m_hWnd;
    m_bMenuIsOpen = TRUE;
    if (CKivPContextMenuManager::Instance() != nullptr && !pButton->m_bOSMenu) {
        pButton->ShowMenu(m_menuOther.GetSafeHmenu(), pCaptionOwner);
        if (!::IsWindow(hThis)) return;
        m_bMenuIsOpen = FALSE;
        // OnOther finds the page from the position the popup menu left in m_iLastExecutedIndex.
        if (pButton->m_nMenuResult == KIVP_ID_TASKS_OTHER) OnOther();
        return;
    }
    // The system's menu tells no entry's position: its entries carry the
    // page numbers plus one.
    CMenu menu;
    if (!menu.CreatePopupMenu()) {
        m_bMenuIsOpen = FALSE;
        return;
    }
    for (int i = 0; i < GetPagesCount(); i++) {
        // Captions too long for the buffer are cut in this menu only; the page keeps its full
        // text.
        char szText[256] = {0};
        ::GetMenuStringA(m_menuOther.GetSafeHmenu(), static_cast<UINT>(i), szText, sizeof(szText) - 1, MF_BYPOSITION);
        ::AppendMenuA(menu.GetSafeHmenu(), MF_STRING | (i == GetActivePage() ? MF_CHECKED : 0),
                      static_cast<UINT_PTR>(i + 1), szText);
    }
    pButton->ShowMenu(menu.GetSafeHmenu(), pCaptionOwner);
    if (!::IsWindow(hThis)) return;
    m_bMenuIsOpen = FALSE;
    // Page 0 carries id 1, so a result of 3 means page 2. A result of 0 becomes -1 and is refused
    // by the range test.
    const int nPage = static_cast<int>(pButton->m_nMenuResult) - 1;
    if (nPage >= 0 && nPage < GetPagesCount()) SetActivePage(nPage);
}

// ---- Commands

void CKivPTasksPane::OnBack() { GoBack(); }
void CKivPTasksPane::OnForward() { GoForward(); }
void CKivPTasksPane::OnHome() { GoHome(); }
void CKivPTasksPane::OnClose() { OnPressCloseButton(); }

void CKivPTasksPane::OnOther() {
    // Every entry carries this command: the chosen entry's position is
    // the page.
    const int nPage = CKivPPopupMenuBar::m_iLastExecutedIndex;
    // The position is used up here, so it cannot select a page a second time.
    CKivPPopupMenuBar::m_iLastExecutedIndex = -1;
    if (nPage >= 0 && nPage < GetPagesCount()) SetActivePage(nPage);
}

void CKivPTasksPane::OnClickTask(int, int, UINT uiCommandID, DWORD_PTR) {
    if (uiCommandID == 0) return;
    CWnd* pTarget = GetOwner() != nullptr ? GetOwner() : GetParent();
    // The command is posted, not sent, so it runs after the click has been dealt with, even if it
    // closes the pane. Command 0 means the task has none.
    if (pTarget != nullptr) pTarget->PostMessage(WM_COMMAND, uiCommandID);
}

void CKivPTasksPane::SetStatusMessage(UINT uiCommandID) {
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr) pFrame = GetParentFrame();
    if (pFrame != nullptr) pFrame->SendMessage(WM_SETMESSAGESTRING, uiCommandID);
}

namespace {

// A task's state as a command update sets it: enabled tasks redraw and
// their child windows follow.
class CTaskCmdUI : public CCmdUI {
public:
    CTaskCmdUI(CKivPTasksPane* pPane, CKivPTask* pTask) : m_pPane(pPane), m_pTask(pTask) {}
    void Enable(BOOL bOn) override {
        // This must come before the early return. DoUpdate reads the flag to learn whether a
        // handler set the state; without it, a handler that disables an already disabled task
        // would seem silent, and DoUpdate could enable the task because its command has a handler.
        m_bEnableChanged = TRUE;
        // Updates come at idle time, again and again, so only a real change repaints the task.
        if (m_pTask->m_bEnabled == bOn) return;
        m_pTask->m_bEnabled = bOn;
        if (m_pTask->m_hwndTask != nullptr && ::IsWindow(m_pTask->m_hwndTask))
            ::EnableWindow(m_pTask->m_hwndTask, bOn);
        if (m_pPane->GetSafeHwnd() != nullptr) m_pPane->InvalidateRect(m_pTask->m_rect);
    }
    // The base versions work on a menu item or a control, and a task is neither, so these calls
    // are made to do nothing.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}

private:
    CKivPTasksPane* m_pPane;
    CKivPTask* m_pTask;
};

}  // namespace

void CKivPTasksPane::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CKivPDockingControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    // The navigation tool bar is a child: its idle update comes with ours.
    if (m_wndToolBar.GetSafeHwnd() != nullptr && m_wndToolBar.IsWindowVisible())
        m_wndToolBar.OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    CWnd* pOwnerFrame = GetOwner() != nullptr && GetOwner()->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? GetOwner() : pTarget;
    if (pOwnerFrame == nullptr) return;
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups) {
        for (CKivPTask* pTask : pGroup->m_lstTasks) {
            const UINT nID = pTask->m_uiCommandID;
            // Commands only: no system, window-list or reserved ids.
            if (nID == 0 || nID >= 0xFF00 || (nID >= 0xF000 && nID <= 0xF1EF)) continue;
            CTaskCmdUI state(this, pTask);
            state.m_nID = nID;
            // DoUpdate asks the frame's command handlers and answers through CTaskCmdUI::Enable.
            // With bDisableIfNoHndler set, a task whose command nobody handles is disabled.
            state.DoUpdate(pOwnerFrame, bDisableIfNoHndler);
        }
    }
}

BOOL CKivPTasksPane::PreTranslateMessage(MSG* pMsg) {
    // A double click on the body does not float the pane; a task's child
    // window gets its own.
    if (pMsg->message == WM_LBUTTONDBLCLK && pMsg->hwnd == m_hWnd) return TRUE;
    return CKivPDockingControlBar::PreTranslateMessage(pMsg);
}

// ---- State

CString CKivPTasksPane::GetRegistryKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const {
    const CString strSection = BuildRegistryPath("KivPTasksPanes", lpszProfileName);
    // An index of -1 stands for the pane's control id. Index 5 with no uiID ends the key in "-5";
    // with uiID 26, which is 1a in hexadecimal, it ends in "-51a". Saving and loading must pass
    // the same arguments to meet at the same key.
    if (nIndex == -1) nIndex = GetDlgCtrlID();
    CString strKey;
    if (uiID == (UINT)-1)
        strKey.Format("%sKivPTasksPane-%d", static_cast<LPCTSTR>(strSection), nIndex);
    else
        strKey.Format("%sKivPTasksPane-%d%x", static_cast<LPCTSTR>(strSection), nIndex, uiID);
    return strKey;
}

namespace {

KivPTasksRecordFields StoredFields() {
    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    // A missing workspace and one whose two saved version numbers are both -1 ask for the same set
    // of fields.
    if (pWorkspace == nullptr) return KivPTasksRecordFieldsOfVersion(true, -1, -1);
    const int nMajor = pWorkspace->m_iSavedVersionMajor, nMinor = pWorkspace->m_iSavedVersionMinor;
    return KivPTasksRecordFieldsOfVersion(nMajor == -1 && nMinor == -1, nMajor, nMinor);
}

}  // namespace

void CKivPTasksPane::Serialize(CArchive& ar) {
    CKivPDockingControlBar::Serialize(ar);
    if (ar.IsStoring()) {
        KivPTasksRecord record;
        // The order here must match the pointer array in the loading half, or values return to the
        // wrong fields. The raw fields are stored, not the getters' results, so a -1 is kept and
        // the pane goes on following the theme.
        const int metrics[KivPTasksRecord::kMetrics] = {
            m_nVertMargin,           m_nHorzMargin,           m_nGroupVertOffset,
            m_nGroupCaptionHeight,   m_nGroupCaptionHorzOffset, m_nGroupCaptionVertOffset,
            m_nTasksHorzOffset,      m_nTasksIconHorzOffset,  m_nTasksIconVertOffset};
        for (int i = 0; i < KivPTasksRecord::kMetrics; i++) record.metrics[i] = metrics[i];
        record.nActivePage = GetActivePage();
        for (const Page& page : m_lstPages) record.captions.push_back(page.strCaption);
        record.strCaption = m_strCaption;
        KivPTasksRecordStore(ar, record);
        return;
    }
    KivPTasksRecord record;
    // Serialize returns nothing, so a record that cannot be read is reported by an exception. The
    // pane's own fields are still unchanged at this point, though the base part has been read.
    if (!KivPTasksRecordLoad(ar, StoredFields(), record)) AfxThrowArchiveException(CArchiveException::badIndex);
    if (!record.bHasPages) return;
    int* metrics[KivPTasksRecord::kMetrics] = {
        &m_nVertMargin,         &m_nHorzMargin,          &m_nGroupVertOffset,
        &m_nGroupCaptionHeight, &m_nGroupCaptionHorzOffset, &m_nGroupCaptionVertOffset,
        &m_nTasksHorzOffset,    &m_nTasksIconHorzOffset, &m_nTasksIconVertOffset};
    for (int i = 0; i < KivPTasksRecord::kMetrics; i++) *metrics[i] = record.metrics[i];
    int nActive = record.nActivePage;
    // Pages are not created from the record: the program adds them before loading. A stored page 3
    // in a pane that now has two pages falls back to page 0.
    if (nActive < 0 || nActive >= GetPagesCount()) nActive = 0;
    // Captions stored for another set of pages are not this pane's.
    if (record.captions.size() == m_lstPages.size())
        for (size_t i = 0; i < m_lstPages.size(); i++) m_lstPages[i].strCaption = record.captions[i];
    if (record.bHasCaption) m_strCaption = record.strCaption;
    RebuildMenu();
    SetActivePage(nActive);
    // SetActivePage does nothing further when the history refuses the page, so the scroll
    // position, layout and caption are brought up to date here in either case.
    m_nScrollPos = 0;
    if (m_hWnd != nullptr) {
        RecalcLayout();
        UpdateCaption();
    }
}

BOOL CKivPTasksPane::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    try {
        std::vector<BYTE> bytes = KivPStoreToBytes([this](CArchive& ar) { Serialize(ar); });
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        if (reg.CreateKey(GetRegistryKey(lpszProfileName, nIndex, uiID)))
            reg.Write(kRecordValue, bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* e) {
        // A record that cannot be written does not keep the base class from saving its own state,
        // and the result returned is the base class's alone.
        e->Delete();
    }
    return CKivPDockingControlBar::SaveState(lpszProfileName, nIndex, uiID);
}

BOOL CKivPTasksPane::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    std::vector<BYTE> bytes;
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, true);
        if (!reg.Open(GetRegistryKey(lpszProfileName, nIndex, uiID))) return FALSE;
        BYTE* pData = nullptr;
        UINT nBytes = 0;
        if (!reg.Read(kRecordValue, &pData, &nBytes) || pData == nullptr) return FALSE;
        // The bytes are copied so that the buffer from Read can be freed here and both passes
        // below can start from the same data.
        bytes.assign(pData, pData + nBytes);
        free(pData);
    }
    // A record the pane cannot read is no record: read it through once
    // beside the pane, so that a refused one changes nothing.
    {
        CKivPDockingControlBar scratch;
        KivPTasksRecord record;
        BOOL bRead = FALSE;
        const BOOL bOk = KivPLoadFromBytes(bytes.data(), bytes.size(), [&](CArchive& ar) {
            // The base class's part comes first in the stream, so the scratch bar reads it to
            // bring the archive to the pane's record. KivPTasksRecordLoad refuses by its return
            // value and not by an exception, so bRead is kept apart from bOk.
            scratch.CKivPDockingControlBar::Serialize(ar);
            bRead = KivPTasksRecordLoad(ar, StoredFields(), record);
        });
        if (!bOk || !bRead) return FALSE;
    }
    // The second pass starts again at the first byte and now fills the pane itself. The base
    // class's separate state is loaded only after this has succeeded.
    if (!KivPLoadFromBytes(bytes.data(), bytes.size(), [this](CArchive& ar) { Serialize(ar); })) return FALSE;
    return CKivPDockingControlBar::LoadState(lpszProfileName, nIndex, uiID);
}
