// The status bar window: creation, layout, painting and its messages. The
// pane operations are in KivPStatusBarPanes_win.cpp.
#include "KivPStatusBar.h"

#include "KivPBarGlobals.h"
#include "KivPDockUtils.h"
#include "KivPPopupMenu.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"
#include "afxdlgs.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CKivPStatusBar, CKivPControlBar)

BEGIN_MESSAGE_MAP(CKivPStatusBar, CKivPControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETTINGCHANGE()
ON_WM_STYLECHANGED()
ON_WM_NCHITTEST()
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(SB_GETTEXTA, OnSbGetText)
ON_MESSAGE(SB_GETTEXTLENGTHA, OnSbGetTextLength)
ON_MESSAGE(SB_GETPARTS, OnSbGetParts)
ON_MESSAGE(SB_GETRECT, OnSbGetRect)
END_MESSAGE_MAP()

namespace {

KivPRc ToRc(const RECT& r) { return KivPRc{r.left, r.top, r.right, r.bottom}; }
CRect ToCRect(const KivPRc& r) { return CRect(r.left, r.top, r.right, r.bottom); }

// The bits of a creation style that are the bar's own.
const DWORD kAllBarStyles = 0x0040FFFF;

}  // namespace

// CalcInsideRect takes these insets, in pixels, off the client area: a client rectangle of 0, 0,
// 400, 22 becomes 4, 2, 400, 22. The empty size box means no grip until RecalcLayout sets one.
CKivPStatusBar::CKivPStatusBar() {
    m_cxLeftBorder = 4;
    m_cyTopBorder = 2;
    m_cxRightBorder = 0;
    m_cyBottomBorder = 0;
    m_rectSizeBox.SetRectEmpty();
}

// Covers a bar whose window was never created, where OnDestroy does not run. After a normal
// destroy this is the second call, so FreePanes has to bear a bar it has already emptied.
CKivPStatusBar::~CKivPStatusBar() { FreePanes(); }

// ---- Creation

BOOL CKivPStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

// Fails early when the parent is not a live window; dwCtrlStyle is ignored. The window starts with
// an empty rectangle, and in a frame OnSizeParent gives it its place.
BOOL CKivPStatusBar::CreateEx(CWnd* pParentWnd, DWORD /*dwCtrlStyle*/, DWORD dwStyle, UINT nID) {
    if (pParentWnd == nullptr || !::IsWindow(pParentWnd->GetSafeHwnd())) return FALSE;
    const CString className = KivPRegisterBarClass("KivStatusBar");
    // The bar keeps the bar-style bits; the window gets the rest. A status
    // bar never floats or docks in a row.
    if (!CKivPControlBar::CreateEx(0, className, nullptr, dwStyle | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pParentWnd,
                                   nID, 0))
        return FALSE;
    // The grip style shares its bit with a bar-style bit, so it goes on the
    // window once the bar style is taken.
    if (pParentWnd->GetStyle() & WS_THICKFRAME) ModifyStyle(0, SBARS_SIZEGRIP);
    if (CKivPBaseControlBar::IsInDialog()) CKivPDockUtils::Global().m_bIsDialog = TRUE;
    // Comes after the grip style is settled, so that the panes leave room for the grip.
    RecalcLayout();
    return TRUE;
}

// The mask makes the test exact: alignment and border bits of 0x8200 match and become 0x8000,
// while a further border or alignment bit leaves the style alone. It runs before the base call so
// that the base sees the reduced style.
BOOL CKivPStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    // A bottom bar with only its top border draws no border at all: the
    // panes have their own.
    if ((m_dwBarStyle & 0xFF00) == (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)) m_dwBarStyle &= ~0x0F80u;
    return CKivPControlBar::PreCreateWindow(cs);
}

// Tool tips need a live window, so they are turned on only after the base has accepted the
// creation. Returning -1 makes the system give the window up.
int CKivPStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_dwBarStyle & CBRS_TOOLTIPS) EnableToolTips(TRUE);
    return 0;
}

void CKivPStatusBar::OnDestroy() {
    FreePanes();
    CKivPControlBar::OnDestroy();
}

// ---- Layout

void CKivPStatusBar::CalcInsideRect(CRect& rect, BOOL /*bHorz*/) const {
    // The insets always apply: the border bits only say whether a line is
    // drawn, and a status bar draws none.
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
}

// The font set by WM_SETFONT wins over the shared bar font. The result is null when there is
// neither, and callers pass it straight to SelectObject.
HFONT CKivPStatusBar::GetCurrentFont() const {
    if (m_hFont != nullptr) return m_hFont;
    CFont* pFont = CKivPSystemData::GetBarFont(true);
    return pFont != nullptr ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr;
}

// The height comes from the current font and the tallest pane icon. The screen's device context is
// used, so this works before the bar has a window; without one the text height stays 0.
CSize CKivPStatusBar::CalcFixedLayout(BOOL, BOOL) {
    int nTextHeight = 0;
    HDC hDC = ::GetDC(nullptr);
    if (hDC != nullptr) {
        HGDIOBJ hOld = ::SelectObject(hDC, GetCurrentFont());
        TEXTMETRICA tm{};
        if (::GetTextMetricsA(hDC, &tm)) nTextHeight = tm.tmHeight;
        ::SelectObject(hDC, hOld);
        ::ReleaseDC(nullptr, hDC);
    }
    int nTallestIcon = 0;
    for (int i = 0; i < m_nCount; i++) nTallestIcon = std::max(nTallestIcon, GetPanePtr(i)->cyIcon);
    // Insetting an empty rectangle turns the borders into coordinates: with the constructor's
    // values top becomes 2 and bottom 0. A bottom border of 3 would give -3, hence the changed
    // sign in the call below.
    const CRect insets(0, 0, 0, 0);
    CRect rect = insets;
    CalcInsideRect(rect, TRUE);
    return CSize(32767, KivPStatusBarHeight(nTextHeight, nTallestIcon, rect.top, -rect.bottom));
}

// Turns the stored text and icon widths into pane rectangles. Painting, hit testing and the system
// control's queries read those rectangles, so a change to a pane's width, style or count has to be
// followed by this call. Text is not measured here: cxText must already be right.
void CKivPStatusBar::RecalcLayout() {
    if (m_hWnd == nullptr) return;
    CRect rectInside;
    GetClientRect(rectInside);
    CalcInsideRect(rectInside, TRUE);

    KivPStatusLayoutParams params;
    params.inside = KivPRc{rectInside.left, rectInside.top, rectInside.right, rectInside.bottom};
    params.rightBorder = m_cxRightBorder;
    params.topBorder = m_cyTopBorder;
    params.gap = m_cxDefaultGap;
    params.scrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    CWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr) pFrame = GetParent();
    // A maximized frame cannot be sized by its corner, so the grip goes away while the frame is
    // zoomed even though the window style stays set.
    params.sizeGrip = (GetStyle() & SBARS_SIZEGRIP) != 0 && !(pFrame != nullptr && pFrame->IsZoomed());

    std::vector<KivPStatusPaneGeom> geom(static_cast<size_t>(m_nCount));
    for (int i = 0; i < m_nCount; i++) {
        const CKivPStatusBarPaneInfo* pPane = GetPanePtr(i);
        geom[static_cast<size_t>(i)].textWidth = pPane->cxText;
        geom[static_cast<size_t>(i)].iconWidth = pPane->cxIcon;
        geom[static_cast<size_t>(i)].style = pPane->nStyle;
    }
    // Fills in the rect of each geom entry and returns the grip's place. The entries keep the
    // panes' order, so the loop below copies them back by index.
    const KivPStatusLayoutResult result = KivPLayoutStatusPanes(geom, params);
    for (int i = 0; i < m_nCount; i++) {
        const KivPRc& r = geom[static_cast<size_t>(i)].rect;
        GetPanePtr(i)->rect = RECT{r.left, r.top, r.right, r.bottom};
    }
    m_cxSizeBox = result.gripWidth;
    m_rectSizeBox = ToCRect(result.gripRect);
}

// The bar's own panes are placed first, then the frame is asked to lay out. The frame's layout
// sends WM_SIZEPARENT, and OnSizeParent works out the height afresh from the icons.
void CKivPStatusBar::OnPaneSizeChanged() {
    RecalcLayout();
    Invalidate();
    // A taller icon may make the bar taller: the frame lays its bars out.
    if (CFrameWnd* pFrame = GetParentFrame()) pFrame->RecalcLayout();
}

// Takes the bar's strip out of the space the parent still has to share. With a height of 20 and a
// remaining area from 0 to 600, a bottom bar gets 580 to 600 and leaves 0 to 580. A hidden bar
// takes nothing.
LRESULT CKivPStatusBar::OnSizeParent(WPARAM, LPARAM lParam) {
    AFX_SIZEPARENTPARAMS* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (pLayout == nullptr || !(GetStyle() & WS_VISIBLE)) return 0;
    const int cy = CalcFixedLayout(TRUE, TRUE).cy;
    CRect rect = pLayout->rect;
    // Along the bottom (or the top for a bar aligned there).
    if (GetCurrentAlignment() & CBRS_ALIGN_TOP) {
        rect.bottom = rect.top + cy;
        pLayout->rect.top += cy;
    } else {
        rect.top = rect.bottom - cy;
        pLayout->rect.bottom -= cy;
    }
    pLayout->sizeTotal.cy += cy;
    pLayout->sizeTotal.cx = std::max<LONG>(pLayout->sizeTotal.cx, rect.Width());
    // A null hDWP means the parent is only measuring, so the space is taken but the window stays
    // put. DeferWindowPos may return a different handle, which must be passed on to the next bar.
    if (pLayout->hDWP != nullptr)
        pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                         rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

void CKivPStatusBar::OnSize(UINT nType, int cx, int cy) {
    CKivPControlBar::OnSize(nType, cx, cy);
    RecalcLayout();
    Invalidate();
    UpdateWindow();
}

void CKivPStatusBar::OnSettingChange(UINT, LPCTSTR) { RecalcLayout(); }

void CKivPStatusBar::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) {
    Default();
    // The exclusive or leaves only the bits that changed, so the panes are laid out again just
    // when the grip style is switched on or off.
    if (nStyleType == GWL_STYLE && lpStyleStruct != nullptr &&
        ((lpStyleStruct->styleOld ^ lpStyleStruct->styleNew) & SBARS_SIZEGRIP) != 0)
        RecalcLayout();
}

// ---- Painting

void CKivPStatusBar::DoPaint(CDC* pDC) {
    CKivPControlBar::DoPaint(pDC);
    HDC hDC = pDC->GetSafeHdc();
    HGDIOBJ hOldFont = ::SelectObject(hDC, GetCurrentFont());
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    const COLORREF clrOldText = ::SetTextColor(hDC, KivGlobalData().buttonTextColor);
    const COLORREF clrOldBk = ::SetBkColor(hDC, KivGlobalData().buttonFaceColor);
    // The base has painted first, so the panes lie over its work. The font and colours selected
    // above are the defaults; DrawPane puts back the text colour it changes, so one pane's colour
    // does not reach the next.
    for (int i = 0; i < m_nCount; i++) DrawPane(pDC, GetPanePtr(i));
    ::SelectObject(hDC, hOldFont);
    if (!m_rectSizeBox.IsRectEmpty())
        CKivPVisualManager::GetInstance()->OnDrawStatusBarSizeBox(pDC, this, m_rectSizeBox);
    ::SetBkColor(hDC, clrOldBk);
    ::SetTextColor(hDC, clrOldText);
    ::SetBkMode(hDC, nOldMode);
    // A menu's shadow over the bar shows the bar as it is now.
    CKivPPopupMenu::RepaintShadowsOver(this);
}

// Draws from back to front: fill, border, icon, then either the progress bar or the text. A colour
// of -1 means no own colour, which leaves out the background fill and picks the global colour for
// text and bar.
void CKivPStatusBar::DrawPane(CDC* pDC, CKivPStatusBarPaneInfo* pPane) {
    if (pPane == nullptr) return;
    CRect rect(pPane->rect);
    if (rect.IsRectEmpty() || !pDC->RectVisible(rect)) return;
    HDC hDC = pDC->GetSafeHdc();
    if (pPane->clrBackground != (COLORREF)-1) {
        HBRUSH hBrush = ::CreateSolidBrush(pPane->clrBackground);
        HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
        ::PatBlt(hDC, rect.left, rect.top, rect.Width(), rect.Height(), PATCOPY);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBrush);
    }
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    pTheme->OnDrawStatusBarPaneBorder(pDC, this, rect, pPane->nID, pPane->nStyle);

    const bool bImage = pPane->hImage != nullptr && pPane->cxIcon > 0;
    const KivPStatusPaneParts parts = KivPStatusPaneLayout(ToRc(pPane->rect), pPane->nStyle, bImage, pPane->cxIcon,
                                                           pPane->cyIcon, static_cast<int>(pPane->nProgressTotal));
    if (bImage)
        ::ImageList_DrawEx(pPane->hImage, pPane->nCurrFrame, hDC, parts.icon.left, parts.icon.top, pPane->cxIcon,
                           pPane->cyIcon, CLR_NONE, CLR_NONE, ILD_NORMAL);
    // A total above zero makes this a progress pane, and the return below keeps its own text from
    // being drawn over the bar.
    if (pPane->nProgressTotal > 0) {
        const COLORREF clrBar =
            pPane->clrProgressBar == (COLORREF)-1 ? KivGlobalData().highlightColor : pPane->clrProgressBar;
        pTheme->OnDrawStatusBarProgress(pDC, this, ToCRect(parts.progress), static_cast<int>(pPane->nProgressTotal),
                                        static_cast<int>(pPane->nProgressCurr), clrBar, pPane->clrProgressBarDest,
                                        pPane->clrProgressText, pPane->bProgressText);
        return;
    }
    if (pPane->lpszText == nullptr || pPane->cxText <= 0) return;
    COLORREF clrText = pPane->clrText == (COLORREF)-1 ? KivGlobalData().buttonTextColor : pPane->clrText;
    // The disabled style comes last and so overrides even a pane's own text colour.
    if (pPane->nStyle & SBPS_DISABLED) clrText = KivGlobalData().grayTextColor;
    const COLORREF clrOld = ::SetTextColor(hDC, clrText);
    RECT rectText{parts.text.left, parts.text.top, parts.text.right, parts.text.bottom};
    ::DrawTextA(hDC, pPane->lpszText, -1, &rectText, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(hDC, clrOld);
}

// Repaints one pane at once and leaves the rest of the bar alone. A pane with an empty rectangle
// has no place on the bar, so there is nothing to redraw. With bIconOnly just the icon's area is
// marked, which keeps an animation from redrawing the text each frame.
void CKivPStatusBar::InvalidatePaneContent(int nIndex, BOOL bIconOnly) {
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane == nullptr || m_hWnd == nullptr || ::IsRectEmpty(&pPane->rect)) return;
    KivPRc r = KivPStatusPaneInvalidRect(ToRc(pPane->rect), pPane->nStyle);
    if (bIconOnly) {
        const KivPStatusPaneParts parts = KivPStatusPaneLayout(ToRc(pPane->rect), pPane->nStyle, true, pPane->cxIcon,
                                                               pPane->cyIcon, 0);
        r = parts.icon;
    }
    const CRect rect = ToCRect(r);
    InvalidateRect(rect, FALSE);
    UpdateWindow();
}

// ---- Messages

LRESULT CKivPStatusBar::OnNcHitTest(CPoint point) {
    if (m_cxSizeBox > 0) {
        CRect rectInside;
        GetClientRect(rectInside);
        // Taken before the insets are removed, since the grip's hit area needs the full client
        // height as well as the inner rectangle.
        const int nBarHeight = rectInside.Height();
        CalcInsideRect(rectInside, TRUE);
        const KivPRc hit = KivPStatusGripHitRect(
            KivPRc{rectInside.left, rectInside.top, rectInside.right, rectInside.bottom}, m_cxSizeBox, nBarHeight);
        CPoint pt = point;
        ScreenToClient(&pt);
        if (hit.Contains(KivPPt{pt.x, pt.y})) {
            // The frame sizes itself from its own bottom-right corner.
            return HTBOTTOMRIGHT;
        }
    }
    return static_cast<LRESULT>(Default());
}

void CKivPStatusBar::OnSysCommand(UINT nID, LPARAM lParam) {
    // Sizing from the grip is the frame's: the bar passes it on while no
    // grip shows (the frame then sizes as from its own border).
    if ((nID & 0xFFF0) == SC_SIZE && m_cxSizeBox == 0) {
        if (CFrameWnd* pFrame = GetParentFrame()) {
            pFrame->SendMessage(WM_SYSCOMMAND, nID, lParam);
            return;
        }
    }
    Default();
}

void CKivPStatusBar::OnTimer(UINT_PTR nIDEvent) {
    for (int i = 0; i < m_nCount; i++) {
        CKivPStatusBarPaneInfo* pPane = GetPanePtr(i);
        // An animated pane's timer carries the pane's ID. The first pane with that ID and at least
        // one frame moves on; other timers go to the base class.
        if (pPane->nID != nIDEvent || pPane->nFrameCount <= 0) continue;
        pPane->nCurrFrame = KivPStatusNextFrame(pPane->nCurrFrame, pPane->nFrameCount);
        InvalidatePaneContent(i, TRUE);
        return;
    }
    CKivPControlBar::OnTimer(nIDEvent);
}

void CKivPStatusBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (!m_bPaneDoubleClick) {
        CKivPControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    const int nIndex = HitTest(point);
    if (nIndex < 0) return;
    CWnd* pTarget = GetOwner();
    if (pTarget == nullptr) pTarget = GetParentFrame();
    // Posted, not sent, so the command runs after this handler has returned. The pane's ID is the
    // command ID.
    if (pTarget != nullptr) pTarget->PostMessage(WM_COMMAND, GetPanePtr(nIndex)->nID);
}

// The window's own text lives in the first pane whose ID is 0. The WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH handlers share this choice; without such a pane setting fails with -1 and
// reading gives an empty text.
int CKivPStatusBar::MessagePaneIndex() const {
    for (int i = 0; i < m_nCount; i++)
        if (GetPanePtr(i)->nID == 0) return i;
    return -1;
}

LRESULT CKivPStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    const int nIndex = MessagePaneIndex();
    if (nIndex < 0) return -1;
    return SetPaneText(nIndex, reinterpret_cast<LPCTSTR>(lParam), TRUE) ? 0 : -1;
}

LRESULT CKivPStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    // The number of characters copied, the text cut to the buffer; nothing
    // is written into a buffer of no size.
    const size_t cchMax = static_cast<size_t>(wParam);
    LPSTR lpszDest = reinterpret_cast<LPSTR>(lParam);
    if (cchMax == 0 || lpszDest == nullptr) return 0;
    const int nIndex = MessagePaneIndex();
    LPCSTR lpszText = nIndex >= 0 ? GetPanePtr(nIndex)->lpszText : nullptr;
    if (lpszText == nullptr) lpszText = "";
    // One place is kept for the terminating zero: "Ready" in a buffer of 5 copies 4 characters,
    // "Read", and returns 4.
    const size_t n = std::min(std::strlen(lpszText), cchMax - 1);
    std::memcpy(lpszDest, lpszText, n);
    lpszDest[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT CKivPStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    const int nIndex = MessagePaneIndex();
    const LPCSTR lpszText = nIndex >= 0 ? GetPanePtr(nIndex)->lpszText : nullptr;
    return lpszText != nullptr ? static_cast<LRESULT>(std::strlen(lpszText)) : 0;
}

// The handle is stored as given, so the sender must keep the font alive while the bar uses it. A
// null handle brings back the shared bar font.
LRESULT CKivPStatusBar::OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_hFont = reinterpret_cast<HFONT>(wParam);
    RecalcLayout();
    if (lParam) {
        Invalidate();
        UpdateWindow();
    }
    return 0;
}

LRESULT CKivPStatusBar::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(GetCurrentFont()); }

// ---- Tool tips

INT_PTR CKivPStatusBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    const INT_PTR nHit = CKivPControlBar::OnToolHitTest(point, pTI);
    if (nHit != -1) return nHit;
    const int nIndex = HitTest(point);
    if (nIndex < 0) return -1;
    const CKivPStatusBarPaneInfo* pPane = GetPanePtr(nIndex);
    if (pPane->lpszToolTip == nullptr) return -1;
    if (pTI != nullptr) {
        // The tip control takes its own copy; the caller frees this one.
        const size_t n = std::strlen(pPane->lpszToolTip) + 1;
        LPSTR lpszCopy = static_cast<LPSTR>(::malloc(n));
        if (lpszCopy == nullptr) return -1;
        std::memcpy(lpszCopy, pPane->lpszToolTip, n);
        pTI->hwnd = m_hWnd;
        pTI->uId = pPane->nID;
        pTI->rect = pPane->rect;
        pTI->lpszText = lpszCopy;
    }
    return static_cast<INT_PTR>(pPane->nID);
}
