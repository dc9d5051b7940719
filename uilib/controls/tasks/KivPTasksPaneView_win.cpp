// The tasks pane on screen: the layout of its navigation tool bar, scroll
// areas, groups and tasks; painting through the theme; the pointer over
// tasks, captions and scroll areas; the collapse animation and scrolling.
#include "KivPTasksPane.h"
#include "KivPRectConvert.h"

#include "KivPButton.h"
#include "KivPMemDC.h"
#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPTasksLayout.h"
#include "KivPVisualManager.h"

#include <algorithm>

namespace {

// Sent to the status bar when the pointer leaves a task and rests on no other task or caption.
const UINT kIdleMessage = 0xE001;

// Measures one line in the given font. An empty text still gives the font's height, which
// RepositionTasks uses for the bold line height.
int TextHeight(CDC& dc, CFont* pFont, const CString& strText) {
    CFont* pOld = dc.SelectObject(pFont);
    TEXTMETRIC tm = {};
    dc.GetTextMetrics(&tm);
    int cy = tm.tmHeight;
    if (!strText.IsEmpty()) cy = std::max<int>(cy, dc.GetTextExtent(strText).cy);
    dc.SelectObject(pOld);
    return cy;
}

}  // namespace

// Two pixels more than the menu images, whose arrows are drawn in the scroll areas.
int CKivPTasksPane::GetScrollAreaHeight() const { return CKivPMenuImages::Size().cy + 2; }

// Gives the index among the groups of all pages, or -1 when nothing is animated.
int CKivPTasksPane::GetAnimatedGroup() const { return m_pAnimatedGroup != nullptr ? GroupIndex(m_pAnimatedGroup) : -1; }

// ---- Layout

void CKivPTasksPane::RecalcLayout(BOOL bRedraw) {
    if (m_hWnd == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);
    const BOOL bToolbar = IsHostedElsewhere() && GetPagesCount() > 1;
    // The caption is refreshed only when the bar appears or goes, not on each layout. The flag is
    // stored first so that it is current during both calls.
    if (bToolbar != m_bNavigationToolbar) {
        m_bNavigationToolbar = bToolbar;
        UpdateCaptionNavigation();
        UpdateCaption();
    }
    CRect rectArea = rectClient;
    if (m_wndToolBar.GetSafeHwnd() != nullptr) {
        if (bToolbar) {
            // Only the height is taken from the bar; its width follows the client area. With a bar
            // 22 pixels high the area for the groups starts 22 pixels lower.
            const int cy = m_wndToolBar.CalcFixedLayout(FALSE, TRUE).cy;
            m_wndToolBar.SetWindowPos(nullptr, rectClient.left, rectClient.top, rectClient.Width(), cy,
                                      SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            rectArea.top += cy;
        } else if (m_wndToolBar.IsWindowVisible()) {
            m_wndToolBar.ShowWindow(SW_HIDE);
        }
    }
    const CRect rectOldUp = m_rectScrollUp, rectOldDn = m_rectScrollDn;
    // The scroll areas are placed with the range found by the previous layout, because the new
    // range is known only after RepositionTasks. That method posts another WM_SIZE when the lower
    // area no longer fits the result.
    KivPTasksScroll scroll;
    scroll.nMaxPos = m_nMaxScrollPos;
    scroll.nPageSize = m_nScrollPageSize;
    const KivPTasksScrollAreas areas = KivPTasksScrollLayout(KivPRcFromRect(rectArea), m_nScrollPos, scroll, GetScrollAreaHeight());
    // An absent area is stored as all zeros, so two absent ones compare equal below and cause no
    // full repaint.
    m_rectScrollUp = areas.up.IsEmpty() ? CRect(0, 0, 0, 0) : CRect(KivPRectFromRc(areas.up));
    m_rectScrollDn = areas.down.IsEmpty() ? CRect(0, 0, 0, 0) : CRect(KivPRectFromRc(areas.down));
    m_rectTasks = rectArea;
    RepositionTasks();
    // With bRedraw off nothing is invalidated here, and the caller has to do it, as the animation
    // timer does.
    if (bRedraw) {
        if (rectOldUp != m_rectScrollUp || rectOldDn != m_rectScrollDn) Invalidate();
        else InvalidateRect(m_rectTasks);
    }
}

void CKivPTasksPane::RepositionTasks() {
    // Without a window, a page or any room the old rectangles stay as they are.
    if (m_hWnd == nullptr || m_lstPages.empty() || m_rectTasks.IsRectEmpty()) return;
    const int nPage = GetActivePage();
    CClientDC dc(this);
    // The geometry is worked out by KivPTasksLayout from plain numbers. This method gathers the
    // heights and flags, and then copies the resulting rectangles back into the groups and tasks.
    KivPTasksLayoutIn in;
    in.area = KivPRcFromRect(m_rectTasks);
    in.metrics.nMarginVert = GetVertMargin();
    in.metrics.nMarginHorz = GetHorzMargin();
    in.metrics.nGroupSpacing = GetGroupVertOffset();
    in.metrics.nCaptionHeight = GetGroupCaptionHeight();
    in.metrics.nCaptionHorzOffset = GetGroupCaptionHorzOffset();
    in.metrics.nCaptionVertOffset = GetGroupCaptionVertOffset();
    in.metrics.nTasksHorzOffset = GetTasksHorzOffset();
    in.metrics.nIconHorzOffset = GetTasksIconHorzOffset();
    in.metrics.nTaskVertOffset = GetTasksIconVertOffset();
    in.nBoldTextHeight = TextHeight(dc, &m_fontBold, CString());
    in.nImageHeight = m_sizeIcon.cy;
    in.nScrollPos = m_nScrollPos;
    in.bCanCollapse = m_bCanCollapse != FALSE;
    in.nAnimatedHeight = m_nAnimatedHeight;
    std::vector<CKivPTasksGroup*> groups;
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups) {
        // Cleared rectangles keep hidden pages from being hit or painted, and make ShowTaskWindows
        // hide their windows.
        if (pGroup->m_nPageIndex != nPage) {
            // Groups of other pages take no room.
            pGroup->m_rect.SetRectEmpty();
            pGroup->m_rectGroup.SetRectEmpty();
            for (CKivPTask* pTask : pGroup->m_lstTasks) pTask->m_rect.SetRectEmpty();
            continue;
        }
        // The layout counts only the groups of the active page. With group A on page 0 and B and C
        // on the active page 1, C gets index 1 here, the number of groups collected before it.
        if (pGroup == m_pAnimatedGroup) in.nAnimatedGroup = static_cast<int>(groups.size());
        groups.push_back(pGroup);
        KivPTasksGroupIn g;
        // A group without a name has no caption text to make room for. For a named group with an
        // icon the height is at least 16, so a text 13 pixels high still gets 16.
        g.nCaptionTextHeight = pGroup->m_strName.IsEmpty() ? 0 : TextHeight(dc, &m_fontBold, pGroup->m_strName);
        if (!pGroup->m_strName.IsEmpty() && pGroup->m_hIcon != nullptr)
            g.nCaptionTextHeight = std::max(g.nCaptionTextHeight, 16);
        g.bCollapsed = pGroup->m_bIsCollapsed != FALSE;
        g.bBottom = pGroup->m_bIsBottom != FALSE;
        for (CKivPTask* pTask : pGroup->m_lstTasks) {
            KivPTaskIn t;
            t.bVisible = pTask->m_bVisible != FALSE;
            // A task that hosts a window takes the height stored for that window; the others take
            // one line in the pane's normal font.
            if (pTask->m_hwndTask != nullptr) t.nChildHeight = pTask->m_nWindowHeight;
            else t.nTextHeight = TextHeight(dc, GetFont(), pTask->m_strName);
            g.tasks.push_back(t);
        }
        in.groups.push_back(g);
    }
    const KivPTasksLayoutOut out = KivPTasksLayout(in);
    m_nLineHeight = out.nLineHeight;
    // The groups vector was filled in step with in.groups, so the same index finds a group and its
    // result.
    for (size_t g = 0; g < groups.size(); g++) {
        CKivPTasksGroup* pGroup = groups[g];
        pGroup->m_rect = CRect(KivPRectFromRc(out.groups[g].caption));
        pGroup->m_rectGroup = CRect(KivPRectFromRc(out.groups[g].tasksRect));
        for (size_t t = 0; t < pGroup->m_lstTasks.size(); t++) {
            const KivPRc& rc = out.groups[g].tasks[t];
            // A rectangle that is empty in one direction only keeps its coordinates; the
            // IsRectEmpty tests elsewhere still skip it.
            pGroup->m_lstTasks[t]->m_rect = rc.IsEmpty() && rc.Height() <= 0 && rc.Width() <= 0 ? CRect(0, 0, 0, 0)
                                                                                                  : CRect(KivPRectFromRc(rc));
        }
    }
    // The scroll range for the next layout: the whole page against the
    // area without scroll areas.
    CRect rectFull = m_rectTasks;
    if (!m_rectScrollUp.IsRectEmpty()) rectFull.top = m_rectScrollUp.top - 1;
    if (!m_rectScrollDn.IsRectEmpty()) rectFull.bottom = m_rectScrollDn.bottom + 1;
    const KivPTasksScroll scroll = KivPTasksScrollRange(out.nContentHeight, rectFull.Height(), m_nLineHeight);
    const BOOL bScrollChanged = scroll.nMaxPos != m_nMaxScrollPos || scroll.nPageSize != m_nScrollPageSize;
    m_nMaxScrollPos = scroll.nMaxPos;
    m_nScrollPageSize = scroll.nPageSize;
    // A page that has become shorter pulls the position back: at position 8 with a new maximum of
    // 5 it becomes 5.
    if (m_nScrollPos > m_nMaxScrollPos) m_nScrollPos = m_nMaxScrollPos;
    // The hosted windows are moved only now, when their tasks have new rectangles.
    ShowTaskWindows();
    // The scroll areas come and go with the range.
    if (bScrollChanged) {
        KivPTasksScroll now;
        now.nMaxPos = m_nMaxScrollPos;
        now.nPageSize = m_nScrollPageSize;
        const bool bDown = KivPTasksCanScrollDown(m_nScrollPos, now);
        // The message is posted, not sent, so that this layout ends before the next one begins.
        // The zero size in it does no harm to RecalcLayout, which reads the client area itself.
        // Once the range stays the same no further message follows.
        if (bDown != !m_rectScrollDn.IsRectEmpty()) PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    }
}

void CKivPTasksPane::ShowTaskWindows() {
    const int nPage = GetActivePage();
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups) {
        for (CKivPTask* pTask : pGroup->m_lstTasks) {
            // The window belongs to others and may have been destroyed since, so the handle is
            // checked before each use.
            if (pTask->m_hwndTask == nullptr || !::IsWindow(pTask->m_hwndTask)) continue;
            // The rectangle decides together with the page: a task for which the layout left no
            // room has its window hidden too.
            const BOOL bShow = pGroup->m_nPageIndex == nPage && !pTask->m_rect.IsRectEmpty();
            if (bShow)
                ::SetWindowPos(pTask->m_hwndTask, nullptr, pTask->m_rect.left, pTask->m_rect.top,
                               pTask->m_rect.Width(), pTask->m_rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            else
                ::ShowWindow(pTask->m_hwndTask, SW_HIDE);
        }
    }
}

void CKivPTasksPane::SetScrollPos(int nPos) {
    // The position counts lines, not pixels, and is held between 0 and the last known maximum.
    // With a maximum of 0 each request ends at 0.
    nPos = std::max(0, std::min(nPos, m_nMaxScrollPos));
    if (nPos == m_nScrollPos) return;
    m_nScrollPos = nPos;
    RecalcLayout();
    Invalidate();
}

void CKivPTasksPane::OnSize(UINT nType, int cx, int cy) {
    CKivPDockingControlBar::OnSize(nType, cx, cy);
    RecalcLayout();
    // The frame and the child windows are included because the caption and the hosted windows are
    // not covered by the pane's own client painting.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CKivPTasksPane::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CKivPDockingControlBar::OnSettingChange(uFlags, lpszSection);
    // Fonts and metrics may differ after a settings change, so the texts are measured again, once
    // the base class has dealt with the message.
    RecalcLayout();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

// ---- Painting

BOOL CKivPTasksPane::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPTasksPane::OnPaint() {
    CPaintDC dcPaint(this);
    // The whole picture is composed in memory and shown at once. As OnEraseBkgnd erases nothing,
    // each pixel must be painted here.
    CKivPMemDC memDC(dcPaint, this);
    CDC& dc = memDC.GetDC();
    // Each animation step repaints the whole pane, which is costly over a remote connection.
    // OnLButtonUp reads the flag and then folds groups in one step.
    if (KivGlobalData().isRemoteSession) m_bAnimationEnabled = FALSE;
    CRect rectClient;
    GetClientRect(rectClient);
    // Under the tool bar and around the task area the bar's own face.
    CKivPVisualManager::GetInstance()->OnFillBarBackground(&dc, this, rectClient, rectClient);
    OnDrawTasks(&dc, m_rectTasks);
}

void CKivPTasksPane::OnDrawTasks(CDC* pDC, CRect rectWorkArea) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    CRect rectFill = rectWorkArea;
    if (!m_rectScrollUp.IsRectEmpty()) rectFill.top = m_rectScrollUp.top - 1;
    if (!m_rectScrollDn.IsRectEmpty()) rectFill.bottom = m_rectScrollDn.bottom + 1;
    CRect rectBackground = rectFill;
    // The background moves along with the content while the clip region stays put. At position 3
    // with lines of 17 pixels its top lies 51 pixels higher.
    rectBackground.top -= m_nScrollPos * m_nLineHeight;
    {
        CRgn rgnFill;
        rgnFill.CreateRectRgnIndirect(&rectFill);
        pDC->SelectClipRgn(&rgnFill);
        pTheme->OnFillTasksPaneBackground(pDC, rectBackground);
    }
    // From here on the drawing is kept inside the work area, so that a partly scrolled group
    // cannot paint over the tool bar.
    CRgn rgnClip;
    rgnClip.CreateRectRgnIndirect(&rectWorkArea);
    pDC->SelectClipRgn(&rgnClip);
    const int nPage = GetActivePage();
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups) {
        if (pGroup->m_nPageIndex != nPage) continue;
        const BOOL bAnimated = pGroup == m_pAnimatedGroup;
        // A group without a name counts as open even when marked collapsed, since it has no
        // caption to unfold it. A group being folded is already marked collapsed, so its animated
        // height is what keeps it drawn until the end.
        const BOOL bOpen = !pGroup->m_bIsCollapsed || pGroup->m_strName.IsEmpty() || !m_bCanCollapse ||
                           (bAnimated && m_nAnimatedHeight > 0);
        if (bOpen && !pGroup->m_rectGroup.IsRectEmpty())
            pTheme->OnFillTasksGroupInterior(pDC, pGroup->m_rectGroup, pGroup->m_bIsSpecial);
        if (!pGroup->m_rect.IsRectEmpty()) {
            // The bold font is selected for the theme, which draws the caption with it, and must
            // match the one used for measuring in RepositionTasks.
            CFont* pOld = pDC->SelectObject(&m_fontBold);
            pTheme->OnDrawTasksGroupCaptionBar(pDC, pGroup, pGroup == m_pHotGroupCaption, FALSE, m_bCanCollapse);
            pDC->SelectObject(pOld);
        }
        if (!bOpen) continue;
        pTheme->OnDrawTasksGroupAreaBorder(pDC, pGroup->m_rectGroup, pGroup->m_bIsSpecial,
                                           pGroup->m_strName.IsEmpty());
        for (CKivPTask* pTask : pGroup->m_lstTasks) {
            // A task with a window is skipped because that window paints itself.
            if (!pTask->m_bVisible || pTask->m_hwndTask != nullptr || pTask->m_rect.IsRectEmpty()) continue;
            // SelectClipRgn replaces the clip region and does not narrow it, so the task is cut to
            // the work area by hand. In an area ending at 100, a task from 90 to 110 is clipped to
            // 90 to 100.
            CRect rectTask = pTask->m_rect & rectWorkArea;
            if (rectTask.IsRectEmpty()) continue;
            CRgn rgnTask;
            rgnTask.CreateRectRgnIndirect(&rectTask);
            pDC->SelectClipRgn(&rgnTask);
            const BOOL bHot = pTask == m_pHotTask;
            // A task with command 0 keeps the normal font under the pointer, so it does not look
            // like a link.
            CFont* pOld = pDC->SelectObject(bHot && pTask->m_uiCommandID != 0 ? &m_fontUnderline : GetFont());
            pTheme->OnDrawTask(pDC, pTask, &m_lstIcons, bHot, FALSE);
            pDC->SelectObject(pOld);
            // Puts back the wider clip, without which the next caption would be cut to this task.
            pDC->SelectClipRgn(&rgnClip);
        }
    }
    // The scroll areas are drawn last and without a clip, so they lie on top of the tasks.
    pDC->SelectClipRgn(nullptr);
    if (!m_rectScrollUp.IsRectEmpty())
        pTheme->OnDrawTasksScrollArea(pDC, m_rectScrollUp, CKivPMenuImages::IdArowUp, m_iScrollMode < 0);
    if (!m_rectScrollDn.IsRectEmpty())
        pTheme->OnDrawTasksScrollArea(pDC, m_rectScrollDn, CKivPMenuImages::IdArowDown, m_iScrollMode > 0);
}

void CKivPTasksPane::RedrawTask(CKivPTask* pTask) {
    if (pTask != nullptr && !pTask->m_rect.IsRectEmpty()) {
        // The update is immediate, so the pane's hot task must be set before the call for the task
        // to be painted in its new state.
        InvalidateRect(pTask->m_rect);
        UpdateWindow();
    }
}

void CKivPTasksPane::InvalidateGroup(CKivPTasksGroup* pGroup) {
    if (pGroup == nullptr) return;
    CRect rect = pGroup->m_rect;
    // UnionRect ignores an empty rectangle, so a folded group or one without a caption still gives
    // the right area.
    rect.UnionRect(rect, pGroup->m_rectGroup);
    InvalidateRect(rect);
    UpdateWindow();
}

// ---- The pointer

CKivPTask* CKivPTasksPane::TaskFromPoint(CPoint pt) const {
    // Tasks scrolled out of sight keep their rectangles, so the point has to be inside the visible
    // area first.
    if (!m_rectTasks.PtInRect(pt)) return nullptr;
    const int nPage = GetActivePage();
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups) {
        if (pGroup->m_nPageIndex != nPage) continue;
        // The same rule as in painting: a group is closed only if collapsing is allowed and it has
        // a caption.
        if (m_bCanCollapse && pGroup->m_bIsCollapsed && !pGroup->m_strName.IsEmpty()) continue;
        for (CKivPTask* pTask : pGroup->m_lstTasks)
            if (pTask->m_bVisible && pTask->m_bEnabled && pTask->m_hwndTask == nullptr && pTask->m_rect.PtInRect(pt))
                return pTask;
    }
    return nullptr;
}

CKivPTasksGroup* CKivPTasksPane::GroupCaptionFromPoint(CPoint pt) const {
    if (!m_rectTasks.PtInRect(pt)) return nullptr;
    const int nPage = GetActivePage();
    // A folded group is found as well, since its caption is what unfolds it.
    for (CKivPTasksGroup* pGroup : m_lstTaskGroups)
        if (pGroup->m_nPageIndex == nPage && pGroup->m_rect.PtInRect(pt)) return pGroup;
    return nullptr;
}

void CKivPTasksPane::OnMouseMove(UINT nFlags, CPoint point) {
    // Dragging the pane and its caption buttons are the docking bar's.
    if (m_bCaptured || m_nPressedButton != 0 || m_nHotButton != 0) {
        CKivPDockingControlBar::OnMouseMove(nFlags, point);
        return;
    }
    // 1. Over a scroll area with room to scroll: scroll while it rests there.
    KivPTasksScroll scroll;
    scroll.nMaxPos = m_nMaxScrollPos;
    scroll.nPageSize = m_nScrollPageSize;
    int nMode = 0;
    // The mode is also the step in lines per timer tick, -1 up and 1 down. At the end of the range
    // it stays 0, and the move is treated as an ordinary one.
    if (m_rectScrollUp.PtInRect(point) && m_nScrollPos > 0) nMode = -1;
    else if (m_rectScrollDn.PtInRect(point) && KivPTasksCanScrollDown(m_nScrollPos, scroll)) nMode = 1;
    if (nMode != 0) {
        // The timer is started only on entering the area or changing direction; otherwise each
        // small move would restart it and delay the scrolling.
        if (nMode != m_iScrollMode) {
            m_iScrollMode = nMode;
            InvalidateRect(nMode < 0 ? m_rectScrollUp : m_rectScrollDn);
            m_nScrollTimer = SetTimer(kScrollTimer, kScrollInterval, nullptr);
            if (GetCapture() != this) SetCapture();
        }
        return;
    }
    if (m_iScrollMode != 0) StopScrolling();

    // 2. The task and caption under the pointer.
    CKivPTask* pHotTask = TaskFromPoint(point);
    CKivPTasksGroup* pHotGroup = m_bCanCollapse ? GroupCaptionFromPoint(point) : nullptr;
    if (pHotTask != m_pHotTask || pHotGroup != m_pHotGroupCaption) {
        CKivPTask* pOldTask = m_pHotTask;
        CKivPTasksGroup* pOldGroup = m_pHotGroupCaption;
        // Both members are changed before any redraw, because RedrawTask paints at once and
        // OnDrawTasks compares with them.
        m_pHotTask = pHotTask;
        m_pHotGroupCaption = pHotGroup;
        RedrawTask(pOldTask);
        RedrawTask(pHotTask);
        if (pOldGroup != nullptr) InvalidateRect(pOldGroup->m_rect);
        if (pHotGroup != nullptr) InvalidateRect(pHotGroup->m_rect);
        UpdateWindow();
        if (pHotTask != nullptr && pHotTask != pOldTask) SetStatusMessage(pHotTask->m_uiCommandID);
        if (pHotTask == nullptr && pHotGroup == nullptr) {
            if (pOldTask != nullptr) SetStatusMessage(kIdleMessage);
            // The capture is kept while a press is pending, so that the release still comes here.
            if (GetCapture() == this && m_pClickedTask == nullptr && m_pClickedGroupCaption == nullptr)
                ::ReleaseCapture();
        } else if (GetCapture() != this) {
            // With the capture the pane also gets moves outside its window, and can clear the
            // highlight when the pointer leaves.
            SetCapture();
        }
    }
    if (m_pHotTask == nullptr && m_pHotGroupCaption == nullptr && GetCapture() != this)
        CKivPDockingControlBar::OnMouseMove(nFlags, point);
}

void CKivPTasksPane::OnLButtonDown(UINT nFlags, CPoint point) {
    // The body is everything below the navigation tool bar, scroll areas
    // and margins included.
    CRect rectBody;
    GetClientRect(rectBody);
    if (m_bNavigationToolbar && m_wndToolBar.GetSafeHwnd() != nullptr) {
        CRect rectBar;
        m_wndToolBar.GetWindowRect(rectBar);
        // The bar's rectangle comes in screen coordinates and has to be in the pane's own before
        // it is compared.
        ScreenToClient(rectBar);
        rectBody.top = std::max(rectBody.top, rectBar.bottom);
    }
    if (m_nHotButton != 0 || !rectBody.PtInRect(point)) {
        CKivPDockingControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    // 3. The body is no handle: the pane is dragged by its caption only.
    m_pClickedTask = TaskFromPoint(point);
    m_pClickedGroupCaption = m_bCanCollapse ? GroupCaptionFromPoint(point) : nullptr;
    // The press is only remembered; the action waits for the release on the same item. The capture
    // makes sure that release arrives even outside the window.
    if ((m_pClickedTask != nullptr || m_pClickedGroupCaption != nullptr) && GetCapture() != this) SetCapture();
}

void CKivPTasksPane::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_nPressedButton != 0 || m_bCaptured) {
        CKivPDockingControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    // The pressed items are copied and cleared first, since the click handler and the synthetic
    // move below run other code that must find no press pending.
    CKivPTask* pClickedTask = m_pClickedTask;
    CKivPTasksGroup* pClickedGroup = m_pClickedGroupCaption;
    m_pClickedTask = nullptr;
    m_pClickedGroupCaption = nullptr;
    if (GetCapture() == this && m_pHotTask == nullptr && m_pHotGroupCaption == nullptr && m_iScrollMode == 0)
        ::ReleaseCapture();
    // 4. A caption pressed and released on its group folds or unfolds it.
    if (pClickedGroup != nullptr && GroupCaptionFromPoint(point) == pClickedGroup) {
        const BOOL bCollapse = !pClickedGroup->m_bIsCollapsed;
        // Without animation, or with no tasks to reveal, the group changes in one step further
        // down.
        if (m_bAnimationEnabled && !pClickedGroup->m_lstTasks.empty()) {
            // The animated height starts at the open height and moves one
            // line per 30 ms towards 0 or back.
            if (m_nAnimationTimer != 0) KillTimer(kAnimationTimer);
            // Only one group is animated at a time. A group still moving simply jumps to its end,
            // since its flag already holds the final state.
            m_pAnimatedGroup = pClickedGroup;
            m_bAnimatingCollapse = bCollapse;
            // Cleared for the layout pass below only; the new state is stored after this block.
            pClickedGroup->m_bIsCollapsed = FALSE;
            RepositionTasks();
            m_nAnimatedFullHeight = pClickedGroup->m_rectGroup.Height();
            m_nAnimatedHeight = bCollapse ? m_nAnimatedFullHeight : 0;
            m_dwAnimationTick = ::GetTickCount();
            m_nAnimationTimer = SetTimer(kAnimationTimer, kAnimationInterval, nullptr);
        }
        // The final state is set at the start of the animation, so it is right even if the timer
        // never finishes.
        pClickedGroup->m_bIsCollapsed = bCollapse;
        RecalcLayout();
        Invalidate();
        UpdateWindow();
        // A synthetic move finds what lies under the pointer now.
        SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        return;
    }
    if (pClickedTask != nullptr && TaskFromPoint(point) == pClickedTask) {
        // The indexes and the command are read before the handler runs, and the task is not
        // touched afterwards, so the handler may change the groups.
        const int nGroup = GroupIndex(pClickedTask->m_pGroup);
        OnClickTask(nGroup, TaskIndex(pClickedTask), pClickedTask->m_uiCommandID, pClickedTask->m_dwUserData);
        return;
    }
    // The docking bar sees the release only if the press was not on a task or caption.
    if (pClickedTask == nullptr && pClickedGroup == nullptr) CKivPDockingControlBar::OnLButtonUp(nFlags, point);
}

void CKivPTasksPane::OnCancelMode() {
    CKivPDockingControlBar::OnCancelMode();
    StopScrolling();
    CKivPTask* pOldTask = m_pHotTask;
    CKivPTasksGroup* pOldGroup = m_pHotGroupCaption;
    // Cleared before the redraw below, so the old task is painted in its normal state.
    m_pHotTask = m_pClickedTask = nullptr;
    m_pHotGroupCaption = m_pClickedGroupCaption = nullptr;
    if (GetCapture() == this) ::ReleaseCapture();
    RedrawTask(pOldTask);
    if (pOldGroup != nullptr) InvalidateRect(pOldGroup->m_rect);
}

BOOL CKivPTasksPane::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        // The message carries no position, so the pointer is read from the system.
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // The hand stays during a press even when the pointer has moved off the item.
        const BOOL bHand = m_pClickedTask != nullptr || m_pClickedGroupCaption != nullptr ||
                           TaskFromPoint(pt) != nullptr || (m_bCanCollapse && GroupCaptionFromPoint(pt) != nullptr);
        if (bHand) {
            ::SetCursor(KivPHandCursor());
            return TRUE;
        }
    }
    return CKivPDockingControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Timers: the collapse animation (4) and scrolling (5)

void CKivPTasksPane::StopScrolling() {
    if (m_nScrollTimer != 0 && m_hWnd != nullptr) KillTimer(kScrollTimer);
    // Cleared even without a window, so that no stale timer is killed later.
    m_nScrollTimer = 0;
    if (m_iScrollMode == 0) return;
    m_iScrollMode = 0;
    if (m_hWnd == nullptr) return;
    InvalidateRect(m_rectScrollUp);
    InvalidateRect(m_rectScrollDn);
    // The capture stays while a task or caption is hot, because the highlight still depends on it.
    if (GetCapture() == this && m_pHotTask == nullptr && m_pHotGroupCaption == nullptr) ::ReleaseCapture();
}

void CKivPTasksPane::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kScrollTimer) {
        // A resting pointer sends no moves, so its position is read anew at each tick.
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        KivPTasksScroll scroll;
        scroll.nMaxPos = m_nMaxScrollPos;
        scroll.nPageSize = m_nScrollPageSize;
        const BOOL bStay = m_iScrollMode < 0 ? (m_rectScrollUp.PtInRect(pt) && m_nScrollPos > 0)
                                             : (m_rectScrollDn.PtInRect(pt) && KivPTasksCanScrollDown(m_nScrollPos, scroll));
        // Mode 0 would fall into the downward branch above, so it is tested separately.
        if (m_iScrollMode == 0 || !bStay) {
            StopScrolling();
            return;
        }
        // One line per tick, and the layout must follow because the task rectangles depend on the
        // position.
        m_nScrollPos = std::max(0, std::min(m_nScrollPos + m_iScrollMode, m_nMaxScrollPos));
        RecalcLayout();
        Invalidate();
        UpdateWindow();
        return;
    }
    if (nIDEvent == kAnimationTimer) {
        // A timer left without its group ends itself.
        if (m_pAnimatedGroup == nullptr) {
            KillTimer(kAnimationTimer);
            m_nAnimationTimer = 0;
            return;
        }
        const DWORD dwNow = ::GetTickCount();
        // The elapsed time is rounded to whole steps, so late ticks catch up. With an interval of
        // 30 ms, 70 ms gives (70 + 15) / 30 = 2 steps. After 14 ms it gives 0, and the old tick is
        // kept so that the time adds up. The unsigned difference also holds when the tick count
        // wraps.
        const int nSteps = static_cast<int>((dwNow - m_dwAnimationTick + kAnimationInterval / 2) / kAnimationInterval);
        if (nSteps <= 0) return;
        m_dwAnimationTick = dwNow;
        const int nDelta = nSteps * m_nLineHeight;
        m_nAnimatedHeight += m_bAnimatingCollapse ? -nDelta : nDelta;
        const BOOL bDone = m_nAnimatedHeight <= 0 || m_nAnimatedHeight >= m_nAnimatedFullHeight;
        if (bDone) {
            KillTimer(kAnimationTimer);
            m_nAnimationTimer = 0;
            // The group is released before the last layout, so that it is placed and drawn by its
            // collapsed flag alone.
            m_pAnimatedGroup = nullptr;
            m_nAnimatedHeight = 0;
        }
        RecalcLayout(FALSE);
        Invalidate();
        UpdateWindow();
        return;
    }
    CKivPDockingControlBar::OnTimer(nIDEvent);
}
