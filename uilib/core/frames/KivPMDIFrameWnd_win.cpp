/*
 * Implements an MDI main frame that leaves most work to its parts: docking to m_dockManager, menus
 * and keys to m_Impl, tabs to m_wndClientArea, which subclasses the MDI client. For a layout the
 * dock manager places its panes first, then AdjustClientArea shares the remaining room between the
 * tab strip and the MDI client. A document's menu arrives through OnSetMenu and goes to the menu
 * bar, while GetWindowMenuPopup keeps the system's Window pop-up, from which AddWindowList copies
 * the child entries when a library pop-up opens. OnDestroy stops the layout before it takes the
 * windows down.
 */
#include "KivPMDIFrameWnd.h"
#include "KivPWindowsDialog.h"

#include "KivPFrameInput.h"
#include "KivPLibrary.h"
#include "KivPMDIChildWnd.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPPrintPreview.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"
#include "KivPUserToolsManager.h"

#include "afxres.h"

#include <algorithm>

// The runtime class and the message map both name CMDIFrameWnd as the base and pass over the
// CKivPMainFrameBase template. A message handler inherited from the template is therefore reached
// through an entry in this map.
IMPLEMENT_DYNCREATE(CKivPMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CKivPMDIFrameWnd, CMDIFrameWnd)
ON_WM_MENUCHAR()
ON_WM_WINDOWPOSCHANGED()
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
ON_REGISTERED_MESSAGE(KIVM_ONCHANGE_ACTIVE_TAB, OnChangeActiveTab)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

CKivPMDIFrameWnd::CKivPMDIFrameWnd() = default;

CKivPMDIFrameWnd::~CKivPMDIFrameWnd() = default;

// ---- Docking

void CKivPMDIFrameWnd::AdjustClientArea() {
    if (m_wndClientArea.GetSafeHwnd() == nullptr && m_hWndMDIClient == nullptr) return;
    CRect rect = m_dockManager.GetClientAreaBounds();
    rect.left += m_rectBorder.left;
    rect.top += m_rectBorder.top;
    rect.right -= m_rectBorder.right;
    rect.bottom -= m_rectBorder.bottom;
    CKivPTabWnd& tabs = m_wndClientArea.GetMDITabs();
    // The strip is left out during a print preview, even with tabs enabled.
    if (m_wndClientArea.IsTabStripShown() && !m_dockManager.IsPrintPreviewValid()) {
        // The strip of the MDI tabs, then the MDI client under (or over) it.
        const int cyTabs = tabs.GetTabsHeight() + tabs.GetTabBorderSize() + 1;
        CRect rectTabs(rect);
        // With a rectangle from 100 to 700 and a strip 25 high, tabs at the top take 100 to 125
        // and the client 125 to 700. At the bottom the strip takes 675 to 700 and the client 100
        // to 675.
        if (tabs.GetLocation() == CKivPTabWnd::LOCATION_TOP) {
            rectTabs.bottom = rectTabs.top + cyTabs;
            rect.top = rectTabs.bottom;
        } else {
            rectTabs.top = rectTabs.bottom - cyTabs;
            rect.bottom = rectTabs.top;
        }
        tabs.SetWindowPos(nullptr, rectTabs.left, rectTabs.top, rectTabs.Width(), rectTabs.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else if (m_wndClientArea.AreMDITabs() && tabs.GetSafeHwnd() != nullptr && tabs.IsWindowVisible()) {
        // No child to show a tab for (when the strip hides then): the
        // client takes the strip's room too.
        tabs.ShowWindow(SW_HIDE);
    }
    ::SetWindowPos(m_hWndMDIClient, nullptr, rect.left, rect.top, std::max(0, rect.Width()),
                   std::max(0, rect.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Tabs and the windows dialog

void CKivPMDIFrameWnd::EnableMDITabs(BOOL bEnable, BOOL bIcons, CKivPTabWnd::Location tabLocation, BOOL bHideNoTabs,
                                     CKivPTabWnd::Style style) {
    m_wndClientArea.EnableMDITabs(bEnable, bIcons, tabLocation, bHideNoTabs, style);
}

BOOL CKivPMDIFrameWnd::EnableWindowsDialog(UINT uiMenuId, LPCTSTR lpszMenuText, BOOL bShowAllways,
                                           BOOL bShowHelpButton) {
    // The settings are only stored here: AddWindowList adds the menu item and OnCommand answers
    // it. Both take an id of 0 to mean that there is no windows dialog.
    m_uiWindowsDlgMenuId = uiMenuId;
    m_strWindowsDlgMenuText = lpszMenuText != nullptr ? lpszMenuText : "";
    m_bShowWindowsDlgAlways = bShowAllways;
    m_bShowWindowsDlgHelpButton = bShowHelpButton;
    return TRUE;
}

BOOL CKivPMDIFrameWnd::EnableWindowsDialog(UINT uiMenuId, UINT uiMenuTextResId, BOOL bShowAllways,
                                           BOOL bShowHelpButton) {
    CString strText;
    // When the text can't be loaded, the earlier settings stay as they were.
    if (!strText.LoadString(uiMenuTextResId)) return FALSE;
    return EnableWindowsDialog(uiMenuId, strText, bShowAllways, bShowHelpButton);
}

void CKivPMDIFrameWnd::ShowWindowsDialog() { KivPShowWindowsDialog(this, m_bShowWindowsDlgHelpButton); }

// wParam is the index of the tab. While m_bUpdatingTabs is set, the tabs are following the
// children, and activating a child from here would turn that round.
LRESULT CKivPMDIFrameWnd::OnChangeActiveTab(WPARAM wParam, LPARAM) {
    // A click on a tab activates its child.
    if (!m_wndClientArea.AreMDITabs() || m_wndClientArea.m_bUpdatingTabs) return 0;
    CWnd* pChild = m_wndClientArea.GetMDITabs().GetTabWndNoWrapper(static_cast<int>(wParam));
    if (pChild != nullptr && ::IsWindow(pChild->GetSafeHwnd()) && MDIGetActive() != pChild) MDIActivate(pChild);
    return 0;
}

// ---- Pop-up menus

BOOL CKivPMDIFrameWnd::OnSetMenu(HMENU hmenu) {
    // FALSE makes the client's OnSetMenu pass the menu on to the system. That happens while an OLE
    // item is active in place and as long as there is no menu bar window.
    if (GetInPlaceActiveItem() != nullptr) return FALSE;
    CKivPMenuBar* pMenuBar = m_Impl.GetMenuBar();
    if (pMenuBar == nullptr || pMenuBar->GetSafeHwnd() == nullptr) return FALSE;
    ::SetMenu(m_hWnd, nullptr);
    // A null menu stands for the frame's default menu, and the second argument tells the bar which
    // of the two it gets.
    pMenuBar->CreateFromMenu(hmenu != nullptr ? hmenu : m_Impl.GetDefaultMenu(), hmenu == nullptr, FALSE);
    return TRUE;
}

HMENU CKivPMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
    // Kept for AddWindowList. The client's OnRefreshMenu calls this again after the system has
    // rebuilt its list, and with a null result OnShowPopupMenu adds no window list.
    m_hmenuWindow = CMDIFrameWnd::GetWindowMenuPopup(hMenuBar);
    return m_hmenuWindow;
}

// Copies the child entries of the system's Window menu, with their titles and check marks, into
// the pop-up. Old entries are cleared only once a first child entry is found, so a menu without
// children keeps its buttons.
void CKivPMDIFrameWnd::AddWindowList(CKivPPopupMenu* pMenuPopup) {
    CKivPPopupMenuBar* pBar = pMenuPopup->GetMenuBar();
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr) return;
    // The Window menu is the one with the MDI window commands.
    BOOL bWindowMenu = FALSE;
    for (int i = 0; i < pBar->GetCount() && !bWindowMenu; i++) {
        const UINT uiID = pBar->GetButton(i)->m_nID;
        // One button with an id among the sixteen from ID_WINDOW_NEW on is enough to know the
        // menu.
        bWindowMenu = uiID >= ID_WINDOW_NEW && uiID <= ID_WINDOW_NEW + 0x0F;
    }
    if (!bWindowMenu) return;
    BOOL bFirst = TRUE;
    BOOL bMoreWindows = FALSE;
    const int nItems = ::GetMenuItemCount(m_hmenuWindow);
    for (int i = 0; i < nItems; i++) {
        const UINT uiID = ::GetMenuItemID(m_hmenuWindow, i);
        // Separators have the id 0 and ordinary commands lie below the first child id. An item
        // that opens a submenu gives (UINT)-1, which is larger than any child id and needs its own
        // test.
        if (uiID < AFX_IDM_FIRST_MDICHILD || uiID == (UINT)-1) continue;
        if (bFirst) {
            // The system's entries the pop-up was built with make way for
            // the fresh list.
            // So does the windows item of an earlier call for this pop-up.
            for (int iButton = pBar->GetCount() - 1; iButton >= 0; iButton--) {
                // The walk goes from the last button to the first, so removing one doesn't shift
                // those still to be looked at.
                const UINT uiButton = pBar->GetButton(iButton)->m_nID;
                if ((uiButton >= AFX_IDM_FIRST_MDICHILD && uiButton != (UINT)-1) ||
                    (m_uiWindowsDlgMenuId != 0 && uiButton == m_uiWindowsDlgMenuId))
                    pBar->RemoveButton(iButton);
            }
            ::SendMessageA(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
            bFirst = FALSE;
        }
        // The system lists at most nine children and uses the tenth id for "More Windows". With
        // twelve children, ids +0 to +8 are windows and +9 is that item, which is skipped here
        // when the library's own windows item will take its place.
        if (uiID == AFX_IDM_FIRST_MDICHILD + 9) {
            bMoreWindows = TRUE;
            if (m_uiWindowsDlgMenuId != 0) continue;
        }
        char szText[256] = "";
        ::GetMenuStringA(m_hmenuWindow, static_cast<UINT>(i), szText, sizeof szText, MF_BYPOSITION);
        auto* pItem = new CKivPToolbarMenuButton(uiID, -1, szText);
        if (::GetMenuState(m_hmenuWindow, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
            pItem->m_nStyle |= TBBS_CHECKED;
        // A negative result means the bar didn't take the button, so it still has to be deleted
        // here.
        if (pBar->InsertButtonPtr(pItem) < 0) delete pItem;
    }
    if (m_uiWindowsDlgMenuId != 0 && (bMoreWindows || m_bShowWindowsDlgAlways)) {
        // Counts as a use of the command, so that menus which favour recently used commands don't
        // treat the item as a rare one.
        if (CKivPToolBar::m_bRecentlyUsedMenus) CKivPToolBar::AddCommandUsage(m_uiWindowsDlgMenuId);
        auto* pItem = new CKivPToolbarMenuButton(m_uiWindowsDlgMenuId, -1, m_strWindowsDlgMenuText);
        if (pBar->InsertButtonPtr(pItem) < 0) delete pItem;
    }
    pMenuPopup->RecalcLayout();
}

BOOL CKivPMDIFrameWnd::OnShowPopupMenu(CKivPPopupMenu* pMenuPopup) {
    m_Impl.OnShowPopupMenu(pMenuPopup);
    if (pMenuPopup == nullptr) return TRUE;
    if (CKivPToolBar* pBar = CKivPFrameCore::GetToolbarOptionsBar(pMenuPopup)) OnFillToolbarOptionsMenu(pMenuPopup, pBar);
    // No window list while customising: its entries belong to the open documents, not to the menu
    // being edited.
    if (!CKivPToolBar::IsCustomizeMode() && m_hmenuWindow != nullptr && pMenuPopup->GetSafeHwnd() != nullptr)
        AddWindowList(pMenuPopup);
    return OnPopupMenuShown(pMenuPopup);
}

// ---- Creation and loading

BOOL CKivPMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (!CMDIFrameWnd::OnCreateClient(lpcs, pContext)) return FALSE;
    // Panes slide out over the documents from the auto-hide strips: the
    // documents must not paint over them (their picture would show through
    // a slid-out pane's caption where it lies over the documents).
    ::SetWindowLongPtrA(m_hWndMDIClient, GWL_STYLE, ::GetWindowLongPtrA(m_hWndMDIClient, GWL_STYLE) | WS_CLIPSIBLINGS);
    // The base class has to create the client first, as m_hWndMDIClient is set there. Subclassing
    // then runs PreSubclassWindow, which creates the tab window.
    if (m_bDoSubclass) m_wndClientArea.SubclassWindow(m_hWndMDIClient);
    return TRUE;
}

BOOL CKivPMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    // The resource id and the toolbar options are set before the base class creates the window,
    // because the creation handlers already run inside that call. OnLoadFrame follows once the
    // window exists.
    m_Impl.m_nIDDefaultResource = nIDResource;
    m_Impl.LoadToolbarOptions();
    if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    m_Impl.OnLoadFrame();
    // The window's menu went to the menu bar when the bar was bound, so the
    // base class found none to keep: the frame takes the bar's, or closing
    // the last document would ask the bar for no menu at all, and it would
    // go on showing (and saving as the frame's) the document's titles.
    if (m_Impl.GetMenuBar() != nullptr) m_hMenuDefault = m_Impl.GetDefaultMenu();
    return TRUE;
}

// ---- Commands and keys

BOOL CKivPMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT uiCmd = LOWORD(wParam);
    // A high word of 1 marks a command from an accelerator key.
    if (HIWORD(wParam) == 1) CKivPToolBar::AddCommandUsage(uiCmd);
    if (HIWORD(wParam) == 1 && m_Impl.ProcessKeyboard(VK_ESCAPE)) return TRUE;
    if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance(); pTools != nullptr && pTools->InvokeTool(uiCmd))
        return TRUE;
    if (CKivPToolBar::IsCustomizeMode()) return FALSE;
    // lParam is 0 for a menu or accelerator command; a control's notification carries its window
    // handle there and goes on to the base class.
    if (m_uiWindowsDlgMenuId != 0 && uiCmd == m_uiWindowsDlgMenuId && lParam == 0) {
        ShowWindowsDialog();
        return TRUE;
    }
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CKivPMDIFrameWnd::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
    if (m_Impl.OnMenuChar(nChar)) return MAKELPARAM(MNC_EXECUTE, -1);
    return CMDIFrameWnd::OnMenuChar(nChar, nFlags, pMenu);
}

void CKivPMDIFrameWnd::OnWindowNew() {
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActive = MDIGetActive(&bMaximized);
    if (pActive == nullptr) return;
    // The active child is restored before MFC opens the second window, and the maximised state is
    // given back afterwards.
    if (bMaximized) pActive->ShowWindow(SW_RESTORE);
    CMDIFrameWnd::OnWindowNew();
    if (bMaximized) {
        // MFC has activated the new window by now. If none was made, the old child is still active
        // and gets its maximised state back.
        if (CMDIChildWnd* pNew = MDIGetActive()) pNew->ShowWindow(SW_MAXIMIZE);
    }
}

// ---- Layout and sizing

void CKivPMDIFrameWnd::RecalcLayout(BOOL bNotify) {
    // Placing windows and updating tabs can ask for a layout again; the flag stops such a nested
    // call. A minimised frame has no area to share out.
    if (m_bInRecalcLayout || IsIconic()) return;
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), m_hWnd);
    m_bInRecalcLayout = TRUE;
    // A print preview is the frame's own view while it lasts.
    if (auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, GetActiveView())) {
        // The preview gets the whole area the dock manager leaves, without m_rectBorder or a tab
        // strip taken off.
        m_dockManager.RecalcLayout(bNotify);
        const CRect rect = m_dockManager.GetClientAreaBounds();
        pPreview->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_dockManager.RecalcLayout(bNotify);
        AdjustClientArea();
    }
    // This pass does what a layout left for idle time would do, so MFC's request for one is
    // dropped.
    m_nIdleFlags &= ~idleLayout;
    m_bInRecalcLayout = FALSE;
}

void CKivPMDIFrameWnd::OnSize(UINT nType, int cx, int cy) {
    if (m_bClosing) {
        CMDIFrameWnd::OnSize(nType, cx, cy);
        return;
    }
    m_dockManager.OnActivateFrame(nType != SIZE_MINIMIZED);
    m_bIsMinimized = nType == SIZE_MINIMIZED;
    // An ordinary size step only adjusts the docking. The full layout follows here just when the
    // system drags an outline, since there are then no steps in between to keep up with.
    if (nType != SIZE_MINIMIZED && nType != SIZE_MAXIMIZED && !m_bWasMaximized) {
        AdjustDockingLayout();
        CMDIFrameWnd::OnSize(nType, cx, cy);
        BOOL bFullDrag = TRUE;
        ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &bFullDrag, 0);
        if (!bFullDrag) RecalcLayout();
        return;
    }
    CMDIFrameWnd::OnSize(nType, cx, cy);
    // Coming back from maximised arrives as SIZE_RESTORED with m_bWasMaximized still TRUE and
    // needs the full layout as well. The flag is therefore set only after this test.
    if (nType == SIZE_MAXIMIZED || (nType == SIZE_RESTORED && m_bWasMaximized)) RecalcLayout();
    m_bWasMaximized = nType == SIZE_MAXIMIZED;
}

void CKivPMDIFrameWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    CMDIFrameWnd::OnWindowPosChanged(lpwndpos);
    CKivPMenuBar* pMenuBar = m_Impl.GetMenuBar();
    if (pMenuBar == nullptr || pMenuBar->GetSafeHwnd() == nullptr) return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = MDIGetActive(&bMaximized);
    // The menu bar gets the child only while it is maximised, and null otherwise.
    KivPShowMaximizedChildButtons(pMenuBar, bMaximized ? pChild : nullptr);
}

// ---- Closing

void CKivPMDIFrameWnd::OnDestroy() {
    if (m_hAccelTable != nullptr) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        m_hAccelTable = nullptr;
    }
    // Layout is switched off first, so that the bars going one by one don't set off new passes
    // over windows that are half gone.
    m_dockManager.EnableLayout(FALSE);
    m_dockManager.Create(nullptr);
    // The bars and the tab strip go before the MDI client's children.
    CList<HWND, HWND> children;
    // The handles are collected before anything is destroyed, because a walk with GW_HWNDNEXT
    // can't go on from a window that no longer exists.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h != m_hWndMDIClient) children.AddTail(h);
    for (POSITION pos = children.GetHeadPosition(); pos != nullptr;) {
        HWND h = children.GetNext(pos);
        // Destroying one window may take others from the list with it, or they may have another
        // parent by now, so each is tested again.
        if (::IsWindow(h) && ::GetParent(h) == m_hWnd) ::DestroyWindow(h);
    }
    CMDIFrameWnd::OnDestroy();
}

// ---- What MFC's frame does that the library changes

void CKivPMDIFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    m_dockManager.SetPrintPreviewMode(bPreview, pState);
    // The tabs are no use while the preview covers the client area.
    if (m_wndClientArea.AreMDITabs() && m_wndClientArea.GetMDITabs().GetSafeHwnd() != nullptr)
        m_wndClientArea.GetMDITabs().ShowWindow(!bPreview && m_wndClientArea.IsTabStripShown() ? SW_SHOWNOACTIVATE
                                                                                               : SW_HIDE);
    CMDIFrameWnd::OnSetPreviewMode(bPreview, pState);
    // Lays out for the view that is active by now: the preview, or the tabs and the MDI client.
    RecalcLayout();
}

void CKivPMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CMDIFrameWnd::OnUpdateFrameMenu(hMenuAlt);
    // The menu bar shows the menu; the frame keeps none of its own.
    CKivPMenuBar* pMenuBar = m_Impl.GetMenuBar();
    // A hidden menu bar can't show the menu, so in that case the window keeps its own.
    if (pMenuBar != nullptr && pMenuBar->GetSafeHwnd() != nullptr && (pMenuBar->GetStyle() & WS_VISIBLE) &&
        ::GetMenu(m_hWnd) != nullptr)
        ::SetMenu(m_hWnd, nullptr);
}

LRESULT CKivPMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The client answers the same message; sent to the frame it has the same effect, with wParam
    // again asking to bring the active tab into view.
    if (message == KIVP_WM_UPDATE_MDI_TABS) {
        m_wndClientArea.UpdateTabs(static_cast<BOOL>(wParam));
        return 0;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}
