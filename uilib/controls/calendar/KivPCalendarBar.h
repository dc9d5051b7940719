// The calendar bar: one month as a grid of day cells under a caption row
// (Today, the arrows to the previous and next month and year, the month and
// year), with weekday headers and optional week numbers. It is a pop-up
// menu bar whose cells are tool-bar buttons, so highlighting, theme
// drawing, tool tips and status prompts come from the bars. The calendar
// pop-up carries one under a calendar menu button, and Enter hands the
// selected date to that button.
#pragma once

#include "afxoledate.h"

#include "KivPCalendarMath.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolbarButton.h"

class CKivPCalendarBar;
class CKivPCalendarMenuButton;

// Style bits of the bar.
enum : DWORD {
    KIVP_CAL_WEEKDAY_PICKS = 0x01,   // a weekday header picks its column
    KIVP_CAL_WEEKNUMBERS = 0x02,     // week-number column, which picks its row
    KIVP_CAL_MULTISELECT = 0x04,     // several dates may be selected
    KIVP_CAL_POPUP = 0x08,           // the bar of a pop-up
    KIVP_CAL_NAVIGATION = 0x10,      // Today and the four arrows
    KIVP_CAL_DEFAULT_STYLE = 0x1B,
};

// KIVM_CALENDAR_ON_SELCHANGED (KivPLibrary.h) goes to the owner of an
// announcing bar with lParam the bar's window.
#include "KivPLibrary.h"

// A day cell: its date (a day number as "%d").
class CKivPCalendarButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPCalendarButton)
public:
    CKivPCalendarButton() = default;
    void Serialize(CArchive& ar) override;
    BOOL CanBeStored() const override { return FALSE; }
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    // The text drawn for the date.
    virtual CString FormatText() const;
    KivPDate m_date;
    CKivPCalendarBar* m_pBar = nullptr;

protected:
    void DrawCellText(CDC* pDC, const CRect& rect, const CString& str, COLORREF clr, UINT uFormat) const;
};

// Weekday header: "%a".
class CCalendarWeekButton : public CKivPCalendarButton {
    DECLARE_SERIAL(CCalendarWeekButton)
public:
    CString FormatText() const override;
};

// Week number of its row: "%02d".
class CCalendarWeekNumButton : public CKivPCalendarButton {
    DECLARE_SERIAL(CCalendarWeekNumButton)
public:
    CString FormatText() const override;
};

// Today's date, tool tip "Today".
class CCalendarTodayButton : public CKivPCalendarButton {
    DECLARE_SERIAL(CCalendarTodayButton)
public:
    CString FormatText() const override;
    BOOL OnGetCustomToolTipText(CString& str) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
};

// An arrow: kind 0 previous year, 1 previous month, 2 next month, 3 next
// year (-1 until the bar sets it).
class CCalendarNavigateButton : public CKivPCalendarButton {
    DECLARE_SERIAL(CCalendarNavigateButton)
public:
    CCalendarNavigateButton() = default;
    explicit CCalendarNavigateButton(int nKind) : m_nKind(nKind) {}
    BOOL OnGetCustomToolTipText(CString& str) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    int m_nKind = -1;
};

// The month caption.
class CCalendarMonthButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CCalendarMonthButton)
public:
    BOOL CanBeStored() const override { return FALSE; }
    BOOL OnGetCustomToolTipText(CString& str) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    KivPDate m_date;
    CKivPCalendarBar* m_pBar = nullptr;
};

class CKivPCalendarBar : public CKivPPopupMenuBar {
    DECLARE_SERIAL(CKivPCalendarBar)

public:
    CKivPCalendarBar();
    // pReceiver: the menu button that gets the picked date (the bar of its
    // pop-up); NULL otherwise.
    CKivPCalendarBar(const COleDateTime& date, UINT uiCommandID, CKivPCalendarMenuButton* pReceiver = nullptr);
    // The torn-off bar: a copy that announces its changes.
    CKivPCalendarBar(const CKivPCalendarBar& src, UINT uiCommandID);
    ~CKivPCalendarBar() override;

    // A bar torn off a pop-up's strip belongs to its window.
    BOOL m_bDeleteWithWindow = FALSE;
    void PostNcDestroy() override {
        if (m_bDeleteWithWindow) delete this;
    }

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, BOOL bMultipleSelection);
    virtual BOOL CreateControl(CWnd* pParentWnd, DWORD dwStyle, const CRect& rect, UINT uiCommandID);
    virtual void OnSelectionChanged();
    virtual void Rebuild();
    void OnTearOffRemade() override;
    using CKivPPopupMenuBar::Create;
    // The cell size a pop-up's calendar starts from: two digits and a
    // weekday name in the menu font.
    static CSize PopupMinCellSize(CWnd* pWnd);

    void SetDate(const COleDateTime& date);
    COleDateTime GetDate() const { return ToOle(m_dateSelected); }
    const KivPDate& GetShownDate() const { return m_dateShown; }
    const KivPDate& GetSelectedDate() const { return m_dateSelected; }
    // A click on a day (with Ctrl and Shift held or not).
    void SelectDate(const KivPDate& date, BOOL bCtrl, BOOL bShift);
    const std::vector<int>& GetSelectedDays() const { return m_selection.Days(); }
    void SetCalendarStyle(DWORD dwStyle);
    DWORD GetCalendarStyle() const { return m_dwStyle; }
    void SetFirstDayOfWeek(int nDay);
    int GetFirstDayOfWeek() const { return m_nFirstDayOfWeek; }
    UINT GetCommandID() const { return m_uiCommandID; }
    BOOL IsAnnouncing() const { return m_bNotify; }
    CSize GetCellSize() const { return m_sizeCell; }
    // The size the bar asks for.
    CSize CalcPreferredSize();
    // Cells of a class, in bar order (for callers that probe them).
    int FindCell(const KivPDate& date) const;

    static KivPDate FromOle(const COleDateTime& date);
    static COleDateTime ToOle(const KivPDate& date);
    static KivPDate Today();
    // "%B" of a month (1..12) in the user's language; empty outside.
    static CString MonthName(int nMonth);

    // ---- Tool-bar overrides
    CSize CalcLayout(DWORD, int = -1) override { return CalcPreferredSize(); }
    CSize CalcFixedLayout(BOOL, BOOL) override { return CalcPreferredSize(); }
    void AdjustLocations() override;
    void AdjustLayout() override;
    BOOL OnKey(UINT nChar) override;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    BOOL IsDisabledButtonHot() const override { return FALSE; }
    void ShowCommandMessageString(UINT uiCmdId) override;
    void Serialize(CArchive& ar) override;
    void DoPaint(CDC* pDC) override;

    DWORD m_dwStyle = KIVP_CAL_DEFAULT_STYLE;
    CSize m_sizeMinCell{0, 0};

protected:
    void AssignDates();
    void InvalidateCell(CKivPToolbarButton* pButton);
    void OnArrow(CCalendarNavigateButton* pArrow);
    void OnWeekdayHeader(CCalendarWeekButton* pHeader, BOOL bCtrl, BOOL bShift);
    void OnWeekNumber(CCalendarWeekNumButton* pWeek, BOOL bCtrl, BOOL bShift);
    void ClosePopup();
    void StopRepeat();
    void RecalcCellSize();
    int WeekColumnWidth() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    DECLARE_MESSAGE_MAP()

    KivPDate m_dateShown, m_dateSelected;
    int m_nFirstDayOfWeek = 1;
    KivPDaySelection m_selection;
    BOOL m_bNotify = FALSE;
    UINT m_uiCommandID = 0;
    CKivPCalendarMenuButton* m_pReceiver = nullptr;
    CSize m_sizeCell{10, 10};
    int m_nTopMargin = 0;
    int m_nHorzMargin = 2, m_nVertMargin = 2;
    int m_nGridOffset = 0;
    int m_iPressedArrow = -1;
    UINT m_nRepeatInterval = 500;
};

// The drop-down of a calendar menu button: a pop-up menu window holding one
// calendar bar. It deletes itself when its window is destroyed.
class CCalendarPopup : public CKivPPopupMenu {
public:
    CCalendarPopup(const COleDateTime& date, UINT uiCommandID, CKivPCalendarMenuButton* pReceiver);
    ~CCalendarPopup() override;
    CKivPPopupMenuBar* GetMenuBar() override { return &m_wndCalendarBar; }
    CKivPCalendarBar& GetCalendarBar() { return m_wndCalendarBar; }
    // The pop-up window at a screen point (top-left) with its bar; hMenu
    // is not used.
    BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // A floating calendar bar with the pop-up's date and the command of the
    // calendar menu button that opened it; it announces its changes. NULL
    // without such a button or when the window cannot be made.
    CKivPCalendarBar* TearOff(CWnd* pWndParent, UINT uiID, LPCTSTR lpszTitle);
    // The drag off the tear-off strip (a menu button with a tear-off id):
    // the torn-off bar floats at the point and the menus close.
    BOOL TearOffAt(CPoint ptScreen);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CKivPCalendarBar m_wndCalendarBar;
    UINT m_uiCommandID = 0;
};
