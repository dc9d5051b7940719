/*
 * Keeps one date per command in a static map, with a copy in each button. SetDate writes the
 * button and the map, then passes the date to the command's calendar bars and to its twins on the
 * toolbars, calling the twins with bNotify off so that the update stops there. Copying a button
 * writes the map as well, while loading one takes the date from a twin. The map has an archive
 * routine of its own, separate from the buttons' Serialize.
 */
#include "KivPCalendarMenuButton.h"

#include "KivPCalendarBar.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPToolBar.h"
#include "KivPVisualManager.h"

IMPLEMENT_SERIAL(CKivPCalendarMenuButton, CKivPToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

CMap<UINT, UINT, COleDateTime, const COleDateTime&> CKivPCalendarMenuButton::m_CalendarsByID(10);

namespace {

// Must stay below the map's definition: statics of one source file are initialised in order.
// InitHashTable needs an empty map, so the size is set before a date is stored.
struct CalendarMapInit {
    CalendarMapInit() { CKivPCalendarMenuButton::m_CalendarsByID.InitHashTable(17); }
} g_calendarMapInit;

}  // namespace

CKivPCalendarMenuButton::CKivPCalendarMenuButton() : m_Calendar(COleDateTime::GetCurrentTime()) {
    m_bDrawDownArrow = TRUE;
}

CKivPCalendarMenuButton::CKivPCalendarMenuButton(UINT uiCmdID, LPCTSTR lpszText)
    : CKivPToolbarMenuButton(uiCmdID, nullptr, -1, lpszText), m_Calendar(COleDateTime::GetCurrentTime()) {
    m_bDrawDownArrow = TRUE;
}

CKivPCalendarMenuButton::~CKivPCalendarMenuButton() = default;

// Both directions keep the same order: the base part, then the four values. When no twin is found
// the button keeps the date it had, which for a new one is the time of its construction.
void CKivPCalendarMenuButton::Serialize(CArchive& ar) {
    CKivPToolbarMenuButton::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dwValue1 << m_dwValue2 << m_dwValue3 << m_dwValue4;
        return;
    }
    ar >> m_dwValue1 >> m_dwValue2 >> m_dwValue3 >> m_dwValue4;
    // The date is not archived: a twin already on a bar gives it.
    CObList list;
    CKivPToolBar::GetCommandButtons(m_nID, list);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* pOther = DYNAMIC_DOWNCAST(CKivPCalendarMenuButton, list.GetNext(pos));
        if (pOther != nullptr && pOther != this) {
            m_Calendar = pOther->m_Calendar;
            break;
        }
    }
}

// A source that is not a calendar button gives the base part only; the date and the map stay as
// they were.
void CKivPCalendarMenuButton::CopyFrom(const CKivPToolbarButton& s) {
    CKivPToolbarMenuButton::CopyFrom(s);
    const auto* pSrc = DYNAMIC_DOWNCAST(CKivPCalendarMenuButton, const_cast<CKivPToolbarButton*>(&s));
    if (pSrc == nullptr) return;
    m_Calendar = pSrc->m_Calendar;
    m_CalendarsByID.SetAt(m_nID, m_Calendar);
    m_dwValue1 = pSrc->m_dwValue1;
    m_dwValue2 = pSrc->m_dwValue2;
    m_dwValue3 = pSrc->m_dwValue3;
    m_dwValue4 = pSrc->m_dwValue4;
}

void CKivPCalendarMenuButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                     BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                     BOOL bGrayDisabledButtons) {
    // As a menu item and on a bar alike the menu button's drawing: image
    // and text with the drop-down arrow in an area of its own.
    CKivPToolbarMenuButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                                   bGrayDisabledButtons);
}

CKivPPopupMenu* CKivPCalendarMenuButton::CreatePopupMenu() { return new CCalendarPopup(m_Calendar, m_nID, this); }

BOOL CKivPCalendarMenuButton::OnClick(CWnd* pWnd, BOOL bDelay) {
    m_bClickedOnMenu = FALSE;
    // A click on the open button closes its calendar.
    BOOL bChanged = FALSE;
    if (!ToggleMenu(pWnd, bDelay, bChanged)) return FALSE;
    // Repaints only when ToggleMenu reports a change, and only through a parent whose window still
    // exists.
    if (bChanged && m_pWndParent != nullptr && ::IsWindow(m_pWndParent->GetSafeHwnd())) {
        CRect rect = Rect();
        rect.InflateRect(4, 4);
        m_pWndParent->InvalidateRect(rect);
    }
    return TRUE;
}

void CKivPCalendarMenuButton::SetDate(const COleDateTime& date, BOOL bNotify) {
    m_Calendar = date;
    m_CalendarsByID.SetAt(m_nID, date);
    if (m_pWndParent != nullptr && ::IsWindow(m_pWndParent->GetSafeHwnd())) {
        CRect rect = Rect();
        rect.InflateRect(2, 2);
        m_pWndParent->InvalidateRect(rect);
    }
    if (!bNotify) return;
    CObList& bars = CKivPToolBar::GetAllToolbars();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, bars.GetNext(pos));
        if (pBar == nullptr) continue;
        if (auto* pCalendar = DYNAMIC_DOWNCAST(CKivPCalendarBar, pBar)) {
            if (pCalendar->GetCommandID() == m_nID && pCalendar->GetSafeHwnd() != nullptr) pCalendar->SetDate(date);
            // A calendar bar is itself a toolbar. It is finished here whether or not its command
            // matched, so its buttons are not searched for twins.
            continue;
        }
        for (int i = 0; i < pBar->GetCount(); ++i) {
            auto* pTwin = DYNAMIC_DOWNCAST(CKivPCalendarMenuButton, pBar->GetButton(i));
            // FALSE ends the spread: a twin that notified in turn would call this button back, and
            // so on without end.
            if (pTwin != nullptr && pTwin != this && pTwin->m_nID == m_nID) pTwin->SetDate(date, FALSE);
        }
    }
}

// Lookup leaves date untouched when the command has no entry, so use it only after TRUE.
BOOL CKivPCalendarMenuButton::GetCommandDate(UINT uiCmdID, COleDateTime& date) {
    return m_CalendarsByID.Lookup(uiCmdID, date);
}

void CKivPCalendarMenuButton::SerializeCalendars(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(m_CalendarsByID.GetCount());
        for (POSITION pos = m_CalendarsByID.GetStartPosition(); pos != nullptr;) {
            UINT uiCmd = 0;
            COleDateTime date;
            m_CalendarsByID.GetNextAssoc(pos, uiCmd, date);
            ar << static_cast<DWORD>(uiCmd);
            ar.Write(&date.m_dt, sizeof(double));
            // Copied to a LONG so that the status takes four bytes, whatever the size of the enum.
            const LONG nStatus = date.m_status;
            ar.Write(&nStatus, sizeof(LONG));
        }
        return;
    }
    // Loading replaces the whole map but does not touch existing buttons, which keep the dates
    // they hold.
    m_CalendarsByID.RemoveAll();
    const DWORD_PTR n = ar.ReadCount();
    // An entry takes 4 + 8 + 4 = 16 bytes, so three entries need 48.
    ar.CheckAvailable(static_cast<ULONGLONG>(n) * 16);  // before trusting the count
    for (DWORD_PTR i = 0; i < n; ++i) {
        DWORD uiCmd = 0;
        ar >> uiCmd;
        COleDateTime date;
        LONG nStatus = 0;
        ar.CheckAvailable(12);
        ar.Read(&date.m_dt, sizeof(double));
        ar.Read(&nStatus, sizeof(LONG));
        // A stored status outside 0 to 2, such as 7, loads as invalid; the entry itself is kept.
        date.m_status = nStatus >= 0 && nStatus <= 2 ? static_cast<COleDateTime::DateTimeStatus>(nStatus)
                                                     : COleDateTime::invalid;
        m_CalendarsByID.SetAt(uiCmd, date);
    }
}
