// The floating frame of several docking panes: the panes it holds, its
// caption, layout, the ways panes come in and go back, and saved state.
#include "KivPMultiMiniFrameWnd.h"

#include <algorithm>
#include <vector>

#include "KivPBarGlobals.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPDockUtils.h"
#include "KivPDockingControlBar.h"
#include "KivPFrameDocking.h"
#include "KivPSlider.h"

namespace {

// The same registered message as the single frame's (registered by name,
// so the value is the same whatever the order of start-up).
const UINT g_nMultiCheckEmptyMessage = ::RegisterWindowMessageA("KIVPMSG_CHECKEMPTYMINIFRAME");

// The manager's lists hold plain KivPContainerBar pointers, so every pane taken from them passes
// through here. A null pointer or a bar that is not a docking pane gives null, which is why
// callers test the result instead of the argument.
CKivPDockingControlBar* AsPane(KivPContainerBar* pBar) { return dynamic_cast<CKivPDockingControlBar*>(pBar); }

// The side of rect nearest to the point: where a pane dropped there goes.
DWORD NearestSide(const CRect& rect, CPoint pt) {
    // The distances are signed: a point outside rect gets a negative distance to the edge it lies
    // beyond, and that edge then wins. For rect (0,0,200,100) the point (190,40) gives left 190,
    // right 10, top 40, bottom 60, so the answer is right; (210,40) gives right -10 and the same
    // answer.
    const int dLeft = pt.x - rect.left, dRight = rect.right - pt.x;
    const int dTop = pt.y - rect.top, dBottom = rect.bottom - pt.y;
    const int dMin = std::min(std::min(dLeft, dRight), std::min(dTop, dBottom));
    // The order of the tests settles ties: top, then bottom, then left, then right. A point 10
    // from both the top and the left edge therefore counts as top.
    if (dMin == dTop) return CBRS_ALIGN_TOP;
    if (dMin == dBottom) return CBRS_ALIGN_BOTTOM;
    return dMin == dLeft ? CBRS_ALIGN_LEFT : CBRS_ALIGN_RIGHT;
}

// The half of rect on that side (the preview of a drop).
CRect HalfOn(const CRect& rect, DWORD dwSide) {
    // The halves use integer division: for a rect from 0 to 201 wide the left half is 0 to 100 and
    // the right half 101 to 201. Any dwSide other than top, bottom or left falls to the right
    // half.
    CRect r = rect;
    switch (dwSide) {
    case CBRS_ALIGN_TOP: r.bottom = r.top + rect.Height() / 2; break;
    case CBRS_ALIGN_BOTTOM: r.top = r.bottom - rect.Height() / 2; break;
    case CBRS_ALIGN_LEFT: r.right = r.left + rect.Width() / 2; break;
    default: r.left = r.right - rect.Width() / 2; break;
    }
    return r;
}

}  // namespace

// The schema number is written with each stored frame. VERSIONABLE_SCHEMA lets MFC hand a record
// with another number to Serialize instead of throwing a bad schema exception, so a changed record
// needs a raised number and a branch on the loaded one.
IMPLEMENT_SERIAL(CKivPMultiMiniFrameWnd, CKivPMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPMultiMiniFrameWnd, CKivPMiniFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SIZING()
ON_WM_GETMINMAXINFO()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETFOCUS()
ON_REGISTERED_MESSAGE(g_nMultiCheckEmptyMessage, OnCheckEmptyMiniFrame)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CKivPMultiMiniFrameWnd::CKivPMultiMiniFrameWnd() : m_site(this) {}

// Members are destroyed in reverse order of declaration, so the manager goes before the site
// object it points to. Keep m_site declared ahead of m_barContainerManager.
CKivPMultiMiniFrameWnd::~CKivPMultiMiniFrameWnd() = default;

CKivPDockingControlBar* CKivPMultiMiniFrameWnd::FirstBar() const {
    return AsPane(m_barContainerManager.GetFirstControlBar());
}

// Returns a snapshot, so callers can dock or remove panes while they loop over it. The pointers
// are not owned, and a pane's window may already be gone, hence the IsWindow tests in many of the
// loops.
std::vector<CKivPDockingControlBar*> CKivPMultiMiniFrameWnd::Panes() const {
    std::vector<CKivPDockingControlBar*> panes;
    for (KivPContainerBar* pBar : m_barContainerManager.GetBars())
        if (CKivPDockingControlBar* pPane = AsPane(pBar)) panes.push_back(pPane);
    return panes;
}

// With an empty group this clears the embedded handle and leaves the window text as it was.
void CKivPMultiMiniFrameWnd::SetEmbeddedFromManager() {
    CKivPDockingControlBar* pBar = FirstBar();
    m_hEmbeddedBar = pBar != nullptr ? pBar->m_hWnd : nullptr;
    // The frame is named after its first pane, as when that pane made it.
    if (pBar != nullptr && ::IsWindow(pBar->m_hWnd) && m_hWnd != nullptr) {
        CString strText;
        pBar->GetWindowText(strText);
        SetWindowText(strText);
    }
}

void CKivPMultiMiniFrameWnd::AfterGroupChange() {
    if (m_bDestroying || m_hWnd == nullptr) return;
    // Grippers are settled before the layout, so the panes are placed with the captions they will
    // have. SWP_FRAMECHANGED then makes Windows recalculate the non-client area, and WM_NCPAINT
    // redraws the caption, whose text depends on how many panes are visible.
    UpdateBarGrippers();
    RecalcLayout();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(WM_NCPAINT);
    // The moves above keep the panes' old bits where they can, yet a pane
    // that lost or got its caption shows its client at another place, and
    // the room a leaving pane and its slider had is another pane's now: the
    // whole frame, its panes and their frames, paints anew.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

CFrameWnd* CKivPMultiMiniFrameWnd::DockedSiteOf(CKivPDockingControlBar* pBar) {
    // Only a pane that holds a place of its own in a slider group leaves room behind it. A tab's
    // place belongs to its tabbed bar and a floating pane's to its mini frame, so for those there
    // is no main frame layout to close up.
    if (pBar == nullptr || pBar->GetDefaultSlider() == nullptr || pBar->GetParentMiniFrame() != nullptr ||
        pBar->GetParentTabbedBar() != nullptr)
        return nullptr;
    return pBar->GetDockSiteFrame();
}

void CKivPMultiMiniFrameWnd::CloseUpGroupLeft(CFrameWnd* pSite) {
    if (pSite == nullptr || !::IsWindow(pSite->m_hWnd)) return;
    // FALSE asks for the layout without notifying an in-place active OLE item.
    pSite->RecalcLayout(FALSE);
}

// ---- The panes it holds

BOOL CKivPMultiMiniFrameWnd::IsBarVisible() const { return m_barContainerManager.GetVisibleBarCount() > 0; }

int CKivPMultiMiniFrameWnd::GetControlBarCount() const {
    return static_cast<int>(m_barContainerManager.GetBars().size());
}

CKivPBaseControlBar* CKivPMultiMiniFrameWnd::GetFirstVisibleBar() const {
    return AsPane(m_barContainerManager.GetFirstVisibleBar());
}

BOOL CKivPMultiMiniFrameWnd::AllBarsPassDockingTest() const { return m_barContainerManager.AllBarsPassDockingTest(); }

void CKivPMultiMiniFrameWnd::AddControlBar(CKivPBaseControlBar* pBar) {
    auto* pPane = dynamic_cast<CKivPDockingControlBar*>(pBar);
    if (pPane == nullptr) {
        // Plain bars keep the single frame's handling.
        CKivPMiniFrameWnd::AddControlBar(pBar);
        return;
    }
    // The pane enters the tree only while the group is empty; with a group already there, this
    // call does no more than check roll-up. DockBarToRecentPlace uses this way in when the frame
    // has no panes left.
    if (m_barContainerManager.IsEmpty()) {
        m_barContainerManager.AddControlBar(pPane);
        CKivPMiniFrameWnd::AddControlBar(pBar);
    }
    StartRollUpIfAllowed();
}

void CKivPMultiMiniFrameWnd::RemoveControlBar(CKivPBaseControlBar* pBar, BOOL bDestroy, BOOL bHideWhenEmpty) {
    auto* pPane = dynamic_cast<CKivPDockingControlBar*>(pBar);
    // A bar outside the tree is passed to the single frame's handling only if it is the embedded
    // one; any other bar is ignored. That covers plain bars, which AddControlBar hands to the base
    // class without entering them in the tree.
    if (pPane == nullptr || !m_barContainerManager.HasBar(pPane)) {
        if (pBar != nullptr && pBar->m_hWnd == m_hEmbeddedBar)
            CKivPMiniFrameWnd::RemoveControlBar(pBar, bDestroy, bHideWhenEmpty);
        return;
    }
    RegisterFloatingBar(pBar, FALSE);
    m_barContainerManager.RemoveControlBar(pPane);
    // The check for an empty frame is posted, not sent, because its handler may destroy this
    // window while the caller is still working with the frame. Nothing is posted during
    // destruction, when the frame is going anyway.
    if (m_barContainerManager.IsEmpty()) {
        m_hEmbeddedBar = nullptr;
        StopRollUpIfNotAllowed();
        // The frame goes (or hides) once the message says it is empty.
        if (m_hWnd != nullptr && !m_bDestroying) PostMessage(g_nMultiCheckEmptyMessage);
        return;
    }
    // If the pane that left was the embedded one, its handle would go on being returned by
    // GetControlBar. The first remaining pane takes over, and the frame's window text changes to
    // that pane's.
    if (pBar->m_hWnd == m_hEmbeddedBar || m_hEmbeddedBar == nullptr) SetEmbeddedFromManager();
    AfterGroupChange();
    StopRollUpIfNotAllowed();
}

void CKivPMultiMiniFrameWnd::ReplaceControlBar(CKivPBaseControlBar* pOld, CKivPBaseControlBar* pNew) {
    auto* pOldPane = dynamic_cast<CKivPDockingControlBar*>(pOld);
    auto* pNewPane = dynamic_cast<CKivPDockingControlBar*>(pNew);
    if (pOldPane != nullptr && pNewPane != nullptr) {
        // The new pane takes the old one's place in the tree, its entry in the floating list and,
        // if the old one was embedded, the embedded handle. Unless both arguments are docking
        // panes, the group stays as it is.
        m_barContainerManager.ReplaceControlBar(pOldPane, pNewPane);
        RegisterFloatingBar(pOld, FALSE);
        RegisterFloatingBar(pNew, TRUE);
        if (pOld->m_hWnd == m_hEmbeddedBar) m_hEmbeddedBar = pNew->m_hWnd;
    }
    StartRollUpIfAllowed();
}

CKivPBaseControlBar* CKivPMultiMiniFrameWnd::GetControlBar() const {
    if (CKivPBaseControlBar* pBar = CKivPMiniFrameWnd::GetControlBar()) return pBar;
    if (CKivPBaseControlBar* pBar = GetFirstVisibleBar()) return pBar;
    return FirstBar();
}

CKivPBaseControlBar* CKivPMultiMiniFrameWnd::BarFromPoint(CPoint ptScreen, BOOL bVisibleOnly) const {
    // bVisibleOnly tests the visibility of the frame, not of single panes; the manager is asked
    // the same question either way.
    if (bVisibleOnly && !IsWindowVisible()) return nullptr;
    BOOL bTabArea = FALSE, bCaption = FALSE;
    // ControlBarFromPoint is called through a non-const reference, while this method only looks a
    // pane up. The docking sensitivity lets a point slightly off a pane still find it, and the tab
    // and caption answers are dropped here.
    auto& manager = const_cast<CKivPBarContainerManager&>(m_barContainerManager);
    return AsPane(manager.ControlBarFromPoint({ptScreen.x, ptScreen.y}, KivPBarGlobals::nDockSensitivity, TRUE,
                                             bTabArea, bCaption));
}

void CKivPMultiMiniFrameWnd::ValidateBar() {
    // Panes whose windows are gone leave the group.
    for (KivPContainerBar* pBar : std::vector<KivPContainerBar*>(m_barContainerManager.GetBars())) {
        // The loop walks a copy, since RemoveControlBar changes the manager's own list. It is
        // given pBar and not pPane, because pPane is null for an entry that is no docking pane.
        CKivPDockingControlBar* pPane = AsPane(pBar);
        if (pPane == nullptr || !::IsWindow(pPane->m_hWnd)) m_barContainerManager.RemoveControlBar(pBar);
    }
    m_barContainerManager.RemoveNonValidBars();
    // A stale handle is cleared first, and only after the dead panes have left the group, so the
    // replacement is picked from the survivors.
    if (m_hEmbeddedBar != nullptr && !::IsWindow(m_hEmbeddedBar)) m_hEmbeddedBar = nullptr;
    if (m_hEmbeddedBar == nullptr) SetEmbeddedFromManager();
}

CString CKivPMultiMiniFrameWnd::GetCaptionText() const {
    CString str;
    // Hidden panes do not count: a frame of three panes with two of them hidden still shows the
    // name of the third.
    if (m_barContainerManager.GetVisibleBarCount() != 1) return str;
    if (CKivPBaseControlBar* pBar = GetFirstVisibleBar()) pBar->GetWindowText(str);
    return str;
}

void CKivPMultiMiniFrameWnd::OnBarFloated(int nDockMethod) {
    // The first pane: the frame fits it, as a single frame does.
    if (GetControlBarCount() <= 1) SizeToContent();
    UpdateBarGrippers();
    CKivPMiniFrameWnd::OnBarFloated(nDockMethod);
}

// ---- Layout

void CKivPMultiMiniFrameWnd::RecalcLayout() {
    // While the frame is rolled up the tree must not be laid out, or the panes would be squeezed
    // into what is left of the client area. During destruction the panes are about to go, so there
    // is nothing to arrange.
    if (m_hWnd == nullptr || m_bDestroying || m_bRolledUp) return;
    CRect rect;
    GetClientRect(rect);
    // 20 is only a starting size; Windows enlarges the structure when more windows are added.
    // Deferring can fail and leave a null handle, which must not reach EndDeferWindowPos, hence
    // the test below.
    KivPDefer hdwp = ::BeginDeferWindowPos(20);
    m_barContainerManager.ResizeBarContainers({rect.left, rect.top, rect.right, rect.bottom}, hdwp);
    if (hdwp != nullptr) ::EndDeferWindowPos(static_cast<HDWP>(hdwp));
}

void CKivPMultiMiniFrameWnd::AdjustBarWindowToContainer() { RecalcLayout(); }

void CKivPMultiMiniFrameWnd::UpdateBarGrippers() {
    if (m_hWnd == nullptr) return;
    // Only the lone visible pane loses its gripper; hidden ones are left alone. When a second pane
    // appears, AfterGroupChange comes back here and the call below turns the grippers on again for
    // the whole group, as it also does when no pane is visible.
    if (m_barContainerManager.GetVisibleBarCount() == 1) {
        // The frame's caption names the pane.
        if (CKivPBaseControlBar* pBar = GetFirstVisibleBar()) pBar->EnableGripper(FALSE);
        return;
    }
    m_barContainerManager.EnableGrippers(TRUE);
}

void CKivPMultiMiniFrameWnd::OnShowControlBar(CKivPBaseControlBar*, BOOL bShow) {
    if (m_bDestroying || m_hWnd == nullptr) return;
    // The tree refreshes its visibility before the root is asked about it. Hiding one of two
    // visible panes thus leaves the frame on screen, while hiding the last one hides the frame. A
    // frame that reappears does so without taking activation from the window the user works in.
    m_barContainerManager.CheckForVisibility();
    if (!bShow && !m_barContainerManager.IsRootContainerVisible())
        ShowWindow(SW_HIDE);
    else if (bShow && !IsWindowVisible())
        ShowWindow(SW_SHOWNOACTIVATE);
    AfterGroupChange();
}

BOOL CKivPMultiMiniFrameWnd::CalcDockTarget(CKivPBaseControlBar*, CPoint ptScreen, CRect& rectTarget,
                                            DWORD& dwAlignment) {
    // Both results are cleared first, so each FALSE return leaves an empty rectangle and no side.
    rectTarget.SetRectEmpty();
    dwAlignment = 0;
    if (m_bRolledUp) return FALSE;
    CKivPBaseControlBar* pTarget = BarFromPoint(ptScreen, TRUE);
    if (pTarget == nullptr) return FALSE;
    CRect rect;
    pTarget->GetWindowRect(rect);
    // Everything here is in screen coordinates. For a pane at (100,100)-(300,200) and the cursor
    // at (290,150) the nearest edge is the right one, 10 away, and the preview is
    // (200,100)-(300,200).
    dwAlignment = NearestSide(rect, ptScreen);
    rectTarget = HalfOn(rect, dwAlignment);
    return TRUE;
}

// ---- Panes into and out of the frame

BOOL CKivPMultiMiniFrameWnd::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    if (pBar == nullptr) return FALSE;
    // One pane that agrees with pBar in both directions is enough, so TRUE does not say that the
    // pane under the cursor would take it. pBar itself is skipped, and an empty group accepts
    // nothing.
    for (CKivPDockingControlBar* pPane : Panes())
        if (pPane != pBar && pPane->CanAcceptBar(pBar) && pBar->CanAcceptBar(pPane)) return TRUE;
    return FALSE;
}

BOOL CKivPMultiMiniFrameWnd::DockBar(CKivPDockingControlBar* pBar) {
    // TRUE means refused here, the reverse of most methods of this class. A pane already in the
    // tree is refused, since inserting it again would give it two places.
    if (pBar == nullptr || m_barContainerManager.HasBar(pBar)) return TRUE;
    CPoint pt;
    ::GetCursorPos(&pt);
    BOOL bTabArea = FALSE, bCaption = FALSE;
    CKivPDockingControlBar* pTarget =
        AsPane(m_barContainerManager.ControlBarFromPoint({pt.x, pt.y}, 0, TRUE, bTabArea, bCaption));
    if (pTarget == nullptr) {
        // Over the frame's own caption: beside its only visible pane.
        CRect rectCaption;
        GetCaptionRect(rectCaption);
        // With several visible panes the first of them is taken.
        if (rectCaption.PtInRect(pt)) pTarget = AsPane(m_barContainerManager.GetFirstVisibleBar());
    }
    if (pTarget == nullptr) return TRUE;
    CRect rectTarget;
    pTarget->GetWindowRect(rectTarget);
    // A drop on the caption lies above the pane, so the distance to its top is negative and the
    // new pane goes on top. With the pane's top at 130 and the cursor at 120 that distance is -10,
    // less than the other three.
    const DWORD dwSide = NearestSide(rectTarget, pt);
    CFrameWnd* pSiteLeft = DockedSiteOf(pBar);
    // The pane leaves its place (a slider group or another frame) and
    // becomes a child of this frame.
    if (pBar->GetParent() != this) pBar->ChangeParent(this, KIVP_DM_MOUSE);
    if (!m_barContainerManager.InsertControlBar(pBar, pTarget, dwSide)) {
        // No slider could be made: the pane goes back where it came from.
        pBar->DockToRecentPos();
        return TRUE;
    }
    // Only a pane that really got a place in the tree is marked as floating and registered. The
    // failure path above returns before this point, having sent the pane back.
    pBar->m_dwBarStyle |= CBRS_FLOATING;
    RegisterFloatingBar(pBar, TRUE);
    pBar->ShowWindow(SW_SHOWNOACTIVATE);
    AfterGroupChange();
    CloseUpGroupLeft(pSiteLeft);
    StartRollUpIfAllowed();
    if (pBar->CanTakeFocus()) pBar->SetFocus();
    return FALSE;
}

BOOL CKivPMultiMiniFrameWnd::DockFrameInto(CKivPMultiMiniFrameWnd* pOther, int nMode) {
    if (pOther == nullptr || pOther == this) return TRUE;
    CPoint pt;
    ::GetCursorPos(&pt);
    BOOL bTabArea = FALSE, bCaption = FALSE;
    CKivPDockingControlBar* pTarget = AsPane(m_barContainerManager.ControlBarFromPoint(
        {pt.x, pt.y}, KivPBarGlobals::nDockSensitivity, TRUE, bTabArea, bCaption));
    if (pTarget == nullptr) return TRUE;
    CKivPBarContainerManager& other = pOther->GetContainerManager();
    std::vector<KivPContainerBar*> moved;
    // The list is taken before the merge, because afterwards the other manager no longer holds
    // these panes. It serves to register them here, or to put them back on the floating list if
    // the merge fails.
    other.AddVisibleBarsToList(moved, nullptr);
    if (moved.empty()) return TRUE;
    // The first visible pane is kept to carry on the user's drag once the frame being dragged is
    // gone.
    CKivPDockingControlBar* pContinue = AsPane(moved.front());
    for (KivPContainerBar* pBar : moved)
        if (CKivPDockingControlBar* pPane = AsPane(pBar)) RegisterFloatingBar(pPane, FALSE);
    // The panes are off the floating list while they change groups. If the merge fails they are
    // all registered again; if it succeeds, only those that are now direct children of this frame
    // are, as a pane that became a tab is represented by its tabbed bar.
    BOOL bDone;
    if (bTabArea || bCaption) {
        bDone = m_barContainerManager.AddContainerManagerToTabWnd(pTarget, other);
    } else {
        CRect rectTarget;
        pTarget->GetWindowRect(rectTarget);
        bDone = m_barContainerManager.AddContainerManager(other, pTarget, NearestSide(rectTarget, pt), FALSE);
    }
    if (!bDone) {
        for (KivPContainerBar* pBar : moved)
            if (CKivPDockingControlBar* pPane = AsPane(pBar)) RegisterFloatingBar(pPane, TRUE);
        return TRUE;
    }
    // The other frame is empty now: it forgets its pane and goes.
    pOther->m_hEmbeddedBar = nullptr;
    pOther->SetEmbeddedFromManager();
    // The handle and the rectangle are copied because the message below may destroy the other
    // frame. After it only the copies are used. A frame that survives, because it hides when empty
    // or still holds panes, returns to its recent floating rectangle.
    const HWND hOther = pOther->m_hWnd;
    const CRect rectOtherRecent = pOther->m_rectRecentFloat;
    pOther->SendMessage(g_nMultiCheckEmptyMessage);
    if (::IsWindow(hOther))
        ::SetWindowPos(hOther, nullptr, rectOtherRecent.left, rectOtherRecent.top, rectOtherRecent.Width(),
                       rectOtherRecent.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    for (KivPContainerBar* pBar : moved)
        if (CKivPDockingControlBar* pPane = AsPane(pBar)) {
            if (pPane->GetParent() != this) continue;  // became a tab elsewhere
            pPane->m_dwBarStyle |= CBRS_FLOATING;
            RegisterFloatingBar(pPane, TRUE);
        }
    AfterGroupChange();
    // The drag is resumed only while the left button is still down: a drag started after the
    // release would wait for a button-up that has already happened.
    if (nMode == KIVP_DM_MOUSE && pContinue != nullptr && ::IsWindow(pContinue->m_hWnd) &&
        (::GetKeyState(VK_LBUTTON) & 0x8000) != 0)
        pContinue->EnterDragMode(TRUE);
    StartRollUpIfAllowed();
    return FALSE;
}

BOOL CKivPMultiMiniFrameWnd::OnMoveEnd() {
    if (::GetKeyState(VK_CONTROL) & 0x8000) return FALSE;  // Ctrl held: nothing docks
    CPoint pt;
    ::GetCursorPos(&pt);
    // DockFrameInto returns FALSE when it merged, so the result is negated: TRUE from OnMoveEnd
    // means docked, and this frame may then be gone. A merge that is refused also ends the search,
    // and the main frame is not tried.
    if (CKivPMultiMiniFrameWnd* pTarget = MergeTargetAt(pt)) return !pTarget->DockFrameInto(this, KIVP_DM_OUTLINE);
    // Not over another such frame: over a pane docked in the main frame, or
    // near one of the main frame's edges, every pane docks there in one go.
    CKivPDockingControlBar* pFirst = AsPane(m_barContainerManager.GetFirstVisibleBar());
    if (pFirst == nullptr) return FALSE;
    CKivPDockingControlBar* pTarget = DockedPaneAt(pt);
    if (pTarget != nullptr) {
        // Over a docked pane but away from its docking zones the frame simply stays floating where
        // it was dropped.
        if (pTarget->GetDockingStatus(pt, KivPBarGlobals::nDockSensitivity) == KIVP_DOCK_STATUS_NONE) return FALSE;
        return DockFrame(m_nDragMode, pTarget);
    }
    if (pFirst->FrameEdgeAt(pt) == 0) return FALSE;
    return DockFrame(m_nDragMode, nullptr);
}

CKivPMultiMiniFrameWnd* CKivPMultiMiniFrameWnd::MergeTargetAt(CPoint ptScreen, CKivPDockingControlBar** ppPane,
                                                              BOOL* pbTabs) {
    if (ppPane != nullptr) *ppPane = nullptr;
    if (pbTabs != nullptr) *pbTabs = FALSE;
    // A merge destroys this frame, which leaves the list: a copy is walked.
    const std::vector<HWND> frames = GetFrames();
    for (HWND hFrame : frames) {
        // The handles are a copy of the list, so each is checked before use. Hidden frames and
        // this one cannot be targets.
        if (hFrame == m_hWnd || !::IsWindow(hFrame) || !::IsWindowVisible(hFrame)) continue;
        // FromHandlePermanent gives null for a window without a lasting MFC object, and the
        // downcast rejects single mini frames; null passes through the downcast unharmed. The dock
        // site test below keeps panes from crossing to another main frame.
        auto* pTarget = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, CWnd::FromHandlePermanent(hFrame));
        if (pTarget == nullptr || pTarget->m_hDockSite != m_hDockSite) continue;
        CRect rect;
        pTarget->GetWindowRect(rect);
        if (!rect.PtInRect(ptScreen)) continue;
        if (ppPane != nullptr) {
            // Where DockFrameInto would put this frame's panes.
            BOOL bTabArea = FALSE, bCaption = FALSE;
            *ppPane = AsPane(pTarget->m_barContainerManager.ControlBarFromPoint(
                {ptScreen.x, ptScreen.y}, KivPBarGlobals::nDockSensitivity, TRUE, bTabArea, bCaption));
            if (pbTabs != nullptr) *pbTabs = *ppPane != nullptr && (bTabArea || bCaption);
        }
        // The first match in list order is returned, even where two frames overlap at the point.
        // The frame can be returned with *ppPane null, when the point lies in its window but near
        // none of its panes.
        return pTarget;
    }
    return nullptr;
}

BOOL CKivPMultiMiniFrameWnd::DockWhileMoving() {
    CPoint pt;
    ::GetCursorPos(&pt);
    CKivPMultiMiniFrameWnd* pInto = MergeTargetAt(pt);
    // A frame with at most one pane and no frame to merge into behaves as a single mini frame.
    if (Panes().size() <= 1 && pInto == nullptr) return CKivPMiniFrameWnd::DockWhileMoving();
    // Drag mode ends before docking, because a successful dock may destroy this frame. If nothing
    // docked, the frame still exists and EnterDragMode below takes the drag up again.
    LeaveDragMode();
    // DockFrameInto answers FALSE when it merged, so the negated call in this branch is the
    // success case.
    if (pInto != nullptr) {
        // The user's drag goes on with the first pane that moved.
        if (!pInto->DockFrameInto(this, KIVP_DM_MOUSE)) return TRUE;
    } else if (OnMoveEnd()) {
        return TRUE;  // the frame may be gone
    }
    EnterDragMode(FALSE);
    return FALSE;
}

CKivPDockingControlBar* CKivPMultiMiniFrameWnd::DockedPaneAt(CPoint ptScreen) const {
    // The first pane answers for the whole frame: its dock site is searched, and only its
    // acceptance is tested against the pane found there.
    CKivPDockingControlBar* pFirst = FirstBar();
    CFrameWnd* pSite = pFirst != nullptr ? pFirst->GetDockSiteFrame() : nullptr;
    if (pSite == nullptr) return nullptr;
    CKivPDockingControlBar* pPane = KivPDockingBarFromPoint(pSite, ptScreen, nullptr);
    if (pPane == nullptr) return nullptr;
    // A tab stands for its tabbed bar, which holds the place in the group.
    if (CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar()) pPane = pTabbed;
    // The target must lie visibly in a slider group of the main frame, since DockTree gets the
    // group to join from the target's slider.
    if (pPane->GetParentMiniFrame() != nullptr || pPane->GetDefaultSlider() == nullptr ||
        !pPane->IsWindowVisible())
        return nullptr;
    // Both must take each other.
    if (!pPane->CanAcceptBar(pFirst) || !pFirst->CanAcceptBar(pPane)) return nullptr;
    return pPane;
}

BOOL CKivPMultiMiniFrameWnd::DockFrame(int nDockMode, CKivPBaseControlBar* pTarget) {
    // Mode 0 leaves everything in place and still returns TRUE, so TRUE alone does not prove that
    // a pane moved.
    if (nDockMode == 0) return TRUE;
    std::vector<CKivPDockingControlBar*> panes = Panes();
    if (panes.empty()) return CKivPMiniFrameWnd::DockFrame(nDockMode, pTarget);
    auto* pTargetPane = dynamic_cast<CKivPDockingControlBar*>(pTarget);
    if (pTarget != nullptr) {
        // Acceptance is tested here only for a double click. A target coming from OnMoveEnd was
        // found by DockedPaneAt, which has already tested it.
        if (nDockMode == KIVP_DM_DBL_CLICK && !CanAcceptBar(pTarget)) return FALSE;
        if (pTargetPane == nullptr || pTargetPane->GetDefaultSlider() == nullptr ||
            pTargetPane->GetParentMiniFrame() != nullptr)
            return FALSE;
    }
    CFrameWnd* pSite = panes.front()->GetDockSiteFrame();
    if (pSite == nullptr) return FALSE;
    LeaveDragMode();
    CPoint pt;
    ::GetCursorPos(&pt);
    // The first visible pane opens the place (beside the target, or a new
    // group at the frame edge under the cursor); the rest of the tree
    // follows beside it as one block.
    CKivPDockingControlBar* pFirst = AsPane(m_barContainerManager.GetFirstVisibleBar());
    if (pFirst == nullptr) pFirst = panes.front();
    // The tab area is recognised before a side is worked out, since tabs need none.
    // DockFrameAsTabs does its own clean-up of the emptied frame.
    if (pTargetPane != nullptr &&
        pTargetPane->GetDockingStatus(pt, KivPBarGlobals::nDockSensitivity) == KIVP_DOCK_STATUS_TAB)
        return DockFrameAsTabs(pTargetPane);
    DWORD dwSide = 0;
    if (pTargetPane != nullptr) {
        // The target's edge within the docking sensitivity, else the side
        // of the target nearest to the cursor.
        if (!CKivPDockUtils::CheckAlignment(pt, pTargetPane, KivPBarGlobals::nDockSensitivity, FALSE, &dwSide,
                                            CBRS_ALIGN_ANY)) {
            CRect rectTarget;
            pTargetPane->GetWindowRect(rectTarget);
            dwSide = NearestSide(rectTarget, pt);
        }
    } else {
        // The main frame's edge under the cursor, else its dock bar there,
        // else the side the first pane was docked at.
        dwSide = pFirst->FrameEdgeAt(pt);
        if (dwSide == 0) {
            CKivPDockBar* pDockBar = KivPDockBarFromPoint(pSite, pt, KivPBarGlobals::nDockSensitivity, CBRS_ALIGN_ANY);
            dwSide = pDockBar != nullptr ? pDockBar->GetCurrentAlignment()
                                         : pFirst->GetRecentDockInfo().m_dwRecentAlignmentToFrame;
        }
    }
    // The mask keeps only the four alignment bits. If none of the sources above gave a side, there
    // is no edge to open a group at, and the frame stays floating.
    if ((dwSide & CBRS_ALIGN_ANY) == 0) return FALSE;
    // The frame's tree docks whole: its panes keep their places and
    // proportions in it, beside the target or as a new group at the edge.
    if (!DockTree(pSite, pTargetPane, dwSide & CBRS_ALIGN_ANY)) return FALSE;
    if (m_hWnd != nullptr) {
        // The message may destroy this frame, so the handle and rectangle are copied first and no
        // member is read after it. pFirst stays usable: it is now docked in the main frame.
        const HWND hWnd = m_hWnd;
        const CRect rectRecent = m_rectRecentFloat;
        SendMessage(g_nMultiCheckEmptyMessage);
        if (::IsWindow(hWnd))
            ::SetWindowPos(hWnd, nullptr, rectRecent.left, rectRecent.top, rectRecent.Width(), rectRecent.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (nDockMode == KIVP_DM_MOUSE && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0) pFirst->EnterDragMode(TRUE);
    return TRUE;
}

BOOL CKivPMultiMiniFrameWnd::DockTree(CFrameWnd* pSite, CKivPDockingControlBar* pTarget, DWORD dwSide) {
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pSite);
    if (pManager == nullptr) return FALSE;
    std::vector<KivPContainerBar*> moved;
    m_barContainerManager.AddVisibleBarsToList(moved, nullptr);
    if (moved.empty()) return FALSE;
    // Each pane records its current place before anything moves, as the tree it describes is
    // handed over below.
    for (KivPContainerBar* pBar : moved)
        if (CKivPDockingControlBar* pPane = AsPane(pBar)) pPane->StoreRecentDockInfo();
    CKivPSlider* pSlider = nullptr;
    BOOL bDone = FALSE;
    if (pTarget != nullptr) {
        pSlider = pTarget->GetDefaultSlider();
        // These checks come before any pane leaves the floating list, so an early return has
        // nothing to undo.
        if (pSlider == nullptr || pSlider->GetContainerManager() == nullptr) return FALSE;
        for (KivPContainerBar* pBar : moved)
            if (CKivPDockingControlBar* pPane = AsPane(pBar)) RegisterFloatingBar(pPane, FALSE);
        bDone = pSlider->GetContainerManager()->AddContainerManager(m_barContainerManager, pTarget, dwSide, FALSE);
    } else {
        // A new group at the edge, as thick as the frame's panes are across
        // it, within the share of the client area the dock manager gives.
        CRect rectTree;
        GetClientRect(rectTree);
        // CBRS_ORIENT_VERT covers left and right: a group docked there is resized sideways and
        // needs a vertical slider.
        const BOOL bVert = (dwSide & CBRS_ORIENT_VERT) != 0;
        // The rectangle starts as the whole outer edge area and is cut down on one axis only. If a
        // slider were 4 thick, a frame client 250 wide docked left would give a group 254 wide and
        // as high as that area, before AdjustRectToClientArea limits it.
        CRect rect = pManager->GetOuterEdgeBounds();
        switch (dwSide) {
        case CBRS_ALIGN_LEFT: rect.right = rect.left + rectTree.Width() + KIVP_SLIDER_THICKNESS; break;
        case CBRS_ALIGN_RIGHT: rect.left = rect.right - rectTree.Width() - KIVP_SLIDER_THICKNESS; break;
        case CBRS_ALIGN_TOP: rect.bottom = rect.top + rectTree.Height() + KIVP_SLIDER_THICKNESS; break;
        default: rect.top = rect.bottom - rectTree.Height() - KIVP_SLIDER_THICKNESS; break;
        }
        pManager->AdjustRectToClientArea(rect, dwSide);
        // The slider is the strip along the group's inner edge, facing the documents. If a slider
        // were 4 thick, a left group from 0 to 254 would have it at 250 to 254. It is taken from
        // the adjusted rectangle, so it follows any limit applied above.
        CRect rectSlider = rect;
        switch (dwSide) {
        case CBRS_ALIGN_LEFT: rectSlider.left = rect.right - KIVP_SLIDER_THICKNESS; break;
        case CBRS_ALIGN_RIGHT: rectSlider.right = rect.left + KIVP_SLIDER_THICKNESS; break;
        case CBRS_ALIGN_TOP: rectSlider.top = rect.bottom - KIVP_SLIDER_THICKNESS; break;
        default: rectSlider.bottom = rect.top + KIVP_SLIDER_THICKNESS; break;
        }
        pSlider = new CKivPSlider(TRUE, pSite);
        pSlider->SetBarAlignment(dwSide);
        // The number is used up even if Create fails, so no later slider gets the same ID.
        const int nID = CKivPBarContainerManager::GetNextSliderID();
        CKivPBarContainerManager::SetNextSliderID(nID + 1);
        if (!pSlider->Create(WS_VISIBLE | (bVert ? KIVP_SLIDER_VERT : KIVP_SLIDER_HORZ), rectSlider, pSite,
                             static_cast<UINT>(nID))) {
            // Without a window the slider object has to be deleted here. No pane has been moved or
            // taken off the floating list yet, so the frame is left as it was.
            delete pSlider;
            return FALSE;
        }
        for (KivPContainerBar* pBar : moved)
            if (CKivPDockingControlBar* pPane = AsPane(pBar)) RegisterFloatingBar(pPane, FALSE);
        bDone = pSlider->GetContainerManager()->AddContainerManager(m_barContainerManager, FALSE);
        if (bDone) {
            // The group's slider lays its panes out: they are no entries of
            // the dock manager's list of their own.
            for (KivPContainerBar* pBar : moved)
                if (CKivPDockingControlBar* pPane = AsPane(pBar))
                    pManager->RemoveControlBarFromDockManager(pPane, FALSE, FALSE);
            pManager->PlaceNewGroup(pSlider);
            // The full group rectangle is passed, not rectSlider: the slider and the panes beside
            // it share this room.
            pSlider->RepositionSlider(rect, nullptr);
        } else {
            // Once its window exists, the slider is ended through DestroyWindow and not by delete.
            pSlider->DestroyWindow();
        }
    }
    if (!bDone) {
        for (KivPContainerBar* pBar : moved)
            if (CKivPDockingControlBar* pPane = AsPane(pBar)) RegisterFloatingBar(pPane, TRUE);
        return FALSE;
    }
    // The embedded handle is only cleared here. If panes remain in the group, ValidateBar chooses
    // a new one when the check for an empty frame runs.
    m_hEmbeddedBar = nullptr;
    // The side is read back from the slider because it can differ from dwSide. A tree dropped
    // below a pane of a left group has dwSide bottom, yet its panes now belong to a group aligned
    // left.
    const DWORD dwGroupSide = pSlider->GetCurrentAlignment() & CBRS_ALIGN_ANY;
    for (KivPContainerBar* pBar : moved) {
        CKivPDockingControlBar* pPane = AsPane(pBar);
        if (pPane == nullptr || !::IsWindow(pPane->m_hWnd)) continue;
        pPane->m_dwBarStyle &= ~CBRS_FLOATING;
        pPane->SetDefaultSlider(pSlider);
        pPane->SetBarAlignment(dwGroupSide);
        pPane->ShowWindow(SW_SHOWNOACTIVATE);
    }
    // One layout run through the first moved pane comes last, after all the panes have their
    // slider, side and visibility.
    if (AsPane(moved.front()) != nullptr) AsPane(moved.front())->AdjustDockingLayout();
    return TRUE;
}

BOOL CKivPMultiMiniFrameWnd::DockFrameAsTabs(CKivPDockingControlBar* pTarget) {
    // Every pane becomes a tab of the target (the first one turns the
    // target into a tabbed bar); the emptied frame then goes.
    const HWND hWnd = m_hWnd;
    const CRect rectRecent = m_rectRecentFloat;
    BOOL bAny = FALSE;
    // The snapshot matters here, as AttachToTabWnd takes panes out of this frame's group during
    // the loop. Hidden panes are passed over and stay where they are.
    for (CKivPDockingControlBar* pPane : Panes()) {
        if (!::IsWindow(pPane->m_hWnd) || !pPane->IsWindowVisible()) continue;
        RegisterFloatingBar(pPane, FALSE);
        if (pPane->AttachToTabWnd(pTarget, KIVP_DM_OUTLINE, TRUE) != nullptr)
            bAny = TRUE;
        else
            RegisterFloatingBar(pPane, TRUE);
    }
    // From here on the frame may be gone, so the copied handle is tested before any member is
    // used. If no pane joined, the frame is left where it is; otherwise it is hidden when nothing
    // visible remains, then moved, and checked for emptiness last.
    if (!::IsWindow(hWnd)) return bAny;
    if (GetControlBarCount() > 0 && !bAny) return FALSE;
    if (m_barContainerManager.GetVisibleBarCount() == 0) ShowWindow(SW_HIDE);
    ::SetWindowPos(hWnd, nullptr, rectRecent.left, rectRecent.top, rectRecent.Width(), rectRecent.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(g_nMultiCheckEmptyMessage);
    return bAny;
}

void CKivPMultiMiniFrameWnd::DockBarToRecentPlace(CKivPDockingControlBar* pBar) {
    if (pBar == nullptr || m_barContainerManager.HasBar(pBar)) return;
    const KivPRecentGroupPlace& place = pBar->GetRecentDockInfo().m_floating;
    // The stored node, neighbour and side mean something only in the frame they were recorded in.
    // A place that belongs to another frame is ignored, and the pane goes below the first pane.
    const bool bLeftHere = place.hGroup == m_hWnd;
    CFrameWnd* pSiteLeft = DockedSiteOf(pBar);
    if (m_barContainerManager.IsEmpty()) {
        if (pBar->GetParent() != this) pBar->ChangeParent(this, KIVP_DM_DBL_CLICK);
        AddControlBar(pBar);
    } else {
        CKivPBarContainer* pNode = bLeftHere ? pBar->GetRecentContainer(false) : nullptr;
        if (pBar->GetParent() != this) pBar->ChangeParent(this, KIVP_DM_DBL_CLICK);
        // Into the node it left, at its side and share there.
        if (pNode != nullptr && m_barContainerManager.AddControlBarToRecentContainer(pBar, pNode) != nullptr &&
            m_barContainerManager.HasBar(pBar)) {
            // The node has served its purpose: the pane's record lets go of the pointer before the
            // reference is released, so it never points to a node that the release may have freed.
            pBar->GetRecentDockInfo().m_floating.pos.pRecentContainer = nullptr;
            pNode->Release();
        } else {
            // Beside the pane it lay beside when that one is still here,
            // else below the first pane.
            CWnd* pNeighbour = bLeftHere && place.hNeighbour != nullptr && ::IsWindow(place.hNeighbour)
                                   ? CWnd::FromHandlePermanent(place.hNeighbour)
                                   : nullptr;
            auto* pTarget = dynamic_cast<CKivPDockingControlBar*>(pNeighbour);
            DWORD dwSide = place.dwSide;
            // The neighbour may have been closed, docked or moved to another frame since, so it
            // counts only while it is still in this group. The group is not empty in this branch,
            // so there is a first pane to fall back on.
            if (pTarget == nullptr || !m_barContainerManager.HasBar(pTarget)) {
                pTarget = FirstBar();
                dwSide = CBRS_ALIGN_BOTTOM;
            }
            if (!m_barContainerManager.InsertControlBar(pBar, pTarget, dwSide)) {
                // No slider could be made: the pane goes back where it came from.
                pBar->DockToRecentPos();
                return;
            }
        }
        m_barContainerManager.CheckForVisibility();
        RegisterFloatingBar(pBar, TRUE);
    }
    pBar->m_dwBarStyle |= CBRS_FLOATING;
    pBar->ShowControlBar(TRUE, FALSE, FALSE);
    AfterGroupChange();
    CloseUpGroupLeft(pSiteLeft);
    StartRollUpIfAllowed();
}

void CKivPMultiMiniFrameWnd::StoreRecentContainerEx(CKivPDockingControlBar* pBar, BOOL bDocked) {
    if (pBar == nullptr || !m_barContainerManager.HasBar(pBar)) return;
    // The place is stored under the frame's window handle, which DockBarToRecentPlace later
    // compares with its own to tell whether the pane left from here.
    pBar->StoreGroupPlace(bDocked != FALSE, &m_barContainerManager, m_hWnd);
}

BOOL CKivPMultiMiniFrameWnd::DockPaneBack(CKivPDockingControlBar* pBar) {
    if (pBar == nullptr || !m_barContainerManager.HasBar(pBar)) return FALSE;
    LeaveDragMode();
    // Rectangle and place are stored while the pane is still in the tree; once CheckEmpty has
    // docked it, its node, side and neighbour can no longer be read from here.
    SaveRecentRect();
    StoreRecentContainer(pBar);
    const HWND hWnd = m_hWnd;
    const BOOL bDocked = CheckEmpty(pBar);
    if (!::IsWindow(hWnd)) return bDocked;
    // CheckEmpty takes the pane off the floating list before it tries to dock. A pane that could
    // not dock and is still in this group goes back on the list.
    if (!bDocked && m_barContainerManager.HasBar(pBar)) RegisterFloatingBar(pBar, TRUE);
    SendMessage(g_nMultiCheckEmptyMessage);
    return bDocked;
}

BOOL CKivPMultiMiniFrameWnd::DockBarBack() {
    std::vector<CKivPDockingControlBar*> panes = Panes();
    if (panes.empty()) return CKivPMiniFrameWnd::DockBarBack();
    LeaveDragMode();
    const HWND hWnd = m_hWnd;
    BOOL bAny = FALSE;
    // Each pane goes back where it was docked before it floated.
    for (CKivPDockingControlBar* pPane : panes) {
        if (CheckEmpty(pPane)) bAny = TRUE;
    }
    // The docked panes may have taken the frame with them, so the copied handle is tested first.
    // The result is TRUE as soon as one pane docked, even if others stayed.
    if (::IsWindow(hWnd)) SendMessage(g_nMultiCheckEmptyMessage);
    return bAny;
}

BOOL CKivPMultiMiniFrameWnd::CheckEmpty(CKivPDockingControlBar* pBar) {
    // A pane that may not dock on any side is turned away before it leaves the floating list.
    if (pBar == nullptr || !::IsWindow(pBar->m_hWnd) || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0)
        return FALSE;
    RegisterFloatingBar(pBar, FALSE);
    return pBar->DockToRecentPos();
}

void CKivPMultiMiniFrameWnd::RegisterBarCallback(CKivPDockingControlBar* pBar) {
    if (pBar != nullptr && ::IsWindow(pBar->m_hWnd)) RegisterFloatingBar(pBar, TRUE);
}

void CKivPMultiMiniFrameWnd::SaveRecentRect() {
    // The base call comes first, because the loop hands m_rectRecentFloat on to the panes.
    CKivPMiniFrameWnd::StoreRecentRect();
    // Every pane, not only the embedded one, floats back here once docked.
    for (CKivPDockingControlBar* pPane : Panes())
        if (::IsWindow(pPane->m_hWnd)) pPane->GetRecentDockInfo().m_rectRecentFloatingRect = m_rectRecentFloat;
}

// ---- Closing, roll-up, saved state

void CKivPMultiMiniFrameWnd::CloseMiniFrame() {
    if (m_barContainerManager.IsEmpty()) {
        CKivPMiniFrameWnd::CloseMiniFrame();
        return;
    }
    // The frame is hidden before its panes, so they do not vanish one by one on screen. They stay
    // in the tree, and showing one of them brings the frame back through OnShowControlBar.
    ShowWindow(SW_HIDE);
    m_barContainerManager.HideAll();
}

BOOL CKivPMultiMiniFrameWnd::WantsRollUp() const {
    for (CKivPDockingControlBar* pPane : Panes())
        if (::IsWindow(pPane->m_hWnd) && (pPane->GetLibraryStyle() & KIVP_CBRS_ROLLUP) != 0) return TRUE;
    return FALSE;
}

BOOL CKivPMultiMiniFrameWnd::SaveState(LPCTSTR lpszProfileName, UINT) {
    // Each pane stores its own state under the given profile name; the frame's uiID is not used,
    // and the panes' results do not affect the returned TRUE.
    for (CKivPDockingControlBar* pPane : Panes())
        if (::IsWindow(pPane->m_hWnd)) pPane->SaveState(lpszProfileName, -1, static_cast<UINT>(-1));
    return TRUE;
}

BOOL CKivPMultiMiniFrameWnd::LoadState(LPCTSTR lpszProfileName, UINT) {
    for (CKivPDockingControlBar* pPane : Panes())
        if (::IsWindow(pPane->m_hWnd)) pPane->LoadState(lpszProfileName, -1, static_cast<UINT>(-1));
    return TRUE;
}

BOOL CKivPMultiMiniFrameWnd::RestoreBarFromState(CKivPDockManager*) {
    // The check is posted so that an empty frame goes only after the code restoring the layout has
    // returned.
    if (m_barContainerManager.IsEmpty()) {
        PostMessage(g_nMultiCheckEmptyMessage);
        return FALSE;
    }
    std::vector<KivPContainerBar*> lost;
    for (KivPContainerBar* pBar : std::vector<KivPContainerBar*>(m_barContainerManager.GetBars())) {
        CKivPDockingControlBar* pPane = AsPane(pBar);
        // A pane without a window, or one that may no longer float, cannot be shown in this frame.
        // Such entries are collected and leave the tree after the loop.
        if (pPane == nullptr || !::IsWindow(pPane->m_hWnd) || !pPane->CanFloat()) {
            lost.push_back(pBar);
            continue;
        }
        // Visibility is read before the pane changes parent and applied afterwards, so a pane
        // saved as hidden does not appear because of the move.
        const BOOL bVisible = pPane->IsVisible();
        // Out of its group or other frame, into this one, where the loaded
        // tree already gives it its place.
        if (pPane->GetParent() != this) pPane->ChangeParent(this, KIVP_DM_RECT);
        pPane->m_dwBarStyle |= CBRS_FLOATING;
        RegisterBarCallback(pPane);
        pPane->ShowWindow(bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
    for (KivPContainerBar* pBar : lost)
        m_barContainerManager.RemoveControlBar(pBar);
    if (m_barContainerManager.IsEmpty()) {
        PostMessage(g_nMultiCheckEmptyMessage);
        return FALSE;
    }
    // The embedded pane and the tree's visibility are brought up to date before the layout, and
    // the frame is shown last, so it appears with its panes in place. With only hidden panes it
    // stays hidden but keeps them.
    SetEmbeddedFromManager();
    m_barContainerManager.CheckForVisibility();
    AfterGroupChange();
    SetCaptionButtons(m_dwCaptionButtons);
    ShowWindow(m_barContainerManager.GetVisibleBarCount() > 0 ? SW_SHOWNOACTIVATE : SW_HIDE);
    StartRollUpIfAllowed();
    return TRUE;
}

// The same calls store and load, so their order is part of the saved format and must not change.
// Loading only rebuilds the tree; RestoreBarFromState then makes the panes children of this frame.
void CKivPMultiMiniFrameWnd::Serialize(CArchive& ar) {
    // The frame's record (its window is made on loading), then the tree.
    CKivPMiniFrameWnd::Serialize(ar);
    m_barContainerManager.Serialize(ar);
}

// ---- Handlers

int CKivPMultiMiniFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The manager is set up only once the window exists, since m_site stands for that window.
    // Panes cannot be laid out before this.
    m_barContainerManager.Create(&m_site, nullptr, nullptr);
    return 0;
}

void CKivPMultiMiniFrameWnd::OnDestroy() {
    // The flag goes up first: the layout, visibility, removal and empty-check methods all test it,
    // so changes to the panes during destruction do not rearrange the frame or destroy it a second
    // time. Child windows still exist during WM_DESTROY, so the panes can be unregistered by
    // handle.
    m_bDestroying = TRUE;
    for (CKivPDockingControlBar* pPane : Panes())
        if (::IsWindow(pPane->m_hWnd)) RegisterFloatingBar(pPane, FALSE);
    m_hEmbeddedBar = nullptr;
    CKivPMiniFrameWnd::OnDestroy();
}

void CKivPMultiMiniFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CKivPMiniFrameWnd::OnSize(nType, cx, cy);  // lays the tree out
}

void CKivPMultiMiniFrameWnd::OnSizing(UINT fwSide, LPRECT pRect) { CWnd::OnSizing(fwSide, pRect); }

void CKivPMultiMiniFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    // Windows can send this message before WM_CREATE, so GetMinSize has to cope with a manager
    // that OnCreate has not set up yet.
    KivPSz sizeMin;
    m_barContainerManager.GetMinSize(sizeMin);
    CWnd::OnGetMinMaxInfo(lpMMI);
    // The limit is written after the default handling, so it is not overwritten. A rolled up frame
    // gets none, as it has to be smaller than its panes need.
    if (!m_bRolledUp) CalcMinSize(CSize(sizeMin.cx, sizeMin.cy), lpMMI);
}

void CKivPMultiMiniFrameWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // A fast second click on a caption button arrives as a double click and must not dock the
    // panes. The hit test works on screen coordinates, hence the conversion above.
    if (FindCaptionButton(static_cast<UINT>(HitTest(ptScreen, FALSE))) != nullptr) return;
    if (Panes().empty()) {
        CKivPMiniFrameWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    // All places are recorded before the first pane leaves. Storing each one just before its own
    // docking would describe a tree already missing the panes that went earlier.
    SaveRecentRect();
    for (CKivPDockingControlBar* pPane : Panes())
        StoreRecentContainer(pPane);
    DockBarBack();
}

void CKivPMultiMiniFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    CWnd* pLast = m_hLastActiveBar != nullptr && ::IsWindow(m_hLastActiveBar)
                      ? CWnd::FromHandlePermanent(m_hLastActiveBar)
                      : nullptr;
    auto* pLastPane = dynamic_cast<CKivPDockingControlBar*>(pLast);
    // The remembered pane may since have been destroyed or moved elsewhere, so its handle, its MFC
    // object and its membership of this group are all checked before it gets the focus.
    if (pLastPane != nullptr && m_barContainerManager.HasBar(pLastPane)) {
        pLastPane->SetFocus();
    } else if (CKivPBaseControlBar* pFirst = GetFirstVisibleBar()) {
        // If some pane of the frame had the focus before, the first visible one gets it without
        // being asked; otherwise it must be willing to take it.
        if (m_hLastActiveBar != nullptr || pFirst->CanTakeFocus()) pFirst->SetFocus();
    }
    // The null insert-after handle is HWND_TOP, and SWP_NOZORDER is left out on purpose of the
    // call: the top-level window above this frame comes to the front of the z-order without being
    // activated.
    if (CWnd* pTop = GetTopLevelParent())
        if (pTop != this) pTop->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CKivPMultiMiniFrameWnd::OnCheckEmptyMiniFrame(WPARAM, LPARAM) {
    if (m_bDestroying) return 0;
    ValidateBar();
    // Dead panes leave first, then the nodes they emptied, so the tests below see the tree as it
    // really is.
    if (CKivPBarContainer* pRoot = m_barContainerManager.GetRootContainer()) pRoot->ReleaseEmptyContainers();
    if (m_barContainerManager.IsEmpty()) {
        LeaveDragMode();
        // After DestroyWindow no member is touched and the handler returns at once. Code that
        // sends this message has to expect the frame to be gone afterwards.
        if (m_bHideWhenEmpty)
            ShowWindow(SW_HIDE);
        else
            DestroyWindow();
        return 0;
    }
    // A frame whose panes are all hidden is not destroyed, since it still holds their places; it
    // only hides until one of them is shown.
    if (m_barContainerManager.GetVisibleBarCount() == 0) {
        ShowWindow(SW_HIDE);
        LeaveDragMode();
    }
    return 0;
}

LRESULT CKivPMultiMiniFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // The caption is drawn active while the focus is inside the frame.
    CWnd* pFocus = GetFocus();
    const BOOL bActive = pFocus != nullptr && (pFocus == this || IsChild(pFocus));
    // This runs at idle time, again and again, so the caption is repainted only when its state
    // really changes.
    if (bActive != m_bActive) {
        m_bActive = bActive;
        SendMessage(WM_NCPAINT);
    }
    // The pane with the focus is the one that gets it back.
    for (CWnd* p = pFocus; p != nullptr && p != this; p = p->GetParent())
        if (auto* pPane = dynamic_cast<CKivPDockingControlBar*>(p))
            if (m_barContainerManager.HasBar(pPane)) {
                // The walk goes up from the focused window to the nearest ancestor that is a pane
                // of this group. While the focus is outside the frame the remembered handle stays,
                // and OnSetFocus uses it when the frame gets the focus again.
                m_hLastActiveBar = pPane->m_hWnd;
                break;
            }
    // The two TRUE arguments reach nested children as well, but only windows with a permanent MFC
    // object.
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
    return 0;
}
