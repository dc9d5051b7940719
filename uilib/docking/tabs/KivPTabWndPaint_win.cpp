// The tab window's painting, background, size, focus and mouse.
#include "KivPTabWnd.h"

#include "KivPMemDC.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

// OnCommand and OnNotify have no entry here because they override virtual methods of CWnd. A new
// afx_msg handler does need one, or it is never called.
BEGIN_MESSAGE_MAP(CKivPTabWnd, CKivPBaseTabWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CANCELMODE()
    ON_WM_HSCROLL()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

void CKivPTabWnd::DrawTab(CDC* pDC, CKivPTabInfo* pTab, BOOL bActive) {
    if (pTab == nullptr || !pTab->m_bVisible || pTab->m_rect.IsRectEmpty()) return;
    // Under the scroll-left button of style 4.
    if (m_bIsOneNoteStyle && pTab->m_rect.left < m_rectTabsArea.left) return;
    // The theme works with tab indexes, so the record is looked up by its address. iTab stays -1
    // for a record that is not in this window.
    int iTab = -1;
    for (int i = 0; i < m_iTabsNum; i++)
        if (GetTabInfo(i) == pTab) iTab = i;
    CKivPVisualManager::GetInstance()->OnDrawTab(pDC, pTab->m_rect, iTab, bActive, this);
}

// Paints from back to front: background, strip, page frame, inactive tabs, active tab, splitter.
// The active tab has to come after the frame, because it covers the frame's edge to join the page.
void CKivPTabWnd::OnPaint() {
    CPaintDC dcPaint(this);
    CKivPMemDC memDC(dcPaint, this);
    CDC* pDC = &memDC.GetDC();
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const CKivPSystemData& g = KivGlobalData();

    CRect rectClient;
    GetClientRect(&rectClient);
    const int B = GetTabBorderSize();

    // The strip's background, then the frames round the tabs and the page.
    CRect rectStrip = rectClient;
    // The strip spans the full client width and runs from the tabs area to the client edge away
    // from the page, so it also lies behind the buttons.
    if (m_location == LOCATION_TOP) rectStrip.bottom = m_rectTabsArea.bottom;
    else rectStrip.top = m_rectTabsArea.top;
    if (!pTheme->OnFillTabsBackground(pDC, rectClient, this)) pTheme->OnEraseTabsFrame(pDC, rectClient, this);
    pTheme->OnEraseTabsArea(pDC, rectStrip, this);
    if (m_iTabsNum > 0 || !m_bTransparent) {
        CRect rectFrame = m_rectWndArea;
        // The frame lies border + 1 pixels outside the page area: 3 pixels for a border of 2. The
        // themes stretch the active tab by the same amount. The intersection keeps the frame's
        // lines inside the client area.
        rectFrame.InflateRect(B + 1, B + 1);
        rectFrame.IntersectRect(&rectFrame, &rectClient);
        if (B > 0 && !rectFrame.IsRectEmpty()) pTheme->OnDrawTabsFrame(pDC, rectFrame, this);
    }

    // Tabs scrolled partly out end at the strip's ends, not under the buttons.
    const int nSavedDC = pDC->SaveDC();
    // The clip limits the tabs on the left and right alone. Its top and bottom are the client's,
    // since the active tab has to reach out of the strip and over the page's frame.
    pDC->IntersectClipRect(m_rectTabsArea.left, rectClient.top, m_rectTabsArea.right, rectClient.bottom);
    CFont* pOldFont = pDC->SelectObject(GetTabFont(FALSE));
    pDC->SetBkMode(TRANSPARENT);
    // Inactive tabs from the last to the first, so that each overlaps the
    // one after it; the active tab last, on top.
    for (int i = m_iTabsNum - 1; i >= 0; i--) {
        if (i == m_iActiveTab) continue;
        DrawTab(pDC, GetTabInfo(i), FALSE);
    }
    if (CKivPTabInfo* pActive = GetTabInfo(m_iActiveTab); pActive != nullptr && pActive->m_bVisible) {
        // The font is selected here because the theme draws labels in whatever font the DC holds.
        pDC->SelectObject(GetTabFont(m_bFlat || m_bTabOptionB));
        DrawTab(pDC, pActive, TRUE);
        if (m_bFlat && !pActive->m_rect.IsRectEmpty()) {
            // The active flat tab joins the page: its edge toward the page
            // in the tabs' background colour.
            const int y = m_location == LOCATION_TOP ? pActive->m_rect.bottom - 1 : pActive->m_rect.top;
            // The width comes to the tab's width less half the strip's height, which leaves out
            // the sloping right end. A tab 100 wide in a strip 20 high gets 100 - 1 - 10 + 1 = 90
            // pixels, starting one pixel in.
            pDC->FillSolidRect(pActive->m_rect.left + 1, y, pActive->m_rect.Width() - 1 - m_nTabsHeight / 2 + 1, 1,
                               GetTabAreaColor());
        }
    }
    pDC->SelectObject(pOldFont);
    pDC->RestoreDC(nSavedDC);

    if (!m_rectTabSplitter.IsRectEmpty()) {
        CRect rect = m_rectTabSplitter;
        pDC->FillSolidRect(&rect, g.buttonFaceColor);
        pDC->Draw3dRect(&rect, g.buttonHighlightColor, g.buttonDarkShadowColor);
        rect.InflateRect(-1, -1);
        pDC->Draw3dRect(&rect, g.buttonLightColor, g.buttonShadowColor);
    }
    if (m_bFlat && m_scroll.offset > 0 && !m_rectTabsArea.IsRectEmpty()) {
        // Tabs are scrolled out at the left.
        const int top = m_location == LOCATION_TOP ? m_rectTabsArea.top : m_rectTabsArea.top;
        pDC->FillSolidRect(m_rectTabsArea.left, top, 1, m_rectTabsArea.Height() - 2, g.buttonDarkShadowColor);
    }
}

BOOL CKivPTabWnd::OnEraseBkgnd(CDC* pDC) {
    // With tabs present OnPaint covers the whole client area, so erasing first would just add
    // flicker. TRUE also keeps Windows from erasing.
    if (m_bTransparent || m_iTabsNum > 0) return TRUE;
    CRect rect;
    GetClientRect(&rect);
    ::FillRect(pDC->GetSafeHdc(), &rect, KivGlobalData().buttonFaceBrush);
    return TRUE;
}

void CKivPTabWnd::OnSize(UINT nType, int cx, int cy) {
    CKivPBaseTabWnd::OnSize(nType, cx, cy);
    // The bar's width has to be set before RecalcLayout divides the strip. It is worked out afresh
    // from the new client width, so a width dragged with the splitter lasts until the next resize.
    if (m_bSharedScroll)
        m_nHorzScrollWidth = KivPSharedScrollBarWidth(cx, m_nTabsHeight, ::GetSystemMetrics(SM_CXVSCROLL),
                                                      ::GetSystemMetrics(SM_CXHSCROLL));
    RecalcLayout();
    if (m_bIsOneNoteStyle) {
        // Style 4 scrolls by whole tabs, so the layout restarts at the first tab and then scrolls
        // as far as the active tab needs at the new width.
        m_scroll.offset = m_scroll.firstVisible = 0;
        AdjustTabs();
        EnsureVisible(m_iActiveTab);
    }
    SynchronizeScrollBar();
}

void CKivPTabWnd::OnSetFocus(CWnd* pOldWnd) {
    CKivPBaseTabWnd::OnSetFocus(pOldWnd);
    // The tab window does not keep the focus: it goes on to the active page, if that window still
    // exists.
    if (CWnd* pWnd = GetActiveWnd(); pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd())) pWnd->SetFocus();
}

void CKivPTabWnd::OnSysColorChange() {
    CKivPBaseTabWnd::OnSysColorChange();
    // With a colour set by the caller the brush does not depend on the system colours and can
    // stay. The old brush must be deleted first, as a CBrush that still holds a handle cannot take
    // a new one.
    if (m_bFlat && m_clrActiveTabBk == (COLORREF)-1) {
        m_brFlatBack.DeleteObject();
        m_brFlatBack.CreateSolidBrush(GetTabAreaColor());
        Invalidate();
        UpdateWindow();
    }
}

void CKivPTabWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CKivPBaseTabWnd::OnSettingChange(uFlags, lpszSection);
    // A changed system setting can alter the tabs' height, which the layout uses, so the height
    // comes first and the scroll bar last.
    SetTabsHeight();
    RecalcLayout();
    SynchronizeScrollBar();
}

BOOL CKivPTabWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (!m_rectTabSplitter.IsRectEmpty()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        // The splitter's rectangle is in client coordinates, while GetCursorPos gives screen ones.
        ScreenToClient(&pt);
        if (m_rectTabSplitter.PtInRect(pt)) {
            HCURSOR h = KivGlobalData().splitHorzCursor;
            ::SetCursor(h != nullptr ? h : ::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
    }
    return CKivPBaseTabWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CKivPTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_rectTabSplitter.PtInRect(point)) {
        m_bTrackSplitter = TRUE;
        // With the capture, moves and the button's release still arrive here when the mouse leaves
        // the window during the drag.
        SetCapture();
        return;
    }
    // Noted before the base handler runs, so that nothing it does to the tabs can change where the
    // press counts as having landed.
    const BOOL bOnTab = GetTabFromPoint(point) >= 0;
    CKivPBaseTabWnd::OnLButtonDown(nFlags, point);
    if (bOnTab || m_rectTabsArea.PtInRect(point)) return;
    // Anywhere else the press belongs to the child under it.
    CWnd* pChild = ChildWindowFromPoint(point, CWP_SKIPINVISIBLE);
    // ChildWindowFromPoint returns this window itself when no child lies under the point. Sending
    // the message on then would bring it straight back here without end.
    if (pChild != nullptr && pChild->GetSafeHwnd() != m_hWnd) {
        MapWindowPoints(pChild, &point, 1);
        pChild->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    }
}

void CKivPTabWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click over one of the window's buttons is dropped, so it reaches neither the base
    // handler nor a page.
    for (int id : m_lstButtons) {
        CKivPTabButton* pButton = GetTabButton(id);
        CRect rect;
        pButton->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (rect.PtInRect(point)) return;
    }
    CKivPBaseTabWnd::OnLButtonDblClk(nFlags, point);
    if (GetTabFromPoint(point) >= 0 || m_rectTabsArea.PtInRect(point)) return;
    CWnd* pChild = ChildWindowFromPoint(point, CWP_SKIPINVISIBLE);
    if (pChild != nullptr && pChild->GetSafeHwnd() != m_hWnd) {
        MapWindowPoints(pChild, &point, 1);
        pChild->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
    }
}

void CKivPTabWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bTrackSplitter) {
        // Measured against the full area from before the scroll bar took its part. m_rectTabsArea
        // shrinks and grows with the drag itself and would give a moving reference.
        const int nWidth = KivPSplitterDragWidth({m_rectTabsAreaFull.left, m_rectTabsAreaFull.top,
                                                  m_rectTabsAreaFull.right, m_rectTabsAreaFull.bottom},
                                                 point.x, ::GetSystemMetrics(SM_CXHSCROLL));
        // Many moves leave the width unchanged, for instance vertical ones, and these skip the
        // layout.
        if (nWidth != m_nHorzScrollWidth) {
            m_nHorzScrollWidth = nWidth;
            RecalcLayout();
        }
        return;
    }
    CKivPBaseTabWnd::OnMouseMove(nFlags, point);
}

void CKivPTabWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bTrackSplitter) {
        // The flag goes first because ReleaseCapture sends WM_CAPTURECHANGED before it returns.
        // The capture is released just when this window still holds it.
        m_bTrackSplitter = FALSE;
        if (GetCapture() == this) ReleaseCapture();
        return;
    }
    CKivPBaseTabWnd::OnLButtonUp(nFlags, point);
}

void CKivPTabWnd::OnCancelMode() {
    // Ends the drag without a button release, keeping the width reached so far. Unlike
    // OnLButtonUp, this goes on to the base in either case.
    if (m_bTrackSplitter) {
        m_bTrackSplitter = FALSE;
        if (GetCapture() == this) ReleaseCapture();
    }
    CKivPBaseTabWnd::OnCancelMode();
}
