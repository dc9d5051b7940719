/*
 * Builds, dates, places and draws the cells of a month grid, and turns clicks and keys into a
 * shown month and a selection. Rebuild makes the cells in a fixed list order; AssignDates and
 * AdjustLocations then walk that list counting cells per class, so the order is what ties a cell
 * to its date and place. m_selection holds bare day numbers that count for the month of
 * m_dateShown. An announcing bar (m_bNotify) reports changes to its owner, while a bar with a
 * receiver hands its date over on Enter. The pop-up sizes itself around one bar, forwards keys to
 * it and can copy it into a torn-off bar.
 */
#include "KivPCalendarBar.h"

#include "KivPCalendarMenuButton.h"
#include "KivPLibrary.h"
#include "KivPPopupTearOff.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace {

const UINT_PTR kTimerRepeat = 1;
const int kPopupBorder = 2;  // the pop-up's menu border: two 1-pixel frames

CKivPVisualManager* Theme() { return CKivPVisualManager::GetInstance(); }

// The week-number column's width: the menu image column.
int MenuImageColumn() { return CKivPToolBar::GetMenuImageSize().cx + 2 * Theme()->GetMenuImageMargin(); }

// Reads one text of the user's locale. The size passed is one less than the zeroed buffer, so the
// text always ends in a null; a failed call gives an empty string.
CString LocaleText(LCTYPE type) {
    char sz[80] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, sz, sizeof(sz) - 1) <= 0) return CString();
    return CString(sz);
}

}  // namespace

// ---- Cells ------------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CKivPCalendarButton, CKivPToolbarButton, 1)
IMPLEMENT_SERIAL(CCalendarWeekButton, CKivPCalendarButton, 1)
IMPLEMENT_SERIAL(CCalendarWeekNumButton, CKivPCalendarButton, 1)
IMPLEMENT_SERIAL(CCalendarTodayButton, CKivPCalendarButton, 1)
IMPLEMENT_SERIAL(CCalendarNavigateButton, CKivPCalendarButton, 1)
IMPLEMENT_SERIAL(CCalendarMonthButton, CKivPToolbarButton, 1)

void CKivPCalendarButton::Serialize(CArchive& ar) {
    // The base part goes first on both ways through. The date follows as a whole day number held
    // in a double, so loading must read a double too.
    CKivPToolbarButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<double>(KivPDateToSerial(m_date));
    } else {
        double dt = 0;
        ar >> dt;
        // floor drops a fraction of a day before the number becomes a date again.
        m_date = KivPSerialToDate(static_cast<long>(std::floor(dt)));
    }
}

CString CKivPCalendarButton::FormatText() const {
    CString str;
    str.Format("%d", m_date.day);
    return str;
}

// Draws one line of text, centred vertically, over whatever background is already there.
// DT_NOPREFIX keeps an ampersand in the text from turning into an underline.
void CKivPCalendarButton::DrawCellText(CDC* pDC, const CRect& rect, const CString& str, COLORREF clr,
                                       UINT uFormat) const {
    CRect rectText = rect;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clr);
    pDC->DrawText(str, rectText, uFormat | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void CKivPCalendarButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL, BOOL, BOOL bHighlight, BOOL,
                                 BOOL) {
    CKivPSystemData& g = KivGlobalData();
    // Weekday and week-number headers are never grey nor selected.
    const BOOL bHeader = GetRuntimeClass() != RUNTIME_CLASS(CKivPCalendarButton);
    // Only a cell of exactly the base class is a day, so the test above is on the runtime class
    // and not on descent. A day of a neighbouring month, or one without a bar, counts as outside
    // the month and is drawn grey.
    const BOOL bInMonth = bHeader || (m_pBar != nullptr && m_date.month == m_pBar->GetShownDate().month &&
                                      m_date.year == m_pBar->GetShownDate().year);
    // The selection knows only day numbers, so the month has to be tested as well: with the 3rd
    // selected, the 3rd of the next month in the last rows would otherwise light up too. The
    // binary search needs GetSelectedDays() in ascending order.
    const BOOL bSelected = !bHeader && bInMonth && m_pBar != nullptr &&
                           std::binary_search(m_pBar->GetSelectedDays().begin(), m_pBar->GetSelectedDays().end(),
                                              m_date.day);
    const BOOL bDisabled = (m_nStyle & TBBS_DISABLED_BIT) != 0;
    // Selected (1) wins over highlighted (2), so a selected day looks the same under the mouse.
    // State 0 draws no background or border, and a disabled cell never reaches state 2.
    const int nState = bSelected ? 1 : (bHighlight && !bDisabled ? 2 : 0);
    if (nState != 0) {
        Theme()->OnFillButtonInterior(pDC, this, rect, nState);
        Theme()->OnDrawButtonBorder(pDC, this, rect, nState);
    }
    COLORREF clr = bInMonth ? Theme()->GetToolbarButtonTextColor(this, nState) : g.grayTextColor;
    CFont* pOld = bSelected ? pDC->SelectObject(&g.boldFont) : nullptr;
    DrawCellText(pDC, rect, FormatText(), clr, DT_CENTER);
    if (pOld != nullptr) pDC->SelectObject(pOld);
    // The date is asked for at each paint, and the month is not tested: today keeps its frame even
    // when it appears as a grey day of a neighbouring month.
    if (!bHeader && m_pBar != nullptr && m_date == CKivPCalendarBar::Today()) {
        CBrush br(g.windowFrameColor);
        pDC->FrameRect(rect, &br);
    }
}

CString CCalendarWeekButton::FormatText() const {
    // LOCALE_SABBREVDAYNAME1 is Monday, ... 7 Sunday.
    const int wd = KivPWeekday(m_date);  // 1 = Sunday
    // Turns a week that starts with Sunday = 1 into an offset from Monday: Sunday gives (1 + 5) %
    // 7 = 6, the seventh name, and Monday gives (2 + 5) % 7 = 0, the first.
    return LocaleText(LOCALE_SABBREVDAYNAME1 + (wd + 5) % 7);
}

CString CCalendarWeekNumButton::FormatText() const {
    CString str;
    // The number depends on the weekday the bar's weeks start with; a cell without a bar counts
    // with 1.
    str.Format("%02d", KivPWeekNumber(m_date, m_pBar != nullptr ? m_pBar->GetFirstDayOfWeek() : 1));
    return str;
}

CString CCalendarTodayButton::FormatText() const {
    // The date is formatted in the user's own short form. The day of the week can stay zero,
    // because GetDateFormat works it out from the date.
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(m_date.year);
    st.wMonth = static_cast<WORD>(m_date.month);
    st.wDay = static_cast<WORD>(m_date.day);
    char sz[80] = {};
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, sz, sizeof(sz) - 1);
    return CString(sz);
}

BOOL CCalendarTodayButton::OnGetCustomToolTipText(CString& str) {
    // FALSE leaves str untouched. The same test guards the tips of the arrows and of the month
    // caption.
    if (!CKivPToolBar::m_bShowTooltips || (m_nStyle & TBBS_DISABLED_BIT)) return FALSE;
    str = "Today";
    return TRUE;
}

void CCalendarTodayButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL, BOOL, BOOL bHighlight, BOOL,
                                  BOOL) {
    if (bHighlight) {
        Theme()->OnFillButtonInterior(pDC, this, rect, 2);
        Theme()->OnDrawButtonBorder(pDC, this, rect, 2);
    }
    // A small framed day, as today's cell is framed in the grid.
    CRect rectMark = rect;
    // A quarter of the cell is taken off each side: in a cell 16 wide and 16 high the frame is 8
    // by 8, and the filled square inside it, 2 pixels in from the frame's edge, is 4 by 4.
    rectMark.DeflateRect(rect.Width() / 4, rect.Height() / 4);
    CBrush br(KivGlobalData().windowFrameColor);
    pDC->FrameRect(rectMark, &br);
    rectMark.DeflateRect(2, 2);
    pDC->FillSolidRect(rectMark, KivGlobalData().highlightColor);
}

BOOL CCalendarNavigateButton::OnGetCustomToolTipText(CString& str) {
    static const char* const kTips[4] = {"Prev. year", "Prev. month", "Next month", "Next year"};
    // The range test comes before the table is indexed, because an arrow made by the default
    // constructor has kind -1.
    if (!CKivPToolBar::m_bShowTooltips || (m_nStyle & TBBS_DISABLED_BIT) || m_nKind < 0 || m_nKind > 3) return FALSE;
    str = kTips[m_nKind];
    return TRUE;
}

void CCalendarNavigateButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL, BOOL, BOOL bHighlight,
                                     BOOL, BOOL) {
    CKivPSystemData& g = KivGlobalData();
    if (m_nStyle & TBBS_DISABLED_BIT) {
        DrawCellText(pDC, rect, m_strText, g.grayTextColor, DT_CENTER);
        return;
    }
    if (bHighlight) {
        Theme()->OnFillButtonInterior(pDC, this, rect, 2);
        Theme()->OnDrawButtonBorder(pDC, this, rect, 2);
    }
    // A triangle about a third of the cell; two for the year arrows.
    const int h = std::max(3, rect.Height() / 3);
    const int w = (h + 1) / 2;
    const BOOL bLeft = m_nKind == 0 || m_nKind == 1;
    const BOOL bDouble = m_nKind == 0 || m_nKind == 3;
    const int cy = rect.top + rect.Height() / 2;
    const int cx = rect.left + rect.Width() / 2;
    CBrush br(Theme()->GetToolbarButtonTextColor(this, bHighlight ? 2 : 0));
    CPen pen(PS_SOLID, 1, Theme()->GetToolbarButtonTextColor(this, bHighlight ? 2 : 0));
    CBrush* pOldBrush = pDC->SelectObject(&br);
    CPen* pOldPen = pDC->SelectObject(&pen);
    for (int i = 0; i < (bDouble ? 2 : 1); ++i) {
        const int x0 = bDouble ? (bLeft ? cx - w + i * w : cx - w + i * w) : cx - w / 2;
        POINT pts[3];
        // The first point is the tip and the other two are the upright side: the tip is at x0 for
        // a left arrow and at x0 + w for a right one.
        if (bLeft) {
            pts[0] = {x0, cy};
            pts[1] = {x0 + w, cy - w};
            pts[2] = {x0 + w, cy + w};
        } else {
            pts[0] = {x0 + w, cy};
            pts[1] = {x0, cy - w};
            pts[2] = {x0, cy + w};
        }
        pDC->Polygon(pts, 3);
    }
    // The old brush and pen must go back before br and pen are destroyed at the end of the method,
    // since GDI objects may not be deleted while they are selected into a device context.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

BOOL CCalendarMonthButton::OnGetCustomToolTipText(CString& str) {
    if (!CKivPToolBar::m_bShowTooltips || (m_nStyle & TBBS_DISABLED_BIT)) return FALSE;
    str = "Change month";
    return TRUE;
}

void CCalendarMonthButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages*, BOOL, BOOL, BOOL, BOOL, BOOL) {
    // The month on the left, the year right-aligned, both in the bold
    // menu font.
    CKivPSystemData& g = KivGlobalData();
    CFont* pOld = pDC->SelectObject(&g.boldFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(g.buttonTextColor);
    CRect r = rect;
    r.DeflateRect(2, 0);
    // The month comes from m_strText and the year from m_date. AssignDates sets both from
    // m_dateShown, so the two halves of the caption agree.
    pDC->DrawText(m_strText, r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    CString strYear;
    strYear.Format("%d", m_date.year);
    pDC->DrawText(strYear, r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    pDC->SelectObject(pOld);
}

// ---- The bar ----------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CKivPCalendarBar, CKivPPopupMenuBar, 1)

BEGIN_MESSAGE_MAP(CKivPCalendarBar, CKivPPopupMenuBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CKivPCalendarBar::CKivPCalendarBar() : m_dateShown(Today()), m_dateSelected(Today()) {
    // The selected date and the list of selected days are kept side by side, so each constructor
    // has to seed both; a day cell is drawn as selected from the list alone.
    m_selection.Add(m_dateSelected.day);
}

CKivPCalendarBar::CKivPCalendarBar(const COleDateTime& date, UINT uiCommandID, CKivPCalendarMenuButton* pReceiver)
    : m_uiCommandID(uiCommandID), m_pReceiver(pReceiver) {
    // An invalid or null date starts the bar on today instead.
    m_dateShown = m_dateSelected = date.GetStatus() == COleDateTime::valid ? FromOle(date) : Today();
    m_selection.Add(m_dateSelected.day);
}

// Copies the dates, the selection and the style, but not the receiver or the cells. Without a
// receiver Enter and Escape are left to the base class. The cells have to be built once the copy
// has its window, as TearOff does through SetCalendarStyle.
CKivPCalendarBar::CKivPCalendarBar(const CKivPCalendarBar& src, UINT uiCommandID)
    : m_dateShown(src.m_dateShown),
      m_dateSelected(src.m_dateSelected),
      m_nFirstDayOfWeek(src.m_nFirstDayOfWeek),
      m_selection(src.m_selection),
      m_bNotify(TRUE),
      m_uiCommandID(uiCommandID) {
    m_dwStyle = src.m_dwStyle;
}

CKivPCalendarBar::~CKivPCalendarBar() {
    // Destroyed here, while still a tool bar: the bar's own destroy handler
    // takes it off the list of all tool bars.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// The time of day is lost: a value of 45000.75 becomes the day 45000.
KivPDate CKivPCalendarBar::FromOle(const COleDateTime& date) {
    return KivPSerialToDate(static_cast<long>(std::floor(date.m_dt)));
}

// Gives midnight at the start of the day, so a date that goes through FromOle and back comes out
// without its time.
COleDateTime CKivPCalendarBar::ToOle(const KivPDate& date) {
    return COleDateTime(static_cast<double>(KivPDateToSerial(date)));
}

KivPDate CKivPCalendarBar::Today() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay};
}

CString CKivPCalendarBar::MonthName(int nMonth) {
    // Read once for the run.
    static CString names[12];
    static bool bRead = false;
    // Tested before the table is read or filled, so a month outside 1 to 12 never becomes an
    // index.
    if (nMonth < 1 || nMonth > 12) return CString();
    if (!bRead) {
        for (int i = 0; i < 12; ++i) names[i] = LocaleText(LOCALE_SMONTHNAME1 + i);
        bRead = true;
    }
    return names[nMonth - 1];
}

// The last argument decides KIVP_CAL_MULTISELECT, whatever m_dwStyle held before. This makes only
// the window; the cells come from Rebuild, directly or through SetCalendarStyle or
// SetFirstDayOfWeek.
BOOL CKivPCalendarBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, BOOL bMultipleSelection) {
    if (bMultipleSelection) m_dwStyle |= KIVP_CAL_MULTISELECT;
    else m_dwStyle &= ~KIVP_CAL_MULTISELECT;
    return CKivPToolBar::Create(pParentWnd, dwStyle, nID);
}

// Makes the window and fills it with cells in one call. m_dwStyle and m_sizeMinCell should be set
// beforehand, since the cells and their size are worked out from them here.
BOOL CKivPCalendarBar::CreateControl(CWnd* pParentWnd, DWORD dwStyle, const CRect& rect, UINT uiCommandID) {
    if (!CKivPToolBar::CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), uiCommandID))
        return FALSE;
    // The borders and the gripper go before the bar is sized, so that they take no room from the
    // grid.
    SetBarStyle(GetBarStyle() & ~(CBRS_BORDER_ANY | CBRS_GRIPPER));
    m_uiCommandID = uiCommandID;
    SetOwner(pParentWnd);
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // The order counts: the cell size is derived from the client area just set, Rebuild needs the
    // window because AssignDates does nothing without one, and AdjustLayout can place only cells
    // that exist.
    RecalcCellSize();
    Rebuild();
    AdjustLayout();
    return TRUE;
}

CSize CKivPCalendarBar::PopupMinCellSize(CWnd* pWnd) {
    // Cells large enough for two digits and a weekday name.
    CClientDC dc(pWnd);
    CFont* pOld = dc.SelectObject(&KivGlobalData().regularFont);
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    // With "000" 18 pixels wide and an average character of 5, the width is max(18, 20) + 4 = 24;
    // a font 13 high gives a cell 17 high.
    const int cx = std::max<int>(dc.GetTextExtent(CString("000")).cx, tm.tmAveCharWidth * 4) + 4;
    dc.SelectObject(pOld);
    return CSize(cx, tm.tmHeight + 4);
}

void CKivPCalendarBar::OnTearOffRemade() {
    // As torn off: the pop-up's navigation row, today's month, cells sized
    // as the pop-up's; the frame that made the bar owns it.
    m_bDeleteWithWindow = FALSE;
    // Set before SetCalendarStyle, because that call lays the cells out at once with this minimum.
    m_sizeMinCell = PopupMinCellSize(this);
    SetCalendarStyle(KIVP_CAL_NAVIGATION | KIVP_CAL_POPUP);
}

// Before the window exists the style is only stored, and CreateControl picks it up. Afterwards the
// cells are made anew, since the style decides which of them there are.
void CKivPCalendarBar::SetCalendarStyle(DWORD dwStyle) {
    m_dwStyle = dwStyle;
    if (GetSafeHwnd() != nullptr) {
        Rebuild();
        AdjustLayout();
    }
}

void CKivPCalendarBar::SetFirstDayOfWeek(int nDay) {
    // A day outside 1 to 7 is ignored and the former first day stays.
    if (nDay < 1 || nDay > 7) return;
    m_nFirstDayOfWeek = nDay;
    if (GetSafeHwnd() != nullptr) {
        Rebuild();
        AdjustLayout();
    }
}

// Replaces every cell, so pointers to old cells and indexes into the list must not be kept across
// it. The order of insertion is the order of the caption row from left to right, and then of the
// headers, the week numbers and the days.
void CKivPCalendarBar::Rebuild() {
    RemoveAllButtons();
    auto add = [this](CKivPCalendarButton* p) {
        p->m_pBar = this;
        InsertButtonPtr(p);
    };
    const BOOL bNav = (m_dwStyle & KIVP_CAL_NAVIGATION) != 0;
    if (bNav) {
        auto* pToday = new CCalendarTodayButton;
        add(pToday);
        add(new CCalendarNavigateButton(0));
        add(new CCalendarNavigateButton(1));
    }
    // The month caption is not a CKivPCalendarButton, so it cannot go through add and gets its bar
    // by hand. It goes in between the two pairs of arrows.
    auto* pMonth = new CCalendarMonthButton;
    pMonth->m_pBar = this;
    InsertButtonPtr(pMonth);
    if (bNav) {
        add(new CCalendarNavigateButton(2));
        add(new CCalendarNavigateButton(3));
    }
    for (int i = 0; i < 7; ++i) add(new CCalendarWeekButton);
    if (m_dwStyle & KIVP_CAL_WEEKNUMBERS)
        for (int i = 0; i < 6; ++i) add(new CCalendarWeekNumButton);
    InsertSeparator();
    // Six weeks of seven days always hold a month: with 31 days starting in the last column, 6 +
    // 31 = 37 cells are needed, more than five rows offer.
    for (int i = 0; i < 42; ++i) add(new CKivPCalendarButton);
    AssignDates();
}

// Sets the date from outside. Owner and receiver hear nothing of it, as OnSelectionChanged is not
// called. Without a window only the members change, and the next Rebuild brings them into the
// cells.
void CKivPCalendarBar::SetDate(const COleDateTime& date) {
    if (date.GetStatus() != COleDateTime::valid) return;
    m_dateShown = m_dateSelected = FromOle(date);
    m_selection.Clear();
    m_selection.Add(m_dateSelected.day);
    AssignDates();
    if (GetSafeHwnd() != nullptr) RedrawWindow();
}

void CKivPCalendarBar::InvalidateCell(CKivPToolbarButton* pButton) {
    if (GetSafeHwnd() == nullptr) return;
    CRect rect = pButton->Rect();
    // The extra 2 pixels on each side also repaint anything drawn at the cell's edge.
    rect.InflateRect(2, 2);
    InvalidateRect(rect);
}

// Gives each cell its date, text and enabled state from m_dateShown. It must run after any change
// of that date; it neither moves cells nor tells the owner.
void CKivPCalendarBar::AssignDates() {
    if (GetSafeHwnd() == nullptr) return;
    const KivPDate start = KivPGridStart(m_dateShown, m_nFirstDayOfWeek);
    const KivPDate today = Today();
    const BOOL bMulti = (m_dwStyle & KIVP_CAL_MULTISELECT) != 0;
    // Running numbers of the weekday headers, week rows and days met so far. They stand in for a
    // stored position, so each class has to be in the list from left to right and top to bottom.
    int w = 0, r = 0, d = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        KivPDate date;
        UINT nStyle = pButton->m_nStyle & ~TBBS_DISABLED_BIT;
        if (auto* pMonth = DYNAMIC_DOWNCAST(CCalendarMonthButton, pButton)) {
            pMonth->m_date = m_dateShown;
            pMonth->m_strText = MonthName(m_dateShown.month);
            InvalidateCell(pMonth);
            continue;
        }
        auto* pCell = DYNAMIC_DOWNCAST(CKivPCalendarButton, pButton);
        if (pCell == nullptr) continue;
        // The derived classes are tested before the plain day, which is the last branch: each of
        // them is a CKivPCalendarButton too and would otherwise be dated as a day.
        if (auto* pArrow = DYNAMIC_DOWNCAST(CCalendarNavigateButton, pCell)) {
            static const int kMonths[4] = {-12, -1, 1, 12};
            if (pArrow->m_nKind >= 0 && pArrow->m_nKind <= 3) {
                // Counted from the 1st, a day every month has. With 31 March 2024 shown, the
                // previous-month arrow gets 1 February 2024 and the next-year arrow 1 March 2025.
                date = KivPAddMonths({m_dateShown.year, m_dateShown.month, 1}, kMonths[pArrow->m_nKind]);
            }
        } else if (DYNAMIC_DOWNCAST(CCalendarTodayButton, pCell) != nullptr) {
            date = today;
        } else if (DYNAMIC_DOWNCAST(CCalendarWeekButton, pCell) != nullptr) {
            // The headers carry the dates of the first grid row; only their weekday matters.
            date = KivPAddDays(start, w++);
            const BOOL bOn = bMulti && (m_dwStyle & KIVP_CAL_WEEKDAY_PICKS) && m_pReceiver == nullptr;
            if (!bOn) nStyle |= TBBS_DISABLED_BIT;
        } else if (DYNAMIC_DOWNCAST(CCalendarWeekNumButton, pCell) != nullptr) {
            // Each week number carries the first day of its row: row 0 the grid's start, row 2 the
            // day 14 days later.
            date = KivPAddDays(start, 7 * r++);
            const BOOL bOn = bMulti && (m_dwStyle & KIVP_CAL_WEEKNUMBERS) && m_bNotify;
            if (!bOn) nStyle |= TBBS_DISABLED_BIT;
        } else {
            date = KivPAddDays(start, d++);
        }
        pCell->m_nStyle = nStyle;
        // Only cells whose date changes are marked for painting.
        if (pCell->m_date != date) {
            pCell->m_date = date;
            InvalidateCell(pCell);
        }
        pCell->m_strText = pCell->FormatText();
    }
}

// Gives the index in the whole button list, separator included, or -1 when the date is not among
// the 42 days. The exact class test keeps Today, headers and week numbers with the same date from
// matching.
int CKivPCalendarBar::FindCell(const KivPDate& date) const {
    int i = 0;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr; ++i) {
        CObject* p = m_Buttons.GetNext(pos);
        if (p->GetRuntimeClass() == RUNTIME_CLASS(CKivPCalendarButton) &&
            static_cast<CKivPCalendarButton*>(p)->m_date == date)
            return i;
    }
    return -1;
}

// ---- Sizes and layout

int CKivPCalendarBar::WeekColumnWidth() const { return (m_dwStyle & KIVP_CAL_WEEKNUMBERS) ? MenuImageColumn() : 0; }

// Fits the grid to the window. The image column is set aside with or without week numbers: a width
// of 198 and a column of 22 give (198 - 23) / 7 - 1 = 24. In height the seven rows are the weekday
// headers and six weeks. The minimum cell wins when the window is too small.
void CKivPCalendarBar::RecalcCellSize() {
    if (GetSafeHwnd() == nullptr) return;
    CRect rect;
    GetClientRect(&rect);
    m_sizeCell.cx = std::max<LONG>((rect.Width() - (MenuImageColumn() + 1)) / 7 - 1, m_sizeMinCell.cx);
    m_sizeCell.cy = std::max<LONG>((rect.Height() - m_nTopMargin - 2) / 7 - 1, m_sizeMinCell.cy);
}

void CKivPCalendarBar::OnSize(UINT nType, int cx, int cy) {
    CKivPPopupMenuBar::OnSize(nType, cx, cy);
    RecalcCellSize();
    AdjustLayout();
}

// Also sets m_nTopMargin and m_nGridOffset, which placing and painting use, so this is more than a
// query.
CSize CKivPCalendarBar::CalcPreferredSize() {
    CClientDC dc(GetSafeHwnd() != nullptr ? this : CWnd::GetDesktopWindow());
    CFont* pOld = dc.SelectObject(&KivGlobalData().regularFont);
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    m_nTopMargin = tm.tmHeight + 2 * m_nVertMargin;
    int nMonth = 0;
    // The widest of the twelve names is used, so the wanted width stays the same while the user
    // pages through the months.
    for (int i = 1; i <= 12; ++i) nMonth = std::max<int>(nMonth, dc.GetTextExtent(MonthName(i)).cx + 2 * m_nHorzMargin);
    const int nYear = dc.GetTextExtent(CString("0000")).cx;
    dc.SelectObject(pOld);
    const CSize cell(std::max(m_sizeCell.cx, m_sizeMinCell.cx), std::max(m_sizeCell.cy, m_sizeMinCell.cy));
    // The five cells are Today and the four arrows.
    const int cxText = nMonth + nYear + ((m_dwStyle & KIVP_CAL_NAVIGATION) ? 5 * cell.cx : 0);
    const int cxGrid = cell.cx * ((m_dwStyle & KIVP_CAL_WEEKNUMBERS) ? 8 : 7) + 2 * m_nHorzMargin;
    // A caption wider than the grid centres the grid under it: with a caption of 220 and a grid of
    // 172 the days start 24 pixels further in.
    m_nGridOffset = cxText > cxGrid ? (cxText - cxGrid) / 2 : 0;
    // With cells 17 high and a caption row of 17 the height is 7 * 17 + 16 + 4 + 17 = 156.
    return CSize(std::max(cxText, cxGrid), cell.cy * 7 + 16 + 2 * m_nVertMargin + m_nTopMargin);
}

// Gives each button its rectangle from its class and its turn in the list. It uses the grid offset
// found by CalcPreferredSize, which is why AdjustLayout calls that first.
void CKivPCalendarBar::AdjustLocations() {
    if (GetSafeHwnd() == nullptr) return;
    m_sizeCell.cx = std::max(m_sizeCell.cx, m_sizeMinCell.cx);
    m_sizeCell.cy = std::max(m_sizeCell.cy, m_sizeMinCell.cy);
    CRect rectClient;
    GetClientRect(&rectClient);
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&KivGlobalData().regularFont);
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    m_nTopMargin = tm.tmHeight + 2 * m_nVertMargin;
    const int nYear = dc.GetTextExtent(CString("0000")).cx;
    const int cxWeek = WeekColumnWidth();
    const int X = rectClient.left + m_nHorzMargin + m_nGridOffset + cxWeek;
    const int Y = rectClient.top + m_nVertMargin + m_nTopMargin;
    const int nCaption = m_nTopMargin;
    int xCaption = rectClient.left;
    // r starts at 1 because row 0 of the grid is the weekday headers; the days get the same shift
    // from d / 7 + 1.
    int w = 0, d = 0, r = 1;
    BOOL bPrevSeparator = FALSE;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        CRect rect;
        const BOOL bSeparator = pButton->IsSeparator();
        if (DYNAMIC_DOWNCAST(CCalendarTodayButton, pButton) || DYNAMIC_DOWNCAST(CCalendarNavigateButton, pButton)) {
            // Caption buttons are squares set one after the other. With a caption of 17 the first
            // spans 0 to 16, shrinks to 1 to 15, and the next starts at 15.
            rect = CRect(xCaption, rectClient.top, xCaption + nCaption - 1, rectClient.top + nCaption - 1);
            rect.DeflateRect(1, 1);
            xCaption = rect.right;
        } else if (auto* pMonth = DYNAMIC_DOWNCAST(CCalendarMonthButton, pButton)) {
            pMonth->m_strText = MonthName(m_dateShown.month);
            const int cx = (m_dwStyle & KIVP_CAL_NAVIGATION) ? rectClient.Width() - 5 * nCaption - nYear + 5
                                                             : rectClient.Width() - 2 * m_nHorzMargin - nYear;
            rect = CRect(xCaption, rectClient.top, xCaption + cx, rectClient.top + nCaption - 1);
            rect.DeflateRect(0, 1);
            xCaption = rect.right;
        } else if (DYNAMIC_DOWNCAST(CCalendarWeekButton, pButton)) {
            rect = CRect(CPoint(X + (w % 7) * m_sizeCell.cx, Y), m_sizeCell);
            ++w;
        } else if (DYNAMIC_DOWNCAST(CCalendarWeekNumButton, pButton)) {
            const int half = m_nHorzMargin / 2;
            // The row's top is the same expression as for the days, including the 2 pixels of the
            // separator, so each number lines up with its week.
            rect = CRect(half, Y + r * m_sizeCell.cy + 2, cxWeek - m_nHorzMargin + half, Y + (r + 1) * m_sizeCell.cy + 2);
            ++r;
        } else if (bSeparator) {
            // A separator straight after another one gets no line of its own.
            if (!bPrevSeparator) rect = CRect(X, Y + m_sizeCell.cy, rectClient.right - m_nHorzMargin, Y + m_sizeCell.cy + 2);
        } else if (DYNAMIC_DOWNCAST(CKivPCalendarButton, pButton)) {
            // The tenth day (d = 9) lands in column 2 of the second week, at X + 2 * cx and Y + 2
            // * cy + 2.
            rect = CRect(CPoint(X + (d % 7) * m_sizeCell.cx, Y + (d / 7 + 1) * m_sizeCell.cy + 2), m_sizeCell);
            ++d;
        }
        bPrevSeparator = bSeparator;
        pButton->m_bIsHidden = FALSE;
        // OnMove is called only for a button that really got another place.
        if (pButton->Rect() != rect) {
            pButton->SetRect(rect);
            pButton->OnMove();
        }
    }
    dc.SelectObject(pOld);
}

void CKivPCalendarBar::AdjustLayout() {
    if (GetSafeHwnd() == nullptr) return;
    CalcPreferredSize();  // the grid offset
    AdjustLocations();
    Invalidate();
    UpdateWindow();
}

void CKivPCalendarBar::DoPaint(CDC* pDC) {
    CKivPPopupMenuBar::DoPaint(pDC);
    if (!(m_dwStyle & KIVP_CAL_WEEKNUMBERS)) return;
    // The separator between the week numbers and the days.
    const int x = m_nHorzMargin + m_nGridOffset + WeekColumnWidth() - 2;
    const int y = m_nVertMargin + m_nTopMargin + m_sizeCell.cy + 2;
    pDC->FillSolidRect(x, y, 1, 6 * m_sizeCell.cy, KivGlobalData().buttonShadowColor);
    pDC->FillSolidRect(x + 1, y, 1, 6 * m_sizeCell.cy, KivGlobalData().buttonHighlightColor);
}

// ---- Picking dates

void CKivPCalendarBar::SelectDate(const KivPDate& date, BOOL bCtrl, BOOL bShift) {
    const BOOL bMulti = (m_dwStyle & KIVP_CAL_MULTISELECT) != 0;
    const BOOL bSameMonth = date.year == m_dateShown.year && date.month == m_dateShown.month;
    if (!m_bNotify) m_dateShown = date;
    if (bSameMonth || !m_bNotify) {
        // m_dateSelected follows only when Click returns true.
        if (m_selection.Click(date.day, bMulti, bCtrl, bShift)) m_dateSelected = date;
    }
    AssignDates();
    if (GetSafeHwnd() != nullptr) RedrawWindow();
    OnSelectionChanged();
}

// Turns to the arrow's month. A bar that does not announce takes its selected date along; an
// announcing one changes only the month shown.
void CKivPCalendarBar::OnArrow(CCalendarNavigateButton* pArrow) {
    // A copy, because AssignDates gives the arrow its next date further down.
    KivPDate date = pArrow->m_date;
    if (!m_bNotify) {
        // The day is cut to the length of the new month: from 31 January 2024 the next month gives
        // 29 February, and the one after that 29 March, as the 31 is not remembered.
        date.day = std::min(m_dateSelected.day, KivPDaysInMonth(date.year, date.month));
        m_dateSelected = date;
        m_selection.Clear();
        m_selection.Add(date.day);
    }
    m_dateShown = date;
    AssignDates();
    if (GetSafeHwnd() != nullptr) RedrawWindow();
    OnSelectionChanged();
}

// Picks a column of the shown month. A plain click replaces the selection, Ctrl turns each day of
// the column on or off, and Shift only adds.
void CKivPCalendarBar::OnWeekdayHeader(CCalendarWeekButton* pHeader, BOOL bCtrl, BOOL bShift) {
    if (!m_bNotify || (m_dwStyle & (KIVP_CAL_MULTISELECT | KIVP_CAL_WEEKDAY_PICKS)) !=
                          (KIVP_CAL_MULTISELECT | KIVP_CAL_WEEKDAY_PICKS))
        return;
    if (!bCtrl && !bShift) m_selection.Clear();
    const int wd = KivPWeekday(pHeader->m_date);
    // Walks the real days of the month, so grey cells are never taken. In May 2024 the Wednesday
    // header picks 1, 8, 15, 22 and 29.
    for (int day = 1; day <= KivPDaysInMonth(m_dateShown.year, m_dateShown.month); ++day) {
        if (KivPWeekday({m_dateShown.year, m_dateShown.month, day}) != wd) continue;
        if (!bShift && m_selection.Contains(day)) m_selection.Remove(day);
        else m_selection.Add(day);
    }
    RedrawWindow();
    OnSelectionChanged();
}

// Picks a row by the same rules for Ctrl and Shift as a weekday header.
void CKivPCalendarBar::OnWeekNumber(CCalendarWeekNumButton* pWeek, BOOL bCtrl, BOOL bShift) {
    if (!m_bNotify || (m_dwStyle & (KIVP_CAL_MULTISELECT | KIVP_CAL_WEEKNUMBERS)) !=
                          (KIVP_CAL_MULTISELECT | KIVP_CAL_WEEKNUMBERS))
        return;
    if (!bCtrl && !bShift) m_selection.Clear();
    // Week numbers count within each date's own year.
    const int nWeek = KivPWeekNumber(pWeek->m_date, m_nFirstDayOfWeek);
    for (int day = 1; day <= KivPDaysInMonth(m_dateShown.year, m_dateShown.month); ++day) {
        const KivPDate date{m_dateShown.year, m_dateShown.month, day};
        if (pWeek->m_date.year != date.year || KivPWeekNumber(date, m_nFirstDayOfWeek) != nWeek) continue;
        if (!bShift && m_selection.Contains(day)) {
            m_selection.Remove(day);
        } else {
            m_selection.Add(day);
            // The selected date ends on the last day this click added; a click that only removes
            // days leaves it alone.
            m_dateSelected = date;
        }
    }
    RedrawWindow();
    OnSelectionChanged();
}

// Callers may call this after any change, since it does nothing for a bar that does not announce
// or has no window. The message is sent, not posted, so the owner's handler runs before the caller
// goes on.
void CKivPCalendarBar::OnSelectionChanged() {
    if (!m_bNotify || GetSafeHwnd() == nullptr) return;
    CWnd* pTarget = GetOwner();
    if (pTarget == nullptr) pTarget = GetParent();
    if (pTarget != nullptr) pTarget->SendMessage(KIVM_CALENDAR_ON_SELCHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
}

// Returns TRUE for every button. The day test comes last because the other cell classes derive
// from the day's class; a click on the month caption falls through and changes nothing.
BOOL CKivPCalendarBar::OnSendCommand(const CKivPToolbarButton* pButtonConst) {
    auto* pButton = const_cast<CKivPToolbarButton*>(pButtonConst);
    const BOOL bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const BOOL bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (DYNAMIC_DOWNCAST(CCalendarNavigateButton, pButton) != nullptr) return TRUE;  // acted on the press
    if (auto* pToday = DYNAMIC_DOWNCAST(CCalendarTodayButton, pButton)) {
        SelectDate(pToday->m_date, FALSE, FALSE);
        return TRUE;
    }
    if (auto* pHeader = DYNAMIC_DOWNCAST(CCalendarWeekButton, pButton)) {
        OnWeekdayHeader(pHeader, bCtrl, bShift);
        return TRUE;
    }
    if (auto* pWeek = DYNAMIC_DOWNCAST(CCalendarWeekNumButton, pButton)) {
        OnWeekNumber(pWeek, bCtrl, bShift);
        return TRUE;
    }
    if (auto* pDay = DYNAMIC_DOWNCAST(CKivPCalendarButton, pButton)) {
        SelectDate(pDay->m_date, bCtrl, bShift);
        return TRUE;
    }
    return TRUE;
}

void CKivPCalendarBar::ClosePopup() {
    CWnd* pPopup = GetParent();
    // Posted: the bar is inside one of its own handlers.
    if (pPopup != nullptr && ::IsWindow(pPopup->m_hWnd)) pPopup->PostMessage(WM_CLOSE);
}

// Returns TRUE when the key was used, which PreTranslateMessage and WindowProc rely on to stop the
// message there. The pop-up's window calls it as well.
BOOL CKivPCalendarBar::OnKey(UINT nChar) {
    const BOOL bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    KivPCalendarKey key;
    switch (nChar) {
    case VK_RETURN:
        if (m_pReceiver == nullptr) return CKivPPopupMenuBar::OnKey(nChar);
        // The date is handed over before the pop-up is asked to close, while the bar and its
        // receiver are still in use. Escape closes in the same way without handing anything over.
        m_pReceiver->SetDate(ToOle(m_dateSelected), TRUE);
        ClosePopup();
        return TRUE;
    case VK_ESCAPE:
        if (m_pReceiver == nullptr) return CKivPPopupMenuBar::OnKey(nChar);
        ClosePopup();
        return TRUE;
    // Home goes to today, whatever month is shown.
    case VK_HOME: {
        const KivPDate today = Today();
        m_dateShown = m_dateSelected = today;
        m_selection.Clear();
        m_selection.Add(today.day);
        AssignDates();
        RedrawWindow();
        OnSelectionChanged();
        return TRUE;
    }
    case VK_PRIOR: key = KivPCalendarKey::PageUp; break;
    case VK_NEXT: key = KivPCalendarKey::PageDown; break;
    case VK_LEFT: key = KivPCalendarKey::Left; break;
    case VK_UP: key = KivPCalendarKey::Up; break;
    case VK_RIGHT: key = KivPCalendarKey::Right; break;
    case VK_DOWN: key = KivPCalendarKey::Down; break;
    default: return FALSE;
    }
    // Keys move from the selected date, not from the month shown. The result replaces the whole
    // selection, even in a bar that allows several dates.
    const KivPDate date = KivPCalendarKeyDate(m_dateSelected, key, bCtrl);
    m_dateShown = m_dateSelected = date;
    m_selection.Clear();
    m_selection.Add(date.day);
    AssignDates();
    RedrawWindow();
    OnSelectionChanged();
    return TRUE;
}

// Ignores the cell's own id: the prompt is that of the bar's command for all cells, or the idle
// message when the command is 0 or -1.
void CKivPCalendarBar::ShowCommandMessageString(UINT) {
    CWnd* pTarget = GetOwner();
    if (pTarget == nullptr) pTarget = GetParent();
    if (pTarget == nullptr) return;
    const UINT uiId = m_uiCommandID == (UINT)-1 || m_uiCommandID == 0 ? AFX_IDS_IDLEMESSAGE : m_uiCommandID;
    pTarget->SendMessage(WM_SETMESSAGESTRING, uiId);
}

void CKivPCalendarBar::Serialize(CArchive& ar) {
    CKivPPopupMenuBar::Serialize(ar);
    if (ar.IsStoring()) {
        // Adds just these two values to the base part, each as a LONG. Loading must read them in
        // the same order; the dates, the style and the first weekday are not written here.
        ar << static_cast<LONG>(m_bNotify) << static_cast<LONG>(m_uiCommandID);
    } else {
        LONG nNotify = 0, nCmd = 0;
        ar >> nNotify >> nCmd;
        m_bNotify = nNotify != 0;
        m_uiCommandID = static_cast<UINT>(nCmd);
    }
}

// Returns at once when no arrow is held, so button-up, cancel and destroy can all call it. The
// mouse is released only if this bar still has it.
void CKivPCalendarBar::StopRepeat() {
    if (m_iPressedArrow < 0) return;
    KillTimer(kTimerRepeat);
    m_iPressedArrow = -1;
    m_nRepeatInterval = 500;
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
}

// A bar with a receiver, or one that announces, sees its keys before they are dispatched. Keys
// that OnKey refuses go the usual way.
BOOL CKivPCalendarBar::PreTranslateMessage(MSG* pMsg) {
    if ((m_pReceiver != nullptr || m_bNotify) && pMsg->message == WM_KEYDOWN) {
        if (OnKey(static_cast<UINT>(pMsg->wParam))) return TRUE;
    }
    return CKivPPopupMenuBar::PreTranslateMessage(pMsg);
}

LRESULT CKivPCalendarBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign: while the bar has captured the mouse, points to the
        // left of it or above it are negative.
        const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        const int i = HitTest(pt);
        auto* pArrow = DYNAMIC_DOWNCAST(CCalendarNavigateButton, GetButton(i));
        if (pArrow != nullptr && !(pArrow->m_nStyle & TBBS_DISABLED_BIT) && !IsCustomizeMode()) {
            // The first step is made on the press itself and the timer makes the further ones.
            // That is why OnSendCommand does nothing for an arrow; it would count the click twice.
            OnArrow(pArrow);
            m_iPressedArrow = i;
            m_nRepeatInterval = 500;
            SetCapture();
            SetTimer(kTimerRepeat, m_nRepeatInterval, nullptr);
        }
        break;
    }
    case WM_TIMER:
        if (wParam == kTimerRepeat) {
            auto* pArrow = DYNAMIC_DOWNCAST(CCalendarNavigateButton, GetButton(m_iPressedArrow));
            // The held arrow is known only by its index, so it is looked up again at each tick,
            // and the repeat ends if no arrow stands there any more.
            if (pArrow == nullptr) {
                StopRepeat();
                return 0;
            }
            if (m_nRepeatInterval > 100) {
                // The first repeat comes after 500 ms, the next after 450, and so on down to 100,
                // reached in eight steps. Setting the timer again with the same id replaces the
                // running one.
                m_nRepeatInterval -= 50;
                SetTimer(kTimerRepeat, m_nRepeatInterval, nullptr);
            }
            OnArrow(pArrow);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_iPressedArrow >= 0) {
            const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            // The repeat ends when the mouse is over no button at all; sliding on to another
            // button does not end it.
            if (HitTest(pt) < 0) StopRepeat();
        }
        break;
    case WM_LBUTTONUP: StopRepeat(); break;
    case WM_CANCELMODE: StopRepeat(); break;
    // The timer and the capture are given up while the window still exists.
    case WM_DESTROY: StopRepeat(); break;
    case WM_KEYDOWN:
        if (GetPopup() == nullptr && OnKey(static_cast<UINT>(wParam))) return 0;
        break;
    // In a dialog this makes the arrow keys move the date instead of the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: break;
    }
    return CKivPPopupMenuBar::WindowProc(message, wParam, lParam);
}

// ---- The pop-up -------------------------------------------------------------------------------

CCalendarPopup::CCalendarPopup(const COleDateTime& date, UINT uiCommandID, CKivPCalendarMenuButton* pReceiver)
    : m_wndCalendarBar(date, uiCommandID, pReceiver), m_uiCommandID(uiCommandID) {
    m_bAutoDestroyMenu = FALSE;
}

CCalendarPopup::~CCalendarPopup() = default;

// Makes the pop-up window with an empty menu and puts the calendar in it. If the bar cannot be
// made, the window is destroyed again and the call fails.
BOOL CCalendarPopup::Create(CWnd* pWndParent, int x, int y, HMENU, BOOL bLocked, BOOL bOwnMessage) {
    if (!CKivPPopupMenu::Create(pWndParent, x, y, nullptr, bLocked, bOwnMessage)) return FALSE;
    m_wndMenuBar.ShowWindow(SW_HIDE);  // the calendar takes the items' place
    // Style and smallest cell are set directly, before CreateControl, which builds and measures
    // the cells from them.
    m_wndCalendarBar.m_dwStyle = KIVP_CAL_NAVIGATION | KIVP_CAL_POPUP;
    m_wndCalendarBar.m_sizeMinCell = CKivPCalendarBar::PopupMinCellSize(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    if (!m_wndCalendarBar.CreateControl(this, WS_CHILD | WS_VISIBLE, rectClient, m_uiCommandID)) {
        DestroyWindow();
        return FALSE;
    }
    // CreateControl made the pop-up the owner; from here on the bar's status prompts go to the
    // parent window.
    m_wndCalendarBar.SetOwner(pWndParent);
    RecalcLayout();
    return TRUE;
}

// Sizes the window to the bar, not the other way round. Until the bar has its window, the base
// class does the layout.
void CCalendarPopup::RecalcLayout(BOOL bNotify) {
    if (m_wndCalendarBar.GetSafeHwnd() == nullptr) {
        CKivPPopupMenu::RecalcLayout(bNotify);
        return;
    }
    // SetWindowPos below sends WM_SIZE, which calls this method again; the flag ends that inner
    // call at once.
    if (m_bInPlacement) return;
    m_bInPlacement = TRUE;
    const CSize size = m_wndCalendarBar.CalcPreferredSize();
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    const int nStrip = HasTearOffStrip() ? kKivPTearOffStripHeight : 0;
    // A bar of 172 by 156 without a tear-off strip needs a window of 176 by 160.
    const CSize sizeWindow(size.cx + 2 * kPopupBorder, size.cy + 2 * kPopupBorder + nStrip);
    m_iShadowSize = 0;
    if (rectWindow.Size() != sizeWindow) {
        SetWindowPos(nullptr, 0, 0, sizeWindow.cx, sizeWindow.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The pop-up menu's own layout places its tear-off strip.
        m_bInPlacement = FALSE;
        UpdateScrollButtons(FALSE);
        m_bInPlacement = TRUE;
    }
    // The bar stands right under the strip once that has been placed, otherwise just inside the
    // border.
    const int yBar = nStrip > 0 && !m_rectTearOff.IsRectEmpty() ? m_rectTearOff.bottom : kPopupBorder;
    m_wndCalendarBar.SetWindowPos(nullptr, kPopupBorder, yBar, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInPlacement = FALSE;
    Invalidate();
}

// The caller gets the new bar and has to see to its deletion; TearOffAt does so by tying it to its
// window.
CKivPCalendarBar* CCalendarPopup::TearOff(CWnd* pWndParent, UINT uiID, LPCTSTR lpszTitle) {
    auto* pMenuBtn = DYNAMIC_DOWNCAST(CKivPCalendarMenuButton, static_cast<CObject*>(GetParentButton()));
    if (pMenuBtn == nullptr || pWndParent == nullptr) return nullptr;
    // The command is the menu button's id, while uiID is the id of the new bar's own window.
    auto* pBar = new CKivPCalendarBar(m_wndCalendarBar, pMenuBtn->m_nID);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_HIDE_INPLACE;
    if (!pBar->CKivPToolBar::CreateEx(pWndParent, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), uiID)) {
        // Without a window nothing else would delete the copy.
        delete pBar;
        return nullptr;
    }
    // Set before SetCalendarStyle, which makes and lays out the cells of the copy with it.
    pBar->m_sizeMinCell = m_wndCalendarBar.m_sizeMinCell;
    pBar->SetWindowText(lpszTitle != nullptr ? lpszTitle : "");
    pBar->SetBarStyle(pBar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pBar->SetCalendarStyle(pBar->m_dwStyle);  // its cells, with the copied dates
    return pBar;
}

BOOL CCalendarPopup::TearOffAt(CPoint ptScreen) {
    return TearOffWith(ptScreen, [this](CFrameWnd* pFrame, UINT uiID, LPCTSTR lpszName) -> CKivPToolBar* {
        CKivPCalendarBar* pNew = TearOff(pFrame, uiID, lpszName);
        if (pNew != nullptr) pNew->m_bDeleteWithWindow = TRUE;
        return pNew;
    });
}

LRESULT CCalendarPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE && m_bTearOffTracking) {
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (!m_rectTearOff.PtInRect(point)) {
            // The tracking flags and the capture are cleared before TearOffAt, because that closes
            // the menus. The base class is not called afterwards.
            m_bTearOffPressed = m_bTearOffTracking = FALSE;
            if (GetCapture() == this) ::ReleaseCapture();
            ClientToScreen(&point);
            TearOffAt(point);  // closes the chain
            return 0;
        }
    }
    if (message == WM_KEYDOWN && m_wndCalendarBar.GetSafeHwnd() != nullptr) {
        // The pop-up gets the keys of the chain: they are the calendar's.
        m_wndCalendarBar.OnKey(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == WM_SIZE) {
        // The base class handles the new size first, then the window is fitted to the bar again.
        // When the size came from RecalcLayout itself, its flag stops the second call.
        const LRESULT lr = CKivPPopupMenu::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return lr;
    }
    return CKivPPopupMenu::WindowProc(message, wParam, lParam);
}
