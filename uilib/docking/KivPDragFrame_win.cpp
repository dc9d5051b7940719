/*
 * Draws drag outlines straight on the desktop by XOR, so the same frame drawn twice vanishes.
 * MoveDragFrame shifts the outline by the cursor's movement and passes it to DrawDragRect, which
 * first erases the one held in g_rectOnScreen. DrawTabbedOutline marks a target bar with a body
 * and a tab, and tracks that separately in m_bDragFrameDrawn. Init must supply the dragged window
 * first, as moving and ending do nothing without it.
 */
#include "KivPDragFrame.h"

#include "KivPBaseControlBar.h"
#include "KivPSystemData.h"

namespace {

// What DrawDragRect last put on the desktop (XOR: drawing it again erases it).
CRect g_rectOnScreen;

// The desktop's DC, locked against window updates while an outline is drawn.
class CDesktopDC : public CDC {
public:
    // DCX_LOCKWINDOWUPDATE allows drawing even while LockWindowUpdate holds the screen. If no DC
    // is obtained m_hDC stays null, which the users of this class test.
    CDesktopDC() { Attach(::GetDCEx(::GetDesktopWindow(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE)); }
    ~CDesktopDC() override {
        // Detached first, because the CDC destructor would call DeleteDC on a handle that has to
        // go back through ReleaseDC.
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
    // nWidthLast must be the width the old outline was drawn with, or the XOR leaves stray pixels
    // behind.
    if (!bFirst && !g_rectOnScreen.IsRectEmpty()) XorFrame(*pDC, g_rectOnScreen, nWidthLast);
    g_rectOnScreen.SetRectEmpty();
    if (lpRect != nullptr && !::IsRectEmpty(lpRect)) {
        XorFrame(*pDC, CRect(lpRect), nWidth);
        g_rectOnScreen = *lpRect;
    }
}

void CKivPDragFrame::MoveDragFrame(BOOL bFirst) {
    if (m_pDraggedWnd == nullptr) return;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    if (bFirst) {
        m_pDraggedWnd->GetWindowRect(m_rectDrag);
        m_ptHot = ptCursor;
        DrawDragRect(m_rectDrag, TRUE, m_nFrameSize, m_nFrameSize);
        m_rectLastDrawn = m_rectDrag;
        return;
    }
    // m_ptHot is the cursor's last position, not the drag's start: a move from (100, 100) to (110,
    // 95) shifts the outline by (10, -5).
    m_rectDrag.OffsetRect(ptCursor - m_ptHot);
    m_ptHot = ptCursor;
    DrawDragRect(m_rectDrag, m_rectLastDrawn.IsRectEmpty(), m_nFrameSize, m_nFrameSize);
    m_rectLastDrawn = m_rectDrag;
}

void CKivPDragFrame::DrawTabbedOutline(CKivPBaseControlBar* pTarget, BOOL bErase) {
    if (pTarget == nullptr) return;
    CRect rect;
    pTarget->GetWindowRect(rect);
    const int h = 20, w = m_nFrameSize;  // tab height of the tabbed outline
    CRect rectBody(rect.left, rect.top, rect.right, rect.bottom - h);
    CRect rectTab(rect.left + 10, rect.bottom - h, rect.left + 50, rect.bottom);
    // A narrow target gets a shorter tab: with left 0, right 40 and w 4, the tab ends at 32
    // instead of 50.
    if (rect.left + 50 >= rect.right) rectTab.right = rect.right - w - 4;
    CDesktopDC dc;
    if (dc.m_hDC == nullptr) return;
    CDC* pDC = &dc;
    // XOR: drawn once erases, drawn again shows.
    const int nTimes = (!bErase && m_bDragFrameDrawn) ? 2 : 1;
    for (int i = 0; i < nTimes; i++) {
        XorFrame(*pDC, rectBody, w);
        XorFrame(*pDC, rectTab, w);
    }
    m_bDragFrameDrawn = !bErase;
    m_pTargetBar = bErase ? nullptr : pTarget;
}

void CKivPDragFrame::EndDrawDragFrame(BOOL bClearTarget) {
    if (m_pDraggedWnd == nullptr) return;
    if (!m_bTabPending) {
        // The outline still on the screen goes: drawn once more over itself.
        if (!m_rectLastDrawn.IsRectEmpty()) DrawDragRect(nullptr, FALSE, m_nFrameSize, m_nFrameSize);
    } else {
        m_bDockPending = TRUE;
    }
    if (bClearTarget && m_pTargetBar != nullptr && m_bDragFrameDrawn) DrawTabbedOutline(m_pTargetBar, TRUE);
    m_nInsertedTabID = -1;
    m_rectDrag.SetRectEmpty();
    m_rectExpectedDocked.SetRectEmpty();
    m_rectLastDrawn.SetRectEmpty();
    // If the tab outline was erased just above, m_pTargetBar is already null here; otherwise the
    // last target is remembered.
    m_pPrevTargetBar = m_pTargetBar;
    m_pTargetBar = nullptr;
    m_bDockPending = FALSE;
}
