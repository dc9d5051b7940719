// The combo box and edit box buttons: like buttons on two bars follow each
// other's typing once (no echo), a vertical bar hides their windows, an
// out-of-range selection changes nothing, and their archives carry the
// context menu id and the calculator flag by the stored-state version. An
// owner-drawn combo box's owner draws its selection.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPStateVersion.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarEditBoxButton.h"
#include "KivPVisualManager.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

const UINT kCombo = 28401, kEdit = 28402;

// A frame that records every WM_COMMAND (id and notification code).
class CHostFrame : public CFrameWnd {
public:
    std::vector<std::pair<UINT, UINT>> m_commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        m_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    int Count(UINT nID, UINT nCode) const {
        int n = 0;
        for (const auto& c : m_commands)
            if (c.first == nID && c.second == nCode) n++;
        return n;
    }
};

// A bar whose buttons' tips are their texts with " tip" after them.
class CTipBar : public CKivPToolBar {
public:
    BOOL OnUserToolTip(CKivPToolbarButton* pButton, CString& strText) const override {
        strText = pButton->m_strText + " tip";
        return TRUE;
    }
};

struct HostFixture {
    CHostFrame* pFrame = nullptr;
    std::unique_ptr<CKivPToolBar> bar1, bar2;

    HostFixture() {
        pFrame = new CHostFrame;
        UI_CHECK(pFrame->Create(nullptr, "host buttons", WS_OVERLAPPEDWINDOW, CRect(40, 40, 700, 400)), "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        bar1 = NewBar(0xE801);
        bar2 = NewBar(0xE802);
        UiPump();
    }
    std::unique_ptr<CKivPToolBar> NewBar(UINT nID, std::unique_ptr<CKivPToolBar> p = std::make_unique<CTipBar>()) {
        UI_CHECK(p->CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(1, 1, 1, 1),
                             nID),
                 "bar");
        CKivPToolbarComboBoxButton combo(kCombo, -1, CBS_DROPDOWN, 120);
        for (const char* s : {"alpha", "beta", "gamma"}) combo.AddItem(s);
        combo.m_strText = "Font";
        p->InsertButtonCopy(combo);
        CKivPToolbarEditBoxButton edit(kEdit, -1, ES_AUTOHSCROLL, 80);
        edit.m_strText = "Size";
        p->InsertButtonCopy(edit);
        p->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, p.get(), CBRS_ALIGN_TOP), "docked");
        p->AdjustLayout();
        pFrame->RecalcLayout();
        return p;
    }
    ~HostFixture() {
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
    static CKivPToolbarComboBoxButton* Combo(CKivPToolBar& bar) {
        return DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, bar.GetButton(0));
    }
    static CKivPToolbarEditBoxButton* Edit(CKivPToolBar& bar) {
        return DYNAMIC_DOWNCAST(CKivPToolbarEditBoxButton, bar.GetButton(1));
    }
};

UI_TEST(LikeEditButtonsFollowTypingOnce) {
    HostFixture fx;
    CKivPToolbarEditBoxButton* pA = HostFixture::Edit(*fx.bar1);
    CKivPToolbarEditBoxButton* pB = HostFixture::Edit(*fx.bar2);
    UI_CHECK(pA != nullptr && pB != nullptr && pA->GetEditBox() != nullptr, "edit buttons with windows");
    fx.pFrame->m_commands.clear();
    pA->GetEditBox()->SetWindowText("3.5");
    UiPump();
    UI_CHECK_EQ_STR(std::string(pB->GetContents()), "3.5");
    UI_CHECK_EQ_STR(UiWindowText(pB->GetEditBox()->m_hWnd), "3.5");
    // One change reaches the frame: the like button's own change is no echo.
    UI_CHECK(fx.pFrame->Count(kEdit, EN_CHANGE) == 1, "%d changes", fx.pFrame->Count(kEdit, EN_CHANGE));
    // And the other way round.
    fx.pFrame->m_commands.clear();
    pB->GetEditBox()->SetWindowText("7");
    UiPump();
    UI_CHECK_EQ_STR(std::string(pA->GetContents()), "7");
    UI_CHECK(fx.pFrame->Count(kEdit, EN_CHANGE) == 1, "%d changes", fx.pFrame->Count(kEdit, EN_CHANGE));
}

namespace {

// Counts the texts set on the edits it watches (their window procedure is
// wrapped for the case).
std::map<HWND, std::pair<WNDPROC, int>> g_setTexts;
LRESULT CALLBACK CountSetText(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& entry = g_setTexts[hWnd];
    if (message == WM_SETTEXT) entry.second++;
    return ::CallWindowProcA(entry.first, hWnd, message, wParam, lParam);
}
void WatchSetText(HWND hWnd) {
    g_setTexts[hWnd] = {reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
                            hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountSetText))),
                        0};
}
void UnwatchSetText() {
    for (auto& e : g_setTexts) ::SetWindowLongPtrA(e.first, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(e.second.first));
    g_setTexts.clear();
}

}  // namespace

UI_TEST(LikeComboButtonsFollowTypingAndSelection) {
    HostFixture fx;
    CKivPToolbarComboBoxButton* pA = HostFixture::Combo(*fx.bar1);
    CKivPToolbarComboBoxButton* pB = HostFixture::Combo(*fx.bar2);
    UI_CHECK(pA != nullptr && pB != nullptr && pA->GetEditCtrl() != nullptr, "combo buttons with edits");
    // Typing in one: the other's edit is set once, and nothing comes back.
    const HWND hEditA = pA->GetEditCtrl()->m_hWnd, hEditB = pB->GetEditCtrl()->m_hWnd;
    WatchSetText(hEditA);
    WatchSetText(hEditB);
    pA->GetEditCtrl()->SetWindowText("gam");
    UiPump();
    const int nSetA = g_setTexts[hEditA].second, nSetB = g_setTexts[hEditB].second;
    UnwatchSetText();
    UI_CHECK(nSetA == 1 && nSetB == 1, "texts set: %d on the typed edit, %d on the like one", nSetA, nSetB);
    UI_CHECK_EQ_STR(pB->GetText(), "gam");
    UI_CHECK_EQ_STR(UiWindowText(pB->GetEditCtrl()->m_hWnd), "gam");
    // The list follows the first item that begins with the text.
    UI_CHECK(pA->GetComboBox()->GetCurSel() == 2, "selection %d", pA->GetComboBox()->GetCurSel());
    UI_CHECK(!pA->m_bUpdating && !pB->m_bUpdating, "no update left running");

    // A selection made in one list: the other selects the same item.
    pB->GetComboBox()->SetCurSel(1);
    UI_CHECK(pB->NotifyCommand(CBN_SELENDOK), "selection taken");
    UI_CHECK(pA->GetCurSel() == 1, "like selection %d", pA->GetCurSel());
    UI_CHECK_EQ_STR(pA->GetText(), "beta");

    // An index past the last item fails and changes nothing.
    UI_CHECK(!pA->SelectItem(3), "index == count");
    UI_CHECK(pA->GetCurSel() == 1, "selection kept %d", pA->GetCurSel());
    UI_CHECK_EQ_STR(pA->GetText(), "beta");
    UiPump();
    UiCapture(fx.pFrame->m_hWnd).SavePng("host_buttons");
}

UI_TEST(VerticalBarHidesHostedWindows) {
    HostFixture fx;
    CKivPToolbarComboBoxButton* pCombo = HostFixture::Combo(*fx.bar1);
    CKivPToolbarEditBoxButton* pEdit = HostFixture::Edit(*fx.bar1);
    UI_CHECK(::IsWindowVisible(pCombo->GetHwnd()) && ::IsWindowVisible(pEdit->GetHwnd()), "shown when horizontal");
    UI_CHECK(pCombo->Rect().Width() == 120, "combo width %d", pCombo->Rect().Width());
    UI_CHECK(KivPDockControlBar(fx.pFrame, fx.bar1.get(), CBRS_ALIGN_LEFT), "docked left");
    fx.bar1->AdjustLayout();
    fx.pFrame->RecalcLayout();
    UiPump();
    UI_CHECK(!::IsWindowVisible(pCombo->GetHwnd()), "combo hidden");
    UI_CHECK(!::IsWindowVisible(pEdit->GetHwnd()), "edit hidden");
    // Drawn as ordinary buttons: no longer their horizontal width.
    UI_CHECK(pCombo->Rect().Width() < 120 && pEdit->Rect().Width() < 80, "button sizes %d %d",
             pCombo->Rect().Width(), pEdit->Rect().Width());
    UI_CHECK(!pCombo->OnClick(fx.bar1.get(), FALSE), "no drop-down while vertical");
    UiPump();
    UiCapture(fx.pFrame->m_hWnd).SavePng("host_buttons_vertical");
}

namespace {

void RealMouseTo(CPoint ptScreen) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = ptScreen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = ptScreen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof in);
}

CPoint ScreenCentre(HWND hWnd) {
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    return rect.CenterPoint();
}

// The text of the bar's tool registered for a window ("" when none).
std::string HostedTipText(CKivPToolBar& bar, HWND hWnd) {
    char szText[256] = {};
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = bar.m_hWnd;
    ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    ti.lpszText = szText;
    if (!bar.m_wndToolTip.SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti))) return "";
    return (ti.uFlags & TTF_IDISHWND) ? szText : "(not by window)";
}

// Waits for the bar's tip to show; the text of the tool it shows.
std::string WaitForShownTip(CKivPToolBar& bar) {
    std::string strShown = "(no tip shown)";
    UiPumpUntil(
        [&] {
            if (!bar.m_wndToolTip.IsWindowVisible()) return false;
            char szText[256] = {};
            TOOLINFOA ti = {};
            ti.cbSize = sizeof(ti);
            ti.lpszText = szText;
            if (!bar.m_wndToolTip.SendMessage(TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) return false;
            strShown = szText;
            return true;
        },
        3000);
    return strShown;
}

}  // namespace

UI_TEST(HostedWindowsShowTheirButtonsTips) {
    HostFixture fx;
    CKivPToolbarComboBoxButton* pCombo = HostFixture::Combo(*fx.bar1);
    CKivPToolbarEditBoxButton* pEdit = HostFixture::Edit(*fx.bar1);
    // The hosted windows take the mouse from the bar: each is a tool of its own.
    UI_CHECK_EQ_STR(HostedTipText(*fx.bar1, pCombo->GetHwnd()), "Font tip");
    UI_CHECK_EQ_STR(HostedTipText(*fx.bar1, pCombo->GetEditCtrl()->m_hWnd), "Font tip");
    UI_CHECK_EQ_STR(HostedTipText(*fx.bar1, pEdit->GetHwnd()), "Size tip");
    // Resting the mouse on them shows the tips.
    fx.pFrame->SetForegroundWindow();
    RealMouseTo(ScreenCentre(pEdit->GetHwnd()));
    UI_CHECK_EQ_STR(WaitForShownTip(*fx.bar1), "Size tip");
    RealMouseTo(CPoint(ScreenCentre(pCombo->GetHwnd()).x - 10, ScreenCentre(pCombo->GetEditCtrl()->m_hWnd).y));
    UI_CHECK_EQ_STR(WaitForShownTip(*fx.bar1), "Font tip");
    RealMouseTo(CPoint(5, 1000));
    UiPump();
    // With tips switched off the windows have none either.
    CKivPToolBar::m_bShowTooltips = FALSE;
    fx.bar1->AdjustLayout();
    const std::string strOff = HostedTipText(*fx.bar1, pEdit->GetHwnd());
    CKivPToolBar::m_bShowTooltips = TRUE;
    fx.bar1->AdjustLayout();
    UI_CHECK_EQ_STR(strOff, "");
}

UI_TEST(HostedWindowsPaintWithTheirButtonsColours) {
    HostFixture fx;
    CKivPToolbarComboBoxButton* pCombo = HostFixture::Combo(*fx.bar1);
    CKivPToolbarEditBoxButton* pEdit = HostFixture::Edit(*fx.bar1);
    // The library's window colours, made unmistakable for the case: the
    // hosted windows ask their bar, which asks the hosting button.
    CKivPSystemData& g = KivGlobalData();
    const HBRUSH hOldBrush = g.windowBrushHandle;
    const COLORREF crOldWindow = g.windowColor;
    const COLORREF crMark = RGB(250, 40, 160);
    const HBRUSH hMark = ::CreateSolidBrush(crMark);
    g.windowBrushHandle = hMark;
    g.windowColor = crMark;
    const HWND hEdits[] = {pEdit->GetHwnd(), pCombo->GetEditCtrl()->m_hWnd};
    pEdit->SetContents("");
    pCombo->GetEditCtrl()->SetWindowText("");
    for (HWND h : hEdits) ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UiPump();
    COLORREF crSeen[2] = {};
    for (int i = 0; i < 2; i++) {
        UiCapture cap(hEdits[i]);
        crSeen[i] = cap.Pixel(cap.Width() - 3, cap.Height() / 2);
    }
    // A window the bar hosts for no button gets the bar's default answer.
    HDC hDC = ::GetDC(fx.bar1->m_hWnd);
    const LRESULT lOther = fx.bar1->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(hDC),
                                                reinterpret_cast<LPARAM>(fx.bar2->m_hWnd));
    const LRESULT lEdit = fx.bar1->SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(hDC),
                                               reinterpret_cast<LPARAM>(pEdit->GetHwnd()));
    const COLORREF crText = ::GetTextColor(hDC);
    ::ReleaseDC(fx.bar1->m_hWnd, hDC);
    g.windowBrushHandle = hOldBrush;
    g.windowColor = crOldWindow;
    for (HWND h : hEdits) ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::DeleteObject(hMark);
    UI_CHECK(crSeen[0] == crMark, "edit box background %06lx", static_cast<unsigned long>(crSeen[0]));
    UI_CHECK(crSeen[1] == crMark, "combo edit background %06lx", static_cast<unsigned long>(crSeen[1]));
    UI_CHECK(lEdit == reinterpret_cast<LRESULT>(hMark) && crText == g.windowTextColor, "the edit's answer");
    UI_CHECK(lOther != reinterpret_cast<LRESULT>(hMark), "a window of no button");
}

UI_TEST(BarsAndHostedWindowsHearTheMouseLeaveWithin100Ms) {
    HostFixture fx;
    // A leave held back by the system's hover time would take that long: a
    // hover time far above the bound keeps the two apart when a busy machine
    // delays the leave's timer past 100 ms (the bound grows with the suite's
    // time scale, the hover time stays above it).
    const DWORD dwBound = 150 * static_cast<DWORD>(UiTimeScale());
    const UINT uiHover = static_cast<UINT>(dwBound) + 2000;
    const UiHoverTimeScope hover(uiHover);
    CKivPToolbarButton go(28403, -1, "Go");
    go.m_bText = TRUE;
    go.m_bImage = FALSE;
    fx.bar1->InsertButton(go);
    fx.bar1->AdjustLayout();
    fx.pFrame->RecalcLayout();
    fx.pFrame->SetForegroundWindow();
    fx.pFrame->SetFocus();
    UiPumpUntil([&] { return ::GetForegroundWindow() == fx.pFrame->m_hWnd; }, 2000);
    const int iGo = fx.bar1->GetCount() - 1;
    CRect rectGo = fx.bar1->GetButton(iGo)->Rect();
    fx.bar1->ClientToScreen(&rectGo);
    CRect rectFrame;
    fx.pFrame->GetWindowRect(&rectFrame);
    const CPoint ptAway(rectFrame.CenterPoint().x, rectFrame.bottom - 30);
    CKivPToolbarEditBoxButton* pEdit = HostFixture::Edit(*fx.bar1);

    struct Target {
        const char* name;
        CPoint pt;
        std::function<bool()> isHot;
    };
    const Target targets[] = {
        {"bar button", rectGo.CenterPoint(), [&] { return fx.bar1->GetHotIndex() == iGo; }},
        {"edit box", ScreenCentre(pEdit->GetHwnd()), [&] { return pEdit->IsHot() != FALSE; }},
    };
    for (const Target& t : targets) {
        RealMouseTo(t.pt);
        UiPumpUntil(t.isHot, 2000);
        UI_CHECK(t.isHot(), "%s lit", t.name);
        // Rests there longer than the leave watch's period (100 ms), as a
        // hand does: the leave timed below is found by a regular look.
        UiPumpFor(150);
        // The leave is not held back by the system's hover time.
        RealMouseTo(ptAway);
        // Timed from when the cursor is seen away (the move itself may come late).
        for (int i = 0; i < 200; i++) {
            CPoint ptNow;
            ::GetCursorPos(&ptNow);
            if (ptNow == ptAway) break;
            ::Sleep(1);
        }
        const DWORD dwLeft = ::GetTickCount();
        UiPumpUntil([&] { return !t.isHot(); }, static_cast<int>(uiHover) + 1000);
        const DWORD dwTook = ::GetTickCount() - dwLeft;
        UI_CHECK(!t.isHot(), "%s still lit", t.name);
        UI_CHECK(dwTook <= dwBound, "%s left after %lu ms (bound %lu ms, hover time %u ms)", t.name,
                 static_cast<unsigned long>(dwTook), static_cast<unsigned long>(dwBound), uiHover);
    }
}

// The bytes of a button stored at a version, and the button read back.
template <class T>
std::vector<BYTE> StoreAt(const T& button, BOOL bWorkspace, int nMajor, int nMinor) {
    KivPStateVersionScope scope(bWorkspace, nMajor, nMinor);
    return KivPButtonToBytes(button);
}

std::unique_ptr<CKivPToolbarButton> LoadAt(const std::vector<BYTE>& bytes, BOOL bWorkspace, int nMajor, int nMinor) {
    KivPStateVersionScope scope(bWorkspace, nMajor, nMinor);
    return std::unique_ptr<CKivPToolbarButton>(KivPButtonFromBytes(bytes.data(), bytes.size()));
}

UI_TEST(HostButtonArchivesFollowTheStateVersion) {
    CKivPToolbarComboBoxButton combo(kCombo, -1, CBS_DROPDOWN, 90);
    combo.AddItem("one", 11);
    combo.AddItem("two", 22);
    combo.SelectItem(1, FALSE);
    combo.SetContextMenuID(77);
    CKivPToolbarEditBoxButton edit(kEdit, -1, ES_AUTOHSCROLL, 60);
    edit.SetContents("12.5");
    edit.SetContextMenuID(78);
    edit.EnableCalculator(TRUE);

    struct Case {
        BOOL bWorkspace;
        int nMajor, nMinor;
        bool bMenuId, bCalculator;
    };
    const Case cases[] = {
        {TRUE, -1, -1, true, true},   // unset: everything
        {TRUE, 6, 40, false, false},  // before the menu id
        {TRUE, 6, 41, true, false},
        {TRUE, 6, 72, true, true},
        {TRUE, 7, 10, true, false},   // the stored format's calculator test looks at the minor part alone
        {FALSE, 8, 0, false, false},  // no workspace: neither
    };
    const size_t nComboFull = StoreAt(combo, TRUE, -1, -1).size();
    const size_t nEditFull = StoreAt(edit, TRUE, -1, -1).size();
    for (const Case& c : cases) {
        // The base button's visible flag comes and goes with the menu id.
        const size_t nGone = c.bMenuId ? 0 : 8;
        const std::vector<BYTE> comboBytes = StoreAt(combo, c.bWorkspace, c.nMajor, c.nMinor);
        UI_CHECK(comboBytes.size() == nComboFull - nGone, "combo at %d.%d: %zu bytes", c.nMajor, c.nMinor,
                 comboBytes.size());
        auto pComboRead = LoadAt(comboBytes, c.bWorkspace, c.nMajor, c.nMinor);
        auto* pCombo = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, pComboRead.get());
        UI_CHECK(pCombo != nullptr, "combo read at %d.%d", c.nMajor, c.nMinor);
        UI_CHECK(pCombo->GetContextMenuID() == (c.bMenuId ? 77u : 0u), "combo menu id %u at %d.%d",
                 pCombo->GetContextMenuID(), c.nMajor, c.nMinor);
        UI_CHECK(pCombo->GetCount() == 2 && pCombo->GetItemData(1) == 22 && pCombo->GetCurSel() == 1,
                 "combo items at %d.%d", c.nMajor, c.nMinor);
        UI_CHECK_EQ_STR(pCombo->GetText(), "two");

        const size_t nEditGone = (c.bMenuId ? 0 : 8) + (c.bCalculator ? 0 : 4);
        const std::vector<BYTE> editBytes = StoreAt(edit, c.bWorkspace, c.nMajor, c.nMinor);
        UI_CHECK(editBytes.size() == nEditFull - nEditGone, "edit at %d.%d: %zu bytes", c.nMajor, c.nMinor,
                 editBytes.size());
        auto pEditRead = LoadAt(editBytes, c.bWorkspace, c.nMajor, c.nMinor);
        auto* pEdit = DYNAMIC_DOWNCAST(CKivPToolbarEditBoxButton, pEditRead.get());
        UI_CHECK(pEdit != nullptr, "edit read at %d.%d", c.nMajor, c.nMinor);
        UI_CHECK(pEdit->GetContextMenuID() == (c.bMenuId ? 78u : 0u), "edit menu id at %d.%d", c.nMajor, c.nMinor);
        UI_CHECK(pEdit->IsCalculatorEnabled() == (c.bCalculator ? TRUE : FALSE), "calculator flag at %d.%d",
                 c.nMajor, c.nMinor);
        UI_CHECK_EQ_STR(std::string(pEdit->GetContents()), "12.5");
    }
}

}  // namespace

namespace {
// A bar that notes the commands of the windows its buttons host (-1: from
// the keyboard).
class CControlNotingBar : public CKivPToolBar {
public:
    std::vector<std::pair<UINT, int>> m_seen;
    BOOL OnControlCommand(CKivPToolbarButton* pButton, BOOL bFromKeyboard, int iNotifyCode, WPARAM wParam,
                          LPARAM lParam) override {
        m_seen.emplace_back(pButton->m_nID, bFromKeyboard ? -1 : iNotifyCode);
        return CKivPToolBar::OnControlCommand(pButton, bFromKeyboard, iNotifyCode, wParam, lParam);
    }
};
}  // namespace

// Typing into a bar's edit box: each change goes through the bar's
// control-command handling, which hands it to the frame as the button's
// command.
UI_TEST(TypingInAHostedEditGoesThroughTheBarToTheFrame) {
    HostFixture fx;
    std::unique_ptr<CKivPToolBar> pOwn = fx.NewBar(0xE803, std::make_unique<CControlNotingBar>());
    auto* pBar = static_cast<CControlNotingBar*>(pOwn.get());
    CKivPToolbarEditBoxButton* pEdit = HostFixture::Edit(*pBar);
    UI_CHECK(pEdit != nullptr && pEdit->GetEditBox() != nullptr, "edit window");
    fx.pFrame->SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == fx.pFrame->m_hWnd; }, 2000);
    CRect rect;
    pEdit->GetEditBox()->GetWindowRect(&rect);
    UI_CHECK(UiXdoClick(rect.CenterPoint()), "click into the edit");
    UiPumpUntil([&] { return ::GetFocus() == pEdit->GetEditBox()->m_hWnd; }, 3000);
    fx.pFrame->m_commands.clear();
    pBar->m_seen.clear();
    UI_CHECK(UiXdo("type --delay 50 42"), "typing");
    UiPumpUntil([&] { return fx.pFrame->Count(kEdit, EN_CHANGE) >= 2; }, 3000);
    const auto seen = pBar->m_seen;
    const int nFrame = fx.pFrame->Count(kEdit, EN_CHANGE);
    const std::string text = UiWindowText(pEdit->GetEditBox()->m_hWnd);
    pOwn->DestroyWindow();
    UI_CHECK_EQ_STR(text, "42");
    UI_CHECK(std::count(seen.begin(), seen.end(), std::make_pair(kEdit, static_cast<int>(EN_CHANGE))) == 2,
             "the bar saw %d commands", static_cast<int>(seen.size()));
    UI_CHECK(nFrame == 2, "%d changes reached the frame", nFrame);
}

// The classic look, noting the edit-box frames it is asked to draw.
class CEditFrameNotingLook : public CKivPVisualManager {
    DECLARE_DYNCREATE(CEditFrameNotingLook)
public:
    static std::vector<std::pair<CKivPToolbarEditBoxButton*, CRect>> s_frames;
    void OnDrawEditBorder(CDC* pDC, CRect rect, BOOL bDisabled, BOOL bIsHighlighted,
                          CKivPToolbarEditBoxButton* pButton) override {
        s_frames.emplace_back(pButton, rect);
        CKivPVisualManager::OnDrawEditBorder(pDC, rect, bDisabled, bIsHighlighted, pButton);
    }
};
IMPLEMENT_DYNCREATE(CEditFrameNotingLook, CKivPVisualManager)
std::vector<std::pair<CKivPToolbarEditBoxButton*, CRect>> CEditFrameNotingLook::s_frames;

// The look draws an edit box's frame, one pixel round its window.
UI_TEST(EditBoxFrameIsTheLooksToDraw) {
    HostFixture fx;
    CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CEditFrameNotingLook));
    CEditFrameNotingLook::s_frames.clear();
    fx.bar1->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UiPump();
    const auto frames = CEditFrameNotingLook::s_frames;
    CKivPVisualManager::SelectVisualTheme(nullptr);
    CKivPToolbarEditBoxButton* pEdit = HostFixture::Edit(*fx.bar1);
    CRect rectEdit;
    pEdit->GetEditBox()->GetWindowRect(&rectEdit);
    fx.bar1->ScreenToClient(&rectEdit);
    rectEdit.InflateRect(1, 1);
    UI_CHECK(!frames.empty(), "no edit frame drawn by the look");
    UI_CHECK(frames.back().first == pEdit && frames.back().second == rectEdit, "frame (%ld,%ld)-(%ld,%ld)",
             frames.back().second.left, frames.back().second.top, frames.back().second.right,
             frames.back().second.bottom);
}

namespace {

// An owner-drawn combo box that paints the item it is asked for green (its
// owner reflects WM_DRAWITEM to it) and notes what it was asked.
class CPaintedCombo : public CComboBox {
public:
    std::vector<DRAWITEMSTRUCT> m_draws;
    void DrawItem(LPDRAWITEMSTRUCT p) override {
        m_draws.push_back(*p);
        CDC::FromHandle(p->hDC)->FillSolidRect(&p->rcItem, RGB(0, 160, 0));
    }
};

class CPaintedComboButton : public CKivPToolbarComboBoxButton {
    DECLARE_SERIAL(CPaintedComboButton)
public:
    CPaintedComboButton() = default;
    CPaintedComboButton(UINT uiID, DWORD dwStyle) : CKivPToolbarComboBoxButton(uiID, -1, dwStyle, 140) {}
    CPaintedCombo* Painted() const { return static_cast<CPaintedCombo*>(GetComboBox()); }

protected:
    CComboBox* CreateCombo(CWnd* pWndParent, const CRect& rect) override {
        auto* pCombo = new CPaintedCombo;
        if (!pCombo->Create(GetComboStyle(), rect, pWndParent, m_nID)) {
            delete pCombo;
            return nullptr;
        }
        return pCombo;
    }
};
IMPLEMENT_SERIAL(CPaintedComboButton, CKivPToolbarComboBoxButton, 1)

// A bar that notes the WM_DRAWITEM its hosted windows' owners get.
class CDrawItemNotingBar : public CKivPToolBar {
public:
    int m_nDrawItems = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DRAWITEM) m_nDrawItems++;
        return CKivPToolBar::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// An owner-drawn drop-down list on a bar: its owner (the bar, which hands
// the message to the combo box) is asked to draw the selected item inside
// the drawn box, and what it draws is on the screen; a list that is not
// owner-drawn asks nothing and shows its text.
UI_TEST(OwnerDrawnComboButtonAsksItsOwnerToDrawTheSelection) {
    struct Case {
        const char* what;
        DWORD dwStyle;
        bool bOwnerDrawn;
    };
    const Case cases[] = {
        {"owner-drawn fixed", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, true},
        {"owner-drawn variable", CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, true},
        {"plain list", CBS_DROPDOWNLIST, false},
    };
    for (const Case& c : cases) {
        // The bar's object outlives the frame that destroys its window.
        auto bar = std::make_unique<CDrawItemNotingBar>();
        HostFixture fx;
        CDrawItemNotingBar* pBar = bar.get();
        UI_CHECK(pBar->CreateEx(fx.pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(1, 1, 1, 1), 0xE803),
                 "%s: bar", c.what);
        CPaintedComboButton combo(kCombo, c.dwStyle);
        const DWORD values[] = {11, 22, 33};
        int i = 0;
        for (const char* s : {"alpha", "beta", "gamma"}) combo.AddItem(s, values[i++]);
        pBar->InsertButtonCopy(combo);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(fx.pFrame, pBar, CBRS_ALIGN_TOP), "%s: docked", c.what);
        pBar->AdjustLayout();
        fx.pFrame->RecalcLayout();
        UiPump();
        auto* pButton = DYNAMIC_DOWNCAST(CPaintedComboButton, pBar->GetButton(0));
        UI_CHECK(pButton != nullptr && pButton->Painted() != nullptr, "%s: a painted combo box", c.what);
        UI_CHECK(pButton->SelectItem(1, FALSE), "%s: selected", c.what);
        pButton->Painted()->m_draws.clear();
        pBar->m_nDrawItems = 0;
        pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        UiPump();
        const std::vector<DRAWITEMSTRUCT> draws = pButton->Painted()->m_draws;
        const CRect rectButton = pButton->Rect();
        UiCapture cap(pBar->m_hWnd);
        cap.SavePng(c.bOwnerDrawn ? "host_combo_owner_drawn" : "host_combo_plain");
        if (!c.bOwnerDrawn) {
            UI_CHECK(pBar->m_nDrawItems == 0 && draws.empty(), "%s: %d WM_DRAWITEM", c.what, pBar->m_nDrawItems);
            continue;
        }
        UI_CHECK(pBar->m_nDrawItems >= 1 && !draws.empty(), "%s: %d WM_DRAWITEM to the bar, %zu drawn", c.what,
                 pBar->m_nDrawItems, draws.size());
        const DRAWITEMSTRUCT& d = draws.back();
        UI_CHECK(d.CtlType == ODT_COMBOBOX && d.CtlID == kCombo && d.itemID == 1 && d.itemData == 22 &&
                     d.itemAction == ODA_DRAWENTIRE && (d.itemState & ODS_COMBOBOXEDIT) != 0 &&
                     d.hwndItem == pButton->GetComboBox()->m_hWnd,
                 "%s: type %u id %u item %u data %lu action %u state %x", c.what, d.CtlType, d.CtlID, d.itemID,
                 static_cast<unsigned long>(d.itemData), d.itemAction, d.itemState);
        const CRect rectItem(d.rcItem);
        CRect both;
        UI_CHECK(!rectItem.IsRectEmpty() && both.IntersectRect(rectItem, rectButton) && both == rectItem,
                 "%s: the item's rectangle (%ld,%ld,%ld,%ld) outside the button (%ld,%ld,%ld,%ld)", c.what,
                 rectItem.left, rectItem.top, rectItem.right, rectItem.bottom, rectButton.left, rectButton.top,
                 rectButton.right, rectButton.bottom);
        const CPoint pt = rectItem.CenterPoint();
        UI_CHECK(cap.Pixel(pt.x, pt.y) == RGB(0, 160, 0), "%s: %06lx where the owner drew", c.what,
                 static_cast<unsigned long>(cap.Pixel(pt.x, pt.y)));
    }
}
