/*
 * Runs a single-document frame by joining CFrameWnd's own handling with the core (m_Impl) and the
 * dock manager. LoadFrame sets up the core around the base class's window creation; from then on,
 * size changes lead to RecalcLayout, which lets the dock manager place the bars before the view
 * gets the space that is left. m_bInRecalcLayout and m_bWasMaximized carry state between these
 * calls. OnDestroy switches the layout off before the base class cleans up.
 */
#include "KivPFrameWnd.h"

#include "KivPFrameInput.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPPrintPreview.h"
#include "KivPToolBar.h"
#include "KivPUserToolsManager.h"

#include "afxres.h"


// The runtime class and the message map both name CFrameWnd as the base and pass over the template
// in between, so a handler the template supplies has to be listed in this map to be called.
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

CKivPFrameWnd::CKivPFrameWnd() = default;

CKivPFrameWnd::~CKivPFrameWnd() = default;

// ---- Docking

void CKivPFrameWnd::AdjustClientArea() { KivPPlaceFrameView(this, m_dockManager, m_rectBorder); }

// ---- Pop-up menus

BOOL CKivPFrameWnd::OnShowPopupMenu(CKivPPopupMenu* pMenuPopup) {
    m_Impl.OnShowPopupMenu(pMenuPopup);
    if (CKivPToolBar* pBar = CKivPFrameCore::GetToolbarOptionsBar(pMenuPopup)) OnFillToolbarOptionsMenu(pMenuPopup, pBar);
    // The core and the options menu come first, so OnPopupMenuShown sees the filled menu and its
    // answer is the result. A null menu gives TRUE.
    return pMenuPopup == nullptr || OnPopupMenuShown(pMenuPopup);
}

// ---- Creation and loading

BOOL CKivPFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    // Set before the base call, because the window is created inside it and a menu bar or docking
    // state set up at that time needs the id.
    m_Impl.m_nIDDefaultResource = nIDResource;
    m_Impl.LoadToolbarOptions();
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    m_Impl.OnLoadFrame();
    // m_hMenuDefault is filled in by the base class's LoadFrame, so it cannot be handed over
    // earlier.
    if (m_Impl.GetMenuBar() != nullptr) m_Impl.SetDefaultMenu(m_hMenuDefault);
    return TRUE;
}

// ---- Commands and keys

BOOL CKivPFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT uiCmd = LOWORD(wParam);
    if (HIWORD(wParam) == 1) CKivPToolBar::AddCommandUsage(uiCmd);
    // A high word of 1 marks an accelerator. An open menu is offered Escape first, and if the core
    // takes it, the command is dropped.
    if (HIWORD(wParam) == 1 && m_Impl.ProcessKeyboard(VK_ESCAPE)) return TRUE;
    if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance(); pTools != nullptr && pTools->InvokeTool(uiCmd))
        return TRUE;
    // In customize mode a command that is not a user tool is not carried out.
    if (CKivPToolBar::IsCustomizeMode()) return FALSE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CKivPFrameWnd::OnMenuChar(UINT nChar, UINT, CMenu*) {
    if (m_Impl.OnMenuChar(nChar)) return MAKELPARAM(MNC_EXECUTE, -1);
    return Default();
}

// ---- Layout and sizing

void CKivPFrameWnd::RecalcLayout(BOOL bNotify) {
    // Moving bars and the view can send size messages that lead back here; the flag stops that
    // recursion. A minimised frame has no area to lay out.
    if (m_bInRecalcLayout || IsIconic()) return;
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), m_hWnd);
    m_bInRecalcLayout = TRUE;
    m_dockManager.RecalcLayout(bNotify);
    if (auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, GetActiveView())) {
        const CRect rect = m_dockManager.GetClientAreaBounds();
        // The preview gets the whole remaining area, while AdjustClientArea takes the frame's
        // border off first.
        pPreview->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        AdjustClientArea();
    }
    // The layout has just been done, so a request still waiting for idle time is dropped.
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
    // Plain resizing ends in this branch. Going from maximised to restored skips it, because
    // m_bWasMaximized is still TRUE, and gets a full RecalcLayout below before the flag turns
    // FALSE.
    if (nType != SIZE_MINIMIZED && nType != SIZE_MAXIMIZED && !m_bWasMaximized) {
        AdjustDockingLayout();
        CFrameWnd::OnSize(nType, cx, cy);
        return;
    }
    CFrameWnd::OnSize(nType, cx, cy);
    if (nType == SIZE_MAXIMIZED || (nType == SIZE_RESTORED && m_bWasMaximized)) RecalcLayout();
    m_bWasMaximized = nType == SIZE_MAXIMIZED;
}

// ---- Closing

void CKivPFrameWnd::OnDestroy() {
    m_dockManager.EnableLayout(FALSE);
    m_dockManager.Create(nullptr);
    CFrameWnd::OnDestroy();
}

void CKivPFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    m_dockManager.SetPrintPreviewMode(bPreview, pState);
    CFrameWnd::OnSetPreviewMode(bPreview, pState);
    // Comes last, so the layout follows the view that is active after the switch.
    RecalcLayout();
}

void CKivPFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CFrameWnd::OnUpdateFrameMenu(hMenuAlt);
    CKivPMenuBar* pMenuBar = m_Impl.GetMenuBar();
    // The base class can put the native menu back, which would show two menus. It is taken off
    // again while the menu bar is visible, but not during in-place editing, when the menu serves
    // the active item.
    if (pMenuBar != nullptr && pMenuBar->GetSafeHwnd() != nullptr && (pMenuBar->GetStyle() & WS_VISIBLE) &&
        GetInPlaceActiveItem() == nullptr && ::GetMenu(m_hWnd) != nullptr)
        ::SetMenu(m_hWnd, nullptr);
}

