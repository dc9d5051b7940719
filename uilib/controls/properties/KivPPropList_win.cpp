// The property list window: creation, layout, selection, opening and
// closing the in-place editors, and the notices rows send to it.
#include "KivPPropList.h"

#include "KivPLibrary.h"
#include "KivPSystemData.h"
#include "KivPColorProp.h"
#include "KivPVisualManager.h"
#include "afxdlgs.h"

#include <algorithm>

// Runs the list as a window around its rows. Changes of size, font, style or row set go through
// AdjustLayout, which has the layout calculated and then brings the header, scroll bar, selected
// row's button and tooltips into line with it. An open editor belongs to the selected row, m_pSel,
// and EndEditItem closes it before the selection or the column width changes, while scrolling
// moves it along instead. EditItem takes the mouse capture and EndEditItem gives it back. Changed
// values are reported to the owner window through OnPropertyChanged.
IMPLEMENT_DYNAMIC(CKivPPropList, CWnd)

HCURSOR CKivPPropList::s_hcurStretch = nullptr;
// Both cursors are static: the first list to run Init loads them and later lists reuse them.
HCURSOR CKivPPropList::s_hcurStretchVert = nullptr;

namespace {

// The library's divider cursors when the program carries them, else the
// system's sizing cursors.
HCURSOR LoadDividerCursor(UINT nID, LPCTSTR lpszFallback) {
    HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nID));
    return hCursor != nullptr ? hCursor : ::LoadCursor(nullptr, lpszFallback);
}

}  // namespace

// Combo notices arrive by control ID, so an in-place combo box must be created with
// KIVP_PROPLIST_ID_INPLACE for its choice and closing to be handled here.
BEGIN_MESSAGE_MAP(CKivPPropList, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_SETFONT, OnSetFont)
    ON_MESSAGE(WM_GETFONT, OnGetFont)
    ON_WM_STYLECHANGED()
    ON_WM_DESTROY()
    ON_CBN_SELENDOK(KIVP_PROPLIST_ID_INPLACE, OnSelectCombo)
    ON_CBN_CLOSEUP(KIVP_PROPLIST_ID_INPLACE, OnCloseCombo)
END_MESSAGE_MAP()

CKivPPropList::CKivPPropList() = default;

CKivPPropList::~CKivPPropList() = default;

// MFC calls PreSubclassWindow during creation, before WM_CREATE is handled. The flag tells it to
// leave Init to OnCreate in that case. CS_DBLCLKS is needed for the window to get double clicks at
// all.
BOOL CKivPPropList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    m_bCreating = TRUE;
    BOOL bCreated = CWnd::Create(lpszClass, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
    m_bCreating = FALSE;
    return bCreated;
}

int CKivPPropList::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    Init();
    return 0;
}

void CKivPPropList::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    // A list made by a dialog template has had its WM_CREATE already; one
    // made by Create gets it next.
    if (!m_bCreating) Init();
}

void CKivPPropList::Init() {
    // The scroll bar's window serves as the sign that Init has run, so a second call does nothing.
    if (m_wndScrollVert.GetSafeHwnd() != nullptr) return;
    if (s_hcurStretch == nullptr) s_hcurStretch = LoadDividerCursor(30980, IDC_SIZEWE);
    if (s_hcurStretchVert == nullptr) s_hcurStretchVert = LoadDividerCursor(30981, IDC_SIZENS);

    CreateHeader();
    m_wndScrollVert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, KIVP_PROPLIST_ID_SCROLLBAR);
    m_ToolTip.Create(this, TTS_ALWAYSTIP);
    m_ToolTip.Activate(TRUE);
    // A maximum width also lets a tooltip wrap onto several lines; -1 leaves the control's
    // default.
    if (KivGlobalData().maxToolTipWidth != -1) m_ToolTip.SetMaxTipWidth(KivGlobalData().maxToolTipWidth);
    ::SetWindowPos(m_ToolTip.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    CWnd* pParent = GetParent();
    // Decided once here and read by all the colour getters below: a list placed directly on a
    // CDialog takes the button colours, any other takes the bar colours.
    m_bControlBarColors = pParent == nullptr || !pParent->IsKindOf(RUNTIME_CLASS(CDialog));

    AdjustLayout();
    RebuildBoldFont();
}

// The width of 100 is provisional until UpdateHeaderWidths sets the real ones. The casts are
// needed because HDITEM has a non-const text pointer, though inserting an item only reads the
// text.
void CKivPPropList::CreateHeader() {
    if (m_wndHeader.GetSafeHwnd() != nullptr) return;
    m_wndHeader.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, CRect(0, 0, 0, 0), this, KIVP_PROPLIST_ID_HEADER);
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.fmt = HDF_LEFT;
    item.cxy = 100;
    item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_strHeaderLeft));
    m_wndHeader.InsertItem(0, &item);
    item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_strHeaderRight));
    m_wndHeader.InsertItem(1, &item);
}

// m_hFont is a borrowed handle from WM_SETFONT: whoever sent it keeps ownership and must keep it
// alive while the list uses it. Without one the stock GUI font serves.
HFONT CKivPPropList::GetListFont() const {
    return m_hFont != nullptr ? m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Derived from the list font, so it has to run again whenever m_hFont changes. The old font is
// deleted first, as a CFont can hold only one handle.
void CKivPPropList::RebuildBoldFont() {
    m_fontBold.DeleteObject();
    LOGFONT lf{};
    ::GetObject(GetListFont(), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&lf);
}

CRect CKivPPropList::GetListRect() const { return ToRect(m_rectList); }

// ---- Colours

COLORREF CKivPPropList::GetFaceColor() const {
    return m_bControlBarColors ? KivGlobalData().barFaceColor : KivGlobalData().buttonFaceColor;
}

COLORREF CKivPPropList::GetShadowColor() const {
    return m_bControlBarColors ? KivGlobalData().barShadowColor : KivGlobalData().buttonShadowColor;
}

COLORREF CKivPPropList::GetTextColor() const {
    return m_bControlBarColors ? KivGlobalData().barTextColor : KivGlobalData().buttonTextColor;
}

CBrush& CKivPPropList::GetFaceBrush() const {
    return m_bControlBarColors ? KivGlobalData().barFaceBrush : KivGlobalData().buttonFaceBrush;
}

// ---- Layout

void CKivPPropList::AdjustLayout() {
    // Options and rows may be set before the window exists. Nothing is laid out then, and Init
    // makes up for it.
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);

    CClientDC dc(this);
    // The text height must be measured with the list's own font, since the layout is calculated
    // from it.
    HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), GetListFont());
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc.GetSafeHdc(), &tm);
    ::SelectObject(dc.GetSafeHdc(), hOldFont);

    // This has to come before everything below, which reads the scroll values, the list rectangle
    // and the row rectangles.
    KivPPropListLayout layout = CalcLayout(KivPRc{rectClient.left, rectClient.top, rectClient.right, rectClient.bottom},
                                           tm.tmHeight, ::GetSystemMetrics(SM_CXVSCROLL));

    if (m_wndHeader.GetSafeHwnd() != nullptr) {
        if (m_bHeaderCtrl) {
            m_wndHeader.SendMessage(WM_SETFONT, (WPARAM)GetListFont());
            m_wndHeader.SetWindowPos(nullptr, layout.rectHeader.left, layout.rectHeader.top,
                                     layout.rectHeader.Width(), layout.rectHeader.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            UpdateHeaderWidths();
        } else {
            m_wndHeader.ShowWindow(SW_HIDE);
        }
    }

    if (m_wndScrollVert.GetSafeHwnd() != nullptr) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        // Range and page count rows, not pixels. A scroll bar lets its thumb go no further than
        // nMax - nPage + 1, so a maximum of 20 with a page of 8 stops at 13.
        si.nMax = m_nVertScrollTotal;
        si.nPage = static_cast<UINT>(m_nVertScrollPage);
        si.nPos = m_nVertScrollOffset;
        m_wndScrollVert.SetScrollInfo(&si, TRUE);
        // With nothing to scroll the bar is greyed but keeps its place.
        m_wndScrollVert.EnableScrollBar(m_nVertScrollTotal > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        const KivPRc& sb = layout.rectScrollBar;
        m_wndScrollVert.SetWindowPos(nullptr, sb.left, sb.top, sb.Width(), sb.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The button's place is derived from its row's rectangle, so it is stale after every layout
    // until it is calculated again.
    if (m_pSel != nullptr) m_pSel->m_rectButton = CalcButtonRect(m_pSel);
    RebuildToolTips();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CKivPPropList::UpdateHeaderWidths() {
    if (m_wndHeader.GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);
    HDITEM item{};
    item.mask = HDI_WIDTH;
    // The second item is made wider than the client area so that it runs past the right edge. With
    // a name column of 150 and a client width of 300 the items are 152 and 310 wide.
    item.cxy = m_nLeftColumnWidth + 2;
    m_wndHeader.SetItem(0, &item);
    item.cxy = rectClient.Width() + 10;
    m_wndHeader.SetItem(1, &item);
}

// Tool IDs run from 1 to m_nTooltipsCount without gaps, which is how the old tools are found for
// removal, so the count must match what was added. A group followed by two plain rows gives ID 1
// for the group, 2 and 3 for the first row, 4 and 5 for the second. The text is asked for when a
// tip is about to show.
void CKivPPropList::RebuildToolTips() {
    if (m_ToolTip.GetSafeHwnd() == nullptr) return;
    for (int i = 1; i <= m_nTooltipsCount; ++i) m_ToolTip.DelTool(this, static_cast<UINT_PTR>(i));
    m_nTooltipsCount = 0;
    std::vector<CKivPProp*> rows;
    GetShownRows(rows);
    for (CKivPProp* pProp : rows) {
        const KivPRc& rc = pProp->m_Rect;
        if (rc.IsEmpty()) continue;
        CRect rectName(rc.left, rc.top, m_rectList.left + m_nLeftColumnWidth, rc.bottom);
        m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, rectName, static_cast<UINT_PTR>(++m_nTooltipsCount));
        // Groups get a tool for the name only, value lists included.
        if (!pProp->IsGroup()) {
            CRect rectValue(m_rectList.left + m_nLeftColumnWidth + 1, rc.top, rc.right, rc.bottom);
            m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, rectValue, static_cast<UINT_PTR>(++m_nTooltipsCount));
        }
    }
}

void CKivPPropList::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // The editor is closed without storing its text, because its place is about to change. The
    // divider then returns to the middle, 301 pixels giving 150, so a width from SetNameWidth
    // lasts until the next size change.
    EndEditItem(FALSE);
    m_nLeftColumnWidth = cx / 2;
    AdjustLayout();
}

void CKivPPropList::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    // The border is one pixel that the theme draws (OnNcPaint).
    if (GetStyle() & WS_BORDER)
        ::InflateRect(&lpncsp->rgrc[0], -1, -1);
    else
        CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
}

void CKivPPropList::OnNcPaint() {
    if (m_bFirstNcPaint) {
        m_bFirstNcPaint = FALSE;
        // A height of -1 means none has been chosen. The default is three and a half rows, so a
        // row height of 17 gives 59, and it can only be worked out once a layout has set the row
        // height.
        if (m_nDescrHeight == -1 && m_nRowHeight > 0) {
            m_nDescrHeight = m_nRowHeight * 7 / 2;
            AdjustLayout();
        }
    }
    // The standard non-client painting goes first, so that the themed border ends up on top.
    Default();
    if (GetStyle() & WS_BORDER) CKivPVisualManager::GetInstance()->OnDrawControlBorder(this);
}

void CKivPPropList::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) {
    CWnd::OnStyleChanged(nStyleType, lpStyleStruct);
    AdjustLayout();
}

LRESULT CKivPPropList::OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_hFont = reinterpret_cast<HFONT>(wParam);
    RebuildBoldFont();
    AdjustLayout();
    return 0;
}

// Reports the font really in use, so a caller gets the stock font rather than null when none was
// set.
LRESULT CKivPPropList::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(GetListFont()); }

// Keeps a dialog from using arrow keys and characters for its own navigation. Tab is not asked
// for, so it still moves to the next control.
UINT CKivPPropList::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// MFC's scroll functions that take SB_VERT look up the control here, which makes them work on the
// child scroll bar instead of a window scroll bar.
CScrollBar* CKivPPropList::GetScrollBarCtrl(int nBar) const {
    if (nBar == SB_VERT && m_wndScrollVert.GetSafeHwnd() != nullptr)
        return const_cast<CScrollBar*>(&m_wndScrollVert);
    return CWnd::GetScrollBarCtrl(nBar);
}

// The order matters: the editor is closed while its row still exists, and only then are the rows
// deleted.
void CKivPPropList::OnDestroy() {
    EndEditItem(FALSE);
    DeleteAllRows();
    m_nTooltipsCount = 0;
    if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.DestroyWindow();
    CWnd::OnDestroy();
}

// ---- Look

void CKivPPropList::EnableHeaderCtrl(BOOL bEnable, LPCTSTR lpszLeftColumn, LPCTSTR lpszRightColumn) {
    // The titles are kept in members, so a call before the window exists still takes effect when
    // CreateHeader reads them. A null title becomes an empty one.
    m_bHeaderCtrl = bEnable;
    m_strHeaderLeft = lpszLeftColumn != nullptr ? lpszLeftColumn : "";
    m_strHeaderRight = lpszRightColumn != nullptr ? lpszRightColumn : "";
    if (m_wndHeader.GetSafeHwnd() != nullptr) {
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_strHeaderLeft));
        m_wndHeader.SetItem(0, &item);
        item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(m_strHeaderRight));
        m_wndHeader.SetItem(1, &item);
    }
    AdjustLayout();
}

void CKivPPropList::EnableDescriptionArea(BOOL bEnable) {
    m_bDescriptionArea = bEnable;
    AdjustLayout();
}

void CKivPPropList::SetAlternateLook(BOOL bSet) {
    m_bAlternateLook = bSet;
    if (GetSafeHwnd() != nullptr) RedrawWindow();
}

void CKivPPropList::SetBoolLabels(LPCTSTR lpszTrue, LPCTSTR lpszFalse) {
    CKivPPropListCore::SetBoolLabels(lpszTrue, lpszFalse);
    if (GetSafeHwnd() != nullptr) RedrawWindow();
}

// ---- Rows and selection

int CKivPPropList::AddProperty(CKivPProp* pProp, BOOL bRedraw) {
    int nIndex = AddRow(pProp);
    // A negative index means the row was not taken, so it is neither laid out nor redrawn.
    if (nIndex < 0) return -1;
    if (GetSafeHwnd() != nullptr) {
        AdjustLayout();
        if (bRedraw) pProp->Redraw();
    }
    return nIndex;
}

// The old row's editor is closed first, as EndEditItem works on m_pSel. OnChangeSelection and the
// old row's OnKillSelection run while m_pSel is still the old row, and the new row's
// OnSetSelection runs once it is the new one. Selecting the current row again does nothing, and
// null clears the selection.
void CKivPPropList::SetCurSel(CKivPProp* pProp, BOOL bRedraw) {
    CKivPProp* pOld = m_pSel;
    if (pOld == pProp) return;
    if (pOld != nullptr && pOld->m_bInPlaceEdit) EndEditItem(FALSE);
    OnChangeSelection(pProp, pOld);
    // The old row's button is drawn over until its place is painted again.
    const KivPRc rectOldButton = pOld != nullptr ? pOld->m_rectButton : KivPRc{};
    if (pOld != nullptr) {
        pOld->OnKillSelection(pProp);
        // An empty rectangle is what keeps OnDrawProperty from drawing a button on a row that is
        // no longer selected.
        pOld->m_rectButton = KivPRc{};
    }
    m_pSel = pProp;
    if (pProp != nullptr) {
        pProp->OnSetSelection(pOld);
        pProp->m_rectButton = CalcButtonRect(pProp);
    }
    if (!bRedraw || GetSafeHwnd() == nullptr) return;
    for (CKivPProp* p : {pOld, pProp}) {
        if (p == nullptr || p->m_Rect.IsEmpty()) continue;
        CRect rect = ToRect(p->m_Rect);
        // For a row with a value only the name part is repainted here; the button areas are
        // invalidated separately.
        if (p->HasValueColumn()) rect.right = m_rectList.left + m_nLeftColumnWidth;
        InvalidateRect(rect);
        if (!p->m_rectButton.IsEmpty()) InvalidateRect(ToRect(p->m_rectButton));
    }
    if (!rectOldButton.IsEmpty()) InvalidateRect(ToRect(rectOldButton));
    if (m_bDescriptionArea) {
        CRect rectClient;
        GetClientRect(rectClient);
        CRect rectDescr(rectClient.left, m_rectList.bottom, rectClient.right, rectClient.bottom);
        rectDescr.DeflateRect(4, 4);
        InvalidateRect(rectDescr);
    }
    UpdateWindow();
}

// A row that needs no scrolling leaves the offset as it is, and nothing is repainted.
void CKivPPropList::EnsureVisible(CKivPProp* pProp) {
    if (pProp == nullptr) return;
    int nFirst = CalcEnsureVisible(pProp);
    if (nFirst != m_nVertScrollOffset) SetScrollPos(nFirst);
}

void CKivPPropList::SetScrollPos(int nFirst) {
    // Clamping comes before the comparison, so a request beyond either end is dropped when the
    // list is already there.
    nFirst = ClampFirstVisible(nFirst);
    if (nFirst == m_nVertScrollOffset) return;
    int nOld = m_nVertScrollOffset;
    m_nVertScrollOffset = nFirst;
    m_wndScrollVert.SetScrollPos(nFirst);
    // Rows must be placed at the new offset first, since the button, the tooltips and the painting
    // of the uncovered strip all use their rectangles.
    PlaceRows();
    if (m_pSel != nullptr) m_pSel->m_rectButton = CalcButtonRect(m_pSel);
    RebuildToolTips();
    CRect rectList = GetListRect();
    // The offset counts rows, so going from 2 to 5 with rows of 18 pixels moves the picture by (2
    // - 5) * 18 = -54, that is, upwards. Scrolling and clipping to the list rectangle keeps the
    // header and description area still.
    ScrollWindow(0, (nOld - nFirst) * m_nRowHeight, rectList, rectList);
    if (m_pSel != nullptr && !m_pSel->m_rectButton.IsEmpty()) InvalidateRect(ToRect(m_pSel->m_rectButton));
    // The scrolled pixels leave the child windows where they are: an open
    // editor moves with its row. The scroll has already moved what the
    // screen showed under it (the list does not clip its children), so the
    // pixels at its old place belong to another row by now: the system must
    // not carry them along, and the editor paints itself whole at its new
    // place (else it shows the next row's value over its own).
    if (m_pSel != nullptr && m_pSel->m_bInPlaceEdit) {
        for (CWnd* pWnd : {m_pSel->m_pWndInPlace, static_cast<CWnd*>(m_pSel->m_pWndCombo),
                           static_cast<CWnd*>(m_pSel->m_pWndSpin)}) {
            if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) continue;
            CRect rect;
            pWnd->GetWindowRect(rect);
            ScreenToClient(rect);
            rect.OffsetRect(0, (nOld - nFirst) * m_nRowHeight);
            pWnd->SetWindowPos(nullptr, rect.left, rect.top, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
            pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
    }
    // Paints the uncovered strip at once, so the next scroll does not carry unpainted pixels
    // along.
    UpdateWindow();
}

// The width is taken as given, without a range check. An open editor sits at the old divider, so
// it is closed and its text is not stored. With bRedraw FALSE the caller has to repaint the list.
void CKivPPropList::SetNameWidth(int nWidth, BOOL bRedraw) {
    m_nLeftColumnWidth = nWidth;
    UpdateHeaderWidths();
    if (m_pSel != nullptr && m_pSel->m_bInPlaceEdit) EndEditItem(FALSE);
    RebuildToolTips();
    if (bRedraw) {
        InvalidateRect(GetListRect());
        UpdateWindow();
    }
}

// ---- Editing

BOOL CKivPPropList::IsEditing() const {
    // An editor open on a disabled row does not count as editing.
    return m_pSel != nullptr && m_pSel->m_bInPlaceEdit && m_pSel->m_bEnabled;
}

// TRUE does not prove that an editor is open: it is also returned when the row's OnEdit declines.
// FALSE means a null row, a plain group, or an editor already open that refused to close, in which
// case the user stays in it.
BOOL CKivPPropList::EditItem(CKivPProp* pProp, LPPOINT lptClick) {
    if (pProp == nullptr) return FALSE;
    if (!EndEditItem(TRUE)) return FALSE;
    if (pProp->IsPlainGroup()) return FALSE;
    if (!pProp->OnEdit(lptClick)) return TRUE;
    pProp->Redraw();
    SetCurSel(pProp, TRUE);
    // With the capture, clicks outside the editor also reach the list. EndEditItem and
    // OnEndRowEdit give it back.
    SetCapture();
    return TRUE;
}

// TRUE means that no editor is left open, including when there was none. With bUpdateData the text
// is validated first and stored only if it passes; a failure of either step returns FALSE before
// the editor is closed. Without it both steps are skipped and the typed text is dropped.
BOOL CKivPPropList::EndEditItem(BOOL bUpdateData) {
    if (m_pSel == nullptr || !m_pSel->m_bInPlaceEdit) return TRUE;
    CKivPProp* pProp = m_pSel;
    if (bUpdateData && (!ValidateItemData(pProp) || !pProp->OnUpdateValue())) return FALSE;
    if (!pProp->OnEndEdit()) return FALSE;
    // Capture held by another window, such as an open popup, is left alone.
    if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    pProp->Redraw();
    return TRUE;
}

// Typed text is stored before the button acts, so the button starts from what the user sees. If
// the row refuses the text, the button does not run.
void CKivPPropList::OnClickButton(CPoint point) {
    if (m_pSel == nullptr || !m_pSel->OnUpdateValue()) return;
    RunSelectedButton(point);
}

void CKivPPropList::RunSelectedButton(CPoint point) {
    CKivPProp* pProp = m_pSel;
    if (pProp == nullptr) return;
    CString strOld = pProp->FormatProperty();
    // A button may run a modal dialog, which must get the mouse.
    if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    HCURSOR hOld = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    pProp->OnClickButton(point);
    ::SetCursor(hOld);
    // The value is compared as formatted text, so the owner hears of a change only if the
    // displayed text differs from before the click.
    if (pProp->FormatProperty() != strOld) OnPropertyChanged(pProp);
}

void CKivPPropList::OnSelectCombo() {
    if (m_pSel != nullptr && m_pSel->m_pWndCombo != nullptr) m_pSel->OnSelectCombo();
}

void CKivPPropList::OnCloseCombo() {
    if (m_pSel != nullptr && m_pSel->m_pWndCombo != nullptr) m_pSel->OnCloseCombo();
}

// The message is sent, not posted, so the owner has handled it before this returns. It carries the
// list's control ID and the row pointer, and the parent stands in when there is no owner.
void CKivPPropList::OnPropertyChanged(CKivPProp* pProp) const {
    CWnd* pTarget = GetOwner();
    if (pTarget == nullptr) pTarget = GetParent();
    if (pTarget == nullptr || pProp == nullptr) return;
    pTarget->SendMessage(KIVM_PROPERTYCHANGED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(pProp));
}

// ---- Row notices

void CKivPPropList::OnRedrawRow(CKivPProp* pProp) {
    if (GetSafeHwnd() == nullptr) return;
    auto invalidate = [this](CKivPProp* p) {
        if (!p->m_Rect.IsEmpty()) InvalidateRect(ToRect(p->m_Rect));
    };
    invalidate(pProp);
    // A value list and its sub-items show the same data, so a change in one repaints the other: a
    // sub-item takes its parent along, and a value list takes its direct sub-items.
    if (pProp->m_pParent != nullptr && pProp->m_pParent->m_bIsValueList) invalidate(pProp->m_pParent);
    if (pProp->m_bIsValueList)
        for (POSITION pos = pProp->m_lstSubItems.GetHeadPosition(); pos != nullptr;)
            invalidate(pProp->m_lstSubItems.GetNext(pos));
    UpdateWindow();
}

void CKivPPropList::OnRowExpanded(CKivPProp* pProp) {
    if (GetSafeHwnd() == nullptr) return;
    AdjustLayout();
    CRect rect = GetListRect();
    // Rows above the expanded one do not move, so painting starts at its top. AdjustLayout only
    // marks the window for repainting, while this call's default flags also paint at once.
    if (!pProp->m_Rect.IsEmpty()) rect.top = std::max(static_cast<int>(rect.top), pProp->m_Rect.top);
    RedrawWindow(rect);
}

// Closes the row's editor without validating or storing its text, unlike EndEditItem with TRUE.
BOOL CKivPPropList::OnEndRowEdit(CKivPProp* pProp) {
    BOOL bEnded = pProp->OnEndEdit();
    if (bEnded && ::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    return bEnded;
}

void CKivPPropList::OnReopenRowEdit(CKivPProp* pProp) {
    if (GetSafeHwnd() != nullptr) EditItem(pProp);
}

// ---- Colour rows

void CKivPPropList::UpdateColor(COLORREF color) {
    // The cast gives null when nothing is selected or the selected row is not a colour row, and
    // the call is then ignored.
    auto* pColorProp = DYNAMIC_DOWNCAST(CKivPColorProp, m_pSel);
    if (pColorProp == nullptr) return;
    // The comparison has to come before SetColor overwrites the old colour. Picking the same
    // colour again closes the editor without a notice to the owner.
    BOOL bChanged = color != pColorProp->GetColor();
    pColorProp->SetColor(color);
    if (bChanged) OnPropertyChanged(pColorProp);
    pColorProp->OnEndEdit();
}

void CKivPPropList::CloseColorPopup() {
    auto* pColorProp = DYNAMIC_DOWNCAST(CKivPColorProp, m_pSel);
    if (pColorProp == nullptr) return;
    // The pointer is only cleared; the popup window is not destroyed here. The button is then
    // drawn raised again, and the focus returns to the row's editor if one is still open.
    pColorProp->m_pPopup = nullptr;
    pColorProp->m_bButtonIsDown = FALSE;
    pColorProp->Redraw();
    if (pColorProp->m_pWndInPlace != nullptr) pColorProp->m_pWndInPlace->SetFocus();
}
