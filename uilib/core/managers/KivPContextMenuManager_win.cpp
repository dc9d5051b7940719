/*
 * Loads menu resources, shows them as the library's pop-ups and carries the user's changes to them
 * through the registry. AddMenu files one handle under both the resource id and the name, and the
 * destructor frees it. Showing by id finds the menu's first submenu and passes it to the handle
 * version, which builds the pop-up; TrackPopupMenu takes the same path and then pumps messages
 * until that window is gone. LoadState and SaveState move items between the registry and the menu
 * state cache through an unseen bar. They walk the registered menus, so menus must be added before
 * LoadState.
 */
#include "KivPContextMenuManager.h"

#include "KivPGlobalStrings.h"
#include "KivPMenuStateCache.h"
#include "KivPPopupMenu.h"
#include "KivPRegistryPath.h"
#include "KivPSystemData.h"

CKivPContextMenuManager* CKivPContextMenuManager::m_pInstance = nullptr;

CKivPContextMenuManager::CKivPContextMenuManager() {
    m_menusById.InitHashTable(17);
    m_menusByName.InitHashTable(17);
    m_pInstance = this;
}

CKivPContextMenuManager::~CKivPContextMenuManager() {
    // Only the map by id is walked: the map by name holds the same handles, and walking it too
    // would destroy them twice.
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT uiId;
        HMENU hMenu;
        m_menusById.GetNextAssoc(pos, uiId, hMenu);
        ::DestroyMenu(hMenu);
    }
    if (m_pInstance == this) m_pInstance = nullptr;
    m_menusById.RemoveAll();
    m_menusByName.RemoveAll();
}

BOOL CKivPContextMenuManager::AddMenu(LPCTSTR lpszName, UINT uiMenuResId) {
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(uiMenuResId));
    if (hMenu == nullptr) return FALSE;
    HMENU hExisting;
    // The first registration of an id wins. A second one, even under another name, drops the copy
    // just loaded and leaves both maps as they were.
    if (m_menusById.Lookup(uiMenuResId, hExisting)) {
        ::DestroyMenu(hMenu);
        return FALSE;
    }
    m_menusById[uiMenuResId] = hMenu;
    m_menusByName[lpszName] = hMenu;
    return TRUE;
}

HMENU CKivPContextMenuManager::GetMenuByName(LPCTSTR lpszName, UINT* puiOrigResID) const {
    HMENU hMenu = nullptr;
    if (!m_menusByName.Lookup(lpszName, hMenu)) {
        if (puiOrigResID != nullptr) *puiOrigResID = 0;
        return nullptr;
    }
    if (puiOrigResID != nullptr) {
        *puiOrigResID = 0;
        // The map by name knows no id, so the id is found by searching the other map for the same
        // handle. AddMenu loads a new handle for each id, so at most one entry matches.
        for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
            UINT uiId;
            HMENU h;
            m_menusById.GetNextAssoc(pos, uiId, h);
            if (h == hMenu) *puiOrigResID = uiId;
        }
    }
    return hMenu;
}

void CKivPContextMenuManager::GetMenuNames(CStringList& listOfNames) const {
    listOfNames.RemoveAll();
    for (POSITION pos = m_menusByName.GetStartPosition(); pos != nullptr;) {
        CString name;
        HMENU h;
        m_menusByName.GetNextAssoc(pos, name, h);
        listOfNames.AddTail(name);
    }
}

BOOL CKivPContextMenuManager::HoldsMenu(HMENU hMenu) const {
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT uiId;
        HMENU h;
        m_menusById.GetNextAssoc(pos, uiId, h);
        // Both handles of a registered menu count: the loaded one that GetMenuByName returns, and
        // its first submenu, which is what showing by id passes on.
        if (h == hMenu || ::GetSubMenu(h, 0) == hMenu) return TRUE;
    }
    return FALSE;
}

CKivPPopupMenu* CKivPContextMenuManager::ShowPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner,
                                                       BOOL bOwnMessage, BOOL bAutoDestroy, BOOL bRightAlign) {
    // A modal run keeps the owner it was given and skips the climb to the top-level window.
    if (m_bTrackMode) {
        bOwnMessage = TRUE;
    } else if (!bOwnMessage && pWndOwner != nullptr) {
        // Commands go to the top-level window.
        while (pWndOwner != nullptr && (pWndOwner->GetStyle() & WS_CHILD)) pWndOwner = pWndOwner->GetParent();
    }
    CKivPPopupMenu* pPopup = new CKivPPopupMenu;
    pPopup->m_bAutoDestroyMenu = KivGlobalData().isWindowsNt4 && !bAutoDestroy;
    pPopup->m_bTrackMode = m_bTrackMode;
    pPopup->m_bRightAlign = bRightAlign;
    // SendMessage returns only after the open pop-up has handled the close, so this happens before
    // the new one is created.
    if (CKivPPopupMenu::m_pActivePopupMenu != nullptr &&
        ::IsWindow(CKivPPopupMenu::m_pActivePopupMenu->GetSafeHwnd()))
        CKivPPopupMenu::m_pActivePopupMenu->SendMessage(WM_CLOSE);
    if (!pPopup->Create(pWndOwner, x, y, hmenuPopup, FALSE, bOwnMessage)) {
        delete pPopup;
        return nullptr;
    }
    return pPopup;
}

BOOL CKivPContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage,
                                            BOOL bRightAlign) {
    HMENU hMenu;
    if (!m_menusById.Lookup(uiMenuResId, hMenu)) return FALSE;
    // The position (-1, -1) stands for "none given": the menu then opens 5 pixels inside the
    // owner's client area. A client origin at screen point (200, 100) gives (205, 105).
    if (x == -1 && y == -1 && pWndOwner != nullptr) {
        POINT pt = {0, 0};
        ::ClientToScreen(pWndOwner->GetSafeHwnd(), &pt);
        x = pt.x + 5;
        y = pt.y + 5;
    }
    // The loaded resource is the outer menu; the items to show are in its first submenu. That
    // submenu's handle is also the key under which the menu state cache holds the user's version.
    HMENU hSub = ::GetSubMenu(hMenu, 0);
    if (hSub == nullptr) return FALSE;
    return ShowPopupMenu(hSub, x, y, pWndOwner, bOwnMessage, TRUE, bRightAlign) != nullptr;
}

UINT CKivPContextMenuManager::TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bRightAlign) {
    m_nLastCommandID = 0;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) return 0;
    // The flag is on only while the pop-up is created, which copies it into its own m_bTrackMode.
    // A pop-up opened by a message inside the loop below is therefore not marked as modal.
    m_bTrackMode = TRUE;
    CKivPPopupMenu* pPopup = ShowPopupMenu(hmenuPopup, x, y, pWndOwner, FALSE, TRUE, bRightAlign);
    m_bTrackMode = FALSE;
    // The loop watches the window handle and not the object, so it does not touch pPopup after the
    // window has closed. A failed creation leaves the handle null and skips the loop.
    HWND hPopup = pPopup != nullptr ? pPopup->GetSafeHwnd() : nullptr;
    while (hPopup != nullptr && ::IsWindow(hPopup)) {
        MSG msg;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            // Back to the IsWindow test before looking for the next message.
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The program is ending: close the pop-up and hand the quit on to
            // the application's own loop, with its exit code.
            ::SendMessageA(hPopup, WM_CLOSE, 0, 0);
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_nLastCommandID = 0;
            return 0;
        }
        if (!pApp->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        pApp->OnIdle(0);
    }
    // Still 0 from the start of the run if nothing set a command while the pop-up was open.
    return m_nLastCommandID;
}

// Customised context menus are kept as the state of pop-up menu bars: the
// menu state cache holds them while the program runs, the registry (bar
// index 0, the menu's resource id) from one run to the next.
namespace {

// A bar that carries a menu's items between the cache and the registry. It
// is never shown: a visible child of the desktop would flash on the screen.
CKivPPopupMenuBar* NewStateBar() {
    // The caller owns the bar returned and ends it with DeleteStateBar, which destroys the window
    // before it deletes the object.
    auto* pBar = new CKivPPopupMenuBar;
    const DWORD dwStyle = WS_CHILD | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE | 0x0800;
    if (!pBar->Create(CWnd::FromHandle(::GetDesktopWindow()), dwStyle, AFX_IDW_TOOLBAR)) {
        delete pBar;
        return nullptr;
    }
    return pBar;
}

void DeleteStateBar(CKivPPopupMenuBar* pBar) {
    pBar->DestroyWindow();
    delete pBar;
}

}  // namespace

BOOL CKivPContextMenuManager::LoadState(LPCTSTR lpszProfileName) {
    const CString path = BuildRegistryPath(kivContextMenuSection, lpszProfileName);
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT uiId;
        HMENU hMenu;
        m_menusById.GetNextAssoc(pos, uiId, hMenu);
        HMENU hPopup = ::GetSubMenu(hMenu, 0);
        if (hPopup == nullptr) continue;
        CKivPPopupMenuBar* pBar = NewStateBar();
        if (pBar == nullptr) continue;
        // The bar first takes the items of the resource; a stored state, if there is one, is then
        // loaded over them. A failed import ends the whole load, while a menu without a submenu or
        // a bar that cannot be created is merely skipped.
        if (!pBar->ImportFromMenu(hPopup, TRUE)) {
            DeleteStateBar(pBar);
            return FALSE;
        }
        // Only a menu the user changed has a state: the next showing of
        // the menu takes its items from the cache.
        if (pBar->LoadState(path, 0, uiId)) KivMenuStateCache().SaveMenuBar(hPopup, pBar, pBar->GetCount());
        DeleteStateBar(pBar);
    }
    return TRUE;
}

// The cache is asked by submenu handle, but the registry entry is named by resource id, because
// handles change from run to run. The first failed write stops the loop, so menus after it are not
// saved.
BOOL CKivPContextMenuManager::SaveState(LPCTSTR lpszProfileName) {
    const CString path = BuildRegistryPath(kivContextMenuSection, lpszProfileName);
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT uiId;
        HMENU hMenu;
        m_menusById.GetNextAssoc(pos, uiId, hMenu);
        HMENU hPopup = ::GetSubMenu(hMenu, 0);
        if (hPopup == nullptr) continue;
        CKivPPopupMenuBar* pBar = NewStateBar();
        if (pBar == nullptr) continue;
        // A menu never customised writes nothing.
        if (KivMenuStateCache().LoadMenuBar(hPopup, pBar) && !pBar->SaveState(path, 0, uiId)) {
            DeleteStateBar(pBar);
            return FALSE;
        }
        DeleteStateBar(pBar);
    }
    return TRUE;
}

BOOL CKivPContextMenuManager::ResetState() {
    for (POSITION pos = m_menusById.GetStartPosition(); pos != nullptr;) {
        UINT uiId;
        HMENU hMenu;
        m_menusById.GetNextAssoc(pos, uiId, hMenu);
        // The submenu handle is the key, as in LoadState and SaveState; the outer handle would
        // find nothing.
        if (HMENU hPopup = ::GetSubMenu(hMenu, 0)) KivMenuStateCache().RemoveMenu(hPopup);
    }
    return TRUE;
}
