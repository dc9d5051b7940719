// A tool-bar or menu item that drops down a month calendar and holds the
// date chosen there. All buttons of one command share one date: setting it
// on one updates its twins and the calendar bars of that command.
#pragma once

#include "afxoledate.h"
#include "afxtempl.h"

#include "KivPToolbarMenuButton.h"

class CKivPCalendarMenuButton : public CKivPToolbarMenuButton {
    DECLARE_SERIAL(CKivPCalendarMenuButton)

public:
    CKivPCalendarMenuButton();
    CKivPCalendarMenuButton(UINT uiCmdID, LPCTSTR lpszText);
    ~CKivPCalendarMenuButton() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CKivPToolbarButton& src) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
    CKivPPopupMenu* CreatePopupMenu() override;
    BOOL IsEmptyMenuAllowed() const override { return TRUE; }
    // Stores the date (for this command, too); with bNotify the twins of
    // the command and its calendar bars take it as well.
    virtual void SetDate(const COleDateTime& date, BOOL bNotify = TRUE);
    const COleDateTime& GetDate() const { return m_Calendar; }

    // The date of every command that has calendar buttons.
    static CMap<UINT, UINT, COleDateTime, const COleDateTime&> m_CalendarsByID;
    // The map's archive form: count, then per entry the command (4 bytes)
    // and the date as 12 bytes (the double, then the status).
    static void SerializeCalendars(CArchive& ar);
    // The date of a command, or FALSE when none is kept.
    static BOOL GetCommandDate(UINT uiCmdID, COleDateTime& date);

    COleDateTime m_Calendar;
    DWORD m_dwValue1 = (DWORD)-1, m_dwValue2 = (DWORD)-1, m_dwValue3 = (DWORD)-1, m_dwValue4 = 0;
};
