/*
 * Lets an OLE server's bars dock both in its in-place frame and along the edges of the container's
 * window. During activation the in-place frame has CKivPOleIPFrameSupport swap MFC's container
 * frame object for a CKivPOleCntrFrameWnd on the same window handle. From then on a layout of the
 * container frame renegotiates the borders, places the bars and finally lays out the in-place
 * frame. The two in-place classes come from one macro and hand their common work to the support
 * object, which uses the frame's own core and dock manager. Flags against re-entry keep the two
 * frames' layouts from calling each other without end.
 */
#include "KivPOleFrames.h"

#include "KivPBaseControlBar.h"
#include "KivPFrameInput.h"
#include "KivPPopupMenu.h"
#include "KivPPrintPreview.h"
#include "KivPToolBar.h"
#include "KivPUserToolsManager.h"

#include "afxres.h"

// ---- The container's frame

IMPLEMENT_DYNAMIC(CKivPOleCntrFrameWnd, COleCntrFrameWnd)

BEGIN_MESSAGE_MAP(CKivPOleCntrFrameWnd, COleCntrFrameWnd)
ON_WM_SIZE()
ON_WM_SIZING()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CKivPOleCntrFrameWnd::CKivPOleCntrFrameWnd(COleIPFrameWnd* pInPlaceFrame) : COleCntrFrameWnd(pInPlaceFrame) {}

// Works in a fixed order: layout off, handles collected, dock manager unbound, windows destroyed,
// container handle released.
CKivPOleCntrFrameWnd::~CKivPOleCntrFrameWnd() {
    // No handle is attached, as when WrapContainerFrame deletes a wrapper whose Attach failed, so
    // there is nothing to take down.
    if (m_hWnd == nullptr) return;
    // The server's windows in the container's window go (its bars and dock
    // bars); the container's own windows stay.
    m_dockManager.EnableLayout(FALSE);
    CObList bars;
    m_dockManager.GetControlBarList(bars, TRUE);
    // Handles are collected, not object pointers: destroying one window can take others with it,
    // and a handle can still be tested afterwards where a pointer to a deleted object could not.
    CList<HWND, HWND> toDestroy;
    for (POSITION pos = m_dockManager.GetBarList().GetHeadPosition(); pos != nullptr;) {
        auto* pWnd = static_cast<CWnd*>(m_dockManager.GetBarList().GetNext(pos));
        // A bar whose window was never created, or is already gone, has nothing to destroy.
        if (pWnd->GetSafeHwnd() != nullptr) toDestroy.AddTail(pWnd->GetSafeHwnd());
    }
    // Unbinds the manager from this frame before the windows go. The bar list has been read by
    // now, and the loop below works from the copied handles.
    m_dockManager.Create(nullptr);
    for (POSITION pos = toDestroy.GetHeadPosition(); pos != nullptr;) {
        HWND h = toDestroy.GetNext(pos);
        // The first test skips a window that went together with a parent destroyed earlier in the
        // loop. The second limits the loop to direct children of the container's window; a bar
        // inside a dock bar goes when that dock bar does.
        if (::IsWindow(h) && ::GetParent(h) == m_hWnd) ::DestroyWindow(h);
    }
    // The window is the container's. A CWnd that is destroyed with a handle still attached
    // destroys the window too, so the handle must be released before the base destructors run.
    Detach();
}

// Attaching a handle brings neither PreCreateWindow nor WM_CREATE, so the binding they would give
// a created window has to be made by an explicit call after Attach.
void CKivPOleCntrFrameWnd::BindDockManager() {
    m_dockManager.Create(this);
    m_bInPlaceActivation = TRUE;
}

BOOL CKivPOleCntrFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    m_dockManager.Create(this);
    return COleCntrFrameWnd::PreCreateWindow(cs);
}

BOOL CKivPOleCntrFrameWnd::AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail) {
    return m_dockManager.AddControlBar(pBar, bTail, FALSE, FALSE);
}

void CKivPOleCntrFrameWnd::RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy,
                                                           BOOL bAdjustLayout, BOOL bAutoHide) {
    m_dockManager.RemoveControlBarFromDockManager(pBar, bDestroy, bAdjustLayout, bAutoHide);
    // Runs whatever bAdjustLayout says. If a layout pass is already under way, the call returns at
    // once.
    RecalcLayout();
}

void CKivPOleCntrFrameWnd::DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    m_dockManager.DockControlBar(pBar, nDockBarID, lpRect);
    // Comes after docking, so that the pass already counts the bar in its new place.
    RecalcLayout();
}

CKivPBaseControlBar* CKivPOleCntrFrameWnd::FindControlBarById(UINT uiID) const {
    return const_cast<CKivPDockManager&>(m_dockManager).FindBarByID(uiID, TRUE);
}

BOOL CKivPOleCntrFrameWnd::ShowAllBars(BOOL bShow) {
    const BOOL bResult = m_dockManager.ShowControlBars(bShow);
    // Uses the lighter layout, which leaves the in-place frame's own RecalcLayout out.
    AdjustDockingLayout();
    return bResult;
}

void CKivPOleCntrFrameWnd::AdjustDockingLayout(HDWP hdwp) {
    // The server's item gets what the bars leave of the container's window.
    if (m_pInPlaceFrame != nullptr && ::IsWindow(m_pInPlaceFrame->GetSafeHwnd())) {
        CRect rectFrame;
        // GetWindowRect gives screen coordinates, and they are passed on unconverted.
        m_pInPlaceFrame->GetWindowRect(rectFrame);
        m_pInPlaceFrame->RenegotiateBorders(rectFrame);
    }
    // Opened after the border negotiation, so the scope covers the placing of the bars alone.
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), m_hWnd);
    m_dockManager.AdjustDockingLayout(hdwp);
}

void CKivPOleCntrFrameWnd::RecalcLayout(BOOL bNotify) {
    // The first test stops a nested call. The second covers a wrapper that has no window yet or
    // has lost it.
    if (m_bInRecalc || m_hWnd == nullptr) return;
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), m_hWnd);
    // The flag is cleared at the end of the method and nowhere else. A return added between the
    // two lines would leave it set, and this frame would never be laid out again.
    m_bInRecalc = TRUE;
    if (m_pInPlaceFrame != nullptr && ::IsWindow(m_pInPlaceFrame->GetSafeHwnd())) {
        CRect rectFrame;
        m_pInPlaceFrame->GetWindowRect(rectFrame);
        m_pInPlaceFrame->RenegotiateBorders(rectFrame);
    }
    // Places the bars first, because the client area bounds read below for the preview depend on
    // where they end up.
    m_dockManager.AdjustDockingLayout();
    m_dockManager.RecalcLayout(bNotify);
    // The cast gives null unless the active view is the library's print preview, so ordinary views
    // are left alone here.
    if (auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, GetActiveView())) {
        const CRect rect = m_dockManager.GetClientAreaBounds();
        // The preview fills what the bars leave. Bounds of left 0, top 50, right 800 and bottom
        // 600 put it at 0, 50 with a width of 800 and a height of 550. Stacking order and
        // activation stay as they are.
        pPreview->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Comes last, when the container's bars have their places. The in-place window is tested again
    // instead of relying on the result from above, since the steps between run other code.
    // m_bInRecalc is still set, so a call back into this method ends at once.
    if (m_pInPlaceFrame != nullptr && ::IsWindow(m_pInPlaceFrame->GetSafeHwnd())) m_pInPlaceFrame->RecalcLayout(bNotify);
    m_bInRecalc = FALSE;
}

void CKivPOleCntrFrameWnd::OnSize(UINT nType, int, int) {
    // A minimized window has no useful client area to lay bars out in. Restoring it sends WM_SIZE
    // again, and the layout happens then.
    if (nType != SIZE_MINIMIZED) AdjustDockingLayout();
}

void CKivPOleCntrFrameWnd::OnSizing(UINT, LPRECT pRect) {
    CRect rectWindow;
    GetWindowRect(rectWindow);
    // Compares the proposed size with the present one, so a rectangle that merely lies elsewhere
    // starts no layout.
    if (pRect != nullptr && CRect(pRect).Size() != rectWindow.Size()) AdjustDockingLayout();
}

LRESULT CKivPOleCntrFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    // Lets the window's default handling see the message first, with its original parameters.
    Default();
    m_dockManager.SendMessageToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    for (POSITION pos = m_dockManager.GetBarList().GetHeadPosition(); pos != nullptr;) {
        auto* pWnd = static_cast<CWnd*>(m_dockManager.GetBarList().GetNext(pos));
        // The bars are addressed directly, not through the floating frames. TRUE is MFC's flag for
        // disabling buttons whose command has no handler, and it is sent whatever wParam this
        // message brought.
        if (pWnd->GetSafeHwnd() != nullptr) pWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    }
    return 0;
}

// ---- What both in-place frames share

CKivPOleCntrFrameWnd* CKivPOleIPFrameSupport::WrapContainerFrame(CFrameWnd*& pContainerFrame) {
    // The parameter is a reference to the caller's own pointer, which is exchanged further down.
    // Null stays null.
    if (pContainerFrame == nullptr) return nullptr;
    // Already wrapped: the same object is returned, and its bars and dock manager remain as they
    // are.
    if (auto* pOurs = DYNAMIC_DOWNCAST(CKivPOleCntrFrameWnd, pContainerFrame)) return pOurs;
    // A second activation finds the wrapper in place; the first replaces
    // the plain container frame with one that docks bars.
    HWND hWnd = pContainerFrame->Detach();
    // The handle was detached just before, so deleting the object leaves the container's window
    // standing.
    delete pContainerFrame;
    // From here a failure leaves the caller with null instead of a pointer to the deleted frame
    // object.
    pContainerFrame = nullptr;
    auto* pNew = new CKivPOleCntrFrameWnd(m_pFrame);
    // The null test comes first, so Attach is called with a real handle only.
    if (hWnd == nullptr || !pNew->Attach(hWnd)) {
        // Nothing is attached, so the destructor returns at its first test and touches no window.
        delete pNew;
        return nullptr;
    }
    // Needs the attached window, so it has to follow Attach.
    pNew->BindDockManager();
    // The caller's pointer is set last, when the wrapper has both its window and its bound dock
    // manager.
    pContainerFrame = pNew;
    return pNew;
}

BOOL CKivPOleIPFrameSupport::OnCommand(WPARAM wParam, LPARAM, BOOL& bHandled) {
    // Set in advance, so that each early return below counts as handled; the last lines take it
    // back for commands nobody here wanted.
    bHandled = TRUE;
    const UINT uiCmd = LOWORD(wParam);
    // In WM_COMMAND a high word of 1 means an accelerator key. A wParam of 0x00018001 gives
    // command 0x8001 with high word 1 and is counted; the same command with high word 0 is not.
    if (HIWORD(wParam) == 1) CKivPToolBar::AddCommandUsage(uiCmd);
    // For an accelerator the core is offered Escape first. If it takes the key, the command itself
    // is swallowed and not carried out.
    if (HIWORD(wParam) == 1 && m_core.ProcessKeyboard(VK_ESCAPE)) return TRUE;
    // There may be no tools manager, hence the null test. A command that it runs as a user tool
    // goes no further.
    if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance(); pTools != nullptr && pTools->InvokeTool(uiCmd))
        return TRUE;
    // Returned with bHandled still TRUE, so the frame answers FALSE without asking its base class
    // and the command does not run while tool bars are customized.
    if (CKivPToolBar::IsCustomizeMode()) return FALSE;
    // The one way out that sends the command on to the base class.
    bHandled = FALSE;
    return FALSE;
}

void CKivPOleIPFrameSupport::RecalcLayout(BOOL bNotify, BOOL& bInRecalc) {
    // The flag belongs to the frame, which has tested it once already before running its base
    // class layout.
    if (bInRecalc) return;
    CKivPLayoutRepaint::Scope pass(m_dockManager.GetLayoutRepaint(), m_pFrame->GetSafeHwnd());
    // Must be reset before leaving, as line by line the code does at the end; an early return in
    // between would block later layouts of the frame.
    bInRecalc = TRUE;
    m_dockManager.RecalcLayout(bNotify);
    // In preview the active view takes the whole area that the in-place frame's bars leave, by the
    // same reckoning as in the container frame.
    if (auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, m_pFrame->GetActiveView())) {
        const CRect rect = m_dockManager.GetClientAreaBounds();
        pPreview->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bInRecalc = FALSE;
}

void CKivPOleIPFrameSupport::SendIdleUpdate(WPARAM wParam, LPARAM lParam) {
    m_dockManager.SendMessageToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
    // The cast gives null both for a missing container frame and for one that has not been
    // wrapped, and either way there are no further floating frames to tell.
    if (auto* pContainer = DYNAMIC_DOWNCAST(CKivPOleCntrFrameWnd, m_pFrame->m_pMainFrame))
        pContainer->GetDockManager()->SendMessageToMiniFrames(WM_IDLEUPDATECMDUI, wParam, lParam);
}

void CKivPOleIPFrameSupport::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    // The menu command's ID is used as the bar's ID, so ID_VIEW_TOOLBAR finds the bar created with
    // that same ID.
    KivPUpdateBarMenu(pCmdUI, m_dockManager.FindBarByID(pCmdUI->m_nID, TRUE));
}

// The handlers are mapped with ON_COMMAND_EX, where a FALSE result lets MFC offer the command to
// further handlers.
BOOL CKivPOleIPFrameSupport::OnBarCheck(UINT nID) { return KivPToggleBar(m_dockManager.FindBarByID(nID, TRUE)); }

// ---- The two in-place frames

#define KIVP_IMPLEMENT_OLE_IP_FRAME(ClassName, BaseClass)                                                  \
    IMPLEMENT_DYNCREATE(ClassName, BaseClass)                                                              \
    BEGIN_MESSAGE_MAP(ClassName, BaseClass)                                                                \
    ON_WM_MENUCHAR()                                                                                       \
    ON_WM_ACTIVATE()                                                                                       \
    ON_WM_CLOSE()                                                                                          \
    ON_WM_DESTROY()                                                                                        \
    ON_WM_CREATE()                                                                                         \
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)                                                      \
    ON_REGISTERED_MESSAGE(KIVTOOLBAR_CREATE, OnToolbarCreateNew)                                           \
    ON_REGISTERED_MESSAGE(KIVTOOLBAR_DELETE, OnToolbarDelete)                                              \
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)                                       \
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)                                                          \
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)                                          \
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)                                                             \
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)                                            \
    ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)                                                               \
    END_MESSAGE_MAP()                                                                                      \
    ClassName::ClassName() : m_Impl(this), m_support(this, m_Impl, m_dockManager) {}                       \
    ClassName::~ClassName() = default;                                                                     \
    CKivPOleCntrFrameWnd* ClassName::GetContainerFrame() const {                                           \
        return DYNAMIC_DOWNCAST(CKivPOleCntrFrameWnd, m_pMainFrame);                                       \
    }                                                                                                      \
    BOOL ClassName::OnShowPopupMenu(CKivPPopupMenu* pMenuPopup) {                                          \
        m_Impl.OnShowPopupMenu(pMenuPopup);                                                                \
        if (CKivPToolBar* pBar = CKivPFrameCore::GetToolbarOptionsBar(pMenuPopup))                         \
            OnFillToolbarOptionsMenu(pMenuPopup, pBar);                                                    \
        return pMenuPopup == nullptr || OnPopupMenuShown(pMenuPopup);                                      \
    }                                                                                                      \
    void ClassName::OnClosePopupMenu(CKivPPopupMenu* pMenuPopup) {                                         \
        m_Impl.OnClosePopupMenu(pMenuPopup);                                                               \
    }                                                                                                      \
    BOOL ClassName::ShowAllBars(BOOL bShow) {                                                              \
        const BOOL bResult = m_dockManager.ShowControlBars(bShow);                                         \
        AdjustDockingLayout();                                                                             \
        return bResult;                                                                                    \
    }                                                                                                      \
    BOOL ClassName::OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) {                        \
        if (pWndFrame == m_pMainFrame) m_support.WrapContainerFrame(m_pMainFrame);                         \
        return BaseClass::OnCreateControlBars(m_pMainFrame, pWndDoc);                                      \
    }                                                                                                      \
    BOOL ClassName::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,                    \
                              CCreateContext* pContext) {                                                  \
        m_Impl.m_nIDDefaultResource = nIDResource;                                                         \
        m_Impl.LoadToolbarOptions();                                                                       \
        return BaseClass::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);                    \
    }                                                                                                      \
    BOOL ClassName::PreCreateWindow(CREATESTRUCT& cs) {                                                    \
        m_Impl.SetDockManager(&m_dockManager);                                                             \
        return BaseClass::PreCreateWindow(cs);                                                             \
    }                                                                                                      \
    int ClassName::OnCreate(LPCREATESTRUCT lpCreateStruct) {                                               \
        if (BaseClass::OnCreate(lpCreateStruct) == -1) return -1;                                          \
        m_dockManager.Create(this);                                                                        \
        return 0;                                                                                          \
    }                                                                                                      \
    BOOL ClassName::PreTranslateMessage(MSG* pMsg) {                                                       \
        if (KivPFramePreTranslate(m_Impl, pMsg, FALSE)) return TRUE;                                       \
        return BaseClass::PreTranslateMessage(pMsg);                                                       \
    }                                                                                                      \
    BOOL ClassName::OnCommand(WPARAM wParam, LPARAM lParam) {                                              \
        BOOL bHandled = FALSE;                                                                             \
        const BOOL bResult = m_support.OnCommand(wParam, lParam, bHandled);                                \
        return bHandled ? bResult : BaseClass::OnCommand(wParam, lParam);                                  \
    }                                                                                                      \
    void ClassName::RecalcLayout(BOOL bNotify) {                                                           \
        if (m_bInRecalc) return;                                                                           \
        BaseClass::RecalcLayout(bNotify);                                                                  \
        m_support.RecalcLayout(bNotify, m_bInRecalc);                                                      \
    }                                                                                                      \
    void ClassName::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {                          \
        m_dockManager.SetPrintPreviewMode(bPreview, pState);                                               \
        BaseClass::OnSetPreviewMode(bPreview, pState);                                                     \
    }                                                                                                      \
    LRESULT ClassName::OnMenuChar(UINT nChar, UINT, CMenu*) {                                              \
        if (m_Impl.OnMenuChar(nChar)) return MAKELPARAM(MNC_EXECUTE, -1);                                  \
        return Default();                                                                                  \
    }                                                                                                      \
    void ClassName::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {                            \
        BaseClass::OnActivate(nState, pWndOther, bMinimized);                                              \
        if (nState == WA_INACTIVE && !CKivPToolBar::IsCustomizeMode()) m_Impl.OnActivateFrame(FALSE);      \
    }                                                                                                      \
    void ClassName::OnClose() {                                                                            \
        m_Impl.OnCloseFrame();                                                                             \
        BaseClass::OnClose();                                                                              \
    }                                                                                                      \
    void ClassName::OnDestroy() {                                                                          \
        m_dockManager.EnableLayout(FALSE);                                                                 \
        m_dockManager.Create(nullptr);                                                                     \
        BaseClass::OnDestroy();                                                                            \
    }                                                                                                      \
    LRESULT ClassName::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {                                   \
        const LRESULT lResult = BaseClass::OnIdleUpdateCmdUI(wParam, lParam);                              \
        m_support.SendIdleUpdate(wParam, lParam);                                                          \
        return lResult;                                                                                    \
    }                                                                                                      \
    LRESULT ClassName::OnToolbarCreateNew(WPARAM, LPARAM lParam) {                                         \
        return reinterpret_cast<LRESULT>(m_Impl.CreateNewUserToolbar(reinterpret_cast<LPCTSTR>(lParam)));  \
    }                                                                                                      \
    LRESULT ClassName::OnToolbarDelete(WPARAM, LPARAM lParam) {                                            \
        return m_Impl.DeleteUserToolbar(reinterpret_cast<CKivPToolBar*>(lParam));                          \
    }                                                                                                      \
    void ClassName::OnUpdateControlBarMenu(CCmdUI* pCmdUI) { m_support.OnUpdateControlBarMenu(pCmdUI); }   \
    BOOL ClassName::OnBarCheck(UINT nID) { return m_support.OnBarCheck(nID); }

// Supplies the class bodies. In OnCreateControlBars, wrapping may delete the object pWndFrame
// points to, so the base call is given m_pMainFrame, which by then holds the replacement.
// LoadFrame stores the resource ID and loads the tool bar options before the base class creates
// the window. RecalcLayout runs the base class layout before m_support sets m_bInRecalc. OnDestroy
// switches layout off and unbinds the dock manager while the window still exists. OnMenuChar
// answers MNC_EXECUTE when the core has taken the key, and otherwise leaves it to the default
// handling.
KIVP_IMPLEMENT_OLE_IP_FRAME(CKivPOleIPFrameWnd, COleIPFrameWnd)
KIVP_IMPLEMENT_OLE_IP_FRAME(CKivPOleDocIPFrameWnd, COleDocIPFrameWnd)
