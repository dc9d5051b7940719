/*
 * Runs the outlook bar's stacked page buttons: layout, painting, activation, drag feedback and
 * moving pages between bars. RecalcLayout stores the button rectangles in the tab infos and the
 * page rectangle in m_rectPage; painting, hit testing and the tab area then work from those, so a
 * change of active tab, size or border has to pass through it. Tearing a page off and pulling one
 * in from another bar both take its tab out through RemoveTabOf, which keeps the page window
 * alive.
 */
#include "KivPOutlookWnd.h"

#include "KivPMemDC.h"
#include "KivPOutlookBar.h"
#include "KivPOutlookBarDockingPane.h"
#include "KivPOutlookBarPane.h"
#include "KivPOutlookGeometry.h"
#include "KivPSystemData.h"
#include "KivPToolbarClipboard.h"
#include "KivPVisualManager.h"

#include <memory>

IMPLEMENT_DYNCREATE(CKivPOutlookWnd, CKivPBaseTabWnd)

BEGIN_MESSAGE_MAP(CKivPOutlookWnd, CKivPBaseTabWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// The library's hand cursor over the page buttons, loaded once.
const UINT kHandCursorId = 16919;

KivPRc ToRc(const CRect& r) { return KivPRc{r.left, r.top, r.right, r.bottom}; }
CRect OutlookRect(const KivPRc& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// The outlook page a tab holds (directly, or inside a wrapper bar).
CKivPOutlookBarPane* PageOf(CKivPBaseTabWnd* pTabs, int iTab) {
    // The direct window is tried first; the second lookup finds a page that sits inside a wrapper.
    if (auto* p = DYNAMIC_DOWNCAST(CKivPOutlookBarPane, pTabs->GetTabWnd(iTab))) return p;
    return DYNAMIC_DOWNCAST(CKivPOutlookBarPane, pTabs->GetTabWndNoWrapper(iTab));
}

// Carries the wanted id and owner into the enumeration callbacks and the found page back out.
struct PageSearch {
    int nID;
    HWND hOwner;
    CKivPOutlookBarPane* pFound;
};

BOOL CALLBACK FindPageIn(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<PageSearch*>(lParam);
    // Returning TRUE continues the enumeration. A window that has the id but is no outlook page
    // also lets the search go on, because pFound stays null.
    if (::GetDlgCtrlID(hWnd) != s->nID) return TRUE;
    s->pFound = DYNAMIC_DOWNCAST(CKivPOutlookBarPane, CWnd::FromHandlePermanent(hWnd));
    return s->pFound == nullptr;
}

BOOL CALLBACK FindPageInOwned(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<PageSearch*>(lParam);
    // Of the thread's top-level windows, those owned directly by the frame are searched; the rest
    // are passed over.
    if (::GetWindow(hWnd, GW_OWNER) != s->hOwner) return TRUE;
    ::EnumChildWindows(hWnd, FindPageIn, lParam);
    return s->pFound == nullptr;
}

// An outlook page of this id among the frame's windows or those of its
// floating frames.
CKivPOutlookBarPane* FindPage(CWnd* pFrame, int nID) {
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr || nID <= 0) return nullptr;
    PageSearch search{nID, pFrame->m_hWnd, nullptr};
    ::EnumChildWindows(pFrame->m_hWnd, FindPageIn, reinterpret_cast<LPARAM>(&search));
    // Floating frames are owned windows, not children, so the first enumeration cannot reach them.
    if (search.pFound == nullptr)
        ::EnumThreadWindows(::GetCurrentThreadId(), FindPageInOwned, reinterpret_cast<LPARAM>(&search));
    return search.pFound;
}

}  // namespace

CKivPOutlookWnd::CKivPOutlookWnd() {
    m_bEnableTabSwap = FALSE;
}

CKivPOutlookWnd::~CKivPOutlookWnd() = default;

BOOL CKivPOutlookWnd::Create(const CRect& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParentWnd,
                        nID);
}

int CKivPOutlookWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPBaseTabWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // RecalcLayout does nothing while the tab height is 0, so the height is set as soon as the
    // window exists.
    SetTabsHeight();
    return 0;
}

void CKivPOutlookWnd::SetBorderSize(int nSize) {
    m_nBorderSize = nSize;
    RecalcLayout();
}

void CKivPOutlookWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

// Takes a client point. It is converted to screen coordinates because GetTabArea returns its
// rectangles in those when the window exists.
BOOL CKivPOutlookWnd::IsPointInTabArea(CPoint point) const {
    CRect rectTop, rectBottom;
    GetTabArea(rectTop, rectBottom);
    ClientToScreen(&point);
    return rectTop.PtInRect(point) || rectBottom.PtInRect(point);
}

// Joins the button rectangles into one area above the page and one below it. Buttons at 0-20,
// 20-40, 160-180 and 180-200 give 0-40 and 160-200, before the conversion to screen coordinates.
// Either area is left empty when it has no buttons.
void CKivPOutlookWnd::GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const {
    rectTabAreaTop.SetRectEmpty();
    rectTabAreaBottom.SetRectEmpty();
    for (int i = 0; i < m_iTabsNum; i++) {
        const CRect& r = GetTabInfo(i)->m_rect;
        // Hidden tabs have empty rectangles and must not start or extend an area.
        if (r.IsRectEmpty()) continue;
        if (rectTabAreaTop.IsRectEmpty() && rectTabAreaBottom.IsRectEmpty()) {
            rectTabAreaTop = r;
        } else if (rectTabAreaBottom.IsRectEmpty() && r.top == rectTabAreaTop.bottom) {
            rectTabAreaTop.bottom = r.bottom;
        } else if (rectTabAreaBottom.IsRectEmpty()) {
            // The first button that does not touch the top group opens the bottom one; later
            // buttons extend it by their height.
            rectTabAreaBottom = r;
        } else {
            rectTabAreaBottom.bottom += r.Height();
        }
    }
    if (GetSafeHwnd() == nullptr) return;
    if (!rectTabAreaTop.IsRectEmpty()) ClientToScreen(&rectTabAreaTop);
    if (!rectTabAreaBottom.IsRectEmpty()) ClientToScreen(&rectTabAreaBottom);
}

void CKivPOutlookWnd::RecalcLayout() {
    // Calls made before the window or the tab height exists are harmless, since OnCreate and
    // OnSize come later.
    if (GetSafeHwnd() == nullptr || m_nTabsHeight == 0) return;
    CRect rectClient;
    GetClientRect(rectClient);
    rectClient.DeflateRect(m_nBorderSize, m_nBorderSize);

    const KivPOutlookStack stack =
        KivPOutlookStackLayout(ToRc(rectClient), VisibleFlags(), m_iActiveTab, m_nTabsHeight, m_bHideSingleTab != FALSE);
    // The rectangles are stored before the pages are moved, so code that runs during the moves
    // already sees the new layout.
    for (int i = 0; i < m_iTabsNum; i++) GetTabInfo(i)->m_rect = OutlookRect(stack.buttons[static_cast<size_t>(i)]);
    m_rectPage = OutlookRect(stack.page);

    // Inactive pages get the same rectangle as the active one, so they already have the right size
    // when they are shown.
    for (int i = 0; i < m_iTabsNum; i++) {
        CWnd* pWnd = GetTabWnd(i);
        if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) continue;
        // A page lays its column out for the size it is about to get.
        if (CKivPOutlookBarPane* pPage = PageOf(this, i)) pPage->SetPageSize(m_rectPage.Width(), m_rectPage.Height());
        pWnd->SetWindowPos(nullptr, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
}

// Switches the page in a fixed order: hide the old one, change the index, lay out, show the new
// one, then tell the listeners. An index out of range gives FALSE; the tab that is already active
// gives TRUE with no notification.
BOOL CKivPOutlookWnd::SetActiveTab(int iTab) {
    if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
    if (iTab == m_iActiveTab) return TRUE;
    // Without a window there is nothing to hide, lay out or announce, so just the index changes.
    if (GetSafeHwnd() == nullptr) {
        ActivateTabIndex(iTab);
        return TRUE;
    }
    // This must come before ActivateTabIndex, because GetActiveWnd would return the new page
    // afterwards.
    if (CWnd* pOld = GetActiveWnd(); pOld != nullptr && ::IsWindow(pOld->GetSafeHwnd())) pOld->ShowWindow(SW_HIDE);
    ActivateTabIndex(iTab);
    // Which buttons stand above or below the page depends on the active index, so the layout
    // follows the change and precedes showing the page.
    RecalcLayout();
    if (CWnd* pWnd = GetTabWnd(iTab); pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd())) {
        pWnd->ShowWindow(SW_SHOW);
        pWnd->BringWindowToTop();
        // A pixel wider and back: the page lays itself out for its size.
        pWnd->SetWindowPos(nullptr, 0, 0, m_rectPage.Width() + 1, m_rectPage.Height(),
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        pWnd->SetWindowPos(nullptr, 0, 0, m_rectPage.Width(), m_rectPage.Height(),
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    // The hook and the change notification run when layout and visibility are already final.
    if (m_pDockHook != nullptr) m_pDockHook->OnActiveTabChanged(this);
    FireChangeActiveTab(iTab);
    Invalidate();
    UpdateWindow();
    return TRUE;
}

// The point is in client coordinates, like the stored tab rectangles.
CWnd* CKivPOutlookWnd::FindTargetWnd(const CPoint& point) {
    for (int i = 0; i < m_iTabsNum; i++) {
        const CKivPTabInfo* p = GetTabInfo(i);
        if (p->m_bVisible && p->m_rect.PtInRect(point)) return nullptr;
    }
    return GetParent();
}

// Holding a dragged outlook button over a page button switches to that page. Anything else that is
// dragged, or a point off the buttons, is refused.
DROPEFFECT CKivPOutlookWnd::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    // The button built from the drag data is owned here and deleted on each return path.
    std::unique_ptr<CKivPToolbarButton> pButton(KivPButtonFromOleData(pDataObject));
    if (pButton == nullptr || !pButton->IsKindOf(RUNTIME_CLASS(CKivPOutlookButton))) return DROPEFFECT_NONE;
    const int iTab = GetTabFromPoint(point);
    if (iTab < 0) return DROPEFFECT_NONE;
    SetActiveTab(iTab);
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL CKivPOutlookWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (nHitTest == HTCLIENT && GetTabFromPoint(pt) >= 0) {
        // The handle is shared by all windows of this class. The library's own cursor is tried
        // first, then the global one, then the system hand; if all three fail, the next call tries
        // again.
        static HCURSOR hHand = nullptr;
        if (hHand == nullptr) {
            hHand = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kHandCursorId));
            if (hHand == nullptr) hHand = KivGlobalData().handCursor;
            if (hHand == nullptr) hHand = ::LoadCursor(nullptr, IDC_HAND);
        }
        if (hHand != nullptr) {
            ::SetCursor(hHand);
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// TRUE tells Windows the background is done. OnPaint fills the whole client area itself, so
// erasing here would just add flicker.
BOOL CKivPOutlookWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPOutlookWnd::DrawTabButton(CDC& dc, int iTab) {
    CKivPTabInfo* pTab = GetTabInfo(iTab);
    CRect rect = pTab->m_rect;
    if (!pTab->m_bVisible || rect.IsRectEmpty()) return;
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const BOOL bHighlighted = iTab == m_iHighlighted;
    // A pressed button looks pressed only while it is also the highlighted one.
    const BOOL bPressed = iTab == m_iPressed && bHighlighted;
    COLORREF clrText = KivGlobalData().barTextColor;
    pTheme->OnFillOutlookPageButton(&dc, rect, bHighlighted, bPressed, clrText);
    pTheme->OnDrawOutlookPageButtonBorder(&dc, rect, bHighlighted, bPressed);

    CRect rectText = rect;
    rectText.DeflateRect(4, 0);
    // An image from the list takes precedence over the tab's own icon; index -1 means no image.
    // Either one moves the text right: with the button at 0 and an image 16 wide, the image starts
    // at 4 and the text at 24.
    if (m_hImageList != nullptr && pTab->m_uiIcon != (UINT)-1) {
        const int y = rect.top + (rect.Height() - m_sizeImage.cy) / 2;
        ::ImageList_Draw(m_hImageList, static_cast<int>(pTab->m_uiIcon), dc.GetSafeHdc(), rectText.left, y,
                         ILD_TRANSPARENT);
        rectText.left += m_sizeImage.cx + 4;
    } else if (pTab->m_hIcon != nullptr) {
        const int cx = KivGlobalData().smallIconWidth, cy = KivGlobalData().smallIconHeight;
        ::DrawIconEx(dc.GetSafeHdc(), rectText.left, rect.top + (rect.Height() - cy) / 2, pTab->m_hIcon, cx, cy, 0,
                     nullptr, DI_NORMAL);
        rectText.left += cx + 4;
    }
    UINT uFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    // The initial value 6 is neither 0 nor 2 and so centres the text.
    uFormat |= m_nPageButtonTextAlign == 0 ? DT_LEFT : m_nPageButtonTextAlign == 2 ? DT_RIGHT : DT_CENTER;
    if (m_bLabelNoPrefix) uFormat |= DT_NOPREFIX;
    dc.SetTextColor(clrText);
    dc.DrawText(pTab->m_strText, rectText, uFormat);
}

void CKivPOutlookWnd::OnPaint() {
    CPaintDC dcPaint(this);
    // Drawing goes to a memory device context, so the fill and the buttons appear together.
    CKivPMemDC memDC(dcPaint, this);
    CDC& dc = memDC.GetDC();
    CRect rectClient;
    GetClientRect(rectClient);
    dc.FillRect(rectClient, &KivGlobalData().barFaceBrush);
    if (m_nBorderSize > 0) {
        CRect inner = rectClient;
        // The inner rectangle marks where the right and bottom border bands begin; PatBlt fills
        // the bands with the selected brush.
        inner.DeflateRect(m_nBorderSize, m_nBorderSize);
        CBrush* pOld = dc.SelectObject(&KivGlobalData().barFaceBrush);
        dc.PatBlt(rectClient.left, rectClient.top, rectClient.Width(), m_nBorderSize, PATCOPY);
        dc.PatBlt(rectClient.left, inner.bottom, rectClient.Width(), m_nBorderSize, PATCOPY);
        dc.PatBlt(rectClient.left, rectClient.top, m_nBorderSize, rectClient.Height(), PATCOPY);
        dc.PatBlt(inner.right, rectClient.top, m_nBorderSize, rectClient.Height(), PATCOPY);
        dc.SelectObject(pOld);
    }
    // A shadow line along the bottom of the page.
    if (!m_rectPage.IsRectEmpty()) {
        CPen pen(PS_SOLID, 1, KivGlobalData().buttonShadowColor);
        CPen* pOldPen = dc.SelectObject(&pen);
        // The page rectangle excludes its bottom row, so the line falls just below the page
        // window, in the row the stack layout keeps free. LineTo leaves out its end point, hence
        // the extra pixel on the right.
        dc.MoveTo(m_rectPage.left - 1, m_rectPage.bottom);
        dc.LineTo(m_rectPage.right + 1, m_rectPage.bottom);
        // The old pen goes back before the local pen is destroyed, since a selected pen must not
        // be deleted.
        dc.SelectObject(pOldPen);
    }
    CFont* pOldFont = dc.SelectObject(&KivGlobalData().regularFont);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_iTabsNum; i++) DrawTabButton(dc, i);
    dc.SelectObject(pOldFont);
}

// ---- Torn-off pages --------------------------------------------------------------------------

BOOL CKivPOutlookWnd::DetachTab(int nDockMethod, int nTabNum, BOOL bHide) {
    // A negative index stands for the active tab.
    if (nTabNum < 0) nTabNum = GetActiveTab();
    // The unwrapped tab window is asked for here, so a page inside a wrapper bar takes the base
    // class's way.
    auto* pPage = DYNAMIC_DOWNCAST(CKivPOutlookBarPane, GetTabWnd(nTabNum));
    if (pPage == nullptr) return CKivPBaseTabWnd::DetachTab(nDockMethod, nTabNum, bHide);
    auto* pBar = DYNAMIC_DOWNCAST(CKivPOutlookBar, GetParent());
    if (pBar == nullptr || !IsTabDetachable(nTabNum) || !pBar->CanFloat()) return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    if (nDockMethod == KIVP_DM_MOUSE) {
        // Dragged by its button, the page stays while the cursor is still
        // over its bar.
        CRect rectBar;
        pBar->GetWindowRect(rectBar);
        if (rectBar.PtInRect(pt)) return FALSE;
    }
    // The page's size is noted before the page changes its parent and can be resized.
    CRect rectPage;
    pPage->GetWindowRect(rectPage);
    CKivPOutlookBarDockingPane* pPane = CKivPOutlookBarDockingPane::WrapPage(this, nTabNum);
    // Nothing has left the bar yet at this point, so giving up needs no undoing.
    if (pPane == nullptr) return FALSE;
    // The page remembers the bar it came from before its tab is taken out.
    pPage->SetOriginOutlookBar(pBar);
    RemoveTabOf(pPage);
    // It floats as big as the page was, under the cursor.
    const CRect rectFloat(pt, rectPage.Size());
    pPane->GetRecentDockInfo().m_rectRecentFloatingRect = rectFloat;
    pPane->FloatControlBar(rectFloat, nDockMethod, !bHide);
    // By now the tab is gone, so a failure to float has to be undone by handing the page back.
    if (pPane->GetParentMiniFrame() == nullptr) {
        // No floating frame: the page goes back to its bar.
        pPane->HandPageTo(pBar);
        return FALSE;
    }
    if (!bHide) {
        // A page that was not the active one was hidden here.
        pPage->ShowWindow(SW_SHOWNOACTIVATE);
        pPane->ShowWindow(SW_SHOWNOACTIVATE);
    }
    return TRUE;
}

// Gathers stored pages that sit in other outlook bars and then lets the base class apply the
// stored state. With bUseTabIndexes set, no page is moved.
void CKivPOutlookWnd::ApplyRestoredTabInfo(BOOL bUseTabIndexes) {
    auto* pBar = DYNAMIC_DOWNCAST(CKivPOutlookBar, GetParent());
    if (pBar != nullptr && !bUseTabIndexes) {
        CWnd* pFrame = pBar->GetDockSiteFrame();
        // A bar without a dock site falls back to its top-level window as the place to search.
        if (pFrame == nullptr) pFrame = pBar->GetTopLevelFrame();
        for (const KivPTabStateRecord& r : GetRestoredState().tabs) {
            // Pages that already have a tab here stay as they are.
            if (GetTabByID(r.id) >= 0) continue;
            CKivPOutlookBarPane* pPage = FindPage(pFrame, r.id);
            auto* pHolder = pPage != nullptr ? DYNAMIC_DOWNCAST(CKivPOutlookBar, pPage->GetParent()) : nullptr;
            // A page is taken only from a different outlook bar that has a tab window; one held by
            // any other parent stays there.
            if (pHolder == nullptr || pHolder == pBar || pHolder->GetUnderlinedWindow() == nullptr) continue;
            // The old tab goes first, while the page is still a child of its old bar.
            pHolder->GetUnderlinedWindow()->RemoveTabOf(pPage);
            CString strLabel = r.label;
            // A record with an empty label takes the page's window text as its caption.
            if (strLabel.IsEmpty()) pPage->GetWindowText(strLabel);
            pPage->SetParent(pBar);
            pBar->AddTab(pPage, strLabel, (UINT)-1, TRUE);
        }
    }
    // This comes last, so that the tabs just moved in are present when the stored state is
    // applied.
    CKivPBaseTabWnd::ApplyRestoredTabInfo(bUseTabIndexes);
}

// Gives FALSE when pWnd has no tab here.
BOOL CKivPOutlookWnd::RemoveTabOf(CWnd* pWnd) {
    for (int i = 0; i < GetTabsNum(); i++) {
        if (GetTabWnd(i) != pWnd) continue;
        const BOOL bAutoDestroy = m_bAutoDestroyWindow;
        // RemoveTab would otherwise be free to destroy the page. The flag is put back afterwards,
        // so other removals behave as before.
        m_bAutoDestroyWindow = FALSE;
        const BOOL bRemoved = RemoveTab(i);
        m_bAutoDestroyWindow = bAutoDestroy;
        return bRemoved;
    }
    return FALSE;
}
