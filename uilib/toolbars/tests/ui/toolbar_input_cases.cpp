// Tool bars and the menu bar under a user's hand: real double clicks, keys
// and hovers through the X server (xdotool), and what the bars make of
// them; the bar's text setter and its re-layout for new menu fonts.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPMdiChildButtons.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarMenuButton.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const UINT kOpen = 28701, kSave = 28702, kCut = 28711, kCopy = 28712, kTipped = 28720;

HMENU BuildTitles() {
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, kOpen, "&Open");
    ::AppendMenuA(hFile, MF_STRING, kSave, "&Save");
    HMENU hEdit = ::CreatePopupMenu();
    ::AppendMenuA(hEdit, MF_STRING, kCut, "Cu&t");
    ::AppendMenuA(hEdit, MF_STRING, kCopy, "&Copy");
    HMENU hMain = ::CreateMenu();
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hEdit), "&Edit");
    return hMain;
}

// Commands reach the frame and go no further.
template <class TFrame>
class CQuietFrame : public TFrame {
public:
    BOOL OnCommand(WPARAM, LPARAM) override { return TRUE; }
};

void CloseAllPopups() {
    for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
        CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu;
        while (p->GetParentPopupMenu() != nullptr) p = p->GetParentPopupMenu();
        p->DestroyWindow();
        UiPump();
    }
}

// Commands reach the frame, which notes them and goes no further.
class CNotingFrame : public CFrameWnd {
public:
    std::vector<UINT> m_ids;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        m_ids.push_back(LOWORD(wParam));
        return TRUE;
    }
    int Count(UINT nID) const { return static_cast<int>(std::count(m_ids.begin(), m_ids.end(), nID)); }
};

// A frame window of that class in front, with its dock bars.
template <class TWnd>
TWnd* NewFrameOf(HMENU hMenu) {
    auto* pFrame = new TWnd;
    UI_CHECK(pFrame->CreateEx(0, nullptr, "input", WS_OVERLAPPEDWINDOW, 60, 60, 600, 400, nullptr, hMenu), "frame");
    pFrame->ShowWindow(SW_SHOWNORMAL);
    pFrame->SetForegroundWindow();
    UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
    return pFrame;
}

template <class TFrame>
CQuietFrame<TFrame>* NewFrame(HMENU hMenu) {
    return NewFrameOf<CQuietFrame<TFrame>>(hMenu);
}

// Customise mode on for a case, off again however the case ends.
struct CustomizeModeOn {
    CustomizeModeOn() { CKivPToolBar::SetCustomizeMode(TRUE); }
    ~CustomizeModeOn() { CKivPToolBar::SetCustomizeMode(FALSE); }
};

// The items of a menu button as "text|text" ("-" a separator).
std::string CommandTexts(const CKivPToolbarMenuButton* pMenu) {
    std::string texts;
    for (POSITION pos = pMenu->GetCommands().GetHeadPosition(); pos != nullptr;) {
        auto* pItem = static_cast<CKivPToolbarButton*>(pMenu->GetCommands().GetNext(pos));
        if (!texts.empty()) texts += "|";
        texts += pItem->IsSeparator() ? std::string("-") : std::string(static_cast<LPCSTR>(pItem->m_strText));
    }
    return texts;
}

// The frame's menu on a menu bar docked at its top.
void DockMenuBar(CFrameWnd* pFrame, CKivPMenuBar& bar) {
    UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
    UI_CHECK(bar.TakeFrameMenu(pFrame), "frame menu taken");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
    pFrame->RecalcLayout();
}

// The centre of a bar's button on the screen.
CPoint ButtonCentre(CKivPToolBar& bar, int i) {
    CRect rect;
    bar.GetItemRect(i, &rect);
    bar.ClientToScreen(&rect);
    return rect.CenterPoint();
}

// Waits until the input given so far has been taken and handled.
void SettleInput() {
    UiPumpUntil([] { return HIWORD(::GetQueueStatus(QS_INPUT)) == 0 && !(::GetKeyState(VK_LBUTTON) & 0x8000); },
                3000);
    UiPump();
}

// A click on a bar's menu button, dx pixels right of its centre, and the
// wait for its menu: the menu, or NULL when none opened. The pointer comes
// onto the point from just above it even when it is there already: the wine
// server sends the clicks to the window the pointer last moved over, and a
// bar made under a pointer at rest (left there by the case before) would not
// get them.
CKivPPopupMenu* ClickOpens(CKivPToolBar& bar, int i, int dx = 0) {
    auto* pMenu = static_cast<CKivPToolbarMenuButton*>(bar.GetButton(i));
    const CPoint pt = ButtonCentre(bar, i) + CPoint(dx, 0);
    if (!UiXdo(UiFormat("mousemove --sync %ld %ld mousemove --sync %ld %ld click 1", pt.x, pt.y - 3, pt.x, pt.y)))
        return nullptr;
    UiPumpUntil([&] { return pMenu->GetPopupMenu() != nullptr; }, 3000);
    SettleInput();
    return pMenu->GetPopupMenu();
}

BOOL CALLBACK FindShownToolTip(HWND hWnd, LPARAM lParam) {
    char szClass[64] = {};
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    if (std::string(szClass) != TOOLTIPS_CLASSA || !::IsWindowVisible(hWnd)) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

// The tool-tip window of this thread that shows now, or NULL.
HWND ShownToolTip() {
    HWND hFound = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindShownToolTip, reinterpret_cast<LPARAM>(&hFound));
    return hFound;
}

}  // namespace

// With two maximised children, a double click on the child's icon at the
// left end of the menu bar closes the active child, and nothing opens
// after it: no system menu of the child that takes its place.
UI_TEST(MenuBarDoubleClickOnTheChildsIconClosesItAndOpensNothing) {
    auto* pFrame = NewFrame<CMDIFrameWnd>(BuildTitles());
    CKivPMenuBar bar;
    DockMenuBar(pFrame, bar);
    HWND hChildren[2] = {};
    const char* names[2] = {"one", "two"};
    for (int i = 0; i < 2; i++) {
        auto* pChild = new CMDIChildWnd;
        UI_CHECK(pChild->Create(nullptr, names[i], WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                CFrameWnd::rectDefault, pFrame),
                 "child %s", names[i]);
        hChildren[i] = pChild->m_hWnd;
        pFrame->MDIMaximize(pChild);
        UiPump();
    }
    bar.SyncMaximizeMode();
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    UI_CHECK(bar.IsMaximizeMode() && bar.GetButton(0)->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)),
             "the child's icon first");
    UI_CHECK(UiXdoClick(ButtonCentre(bar, 0), 2), "double click");
    UiPumpUntil([&] { return !::IsWindow(hChildren[1]); }, 3000);
    SettleInput();
    UI_CHECK(!::IsWindow(hChildren[1]), "child two closed");
    UI_CHECK(::IsWindow(hChildren[0]), "child one still there");
    bar.SyncMaximizeMode();
    UI_CHECK(bar.GetDroppedDownMenu() == nullptr && CKivPPopupMenu::m_pActivePopupMenu == nullptr,
             "a menu opened after the close");
    CloseAllPopups();
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
}

// An ordinary tool bar with two menu buttons and a command between them:
// with one's menu open, Right opens the other's (its first item lit) and
// Left comes back, and the pointer moves the open menu too, as on a menu
// bar.
UI_TEST(ToolBarLeftAndRightMoveBetweenItsMenuButtons) {
    auto* pFrame = NewFrame<CFrameWnd>(nullptr);
    CKivPToolBar bar;
    UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "bar");
    HMENU hTitles = BuildTitles();
    CKivPToolbarMenuButton file(0, ::GetSubMenu(hTitles, 0), -1, "&File");
    CKivPToolbarMenuButton edit(0, ::GetSubMenu(hTitles, 1), -1, "&Edit");
    CKivPToolbarButton plain(kOpen, -1, "Open");
    for (CKivPToolbarButton* p : {static_cast<CKivPToolbarButton*>(&file), &plain,
                                  static_cast<CKivPToolbarButton*>(&edit)}) {
        p->m_bText = TRUE;
        p->m_bImage = FALSE;
        UI_CHECK(bar.InsertButton(*p) >= 0, "inserted");
    }
    ::DestroyMenu(hTitles);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
    bar.AdjustLayout();
    pFrame->RecalcLayout();
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    auto menuOf = [&](int i) { return static_cast<CKivPToolbarMenuButton*>(bar.GetButton(i)); };

    UI_CHECK(UiXdoClick(ButtonCentre(bar, 0)), "click on File");
    UiPumpUntil([&] { return menuOf(0)->GetPopupMenu() != nullptr; }, 3000);
    SettleInput();
    UI_CHECK(menuOf(0)->GetPopupMenu() != nullptr, "File's menu open");
    UI_CHECK(UiXdo("key Right"), "Right");
    UiPumpUntil([&] { return menuOf(2)->GetPopupMenu() != nullptr; }, 3000);
    SettleInput();
    CKivPPopupMenu* pEdit = menuOf(2)->GetPopupMenu();
    UI_CHECK(pEdit != nullptr && menuOf(0)->GetPopupMenu() == nullptr, "Right: Edit's menu in place of File's");
    UI_CHECK(bar.GetHotIndex() == 2, "Edit lit (hot %d)", bar.GetHotIndex());
    UI_CHECK(pEdit->GetMenuBar()->GetHighlightedIndex() == 0, "its first item lit");
    UI_CHECK(UiXdo("key Left"), "Left");
    UiPumpUntil([&] { return menuOf(0)->GetPopupMenu() != nullptr; }, 3000);
    SettleInput();
    UI_CHECK(menuOf(0)->GetPopupMenu() != nullptr && menuOf(2)->GetPopupMenu() == nullptr,
             "Left: File's menu again");
    // The pointer does the same: over the plain button File's menu stays,
    // over Edit, Edit's takes its place.
    const CPoint ptPlain = ButtonCentre(bar, 1), ptEdit = ButtonCentre(bar, 2);
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", ptPlain.x, ptPlain.y)), "pointer over Open");
    SettleInput();
    UI_CHECK(menuOf(0)->GetPopupMenu() != nullptr, "File's menu closed over a plain button");
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", ptEdit.x, ptEdit.y)), "pointer over Edit");
    UiPumpUntil([&] { return menuOf(2)->GetPopupMenu() != nullptr; }, 3000);
    SettleInput();
    UI_CHECK(menuOf(2)->GetPopupMenu() != nullptr && menuOf(0)->GetPopupMenu() == nullptr,
             "pointer: Edit's menu in place of File's");
    // Without an open menu the keys open nothing.
    CloseAllPopups();
    UI_CHECK(!bar.NextMenu() && !bar.PrevMenu(), "nothing to move from");
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
}

namespace {
// A tool bar whose tips are its own.
class CTippedBar : public CKivPToolBar {
public:
    BOOL OnUserToolTip(CKivPToolbarButton* pButton, CString& strText) const override {
        if (pButton->m_nID != kTipped) return FALSE;
        strText = "Abrir la simulación";
        return TRUE;
    }
};
}  // namespace

// The pointer resting on a button brings its tip up beside it, and
// leaving the bar takes it away.
UI_TEST(ToolBarTipShowsWhileThePointerRestsOnAButton) {
    auto* pFrame = NewFrame<CFrameWnd>(nullptr);
    CTippedBar bar;
    UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS), "bar");
    CKivPToolbarButton tipped(kTipped, -1, "Abrir");
    tipped.m_bText = TRUE;
    tipped.m_bImage = FALSE;
    UI_CHECK(bar.InsertButton(tipped) >= 0, "inserted");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
    bar.AdjustLayout();
    pFrame->RecalcLayout();
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    const CPoint pt = ButtonCentre(bar, 0);
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", pt.x - 2, pt.y)), "pointer to the button");
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", pt.x, pt.y)), "pointer on the button");
    // The tip comes after its delay from the last move over the button.
    UI_CHECK(UiPumpUntil([] { return ShownToolTip() != nullptr; }, 4000), "no tip shows");
    HWND hTip = ShownToolTip();
    char szText[128] = {};
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.lpszText = szText;
    ::SendMessageA(hTip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    UI_CHECK(ti.hwnd == bar.m_hWnd, "the bar's tool");
    CRect rectTip;
    ::GetWindowRect(hTip, &rectTip);
    UI_CHECK(std::abs(rectTip.left - pt.x) < 120 && std::abs(rectTip.top - pt.y) < 80, "beside the pointer (%ld,%ld)",
             rectTip.left, rectTip.top);
    UiCapture(::GetDesktopWindow()).SavePng("toolbar_hover_tip");
    UI_CHECK(UiXdo("mousemove --sync 5 900"), "pointer away");
    UI_CHECK(UiPumpUntil([] { return ShownToolTip() == nullptr; }, 3000), "the tip stays");
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
}

// SetButtonTextAt: the text given, else the command's short name when the
// text is to show; then the two show flags.
UI_TEST(ToolBarSetButtonTextAtTakesTheTextOrTheDefault) {
    auto* pFrame = NewFrame<CFrameWnd>(nullptr);
    CKivPMenuBar bar;
    UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "bar");
    bar.CreateFromMenu(BuildTitles(), TRUE);
    CKivPToolbarButton save(kSave, -1, nullptr);
    UI_CHECK(bar.InsertButton(save) >= 0, "inserted");
    const int i = bar.CommandToIndex(kSave);
    // On a menu bar the default text is the command's item in its menu.
    bar.SetButtonTextAt(i, nullptr, TRUE, FALSE);
    UI_CHECK_EQ_STR(std::string(bar.GetButtonText(i)), "&Save");
    UI_CHECK(bar.GetButton(i)->m_bText && !bar.GetButton(i)->m_bImage, "text only");
    bar.SetButtonTextAt(i, "Guardar", TRUE, TRUE);
    UI_CHECK_EQ_STR(std::string(bar.GetButtonText(i)), "Guardar");
    UI_CHECK(bar.GetButton(i)->m_bImage, "image too");
    bar.SetButtonTextAt(i, nullptr, FALSE, TRUE);
    UI_CHECK_EQ_STR(std::string(bar.GetButtonText(i)), "Guardar");
    UI_CHECK(!bar.GetButton(i)->m_bText, "text hidden");
    CString strText;
    UI_CHECK(CKivPMenuBar::FindMenuItemText(bar.GetHMenu(), kCopy, strText) && strText == "&Copy", "Copy's text");
    UI_CHECK(!CKivPMenuBar::FindMenuItemText(bar.GetHMenu(), 1, strText), "no such command");
    bar.SetButtonTextAt(99, "x", TRUE, TRUE);  // out of range: nothing
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
}

// A pop-up's items take their default text from the bar it hangs from:
// Copy, from the Edit menu, is named in File's pop-up by the menu bar's
// menu (the program has no string of its own for it).
UI_TEST(PopupMenuItemsTakeTheirDefaultTextFromTheBarTheyHangFrom) {
    auto* pFrame = NewFrame<CFrameWnd>(BuildTitles());
    CKivPMenuBar bar;
    DockMenuBar(pFrame, bar);
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    bool bFound = false, bUnknown = true;
    std::string text;
    CKivPPopupMenu* pPopup = ClickOpens(bar, 0);
    if (pPopup != nullptr) {
        CKivPToolbarButton copy(kCopy, -1, nullptr);
        bFound = pPopup->GetMenuBar()->SetDefaultText(&copy) != FALSE;
        text = static_cast<LPCSTR>(copy.m_strText);
        CKivPToolbarButton unknown(kCopy + 1000, -1, nullptr);
        bUnknown = pPopup->GetMenuBar()->SetDefaultText(&unknown) != FALSE;
    }
    CloseAllPopups();
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
    UI_CHECK(pPopup != nullptr, "File's pop-up opens");
    UI_CHECK(bFound, "Copy's text found through the menu bar");
    UI_CHECK_EQ_STR(text, "&Copy");
    UI_CHECK(!bUnknown, "a command nobody names has no text");
}

// A bigger menu font (WM_SETTINGCHANGE with SPI_SETNONCLIENTMETRICS) makes
// the titles wider at once; the old font makes them narrow again.
UI_TEST(MenuBarTakesNewMenuFontsAtASettingChange) {
    auto* pFrame = NewFrame<CFrameWnd>(BuildTitles());
    CKivPMenuBar bar;
    DockMenuBar(pFrame, bar);
    UiPump();
    auto titleWidth = [&] {
        CRect rect;
        bar.GetItemRect(0, &rect);
        return rect.Width();
    };
    const int nOld = titleWidth();
    NONCLIENTMETRICSA saved = {};
    saved.cbSize = sizeof saved;
    UI_CHECK(::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof saved, &saved, 0), "metrics");
    NONCLIENTMETRICSA bigger = saved;
    bigger.lfMenuFont.lfHeight = saved.lfMenuFont.lfHeight < 0 ? saved.lfMenuFont.lfHeight * 2 : -24;
    UI_CHECK(::SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof bigger, &bigger, 0), "bigger menu font");
    bar.SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
    UiPump();
    const int nBig = titleWidth();
    ::SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof saved, &saved, 0);
    bar.SendMessage(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS);
    UiPump();
    const int nBack = titleWidth();
    UI_CHECK(nBig > nOld + 4, "title %d wide with the bigger font, %d before", nBig, nOld);
    UI_CHECK(nBack == nOld, "title %d wide with the old font again, %d before", nBack, nOld);
    // Another setting leaves the fonts alone.
    bar.SendMessage(WM_SETTINGCHANGE, SPI_SETDOUBLECLICKTIME);
    UI_CHECK(titleWidth() == nOld, "%d after another setting", titleWidth());
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
}

// With personalised menus, a title's menu first shows the often used items;
// a double click on the title opens it again with all of them.
UI_TEST(MenuBarDoubleClickOnATitleReopensItsMenuWithAllItems) {
    auto* pFrame = NewFrame<CFrameWnd>(BuildTitles());
    CKivPMenuBar bar;
    DockMenuBar(pFrame, bar);
    const BOOL bRecentlyUsed = CKivPToolBar::m_bRecentlyUsedMenus;
    const int nAnimation = CKivPToolBar::m_nMenuAnimation;
    CKivPToolBar::m_bRecentlyUsedMenus = TRUE;
    CKivPToolBar::m_nMenuAnimation = 0;
    CList<UINT, UINT> basic;
    basic.AddTail(kOpen);
    CKivPToolBar::SetAlwaysShownCommands(basic);
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    auto* pFile = static_cast<CKivPToolbarMenuButton*>(bar.GetButton(0));

    // The click lands clear of the double-click area of the double click
    // below (soon before it, a click at the same place would pair with its
    // first click), and the pointer leaves the title at once: resting there
    // a few seconds, as it may on a busy machine before the menu is looked
    // at, brings the hidden items too.
    const CPoint ptClick = ButtonCentre(bar, 0) + CPoint(::GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 2, 0);
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld click 1 mousemove --sync %ld %ld", ptClick.x, ptClick.y,
                            ptClick.x + 300, ptClick.y + 200)),
             "click on File");
    UiPumpUntil([&] { return pFile->GetPopupMenu() != nullptr; }, 3000);
    SettleInput();
    CKivPPopupMenu* pPopup = pFile->GetPopupMenu();
    UI_CHECK(pPopup != nullptr, "a click on File opens its menu");
    const BOOL bFirstAll = pPopup != nullptr && pPopup->GetMenuBar()->m_bAreAllCommandsShown;
    CloseAllPopups();
    SettleInput();
    UI_CHECK(UiXdoClick(ButtonCentre(bar, 0), 2), "double click on File");
    UiPumpUntil(
        [&] { return pFile->GetPopupMenu() != nullptr && pFile->GetPopupMenu()->GetMenuBar()->m_bAreAllCommandsShown; },
        3000);
    SettleInput();
    pPopup = pFile->GetPopupMenu();
    const bool bOpen = pPopup != nullptr;
    const bool bAll = bOpen && pPopup->GetMenuBar()->m_bAreAllCommandsShown;
    const int iHot = bar.GetHotIndex();
    CloseAllPopups();
    CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
    CKivPToolBar::SetAlwaysShownCommands(CList<UINT, UINT>());
    CKivPToolBar::m_bRecentlyUsedMenus = bRecentlyUsed;
    CKivPToolBar::m_nMenuAnimation = nAnimation;
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
    UI_CHECK(!bFirstAll, "a click showed every item: nothing to show after a double click");
    UI_CHECK(bOpen && bAll, "after the double click: open %d, all items %d", bOpen, bAll);
    UI_CHECK(iHot == 0, "File lit (hot %d)", iHot);
}

// A menu changed while customising keeps its new items once it closes:
// its title's menu has them at the next opening, after customising too.
UI_TEST(MenuEditedWhileCustomisingKeepsItsItems) {
    auto* pFrame = NewFrame<CFrameWnd>(BuildTitles());
    CKivPMenuBar bar;
    DockMenuBar(pFrame, bar);
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    const auto* pFile = static_cast<CKivPToolbarMenuButton*>(bar.GetButton(0));
    std::string customised, reopened;
    {
        CustomizeModeOn customizing;
        CKivPPopupMenu* pPopup = ClickOpens(bar, 0);
        UI_CHECK(pPopup != nullptr, "File's menu opens while customising");
        // "Save" dragged out of the menu: the menu's bar lets it go.
        UI_CHECK(pPopup->GetMenuBar()->RemoveButton(1), "Save taken out");
        UI_CHECK(UiXdoClick(ButtonCentre(bar, 0)), "click on File again");
        UiPumpUntil([&] { return pFile->GetPopupMenu() == nullptr; }, 3000);
        SettleInput();
        if (pFile->GetPopupMenu() != nullptr) CloseAllPopups();
        customised = CommandTexts(pFile);
    }
    // Clear of the double-click area of the click that closed the menu:
    // soon after it, a click at the same place would be a double click.
    if (CKivPPopupMenu* pPopup = ClickOpens(bar, 0, ::GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 2)) {
        CKivPPopupMenuBar* pItems = pPopup->GetMenuBar();
        for (int i = 0; i < pItems->GetCount(); i++)
            reopened += (i > 0 ? "|" : "") + std::string(static_cast<LPCSTR>(pItems->GetButton(i)->m_strText));
    }
    CloseAllPopups();
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
    UI_CHECK_EQ_STR(customised, "&Open");
    UI_CHECK_EQ_STR(reopened, "&Open");
}

// A command Alt+dragged into an open menu is kept by the menu's title at
// once: the drag's customising ends with it, and nothing else would keep it.
UI_TEST(MenuTakesACommandAltDroppedIntoIt) {
    auto* pFrame = NewFrame<CFrameWnd>(BuildTitles());
    CKivPMenuBar bar;
    DockMenuBar(pFrame, bar);
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    auto* pFile = static_cast<CKivPToolbarMenuButton*>(bar.GetButton(0));
    std::string kept;
    {
        // An Alt+drag holds customise mode while the button travels.
        CustomizeModeOn dragging;
        CKivPPopupMenu* pPopup = ClickOpens(bar, 0);
        UI_CHECK(pPopup != nullptr, "File's menu open");
        // The menu's bar takes the drop and tells the new item.
        CKivPToolbarMenuButton cut(kCut, nullptr, -1, "Cu&t");
        CKivPPopupMenuBar* pItems = pPopup->GetMenuBar();
        const int i = pItems->InsertButtonCopy(cut, 2);
        UI_CHECK(i == 2, "dropped at %d", i);
        pItems->GetButton(i)->OnAfterAltDrop();
        kept = CommandTexts(pFile);
        CloseAllPopups();
    }
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
    UI_CHECK_EQ_STR(kept, "&Open|&Save|Cu&t");
}

namespace {
// Counts the dialogs this thread shows while alive, and cancels each.
struct DialogsCancelled {
    static int s_nShown;
    HHOOK hHook;
    DialogsCancelled() {
        s_nShown = 0;
        hHook = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~DialogsCancelled() { ::UnhookWindowsHookEx(hHook); }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_ACTIVATE) {
            const HWND hDlg = reinterpret_cast<HWND>(wParam);
            char szClass[16] = {};
            ::GetClassNameA(hDlg, szClass, sizeof szClass);
            if (std::string(szClass) == "#32770") {
                s_nShown++;
                ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
int DialogsCancelled::s_nShown = 0;
}  // namespace

// While customising, a combo box button dragged with the mouse from its
// tool bar into an open menu becomes a menu item named by its command's
// short name (the text after the newline of its string), not by whatever
// the box shows.
UI_TEST(ComboBoxDraggedIntoAMenuTakesItsCommandsName) {
    const UINT kNewCommand = 28305;  // "New in version 2\nNew"
    auto* pFrame = NewFrame<CFrameWnd>(BuildTitles());
    CKivPMenuBar bar;
    DockMenuBar(pFrame, bar);
    CKivPToolBar tools;
    // At the bottom, clear of the menu that drops from the top.
    UI_CHECK(tools.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM), "tool bar");
    CKivPToolbarComboBoxButton combo(kNewCommand, -1, CBS_DROPDOWNLIST, 120);
    combo.AddItem("Buscar");
    combo.SelectItem(0, FALSE);
    UI_CHECK(tools.InsertButton(combo) >= 0, "combo box on the bar");
    tools.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(pFrame, &tools, CBRS_ALIGN_BOTTOM), "tool bar docked");
    pFrame->RecalcLayout();
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    std::string texts;
    UINT nDroppedId = 0;
    int nBarButtons = -1, nDialogs = 0;
    {
        CustomizeModeOn customizing;
        auto* pFile = static_cast<CKivPToolbarMenuButton*>(bar.GetButton(0));
        CKivPPopupMenu* pPopup = ClickOpens(bar, 0);
        UI_CHECK(pPopup != nullptr, "File's menu opens while customising");
        CKivPPopupMenuBar* pItems = pPopup->GetMenuBar();
        // From the box's left part (its right end stretches it) to the
        // border between Open and Save.
        CRect rectCombo, rectSave;
        tools.GetItemRect(0, &rectCombo);
        tools.ClientToScreen(&rectCombo);
        pItems->GetItemRect(1, &rectSave);
        pItems->ClientToScreen(&rectSave);
        const CPoint ptFrom(rectCombo.left + 12, rectCombo.CenterPoint().y);
        const CPoint ptTo(rectSave.CenterPoint().x, rectSave.top + 2);
        DialogsCancelled noDialogs;
        UI_CHECK(UiXdoDrag(ptFrom, ptTo), "drag into the menu");
        UiPumpUntil([&] { return pFile->GetPopupMenu() == nullptr || pItems->GetCount() == 3; }, 5000);
        SettleInput();
        UI_CHECK(pFile->GetPopupMenu() == pPopup, "the menu closed");
        for (int i = 0; i < pItems->GetCount(); i++)
            texts += (i > 0 ? "|" : "") + std::string(static_cast<LPCSTR>(pItems->GetButton(i)->m_strText));
        nDroppedId = pItems->GetCount() == 3 ? pItems->GetButton(1)->m_nID : 0;
        nBarButtons = tools.GetCount();
        nDialogs = DialogsCancelled::s_nShown;
        CloseAllPopups();
    }
    tools.DestroyWindow();
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
    UI_CHECK(nDialogs == 0, "the drop asked for the item's looks (%d dialogs)", nDialogs);
    UI_CHECK_EQ_STR(texts, "&Open|New|&Save");
    UI_CHECK(nDroppedId == kNewCommand, "the new item runs %u", nDroppedId);
    UI_CHECK(nBarButtons == 0, "%d buttons left on the tool bar: the box was moved", nBarButtons);
}

namespace {
// A bar that runs its Cut button itself.
class CCutTakingBar : public CKivPToolBar {
public:
    std::vector<UINT> m_taken;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override {
        if (pButton->m_nID != kCut) return FALSE;
        m_taken.push_back(pButton->m_nID);
        return TRUE;
    }
};

// The screen centre of the item of an open pop-up with that command.
bool PopupItemCentre(CKivPPopupMenu* pPopup, UINT nID, CPoint& pt) {
    CKivPPopupMenuBar* pItems = pPopup->GetMenuBar();
    for (int i = 0; i < pItems->GetCount(); i++) {
        if (pItems->GetButton(i)->m_nID != nID) continue;
        CRect rect;
        pItems->GetItemRect(i, &rect);
        pItems->ClientToScreen(&rect);
        pt = rect.CenterPoint();
        return true;
    }
    return false;
}
}  // namespace

// A button behind the chevron, chosen from its pop-up, runs as a click on
// the bar would: the bar's own handling takes Cut; Copy goes to the frame
// once and counts one use. A chevron with nothing to show measures 0 x 0.
UI_TEST(ChevronRunsAHiddenButtonAsItsBarWould) {
    auto* pFrame = NewFrameOf<CNotingFrame>(nullptr);
    // The commands have no handlers here: their items stay enabled.
    pFrame->m_bAutoMenuEnable = FALSE;
    CCutTakingBar bar;
    UI_CHECK(bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "bar");
    const std::pair<UINT, const char*> buttons[] = {
        {kOpen, "Abrir archivo"}, {kSave, "Guardar archivo"}, {kCut, "Cortar texto"}, {kCopy, "Copiar texto"}};
    for (const auto& b : buttons) {
        CKivPToolbarButton button(b.first, -1, b.second);
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        UI_CHECK(bar.InsertButton(button) >= 0, "inserted");
    }
    bar.EnableCustomizeButton(TRUE, 0, "");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(pFrame, &bar, CBRS_ALIGN_TOP), "docked");
    for (int cx = 400; cx > 100 && bar.GetHiddenIndexes().GetCount() < 2; cx -= 20) {
        pFrame->SetWindowPos(nullptr, 0, 0, cx, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pFrame->RecalcLayout();
        UiPump();
    }
    UI_CHECK(bar.GetHiddenIndexes().GetCount() >= 2, "%d hidden", static_cast<int>(bar.GetHiddenIndexes().GetCount()));
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
    UI_CHECK(!pChevron->m_bCollapsed, "a chevron with hidden buttons is measured");

    auto choose = [&](UINT nID) {
        CRect rectChevron = pChevron->Rect();
        bar.ClientToScreen(&rectChevron);
        UI_CHECK(UiXdoClick(rectChevron.CenterPoint()), "click on the chevron");
        UiPumpUntil([&] { return pChevron->GetPopupMenu() != nullptr; }, 3000);
        SettleInput();
        CPoint pt;
        UI_CHECK(pChevron->GetPopupMenu() != nullptr && PopupItemCentre(pChevron->GetPopupMenu(), nID, pt),
                 "command %u in the chevron's pop-up", nID);
        UiCapture(::GetDesktopWindow()).SavePng(UiFormat("chevron_hidden_%u", nID).c_str());
        UI_CHECK(UiXdoClick(pt), "click on the item");
        UiPumpUntil([&] { return pChevron->GetPopupMenu() == nullptr; }, 3000);
        SettleInput();
    };
    const UINT nCopyUses = CKivPToolBar::UsageCount().GetCount(kCopy);
    choose(kCut);
    UI_CHECK(bar.m_taken == std::vector<UINT>{kCut}, "the bar took %d commands", static_cast<int>(bar.m_taken.size()));
    UI_CHECK(pFrame->Count(kCut) == 0, "Cut reached the frame %d times", pFrame->Count(kCut));
    choose(kCopy);
    UI_CHECK(pFrame->Count(kCopy) == 1, "Copy reached the frame %d times", pFrame->Count(kCopy));
    UI_CHECK(CKivPToolBar::UsageCount().GetCount(kCopy) == nCopyUses + 1, "Copy's uses %u, %u before",
             CKivPToolBar::UsageCount().GetCount(kCopy), nCopyUses);

    // Only what fits, and no customise command: nothing to show.
    for (int n = 0; n < 4 && !bar.GetHiddenIndexes().IsEmpty(); n++) {
        UI_CHECK(bar.RemoveButton(bar.GetHiddenIndexes().GetTail()), "hidden button removed");
        bar.AdjustLayout();
    }
    UiPump();
    UI_CHECK(bar.GetHiddenIndexes().IsEmpty() && pChevron->m_bCollapsed, "chevron not collapsed (%d hidden)",
             static_cast<int>(bar.GetHiddenIndexes().GetCount()));
    CClientDC dc(&bar);
    UI_CHECK(pChevron->OnCalculateSize(&dc, CSize(23, 22), TRUE) == CSize(0, 0), "collapsed chevron has a size");
    CCustomizeButton copy;
    copy.CopyFrom(*pChevron);
    UI_CHECK(copy.m_bCollapsed, "a copy of the chevron is not collapsed");
    CloseAllPopups();
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    UiPump();
}
