/*
 * Bodies of the template that both main frames are built from, with the two finished classes
 * instantiated at the end. Docking calls go to m_dockManager, and menu, user tool bar and
 * full-screen work goes to m_Impl. PreCreateWindow gives the core its dock manager, and OnCreate
 * then binds that manager to the new window. Layout runs through AdjustDockingLayout, which places
 * the bars first and then has the derived frame fill what is left.
 */
#include "KivPMainFrameBase.h"

#include "KivPBaseControlBar.h"
#include "KivPFrameInput.h"
#include "KivPToolBar.h"

// The core receives the address of a frame that is still being constructed. Its dock manager
// follows later, in PreCreateWindow.
template <class TFrame>
CKivPMainFrameBase<TFrame>::CKivPMainFrameBase() : m_Impl(this) {}

template <class TFrame>
CKivPMainFrameBase<TFrame>::~CKivPMainFrameBase() = default;

// ---- Docking

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::EnableDocking(DWORD dwDockStyle) {
    return m_dockManager.EnableDocking(dwDockStyle);
}
template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::EnableAutoHideBars(DWORD dwDockStyle) {
    return m_dockManager.EnableAutoHideBars(dwDockStyle);
}
template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail) {
    return m_dockManager.AddControlBar(pBar, bTail, FALSE, FALSE);
}
template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::InsertControlBar(CKivPBaseControlBar* pBar, CKivPBaseControlBar* pTarget,
                                                 BOOL bAfter) {
    return m_dockManager.InsertControlBar(pBar, pTarget, bAfter);
}
template <class TFrame>
void CKivPMainFrameBase<TFrame>::RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy,
                                                                BOOL bAdjustLayout, BOOL bAutoHide) {
    m_dockManager.RemoveControlBarFromDockManager(pBar, bDestroy, bAdjustLayout, bAutoHide);
}
template <class TFrame>
void CKivPMainFrameBase<TFrame>::DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    m_dockManager.DockControlBar(pBar, nDockBarID, lpRect);
}
template <class TFrame>
CKivPBaseControlBar* CKivPMainFrameBase<TFrame>::ControlBarFromPoint(CPoint point, int nSensitivity, bool bExactBar,
                                                                    CRuntimeClass* pRTCBarType) const {
    return m_dockManager.ControlBarFromPoint(point, nSensitivity, bExactBar, pRTCBarType);
}
template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::IsPointNearDockBar(CPoint point, DWORD& dwBarAlignment, BOOL& bOuterEdge) const {
    return m_dockManager.IsPointNearDockBar(point, dwBarAlignment, bOuterEdge);
}
template <class TFrame>
CKivPBaseControlBar* CKivPMainFrameBase<TFrame>::FindControlBarById(UINT uiID) const {
    // The cast lets this const lookup call the dock manager through a non-const reference.
    return const_cast<CKivPDockManager&>(m_dockManager).FindBarByID(uiID, TRUE);
}
template <class TFrame>
void CKivPMainFrameBase<TFrame>::ShowControlBar(CKivPBaseControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate) {
    // A null bar is ignored, so a caller need not test the pointer first.
    if (pBar != nullptr) pBar->ShowControlBar(bShow, bDelay, bActivate);
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::AdjustDockingLayout(HDWP hdwp) {
    // With layout switched off, neither the bars nor the client area move.
    if (!m_dockManager.IsLayoutEnabled()) return;
    // The scope object lives until the method returns, so the bars and the client area fall into
    // one pass.
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), this->m_hWnd);
    m_dockManager.AdjustDockingLayout(hdwp);
    // Has to follow the dock manager's step, because the derived frame fills the area the bars
    // have left free.
    AdjustClientArea();
}

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::OnMoveMiniFrame(CWnd* pFrame) {
    return m_dockManager.OnMoveMiniFrame(pFrame);
}

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::ShowAllBars(BOOL bShow) {
    const BOOL bResult = m_dockManager.ShowControlBars(bShow);
    // Showing or hiding bars changes the free area, so the layout runs after the manager has
    // switched them.
    AdjustDockingLayout();
    return bResult;
}

// ---- Pop-up menus

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::OnFillToolbarOptionsMenu(CKivPPopupMenu* pPopup, CKivPToolBar* pBar) {
    m_Impl.AddDefaultButtonsToMenu(pPopup, pBar);
    return TRUE;
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnClosePopupMenu(CKivPPopupMenu* pMenuPopup) {
    m_Impl.OnClosePopupMenu(pMenuPopup);
}

// ---- Creation, keys and bars

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::PreCreateWindow(CREATESTRUCT& cs) {
    m_Impl.SetDockManager(&m_dockManager);
    // Changes cs before the base class sees it, so the window is created with the restored values.
    m_Impl.RestorePosition(cs);
    return TFrame::PreCreateWindow(cs);
}

template <class TFrame>
int CKivPMainFrameBase<TFrame>::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // A result of -1 makes Windows give up the creation, and the dock manager is then left
    // unbound.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The frame has its window handle from here on, which PreCreateWindow could not offer yet.
    m_dockManager.Create(this);
    return 0;
}

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::PreTranslateMessage(MSG* pMsg) {
    // The library looks at the message before MFC does; TRUE means it was used up and must not be
    // dispatched. The OLE in-place frames pass FALSE as the last argument.
    if (KivPFramePreTranslate(m_Impl, pMsg, TRUE)) return TRUE;
    return TFrame::PreTranslateMessage(pMsg);
}

template <class TFrame>
LRESULT CKivPMainFrameBase<TFrame>::OnToolbarCreateNew(WPARAM, LPARAM lParam) {
    // lParam carries a string pointer, and the result of the creation travels back to the sender
    // as the message result.
    return reinterpret_cast<LRESULT>(m_Impl.CreateNewUserToolbar(reinterpret_cast<LPCTSTR>(lParam)));
}

template <class TFrame>
LRESULT CKivPMainFrameBase<TFrame>::OnToolbarDelete(WPARAM, LPARAM lParam) {
    return m_Impl.DeleteUserToolbar(reinterpret_cast<CKivPToolBar*>(lParam));
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    // The command ID doubles as the bar's ID, so a menu item for a bar must use the same number as
    // the bar.
    KivPUpdateBarMenu(pCmdUI, FindControlBarById(pCmdUI->m_nID));
}

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::OnBarCheck(UINT nID) {
    return KivPToggleBar(FindControlBarById(nID));
}

// ---- Help mode

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnContextHelp() {
    // Set before the base call, because WinHelp reads it to tell a click in help mode from an
    // ordinary help request.
    m_bContextHelp = TRUE;
    // The tool bars light the button under the pointer while the frame
    // holds the capture (the hook stays when help mode ran already).
    const BOOL bHook = !this->m_bHelpMode && this->CanEnterHelpMode();
    if (bHook) CKivPToolBar::SetHelpModeHook(TRUE);
    // A click on nothing with help keeps the mode on (see WinHelp).
    do {
        // Cleared on each round, so that a further round needs a fresh request from WinHelp. A
        // click on nothing sets the flag and the loop runs again; a click that finds help leaves
        // it FALSE and the loop ends.
        m_bReenterHelpMode = FALSE;
        CFrameWnd::OnContextHelp();
    } while (m_bReenterHelpMode);
    // Removed by the same call that set it; a call made while help mode was already on leaves the
    // hook alone.
    if (bHook) CKivPToolBar::SetHelpModeHook(FALSE);
    m_bContextHelp = FALSE;
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    // Context 0 while help mode runs: the click found nothing with help, so
    // the user gets the help cursor back instead of an empty help call.
    if (dwData == 0 && m_bContextHelp) {
        m_bReenterHelpMode = TRUE;
        return;
    }
    // A zero context outside help mode also ends up here, as does a nonzero one inside it.
    CFrameWnd::WinHelp(dwData, nCmd);
}

// ---- Sizing and activation

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnSizing(UINT, LPRECT pRect) {
    CRect rectWindow;
    this->GetWindowRect(rectWindow);
    // pRect is the proposed size and the window still has its old one. Going from 800 by 600 to
    // 810 by 600 starts a layout, while an unchanged size does not.
    if (pRect != nullptr && CRect(pRect).Size() != rectWindow.Size()) AdjustDockingLayout();
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnExitSizeMove() {
    m_dockManager.ResizeDockBars();
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    // Full screen sets its own limits. Otherwise Default passes on the message with its original
    // parameters.
    if (m_Impl.IsFullScreen()) m_Impl.FullScreen().OnGetMinMaxInfo(lpMMI);
    else this->Default();
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnActivateApp(BOOL bActive, DWORD) {
    m_dockManager.OnActivateApp(bActive);
    this->Default();
}

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // Losing activation is not reported to the core while tool bars are being customized.
    if (nState == WA_INACTIVE && !CKivPToolBar::IsCustomizeMode()) m_Impl.OnActivateFrame(FALSE);
    // Paints the pending areas at once instead of waiting for the message queue to run empty.
    if (nState == WA_CLICKACTIVE) this->UpdateWindow();
}

template <class TFrame>
LRESULT CKivPMainFrameBase<TFrame>::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
    m_dockManager.SendMessageToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    return lResult;
}

template <class TFrame>
BOOL CKivPMainFrameBase<TFrame>::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) {
    // MFC would work out the free area from its own control bars, so this question is answered
    // from the dock manager. Other border commands, and a null rectangle, go to the base.
    if (nBorderCmd == CFrameWnd::borderGet && lpRectBorder != nullptr) {
        *lpRectBorder = m_dockManager.GetClientAreaBounds();
        return TRUE;
    }
    return TFrame::NegotiateBorderSpace(nBorderCmd, lpRectBorder);
}

// ---- Closing

template <class TFrame>
void CKivPMainFrameBase<TFrame>::OnClose() {
    m_bClosing = TRUE;
    m_Impl.OnCloseFrame();
    // Copied to a local because the frame object may be deleted during the base call. The test
    // afterwards uses this copy and the bare value of the this pointer, and reads no member until
    // both checks have passed.
    const HWND hWnd = this->m_hWnd;
    CFrameWnd::OnClose();
    // Closed, the object is gone with its window: only a close the user
    // cancelled (a document kept) may touch it again.
    if (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == this) m_bClosing = FALSE;
}

// The member bodies are visible in this source file alone, so a frame over another base class
// needs its own line here or it will not link.
template class CKivPMainFrameBase<CFrameWnd>;
template class CKivPMainFrameBase<CMDIFrameWnd>;
