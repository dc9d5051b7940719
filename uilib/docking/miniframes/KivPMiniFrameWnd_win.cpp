// The floating frame: creation and its window class, the bar it holds, its
// borders and caption, hit testing and painting.
#include "KivPMiniFrameWnd.h"

#include <algorithm>
#include <map>

#include "KivPBarGlobals.h"
#include "KivPBaseTabbedBar.h"
#include "KivPCaptionPaint.h"
#include "KivPContextMenuManager.h"
#include "KivPControlBar.h"
#include "KivPDockingControlBar.h"
#include "KivPDockManager.h"
#include "KivPDockSiteHooks.h"
#include "KivPDockUtils.h"
#include "KivPFrameCaptionButton.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

// Gives one control bar a popup window whose borders, caption and caption buttons are painted
// here, in the non-client area. The frame keeps the bar's window handle in m_hEmbeddedBar, and the
// title, the sizes and the choice of buttons are asked of the bar through GetControlBar. Layout
// runs from the bar's wanted size to the frame's window size, and from the resulting client area
// back to the bar. A state change repaints by sending WM_NCPAINT, which m_rectRedraw can narrow to
// a single button. Static tables shared by the frames list their windows and the floating bars by
// control id. An emptied frame is destroyed at once or when a posted message arrives, so it must
// not be used after its bar is taken out.
IMPLEMENT_SERIAL(CKivPMiniFrameWnd, CWnd, VERSIONABLE_SCHEMA | 2)

namespace {

// RegisterWindowMessage gives out its numbers at run time, so these cannot be compile-time
// constants; the message map below names the variables through ON_REGISTERED_MESSAGE instead of
// using ON_MESSAGE with a fixed value.
const UINT g_nCheckEmptyMessage = ::RegisterWindowMessageA("KIVPMSG_CHECKEMPTYMINIFRAME");
const UINT g_nBringForwardMessage = ::RegisterWindowMessageA("KIVPMSG_BRINGMINIFRAMEFORWARD");

// A text of the library's string table, or its English default.
CString CaptionTipText(UINT nID, LPCTSTR lpszDefault) {
    CString str;
    if (!str.LoadString(nID) || str.IsEmpty()) str = lpszDefault;
    return str;
}

}  // namespace

// Gives other source files the number of the message, since the variable itself is local to this
// one.
UINT KivPCheckEmptyMiniFrameMessage() { return g_nCheckEmptyMessage; }

namespace {

// The window of a registered bar, while it still floats: a bar that left
// its frame without being unregistered (a tab taken out of a floating
// tabbed bar and docked straight away) is no floating bar any more.
CWnd* FloatingBarWindow(HWND hWnd) {
    // The table holds plain handles, so a bar destroyed without being taken out of it is caught
    // here.
    if (!::IsWindow(hWnd)) return nullptr;
    for (HWND h = ::GetParent(hWnd); h != nullptr; h = ::GetParent(h)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)))
            return CWnd::FromHandlePermanent(hWnd);
        // GetParent of a popup returns its owner, so climbing past one would leave the bar's own
        // window tree. The class test has to come first, because the floating frame is itself a
        // popup.
        if (::GetWindowLongPtrA(h, GWL_STYLE) & WS_POPUP) break;
    }
    return nullptr;
}

}  // namespace

// Handles of the existing frames: OnCreate adds one, OnDestroy takes it out.
std::vector<HWND> CKivPMiniFrameWnd::m_lstFrames;
// Keyed by control id, so one id stands for one bar; registering a second bar with the same id
// replaces the first.
std::map<UINT, HWND> CKivPMiniFrameWnd::m_mapFloatingBars;
CWnd* CKivPMiniFrameWnd::m_pLoadingDockSite = nullptr;
// Read each time a frame is created, so changing it affects later frames and leaves the existing
// ones alone.
BOOL CKivPMiniFrameWnd::m_bSaveBits = TRUE;

BEGIN_MESSAGE_MAP(CKivPMiniFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_NCPAINT()
ON_WM_NCACTIVATE()
ON_WM_NCCREATE()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
ON_WM_MOUSEACTIVATE()
ON_WM_NCMOUSEMOVE()
ON_WM_NCLBUTTONDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_SIZING()
ON_WM_EXITSIZEMOVE()
ON_WM_CANCELMODE()
ON_WM_CHAR()
ON_WM_CLOSE()
ON_WM_SHOWWINDOW()
ON_REGISTERED_MESSAGE(g_nBringForwardMessage, OnBringForward)
ON_WM_GETMINMAXINFO()
ON_WM_WINDOWPOSCHANGING()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_SETFOCUS()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnNeedTipText)
ON_WM_CONTEXTMENU()
ON_WM_SETTINGCHANGE()
ON_REGISTERED_MESSAGE(g_nCheckEmptyMessage, OnCheckEmptyMiniFrame)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CKivPMiniFrameWnd::CKivPMiniFrameWnd() : m_rectRecentFloat(0, 0, 100, 100) {
    // Empty means that OnNcPaint paints the whole frame; RedrawCaptionButton fills it for the
    // length of one paint.
    m_rectRedraw.SetRectEmpty();
    RecalcCaptionHeight();
}

// The buttons are made with new in AddCaptionButton and belong to the frame.
CKivPMiniFrameWnd::~CKivPMiniFrameWnd() { RemoveCaptionButtons(); }

// Takes the system's small caption height, and from it the least size of the frame: with a caption
// of 23 the frame cannot be sized below 38 by 38. It has to run again when the system metrics
// change, as OnSettingChange does.
void CKivPMiniFrameWnd::RecalcCaptionHeight() {
    m_nCaptionHeight = ::GetSystemMetrics(SM_CYSMCAPTION);
    m_sizeMinTrack = CSize(m_nCaptionHeight + 15, m_nCaptionHeight + 15);
}

// ---- Creation

BOOL CKivPMiniFrameWnd::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd) {
    return CreateEx(0, lpszWindowName, dwStyle, rect, pParentWnd);
}

BOOL CKivPMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                 CWnd* pParentWnd) {
    // CS_SAVEBITS while the option is on: moving a frame over the main
    // window then repaints nothing under it.
    const CString className = KivPRegisterBarClass("KivMiniWrame", m_bSaveBits ? CS_SAVEBITS : 0);
    // Stored before the window is made, because messages are already handled during creation, and
    // OnDestroy, which runs when OnCreate refuses the window, finds the dock manager through this
    // handle.
    m_hDockSite = pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr;
    // With WS_CHILD taken off and WS_POPUP put on, pParentWnd becomes the owner and not the
    // parent: the frame stays above it but is not clipped to it. MFS_SYNCACTIVE selects the
    // owner-driven activation in OnNcActivate, OnActivate and OnFloatStatus.
    if (!CWnd::CreateEx(dwExStyle, className, lpszWindowName != nullptr ? lpszWindowName : "",
                        (dwStyle & ~WS_CHILD) | WS_POPUP | MFS_SYNCACTIVE, rect, pParentWnd, 0))
        return FALSE;
    // The dock manager of the frame keeps the list of its floating frames
    // (lay-out, print preview, and finding a pane inside one by its id).
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pParentWnd)) pManager->AddMiniFrame(this);
    m_DragFrame.Init(this);
    return TRUE;
}

int CKivPMiniFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_lstFrames.push_back(m_hWnd);
    // A tip that cannot be created does not stop the frame: the creation goes on, and the later
    // users test the tip's handle first. TTS_ALWAYSTIP shows tips while the frame is inactive too,
    // the usual state of a floating tool bar.
    if (m_ToolTip.Create(this, TTS_ALWAYSTIP)) {
        m_ToolTip.Activate(TRUE);
        // A width of -1 leaves the tip control at its default, a single line however long.
        if (KivGlobalData().maxToolTipWidth != -1) m_ToolTip.SetMaxTipWidth(KivGlobalData().maxToolTipWidth);
        UpdateToolTips();
    }
    return 0;
}

void CKivPMiniFrameWnd::OnDestroy() {
    if (GetCapture() == this) ::ReleaseCapture();
    m_bCaptured = FALSE;
    KillDockTimer();
    KillRollUpTimer();
    // Child windows are destroyed after their parent has had WM_DESTROY, so the bar still exists
    // here and can be asked for its id or its tabs.
    if (CKivPBaseControlBar* pBar = GetControlBar()) RegisterFloatingBar(pBar, FALSE);
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(CWnd::FromHandlePermanent(m_hDockSite)))
        pManager->RemoveMiniFrame(this);
    // std::remove moves the handles that stay to the front and erase cuts off the rest; without
    // the erase the vector would keep its old length.
    m_lstFrames.erase(std::remove(m_lstFrames.begin(), m_lstFrames.end(), m_hWnd), m_lstFrames.end());
    if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DestroyWindow();
    // The test is needed because this window may have been destroyed already by other means, which
    // leaves a stale handle here.
    if (m_hBarWindow != nullptr && ::IsWindow(m_hBarWindow)) ::DestroyWindow(m_hBarWindow);
    m_hBarWindow = nullptr;
    CWnd::OnDestroy();
}

void CKivPMiniFrameWnd::OnNcDestroy() {
    if (m_bCaptured) {
        if (m_DragFrame.IsDrawn()) m_DragFrame.EndDrawDragFrame();
        m_bCaptured = FALSE;
    }
    CWnd::OnNcDestroy();
}

// The frames are made with new and go with their window.
// A drop, dock or merge the frame's own handlers started empties it and
// destroys it while they still run: the object goes once they have returned.
void CKivPMiniFrameWnd::PostNcDestroy() { AfxDeleteWhenUnwound(this); }

// ---- The bar it holds

CKivPBaseControlBar* CKivPMiniFrameWnd::GetControlBar() const {
    // A handle is kept instead of a pointer, so a bar destroyed elsewhere gives nullptr here and
    // not a dangling object. Callers have to expect nullptr at any time, also between two calls
    // when messages were handled in between.
    if (m_hEmbeddedBar == nullptr || !::IsWindow(m_hEmbeddedBar)) return nullptr;
    CWnd* pWnd = CWnd::FromHandlePermanent(m_hEmbeddedBar);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar))) return nullptr;
    return static_cast<CKivPBaseControlBar*>(pWnd);
}

BOOL CKivPMiniFrameWnd::IsBarVisible() const {
    // IsWindowVisible looks at the parents too, so a bar in a hidden frame counts as not visible
    // even when its own style says shown.
    return m_hEmbeddedBar != nullptr && ::IsWindow(m_hEmbeddedBar) && ::IsWindowVisible(m_hEmbeddedBar);
}

CKivPBaseControlBar* CKivPMiniFrameWnd::GetFirstVisibleBar() const { return IsBarVisible() ? GetControlBar() : nullptr; }

BOOL CKivPMiniFrameWnd::IsAcceptedBy(const CKivPBaseControlBar* pTarget) const {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pTarget != nullptr && pBar != nullptr && pTarget->CanAcceptBar(pBar);
}

BOOL CKivPMiniFrameWnd::CanBeAttached() const {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pBar != nullptr && pBar->CanBeAttached();
}

BOOL CKivPMiniFrameWnd::IsCursorInFrame() const {
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rect;
    GetWindowRect(rect);
    // Over the bar WindowFromPoint returns the bar or one of its children, so this is true just
    // over the frame's own caption and borders, and false where another window covers them.
    return rect.PtInRect(pt) && ::WindowFromPoint(pt) == m_hWnd;
}

BOOL CKivPMiniFrameWnd::IsToolBarFrame() const { return KivPIsKindOfName(GetControlBar(), "CKivPToolBar"); }

void CKivPMiniFrameWnd::AddControlBar(CKivPBaseControlBar* pBar) {
    // Adding the bar that is already held changes nothing, so its buttons and registration are not
    // rebuilt.
    if (pBar == nullptr || pBar->m_hWnd == m_hEmbeddedBar) return;
    // Stored before the rest, because SetCaptionButtons asks GetControlBar whether the bar may be
    // closed.
    m_hEmbeddedBar = pBar->m_hWnd;
    CString strText;
    pBar->GetWindowText(strText);
    SetWindowText(strText);
    // The small icon is 0 and the big one 1; the frame takes both over from the bar.
    for (int nBig = 0; nBig <= 1; nBig++)
        SendMessage(WM_SETICON, nBig, pBar->SendMessage(WM_GETICON, nBig, 0));
    RegisterFloatingBar(pBar, TRUE);
    // Close for a bar that may be closed, with the options button beside
    // it for a tool bar whose chevron offers customising; a menu bar with a
    // chevron gets the options button alone.
    if (pBar->CanBeClosed())
        SetCaptionButtons(pBar->IsChevronCustomizable() ? KIVP_MINIFRAME_CLOSE | KIVP_MINIFRAME_OPTIONS
                                                        : KIVP_MINIFRAME_CLOSE);
    // SetCaptionButtons starts by deleting the present buttons, so this call replaces the set
    // chosen above instead of adding to it. It therefore has to come last.
    if (KivPIsKindOfName(pBar, "CKivPMenuBar") && pBar->HasChevronButton()) SetCaptionButtons(KIVP_MINIFRAME_OPTIONS);
    StartRollUpIfAllowed();
}

void CKivPMiniFrameWnd::RemoveControlBar(CKivPBaseControlBar* pBar, BOOL bDestroy, BOOL bHideWhenEmpty) {
    // Kept for OnCheckEmptyMiniFrame, which runs later from the posted message and then chooses
    // between hiding and destroying.
    m_bHideWhenEmpty = bHideWhenEmpty;
    if (pBar != nullptr) {
        RegisterFloatingBar(pBar, FALSE);
        if (pBar->m_hWnd == m_hEmbeddedBar) {
            // Must come before the handle is cleared: OnBarFloatingChanged finds the bar through
            // GetControlBar, and afterwards the bar would never be told that it no longer floats.
            OnBarFloatingChanged(FALSE);
            m_hEmbeddedBar = nullptr;
        }
    }
    StopRollUpIfNotAllowed();
    // With bDestroy the window goes before this method returns, so the caller must not use the
    // frame afterwards. Otherwise the check is posted, which lets the running handlers finish and
    // a new bar move in before the frame is judged empty.
    if (GetControlBarCount() > 0) return;
    if (bDestroy)
        DestroyWindow();
    else
        PostMessage(g_nCheckEmptyMessage);
}

void CKivPMiniFrameWnd::ReplaceControlBar(CKivPBaseControlBar* pOld, CKivPBaseControlBar* pNew) {
    // Moves the registration and the handle to the new bar. Window text, icons and buttons are
    // left as they are, though the painted caption shows the new bar's name because GetCaptionText
    // asks the bar held at the time.
    if (pOld != nullptr) RegisterFloatingBar(pOld, FALSE);
    if (pOld != nullptr && pOld->m_hWnd == m_hEmbeddedBar && pNew != nullptr) m_hEmbeddedBar = pNew->m_hWnd;
    if (pNew != nullptr) RegisterFloatingBar(pNew, TRUE);
    StartRollUpIfAllowed();
}

CKivPBaseTabbedBar* CKivPMiniFrameWnd::GroupForDroppedPane(CKivPDockingControlBar* pPane, CPoint ptScreen) {
    // The tabbed bar whose window lies under the point; on the frame's own
    // caption or borders, the frame's only bar.
    CKivPBaseTabbedBar* pTabbed = nullptr;
    // Climbs from the innermost window under the point and takes the first tabbed bar, so with
    // nested groups the inner one wins. The frame itself ends the climb.
    for (HWND h = ::WindowFromPoint(ptScreen); h != nullptr && h != m_hWnd && pTabbed == nullptr; h = ::GetParent(h))
        pTabbed = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, CWnd::FromHandlePermanent(h));
    if (pTabbed == nullptr && GetControlBarCount() == 1)
        pTabbed = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, GetControlBar());
    // The window under the point can belong to another frame, so the group's own frame is checked
    // before the pane is offered to it.
    if (pTabbed == nullptr || pTabbed->GetParentMiniFrame() != this || !pTabbed->TakesPanesWhileFloating() ||
        !pTabbed->CanAcceptBar(pPane))
        return nullptr;
    return pTabbed;
}

CKivPBaseControlBar* CKivPMiniFrameWnd::BarFromPoint(CPoint ptScreen, BOOL bVisibleOnly) const {
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr) return nullptr;
    CRect rect;
    pBar->GetWindowRect(rect);
    // The test uses the bar's window and not the frame's, so a point on the caption or the borders
    // gives nullptr.
    if (!rect.PtInRect(ptScreen)) return nullptr;
    return (!bVisibleOnly || pBar->IsWindowVisible()) ? pBar : nullptr;
}

// Drops a handle that no longer stands for a bar worth keeping, so that it does not count as
// content when OnCheckEmptyMiniFrame decides what becomes of the frame.
void CKivPMiniFrameWnd::ValidateBar() {
    if (m_hEmbeddedBar == nullptr) return;
    if (!::IsWindow(m_hEmbeddedBar)) {
        m_hEmbeddedBar = nullptr;
        return;
    }
    // A bar without an id is kept only when it is a tabbed bar with tabs.
    if (::GetDlgCtrlID(m_hEmbeddedBar) == -1 && !KivPIsKindOfName(GetControlBar(), "CKivPBaseTabbedBar"))
        m_hEmbeddedBar = nullptr;
}

CString CKivPMiniFrameWnd::GetCaptionText() const {
    CString str;
    // Read from the bar each time, so a renamed bar shows its new name at the next paint.
    if (CKivPBaseControlBar* pBar = GetControlBar()) pBar->GetWindowText(str);
    return str;
}

void CKivPMiniFrameWnd::OnBarFloatingChanged(BOOL bFloating) {
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar)))
        static_cast<CKivPControlBar*>(pBar)->SetFloatingInFrame(bFloating);
    // The member is cleared before the window is destroyed, so a call that comes back here during
    // the destruction finds nothing to destroy a second time.
    if (!bFloating && m_hBarWindow != nullptr) {
        const HWND hWnd = m_hBarWindow;
        m_hBarWindow = nullptr;
        if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
    }
}

void CKivPMiniFrameWnd::OnBarFloated(int nDockMethod) {
    OnBarFloatingChanged(TRUE);
    // The frame gets its final size before a drag can start below, so the drag moves a frame that
    // already fits its bar.
    RecalcLayout();
    // A bar torn off by the mouse goes on moving with it, as this frame.
    if (nDockMethod == KIVP_DM_MOUSE && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0) EnterDragMode(TRUE);
}

// ---- Library-wide lists

void CKivPMiniFrameWnd::RedrawAll() {
    // RDW_FRAME is needed for the caption and borders, which lie outside the client area;
    // RDW_UPDATENOW has the windows painted before the call returns.
    for (HWND hWnd : m_lstFrames)
        if (::IsWindow(hWnd))
            ::RedrawWindow(hWnd, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

void CKivPMiniFrameWnd::GetFloatingBars(CObList& lst, CRuntimeClass* pClass) {
    for (const auto& entry : m_mapFloatingBars) {
        CWnd* pBar = FloatingBarWindow(entry.second);
        if (pBar == nullptr) continue;
        // The class must match exactly, so bars of a derived class are left out; a null pClass
        // takes every floating bar. The list is added to, not emptied first.
        if (pClass == nullptr || pBar->GetRuntimeClass() == pClass) lst.AddTail(pBar);
    }
}

CWnd* CKivPMiniFrameWnd::FindFloatingBarByID(UINT nID) {
    auto it = m_mapFloatingBars.find(nID);
    // A bar that is still registered but has left its frame gives nullptr, the same as an unknown
    // id.
    return it != m_mapFloatingBars.end() ? FloatingBarWindow(it->second) : nullptr;
}

// Adds a bar to the table of floating bars or takes it out. For a group without an id the call
// repeats itself for the window in each tab, so the table holds the panes and not the group.
void CKivPMiniFrameWnd::RegisterFloatingBar(CWnd* pBar, BOOL bAdd) {
    if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
    if (pBar->GetDlgCtrlID() == -1) {
        // A tabbed bar made at run time is found through the bars in its tabs.
        if (auto* pTabbed = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pBar)) {
            for (int i = 0; i < pTabbed->GetTabsNum(); i++) RegisterFloatingBar(pTabbed->GetTabWnd(i), bAdd);
            return;
        }
    }
    const UINT nID = static_cast<UINT>(pBar->GetDlgCtrlID());
    // A later bar with the same id takes over the entry, and removal erases it just when the
    // handle still matches. If bar A with id 100 is replaced by bar B with id 100, unregistering A
    // afterwards leaves B in the table.
    if (bAdd)
        m_mapFloatingBars[nID] = pBar->m_hWnd;
    else if (auto it = m_mapFloatingBars.find(nID); it != m_mapFloatingBars.end() && it->second == pBar->m_hWnd)
        m_mapFloatingBars.erase(it);
}

// ---- Geometry

CRect CKivPMiniFrameWnd::GetBorderSize() const {
    // The result is four border widths packed in a CRect, not a rectangle, so its Width and Height
    // mean nothing. The 3 has to agree with the size DrawFrame hands to the tool bar border.
    if (IsToolBarFrame()) return CRect(3, 3, 3, 3);
    const int cx = ::GetSystemMetrics(SM_CXSIZEFRAME), cy = ::GetSystemMetrics(SM_CYSIZEFRAME);
    return CRect(cx, cy, cx, cy);
}

// Gives the caption in screen coordinates, between the side borders and below the top one. A
// window at (100, 100) that is 200 wide, with borders of 3 and a caption of 23, has its caption
// from (103, 103) to (297, 126).
void CKivPMiniFrameWnd::GetCaptionRect(CRect& rect) const {
    const CRect border = GetBorderSize();
    GetWindowRect(rect);
    rect.left += border.left;
    rect.top += border.top;
    rect.right -= border.right;
    rect.bottom = rect.top + m_nCaptionHeight;
}

// The frame's caption follows the focus, and the bars it holds update
// their buttons' states as the docked ones do: the idle update reaches a
// floating frame (a window of its own, not a child of the main frame)
// only through here.
LRESULT CKivPMiniFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    CWnd* pFocus = GetFocus();
    // The focus usually sits in a control inside the bar, so any descendant having it makes the
    // caption active, not just the frame itself.
    const BOOL bActive = pFocus != nullptr && (pFocus == this || IsChild(pFocus));
    if (bActive != m_bActive) {
        m_bActive = bActive;
        SendMessage(WM_NCPAINT);
    }
    // The two last arguments make the message go down through all levels of children and reach
    // just windows with a permanent MFC object.
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, lParam, TRUE, TRUE);
    return 0;
}

void CKivPMiniFrameWnd::SizeToContent() {
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr) return;
    CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
    // A bar that reports no size of its own keeps the size its window has now, so the frame does
    // not shrink to bare borders.
    if (size.cx <= 0 || size.cy <= 0) {
        CRect rectBar;
        pBar->GetWindowRect(rectBar);
        size = rectBar.Size();
    }
    const CRect border = GetBorderSize();
    // Never smaller than the user could size it: room for the caption's
    // buttons and the bar's least size (a new, empty tool bar otherwise
    // floated in a frame too narrow to show any of its name).
    MINMAXINFO mmi{};
    CSize sizeMin(0, 0);
    if (pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) sizeMin = static_cast<CKivPControlBar*>(pBar)->GetMinSize();
    CalcMinSize(sizeMin, &mmi);
    // A bar of 200 by 26 with borders of 3 and a caption of 23 needs a window of 206 by 55; the
    // least size takes over in whichever direction is larger.
    SetWindowPos(nullptr, 0, 0, std::max<int>(size.cx + border.left + border.right, mmi.ptMinTrackSize.x),
                 std::max<int>(size.cy + border.top + border.bottom + m_nCaptionHeight, mmi.ptMinTrackSize.y),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKivPMiniFrameWnd::AdjustBarWindowToContainer() {
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr) return;
    CRect rect;
    // The client area is what OnNcCalcSize left after borders and caption, so the bar fills
    // exactly the rest. SWP_FRAMECHANGED makes the bar work out its own non-client area again even
    // when its size is unchanged.
    GetClientRect(rect);
    pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    pBar->RedrawWindow();
}

void CKivPMiniFrameWnd::RecalcLayout() {
    if (CKivPBaseControlBar* pBar = GetControlBar()) pBar->UpdateStoredRect();
    // The frame is sized first and the bar fitted to it after. OnSize also fits the bar, but it
    // does not run when the frame already had the right size, so the second call is still needed.
    SizeToContent();
    AdjustBarWindowToContainer();
}

// Writes just the least tracking size and leaves the other fields of pMMI alone. The widths of
// buttons and bar are added together: borders of 3, buttons of 28 in total and a bar minimum of 40
// give 74, unless the frame's own minimum is larger.
void CKivPMiniFrameWnd::CalcMinSize(CSize sizeBar, MINMAXINFO* pMMI) {
    const CRect border = GetBorderSize();
    int cxButtons = 0;
    CSize extra;
    CKivPVisualManager::GetInstance()->GetCaptionButtonExtraBorder(extra);
    for (CKivPCaptionButton* pButton : m_lstCaptionButtons)
        if (!pButton->m_bHidden) cxButtons += CKivPCaptionButton::GetSize().cx;
    pMMI->ptMinTrackSize.x = std::max<LONG>(border.left + border.right + cxButtons + sizeBar.cx, m_sizeMinTrack.cx);
    pMMI->ptMinTrackSize.y =
        std::max<LONG>(border.top + border.bottom + m_nCaptionHeight + sizeBar.cy, m_sizeMinTrack.cy);
}

void CKivPMiniFrameWnd::OffsetFrame(int dx, int dy) {
    CRect rect;
    GetWindowRect(rect);
    rect.OffsetRect(dx, dy);
    SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Classifies a screen point. The client area is tested first, then the caption, so the tests after
// that see points on the borders alone.
LRESULT CKivPMiniFrameWnd::HitTest(CPoint pt, BOOL bDetectCaption) const {
    const BOOL bToolBar = IsToolBarFrame();
    // While customising, just tool bar frames react to the mouse; any other frame reports that
    // nothing is there.
    if (KivPBarGlobals::bCustomizeMode && !bToolBar) return HTNOWHERE;
    CRect rectWindow;
    GetWindowRect(rectWindow);
    if (!rectWindow.PtInRect(pt)) return HTNOWHERE;
    CRect rectClient;
    GetClientRect(rectClient);
    ClientToScreen(rectClient);
    if (rectClient.PtInRect(pt)) return HTCLIENT;
    CRect rectCaption;
    GetCaptionRect(rectCaption);
    if (rectCaption.PtInRect(pt)) {
        // With bDetectCaption the whole caption answers as one area, its buttons included.
        if (bDetectCaption) return HTCAPTION;
        // The buttons' rectangles are kept relative to the window's corner, as
        // ArrangeCaptionButtons set them, so the screen point is converted first.
        const CPoint ptWindow = pt - rectWindow.TopLeft();
        if (CKivPCaptionButton* pButton = KivPCaptionButtonAt(m_lstCaptionButtons, ptWindow))
            return pButton->GetHit();
        // The empty part of the caption is reported as client area on purpose: with HTCAPTION the
        // system would start its own move loop, while this way the press arrives as WM_LBUTTONDOWN
        // and the frame handles it.
        return HTCLIENT;
    }
    const CRect border = GetBorderSize();
    const CRect& r = rectWindow;
    // The order of the tests settles the corners: both upper corners count as top, the lower left
    // one as left and the lower right one as bottom.
    if (bToolBar) {
        // Tool-bar frames size by whole sides only.
        if (pt.y < r.top + border.top) return HTTOP;
        if (pt.x < r.left + border.left) return HTLEFT;
        if (pt.y >= r.bottom - border.bottom) return HTBOTTOM;
        if (pt.x >= r.right - border.right) return HTRIGHT;
        return HTCLIENT;
    }
    // Corners reach half a cursor along each side, which is easier to hit than the thin border
    // crossing. With a 32 pixel cursor and a border of 4, a point 2 from the left edge and 10
    // below the top is HTTOPLEFT and not HTLEFT.
    const int cx = ::GetSystemMetrics(SM_CXCURSOR) / 2, cy = ::GetSystemMetrics(SM_CYCURSOR) / 2;
    const bool bTop = pt.y < r.top + cy, bBottom = pt.y >= r.bottom - cy;
    const bool bLeft = pt.x < r.left + cx, bRight = pt.x >= r.right - cx;
    if (bTop && bLeft) return HTTOPLEFT;
    if (bTop && bRight) return HTTOPRIGHT;
    if (bBottom && bRight) return HTBOTTOMRIGHT;
    if (bBottom && bLeft) return HTBOTTOMLEFT;
    if (pt.y < r.top + border.top) return HTTOP;
    if (pt.x >= r.right - border.right) return HTRIGHT;
    if (pt.y >= r.bottom - border.bottom) return HTBOTTOM;
    if (pt.x < r.left + border.left) return HTLEFT;
    return HTCLIENT;
}

// ---- Caption buttons

CKivPCaptionButton* CKivPMiniFrameWnd::FindCaptionButton(UINT nHit) const {
    return KivPFindCaptionButton(m_lstCaptionButtons, nHit);
}

CKivPCaptionButton* CKivPMiniFrameWnd::AddCaptionButton(UINT nHit) {
    // A hit code names at most one button, so asking again returns the one already there. The
    // codes double as keys for finding, tracking and pressing buttons.
    if (CKivPCaptionButton* pButton = FindCaptionButton(nHit)) return pButton;
    CKivPCaptionButton* pButton;
    if (nHit == CKivPCaptionButton::HitMenu) {
        auto* pMenuButton = new CKivPFrameCaptionButton(nHit);
        pMenuButton->m_bOSMenu = FALSE;
        pButton = pMenuButton;
    } else {
        pButton = new CKivPCaptionButton(nHit);
    }
    m_lstCaptionButtons.push_back(pButton);
    return pButton;
}

void CKivPMiniFrameWnd::RemoveCaptionButtons() {
    KivPDeleteCaptionButtons(m_lstCaptionButtons);
    // Both hold hit codes of the buttons just deleted; left set, they would mark a new button with
    // the same code as hot or pressed.
    m_nHotButton = m_nPressedButton = 0;
}

void CKivPMiniFrameWnd::SetCaptionButtons(DWORD dwButtons) {
    RemoveCaptionButtons();
    CKivPBaseControlBar* pBar = GetControlBar();
    // The bar has the last word on closing, so asking for the close button is no promise to get
    // one; m_dwCaptionButtons still records the request as it was made.
    if ((dwButtons & KIVP_MINIFRAME_CLOSE) && (pBar == nullptr || pBar->CanBeClosed()))
        AddCaptionButton(CKivPCaptionButton::HitCloseMiniFrame);
    if (dwButtons & KIVP_MINIFRAME_PIN) AddCaptionButton(CKivPCaptionButton::HitPin);
    if (dwButtons & KIVP_MINIFRAME_PIN2) AddCaptionButton(CKivPCaptionButton::HitMinimize);
    if (dwButtons & KIVP_MINIFRAME_OPTIONS) AddCaptionButton(CKivPCaptionButton::HitMenu);
    m_dwCaptionButtons = dwButtons;
    // The buttons may be chosen before the window exists. Arranging and painting need its
    // rectangle and are left out until then; OnSize arranges them later.
    if (m_hWnd == nullptr) return;
    ArrangeCaptionButtons();
    SendMessage(WM_NCPAINT);
}

void CKivPMiniFrameWnd::ArrangeCaptionButtons() {
    CRect rectCaption;
    GetCaptionRect(rectCaption);
    CRect rectWindow;
    GetWindowRect(rectWindow);
    // Turns the caption from screen into window coordinates: a caption at (103, 103) in a window
    // at (100, 100) becomes (3, 3). Painting and hit testing rely on the buttons being in this
    // system.
    rectCaption.OffsetRect(-rectWindow.left, -rectWindow.top);
    KivPArrangeCaptionButtons(m_lstCaptionButtons, rectCaption, 4);
    UpdateToolTips();
}

void CKivPMiniFrameWnd::UpdateToolTips() {
    if (m_ToolTip.GetSafeHwnd() == nullptr) return;
    const int nButtons = static_cast<int>(m_lstCaptionButtons.size());
    // The tools are numbered from 1 without gaps, so the count is also the highest number, and
    // deleting by count empties the tip from the end. When the number of buttons is unchanged, the
    // tools are reused and just get new rectangles.
    if (m_ToolTip.GetToolCount() != nButtons) {
        while (m_ToolTip.GetToolCount() > 0) m_ToolTip.DelTool(this, static_cast<UINT_PTR>(m_ToolTip.GetToolCount()));
        const CRect rectEmpty(0, 0, 0, 0);
        for (int i = 1; i <= nButtons; i++)
            m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &rectEmpty, static_cast<UINT_PTR>(i));
    }
    // The mouse messages relayed to the tip are in client coordinates; the
    // caption lies above the client area.
    CRect rectWindow, rectClient;
    GetWindowRect(rectWindow);
    GetClientRect(rectClient);
    ClientToScreen(rectClient);
    // The offset is negative, as the caption lies above the client origin. With the window at
    // (100, 100) and the client area at (103, 126) it is (-3, -26), so a button at (180, 5) in the
    // window is at (177, -21) for the tip.
    const CPoint ptOffset = rectWindow.TopLeft() - rectClient.TopLeft();
    for (int i = 0; i < nButtons; i++) {
        CKivPCaptionButton* pButton = m_lstCaptionButtons[static_cast<size_t>(i)];
        // A hidden button keeps its tool with an empty rectangle. Leaving it out would shift the
        // numbers, and OnNeedTipText would then show the tip of another button.
        CRect rect(0, 0, 0, 0);
        if (!pButton->m_bHidden) {
            rect = pButton->GetRect();
            rect.OffsetRect(ptOffset);
        }
        m_ToolTip.SetToolRect(this, static_cast<UINT_PTR>(i + 1), &rect);
    }
}

CString CKivPMiniFrameWnd::GetButtonTip(UINT nHit) const {
    switch (nHit) {
    case CKivPCaptionButton::HitPin:
    case CKivPCaptionButton::HitMinimize: return CaptionTipText(16033, "Auto Hide");
    case CKivPCaptionButton::HitCloseMiniFrame: return CaptionTipText(16105, "Close");
    case CKivPCaptionButton::HitMenu: return CaptionTipText(17017, "Toolbar Options");
    default: return CString();
    }
}

BOOL CKivPMiniFrameWnd::OnNeedTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pTTT = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    const UINT_PTR nTool = pNMHDR->idFrom;
    // The map entry takes any id from 0 to 0xFFFF, so tips of other controls arrive here too.
    // Returning FALSE leaves those to other handlers; for the frame's own tip, tool n stands for
    // button n - 1.
    if (pNMHDR->hwndFrom != m_ToolTip.GetSafeHwnd() || nTool < 1 || nTool > m_lstCaptionButtons.size()) return FALSE;
    // The tip keeps the pointer until it asks again.
    m_strTipText = GetButtonTip(m_lstCaptionButtons[nTool - 1]->GetHit());
    pTTT->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(m_strTipText));
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
}

// Plain function form of RedrawCaptionButton for the shared button helpers, which call back with
// the owner they were given. The cast holds because the callers here pass this.
void CKivPMiniFrameWnd::RedrawButtonOf(CWnd* pOwner, CKivPCaptionButton* pButton) {
    static_cast<CKivPMiniFrameWnd*>(pOwner)->RedrawCaptionButton(pButton);
}

void CKivPMiniFrameWnd::RedrawCaptionButton(CKivPCaptionButton* pButton) {
    if (pButton == nullptr) return;
    CRect rectWindow;
    GetWindowRect(rectWindow);
    m_rectRedraw = pButton->GetRect();
    // The rectangle is kept in screen coordinates, and OnNcPaint turns it back into its own.
    // SendMessage returns after the painting is done, so emptying the rectangle next lets later
    // paints cover the whole frame again.
    m_rectRedraw.OffsetRect(rectWindow.TopLeft());
    SendMessage(WM_NCPAINT);
    m_rectRedraw.SetRectEmpty();
    UpdateWindow();
}

void CKivPMiniFrameWnd::RedrawCaptionButtons() {
    if (m_hWnd == nullptr) return;
    m_rectRedraw.SetRectEmpty();
    SendMessage(WM_NCPAINT);
}

void CKivPMiniFrameWnd::GetExtraRect(CRect& rect, int& nValue) const {
    rect.SetRectEmpty();
    nValue = 0;
}

CKivPDockingControlBar* CKivPMiniFrameWnd::GetDockingBar() {
    auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, GetControlBar());
    // An outline drag hides a lone pane's frame: the pane docks shown.
    if (pPane != nullptr && pPane->GetDockMode() == 2 && !pPane->IsWindowVisible()) pPane->ShowWindow(SW_SHOWNOACTIVATE);
    return pPane;
}

void CKivPMiniFrameWnd::OnTrackCaptionButtons(CPoint ptScreen) {
    CRect rectWindow;
    GetWindowRect(rectWindow);
    // Noted before the call, which changes m_nHotButton; the comparison below tells whether the
    // pointer has just come onto a button.
    const UINT nOldHot = m_nHotButton;
    if (!KivPTrackCaptionButtons(m_lstCaptionButtons, ptScreen - rectWindow.TopLeft(), m_nHotButton, this,
                                 RedrawButtonOf))
        return;
    // While a button is held down the capture belongs to the press and must stay, wherever the
    // pointer goes.
    if (m_nPressedButton != 0) return;
    // The capture follows the hot button so that leaving it is noticed.
    if (nOldHot == 0 && m_nHotButton != 0) SetCapture();
    else if (m_nHotButton == 0 && GetCapture() == this) ::ReleaseCapture();
}

void CKivPMiniFrameWnd::StopCaptionButtonsTracking() {
    // The capture is kept while m_bCaptured is set, because then it serves the dragging of the
    // frame and not the buttons.
    if (KivPStopCaptionButtons(m_lstCaptionButtons, m_nHotButton, m_nPressedButton, this, RedrawButtonOf) &&
        !m_bCaptured && GetCapture() == this)
        ::ReleaseCapture();
}

// The options button drops the tool bar's quick-customise menu under
// itself; a command chosen there goes to the frame the bar docks in. Pin
// and close are handled on release.
void CKivPMiniFrameWnd::OnPressButton(UINT nHit) {
    if (nHit != CKivPCaptionButton::HitMenu || KivPBarGlobals::bCustomizeMode) return;
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr || !KivPIsKindOfName(pBar, "CKivPToolBar") || !pBar->IsChevronCustomizable()) return;
    CKivPCaptionButton* pButton = FindCaptionButton(nHit);
    // The menu belongs to this method from here on, so each way out has to destroy it, also when
    // the button is missing.
    HMENU hMenu = pBar->CreateQuickCustomizeMenu();
    if (pButton == nullptr || hMenu == nullptr) {
        if (hMenu != nullptr) ::DestroyMenu(hMenu);
        return;
    }
    CRect rectWindow;
    GetWindowRect(rectWindow);
    CRect rectButton = pButton->GetRect();
    rectButton.OffsetRect(rectWindow.TopLeft());
    pButton->m_bPushed = TRUE;
    RedrawCaptionButton(pButton);
    // Copied to locals because the menu runs a message loop of its own: the frame's window may be
    // gone when it returns, and the checks after it must not depend on the members.
    const HWND hWnd = m_hWnd, hBar = pBar->m_hWnd;
    const HWND hSite = m_hDockSite;
    UINT nCommand;
    if (CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance())
        nCommand = pManager->TrackPopupMenu(hMenu, rectButton.left, rectButton.bottom, this);
    else
        nCommand = static_cast<UINT>(::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                                      rectButton.left, rectButton.bottom, 0, hWnd, nullptr));
    ::DestroyMenu(hMenu);
    // The menu's loop may have closed the frame or moved the bar.
    if (!::IsWindow(hWnd)) return;
    // Looked up again, as the buttons may have been deleted and rebuilt while the menu was open,
    // which would leave the old pointer dangling.
    pButton = FindCaptionButton(nHit);
    if (pButton != nullptr) {
        pButton->m_bPushed = FALSE;
        RedrawCaptionButton(pButton);
    }
    if (nCommand != 0 && ::IsWindow(hBar)) {
        // The dock site can be a window inside the main frame, so the command goes to its
        // top-level window. A zero in the high word of wParam marks it as coming from a menu.
        HWND hTarget = hSite != nullptr && ::IsWindow(hSite) ? ::GetAncestor(hSite, GA_ROOT) : nullptr;
        if (hTarget != nullptr) ::SendMessage(hTarget, WM_COMMAND, nCommand, 0);
    }
}

void CKivPMiniFrameWnd::OnNcMouseMove(UINT nHitTest, CPoint point) {
    // Hot tracking rests while a button is held or the frame is dragged, so the highlight does not
    // wander to other buttons.
    if (m_nPressedButton == 0 && !m_bCaptured) OnTrackCaptionButtons(point);
    CWnd::OnNcMouseMove(nHitTest, point);
}

void CKivPMiniFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    // HitTest answers with a button's own code over that button, and the system hands the code
    // back here as nHitTest, so the button can be found by it.
    if (CKivPCaptionButton* pButton = FindCaptionButton(nHitTest)) {
        OnTrackCaptionButtons(point);
        KivPPressCaptionButton(pButton, m_nPressedButton, this, RedrawButtonOf);
        // With the capture the release arrives as WM_LBUTTONUP wherever the pointer is by then.
        // The default handling is skipped for the buttons.
        SetCapture();
        return;
    }
    CWnd::OnNcLButtonDown(nHitTest, point);
}

// ---- Non-client area

void CKivPMiniFrameWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    const CRect border = GetBorderSize();
    // On entry this is the new window rectangle, on return the client rectangle. With borders of 3
    // and a caption of 23, a window of 200 by 100 leaves a client area of 194 by 71.
    RECT& r = lpncsp->rgrc[0];
    r.left += border.left;
    r.top += border.top + m_nCaptionHeight;
    r.right -= border.right;
    r.bottom -= border.bottom;
    // A window smaller than its borders and caption would give an inverted rectangle; it becomes
    // an empty client area instead.
    if (r.bottom < r.top) r.bottom = r.top;
    if (r.right < r.left) r.right = r.left;
}

LRESULT CKivPMiniFrameWnd::OnNcHitTest(CPoint point) { return HitTest(point, FALSE); }

void CKivPMiniFrameWnd::DrawFrame(CDC* pDC, const CRect& rectWindow) {
    // The drawing starts at (0, 0), the corner of the window, so the caption rectangle is moved
    // from screen coordinates to match.
    CRect rect(0, 0, rectWindow.Width(), rectWindow.Height());
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    if (IsToolBarFrame()) {
        pTheme->OnDrawFloatingToolbarBorder(pDC, this, rect, CSize(3, 3));
    } else {
        pDC->FillSolidRect(&rect, KivGlobalData().buttonFaceColor);
        const CRect border = GetBorderSize();
        pTheme->OnDrawMiniFrameBorder(pDC, this, rect, CSize(border.left, border.top));
    }
    CRect rectCaption;
    GetCaptionRect(rectCaption);
    rectCaption.OffsetRect(-rectWindow.left, -rectWindow.top);
    // The band is drawn before the buttons, because it returns the text colour they use and would
    // otherwise paint over them.
    m_clrCaptionText =
        KivPDrawCaptionBand(pDC, this, rectCaption, m_bActive, GetCaptionText(), m_lstCaptionButtons, m_bPinned, TRUE, FALSE);
    DrawCaptionButtons(pDC);
}

void CKivPMiniFrameWnd::DrawCaptionButtons(CDC* pDC) {
    for (CKivPCaptionButton* pButton : m_lstCaptionButtons) {
        if (pButton->m_bHidden) continue;
        // The caption's text colour is lent to the button for this one drawing and then set back
        // to -1, so no button keeps a colour from an earlier activation state.
        pButton->m_clrForeground = m_clrCaptionText;
        pButton->OnDraw(pDC, m_bActive, TRUE, !m_bPinned);
        pButton->m_clrForeground = static_cast<COLORREF>(-1);
    }
}

void CKivPMiniFrameWnd::OnNcPaint() {
    // The dock manager holds painting while it lays out a saved layout;
    // frames have none yet.
    CWindowDC dc(this);
    CRect rectWindow, rectClient;
    GetWindowRect(rectWindow);
    GetClientRect(rectClient);
    ClientToScreen(rectClient);
    // A window DC has its origin at the window's corner, so the client area has to be given
    // relative to that.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dc)) return;
    CBitmap bmp;
    if (!bmp.CreateCompatibleBitmap(&dc, rectWindow.Width(), rectWindow.Height())) return;
    CBitmap* pOldBmp = dcMem.SelectObject(&bmp);
    // The frame is drawn completely into a bitmap and copied in one step, which avoids flicker;
    // the clipping below decides how much of it reaches the screen.
    DrawFrame(&dcMem, rectWindow);
    // The client area belongs to the bar. Without this the copy would paint the frame's background
    // over it.
    dc.ExcludeClipRect(rectClient);
    if (!m_rectRedraw.IsRectEmpty()) {
        CRect rectPart = m_rectRedraw;
        rectPart.OffsetRect(-rectWindow.left, -rectWindow.top);
        dc.IntersectClipRect(rectPart);
    }
    dc.BitBlt(0, 0, rectWindow.Width(), rectWindow.Height(), &dcMem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, and bmp is destroyed before
    // dcMem, so the old one goes back first.
    dcMem.SelectObject(pOldBmp);
}

// The base class is not called, since the default handling would draw the system's own caption
// over the one painted here.
BOOL CKivPMiniFrameWnd::OnNcActivate(BOOL) {
    // A frame in step with its owner takes its activation from it
    // (WM_FLOATSTATUS); it refuses a change its owner makes for it.
    if (GetStyle() & MFS_SYNCACTIVE) return (m_nFlags & WF_KEEPMINIACTIVE) ? FALSE : TRUE;
    const BOOL bActive = GetFocus() == this || (GetFocus() != nullptr && IsChild(GetFocus()));
    if (bActive != m_bActive) {
        m_bActive = bActive;
        SendMessage(WM_NCPAINT);
    }
    return TRUE;
}

BOOL CKivPMiniFrameWnd::OnNcCreate(LPCREATESTRUCT lpcs) {
    if (!CWnd::OnNcCreate(lpcs)) return FALSE;
    if (GetStyle() & MFS_SYNCACTIVE) {
        // Born active when its owner (or a window in step with it) is the
        // foreground window.
        CWnd* pOwner = GetTopLevelParent();
        CWnd* pForeground = GetForegroundWindow();
        // The FS_SYNCACTIVE question is answered by the last line of OnFloatStatus in frames of
        // this class: 1 means that the window shares its owner's activation.
        const BOOL bActive =
            pOwner != nullptr && pForeground != nullptr &&
            (pOwner == pForeground || (pOwner->GetLastActivePopup() == pForeground &&
                                       pForeground->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0));
        SendMessage(WM_FLOATSTATUS, bActive ? FS_ACTIVATE : FS_DEACTIVATE);
    }
    return TRUE;
}

void CKivPMiniFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // The frame is no frame window of its own: its owner's caption and
    // floating windows follow its activation through the owner.
    if (!(GetStyle() & MFS_SYNCACTIVE)) return;
    CWnd* pSite = GetDockSite();
    // The owner is given the window that counts as active after the change: this frame when it
    // gains the activation, the other window when it loses it.
    if (pSite != nullptr && pSite->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        static_cast<CFrameWnd*>(pSite)->SyncFloatingActivation(nState == WA_INACTIVE ? pWndOther : this);
}

LRESULT CKivPMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM) {
    const BOOL bSync = (GetStyle() & MFS_SYNCACTIVE) != 0;
    // The bits of wParam are tested one group after another, so one message can show, enable and
    // activate together. Showing and enabling work for any frame, the activation just for one in
    // step with its owner.
    if (wParam & (FS_SHOW | FS_HIDE))
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     ((wParam & FS_SHOW) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                         SWP_NOACTIVATE);
    if (wParam & (FS_ENABLE | FS_DISABLE)) EnableWindow((wParam & FS_ENABLE) != 0);
    if (bSync && (wParam & (FS_ACTIVATE | FS_DEACTIVATE))) {
        // The caption follows the owner: never active while the owner is
        // not, else active while this frame is the active window.
        const BOOL bActive = (wParam & FS_ACTIVATE) != 0 && ::GetActiveWindow() == m_hWnd;
        if (bActive != m_bActive) {
            m_bActive = bActive;
            SendMessage(WM_NCPAINT);
        }
    }
    return (bSync && (wParam & FS_SYNCACTIVE)) ? 1 : 0;
}

int CKivPMiniFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    // A tool bar's frame clicked outside its bar comes to the front without
    // taking the activation from the main frame.
    if (nHitTest != HTCLIENT && KivPIsKindOfName(GetControlBar(), "CKivPToolBar")) {
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // MA_NOACTIVATE still delivers the click, so the borders can be dragged and the buttons
        // pressed.
        return MA_NOACTIVATE;
    }
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// Reports the background as erased without painting: the bar covers the client area, and erasing
// it first would flicker.
BOOL CKivPMiniFrameWnd::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CKivPMiniFrameWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    LPCTSTR idCursor = nullptr;
    switch (nHitTest) {
    case HTLEFT:
    case HTRIGHT: idCursor = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: idCursor = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: idCursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: idCursor = IDC_SIZENESW; break;
    // Caption buttons and the client area keep the default cursor handling; the cases above cover
    // the border codes that HitTest can return.
    default: return CWnd::OnSetCursor(pWnd, nHitTest, message);
    }
    ::SetCursor(::LoadCursor(nullptr, idCursor));
    return TRUE;
}

void CKivPMiniFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A rolled-up frame has no room for the bar, which keeps its size until the frame opens again.
    if (!m_bRolledUp) AdjustBarWindowToContainer();
    // The buttons have to follow the new width before the paint below, or they would be drawn at
    // their old places.
    ArrangeCaptionButtons();
    SendMessage(WM_NCPAINT);
}

void CKivPMiniFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CSize sizeBar(0, 0);
    if (CKivPBaseControlBar* pBar = GetControlBar()) {
        if (pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) sizeBar = static_cast<CKivPControlBar*>(pBar)->GetMinSize();
    }
    CWnd::OnGetMinMaxInfo(lpMMI);
    // While rolled up, the least size would hold the frame open, so it is not applied. The base
    // class runs first so that its values do not replace these.
    if (!m_bRolledUp) CalcMinSize(sizeBar, lpMMI);
}

void CKivPMiniFrameWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CWnd::OnSettingChange(uFlags, lpszSection);
    RecalcCaptionHeight();
    // Nothing moves, but SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE, which gives the
    // client area its place below a caption of the new height.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CKivPMiniFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    // The window outside the frame that had the focus (the focus passing
    // between the frame and its bar changes nothing).
    const HWND hOld = pOldWnd != nullptr ? pOldWnd->GetSafeHwnd() : nullptr;
    if (IsToolBarFrame() && hOld != m_hWnd && (hOld == nullptr || !::IsChild(m_hWnd, hOld))) m_hWndLastFocus = hOld;
    CKivPBaseControlBar* pBar = GetControlBar();
    // The frame has no use for the keyboard focus itself and passes it to the bar, if the bar
    // takes it.
    if (pBar != nullptr && pBar->CanTakeFocus()) pBar->SetFocus();
}

void CKivPMiniFrameWnd::OnContextMenu(CWnd*, CPoint point) {
    if (KivPBarGlobals::bCustomizeMode || m_bCaptured) return;
    CRect rectCaption;
    GetCaptionRect(rectCaption);
    // Just the caption opens this menu. The dock site receives the frame's handle and the screen
    // point packed into two 16-bit halves, which have to be read as signed numbers, since a
    // monitor left of or above the main one has negative coordinates.
    if (!rectCaption.PtInRect(point) || m_hDockSite == nullptr) return;
    ::SendMessage(m_hDockSite, KivPPopupMenuMessage(), reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(point.x, point.y));
}

// ---- Closing and the empty frame

void CKivPMiniFrameWnd::CloseMiniFrame() {
    // Closing hides the frame and the bar but destroys neither, so both can be shown again with
    // their state kept.
    ShowWindow(SW_HIDE);
    if (CKivPBaseControlBar* pBar = GetControlBar()) pBar->ShowWindow(SW_HIDE);
}

BOOL CKivPMiniFrameWnd::OnBeforeClose() {
    CKivPDockSiteHooks* pHooks = KivPDockSiteHooksOf(GetDockSite());
    // Without hooks at the dock site closing is allowed; a hook that returns FALSE keeps the frame
    // open.
    return pHooks == nullptr || pHooks->OnCloseMiniFrame(this);
}

void CKivPMiniFrameWnd::OnClose() {
    // The base class is not called, because the default handling of WM_CLOSE destroys the window.
    if (OnBeforeClose()) CloseMiniFrame();
}

void CKivPMiniFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    // Posted, because WM_SHOWWINDOW arrives before the window is visible, and OnBringForward does
    // nothing for a hidden frame.
    if (bShow) PostMessage(g_nBringForwardMessage);
}

LRESULT CKivPMiniFrameWnd::OnBringForward(WPARAM, LPARAM) {
    // A frame shown again comes in front of its owner, also on a window
    // system with its own order of screen windows, where it may still show
    // behind when it was already first in the window order: the owner
    // places the windows it owns in front of it again.
    if (!IsWindowVisible()) return 0;
    CFrameWnd* pOwner = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_OWNER)));
    if (pOwner != nullptr) pOwner->BringOwnedWindowsForward();
    return 0;
}

LRESULT CKivPMiniFrameWnd::OnCheckEmptyMiniFrame(WPARAM, LPARAM) {
    ValidateBar();
    // Counted again, as a new bar may have moved in between the posting of the message and its
    // arrival.
    if (GetControlBarCount() != 0) return 0;
    if (m_bHideWhenEmpty)
        ShowWindow(SW_HIDE);
    else
        DestroyWindow();
    return 0;
}

BOOL CKivPMiniFrameWnd::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The tools are rectangles of the frame, and the tip learns of the mouse just through
        // these relayed messages. WM_NCMOUSEMOVE need not be among them: over a hot button
        // OnTrackCaptionButtons has taken the capture, so the moves come as WM_MOUSEMOVE in client
        // coordinates.
        if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.RelayEvent(pMsg);
        break;
    default: break;
    }
    return CWnd::PreTranslateMessage(pMsg);
}
