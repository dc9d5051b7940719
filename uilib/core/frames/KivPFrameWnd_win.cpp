#include "KivPFrameWnd.h"

#include "KivPBaseControlBar.h"
#include "KivPFrameInput.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPPrintPreview.h"
#include "KivPToolBar.h"
#include "KivPUserToolsManager.h"

#include "afxres.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CKivPFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CKivPFrameWnd, CFrameWnd)
ON_WM_MENUCHAR()
ON_WM_ACTIVATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_CREATE()
ON_WM_SIZING()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_ACTIVATEAPP()
ON_WM_EXITSIZEMOVE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_REGISTERED_MESSAGE(KIVTOOLBAR_CREATE, OnToolbarCreateNew)
ON_REGISTERED_MESSAGE(KIVTOOLBAR_DELETE, OnToolbarDelete)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
END_MESSAGE_MAP()

CKivPFrameWnd::CKivPFrameWnd() : m_Impl(this) {}

CKivPFrameWnd::~CKivPFrameWnd() = default;

// ---- Docking

BOOL CKivPFrameWnd::EnableDocking(DWORD dwDockStyle) { return m_dockManager.EnableDocking(dwDockStyle); }
BOOL CKivPFrameWnd::EnableAutoHideBars(DWORD dwDockStyle) { return m_dockManager.EnableAutoHideBars(dwDockStyle); }
BOOL CKivPFrameWnd::AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail) {
    return m_dockManager.AddControlBar(pBar, bTail, FALSE, FALSE);
}
BOOL CKivPFrameWnd::InsertControlBar(CKivPBaseControlBar* pBar, CKivPBaseControlBar* pTarget, BOOL bAfter) {
    return m_dockManager.InsertControlBar(pBar, pTarget, bAfter);
}
void CKivPFrameWnd::RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy, BOOL bAdjustLayout,
                                                    BOOL bAutoHide) {
    m_dockManager.RemoveControlBarFromDockManager(pBar, bDestroy, bAdjustLayout, bAutoHide);
}
void CKivPFrameWnd::DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    m_dockManager.DockControlBar(pBar, nDockBarID, lpRect);
}
CKivPBaseControlBar* CKivPFrameWnd::ControlBarFromPoint(CPoint point, int nSensitivity, bool bExactBar,
                                                        CRuntimeClass* pRTCBarType) const {
    return m_dockManager.ControlBarFromPoint(point, nSensitivity, bExactBar, pRTCBarType);
}
BOOL CKivPFrameWnd::IsPointNearDockBar(CPoint point, DWORD& dwBarAlignment, BOOL& bOuterEdge) const {
    return m_dockManager.IsPointNearDockBar(point, dwBarAlignment, bOuterEdge);
}
CKivPBaseControlBar* CKivPFrameWnd::FindControlBarById(UINT uiID) const {
    return const_cast<CKivPDockManager&>(m_dockManager).FindBarByID(uiID, TRUE);
}
void CKivPFrameWnd::ShowControlBar(CKivPBaseControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate) {
    if (pBar != nullptr) pBar->ShowControlBar(bShow, bDelay, bActivate);
}

void CKivPFrameWnd::AdjustDockingLayout(HDWP hdwp) {
    if (!m_dockManager.IsLayoutEnabled()) return;
    m_dockManager.AdjustDockingLayout(hdwp);
    AdjustClientArea();
}

BOOL CKivPFrameWnd::OnMoveMiniFrame(CWnd* pFrame) { return m_dockManager.OnMoveMiniFrame(pFrame); }

BOOL CKivPFrameWnd::ShowAllBars(BOOL bShow) {
    const BOOL bResult = m_dockManager.ShowControlBars(bShow);
    AdjustDockingLayout();
    return bResult;
}

void CKivPFrameWnd::AdjustClientArea() { KivPPlaceFrameView(this, m_dockManager, m_rectBorder); }

// ---- Pop-up menus

BOOL CKivPFrameWnd::OnFillToolbarOptionsMenu(CKivPPopupMenu* pPopup, CKivPToolBar* pBar) {
    m_Impl.AddDefaultButtonsToMenu(pPopup, pBar);
    return TRUE;
}

void CKivPFrameWnd::OnClosePopupMenu(CKivPPopupMenu* pMenuPopup) {
    m_Impl.OnClosePopupMenu(pMenuPopup);
}

BOOL CKivPFrameWnd::OnShowPopupMenu(CKivPPopupMenu* pMenuPopup) {
    m_Impl.OnShowPopupMenu(pMenuPopup);
    if (CKivPToolBar* pBar = CKivPFrameCore::GetToolbarOptionsBar(pMenuPopup)) OnFillToolbarOptionsMenu(pMenuPopup, pBar);
    return pMenuPopup == nullptr || OnPopupMenuShown(pMenuPopup);
}

// ---- Creation and loading

BOOL CKivPFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    m_Impl.SetDockManager(&m_dockManager);
    m_Impl.RestorePosition(cs);
    return CFrameWnd::PreCreateWindow(cs);
}

int CKivPFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_dockManager.Create(this);
    return 0;
}

BOOL CKivPFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_Impl.m_nIDDefaultResource = nIDResource;
    m_Impl.LoadToolbarOptions();
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    m_Impl.OnLoadFrame();
    if (m_Impl.GetMenuBar() != nullptr) m_Impl.SetDefaultMenu(m_hMenuDefault);
    return TRUE;
}

// ---- Commands and keys

BOOL CKivPFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT uiCmd = LOWORD(wParam);
    if (HIWORD(wParam) == 1) CKivPToolBar::AddCommandUsage(uiCmd);
    if (HIWORD(wParam) == 1 && m_Impl.ProcessKeyboard(VK_ESCAPE)) return TRUE;
    if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance(); pTools != nullptr && pTools->InvokeTool(uiCmd))
        return TRUE;
    if (CKivPToolBar::IsCustomizeMode()) return FALSE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CKivPFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (KivPFramePreTranslate(m_Impl, pMsg, TRUE)) return TRUE;
    return CFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CKivPFrameWnd::OnMenuChar(UINT nChar, UINT, CMenu*) {
    if (m_Impl.OnMenuChar(nChar)) return MAKELPARAM(MNC_EXECUTE, -1);
    return Default();
}

LRESULT CKivPFrameWnd::OnToolbarCreateNew(WPARAM, LPARAM lParam) {
    return reinterpret_cast<LRESULT>(m_Impl.CreateNewUserToolbar(reinterpret_cast<LPCTSTR>(lParam)));
}

LRESULT CKivPFrameWnd::OnToolbarDelete(WPARAM, LPARAM lParam) {
    return m_Impl.DeleteUserToolbar(reinterpret_cast<CKivPToolBar*>(lParam));
}

void CKivPFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) { KivPUpdateBarMenu(pCmdUI, FindControlBarById(pCmdUI->m_nID)); }

BOOL CKivPFrameWnd::OnBarCheck(UINT nID) { return KivPToggleBar(FindControlBarById(nID)); }

// ---- Layout and sizing

void CKivPFrameWnd::RecalcLayout(BOOL bNotify) {
    if (m_bInRecalcLayout || IsIconic()) return;
    m_bInRecalcLayout = TRUE;
    m_dockManager.RecalcLayout(bNotify);
    if (auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, GetActiveView())) {
        const CRect rect = m_dockManager.GetClientAreaBounds();
        pPreview->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        AdjustClientArea();
    }
    m_nIdleFlags &= ~idleLayout;
    m_bInRecalcLayout = FALSE;
}

void CKivPFrameWnd::OnSize(UINT nType, int cx, int cy) {
    if (m_bClosing) {
        CFrameWnd::OnSize(nType, cx, cy);
        return;
    }
    m_dockManager.OnActivateFrame(nType != SIZE_MINIMIZED);
    m_bIsMinimized = nType == SIZE_MINIMIZED;
    if (nType != SIZE_MINIMIZED && nType != SIZE_MAXIMIZED && !m_bWasMaximized) {
        AdjustDockingLayout();
        CFrameWnd::OnSize(nType, cx, cy);
        return;
    }
    CFrameWnd::OnSize(nType, cx, cy);
    if (nType == SIZE_MAXIMIZED || (nType == SIZE_RESTORED && m_bWasMaximized)) RecalcLayout();
    m_bWasMaximized = nType == SIZE_MAXIMIZED;
}

void CKivPFrameWnd::OnSizing(UINT, LPRECT pRect) {
    CRect rectWindow;
    GetWindowRect(rectWindow);
    if (pRect != nullptr && CRect(pRect).Size() != rectWindow.Size()) AdjustDockingLayout();
}

void CKivPFrameWnd::OnExitSizeMove() { m_dockManager.ResizeDockBars(); }

void CKivPFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    if (m_Impl.IsFullScreen()) m_Impl.FullScreen().OnGetMinMaxInfo(lpMMI);
    else Default();
}

void CKivPFrameWnd::OnActivateApp(BOOL bActive, DWORD) {
    m_dockManager.OnActivateApp(bActive);
    Default();
}

void CKivPFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE && !CKivPToolBar::IsCustomizeMode()) m_Impl.OnActivateFrame(FALSE);
    if (nState == WA_CLICKACTIVE) UpdateWindow();
}

LRESULT CKivPFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    m_dockManager.SendMessageToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    return lResult;
}

// ---- Closing

void CKivPFrameWnd::OnClose() {
    m_bClosing = TRUE;
    m_Impl.OnCloseFrame();
    const HWND hWnd = m_hWnd;
    CFrameWnd::OnClose();
    // Closed, the object is gone with its window: only a close the user
    // cancelled (a document kept) may touch it again.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this) m_bClosing = FALSE;
}

void CKivPFrameWnd::OnDestroy() {
    m_dockManager.EnableLayout(FALSE);
    m_dockManager.Create(nullptr);
    CFrameWnd::OnDestroy();
}

BOOL CKivPFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) {
    if (nBorderCmd == borderGet && lpRectBorder != nullptr) {
        *lpRectBorder = m_dockManager.GetClientAreaBounds();
        return TRUE;
    }
    return CFrameWnd::NegotiateBorderSpace(nBorderCmd, lpRectBorder);
}

void CKivPFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    m_dockManager.SetPrintPreviewMode(bPreview, pState);
    CFrameWnd::OnSetPreviewMode(bPreview, pState);
    RecalcLayout();
}

void CKivPFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CFrameWnd::OnUpdateFrameMenu(hMenuAlt);
    CKivPMenuBar* pMenuBar = m_Impl.GetMenuBar();
    if (pMenuBar != nullptr && pMenuBar->GetSafeHwnd() != nullptr && (pMenuBar->GetStyle() & WS_VISIBLE) &&
        GetInPlaceActiveItem() == nullptr && ::GetMenu(m_hWnd) != nullptr)
        ::SetMenu(m_hWnd, nullptr);
}

void CKivPFrameWnd::OnContextHelp() {
    m_bContextHelp = TRUE;
    // The tool bars light the button under the pointer while the frame
    // holds the capture (the hook stays when help mode ran already).
    const BOOL bHook = !m_bHelpMode && CanEnterHelpMode();
    if (bHook) CKivPToolBar::SetHelpModeHook(TRUE);
    // A click on nothing with help keeps the mode on (see WinHelp).
    do {
        m_bReenterHelpMode = FALSE;
        CFrameWnd::OnContextHelp();
    } while (m_bReenterHelpMode);
    if (bHook) CKivPToolBar::SetHelpModeHook(FALSE);
    m_bContextHelp = FALSE;
}

void CKivPFrameWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // Context 0 while help mode runs: the click found nothing with help, so
    // the user gets the help cursor back instead of an empty help call.
    if (dwData == 0 && m_bContextHelp) {
        m_bReenterHelpMode = TRUE;
        return;
    }
    CFrameWnd::WinHelp(dwData, nCmd);
}
