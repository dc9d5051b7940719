// The tab window: creation per style, layout, activation, scrolling and
// the keyboard. Painting is in KivPTabWndPaint_win.cpp, the mouse in
// KivPTabWndMouse_win.cpp.
#include "KivPTabWnd.h"

#include "KivPLibrary.h"
#include "KivPMenuImages.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

// Runs a strip of tabs above or below a set of page windows and shows the active page. Create
// stores the flags of the style, and OnCreate then builds the buttons, scroll bar and tool tip
// that style uses. RecalcLayout is the central path: it splits the client area, places buttons and
// pages, lets AdjustTabs measure the labels and store the tab rectangles, then clamps the scroll
// position. Those rectangles are computed from m_scroll, so a change to it shows in them only
// after AdjustTabs has run again. SetActiveTab swaps the pages, and in the shared scroll style the
// strip's own bar stands in for the active page's.
IMPLEMENT_DYNCREATE(CKivPTabWnd, CKivPBaseTabWnd)

BOOL CKivPTabWnd::m_bInScroll = FALSE;

namespace {

// Control ids of the buttons: the first plus their KivPTabButtonId.
const UINT kFirstButtonId = 101;
const UINT kScrollBarId = 110;

KivPRc ToRc(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }
CRect ToRect(const KivPRc& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

CKivPTabWnd::CKivPTabWnd()
    : m_btnScrollLeft(this), m_btnScrollRight(this), m_btnScrollFirst(this), m_btnScrollLast(this), m_btnClose(this) {
    m_rectTabSplitter.SetRectEmpty();
    m_rectTabsArea.SetRectEmpty();
    m_rectTabsAreaFull.SetRectEmpty();
    m_rectWndArea.SetRectEmpty();
    // With this set, SetActiveTab hides the old page. Without it the pages stay shown, and the new
    // one is raised above the others instead.
    m_bHideInactiveWnd = TRUE;
    m_bBaseOption = TRUE;
}

CKivPTabWnd::~CKivPTabWnd() {}

BOOL CKivPTabWnd::Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID, Location location,
                         BOOL bCloseBtn) {
    // The style flags have to be set before CWnd::Create, because OnCreate runs inside that call
    // and chooses buttons, scroll bar, tool tip and fonts by them.
    m_style = style;
    m_bFlat = KivPTabIsFlat(style);
    m_bIsOneNoteStyle = style == STYLE_3D_ONENOTE;
    m_bSecondLook = m_bIsOneNoteStyle;
    m_bSharedScroll = style == STYLE_FLAT_SHARED_HORZ_SCROLL;
    m_bScroll = KivPTabHasScrollButtons(style);
    m_bCloseBtn = bCloseBtn;
    m_location = location;
    // Without CS_DBLCLKS in its class the window would receive no double-click messages.
    const LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    return CWnd::Create(lpszClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParentWnd,
                        nID);
}

CKivPTabButton* CKivPTabWnd::ButtonOf(int nButton) {
    switch (nButton) {
    case KIVP_TABBTN_FIRST: return &m_btnScrollFirst;
    case KIVP_TABBTN_LEFT: return &m_btnScrollLeft;
    case KIVP_TABBTN_RIGHT: return &m_btnScrollRight;
    case KIVP_TABBTN_LAST: return &m_btnScrollLast;
    case KIVP_TABBTN_CLOSE: return &m_btnClose;
    default: return nullptr;
    }
}

// Finds a button only if OnCreate made it for this style, whereas ButtonOf maps an id to its
// member whether or not that button has a window.
CKivPTabButton* CKivPTabWnd::GetTabButton(int nButton) {
    for (int id : m_lstButtons)
        if (id == nButton) return ButtonOf(id);
    return nullptr;
}

// Also prepares buttons the current style does not create. OnCreate calls it before the button
// windows exist, and ModifyTabStyle calls it again because the image offset and the repeat time
// depend on the style.
void CKivPTabWnd::SetButtonImages() {
    // Style 3 repeats a held arrow; style 4 moves a whole tab per press.
    const int nOffset = m_style == STYLE_3D_SCROLLED ? 4 : 0;
    const int nRepeat = m_style == STYLE_3D_ONENOTE ? 0 : 50;
    if (m_bFlat) {
        m_btnScrollLeft.SetStdImage(CKivPTabButton::StdLeft);
        m_btnScrollRight.SetStdImage(CKivPTabButton::StdRight);
    } else {
        m_btnScrollLeft.SetStdImage(CKivPTabButton::StdLeft3D, nOffset, CKivPTabButton::StdLeft3DDisabled);
        m_btnScrollRight.SetStdImage(CKivPTabButton::StdRight3D, nOffset, CKivPTabButton::StdRight3DDisabled);
    }
    m_btnScrollLeft.SetAutoRepeat(nRepeat);
    m_btnScrollRight.SetAutoRepeat(nRepeat);
    m_btnScrollFirst.SetStdImage(CKivPTabButton::StdFirst);
    m_btnScrollLast.SetStdImage(CKivPTabButton::StdLast);
    m_btnClose.SetStdImage(CKivPTabButton::StdClose, nOffset);
}

int CKivPTabWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPBaseTabWnd::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_bScroll) {
        const bool b3D = !m_bFlat;
        SetButtonImages();
        // The order of this list matters later: PlaceButtons gives the i-th layout rectangle to
        // the i-th id in m_lstButtons. An id is added only once its window exists. The rectangles
        // start empty, and RecalcLayout supplies the real ones.
        for (int id : KivPTabButtonsOfStyle(m_style)) {
            CRect rectEmpty(0, 0, 0, 0);
            if (!ButtonOf(id)->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rectEmpty, this,
                                      kFirstButtonId + static_cast<UINT>(id)))
                return -1;
            m_lstButtons.push_back(id);
        }
        if (b3D) {
            m_btnClose.SetTooltip("Close");
            m_btnScrollLeft.SetTooltip("Scroll Left");
            m_btnScrollRight.SetTooltip("Scroll Right");
        }
    }
    if (m_bSharedScroll) {
        CRect rectEmpty(0, 0, 0, 0);
        if (!m_wndScrollWnd.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rectEmpty, this, kScrollBarId)) return -1;
    }
    // A tool tip that cannot be created does not fail the window. The code that uses it tests its
    // handle first.
    if (!m_bFlat && m_ToolTip.Create(this, TTS_ALWAYSTIP)) {
        m_ToolTip.Activate(TRUE);
        if (KivGlobalData().maxToolTipWidth != -1) m_ToolTip.SetMaxTipWidth(KivGlobalData().maxToolTipWidth);
    }
    if (m_bFlat) m_brFlatBack.CreateSolidBrush(GetTabAreaColor());
    // The window handle already exists here, so for a flat style this call also creates the tab
    // fonts.
    SetTabsHeight();
    return 0;
}

void CKivPTabWnd::OnDestroy() {
    m_brFlatBack.DeleteObject();
    if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DestroyWindow();
    CKivPBaseTabWnd::OnDestroy();
}

// ---- Styles and options

BOOL CKivPTabWnd::ModifyTabStyle(Style style) {
    // Only a switch between the two 3D scrolling styles is allowed. The child windows and the flat
    // brush are made once in OnCreate, and changing between these two needs just new images and a
    // new layout.
    if (m_bFlat || !m_bScroll || (style != STYLE_3D_SCROLLED && style != STYLE_3D_ONENOTE)) return FALSE;
    m_style = style;
    m_bIsOneNoteStyle = m_bSecondLook = style == STYLE_3D_ONENOTE;
    SetButtonImages();
    // The scroll position is dropped because the two styles scroll in different steps.
    // EnsureVisible then brings the active tab back into view.
    m_scroll = {};
    if (GetSafeHwnd() != nullptr) {
        RecalcLayout();
        EnsureVisible(m_iActiveTab);
    }
    return TRUE;
}

void CKivPTabWnd::RelayoutWithScrollBar() {
    if (GetSafeHwnd() == nullptr) return;
    RecalcLayout();
    SynchronizeScrollBar();
}

void CKivPTabWnd::HideNoTabs(BOOL bHide) {
    if (m_bHideNoTabs == bHide) return;
    m_bHideNoTabs = bHide;
    RelayoutWithScrollBar();
}

void CKivPTabWnd::SetTabOptionB(BOOL bSet) {
    // The option stays off in flat styles. Elsewhere it makes AdjustTabs measure bold labels,
    // which changes tab widths, so a new layout has to follow.
    m_bTabOptionB = m_bFlat ? FALSE : bSet;
    RelayoutWithScrollBar();
}

void CKivPTabWnd::HideSingleTab(BOOL bHide) {
    if (m_bHideSingleTab == bHide) return;
    m_bHideSingleTab = bHide;
    RelayoutWithScrollBar();
}

BOOL CKivPTabWnd::SetImageList(UINT uiID, int cx, COLORREF clrTransp) {
    // Flat styles refuse images and leave the base class untouched.
    if (m_bFlat) return FALSE;
    return CKivPBaseTabWnd::SetImageList(uiID, cx, clrTransp);
}

BOOL CKivPTabWnd::SetImageList(HIMAGELIST hImageList) {
    if (m_bFlat) return FALSE;
    return CKivPBaseTabWnd::SetImageList(hImageList);
}

// ---- Fonts and height

void CKivPTabWnd::CreateTabFonts() {
    m_fntTabs.DeleteObject();
    m_fntTabsBold.DeleteObject();
    LOGFONTA lf{};
    CFont* pRegular = &KivGlobalData().regularFont;
    // Falls back to the stock GUI font when the library's regular font is not created yet or
    // cannot be read, so that lf holds a usable size either way.
    if (pRegular->GetSafeHandle() == nullptr ||
        ::GetObjectA(pRegular->GetSafeHandle(), sizeof lf, &lf) == 0)
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    // The font shrinks until it fits the strip (measured as the labels
    // are, AdjustTabs says why).
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // Each round moves lfHeight one step towards zero, whichever sign it has: -13 becomes -12, and
    // 13 becomes 12. At zero the loop ends even if the font still does not fit, which guarantees
    // that it stops.
    for (;;) {
        m_fntTabs.DeleteObject();
        m_fntTabs.CreateFontIndirect(&lf);
        CFont* pOld = dc.SelectObject(&m_fntTabs);
        TEXTMETRICA tm{};
        ::GetTextMetricsA(dc.GetSafeHdc(), &tm);
        // The old font goes back into the DC before the next round deletes m_fntTabs, since a font
        // must not be deleted while it is selected.
        dc.SelectObject(pOld);
        if (TAB_TEXT_MARGIN / 2 + tm.tmHeight <= m_nTabsHeight || lf.lfHeight == 0) break;
        lf.lfHeight += lf.lfHeight < 0 ? 1 : -1;
    }
    // The bold font takes over the height found for the regular one and is not measured itself.
    lf.lfWeight = FW_BOLD;
    m_fntTabsBold.CreateFontIndirect(&lf);
}

void CKivPTabWnd::SetTabsHeight() {
    if (!m_bFlat) {
        CKivPBaseTabWnd::SetTabsHeight();
        return;
    }
    // The same half margin is added in the fit test of CreateTabFonts, so it cancels out and the
    // font's height is limited to that of a horizontal scroll bar. With a bar of 17 pixels, the
    // tallest font accepted is 17 pixels.
    m_nTabsHeight = ::GetSystemMetrics(SM_CYHSCROLL) + TAB_TEXT_MARGIN / 2;
    if (GetSafeHwnd() != nullptr) CreateTabFonts();
}

CFont* CKivPTabWnd::GetTabFont(BOOL bBold) {
    // Before CreateTabFonts has run, a flat strip uses the library's shared fonts like the other
    // styles.
    if (m_bFlat && m_fntTabs.GetSafeHandle() != nullptr) return bBold ? &m_fntTabsBold : &m_fntTabs;
    return bBold ? &KivGlobalData().boldFont : &KivGlobalData().regularFont;
}

// ---- Layout

BOOL CKivPTabWnd::TabsHidden() const {
    const int nVisible = GetVisibleTabsNum();
    // The two options differ at one visible tab: m_bHideSingleTab hides the strip with one or
    // none, m_bHideNoTabs only with none. Tabs that are themselves hidden do not count.
    return (m_bHideSingleTab && nVisible < 2) || (m_bHideNoTabs && nVisible == 0);
}

// The order of the steps matters: the shared scroll bar takes its part of m_rectTabsArea before
// AdjustTabs lays the tabs out in it, and the scroll position can be clamped only once the total
// tab width is known.
void CKivPTabWnd::RecalcLayout() {
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(&rectClient);
    CSize extra;
    CKivPVisualManager::GetInstance()->GetButtonExtraBorder(extra);

    KivPTabLayoutIn in;
    in.client = ToRc(rectClient);
    in.style = m_style;
    in.tabsAtTop = m_location == LOCATION_TOP;
    in.tabsHeight = m_nTabsHeight;
    in.borderSize = GetTabBorderSize();
    in.buttonCount = static_cast<int>(m_lstButtons.size());
    in.hasCloseButton = m_bCloseBtn;
    in.tabsHidden = TabsHidden();
    in.buttonSize = KivPTabButtonSize(m_style, extra.cx, CKivPMenuImages::Size().cx, m_nTabsHeight);
    const KivPTabLayoutOut out = KivPLayoutTabWindow(in);
    // Both start out equal. RecalcSharedScrollBar may then narrow m_rectTabsArea, while
    // m_rectTabsAreaFull keeps the whole strip.
    m_rectTabsArea = m_rectTabsAreaFull = ToRect(out.tabsArea);
    m_rectWndArea = ToRect(out.windowsArea);
    PlaceButtons(out.buttons);

    // Pages of all visible tabs are resized, not just the active one. Tabs without a live window
    // are passed over.
    if (m_bResizeOnActivate) {
        for (int i = 0; i < m_iTabsNum; i++) {
            CKivPTabInfo* pTab = GetTabInfo(i);
            if (pTab->m_bVisible && pTab->m_pWnd != nullptr && ::IsWindow(pTab->m_pWnd->GetSafeHwnd()))
                pTab->m_pWnd->SetWindowPos(nullptr, m_rectWndArea.left, m_rectWndArea.top, m_rectWndArea.Width(),
                                           m_rectWndArea.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    RecalcSharedScrollBar();
    AdjustTabs();
    AdjustTabsScroll();
    Invalidate();
    UpdateWindow();
}

void CKivPTabWnd::PlaceButtons(const std::vector<KivPRc>& rects) {
    // Rectangles and buttons are paired by index, and whichever list is longer has its surplus
    // ignored.
    for (size_t i = 0; i < m_lstButtons.size() && i < rects.size(); i++) {
        CKivPTabButton* pButton = GetTabButton(m_lstButtons[i]);
        if (pButton == nullptr || pButton->GetSafeHwnd() == nullptr) continue;
        const KivPRc& r = rects[i];
        pButton->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        pButton->Invalidate();
        pButton->UpdateWindow();
    }
}

void CKivPTabWnd::RecalcSharedScrollBar() {
    // The splitter rectangle is emptied first, so styles without a shared scroll bar are left with
    // no splitter.
    m_rectTabSplitter.SetRectEmpty();
    if (!m_bSharedScroll || m_wndScrollWnd.GetSafeHwnd() == nullptr) return;
    const KivPSharedScrollBarPlace p = KivPPlaceSharedScrollBar(ToRc(m_rectTabsArea), m_nHorzScrollWidth,
                                                               !TabsHidden(), ::GetSystemMetrics(SM_CXHSCROLL));
    const CRect rectBar = ToRect(p.scrollBar);
    m_wndScrollWnd.SetWindowPos(nullptr, rectBar.left, rectBar.top, rectBar.Width(), rectBar.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    m_rectTabSplitter = ToRect(p.splitter);
    m_rectTabsArea = ToRect(p.tabsArea);
}

// Measures each label, has KivPLayoutTabRow turn the widths into rectangles, and stores these in
// the tabs. It does not repaint, so callers invalidate the window themselves.
void CKivPTabWnd::AdjustTabs() {
    std::vector<KivPTabItem> items(static_cast<size_t>(m_iTabsNum));
    // The labels are measured on a memory DC made for it, not on the
    // window's. The strip lays itself out also while hidden and never
    // drawn (the main frame's document tabs while they are off, when a
    // setting change comes); a window DC asked for then stays cached for
    // the strip (a DC, its region and a bitmap), and the next window that
    // asks for one while the others are bound gets a new one, kept for the
    // rest of the run.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const UINT uiFormat = DT_CALCRECT | DT_SINGLELINE | (m_bLabelNoPrefix ? DT_NOPREFIX : 0);
    for (int i = 0; i < m_iTabsNum; i++) {
        const CKivPTabInfo* pTab = GetTabInfo(i);
        KivPTabItem& it = items[static_cast<size_t>(i)];
        it.visible = pTab->m_bVisible != FALSE;
        // A tab may carry its image as an icon handle or as an index, where -1 means no index.
        it.hasImage = pTab->m_hIcon != nullptr || pTab->m_uiIcon != (UINT)-1;
        it.iconOnly = pTab->m_bIconOnly != FALSE;
        // With the bold option, STYLE_3D_ONENOTE measures every label bold, so its label widths do
        // not depend on which tab is active. In the other styles they do, which is why
        // SetActiveTab lays out again when the option is on.
        const BOOL bBold = m_bTabOptionB && (i == m_iActiveTab || m_bIsOneNoteStyle);
        CFont* pOld = dc.SelectObject(GetTabFont(bBold));
        CRect rectText(0, 0, 0, 0);
        if (!pTab->m_strText.IsEmpty())
            ::DrawTextA(dc.GetSafeHdc(), pTab->m_strText, -1, &rectText, uiFormat);
        it.textWidth = rectText.Width();
        dc.SelectObject(pOld);
    }
    KivPTabRowIn in;
    in.tabsArea = ToRc(m_rectTabsArea);
    in.style = m_style;
    in.tabsAtTop = m_location == LOCATION_TOP;
    in.tabsHeight = m_nTabsHeight;
    in.imageWidth = m_sizeImage.cx;
    in.scrollOffset = m_scroll.offset;
    in.hideAll = m_bHideSingleTab && GetVisibleTabsNum() < 2;
    const KivPTabRowOut out = KivPLayoutTabRow(in, items);
    m_nTabsTotalWidth = out.totalWidth;
    for (int i = 0; i < m_iTabsNum; i++) {
        CKivPTabInfo* pTab = GetTabInfo(i);
        pTab->m_rect = ToRect(out.rects[static_cast<size_t>(i)]);
        if (m_ToolTip.GetSafeHwnd() == nullptr) continue;
        // A tab cut off by the area, or shrunk below its label, shows its
        // label as a tool tip.
        const BOOL bCut = pTab->m_rect.left < m_rectTabsArea.left || pTab->m_rect.right > m_rectTabsArea.right;
        CRect rectTool = (bCut || out.truncated[static_cast<size_t>(i)] || pTab->m_bAlwaysShowToolTip)
                             ? pTab->m_rect
                             : CRect(0, 0, 0, 0);
        // An empty rectangle keeps the tool registered but gives the mouse nothing to hover over,
        // so a tab shown in full has no tip. Tools are keyed by tab id rather than index, so they
        // still match after tabs change places.
        m_ToolTip.SetToolRect(this, static_cast<UINT_PTR>(pTab->m_iTabID), &rectTool);
    }
}

void CKivPTabWnd::AdjustTabsScroll() {
    // A TRUE result means the clamp changed m_scroll, so the tab rectangles are out of date and
    // are computed once more. This happens, for instance, when the window grows while scrolled to
    // the end.
    if (KivPClampTabScroll(m_scroll, m_style, m_iTabsNum, m_nTabsTotalWidth, m_rectTabsArea.Width())) {
        AdjustTabs();
        InvalidateRect(&m_rectTabsArea);
        UpdateWindow();
    }
    UpdateScrollButtonsState();
}

std::vector<int> CKivPTabWnd::TabWidths() const {
    std::vector<int> widths(static_cast<size_t>(m_iTabsNum));
    for (int i = 0; i < m_iTabsNum; i++) widths[static_cast<size_t>(i)] = GetTabInfo(i)->m_rect.Width();
    return widths;
}

void CKivPTabWnd::UpdateScrollButtonsState() {
    if (!m_bScroll || m_bFlat) return;
    // With no visible tab the last right edge is the left edge of the area, as if the row had no
    // width.
    int lastRight = m_rectTabsArea.left;
    for (int i = m_iTabsNum - 1; i >= 0; i--) {
        if (GetTabInfo(i)->m_bVisible) {
            lastRight = GetTabInfo(i)->m_rect.right;
            break;
        }
    }
    const KivPTabButtonStates st =
        KivPTabScrollButtonStates(m_scroll, m_style, m_iTabsNum, lastRight, m_rectTabsArea.right);
    const std::pair<CKivPTabButton*, bool> buttons[] = {{&m_btnScrollLeft, st.left}, {&m_btnScrollRight, st.right}};
    for (const auto& b : buttons) {
        if (b.first->GetSafeHwnd() == nullptr) continue;
        // The button may be held down at the moment its direction runs out. WM_CANCELMODE tells it
        // to end that press before it is disabled.
        if (!b.second) b.first->SendMessage(WM_CANCELMODE);
        if ((b.first->IsWindowEnabled() != FALSE) != b.second) b.first->EnableWindow(b.second);
    }
}

// Gives the strip in screen coordinates through the parameter that matches its location and leaves
// the other one empty.
void CKivPTabWnd::GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const {
    rectTabAreaTop.SetRectEmpty();
    rectTabAreaBottom.SetRectEmpty();
    CRect rect = m_rectTabsArea;
    ClientToScreen(&rect);
    if (m_location == LOCATION_TOP) rectTabAreaTop = rect;
    else rectTabAreaBottom = rect;
}

void CKivPTabWnd::AdjustEditRect(CRect& rect) {
    // A flat strip of height 20 takes 10 pixels from both the left and the right, and the last
    // step takes one more from all four sides.
    if (m_bFlat) rect.DeflateRect(m_nTabsHeight / 2, 0);
    else if (m_bIsOneNoteStyle) rect.left += m_rectTabsArea.Height();
    rect.DeflateRect(1, 1);
}

CWnd* CKivPTabWnd::GetDblClickTarget(CPoint point) {
    // Above the strip's height, or on a tab: nobody's.
    if (point.y < m_nTabsHeight || GetTabFromPoint(point) >= 0) return nullptr;
    return GetParent();
}

int CKivPTabWnd::GetTabFromPoint(CPoint& pt) const {
    std::vector<KivPRc> rects(static_cast<size_t>(m_iTabsNum));
    std::vector<bool> visible(static_cast<size_t>(m_iTabsNum));
    for (int i = 0; i < m_iTabsNum; i++) {
        rects[static_cast<size_t>(i)] = ToRc(GetTabInfo(i)->m_rect);
        visible[static_cast<size_t>(i)] = GetTabInfo(i)->m_bVisible != FALSE;
    }
    // The result is negative when no tab is hit, which GetDblClickTarget relies on.
    return KivPTabHitTest({pt.x, pt.y}, ToRc(m_rectTabsArea), m_style, rects, visible, m_iActiveTab);
}

// ---- Scrolling

BOOL CKivPTabWnd::EnsureVisible(int iTab) {
    if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
    // TRUE here means there was nothing to scroll: no scroll buttons, no layout yet, or a hidden
    // tab. FALSE at the line above is for an index out of range.
    if (!m_bScroll || m_rectTabsArea.IsRectEmpty() || !GetTabInfo(iTab)->m_bVisible) return TRUE;
    const BOOL bOk = KivPTabEnsureVisible(m_scroll, m_style, iTab, ToRc(GetTabInfo(iTab)->m_rect),
                                          ToRc(m_rectTabsArea), TabWidths());
    // The scroll position may have moved, so the rectangles are computed again first.
    // AdjustTabsScroll then clamps the position and updates the scroll buttons.
    AdjustTabs();
    AdjustTabsScroll();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return bOk;
}

void CKivPTabWnd::OnTabButton(int nButton) {
    if (nButton == KIVP_TABBTN_CLOSE) {
        // The close button only asks the active page to close. The tab is not removed here, and
        // the page may refuse.
        if (CWnd* pActive = GetActiveWnd(); pActive != nullptr) pActive->SendMessage(WM_CLOSE);
        return;
    }
    if (KivPTabScrollByButton(m_scroll, nButton, m_style, TabWidths(), m_rectTabsArea.Height())) {
        AdjustTabs();
        UpdateScrollButtonsState();
        Invalidate();
        UpdateWindow();
    }
}

BOOL CKivPTabWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // A nonzero lParam marks a message from a control. Menu and accelerator commands carry zero,
    // so one whose id happens to fall in this range still goes to the base class. Subtracting the
    // first id gives back the KivPTabButtonId.
    if (lParam != 0 && id >= kFirstButtonId && id <= kFirstButtonId + KIVP_TABBTN_CLOSE) {
        OnTabButton(static_cast<int>(id - kFirstButtonId));
        return TRUE;
    }
    return CKivPBaseTabWnd::OnCommand(wParam, lParam);
}

void CKivPTabWnd::SwapTabs(int nFisrtTabID, int nSecondTabID) {
    CKivPBaseTabWnd::SwapTabs(nFisrtTabID, nSecondTabID);
    // This style scrolls by whole tabs, so the offset belongs to the tabs that stood before the
    // first visible one. After a change of order that sum may be wrong, so scrolling starts again
    // at zero.
    if (m_bIsOneNoteStyle) m_scroll.offset = m_scroll.firstVisible = 0;
}

void CKivPTabWnd::MoveTab(int nSource, int nDest) {
    CKivPBaseTabWnd::MoveTab(nSource, nDest);
    if (m_bIsOneNoteStyle) m_scroll.offset = m_scroll.firstVisible = 0;
    if (GetSafeHwnd() != nullptr) {
        // EnsureVisible reads the stored rectangles, so they have to reflect the new order first.
        AdjustTabs();
        EnsureVisible(m_iActiveTab);
    }
}

// ---- Activation

BOOL CKivPTabWnd::SetActiveTab(int iTab) {
    if (iTab < 0 || iTab >= m_iTabsNum) return FALSE;
    // Choosing the active tab again counts as success, but neither asks the parent nor reports a
    // change.
    if (iTab == m_iActiveTab) return TRUE;
    CWnd* pParent = GetParent();
    // The parent is asked before anything changes, and a nonzero answer refuses the switch. The
    // result is TRUE even then, so a caller that needs to know must compare m_iActiveTab
    // afterwards, as PreTranslateMessage does.
    if (pParent != nullptr &&
        pParent->SendMessage(KIVM_ON_CHANGING_ACTIVE_TAB, static_cast<WPARAM>(iTab), reinterpret_cast<LPARAM>(this)) !=
            0)
        return TRUE;  // the parent keeps the old tab
    CKivPTabInfo* pNew = GetTabInfo(iTab);
    if (pNew->m_pWnd == nullptr || !::IsWindow(pNew->m_pWnd->GetSafeHwnd())) return FALSE;
    if (GetSafeHwnd() == nullptr) {
        // Tabs added before the window exists: only remembered.
        ActivateTabIndex(iTab);
        return TRUE;
    }

    // Without drawing while the pages swap; switched back on however this
    // ends.
    struct RedrawOff {
        CWnd* pWnd;
        explicit RedrawOff(CWnd* p) : pWnd(p) {
            if (pWnd != nullptr) pWnd->SetRedraw(FALSE);
        }
        // Clearing pWnd makes a second call harmless, so the destructor does nothing after an
        // explicit End. The handle is tested because the messages sent during the switch could
        // destroy the window.
        void End() {
            if (pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd())) pWnd->SetRedraw(TRUE);
            pWnd = nullptr;
        }
        ~RedrawOff() { End(); }
    } redrawOff(m_iTabsNum > 1 ? this : nullptr);

    if (m_bHideInactiveWnd) {
        // This has to come before ActivateTabIndex, as GetActiveWnd would return the new page
        // afterwards.
        if (CWnd* pOld = GetActiveWnd(); pOld != nullptr && ::IsWindow(pOld->GetSafeHwnd())) pOld->ShowWindow(SW_HIDE);
    }
    ActivateTabIndex(iTab);
    CWnd* pWnd = pNew->m_pWnd;
    if (m_bSharedScroll) pWnd->ShowScrollBar(SB_HORZ, FALSE);
    pWnd->ShowWindow(SW_SHOW);
    if (!m_bHideInactiveWnd) pWnd->BringWindowToTop();
    if (m_bResizeOnActivate) {
        // A pixel wider and back: the page lays itself out for its size.
        pWnd->SetWindowPos(nullptr, m_rectWndArea.left, m_rectWndArea.top, m_rectWndArea.Width() + 1,
                           m_rectWndArea.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        // SetWindowPos with an unchanged size sends no WM_SIZE, so a page already 300 wide goes to
        // 301 and back to 300 to receive one.
        pWnd->SetWindowPos(nullptr, m_rectWndArea.left, m_rectWndArea.top, m_rectWndArea.Width(),
                           m_rectWndArea.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EnsureVisible(iTab);
    if (m_bFlat) SynchronizeScrollBar();
    if (m_pDockHook != nullptr) m_pDockHook->OnActiveTabChanged(this);
    if (m_bTabOptionB) RecalcLayout();

    // The close button closes what the page's system menu would.
    if (m_btnClose.GetSafeHwnd() != nullptr) {
        BOOL bCanClose = FALSE;
        if (HMENU hSysMenu = ::GetSystemMenu(pWnd->GetSafeHwnd(), FALSE); hSysMenu != nullptr) {
            const UINT uiState = ::GetMenuState(hSysMenu, SC_CLOSE, MF_BYCOMMAND);
            // GetMenuState returns -1 if the menu has no close item. The button is then disabled,
            // as it is for a grayed item or a page with no system menu.
            bCanClose = uiState != (UINT)-1 && (uiState & (MF_GRAYED | MF_DISABLED)) == 0;
        }
        m_btnClose.EnableWindow(bCanClose);
    }
    // Drawing has to be on again before RedrawWindow, which would paint nothing otherwise.
    // Listeners are told last, when the new page is in place and painted.
    redrawOff.End();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    FireChangeActiveTab(iTab);
    return TRUE;
}

BOOL CKivPTabWnd::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_KEYDOWN:
        if ((pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) && (::GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
            (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
            const int iNext = KivPNextVisibleTab(VisibleFlags(), m_iActiveTab, pMsg->wParam == VK_NEXT);
            if (iNext >= 0 && iNext != m_iActiveTab) {
                SetActiveTab(iNext);
                // The parent may have refused the switch, so focus moves only if the new tab
                // really became active.
                if (iNext == m_iActiveTab) {
                    if (CWnd* pWnd = GetActiveWnd(); pWnd != nullptr) pWnd->SetFocus();
                    EnsureVisible(iNext);
                }
            }
            // The key is consumed even when there is no other tab to go to, so the page never sees
            // Ctrl with Page Up or Page Down.
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        // Only messages for the strip itself are relayed, since the tool rectangles are in its
        // client coordinates.
        if (m_ToolTip.GetSafeHwnd() != nullptr && pMsg->hwnd == m_hWnd) m_ToolTip.RelayEvent(pMsg);
        break;
    default: break;
    }
    return CKivPBaseTabWnd::PreTranslateMessage(pMsg);
}

// ---- The shared scroll bar

void CKivPTabWnd::SynchronizeScrollBar(SCROLLINFO* pScrollInfo) {
    if (!m_bSharedScroll || m_wndScrollWnd.GetSafeHwnd() == nullptr) return;
    CWnd* pWnd = GetActiveWnd();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // The caller's values take precedence. Without them the active page is asked, and the bar is
    // disabled if there is no live page or it has no scroll information.
    if (pScrollInfo != nullptr) {
        si = *pScrollInfo;
    } else if (pWnd == nullptr || !::IsWindow(pWnd->GetSafeHwnd()) || !pWnd->GetScrollInfo(SB_HORZ, &si, SIF_ALL)) {
        m_wndScrollWnd.EnableScrollBar(ESB_DISABLE_BOTH);
        return;
    }
    // When one page covers the range there is nothing to scroll: a range of 0 to 80 with a page of
    // 100 disables the bar, while 0 to 300 enables it.
    if (si.nMin + static_cast<int>(si.nPage) >= si.nMax) {
        m_wndScrollWnd.EnableScrollBar(ESB_DISABLE_BOTH);
        return;
    }
    m_wndScrollWnd.EnableScrollBar(ESB_ENABLE_BOTH);
    m_wndScrollWnd.SetScrollInfo(&si);
    if (pWnd != nullptr) {
        // The page's own bar is hidden and its style removed, so that only the shared one shows.
        // SWP_FRAMECHANGED makes the page recompute its frame and reclaim the space.
        pWnd->ShowScrollBar(SB_HORZ, FALSE);
        pWnd->ModifyStyle(WS_HSCROLL, 0, SWP_FRAMECHANGED);
    }
}

void CKivPTabWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // m_bInScroll is static and so shared by all tab windows: while one passes a scroll on to its
    // page, a WM_HSCROLL that reaches any of them goes to the base class instead of being
    // forwarded again.
    if (!m_bFlat || m_bInScroll || pScrollBar == nullptr || pScrollBar->GetSafeHwnd() != m_wndScrollWnd.GetSafeHwnd()) {
        CKivPBaseTabWnd::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    CKivPTabInfo* pTab = GetTabInfo(m_iActiveTab);
    if (pTab == nullptr || pTab->m_pWnd == nullptr) return;
    CWnd* pWnd = pTab->m_pWnd;
    m_bInScroll = TRUE;
    if (pTab->m_bIsListView && (nSBCode == SB_THUMBPOSITION || nSBCode == SB_THUMBTRACK)) {
        // LVM_SCROLL takes a distance, not a position, so the current position is subtracted:
        // dragging the thumb from 40 to 100 sends 60.
        const int nCurr = pWnd->GetScrollPos(SB_HORZ);
        pWnd->SendMessage(LVM_SCROLL, static_cast<WPARAM>(static_cast<int>(nPos) - nCurr), 0);
    }
    pWnd->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
    m_bInScroll = FALSE;
    // The position is read back from the page, which may have stopped short of the one requested.
    // Its own bar is then hidden again in case scrolling brought it back.
    m_wndScrollWnd.SetScrollPos(pWnd->GetScrollPos(SB_HORZ));
    pWnd->ShowScrollBar(SB_HORZ, FALSE);
    if (CWnd* pParent = GetParent(); pParent != nullptr)
        pParent->SendMessage(KIVM_ON_HSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(this));
}

BOOL CKivPTabWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
    if (pNMHDR != nullptr) {
        if (pNMHDR->code == TTN_SHOW && m_ToolTip.GetSafeHwnd() != nullptr &&
            pNMHDR->hwndFrom == m_ToolTip.GetSafeHwnd()) {
            ::SetWindowPos(m_ToolTip.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        // A header item that changed, such as a resized column, can alter how far the page
        // scrolls, so the shared bar is brought up to date.
        if (pNMHDR->code == HDN_ITEMCHANGEDA || pNMHDR->code == HDN_ITEMCHANGEDW) SynchronizeScrollBar();
    }
    return CKivPBaseTabWnd::OnNotify(wParam, lParam, pResult);
}
