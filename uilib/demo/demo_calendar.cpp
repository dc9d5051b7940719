// kivdemo's calendar: a "Date" tool bar with a calendar menu button. The
// verb "calendar" opens its month (open), presses a key in it (key HEX),
// sets its date (set Y M D) and logs the button's date as
// "CALENDAR YYYY-MM-DD", then "CALENDAR-TODAY" when it is today's.
#include <cstdio>
#include <memory>
#include <sstream>

#include "KivPCalendarBar.h"
#include "KivPCalendarMenuButton.h"
#include "KivPFrameDocking.h"
#include "KivPToolBar.h"
#include "demo_extension.h"
#include "uiharness.h"

namespace {

const UINT kDateCmd = 32950;

// The date is the button's own: no frame handler is needed to use it, so
// the command updates never disable it.
class CDateBar : public CKivPToolBar {
public:
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) override { CKivPToolBar::OnUpdateCmdUI(pTarget, FALSE); }
};

std::unique_ptr<CDateBar> g_pDateBar;

CKivPCalendarMenuButton* DateButton() {
    return g_pDateBar ? DYNAMIC_DOWNCAST(CKivPCalendarMenuButton, g_pDateBar->GetButton(0)) : nullptr;
}

std::string DateText(const KivPDate& d) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "%04d-%02d-%02d", d.year, d.month, d.day);
    return sz;
}

BOOL Create(CFrameWnd* pFrame) {
    g_pDateBar = std::make_unique<CDateBar>();
    if (!g_pDateBar->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS,
                              CRect(1, 1, 1, 1), 59500))
        return FALSE;
    g_pDateBar->SetWindowText("Date");
    auto* pButton = new CKivPCalendarMenuButton(kDateCmd, "Date");
    pButton->m_bText = TRUE;
    if (g_pDateBar->InsertButtonPtr(pButton) < 0) {
        delete pButton;
        return FALSE;
    }
    g_pDateBar->EnableDocking(CBRS_ALIGN_ANY);
    if (!KivPDockControlBar(pFrame, g_pDateBar.get(), CBRS_ALIGN_TOP)) return FALSE;
    g_pDateBar->AdjustLayout();
    pFrame->RecalcLayout();
    return TRUE;
}

BOOL Verb(CFrameWnd*, const std::string& name, const std::string& args, std::string& error, const DemoLog& log) {
    if (name != "calendar") return FALSE;
    CKivPCalendarMenuButton* pButton = DateButton();
    if (pButton == nullptr) {
        error = "no date bar";
        return TRUE;
    }
    std::istringstream in(args);
    std::string op;
    in >> op;
    if (op == "open") {
        if (pButton->GetPopupMenu() == nullptr && !pButton->OnClick(g_pDateBar.get(), FALSE)) error = "not opened";
        // Open once the pop-up's opening animation (its timer) has ended.
        if (error.empty())
            UiPumpUntil(
                [&] {
                    auto* pPopup = pButton->GetPopupMenu();
                    return pPopup != nullptr && pPopup->IsAnimationDone();
                },
                3000);
    } else if (op == "key") {
        std::string hex;
        in >> hex;
        auto* pPopup = dynamic_cast<CCalendarPopup*>(pButton->GetPopupMenu());
        if (pPopup == nullptr) {
            error = "the calendar is not open";
            return TRUE;
        }
        pPopup->SendMessage(WM_KEYDOWN, std::strtoul(hex.c_str(), nullptr, 16), 1);
        UiPump();
    } else if (op == "set") {
        int y = 0, m = 0, d = 0;
        in >> y >> m >> d;
        COleDateTime date;
        if (date.SetDate(y, m, d) != 0) {
            error = "no such date";
            return TRUE;
        }
        pButton->SetDate(date, TRUE);
    } else if (op != "date") {
        error = "calendar open|key HEX|set Y M D|date";
        return TRUE;
    }
    const KivPDate date = CKivPCalendarBar::FromOle(pButton->GetDate());
    log("CALENDAR " + DateText(date));
    if (date == CKivPCalendarBar::Today()) log("CALENDAR-TODAY");
    return TRUE;
}

void Dump(std::ostream& out, CFrameWnd*) {
    CKivPCalendarMenuButton* pButton = DateButton();
    if (pButton == nullptr) return;
    out << ", \"calendar\": {\"date\": \"" << DateText(CKivPCalendarBar::FromOle(pButton->GetDate()))
        << "\", \"open\": " << (pButton->GetPopupMenu() != nullptr ? "true" : "false") << "}";
}

void Exit() {
    if (g_pDateBar && g_pDateBar->GetSafeHwnd() != nullptr) g_pDateBar->DestroyWindow();
    g_pDateBar.reset();
}

// Only with --calendar: the other parts' scripts lay out and dump the frame
// without these bars.
DemoRegistration g_reg(DemoOptionalExtension("calendar", "--calendar", Create, Verb, Dump, Exit));

}  // namespace
