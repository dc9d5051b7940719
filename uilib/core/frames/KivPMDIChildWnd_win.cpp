/*
 * Ties an MDI child to its own dock manager, which does the docking work, and to the main frame,
 * whose tabs and scroll bars must follow the child. Size changes go through OnSize to
 * AdjustDockingLayout or RecalcLayout, where the bars are placed before the view gets the
 * remaining space. Title, icon, visibility and position changes are picked up in WindowProc after
 * MFC has handled them. m_pMDIFrame is found in OnCreate and stays null under a main frame of
 * another class, so code using it tests it first.
 */
#include "KivPMDIChildWnd.h"

#include "KivPBaseControlBar.h"
#include "KivPMDIFrameWnd.h"
#include "KivPMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPFrameInput.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CKivPMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CKivPMDIChildWnd, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_WM_SIZE()
ON_WM_SIZING()
ON_WM_DESTROY()
ON_WM_WINDOWPOSCHANGING()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {

// MDI activation re-enters itself (activating one child deactivates
// another); the dock managers hear of each change once.
BOOL g_bInMDIActivate = FALSE;

}  // namespace

CKivPMDIChildWnd::CKivPMDIChildWnd() = default;
CKivPMDIChildWnd::~CKivPMDIChildWnd() = default;

BOOL CKivPMDIChildWnd::EnableDocking(DWORD dwDockStyle) { return m_dockManager.EnableDocking(dwDockStyle); }
BOOL CKivPMDIChildWnd::EnableAutoHideBars(DWORD dwDockStyle) { return m_dockManager.EnableAutoHideBars(dwDockStyle); }
BOOL CKivPMDIChildWnd::AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail) {
    return m_dockManager.AddControlBar(pBar, bTail, FALSE, FALSE);
}
BOOL CKivPMDIChildWnd::InsertControlBar(CKivPBaseControlBar* pBar, CKivPBaseControlBar* pTarget, BOOL bAfter) {
    return m_dockManager.InsertControlBar(pBar, pTarget, bAfter);
}
void CKivPMDIChildWnd::RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy, BOOL bAdjustLayout,
                                                       BOOL bAutoHide) {
    m_dockManager.RemoveControlBarFromDockManager(pBar, bDestroy, bAdjustLayout, bAutoHide);
}
void CKivPMDIChildWnd::DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    m_dockManager.DockControlBar(pBar, nDockBarID, lpRect);
}
CKivPBaseControlBar* CKivPMDIChildWnd::FindControlBarById(UINT uiID) const {
    return const_cast<CKivPDockManager&>(m_dockManager).FindBarByID(uiID, TRUE);
}

// A bar that can float is made dockable on all sides and docked at once; one that cannot is only
// registered with the manager. Null is ignored.
void CKivPMDIChildWnd::AddDockedControlBar(CKivPBaseControlBar* pBar) {
    if (pBar == nullptr) return;
    if (pBar->CanFloat()) {
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        m_dockManager.DockControlBar(pBar);
    } else {
        m_dockManager.AddControlBar(pBar, TRUE, FALSE, FALSE);
    }
}

// Does nothing while layout is disabled, as it is during OnDestroy. The bars must be placed first,
// because the view takes what they leave; the repaint scope lasts until both are done.
void CKivPMDIChildWnd::AdjustDockingLayout(HDWP hdwp) {
    if (!m_dockManager.IsLayoutEnabled()) return;
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), m_hWnd);
    m_dockManager.AdjustDockingLayout(hdwp);
    AdjustClientArea();
}

BOOL CKivPMDIChildWnd::OnMoveMiniFrame(CWnd* pFrame) { return m_dockManager.OnMoveMiniFrame(pFrame); }

CString CKivPMDIChildWnd::GetFrameText() const {
    CString strText;
    GetWindowText(strText);
    return strText;
}

// WM_GETICON gives null when the window has no icon of its own, and then the class's small icon is
// used; the result can still be null. The handle remains the property of the window or class, so
// callers must not destroy it.
HICON CKivPMDIChildWnd::GetFrameIcon() const {
    HICON hIcon = reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, ICON_SMALL, 0));
    if (hIcon == nullptr) hIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(m_hWnd, GCLP_HICONSM));
    return hIcon;
}

void CKivPMDIChildWnd::AdjustClientArea() { KivPPlaceFrameView(this, m_dockManager, m_rectBorder); }

void CKivPMDIChildWnd::RecalcLayout(BOOL bNotify) {
    // Placing bars and view can ask for another layout; the nested request is dropped.
    if (m_bInRecalcLayout) return;
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), m_hWnd);
    m_bInRecalcLayout = TRUE;
    // A child without bars of its own lays its view out as MFC does.
    if (m_dockManager.GetBarList().IsEmpty()) {
        // MFC's RecalcLayout tests this same flag and would return without doing anything if it
        // were still set.
        m_bInRecalcLayout = FALSE;
        CMDIChildWnd::RecalcLayout(bNotify);
        return;
    }
    m_dockManager.RecalcLayout(bNotify);
    AdjustClientArea();
    // The layout has just been done, so MFC need not repeat it at idle time.
    m_nIdleFlags &= ~idleLayout;
    m_bInRecalcLayout = FALSE;
}

int CKivPMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    CWnd* pParentFrame = GetMDIFrame();
    // Set before the base call, which creates the view and may already send messages that look for
    // the main frame. The dock manager is attached only once the base creation has succeeded.
    m_pMDIFrame = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pParentFrame);
    if (CMDIChildWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_dockManager.Create(this);
    return 0;
}

BOOL CKivPMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_pMDIFrame != nullptr) {
        CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
        // While a popup menu is open, keys must not reach this child's accelerators. FALSE leaves
        // the message unconsumed, so it goes on to the parent frames and normal dispatch.
        if (pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd())) return FALSE;
    }
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN) {
        // A tip still up over the clicked window would hide what it opens.
        CWnd::CancelToolTips();
    }
    return CMDIChildWnd::PreTranslateMessage(pMsg);
}

void CKivPMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    m_dockManager.OnActivateFrame(bActivate);
    // The flag is shared by all children, since the nested message usually goes to a different
    // one. It holds back only the MFC handler; the dock manager and the tab selection are still
    // told.
    if (!g_bInMDIActivate) {
        g_bInMDIActivate = TRUE;
        CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
        g_bInMDIActivate = FALSE;
    }
    if (bActivate && m_pMDIFrame != nullptr) m_pMDIFrame->GetClientArea().SetActiveTab(m_hWnd);
}

void CKivPMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
    if (m_bToBeDestroyed) return;
    m_bIsMinimized = nType == SIZE_MINIMIZED;
    // Leaving the maximised state also takes the second branch. Maximising calls RecalcLayout and
    // sets m_bWasMaximized; the SIZE_RESTORED that follows sees the flag, calls RecalcLayout again
    // and clears it; the next plain resize comes through here.
    if (nType != SIZE_MINIMIZED && nType != SIZE_MAXIMIZED && !m_bWasMaximized) {
        AdjustDockingLayout();
        CMDIChildWnd::OnSize(nType, cx, cy);
    } else {
        CMDIChildWnd::OnSize(nType, cx, cy);
        if (nType == SIZE_MAXIMIZED || (nType == SIZE_RESTORED && m_bWasMaximized)) RecalcLayout();
    }
    // Must stay last, because the tests above need the state from before this message.
    m_bWasMaximized = nType == SIZE_MAXIMIZED;
}

void CKivPMDIChildWnd::OnSizing(UINT, LPRECT pRect) {
    CRect rectWindow;
    GetWindowRect(rectWindow);
    // pRect is the proposed rectangle while the window still has its old one; equal sizes leave
    // nothing to lay out.
    if (pRect != nullptr && CRect(pRect).Size() != rectWindow.Size()) AdjustDockingLayout();
}

void CKivPMDIChildWnd::OnDestroy() {
    // The child's floating panes go with it.
    CObList miniFrames;
    // Copies the pointers, so a mini frame that leaves the manager's list while being destroyed
    // does not upset the loop.
    miniFrames.AddTail(const_cast<CObList*>(&m_dockManager.GetMiniFrames()));
    for (POSITION pos = miniFrames.GetHeadPosition(); pos != nullptr;) {
        auto* pMiniFrame = static_cast<CWnd*>(miniFrames.GetNext(pos));
        if (::IsWindow(pMiniFrame->GetSafeHwnd())) pMiniFrame->DestroyWindow();
    }
    // With layout off, the children destroyed below do not each set off a new arrangement of the
    // rest.
    m_dockManager.EnableLayout(FALSE);
    CList<HWND, HWND> children;
    // The handles are gathered first, since a destroyed window cannot lead to its next sibling.
    // Each is tested again before use, because destroying one child may have removed or moved
    // another.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) children.AddTail(h);
    for (POSITION pos = children.GetHeadPosition(); pos != nullptr;) {
        HWND h = children.GetNext(pos);
        if (::IsWindow(h) && ::GetParent(h) == m_hWnd) ::DestroyWindow(h);
    }
    m_dockManager.Create(nullptr);
    CMDIChildWnd::OnDestroy();
}

void CKivPMDIChildWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    // With SWP_NOSIZE the size fields are ignored, so there is nothing to correct. For an 800 by
    // 600 client, an 8 pixel frame and a 23 pixel caption, the adjusted rectangle is (-8, -31,
    // 808, 608): x is -8, y is -31, cx is 816 and cy is 639.
    if ((GetStyle() & WS_MAXIMIZE) && !(lpwndpos->flags & SWP_NOSIZE)) {
        // Maximised, the child fills the MDI client exactly (its frame
        // outside).
        CWnd* pClient = GetParent();
        if (pClient != nullptr) {
            CRect rect;
            pClient->GetClientRect(rect);
            ::AdjustWindowRectEx(rect, GetStyle(), FALSE, GetExStyle());
            lpwndpos->x = rect.left;
            lpwndpos->y = rect.top;
            lpwndpos->cx = rect.Width();
            lpwndpos->cy = rect.Height();
        }
    }
    CMDIChildWnd::OnWindowPosChanging(lpwndpos);
}

void CKivPMDIChildWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    // Without tabs the child may grow as large as the full-screen frame; otherwise the default MDI
    // child procedure sets the limits.
    if (m_pMDIFrame != nullptr && m_pMDIFrame->IsFullScreen() && !m_pMDIFrame->AreMDITabs())
        m_pMDIFrame->GetFrameCore().FullScreen().OnGetMinMaxInfo(lpMMI);
    else Default();
}

void CKivPMDIChildWnd::ActivateFrame(int nCmdShow) {
    CWnd* pClient = GetParent();
    // Holding back the client's drawing hides the intermediate steps of the activation. Switching
    // it on again repaints nothing, hence the explicit RedrawWindow.
    if (pClient != nullptr) pClient->SetRedraw(FALSE);
    CMDIChildWnd::ActivateFrame(nCmdShow);
    if (pClient != nullptr) {
        pClient->SetRedraw(TRUE);
        pClient->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
    UpdateMainTabs();
}

void CKivPMDIChildWnd::UpdateMainTabs() {
    if (m_pMDIFrame != nullptr && m_pMDIFrame->AreMDITabs()) m_pMDIFrame->GetClientArea().UpdateTabs(FALSE);
}

void CKivPMDIChildWnd::UpdateClientScrollBars() {
    if (m_pMDIFrame == nullptr) return;
    CKivPMainClientAreaWnd& client = m_pMDIFrame->GetClientArea();
    // The null test matters because two missing windows would compare as equal. The update is
    // posted, so a burst of changes ends in one recalculation.
    if (client.GetSafeHwnd() != nullptr && client.GetSafeHwnd() == ::GetParent(m_hWnd))
        client.GetScroller().PostUpdate();
}

void CKivPMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // The base call sets the new title first, so the tabs read the current text.
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    UpdateMainTabs();
}

LRESULT CKivPMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base runs first so that the cases below see the new state. During WM_NCDESTROY it may
    // delete this object, as MFC frames do, so nothing after it may touch a member for that
    // message.
    const LRESULT lResult = CMDIChildWnd::WindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
    case WM_SETICON: UpdateMainTabs(); break;
    case WM_SHOWWINDOW:
        // A child shown or hidden gains or loses its tab; the style is set
        // once the message is through, so the refresh comes later.
        if (m_pMDIFrame != nullptr && m_pMDIFrame->AreMDITabs())
            m_pMDIFrame->GetClientArea().PostMessage(KIVP_WM_UPDATE_MDI_TABS, FALSE);
        break;
    case WM_WINDOWPOSCHANGED: {
        // Moved, sized, shown or hidden: the client's scroll bars follow.
        const UINT uFlags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        // Both flags together mean neither moved nor sized, as in a pure change of z-order; such a
        // message counts only if it also shows or hides the child. SWP_NOMOVE alone still means a
        // resize.
        if ((uFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) ||
            (uFlags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0)
            UpdateClientScrollBars();
        break;
    }
    // The window still exists here; the posted update runs later, when it no longer counts towards
    // the scroll range.
    case WM_DESTROY: UpdateClientScrollBars(); break;
    default: break;
    }
    return lResult;
}
