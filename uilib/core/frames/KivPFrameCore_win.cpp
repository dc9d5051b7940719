/*
 * Connects a main frame with the library's shared services: its native menu goes to the menu bar,
 * its docking layout to the dock manager, its window placement to the workspace. RestorePosition
 * rewrites the creation structure from the stored placement, and OnCloseFrame stores the placement
 * for the next run. Docking state is stored under m_nIDDefaultResource, so that id has to be set
 * before a state is loaded or saved. The free functions below let code that holds a plain CWnd
 * reach the frame's hooks: they try the library's frame classes in turn and fall back to a neutral
 * result.
 */
#include "KivPFrameCore.h"

#include "KivPDockManager.h"
#include "KivPFrameWnd.h"
#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPOleFrames.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"

CKivPFrameCore::CKivPFrameCore(CFrameWnd* pFrame) : m_pFrame(pFrame), m_FullScreenMgr(this) {}

CKivPFrameCore::~CKivPFrameCore() {
    while (!m_listUserToolbars.IsEmpty()) delete m_listUserToolbars.RemoveHead();
    // The bars this object made go with it; a bar a pop-up menu made went
    // with its window, unless that window is still there.
    while (!m_listTearOffBars.IsEmpty()) {
        auto* pBar = static_cast<CKivPBaseControlBar*>(m_listTearOffBars.RemoveHead());
        TearOffEntry entry{};
        const BOOL bKnown = m_mapTearOffBars.Lookup(pBar, entry);
        // A bar missing from the map is deleted too. Just a bar recorded as not owned is tested
        // for life first, because its window may already have destroyed the object and a second
        // delete would corrupt the heap.
        if (!bKnown || entry.bOwned || IsTearOffBarAlive(pBar)) delete pBar;
    }
    // Cleared after the loop, which still needs the entries to learn who owns each bar.
    m_mapTearOffBars.RemoveAll();
}

CString CKivPFrameCore::WorkspacePath() {
    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    return pWorkspace != nullptr ? pWorkspace->GetRegSectionPath("") : CString();
}

// ---- Menu bar

void CKivPFrameCore::SetMenuBar(CKivPMenuBar* pMenuBar) {
    // Stored before the checks, so passing null detaches the bar, and a bar set before the frame
    // has a window is still remembered.
    m_pMenuBar = pMenuBar;
    if (m_pMenuBar == nullptr || m_pFrame == nullptr || m_pFrame->GetSafeHwnd() == nullptr) return;
    // The handle has to be read before SetMenu takes the menu off the frame. SetMenu does not
    // destroy the old menu, so m_hDefaultMenu stays usable afterwards.
    m_hDefaultMenu = ::GetMenu(m_pFrame->GetSafeHwnd());
    m_pMenuBar->OnDefaultMenuLoaded(m_hDefaultMenu);
    m_pMenuBar->CreateFromMenu(m_hDefaultMenu, TRUE, FALSE);
    ::SetMenu(m_pFrame->GetSafeHwnd(), nullptr);
    m_pMenuBar->SetDefaultMenuId(m_nIDDefaultResource);
}

// ---- Docking state

void CKivPFrameCore::SaveDockState(LPCTSTR lpszSectionName) {
    if (m_pDockManager != nullptr) m_pDockManager->SaveState(lpszSectionName, m_nIDDefaultResource);
}

BOOL CKivPFrameCore::LoadDockState(LPCTSTR lpszSectionName) {
    // FALSE covers three cases: no dock manager, loading switched off by m_bLoadDockState, or a
    // LoadState that failed.
    return m_pDockManager != nullptr && m_bLoadDockState &&
           m_pDockManager->LoadState(lpszSectionName, m_nIDDefaultResource);
}

void CKivPFrameCore::SetDockState() {
    if (m_pDockManager != nullptr) m_pDockManager->SetDockState();
}

// ---- Frame life

void CKivPFrameCore::LoadToolbarOptions() {
    if (CKivPWorkspace::WorkspaceInstance() != nullptr) CKivPToolBar::LoadParameters(WorkspacePath());
}

void CKivPFrameCore::OnLoadFrame() {
    if (CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance()) pWorkspace->LoadState(nullptr, m_pFrame);
}

void CKivPFrameCore::RestorePosition(CREATESTRUCT& cs) {
    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    if (pWorkspace == nullptr || cs.hInstance == nullptr) return;
    // CREATESTRUCT holds a size, CRect holds edges: x 100, y 50, cx 800, cy 600 become (100, 50,
    // 900, 650).
    CRect rectNormal(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
    int nFlags = 0;
    int nShowCmd = SW_SHOWNORMAL;
    if (!pWorkspace->LoadWindowPlacement(rectNormal, nFlags, nShowCmd)) return;
    // Any state other than maximised, a minimised one included, comes back as a normal window.
    if (nShowCmd != SW_SHOWMAXIMIZED) nShowCmd = SW_SHOWNORMAL;
    if (CWinApp* pApp = AfxGetApp()) {
        const int nStart = pApp->m_nCmdShow;
        // A start mode that asks for a minimised or maximised window wins over the saved one. The
        // rectangle below still follows the saved state.
        if (nStart != SW_SHOWMINIMIZED && nStart != SW_SHOWMAXIMIZED && nStart != SW_MINIMIZE &&
            nStart != SW_SHOWMINNOACTIVE)
            pApp->m_nCmdShow = nShowCmd;
    }
    CRect rectWork;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    // The nearest monitor is taken, so a rectangle saved on a monitor that is no longer attached
    // still finds a work area. GetMonitorInfo needs cbSize set beforehand.
    HMONITOR hMonitor = ::MonitorFromRect(&rectNormal, MONITOR_DEFAULTTONEAREST);
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &mi)) rectWork = mi.rcWork;
    else ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);

    if (nShowCmd == SW_SHOWMAXIMIZED) {
        cs.x = rectWork.left;
        cs.y = rectWork.top;
        cs.cx = rectWork.Width();
        cs.cy = rectWork.Height();
        return;
    }
    // A rectangle of no size, or one that lies off the work area, would
    // put the window where nobody can reach it: the requested one stays.
    if (rectNormal.Width() <= 0 || rectNormal.Height() <= 0) return;
    CRect rectInter;
    if (!rectInter.IntersectRect(rectNormal, rectWork)) return;
    // The corner comes from the visible part, the size from the whole rectangle. With a work area
    // of (0, 0, 1920, 1040), a saved (-50, 100, 750, 700) gives x 0, y 100 and keeps its 800 by
    // 600.
    cs.x = rectInter.left;
    cs.y = rectInter.top;
    cs.cx = rectNormal.Width();
    cs.cy = rectNormal.Height();
}

void CKivPFrameCore::OnCloseFrame() {
    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    if (pWorkspace == nullptr || m_pFrame == nullptr) return;
    // The normal layout, not the full-screen one, is what gets saved.
    if (m_FullScreenMgr.IsFullScreen() && ::IsWindow(m_pFrame->GetSafeHwnd())) m_FullScreenMgr.RestoreState(m_pFrame);
    // Runs after full screen is undone and while the frame still has its window, which
    // GetWindowPlacement below needs as well.
    pWorkspace->OnClosingMainFrame(m_pFrame);

    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!::GetWindowPlacement(m_pFrame->GetSafeHwnd(), &wp)) return;
    // A frame closed while minimised is stored as normal, so it does not come back as an icon.
    const int nShowCmd = wp.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // The placement's rectangle is in work-area coordinates; the saved one
    // is in screen coordinates.
    CRect rectWork;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    CRect rectNormal(wp.rcNormalPosition);
    // With a 40-pixel task bar along the top, the work area starts at y 40, and a placement top of
    // 10 is stored as 50.
    rectNormal.OffsetRect(rectWork.left, rectWork.top);
    pWorkspace->StoreWindowPlacement(rectNormal, static_cast<int>(wp.flags), nShowCmd);
}

// Accepts the first press of F1 without Shift, Ctrl or Alt; GetKeyState is negative while a key is
// down. An auto-repeated F1 fails the test, so KivPFramePreTranslate treats it as an ordinary key.
BOOL CKivPFrameCore::IsHelpKey(const MSG* pMsg) {
    return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 && !(HIWORD(pMsg->lParam) & KF_REPEAT) &&
           ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0;
}

// Returns null for a null window or one of another class, so callers have to test the result. The
// core belongs to the frame and must not be kept longer than it.
CKivPFrameCore* KivPGetFrameCore(CWnd* pFrame) {
    if (pFrame == nullptr) return nullptr;
    if (auto* p = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) return &p->GetFrameCore();
    if (auto* p = DYNAMIC_DOWNCAST(CKivPFrameWnd, pFrame)) return &p->GetFrameCore();
    if (auto* p = DYNAMIC_DOWNCAST(CKivPOleIPFrameWnd, pFrame)) return &p->GetFrameCore();
    if (auto* p = DYNAMIC_DOWNCAST(CKivPOleDocIPFrameWnd, pFrame)) return &p->GetFrameCore();
    return nullptr;
}

// With no frame, or a frame of another class, nobody can object to the menu, so the answer is
// TRUE.
BOOL KivPFrameOnShowPopupMenu(CWnd* pFrame, CKivPPopupMenu* pMenuPopup) {
    if (pFrame == nullptr) return TRUE;
    if (auto* p = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) return p->OnShowPopupMenu(pMenuPopup);
    if (auto* p = DYNAMIC_DOWNCAST(CKivPFrameWnd, pFrame)) return p->OnShowPopupMenu(pMenuPopup);
    if (auto* p = DYNAMIC_DOWNCAST(CKivPOleIPFrameWnd, pFrame)) return p->OnShowPopupMenu(pMenuPopup);
    if (auto* p = DYNAMIC_DOWNCAST(CKivPOleDocIPFrameWnd, pFrame)) return p->OnShowPopupMenu(pMenuPopup);
    return TRUE;
}

// Falls back to the window itself when it has no handle or no top-level frame, so the result is
// null just for a null argument.
CWnd* GetTopLevelFrameOf(CWnd* pWnd) {
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return pWnd;
    CWnd* pTop = pWnd->GetTopLevelFrame();
    return pTop != nullptr ? pTop : pWnd;
}

void KivPFrameDrawMenuLogo(CWnd* pFrame, CDC* pDC, CKivPPopupMenu* pMenuPopup, const CRect& rectLogo) {
    if (pFrame == nullptr) return;
    if (auto* p = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) p->OnFrameHook3(pDC, pMenuPopup, rectLogo);
    else if (auto* p = DYNAMIC_DOWNCAST(CKivPFrameWnd, pFrame)) p->OnFrameHook3(pDC, pMenuPopup, rectLogo);
    else if (auto* p = DYNAMIC_DOWNCAST(CKivPOleIPFrameWnd, pFrame)) p->OnFrameHook3(pDC, pMenuPopup, rectLogo);
    else if (auto* p = DYNAMIC_DOWNCAST(CKivPOleDocIPFrameWnd, pFrame)) p->OnFrameHook3(pDC, pMenuPopup, rectLogo);
}

BOOL KivPFrameButtonHook(CWnd* pFrame, CObject* pButton, UINT_PTR nValue) {
    if (pFrame == nullptr) return FALSE;
    // In a 64-bit build the hook receives the low 32 bits of nValue.
    const UINT nWord = static_cast<UINT>(nValue);
    if (auto* p = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) return p->OnToolbarButtonHook(pButton, nWord);
    if (auto* p = DYNAMIC_DOWNCAST(CKivPOleIPFrameWnd, pFrame)) return p->OnToolbarButtonHook(pButton, nWord);
    if (auto* p = DYNAMIC_DOWNCAST(CKivPFrameWnd, pFrame)) return p->OnToolbarButtonHook(pButton, nWord);
    return FALSE;
}

void KivPFrameOnClosePopupMenu(CWnd* pFrame, CKivPPopupMenu* pMenuPopup) {
    if (pFrame == nullptr) return;
    // The else chain stops at the first class that matches, so the hook runs at most once per
    // closed menu.
    if (auto* p = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) p->OnClosePopupMenu(pMenuPopup);
    else if (auto* p = DYNAMIC_DOWNCAST(CKivPFrameWnd, pFrame)) p->OnClosePopupMenu(pMenuPopup);
    else if (auto* p = DYNAMIC_DOWNCAST(CKivPOleIPFrameWnd, pFrame)) p->OnClosePopupMenu(pMenuPopup);
    else if (auto* p = DYNAMIC_DOWNCAST(CKivPOleDocIPFrameWnd, pFrame)) p->OnClosePopupMenu(pMenuPopup);
}
