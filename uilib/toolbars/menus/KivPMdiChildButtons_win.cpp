/*
 * Sizes and draws the child icon and window buttons of a menu bar, builds the icon's menu and
 * closes the child on a double click. The base class supplies the menu's items, while m_hSysMenu
 * is read afresh for their states. Icon and menu handles are borrowed: copies share them and
 * nothing here destroys them.
 */
#include "KivPMdiChildButtons.h"

#include "KivPToolBar.h"
#include "KivPVisualManager.h"


IMPLEMENT_SERIAL(CKivPToolbarSystemMenuButton, CKivPToolbarMenuButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CKivPToolbarMenuButtonsButton, CKivPToolbarButton, 0xFFFF)

CKivPToolbarSystemMenuButton::CKivPToolbarSystemMenuButton(HMENU hSystemMenu, HICON hIcon)
    : CKivPToolbarMenuButton(0, hSystemMenu, -1, nullptr) {
    // The base constructor cannot reach this class's CreateFromMenu, and the member's nullptr
    // initialiser runs after it, so the handle has to be stored here.
    m_hSysMenu = hSystemMenu;
    m_hSysIcon = hIcon;
}

void CKivPToolbarSystemMenuButton::CopyFrom(const CKivPToolbarButton& src) {
    CKivPToolbarMenuButton::CopyFrom(src);
    if (auto* pSrc = DYNAMIC_DOWNCAST(CKivPToolbarSystemMenuButton, const_cast<CKivPToolbarButton*>(&src))) {
        m_hSysIcon = pSrc->m_hSysIcon;
        m_hSysMenu = pSrc->m_hSysMenu;
    }
}

HMENU CKivPToolbarSystemMenuButton::CreateMenu() const {
    HMENU hMenu = CKivPToolbarMenuButton::CreateMenu();
    if (hMenu == nullptr || m_hSysMenu == nullptr || !::IsMenu(m_hSysMenu)) return hMenu;
    const int nCount = ::GetMenuItemCount(m_hSysMenu);
    for (int i = 0; i < nCount; i++) {
        const UINT uiCmd = ::GetMenuItemID(m_hSysMenu, i);
        // Separators report 0 and submenus -1; neither names a command to look up in hMenu.
        if (uiCmd == 0 || uiCmd == (UINT)-1) continue;
        // Read by position but applied by command, so the two menus need not list their items in
        // the same order. An item with neither the grey nor the disabled bit yields 0, which is
        // MF_ENABLED.
        const UINT uiState = ::GetMenuState(m_hSysMenu, static_cast<UINT>(i), MF_BYPOSITION);
        ::CheckMenuItem(hMenu, uiCmd, MF_BYCOMMAND | ((uiState & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED));
        ::EnableMenuItem(hMenu, uiCmd, MF_BYCOMMAND | (uiState & (MF_GRAYED | MF_DISABLED)));
    }
    return hMenu;
}

CSize CKivPToolbarSystemMenuButton::OnCalculateSize(CDC*, const CSize& sizeDefault, BOOL) {
    return CSize(::GetSystemMetrics(SM_CXMENUSIZE), sizeDefault.cy);
}

void CKivPToolbarSystemMenuButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL, BOOL, BOOL, BOOL,
                                          BOOL) {
    if (m_hSysIcon == nullptr) return;
    const int cx = ::GetSystemMetrics(SM_CXMENUSIZE), cy = ::GetSystemMetrics(SM_CYMENUSIZE);
    ::DrawIconEx(pDC->GetSafeHdc(), rect.left, rect.top + (rect.Height() - cy) / 2, m_hSysIcon, cx, cy, 0, nullptr,
                 DI_NORMAL);
}

void CKivPToolbarSystemMenuButton::OnDblClk(CWnd* pWnd) {
    if (CKivPToolBar::IsCustomizeMode()) return;
    OnCancelMode();
    CWnd* pBar = pWnd != nullptr ? pWnd : m_pWndParent;
    if (pBar == nullptr) return;
    // A floating bar's frame is a mini frame: the MDI frame owns that.
    auto* pFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, pBar->GetTopLevelFrame());
    if (pFrame == nullptr) pFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (pFrame == nullptr) return;
    CMDIChildWnd* pChild = pFrame->MDIGetActive();
    if (pChild == nullptr) return;
    HMENU hSys = ::GetSystemMenu(pChild->GetSafeHwnd(), FALSE);
    if (hSys != nullptr) {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_STATE;
        // Only a Close found greyed or disabled stops here; a child without a system menu, or
        // without that item, still gets the message.
        if (::GetMenuItemInfoA(hSys, SC_CLOSE, FALSE, &mii) && (mii.fState & (MFS_GRAYED | MFS_DISABLED))) return;
    }
    // Sent, so the child has handled it on return and may be destroyed, perhaps with this button;
    // nothing may use pChild or a member after this line.
    pChild->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void CKivPToolbarMenuButtonsButton::CopyFrom(const CKivPToolbarButton& src) {
    CKivPToolbarButton::CopyFrom(src);
    if (auto* pSrc = DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, const_cast<CKivPToolbarButton*>(&src)))
        m_uiSystemCommand = pSrc->m_uiSystemCommand;
}

// Both sides come from the system metrics; the default height, which the system menu's icon button
// takes over, is ignored.
CSize CKivPToolbarMenuButtonsButton::OnCalculateSize(CDC*, const CSize&, BOOL) {
    return CSize(::GetSystemMetrics(SM_CXMENUSIZE), ::GetSystemMetrics(SM_CYMENUSIZE));
}

void CKivPToolbarMenuButtonsButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL, BOOL,
                                           BOOL bHighlight, BOOL, BOOL) {
    // A caption button of the look: minimise, restore or close.
    CKivPVisualManager::GetInstance()->OnDrawMenuSystemButton(pDC, rect, m_uiSystemCommand, m_nStyle, bHighlight);
}
