#include "KivPDragFrame.h"

#include "KivPBarGlobals.h"
#include "KivPBaseControlBar.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockManager.h"
#include "KivPDockUtils.h"
#include "KivPDockingControlBar.h"
#include "KivPPaneSizing.h"
#include "KivPStaticDockingBar.h"
#include "KivPSystemData.h"

namespace {

// What DrawDragRect last put on the desktop (XOR: drawing it again erases it).
CRect g_rectOnScreen;

// The desktop's DC, locked against window updates while an outline is drawn.
class CDesktopDC : public CDC {
public:
    CDesktopDC() { Attach(::GetDCEx(::GetDesktopWindow(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE)); }
    ~CDesktopDC() override {
        HDC hDC = Detach();
        if (hDC != nullptr) ::ReleaseDC(::GetDesktopWindow(), hDC);
    }
};

void XorFrame(CDC& dc, const CRect& rect, int nWidth) {
    const CSize size(nWidth, nWidth);
    dc.DrawDragRect(rect, size, nullptr, size);
}

}  // namespace

CKivPDragFrame::CKivPDragFrame() : m_nFrameSize(KivGlobalData().dragFrameThicknessFloat) {}

CKivPDragFrame::~CKivPDragFrame() = default;

void CKivPDragFrame::Init(CWnd* pDraggedWnd) { m_pDraggedWnd = pDraggedWnd; }

void CKivPDragFrame::DrawDragRect(LPCRECT lpRect, BOOL bFirst, int nWidth, int nWidthLast) {
    CDesktopDC dc;
    if (dc.m_hDC == nullptr) return;
    CDC* pDC = &dc;
    if (!bFirst && !g_rectOnScreen.IsRectEmpty()) XorFrame(*pDC, g_rectOnScreen, nWidthLast);
    g_rectOnScreen.SetRectEmpty();
    if (lpRect != nullptr && !::IsRectEmpty(lpRect)) {
        XorFrame(*pDC, CRect(lpRect), nWidth);
        g_rectOnScreen = *lpRect;
    }
}

void CKivPDragFrame::DrawOutline(LPCRECT lpRect, BOOL bFirst) {
    if (lpRect != nullptr) m_rectAllDrawn.UnionRect(m_rectAllDrawn, lpRect);
    // A docking pane draws its own outline; other windows get the plain one.
    if (auto* pPane = dynamic_cast<CKivPDockingControlBar*>(m_pDraggedWnd))
        pPane->DrawDragOutline(lpRect, bFirst, m_nFrameSize, m_nFrameSize);
    else
        DrawDragRect(lpRect, bFirst, m_nFrameSize, m_nFrameSize);
}

void CKivPDragFrame::MoveDragFrame(BOOL bFirst) {
    if (m_pDraggedWnd == nullptr) return;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    if (bFirst) {
        // XOR erases only over pixels that stayed as they were: a window
        // still to paint under the first outline (a frame just made or
        // shown for the drag) would paint over it and keep the pattern of
        // the erasing pass. Its painting comes first.
        ::RedrawWindow(::GetAncestor(m_pDraggedWnd->GetSafeHwnd(), GA_ROOT), nullptr, nullptr,
                       RDW_UPDATENOW | RDW_ALLCHILDREN);
        m_pDraggedWnd->GetWindowRect(m_rectDrag);
        m_rectFirstDrawn = m_rectDrag;
        m_ptHot = ptCursor;
        DrawOutline(m_rectDrag, TRUE);
        m_rectLastDrawn = m_rectDrag;
        return;
    }
    m_rectDrag.OffsetRect(ptCursor - m_ptHot);
    m_ptHot = ptCursor;
    // A docking pane shows where it would go: a tab outline over a pane
    // that would take it as a tab, the docked place at a frame edge or
    // beside a pane, else its outline.
    CRect rectShow = m_rectDrag;
    CKivPBaseControlBar* pTabTarget = nullptr;
    if (auto* pPane = dynamic_cast<CKivPDockingControlBar*>(m_pDraggedWnd))
        PreviewDocking(pPane, ptCursor, rectShow, pTabTarget);
    // Over a tabbed bar the stand-in pane shows the tab it would get; over
    // a lone pane the tabbed outline shows the group it would form.
    CKivPBaseTabbedBar* pTabbedTarget = TabbedBarOf(pTabTarget);
    if (pTabTarget != m_pTargetBar || (pTabTarget != nullptr && !m_bDragFrameDrawn && !m_bTabPending)) {
        if (m_pTargetBar != nullptr && m_bTabPending) RemovePendingTab();
        if (m_pTargetBar != nullptr && m_bDragFrameDrawn) DrawTabbedOutline(m_pTargetBar, TRUE);
        if (pTabbedTarget != nullptr) InsertPendingTab(pTabbedTarget);
        else if (pTabTarget != nullptr) DrawTabbedOutline(pTabTarget, FALSE);
    }
    if (pTabTarget != nullptr) {
        if (!m_rectLastDrawn.IsRectEmpty()) DrawOutline(nullptr, FALSE);
        m_rectLastDrawn.SetRectEmpty();
        return;
    }
    DrawOutline(rectShow, m_rectLastDrawn.IsRectEmpty());
    m_rectLastDrawn = rectShow;
}

void CKivPDragFrame::PreviewDocking(CKivPDockingControlBar* pPane, CPoint pt, CRect& rectShow,
                                    CKivPBaseControlBar*& pTabTarget) {
    pTabTarget = nullptr;
    CFrameWnd* pFrame = pPane->GetDockSiteFrame();
    if (pFrame == nullptr || (::GetKeyState(VK_CONTROL) & 0x8000) != 0) return;
    CKivPDockingControlBar* pTarget = KivPDockingBarFromPoint(pFrame, pt, pPane);
    if (pTarget != nullptr && (pTarget == pPane || pTarget->GetParentMiniFrame() != nullptr)) pTarget = nullptr;
    const int nSensitivity = KivPBarGlobals::nDockSensitivity;
    if (pTarget != nullptr) {
        const int nStatus = pTarget->GetDockingStatus(pt, nSensitivity);
        if (nStatus == KIVP_DOCK_STATUS_TAB && pTarget->CanAcceptBar(pPane) && pPane->CanBeAttached()) {
            pTabTarget = pTarget;
            return;
        }
        DWORD dwSide = 0;
        if (nStatus == KIVP_DOCK_STATUS_BESIDE &&
            CKivPDockUtils::CheckAlignment(pt, pTarget, nSensitivity, FALSE, &dwSide)) {
            // Half of the pane it would share its place with.
            CRect rect;
            pTarget->GetWindowRect(rect);
            switch (dwSide & CBRS_ALIGN_ANY) {
            case CBRS_ALIGN_LEFT: rect.right = rect.left + rect.Width() / 2; break;
            case CBRS_ALIGN_RIGHT: rect.left = rect.right - rect.Width() / 2; break;
            case CBRS_ALIGN_TOP: rect.bottom = rect.top + rect.Height() / 2; break;
            default: rect.top = rect.bottom - rect.Height() / 2; break;
            }
            rectShow = rect;
        }
        return;
    }
    const DWORD dwEdge = pPane->FrameEdgeAt(pt);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    if (dwEdge == 0 || pManager == nullptr) return;
    // Along the frame's edge, as thick as it would dock there.
    CRect rectOuter = pManager->GetOuterEdgeBounds(), rectFree = pManager->GetClientAreaBounds();
    pFrame->ClientToScreen(rectOuter);
    const BOOL bVert = (dwEdge & CBRS_ORIENT_VERT) != 0;
    const int nExtent =
        KivPDockedExtent(pPane->GetRecentSideExtent(dwEdge), bVert ? rectOuter.Width() : rectOuter.Height(),
                         bVert ? rectFree.Width() : rectFree.Height());
    CRect rect = rectOuter;
    switch (dwEdge & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT: rect.right = rect.left + nExtent; break;
    case CBRS_ALIGN_RIGHT: rect.left = rect.right - nExtent; break;
    case CBRS_ALIGN_TOP: rect.bottom = rect.top + nExtent; break;
    default: rect.top = rect.bottom - nExtent; break;
    }
    rectShow = rect;
}

void CKivPDragFrame::DrawTabbedOutline(CKivPBaseControlBar* pTarget, BOOL bErase) {
    if (pTarget == nullptr) return;
    CRect rect;
    pTarget->GetWindowRect(rect);
    const int h = KivGlobalData().tabHeight, w = m_nFrameSize;
    CRect rectBody(rect.left, rect.top, rect.right, rect.bottom - h);
    CRect rectTab(rect.left + 10, rect.bottom - h, rect.left + 50, rect.bottom);
    if (rect.left + 50 >= rect.right) rectTab.right = rect.right - w - 4;
    CDesktopDC dc;
    if (dc.m_hDC == nullptr) return;
    CDC* pDC = &dc;
    // XOR: drawn once erases, drawn again shows.
    const int nTimes = (!bErase && m_bDragFrameDrawn) ? 2 : 1;
    m_rectAllDrawn.UnionRect(m_rectAllDrawn, rect);
    for (int i = 0; i < nTimes; i++) {
        XorFrame(*pDC, rectBody, w);
        XorFrame(*pDC, rectTab, w);
    }
    m_bDragFrameDrawn = !bErase;
    m_pTargetBar = bErase ? nullptr : pTarget;
}

CKivPBaseTabbedBar* CKivPDragFrame::TabbedBarOf(CKivPBaseControlBar* pTarget) {
    if (pTarget == nullptr) return nullptr;
    if (auto* pTabbed = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pTarget)) return pTabbed;
    return pTarget->GetParentTabbedBar();
}

void CKivPDragFrame::InsertPendingTab(CKivPBaseTabbedBar* pTarget) {
    CString strLabel;
    if (m_pDraggedWnd != nullptr) m_pDraggedWnd->GetWindowText(strLabel);
    m_nInsertedTabID = CKivPStaticDockingBar::Instance().InsertInto(pTarget, strLabel);
    if (m_nInsertedTabID < 0) {
        DrawTabbedOutline(pTarget, FALSE);
        return;
    }
    m_bTabPending = TRUE;
    m_pTargetBar = pTarget;
}

void CKivPDragFrame::RemovePendingTab() {
    if (m_bTabPending) CKivPStaticDockingBar::Instance().RemoveFrom(TabbedBarOf(m_pTargetBar), m_nInsertedTabID);
    m_bTabPending = FALSE;
    m_nInsertedTabID = -1;
    m_pTargetBar = nullptr;
}

void CKivPDragFrame::EndDrawDragFrame(BOOL bClearTarget) {
    if (m_pDraggedWnd == nullptr) return;
    if (!m_bTabPending) {
        // The outline still on the screen goes: drawn once more over itself.
        if (!m_rectLastDrawn.IsRectEmpty()) DrawOutline(nullptr, FALSE);
    } else {
        m_bDockPending = TRUE;
    }
    // The stand-in's tab leaves the tabbed bar before the dragged pane may
    // take its place there.
    CKivPBaseControlBar* pTarget = m_pTargetBar;
    if (m_bTabPending) RemovePendingTab();
    else if (bClearTarget && m_pTargetBar != nullptr && m_bDragFrameDrawn) DrawTabbedOutline(m_pTargetBar, TRUE);
    m_pTargetBar = pTarget;
    RepaintUnderFirstOutline();
    RepaintUnderOutlines();
    m_nInsertedTabID = -1;
    m_rectDrag.SetRectEmpty();
    m_rectExpectedDocked.SetRectEmpty();
    m_rectLastDrawn.SetRectEmpty();
    m_pPrevTargetBar = m_pTargetBar;
    m_pTargetBar = nullptr;
    m_bDockPending = FALSE;
}

void CKivPDragFrame::RepaintUnderFirstOutline() {
    const CRect rectFirst = m_rectFirstDrawn;
    m_rectFirstDrawn.SetRectEmpty();
    const HWND hDragged = m_pDraggedWnd != nullptr ? m_pDraggedWnd->GetSafeHwnd() : nullptr;
    if (rectFirst.IsRectEmpty() || hDragged == nullptr || !::IsWindow(hDragged)) return;
    // The first outline lay on the dragged window itself. Where the system
    // puts a window's painting on the screen later than it is painted (the
    // drag may start before a new frame's painting reached the screen),
    // that painting covered the first outline and the pass that erased it
    // left the pattern on the window instead: the window paints again. In
    // its own terms, so that it holds wherever the drop moves it.
    const HWND hRoot = ::GetAncestor(hDragged, GA_ROOT);
    CRect rect = rectFirst;
    ::MapWindowPoints(nullptr, hRoot, reinterpret_cast<LPPOINT>(&rect), 2);
    ::RedrawWindow(hRoot, rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CKivPDragFrame::RepaintUnderOutlines() {
    const CRect rectAll = m_rectAllDrawn;
    m_rectAllDrawn.SetRectEmpty();
    if (rectAll.IsRectEmpty()) return;
    // A window that painted between the drawing of an outline and its
    // erasing (its painting reached the screen late, or it was invalidated
    // while the drag went on: the group a torn-off tab left lays itself out
    // again) kept the pattern of the erasing pass, across the panes and the
    // status bar: every shown window of the program there paints again.
    struct Walk {
        CRect rect;
        static BOOL CALLBACK Repaint(HWND hWnd, LPARAM lParam) {
            const CRect& rectAll = reinterpret_cast<Walk*>(lParam)->rect;
            CRect rectWnd, rectBoth;
            if (!::IsWindowVisible(hWnd) || !::GetWindowRect(hWnd, rectWnd) ||
                !rectBoth.IntersectRect(rectWnd, rectAll))
                return TRUE;
            // In client terms; the parts on its frame paint with RDW_FRAME.
            ::MapWindowPoints(nullptr, hWnd, reinterpret_cast<LPPOINT>(&rectBoth), 2);
            ::RedrawWindow(hWnd, rectBoth, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            return TRUE;
        }
    } walk{rectAll};
    ::EnumThreadWindows(::GetCurrentThreadId(), &Walk::Repaint, reinterpret_cast<LPARAM>(&walk));
}
