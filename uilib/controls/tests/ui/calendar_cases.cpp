// The calendar: a calendar menu button on a tool bar drops down its month
// (today for a new button), Page Up and Enter hand a date back to it and
// its twin, a second click closes the pop-up; the bar as a child control
// moves between months with its arrows and announces picks when it is a
// torn-off copy.
#include "uiharness.h"

#include "KivPCalendarBar.h"
#include "KivPCalendarMenuButton.h"
#include "KivPFrameDocking.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "controls_host.h"
#include "popup_tear_off.h"

#include <memory>

namespace {

const UINT kDateCmd = 29501;

KivPDate DateOf(const COleDateTime& t) { return CKivPCalendarBar::FromOle(t); }

std::string Str(const KivPDate& d) { return UiFormat("%04d-%02d-%02d", d.year, d.month, d.day); }

// A frame with a tool bar holding two calendar buttons of one command.
struct CalendarFixture {
    CFrameWnd* pFrame = nullptr;
    std::unique_ptr<CKivPToolBar> bar;
    CKivPCalendarMenuButton* pFirst = nullptr;
    CKivPCalendarMenuButton* pTwin = nullptr;

    CalendarFixture() {
        UiSetFixedSysColors();
        KivGlobalData().RefreshSystemColours();
        pFrame = new CFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "calendar", WS_OVERLAPPEDWINDOW, CRect(40, 40, 560, 440)), "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->SetForegroundWindow();
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        bar = std::make_unique<CKivPToolBar>();
        UI_CHECK(bar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "tool bar");
        bar->InsertButtonPtr(new CKivPCalendarMenuButton(kDateCmd, "Date"));
        bar->InsertButtonPtr(new CKivPCalendarMenuButton(kDateCmd, "Date too"));
        pFirst = DYNAMIC_DOWNCAST(CKivPCalendarMenuButton, bar->GetButton(0));
        pTwin = DYNAMIC_DOWNCAST(CKivPCalendarMenuButton, bar->GetButton(1));
        UI_CHECK(pFirst != nullptr && pTwin != nullptr, "buttons");
        for (int i = 0; i < 2; ++i) bar->GetButton(i)->m_bText = TRUE;
        bar->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, bar.get(), CBRS_ALIGN_TOP), "docked");
        pFrame->RecalcLayout();
        bar->AdjustLayout();
        // The frame's activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 3000);
    }
    ~CalendarFixture() {
        CloseAll();
        if (bar && bar->GetSafeHwnd() != nullptr) bar->DestroyWindow();
        bar.reset();
        pFrame->DestroyWindow();
        UiPump();
    }
    static void CloseAll() {
        for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
            CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
            UiPump();
        }
    }
    CCalendarPopup* Open(CKivPCalendarMenuButton* pButton) {
        UI_CHECK(pButton->OnClick(bar.get(), FALSE), "click opens");
        UiPump();
        auto* pPopup = dynamic_cast<CCalendarPopup*>(pButton->GetPopupMenu());
        UI_CHECK(pPopup != nullptr && pPopup->GetCalendarBar().GetSafeHwnd() != nullptr, "calendar pop-up");
        return pPopup;
    }
};

}  // namespace

UI_TEST(CalendarNewButtonHoldsTodayAndItsPopupShowsIt) {
    CalendarFixture fx;
    const KivPDate today = CKivPCalendarBar::Today();
    UI_CHECK_EQ_STR(Str(DateOf(fx.pFirst->GetDate())), Str(today));
    CCalendarPopup* pPopup = fx.Open(fx.pFirst);
    CKivPCalendarBar& cal = pPopup->GetCalendarBar();
    UI_CHECK_EQ_STR(Str(cal.GetSelectedDate()), Str(today));
    UI_CHECK(cal.GetSelectedDays().size() == 1 && cal.GetSelectedDays()[0] == today.day, "today selected");
    // Today, 4 arrows, month, 7 weekdays, separator, 42 days; no week numbers in a pop-up.
    UI_CHECK(cal.GetCount() == 1 + 4 + 1 + 7 + 1 + 42, "cells %d", cal.GetCount());
    const int iToday = cal.FindCell(today);
    UI_CHECK(iToday >= 0, "today's cell");
    // The grid: 6 rows of 7 cells, none overlapping the weekday row.
    CRect rectFirst = cal.GetButton(cal.GetCount() - 42)->Rect(), rectLast = cal.GetButton(cal.GetCount() - 1)->Rect();
    UI_CHECK(rectLast.left == rectFirst.left + 6 * cal.GetCellSize().cx, "columns");
    UI_CHECK(rectLast.top == rectFirst.top + 5 * cal.GetCellSize().cy, "rows");
    CRect rectClient;
    cal.GetClientRect(&rectClient);
    UI_CHECK(rectClient.PtInRect(rectLast.BottomRight() - CSize(1, 1)), "last cell inside the bar");
    // Today's cell is framed: its top-left pixel is the frame colour, once
    // the pop-up's painting has reached the screen.
    CRect rectToday = cal.GetButton(iToday)->Rect();
    cal.ClientToScreen(&rectToday);
    UiPumpUntil([&] { return UiScreenPixel(rectToday.left, rectToday.top) == KivGlobalData().windowFrameColor; }, 3000);
    UiCapture shot(::GetDesktopWindow());
    UI_CHECK(!shot.SavePng("calendar_popup").empty(), "screenshot");
    const COLORREF clr = shot.Pixel(rectToday.left, rectToday.top);
    UI_CHECK(clr == KivGlobalData().windowFrameColor, "frame pixel %06lx", static_cast<unsigned long>(clr));
    // A second click on the open button closes it.
    UI_CHECK(fx.pFirst->OnClick(fx.bar.get(), FALSE), "second click");
    UiPump();
    UI_CHECK(fx.pFirst->GetPopupMenu() == nullptr && CKivPPopupMenu::m_pActivePopupMenu == nullptr, "closed");
}

UI_TEST(CalendarPageUpAndEnterHandTheDateToTheButtonAndItsTwin) {
    CalendarFixture fx;
    fx.pFirst->SetDate(COleDateTime(2023, 3, 31, 0, 0, 0), TRUE);
    UI_CHECK_EQ_STR(Str(DateOf(fx.pTwin->GetDate())), "2023-03-31");
    COleDateTime kept;
    UI_CHECK(CKivPCalendarMenuButton::GetCommandDate(kDateCmd, kept) && Str(DateOf(kept)) == "2023-03-31", "map");
    CCalendarPopup* pPopup = fx.Open(fx.pTwin);
    CKivPCalendarBar& cal = pPopup->GetCalendarBar();
    UI_CHECK_EQ_STR(Str(cal.GetSelectedDate()), "2023-03-31");
    // Keys of the chain reach the pop-up through the menus' hook.
    UiKey(fx.pFrame->m_hWnd, VK_PRIOR);
    UI_CHECK_EQ_STR(Str(cal.GetSelectedDate()), "2023-02-28");
    UI_CHECK_EQ_STR(Str(cal.GetShownDate()), "2023-02-28");
    UiKey(fx.pFrame->m_hWnd, VK_PRIOR, true);  // Ctrl: a year
    UI_CHECK_EQ_STR(Str(cal.GetSelectedDate()), "2022-02-28");
    UiKey(fx.pFrame->m_hWnd, VK_RIGHT);
    UI_CHECK_EQ_STR(Str(cal.GetSelectedDate()), "2022-03-01");
    UiKey(fx.pFrame->m_hWnd, VK_RETURN);
    UiPump();
    UI_CHECK(fx.pTwin->GetPopupMenu() == nullptr, "Enter closes the pop-up");
    UI_CHECK_EQ_STR(Str(DateOf(fx.pTwin->GetDate())), "2022-03-01");
    UI_CHECK_EQ_STR(Str(DateOf(fx.pFirst->GetDate())), "2022-03-01");
    // Escape closes without handing anything over.
    pPopup = fx.Open(fx.pFirst);
    UiKey(fx.pFrame->m_hWnd, VK_NEXT);
    UiKey(fx.pFrame->m_hWnd, VK_ESCAPE);
    UiPump();
    UI_CHECK(fx.pFirst->GetPopupMenu() == nullptr, "Escape closes");
    UI_CHECK_EQ_STR(Str(DateOf(fx.pFirst->GetDate())), "2022-03-01");
}

UI_TEST(CalendarControlArrowsAndAnnouncedPicks) {
    CCtlHost host;
    host.Open(360, 300);
    CKivPCalendarBar cal(COleDateTime(2024, 1, 31, 0, 0, 0), 0);
    UI_CHECK(cal.CreateControl(&host, WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 280), 2901), "control");
    UiPump();
    CCalendarNavigateButton* arrows[4] = {};
    for (int i = 0; i < cal.GetCount(); ++i)
        if (auto* p = dynamic_cast<CCalendarNavigateButton*>(cal.GetButton(i))) arrows[p->m_nKind] = p;
    UI_CHECK(arrows[0] && arrows[1] && arrows[2] && arrows[3], "four arrows");
    // January's previous month is December of the year before, day kept.
    const CPoint pt = arrows[1]->Rect().CenterPoint();
    UiClick(cal.m_hWnd, pt.x, pt.y);
    UI_CHECK_EQ_STR(Str(cal.GetShownDate()), "2023-12-31");
    // Next month clamps the 31st to February's 29 (a leap year).
    const CPoint ptNext = arrows[2]->Rect().CenterPoint();
    UiClick(cal.m_hWnd, ptNext.x, ptNext.y);
    UiClick(cal.m_hWnd, ptNext.x, ptNext.y);
    UI_CHECK_EQ_STR(Str(cal.GetSelectedDate()), "2024-02-29");
    // A click on a day of the grid picks it.
    const int i10 = cal.FindCell({2024, 2, 10});
    UI_CHECK(i10 >= 0, "10 February shown");
    const CPoint pt10 = cal.GetButton(i10)->Rect().CenterPoint();
    UiClick(cal.m_hWnd, pt10.x, pt10.y);
    UI_CHECK_EQ_STR(Str(cal.GetSelectedDate()), "2024-02-10");
    CtlShot(cal, "calendar_control");

    // A torn-off copy (week numbers, several dates) announces its picks.
    struct CRecorder : public CWnd {
        int n = 0;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            if (m == KIVM_CALENDAR_ON_SELCHANGED) ++n;
            return CWnd::WindowProc(m, w, l);
        }
    };
    cal.DestroyWindow();
    CKivPCalendarBar copy(cal, 2902);
    copy.m_dwStyle = KIVP_CAL_DEFAULT_STYLE | KIVP_CAL_MULTISELECT;
    CRecorder rec;
    UI_CHECK(rec.CreateEx(0, AfxRegisterWndClass(0), "rec", WS_CHILD, CRect(0, 0, 1, 1), &host, 1), "recorder");
    UI_CHECK(copy.CreateControl(&host, WS_CHILD | WS_VISIBLE, CRect(10, 10, 330, 280), 2902), "copy");
    copy.SetOwner(&rec);
    UI_CHECK(copy.IsAnnouncing(), "a copy announces");
    const int i12 = copy.FindCell({2024, 2, 12});
    const CPoint pt12 = copy.GetButton(i12)->Rect().CenterPoint();
    UiClick(copy.m_hWnd, pt12.x, pt12.y);
    UI_CHECK(rec.n == 1, "announced %d", rec.n);
    UI_CHECK(copy.GetSelectedDays().size() == 1 && copy.GetSelectedDays()[0] == 12, "12 picked");
    CtlShot(copy, "calendar_weeks");
}

UI_TEST(CalendarButtonArchiveTakesItsTwinsDateAndTheMapRoundTrips) {
    CalendarFixture fx;
    fx.pFirst->SetDate(COleDateTime(2021, 7, 4, 0, 0, 0), TRUE);
    fx.pFirst->m_dwValue2 = 77;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fx.pFirst->Serialize(ar);
    }
    file.SeekToBegin();
    CKivPCalendarMenuButton loaded;  // today until loaded
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    UI_CHECK(loaded.m_nID == kDateCmd && loaded.m_dwValue2 == 77 && loaded.m_dwValue1 == (DWORD)-1, "fields");
    UI_CHECK_EQ_STR(Str(DateOf(loaded.GetDate())), "2021-07-04");

    // The map: a count, then 4 + 12 bytes an entry.
    CKivPCalendarMenuButton::m_CalendarsByID.RemoveAll();
    CKivPCalendarMenuButton::m_CalendarsByID.SetAt(7, COleDateTime(2000, 2, 29, 0, 0, 0));
    CKivPCalendarMenuButton::m_CalendarsByID.SetAt(8, COleDateTime(1999, 12, 31, 0, 0, 0));
    CMemFile mapFile;
    {
        CArchive ar(&mapFile, CArchive::store);
        CKivPCalendarMenuButton::SerializeCalendars(ar);
    }
    UI_CHECK(mapFile.GetLength() == 2 + 2 * 16, "%d bytes", static_cast<int>(mapFile.GetLength()));
    CKivPCalendarMenuButton::m_CalendarsByID.RemoveAll();
    mapFile.SeekToBegin();
    {
        CArchive ar(&mapFile, CArchive::load);
        CKivPCalendarMenuButton::SerializeCalendars(ar);
    }
    COleDateTime d7, d8;
    UI_CHECK(CKivPCalendarMenuButton::GetCommandDate(7, d7) && CKivPCalendarMenuButton::GetCommandDate(8, d8), "read");
    UI_CHECK_EQ_STR(Str(DateOf(d7)), "2000-02-29");
    UI_CHECK_EQ_STR(Str(DateOf(d8)), "1999-12-31");
    // A count larger than the bytes that follow is refused, not trusted.
    CMemFile bad;
    {
        CArchive ar(&bad, CArchive::store);
        ar.WriteCount(5000);
    }
    bad.SeekToBegin();
    bool bThrew = false;
    try {
        CArchive ar(&bad, CArchive::load);
        CKivPCalendarMenuButton::SerializeCalendars(ar);
    } catch (CException* e) {
        bThrew = true;
        e->Delete();
    }
    UI_CHECK(bThrew, "a short map throws");
}

UI_TEST(CalendarPopupTearsOffIntoAFloatingBarOfTheButtonsCommand) {
    CalendarFixture fx;
    fx.pFirst->SetDate(COleDateTime(2023, 3, 31, 0, 0, 0), TRUE);
    CCalendarPopup* pPopup = fx.Open(fx.pFirst);
    UiKey(fx.pFrame->m_hWnd, VK_PRIOR);
    UI_CHECK_EQ_STR(Str(pPopup->GetCalendarBar().GetShownDate()), "2023-02-28");
    CKivPCalendarBar* pBar = pPopup->TearOff(fx.pFrame, 0xE840, "Fecha");
    UI_CHECK(pBar != nullptr, "torn off");
    std::unique_ptr<CKivPCalendarBar> owned(pBar);
    // The popup's date, the button's command, and it announces its picks.
    UI_CHECK_EQ_STR(Str(pBar->GetShownDate()), "2023-02-28");
    UI_CHECK_EQ_STR(Str(pBar->GetSelectedDate()), "2023-02-28");
    UI_CHECK(pBar->GetCommandID() == kDateCmd, "command %u", pBar->GetCommandID());
    UI_CHECK(pBar->IsAnnouncing(), "announces");
    UI_CHECK(pBar->GetDlgCtrlID() == 0xE840, "control id");
    CString strTitle;
    pBar->GetWindowText(strTitle);
    UI_CHECK_EQ_STR(std::string(strTitle), "Fecha");
    UI_CHECK(pBar->FindCell({2023, 2, 1}) >= 0, "February's cells");
    UI_CHECK((pBar->GetBarStyle() & CBRS_TOOLTIPS) && pBar->GetEnabledAlignment() == CBRS_ALIGN_ANY,
             "tool tips, docks anywhere");
    fx.CloseAll();
    // It floats in a frame of its own, as large as it asks.
    const CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
    UI_CHECK(size.cx > 0 && size.cy > 0, "a size");
    UI_CHECK(pBar->FloatControlBar(CRect(CPoint(200, 200), CSize(size.cx + 8, size.cy + 24)), 1), "floats");
    UiPump();
    UI_CHECK(pBar->GetParentMiniFrame() != nullptr, "in a mini frame");
    CtlShotAll(*pBar->GetParentMiniFrame(), "calendar_torn_off");
    // Without a calendar menu button there is nothing to tear off.
    CCalendarPopup loose(COleDateTime(2023, 1, 1, 0, 0, 0), kDateCmd, nullptr);
    UI_CHECK(loose.TearOff(fx.pFrame, 0xE841, "x") == nullptr, "no button, no bar");
    pBar->DestroyWindow();
    UiPump();
}

UI_TEST(CalendarPopupStripDraggedOffFloatsTheMonth) {
    CalendarFixture fx;
    fx.pFirst->SetDate(COleDateTime(2024, 5, 17, 0, 0, 0), TRUE);
    fx.pFirst->SetTearOff(0xE850);
    CCalendarPopup* pPopup = fx.Open(fx.pFirst);
    const CRect rectStrip = pPopup->GetTearOffRect();
    UI_CHECK(!rectStrip.IsRectEmpty(), "a tear-off strip");
    CRect rectBar;
    pPopup->GetCalendarBar().GetWindowRect(rectBar);
    pPopup->ScreenToClient(rectBar);
    UI_CHECK(rectBar.top >= rectStrip.bottom, "the month below the strip: %d, strip to %d", rectBar.top,
             rectStrip.bottom);
    CtlShotAll(*pPopup, "calendar_popup_strip");
    // Pressed on the strip and dragged off it.
    const HWND hPopup = pPopup->m_hWnd;
    CtlDragOffTearOffStrip(pPopup);
    UI_CHECK(!::IsWindow(hPopup), "the pop-up closed");
    const std::vector<CKivPToolBar*> bars = CtlToolBarsWithId(0xE850);
    auto* pBar = bars.empty() ? nullptr : DYNAMIC_DOWNCAST(CKivPCalendarBar, bars.back());
    UI_CHECK(pBar != nullptr, "a calendar bar with the tear-off id");
    UI_CHECK(pBar->GetCommandID() == kDateCmd && Str(pBar->GetShownDate()) == "2024-05-17", "the button's date");
    CWnd* pMiniFrame = pBar->GetParentMiniFrame();
    UI_CHECK(pMiniFrame != nullptr, "floating");
    pMiniFrame->SendMessage(WM_LBUTTONUP, 0, 0);
    CString strTitle;
    pMiniFrame->GetWindowText(strTitle);
    UI_CHECK_EQ_STR(std::string(strTitle), "Date");
    pBar->DestroyWindow();  // it deletes itself
    UiPump();
}
