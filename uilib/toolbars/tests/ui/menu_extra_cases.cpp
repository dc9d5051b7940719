// What menus add beyond opening and choosing: the shadow, menus that hide
// their rarely used items behind the show-all item, the looks' highlights
// of hot and rarely used items, the chevron's pop-up
// with the quick customisation of the bars, and a maximised MDI child's
// icon and window buttons on the menu bar.
#include "uiharness.h"
#include "tear_off_menus_on.h"

#include "KivPColorMenuButton.h"
#include "KivPCustomizeMenuButton.h"
#include "KivPFrameCore.h"
#include "KivPFrameDocking.h"
#include "KivPMdiChildButtons.h"
#include "KivPMenuLogic.h"
#include "KivPMouseLeave.h"
#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPShowAllButton.h"
#include "KivPSystemData.h"
#include "KivPDropDownToolbarButton.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarMenuButton.h"
#include "KivPVisualManagerXP.h"
#include "KivPVisualManager2003.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const UINT kNew = 28501, kOpen = 28502, kSave = 28503, kExit = 28504, kCut = 28511, kCopy = 28512,
           kZoomIn = 28521, kZoomOut = 28522, kCustomize = 28590, kZoomBar = 34600;

// A frame (MDI or not) that records the commands reaching it, with a menu
// bar made of "&File" {New, Open, Save, -, Exit}, "&Edit" {Cut, Copy} and
// "&View" {Zoom > {In, Out} (a tear-off menu)}.
template <class TFrame>
class CRecordingFrame : public TFrame {
public:
    std::vector<UINT> m_commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        m_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

HMENU BuildMenu() {
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, kNew, "&New");
    ::AppendMenuA(hFile, MF_STRING, kOpen, "&Open");
    ::AppendMenuA(hFile, MF_STRING, kSave, "&Save");
    ::AppendMenuA(hFile, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hFile, MF_STRING, kExit, "E&xit");
    HMENU hEdit = ::CreatePopupMenu();
    ::AppendMenuA(hEdit, MF_STRING, kCut, "Cu&t");
    ::AppendMenuA(hEdit, MF_STRING, kCopy, "&Copy");
    HMENU hZoom = ::CreatePopupMenu();
    ::AppendMenuA(hZoom, MF_STRING, kZoomIn, "Zoom &In");
    ::AppendMenuA(hZoom, MF_STRING, kZoomOut, "Zoom &Out");
    HMENU hView = ::CreatePopupMenu();
    ::AppendMenuA(hView, MF_POPUP, reinterpret_cast<UINT_PTR>(hZoom), KivPEncodeTearOffText(kZoomBar, "&Zoom").c_str());
    HMENU hMain = ::CreateMenu();
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hEdit), "&Edit");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hView), "&View");
    return hMain;
}

template <class TFrame>
struct BarFixture {
    // First in, last out: the menu buttons give their tear-off ids back
    // before the table goes.
    TearOffMenusOn tearOffMenus;
    CRecordingFrame<TFrame>* pFrame = nullptr;
    CKivPMenuBar menuBar;

    BarFixture() {
        pFrame = new CRecordingFrame<TFrame>;
        UI_CHECK(pFrame->CreateEx(0, nullptr, "menus", WS_OVERLAPPEDWINDOW, 40, 40, 600, 420, nullptr, BuildMenu()),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->SetForegroundWindow();
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        UI_CHECK(menuBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
        UI_CHECK(menuBar.TakeFrameMenu(pFrame), "frame menu taken");
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &menuBar, CBRS_ALIGN_TOP), "docked");
        pFrame->RecalcLayout();
        // The menus close when the application is deactivated: they open
        // once the frame is the active window.
        UiPumpUntil([this] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    }
    ~BarFixture() {
        CloseAll();
        if (menuBar.GetSafeHwnd() != nullptr) menuBar.DestroyWindow();
        pFrame->DestroyWindow();
        UiPump();
    }
    static void CloseAll() {
        for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
            CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu;
            while (p->GetParentPopupMenu() != nullptr) p = p->GetParentPopupMenu();
            p->DestroyWindow();
            UiPump();
        }
    }
    // Opens a title's menu as a click would.
    CKivPPopupMenu* Open(int iTitle) {
        auto* pTitle = static_cast<CKivPToolbarMenuButton*>(menuBar.GetButton(iTitle));
        pTitle->OnClick(&menuBar, FALSE);
        UiPump();
        return pTitle->GetPopupMenu();
    }
};

using FrameFixture = BarFixture<CFrameWnd>;

CRect WindowRect(CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

// The items' texts, "|" between them.
std::string Items(CKivPPopupMenu* pPopup) {
    std::string s;
    for (int i = 0; i < pPopup->GetMenuItemCount(); i++) {
        CKivPToolbarButton* pItem = pPopup->GetMenuItem(i);
        s += pItem->IsSeparator() ? std::string("-") : std::string(pItem->m_strText);
        if (i + 1 < pPopup->GetMenuItemCount()) s += "|";
    }
    return s;
}

// Personalised menus with the given commands always shown, for as long as
// the object lives (off again afterwards, with no use counted).
struct PersonalisedMenus {
    explicit PersonalisedMenus(std::initializer_list<UINT> always) {
        CList<UINT, UINT> list;
        for (UINT id : always) list.AddTail(id);
        CKivPToolBar::SetAlwaysShownCommands(list);
        CKivPToolBar::UsageCount().Reset();
        CKivPToolBar::m_bRecentlyUsedMenus = TRUE;
    }
    ~PersonalisedMenus() {
        CKivPToolBar::m_bRecentlyUsedMenus = FALSE;
        CKivPToolBar::SetAlwaysShownCommands(CList<UINT, UINT>());
        CKivPToolBar::UsageCount().Reset();
        CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
    }
};

// The channels' sum: which of two colours is the lighter.
int Sum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

}  // namespace

UI_TEST(MenuShadowDarkensWhatLiesBelowAndGoesAtTheOwnersEdge) {
    FrameFixture fx;
    CKivPPopupMenu* pPopup = fx.Open(0);
    UI_CHECK(pPopup != nullptr, "File open");
    const int d = pPopup->m_iShadowSize;
    UI_CHECK(d > 0, "shadow %d", d);
    UI_CHECK(WindowRect(pPopup).Size() == CSize(pPopup->m_FinalSize.cx + d, pPopup->m_FinalSize.cy + d),
             "window holds the menu and its shadow");
    UI_CHECK(pPopup->HitTest(CPoint(pPopup->m_FinalSize.cx + 1, 10)) == 1, "right strip");
    UI_CHECK(pPopup->HitTest(CPoint(20, pPopup->m_FinalSize.cy + 1)) == 2, "bottom strip");
    {
        // The inner column of the right strip is darker than the frame
        // just beside it, once the menu's painting is on the screen.
        const CRect rect = WindowRect(pPopup);
        const int y = rect.top + 2 * d + 4;
        COLORREF inStrip = 0, beside = 0;
        auto darker = [&] {
            inStrip = UiScreenPixel(rect.right - 2, y);
            beside = UiScreenPixel(rect.right + 3, y);
            return GetRValue(inStrip) + 10 < GetRValue(beside) || GetGValue(inStrip) + 10 < GetGValue(beside);
        };
        UiPumpUntil(darker, 2000);
        UiCapture(::GetDesktopWindow()).SavePng("menu_shadow");
        UI_CHECK(GetRValue(inStrip) + 10 < GetRValue(beside) || GetGValue(inStrip) + 10 < GetGValue(beside),
                 "shadow %06lX beside %06lX", static_cast<unsigned long>(inStrip), static_cast<unsigned long>(beside));
    }
    fx.CloseAll();

    // A context menu whose shadow would leave the frame goes without.
    CRect rectFrame = WindowRect(fx.pFrame);
    auto* pContext = new CKivPPopupMenu;
    pContext->m_bAutoDestroyMenu = FALSE;
    HMENU hEdit = ::GetSubMenu(fx.menuBar.GetHMenu(), 1);
    UI_CHECK(pContext->Create(fx.pFrame, rectFrame.right - 30, rectFrame.bottom - 30, hEdit, FALSE, TRUE), "context");
    UiPump();
    UI_CHECK(pContext->m_iShadowSize == 0, "no shadow at the edge (%d)", pContext->m_iShadowSize);
    UI_CHECK(WindowRect(pContext).Size() == pContext->m_FinalSize, "window of the menu alone");
    pContext->DestroyWindow();
    UiPump();
}

namespace {
// A child window all of one colour.
class CColourWnd : public CWnd {
public:
    COLORREF m_cr = RGB(220, 30, 30);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) return TRUE;
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            CRect rect;
            GetClientRect(&rect);
            dc.FillSolidRect(rect, m_cr);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
}  // namespace

UI_TEST(MenuShadowShowsAWindowThatChangedBelowIt) {
    FrameFixture fx;
    CRect rectClient;
    fx.pFrame->GetClientRect(&rectClient);
    CColourWnd below;
    UI_CHECK(below.CreateEx(0, AfxRegisterWndClass(0), "below", WS_CHILD | WS_VISIBLE, rectClient, fx.pFrame, 0x5A5A),
             "window below");
    ::SetWindowPos(below.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CRect rectBelow = WindowRect(&below);
    // The menu keeps what the screen shows under its shadow: the red window
    // is on the screen first.
    UI_CHECK(UiPumpUntil([&] { return UiScreenPixel(rectBelow.left + 80, rectBelow.top + 60) == below.m_cr; }, 2000),
             "the red window is not on the screen: %06lx",
             static_cast<unsigned long>(UiScreenPixel(rectBelow.left + 80, rectBelow.top + 60)));
    auto* pPopup = new CKivPPopupMenu;
    pPopup->m_bAutoDestroyMenu = FALSE;
    HMENU hEdit = ::GetSubMenu(fx.menuBar.GetHMenu(), 1);
    UI_CHECK(pPopup->Create(fx.pFrame, rectBelow.left + 80, rectBelow.top + 60, hEdit, FALSE, TRUE), "menu");
    UiPump();
    const int d = pPopup->m_iShadowSize;
    UI_CHECK(d > 0, "shadow %d", d);
    const CRect rect = WindowRect(pPopup);
    const CPoint ptRight(rect.right - 2, rect.top + 2 * d + 4), ptBottom(rect.left + 2 * d + 4, rect.bottom - 2);
    auto pixels = [&] {
        UiCapture shot(::GetDesktopWindow());
        return std::make_pair(shot.Pixel(ptRight.x, ptRight.y), shot.Pixel(ptBottom.x, ptBottom.y));
    };
    auto reddish = [](COLORREF c) { return GetRValue(c) > GetBValue(c) + 40; };
    auto bluish = [](COLORREF c) { return GetBValue(c) > GetRValue(c) + 40; };
    // The shadow is drawn once the menu has painted (late on a busy machine).
    std::pair<COLORREF, COLORREF> before;
    UiPumpUntil([&] { before = pixels(); return reddish(before.first) && reddish(before.second); }, 2000);
    // The window below turns blue; told so, the menu darkens blue.
    below.m_cr = RGB(30, 30, 220);
    below.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CKivPPopupMenu::RepaintAllShadows(rectBelow);
    std::pair<COLORREF, COLORREF> after;
    auto shadowed = [&](COLORREF c) { return bluish(c) && GetBValue(c) < 220; };
    UiPumpUntil([&] { after = pixels(); return shadowed(after.first) && shadowed(after.second); }, 2000);
    const COLORREF crMenu = UiCapture(pPopup->m_hWnd).Pixel(d + 6, d + 2);
    HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
    const int nRegion = ::GetWindowRgn(pPopup->m_hWnd, hRgn);
    ::DeleteObject(hRgn);
    UiCapture(::GetDesktopWindow()).SavePng("menu_shadow_repainted");
    pPopup->DestroyWindow();
    UiPump();
    UI_CHECK(reddish(before.first) && reddish(before.second), "shadow over red: %06lx %06lx",
             static_cast<unsigned long>(before.first), static_cast<unsigned long>(before.second));
    UI_CHECK(bluish(after.first) && bluish(after.second), "shadow after the change: %06lx %06lx",
             static_cast<unsigned long>(after.first), static_cast<unsigned long>(after.second));
    UI_CHECK(GetBValue(after.first) < 220, "the strip is not darkened: %06lx", static_cast<unsigned long>(after.first));
    UI_CHECK(crMenu == KivGlobalData().buttonFaceColor || !reddish(crMenu), "the menu itself %06lx",
             static_cast<unsigned long>(crMenu));
    UI_CHECK(nRegion == ERROR, "the menu keeps a window region (%d)", nRegion);
}

UI_TEST(MenuRarelyUsedItemsHideBehindTheShowAllItem) {
    FrameFixture fx;
    PersonalisedMenus personalised({kNew, kOpen, kCut});

    CKivPPopupMenu* pPopup = fx.Open(0);
    UI_CHECK(pPopup != nullptr, "File open");
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    // Save and Exit are left out, and the separator with them.
    UI_CHECK(pBar->CommandToIndex(kSave) < 0 && pBar->CommandToIndex(kExit) < 0, "hidden: %s", Items(pPopup).c_str());
    const int iLast = pBar->GetCount() - 1;
    UI_CHECK(iLast == 2 && pBar->GetButton(iLast)->IsKindOf(RUNTIME_CLASS(CKivPShowAllButton)), "New|Open|>>: %s",
             Items(pPopup).c_str());
    CString strTip;
    UI_CHECK(pBar->OnUserToolTip(pBar->GetButton(iLast), strTip), "tip");
    // The key names are the keyboard layout's: Wine calls Ctrl "Control".
    const std::string tip(strTip);
    UI_CHECK(tip == "Expand (Ctrl+Down)" || tip == "Expand (Control+Down)", "tip %s", tip.c_str());
    // The same tip through the button's hook, as a tool record's text.
    TOOLINFOA ti = {};
    ti.uId = 99;
    const int nAnswer = pBar->GetButton(iLast)->NotifyFrame(pBar, reinterpret_cast<UINT_PTR>(&ti));
    const std::string recordTip = ti.lpszText != nullptr ? ti.lpszText : "";
    ::free(ti.lpszText);
    UI_CHECK(nAnswer != 0 && recordTip == tip && ti.uId == 0, "record: %d, %s, id %u", nAnswer, recordTip.c_str(),
             static_cast<unsigned>(ti.uId));
    UI_CHECK(pBar->GetButton(iLast)->NotifyFrame(pBar, 0) == 0, "an answer without a record");

    // Resting on the item schedules the expansion; a click expands at once.
    pBar->SetHot(iLast);
    UI_CHECK(pBar->m_pDelayedPopupMenuButton == pBar->GetButton(iLast), "expansion scheduled");
    const CSize sizeBefore = WindowRect(pPopup).Size();
    pBar->GetButton(iLast)->OnClick(pBar, FALSE);
    UiPump();
    UI_CHECK(pBar->CommandToIndex(kSave) >= 0 && pBar->CommandToIndex(kExit) >= 0, "all shown: %s",
             Items(pPopup).c_str());
    UI_CHECK(!pBar->GetButton(pBar->GetCount() - 1)->IsKindOf(RUNTIME_CLASS(CKivPShowAllButton)), "no show-all");
    UI_CHECK(WindowRect(pPopup).Height() > sizeBefore.cy, "taller");

    // Until the menu mode ends, the neighbour's menu shows all too.
    fx.menuBar.SetHot(1);
    pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pPopup != nullptr && pPopup->GetMenuBar()->CommandToIndex(kCopy) >= 0, "Edit complete: %s",
             pPopup != nullptr ? Items(pPopup).c_str() : "");
    fx.CloseAll();
    fx.menuBar.SetHot(-1);
    UI_CHECK(!CKivPPopupMenu::m_bForceShowAllCommands, "expansion over");

    // Resting on the open menu's title (the bar's 5-second timer) expands
    // it; with the cursor elsewhere the timer leaves it alone.
    pPopup = fx.Open(0);
    CRect rectTitle = fx.menuBar.GetButton(0)->Rect();
    fx.menuBar.ClientToScreen(&rectTitle);
    ::SetCursorPos(rectTitle.right + 200, rectTitle.bottom + 200);
    fx.menuBar.SendMessage(WM_TIMER, 1);
    UI_CHECK(pPopup->GetMenuBar()->CommandToIndex(kExit) < 0, "cursor away: still hidden");
    ::SetCursorPos(rectTitle.CenterPoint().x, rectTitle.CenterPoint().y);
    fx.menuBar.SendMessage(WM_TIMER, 1);
    UiPump();
    UI_CHECK(pPopup->GetMenuBar()->CommandToIndex(kExit) >= 0, "rested on the title: %s", Items(pPopup).c_str());
    ::SetCursorPos(2, 2);
    fx.CloseAll();
    fx.menuBar.SetHot(-1);
    CKivPPopupMenu::m_bForceShowAllCommands = FALSE;

    // Ctrl+Down expands too, and the mnemonic of a hidden item runs it.
    pPopup = fx.Open(0);
    UI_CHECK(pPopup->GetMenuBar()->CommandToIndex(kExit) < 0, "hidden again");
    BYTE keys[256];
    ::GetKeyboardState(keys);
    BYTE ctrl[256];
    std::memcpy(ctrl, keys, sizeof ctrl);
    ctrl[VK_CONTROL] = 0x80;
    ::SetKeyboardState(ctrl);
    pPopup->SendMessage(WM_KEYDOWN, VK_DOWN);
    ::SetKeyboardState(keys);
    UI_CHECK(pPopup->GetMenuBar()->CommandToIndex(kExit) >= 0, "Ctrl+Down: %s", Items(pPopup).c_str());
    fx.CloseAll();
    CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
    pPopup = fx.Open(0);
    fx.pFrame->m_commands.clear();
    pPopup->GetMenuBar()->OnKey('X');
    UiPump();
    UI_CHECK(fx.pFrame->m_commands.size() == 1 && fx.pFrame->m_commands[0] == kExit, "hidden Exit ran");
}

// A menu as each look paints it: the hot item's highlight, the rarely-used
// highlight over the items the menu showed only after its expansion (the
// separator between them inside the run).
UI_TEST(MenuLooksPaintHotAndRarelyUsedItems) {
    UiSetFixedSysColors();
    PersonalisedMenus personalised({kNew, kOpen});
    struct Restore {
        ~Restore() {
            CKivPVisualManager2003::SetThemeNameProvider(nullptr);
            CKivPVisualManager::SelectVisualTheme(nullptr);
        }
    } restore;
    enum Kind { Classic, XP, Office2003 };
    struct Look {
        Kind kind;
        CRuntimeClass* pClass;
        const char* name;
    } looks[] = {
        {Classic, RUNTIME_CLASS(CKivPVisualManager), "classic"},
        {XP, RUNTIME_CLASS(CKivPVisualManagerXP), "xp"},
        {Office2003, RUNTIME_CLASS(CKivPVisualManager2003), "2003"},
    };
    // The 2003 look with the "Luna" style: its menu highlight is a tone of
    // its own, not the flat look's blend.
    CKivPVisualManager2003::SetThemeNameProvider([](std::string& f, std::string& c) {
        f = "C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles";
        c = "NormalColor";
        return true;
    });
    COLORREF hotSeen[3] = {};
    for (const Look& look : looks) {
        CKivPVisualManager::SelectVisualTheme(look.pClass);
        CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
        FrameFixture fx;
        fx.pFrame->m_bAutoMenuEnable = FALSE;  // the items stay enabled without handlers
        ::SetCursorPos(2, 2);

        CKivPPopupMenu* pPopup = fx.Open(0);
        UI_CHECK(pPopup != nullptr, "%s: File open", look.name);
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        CKivPToolbarButton* pShowAll = pBar->GetButton(pBar->GetCount() - 1);
        UI_CHECK(pShowAll != nullptr && pShowAll->IsKindOf(RUNTIME_CLASS(CKivPShowAllButton)), "%s: show-all",
                 look.name);
        pShowAll->OnClick(pBar, FALSE);
        UiPump();
        const int iOpen = pBar->CommandToIndex(kOpen), iSave = pBar->CommandToIndex(kSave),
                  iExit = pBar->CommandToIndex(kExit);
        UI_CHECK(iOpen >= 0 && iSave >= 0 && iExit == iSave + 2, "%s: expanded", look.name);
        UI_CHECK(!pBar->IsRarelyUsedItem(pBar->GetButton(iOpen)) && pBar->IsRarelyUsedItem(pBar->GetButton(iSave)),
                 "%s: Save is rarely used, Open is not", look.name);
        pBar->SetHot(pBar->CommandToIndex(kNew));
        pBar->UpdateWindow();
        UiPump();
        UiCapture shot(pBar->m_hWnd);
        shot.SavePng((std::string("menu_look_") + look.name).c_str());

        const CRect rectNew = pBar->GetButton(pBar->CommandToIndex(kNew))->Rect();
        const CRect rectOpen = pBar->GetButton(iOpen)->Rect();
        const CRect rectSave = pBar->GetButton(iSave)->Rect();
        const CRect rectSep = pBar->GetButton(iSave + 1)->Rect();
        const CRect rectExit = pBar->GetButton(iExit)->Rect();
        // Right of the texts, clear of any frame.
        const int xText = rectNew.right - 8;
        const int xStrip = rectNew.left + 3;  // the image column
        const COLORREF hot = shot.Pixel(xText, rectNew.CenterPoint().y);
        const COLORREF plain = shot.Pixel(xText, rectOpen.CenterPoint().y);
        const COLORREF rare = shot.Pixel(xText, rectSave.CenterPoint().y);
        const COLORREF stripPlain = shot.Pixel(xStrip, rectOpen.CenterPoint().y);
        const COLORREF stripRare = shot.Pixel(xStrip, rectExit.CenterPoint().y);
        const COLORREF stripSep = shot.Pixel(xStrip, rectSep.top + 1);  // off the line
        hotSeen[look.kind] = hot;
        const CKivPSystemData& g = KivGlobalData();
        switch (look.kind) {
        case Classic:
            UI_CHECK(hot == g.highlightColor, "classic hot %06lx", hot);
            // The run (Save, the separator, Exit) is lighter than the face
            // and framed: shadow along its top.
            UI_CHECK(plain == g.barFaceColor, "classic plain %06lx", plain);
            UI_CHECK(rare != plain && Sum(rare) > Sum(plain), "classic rarely used %06lx", rare);
            UI_CHECK(shot.Pixel(xText, rectSep.top + 1) == rare, "classic: the separator's row is in the run %06lx",
                     shot.Pixel(xText, rectSep.top + 1));
            UI_CHECK(shot.Pixel(xText, rectSave.top) == g.buttonShadowColor, "classic run top %06lx",
                     shot.Pixel(xText, rectSave.top));
            UI_CHECK(shot.Pixel(xText, rectExit.bottom - 1) == g.buttonHighlightColor, "classic run bottom %06lx",
                     shot.Pixel(xText, rectExit.bottom - 1));
            break;
        case XP:
        case Office2003: {
            auto* pXP = static_cast<CKivPVisualManagerXP*>(pTheme);
            if (look.kind == XP) {
                UI_CHECK(hot == pXP->highlightColor, "xp hot %06lx, expected %06lx", hot, pXP->highlightColor);
            } else {
                auto* p2003 = static_cast<CKivPVisualManager2003*>(pTheme);
                UI_CHECK(p2003->isLuna && p2003->tones.accentTone1 != (COLORREF)-1, "2003: Luna");
                UI_CHECK(hot == p2003->tones.accentTone1, "2003 hot %06lx, expected %06lx", hot,
                         p2003->tones.accentTone1);
            }
            UI_CHECK(shot.Pixel(rectNew.left + 1, rectNew.CenterPoint().y) == pXP->highlightBorderColor,
                     "%s: hot frame %06lx", look.name, shot.Pixel(rectNew.left + 1, rectNew.CenterPoint().y));
            // Only the image column of the run is shaded; the text part
            // keeps the menu face.
            UI_CHECK(rare == plain && plain == pXP->menuFaceColor, "%s: rarely used text part %06lx / %06lx",
                     look.name, rare, plain);
            UI_CHECK(Sum(stripRare) < Sum(stripPlain), "%s: rarely used strip %06lx, plain %06lx", look.name,
                     stripRare, stripPlain);
            UI_CHECK(stripSep == stripRare, "%s: the separator's row is in the run %06lx", look.name, stripSep);
            break;
        }
        }
        fx.CloseAll();
        CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
    }
    UI_CHECK(hotSeen[Classic] != hotSeen[XP] && hotSeen[XP] != hotSeen[Office2003], "each look its own highlight");
}

UI_TEST(MenuChevronListsHiddenButtonsAndCustomisesTheBars) {
    FrameFixture fx;
    // Two bars on the top side: "Format" and a nameless one, each
    // "A B - C D E - F G"; the frame is too narrow for the first.
    CKivPToolBar bars[2];
    const UINT firstIds[2] = {28600, 28700};
    for (int b = 0; b < 2; b++) {
        CKivPToolBar& bar = bars[b];
        UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28800 + b), "bar %d", b);
        const char* texts[] = {"A", "B", nullptr, "C", "D", "E", nullptr, "F", "G"};
        UINT id = firstIds[b];
        for (const char* t : texts) {
            if (t == nullptr) {
                bar.InsertSeparator();
                continue;
            }
            CKivPToolbarButton button(id++, -1, t);
            button.m_bText = TRUE;
            button.m_bImage = FALSE;
            bar.InsertButton(button);
        }
        bar.SetWindowText(b == 0 ? "Format" : "");
        bar.EnableCustomizeButton(TRUE, kCustomize, "&Customize...");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "bar %d docked", b);
    }
    fx.pFrame->RecalcLayout();
    CKivPToolBar& bar = bars[0];
    // Narrow the frame until the first bar's last buttons go behind its chevron.
    for (int cx = 300; cx > 100 && bar.GetHiddenIndexes().GetCount() < 4; cx -= 20) {
        fx.pFrame->SetWindowPos(nullptr, 0, 0, cx, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        fx.pFrame->RecalcLayout();
        UiPump();
    }
    const int nHidden = static_cast<int>(bar.GetHiddenIndexes().GetCount());
    UI_CHECK(nHidden >= 2, "%d hidden", nHidden);

    auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
    UI_CHECK(pChevron->OnClick(&bar, FALSE), "chevron opens");
    UiPump();
    CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
    UI_CHECK(pPopup != nullptr, "pop-up");
    const std::string items = Items(pPopup);
    // The hidden buttons (no separator at either end), then the entries.
    UI_CHECK(items.front() != '-', "no leading separator: %s", items.c_str());
    UI_CHECK(items.size() > std::string("-|&Add or Remove Buttons|&Customize...").size() &&
                 items.compare(items.size() - 38, 38, "-|&Add or Remove Buttons|&Customize...") == 0,
             "entries: %s", items.c_str());
    UI_CHECK(items.find("-|-") == std::string::npos, "no doubled separator: %s", items.c_str());

    // "&Add or Remove Buttons": one submenu per bar of the dock bar.
    CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
    auto* pAddRemove = static_cast<CKivPToolbarMenuButton*>(pMenuBar->GetButton(pMenuBar->GetCount() - 2));
    pMenuBar->SetHighlighted(pMenuBar->GetCount() - 2);
    UI_CHECK(pAddRemove->OpenPopupMenu(pMenuBar), "bars submenu");
    CKivPPopupMenu* pBars = pAddRemove->GetPopupMenu();
    const std::string barNames = Items(pBars);
    UI_CHECK(barNames.find("Format") != std::string::npos && barNames.find("<Untitled>") != std::string::npos,
             "bars: %s", barNames.c_str());

    // Format's entries: its buttons, checked while shown, and the reset.
    int iFormat = 0;
    for (int i = 0; i < pBars->GetMenuItemCount(); i++)
        if (std::string(pBars->GetMenuItem(i)->m_strText) == "Format") iFormat = i;
    auto* pFormat = static_cast<CKivPToolbarMenuButton*>(pBars->GetMenuItem(iFormat));
    pBars->GetMenuBar()->SetHighlighted(iFormat);
    UI_CHECK(pFormat->OpenPopupMenu(pBars->GetMenuBar()), "Format's entries");
    CKivPPopupMenu* pEntries = pFormat->GetPopupMenu();
    UI_CHECK_EQ_STR(Items(pEntries), "A|B||C|D|E||F|G|-|&Reset Toolbar");
    auto* pB = static_cast<CKivPCustomizeMenuButton*>(pEntries->GetMenuItem(1));
    UI_CHECK(pB->m_bIsButtonVisible && (pB->m_nStyle & TBBS_CHECKED_BIT), "B checked");

    // B goes from the bar with the separator after it, the menu stays; a
    // second click brings both back.
    const HWND hEntries = pEntries->m_hWnd;
    pEntries->GetMenuBar()->OnSendCommand(pB);
    UiPump();
    UI_CHECK(::IsWindow(hEntries), "the entries stay open");
    UI_CHECK(!bar.GetButton(1)->IsVisible() && !bar.GetButton(2)->IsVisible(), "B and its separator hidden");
    UI_CHECK(bar.GetButton(1)->Rect().IsRectEmpty(), "B takes no room");
    UI_CHECK(!pB->m_bIsButtonVisible && !(pB->m_nStyle & TBBS_CHECKED_BIT), "B unchecked");
    pEntries->GetMenuBar()->OnSendCommand(pB);
    UiPump();
    UI_CHECK(bar.GetButton(1)->IsVisible() && bar.GetButton(2)->IsVisible(), "B and its separator back");

    // The reset only asks the bar (posted), and the menus close.
    CKivPToolbarButton* pReset = pEntries->GetMenuItem(pEntries->GetMenuItemCount() - 1);
    pEntries->GetMenuBar()->OnSendCommand(pReset);
    MSG msg;
    UI_CHECK(::PeekMessageA(&msg, bar.m_hWnd, KIVTOOLBAR_RESETRPROMPT, KIVTOOLBAR_RESETRPROMPT, PM_REMOVE),
             "KIVTOOLBAR_RESETRPROMPT posted");
    UiPump();
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "closed");

    // Choosing a hidden button posts its command once (the frame has no
    // handlers: its items stay enabled).
    fx.pFrame->m_bAutoMenuEnable = FALSE;
    pChevron->OnClick(&bar, FALSE);
    UiPump();
    pPopup = pChevron->GetPopupMenu();
    fx.pFrame->m_commands.clear();
    CKivPToolbarButton* pFirstHidden = pPopup->GetMenuItem(0);
    const UINT uiHidden = pFirstHidden->m_nID;
    pPopup->GetMenuBar()->OnSendCommand(pFirstHidden);
    UiPump();
    UI_CHECK(fx.pFrame->m_commands.size() == 1 && fx.pFrame->m_commands[0] == uiHidden, "%d commands",
             static_cast<int>(fx.pFrame->m_commands.size()));
    for (CKivPToolBar& b : bars) b.DestroyWindow();
}

UI_TEST(MenuBarCarriesTheMaximisedChildsIconAndWindowButtons) {
    BarFixture<CMDIFrameWnd> fx;
    CKivPMenuBar& bar = fx.menuBar;
    auto* pChild = new CMDIChildWnd;
    UI_CHECK(pChild->Create(nullptr, "child", (WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW) & ~WS_MINIMIZEBOX,
                            CFrameWnd::rectDefault, fx.pFrame),
             "child");
    const HWND hChild = pChild->m_hWnd;
    fx.pFrame->MDIMaximize(pChild);
    UiPump();
    bar.SyncMaximizeMode();
    UI_CHECK(bar.IsMaximizeMode(), "maximise mode");
    // Icon, the three titles, restore and close (no minimise box: no minimise).
    UI_CHECK(bar.GetCount() == 6, "%d buttons", bar.GetCount());
    UI_CHECK(bar.GetButton(0)->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)), "icon first");
    auto* pRestore = DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, static_cast<CObject*>(bar.GetButton(4)));
    auto* pClose = DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, static_cast<CObject*>(bar.GetButton(5)));
    UI_CHECK(pRestore != nullptr && pRestore->m_uiSystemCommand == 0xF120, "restore");
    UI_CHECK(pClose != nullptr && pClose->m_uiSystemCommand == 0xF060 && !(pClose->m_nStyle & 0x40000), "close");
    // The window buttons sit at the row's right end.
    CRect rectClient;
    bar.GetClientRect(&rectClient);
    UI_CHECK(pClose->Rect().right >= rectClient.right - 3 && pRestore->Rect().right < pClose->Rect().left,
             "at the right end (%ld of %ld)", pClose->Rect().right, rectClient.right);
    // Each is the inside of a square caption glyph of the menu's size.
    const int nMenuSize = ::GetSystemMetrics(SM_CXMENUSIZE);
    for (CKivPToolbarButton* p : {static_cast<CKivPToolbarButton*>(pRestore), static_cast<CKivPToolbarButton*>(pClose)})
        UI_CHECK(p->Rect().Width() == p->Rect().Height() && p->Rect().Width() < nMenuSize && p->Rect().Width() > 0,
                 "a window button of %ld x %ld within %d", p->Rect().Width(), p->Rect().Height(), nMenuSize);
    // Left on the first item goes round to the last title, before the
    // window buttons.
    bar.SetHot(0);
    bar.SendMessage(WM_KEYDOWN, VK_LEFT);
    UI_CHECK(bar.GetHotIndex() == 3, "hot %d", bar.GetHotIndex());
    bar.SetHot(-1);
    {
        UiCapture shot(fx.pFrame->m_hWnd);
        shot.SavePng("menu_bar_maximised_child");
    }

    // A greyed Close: the close button is disabled, a double click on the
    // icon closes nothing, and the dropped system menu shows it greyed.
    ::EnableMenuItem(::GetSystemMenu(hChild, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    bar.SetMaximizeMode(FALSE);
    bar.SyncMaximizeMode();
    pClose = DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, static_cast<CObject*>(bar.GetButton(bar.GetCount() - 1)));
    UI_CHECK(pClose != nullptr && (pClose->m_nStyle & 0x40000), "greyed close gives 0x40000");
    auto* pIcon = static_cast<CKivPToolbarSystemMenuButton*>(bar.GetButton(0));
    HMENU hDropped = pIcon->CreateMenu();
    UI_CHECK(hDropped != nullptr && (::GetMenuState(hDropped, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED), "greyed item");
    ::DestroyMenu(hDropped);
    pIcon->OnDblClk(&bar);
    UiPump();
    UI_CHECK(::IsWindow(hChild), "not closed while Close is greyed");

    // Enabled again, the double click closes the child; the buttons go.
    ::EnableMenuItem(::GetSystemMenu(hChild, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    pIcon->OnDblClk(&bar);
    UiPump();
    UI_CHECK(!::IsWindow(hChild), "closed by the double click");
    bar.SyncMaximizeMode();
    UI_CHECK(!bar.IsMaximizeMode() && bar.GetCount() == 3, "titles only (%d)", bar.GetCount());
}

UI_TEST(MenuTearOffStripMakesTheMenuAFloatingBar) {
    FrameFixture fx;
    CKivPPopupMenu* pView = fx.Open(2);
    UI_CHECK(pView != nullptr && pView->GetTearOffRect().IsRectEmpty(), "View has no strip");
    auto* pZoom = static_cast<CKivPToolbarMenuButton*>(pView->GetMenuItem(0));
    UI_CHECK(pZoom->GetTearOffBarID() == kZoomBar && std::string(pZoom->m_strText) == "&Zoom", "Zoom's id and text");
    pView->GetMenuBar()->SetHighlighted(0);
    UI_CHECK(pZoom->OpenPopupMenu(pView->GetMenuBar()), "Zoom open");
    CKivPPopupMenu* pSub = pZoom->GetPopupMenu();
    const CRect rectStrip = pSub->GetTearOffRect();
    UI_CHECK(rectStrip.Height() == 10 && pSub->HitTest(rectStrip.CenterPoint()) == 5, "a strip 10 high at the top");
    CRect rectBar;
    pSub->GetMenuBar()->GetWindowRect(&rectBar);
    pSub->ScreenToClient(&rectBar);
    UI_CHECK(rectBar.top >= rectStrip.bottom, "the items below the strip");
    // The strip's tip names the gesture and covers the strip; while it
    // shows, the strip is lit.
    CToolTipCtrl* pTip = pSub->GetTearOffTip();
    UI_CHECK(pTip != nullptr, "the strip's tip");
    CString strTip;
    pTip->GetText(strTip, pSub, 1);
    UI_CHECK_EQ_STR(std::string(strTip), "Drag to make this menu float");
    TOOLINFO ti = {};
    UI_CHECK(pTip->GetToolInfo(&ti, pSub, 1) && CRect(ti.rect) == rectStrip, "the tool is the strip");
    NMHDR nm = {pTip->m_hWnd, 0, TTN_SHOW};
    pSub->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    UI_CHECK(pSub->IsTearOffLit(), "lit while the tip shows");
    nm.code = TTN_POP;
    pSub->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    UI_CHECK(!pSub->IsTearOffLit(), "unlit when it goes");
    // The cursor resting on the strip brings the tip up.
    CRect rectStripScreen = rectStrip;
    pSub->ClientToScreen(&rectStripScreen);
    ::SetCursorPos(rectStripScreen.CenterPoint().x, rectStripScreen.CenterPoint().y);
    // The tip shows its initial delay after the last move over its tool,
    // and a move starts that delay again: the cursor stirs by a pixel only
    // when twice the delay has passed since a move reached the menu
    // without the tip showing (on a busy machine the first move may come
    // late, or the tip may have missed it).
    const DWORD dwInitial = static_cast<DWORD>(pTip->GetDelayTime(TTDT_INITIAL));
    DWORD dwStirred = ::GetTickCount();
    int nStirs = 0;
    UiPumpUntil(
        [&] {
            if (pTip->IsWindowVisible() && pSub->IsTearOffLit()) return true;
            if (::GetTickCount() - dwStirred >= 2 * dwInitial + 100 && HIWORD(::GetQueueStatus(QS_MOUSEMOVE)) == 0) {
                dwStirred = ::GetTickCount();
                ::SetCursorPos(rectStripScreen.CenterPoint().x + ++nStirs % 2, rectStripScreen.CenterPoint().y);
            }
            return false;
        },
        6000);
    UI_CHECK(pTip->IsWindowVisible() && pSub->IsTearOffLit(), "the tip shows over the strip");
    // The pointer over the strip says the menu can be dragged away.
    UI_CHECK(::GetCursor() == ::LoadCursor(nullptr, IDC_SIZEALL), "the move cursor over the strip");
    {
        UiCapture shot(::GetDesktopWindow());
        shot.SavePng("menu_tear_off_tip");
    }
    ::SetCursorPos(2, 2);
    UiPumpUntil([&] { return !pTip->IsWindowVisible() && !pSub->IsTearOffLit(); }, 2000);
    {
        UiCapture shot(::GetDesktopWindow());
        shot.SavePng("menu_tear_off_strip");
    }
    // Dragged out and let go (the release waits in the queue for the
    // placement), the menu becomes a floating bar named after it, and the
    // menus close.
    CRect rectSub;
    pSub->GetWindowRect(&rectSub);
    pSub->PostMessage(WM_LBUTTONUP, 0, 0);
    UI_CHECK(pSub->TearOff(CPoint(rectSub.right + 40, rectSub.top)), "torn off");
    UiPump();
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "menus closed");
    CKivPToolBar* pTorn = nullptr;
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        if (p->GetSafeHwnd() != nullptr && p->GetDlgCtrlID() == static_cast<int>(kZoomBar)) pTorn = p;
    }
    UI_CHECK(pTorn != nullptr, "the bar");
    CString strName;
    pTorn->GetWindowText(strName);
    UI_CHECK_EQ_STR(std::string(strName), "Zoom");
    UI_CHECK(pTorn->GetCount() == 2 && pTorn->GetButton(0)->m_nID == kZoomIn && pTorn->GetButton(1)->m_nID == kZoomOut,
             "Zoom In and Zoom Out (%d buttons)", pTorn->GetCount());
    UI_CHECK(pTorn->IsWindowVisible(), "shown");
    pTorn->DestroyWindow();
    UiPump();
}

// In a library frame the torn-off bar joins the frame's torn-off bars (to
// be saved and made again at the next start), once however often the menu
// is torn off; it goes with the frame's windows.
UI_TEST(MenuTearOffJoinsTheLibraryFramesTornOffBars) {
    BarFixture<CKivPMDIFrameWnd> fx;
    CKivPFrameCore* pCore = KivPGetFrameCore(fx.pFrame);
    UI_CHECK(pCore != nullptr, "a frame core");
    for (int round = 0; round < 2; round++) {
        CKivPPopupMenu* pView = fx.Open(2);
        UI_CHECK(pView != nullptr, "View open");
        auto* pZoom = static_cast<CKivPToolbarMenuButton*>(pView->GetMenuItem(0));
        pView->GetMenuBar()->SetHighlighted(0);
        UI_CHECK(pZoom->OpenPopupMenu(pView->GetMenuBar()), "Zoom open");
        CKivPPopupMenu* pSub = pZoom->GetPopupMenu();
        CRect rectSub;
        pSub->GetWindowRect(&rectSub);
        // The release waiting in the queue ends the frame's placement.
        pSub->PostMessage(WM_LBUTTONUP, 0, 0);
        UI_CHECK(pSub->TearOff(CPoint(rectSub.right + 40, rectSub.top)), "torn off (round %d)", round);
        UiPump();
        fx.CloseAll();
    }
    CKivPBaseControlBar* pTorn = pCore->FindTearOffBar(kZoomBar);
    UI_CHECK(pTorn != nullptr && pTorn->IsWindowVisible(), "the frame lists the shown bar");
    UI_CHECK(pCore->GetTearOffBars().GetCount() == 1, "once (%d)",
             static_cast<int>(pCore->GetTearOffBars().GetCount()));
}

namespace {

// The user's hand while a torn-off bar's frame is placed: run from a timer
// that the placing loop dispatches, it moves the mouse to the middle point,
// then, one tick later, notes where the frame is and moves on to the drop
// point and lets go, or presses Esc there. With bReal it moves and lets go
// through the system's input (the button then really is down meanwhile),
// else by messages to the window holding the mouse, the cursor moved along.
struct TearOffHand {
    bool bDrop = true, bReal = false;
    CPoint ptMid, ptDrop;
    int nStep = 0, nWaits = 0;
    HWND hCapture = nullptr;  // the window holding the mouse at the first tick
    BOOL bPopupShown = TRUE;  // the pop-up's state at the first tick
    CRect rectAtMid;          // the frame after the move to ptMid
};
TearOffHand* g_pHand = nullptr;
HWND g_hHandPopup = nullptr;

void RealMouse(CPoint ptScreen, DWORD dwFlags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = ptScreen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = ptScreen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof in);
}

void HandMoveTo(const TearOffHand& h, HWND hTo, CPoint ptScreen) {
    if (h.bReal) {
        RealMouse(ptScreen, 0);
        return;
    }
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    CPoint pt = ptScreen;
    ::ScreenToClient(hTo, &pt);
    ::PostMessageA(hTo, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

void CALLBACK HandTick(HWND, UINT, UINT_PTR nID, DWORD) {
    ::KillTimer(nullptr, nID);
    TearOffHand& h = *g_pHand;
    // Only a placement's frame is moved: before it starts (the tick came
    // early), wait a little longer.
    const HWND hTo = ::GetCapture();
    CWnd* pRoot = hTo != nullptr ? CWnd::FromHandlePermanent(::GetAncestor(hTo, GA_ROOT)) : nullptr;
    if (pRoot == nullptr || !pRoot->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd))) {
        if (h.nWaits++ < 50) ::SetTimer(nullptr, 0, 30, HandTick);
        return;
    }
    if (h.nStep++ == 0) {
        h.hCapture = hTo;
        h.bPopupShown = ::IsWindowVisible(g_hHandPopup);
        HandMoveTo(h, hTo, h.ptMid);
        ::SetTimer(nullptr, 0, h.bReal ? 150 : 30, HandTick);
        return;
    }
    ::GetWindowRect(pRoot->m_hWnd, &h.rectAtMid);
    HandMoveTo(h, hTo, h.ptDrop);
    if (h.bReal) {
        RealMouse(h.ptDrop, MOUSEEVENTF_LEFTUP);
    } else if (h.bDrop) {
        CPoint pt = h.ptDrop;
        ::ScreenToClient(hTo, &pt);
        ::PostMessageA(hTo, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    } else {
        ::PostMessageA(hTo, WM_KEYDOWN, VK_ESCAPE, 1);
    }
}

// The top-level windows of this thread (the frame, pop-ups, mini frames,
// tips).
BOOL CALLBACK CountThreadWindow(HWND, LPARAM l) {
    ++*reinterpret_cast<int*>(l);
    return TRUE;
}

int ThreadWindowCount() {
    int n = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountThreadWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

}  // namespace

UI_TEST(MenuStripDraggedOutPlacesTheBarWhereTheMouseLetsGo) {
    // The whole gesture: the button pressed on the Zoom menu's strip and
    // the mouse dragged off it. The new bar's frame follows the mouse with
    // the pop-up hidden meanwhile; let go, the bar floats there and the
    // menus close; Esc instead takes the bar away, leaves no window behind
    // and shows the pop-up again, still open. A bar torn off before is
    // placed the same way, out of its dock bar when the user had docked it.
    FrameFixture fx;
    UiPump();
    const int nWindowsBefore = ThreadWindowCount();
    auto openZoom = [&fx]() -> CKivPPopupMenu* {
        CKivPPopupMenu* pView = fx.Open(2);
        UI_CHECK(pView != nullptr, "View opens");
        auto* pZoom = static_cast<CKivPToolbarMenuButton*>(pView->GetMenuItem(0));
        pView->GetMenuBar()->SetHighlighted(0);
        UI_CHECK(pZoom->OpenPopupMenu(pView->GetMenuBar()), "Zoom opens");
        UiPump();
        return pZoom->GetPopupMenu();
    };
    auto zoomBars = []() {
        std::vector<CKivPToolBar*> bars;
        for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
            auto* p = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
            if (p->GetSafeHwnd() != nullptr && p->GetDlgCtrlID() == static_cast<int>(kZoomBar)) bars.push_back(p);
        }
        return bars;
    };
    const CPoint ptMid(700, 300), ptDrop(820, 520);
    // Presses on the strip and drags off it to the right; the hand does the
    // rest from inside the placement. Answers the pop-up's window.
    auto drag = [&](CKivPPopupMenu* pSub, TearOffHand& hand) {
        const HWND hSub = pSub->m_hWnd;
        g_pHand = &hand;
        g_hHandPopup = hSub;
        hand.ptMid = ptMid;
        hand.ptDrop = ptDrop;
        const CPoint ptStrip = pSub->GetTearOffRect().CenterPoint();
        pSub->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptStrip.x, ptStrip.y));
        UI_CHECK(CWnd::GetCapture() == pSub, "the strip holds the mouse while pressed");
        CRect rectSub;
        pSub->GetClientRect(&rectSub);
        ::SetTimer(nullptr, 0, 30, HandTick);
        pSub->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rectSub.right + 30, ptStrip.y));
        g_pHand = nullptr;
        return hSub;
    };

    // Esc on a new bar; a drop; the bar, docked meanwhile, torn off again
    // (it leaves its dock bar) and dropped; Esc on the bar torn off before.
    const struct {
        bool bDrop, bDockFirst;
    } rounds[] = {{false, false}, {true, false}, {true, true}, {false, false}};
    for (int round = 0; round < 4; round++) {
        const bool bDrop = rounds[round].bDrop;
        const bool bHadBar = round > 1;
        if (rounds[round].bDockFirst) {
            const std::vector<CKivPToolBar*> before = zoomBars();
            UI_CHECK(before.size() == 1, "round %d: no bar to dock", round);
            UI_CHECK(KivPDockControlBar(fx.pFrame, before.front(), CBRS_ALIGN_LEFT), "round %d: docked", round);
            UiPump();
            UI_CHECK(before.front()->GetParentMiniFrame(TRUE) == nullptr, "round %d: still floating", round);
        }
        CKivPPopupMenu* pSub = openZoom();
        UI_CHECK(pSub != nullptr && !pSub->GetTearOffRect().IsRectEmpty(), "round %d: the strip", round);
        TearOffHand hand;
        hand.bDrop = bDrop;
        const HWND hSub = drag(pSub, hand);
        UI_CHECK(hand.nStep == 2, "round %d: the placement ended before the hand let go (%d)", round, hand.nStep);
        UI_CHECK(!hand.bPopupShown, "round %d: the pop-up shows while the frame is placed", round);
        // The frame kept the cursor in the middle of its top while it moved.
        UI_CHECK(hand.rectAtMid.left == ptMid.x - hand.rectAtMid.Width() / 2 && hand.rectAtMid.top == ptMid.y - 5,
                 "round %d: the frame at %ld,%ld while the mouse was at %ld,%ld", round, hand.rectAtMid.left,
                 hand.rectAtMid.top, ptMid.x, ptMid.y);
        UiPump();
        UI_CHECK(CWnd::GetCapture() == nullptr, "round %d: the mouse stays held", round);
        const std::vector<CKivPToolBar*> bars = zoomBars();
        if (bDrop) {
            UI_CHECK(bars.size() == 1, "round %d: %d bars", round, static_cast<int>(bars.size()));
            CKivPToolBar* pBar = bars.front();
            auto* pFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->GetParentMiniFrame(TRUE));
            UI_CHECK(pFrame != nullptr && pFrame->IsWindowVisible() && pBar->IsWindowVisible(), "round %d: floating",
                     round);
            CRect rect;
            pFrame->GetWindowRect(&rect);
            UI_CHECK(rect.left == ptDrop.x - rect.Width() / 2 && rect.top == ptDrop.y - 5,
                     "round %d: dropped at %ld,%ld for the mouse at %ld,%ld", round, rect.left, rect.top, ptDrop.x,
                     ptDrop.y);
            UI_CHECK(rect.Size() == hand.rectAtMid.Size(), "round %d: the frame changed size", round);
            CString strName;
            pBar->GetWindowText(strName);
            UI_CHECK_EQ_STR(std::string(strName), "Zoom");
            UI_CHECK(!::IsWindow(hSub) && CKivPPopupMenu::m_pActivePopupMenu == nullptr, "round %d: menus open",
                     round);
            {
                UiCapture shot(::GetDesktopWindow());
                shot.SavePng("menu_tear_off_dropped");
            }
        } else {
            UI_CHECK(bars.empty(), "round %d: %d bars left", round, static_cast<int>(bars.size()));
            UI_CHECK(::IsWindow(hSub) && ::IsWindowVisible(hSub) && CKivPPopupMenu::m_pActivePopupMenu == pSub,
                     "round %d: the pop-up is not back", round);
            fx.CloseAll();
            UiPump();
            UI_CHECK(ThreadWindowCount() == nWindowsBefore, "round %d (bar before: %d): %d windows, %d before", round,
                     bHadBar, ThreadWindowCount(), nWindowsBefore);
        }
    }
}


namespace {
// Counts the WM_MOUSELEAVE messages it gets (and when the first came),
// and the ticks of its own timer 2.
class CLeaveCounter : public CWnd {
public:
    int m_nLeaves = 0, m_nOwnTimerTicks = 0;
    DWORD m_dwFirstLeave = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSELEAVE && m_nLeaves++ == 0) m_dwFirstLeave = ::GetTickCount();
        if (message == WM_TIMER && wParam == 2) m_nOwnTimerTicks++;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
}  // namespace

UI_TEST(MenuMouseLeaveIsReportedOnceWhenTheCursorGoes) {
    CLeaveCounter wnd;
    UI_CHECK(wnd.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "leave", WS_POPUP | WS_VISIBLE, 200, 200, 100, 80,
                          nullptr, nullptr),
             "window");
    UiPump();
    // Records that are too small, without TME_LEAVE or for no window.
    TRACKMOUSEEVENT bad = {8, TME_LEAVE, wnd.m_hWnd, 0};
    UI_CHECK(!TrackMouseLeave(&bad), "size below 16");
    TRACKMOUSEEVENT noLeave = {sizeof(TRACKMOUSEEVENT), TME_HOVER, wnd.m_hWnd, 0};
    UI_CHECK(!TrackMouseLeave(&noLeave), "no TME_LEAVE");
    TRACKMOUSEEVENT noWindow = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, nullptr, 0};
    UI_CHECK(!TrackMouseLeave(&noWindow), "no window");

    ::SetCursorPos(250, 240);
    UiPumpUntil(
        [&] {
            CPoint pt;
            ::GetCursorPos(&pt);
            return pt == CPoint(250, 240) && ::WindowFromPoint(pt) == wnd.m_hWnd;
        },
        2000);
    // The window's own timer 2 (TME_LEAVE is 2) keeps running beside the tracking.
    wnd.SetTimer(2, 40, nullptr);
    // Without a mouse message to notice it, the leave is found when the
    // watch next looks: within 100 ms, whatever the system's hover time. A
    // leave held back by the hover time would take that long: a hover time
    // far above the bound keeps the two apart when a busy machine delays
    // the watch's timer (the bound grows with the suite's time scale).
    const DWORD dwBound = 150 * static_cast<DWORD>(UiTimeScale());
    const UiHoverTimeScope hover(static_cast<UINT>(dwBound) + 2000);
    TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, wnd.m_hWnd, 0};
    UI_CHECK(TrackMouseLeave(&track), "tracking");
    ::SetCursorPos(600, 600);
    const DWORD dwLeft = ::GetTickCount();
    UiPumpUntil([&] { return wnd.m_nLeaves > 0; }, static_cast<int>(dwBound) + 4000);
    // Three periods of the watch more: a second leave would come in them.
    UiPumpFor(300);
    UI_CHECK(wnd.m_nLeaves == 1, "%d leaves", wnd.m_nLeaves);
    UI_CHECK(wnd.m_dwFirstLeave - dwLeft <= dwBound, "the leave came after %lu ms (bound %lu ms)",
             static_cast<unsigned long>(wnd.m_dwFirstLeave - dwLeft), static_cast<unsigned long>(dwBound));
    wnd.m_nOwnTimerTicks = 0;
    UiPumpUntil([&] { return wnd.m_nOwnTimerTicks >= 2; }, 2000);
    UI_CHECK(wnd.m_nOwnTimerTicks >= 2, "own timer 2 ticked %d times", wnd.m_nOwnTimerTicks);
    wnd.KillTimer(2);
    wnd.DestroyWindow();
}

UI_TEST(MenuChevronRowToggleMovesTheLinkedBar) {
    FrameFixture fx;
    // Two linked bars on the top side, each in a row of its own.
    CKivPToolBar bars[2];
    for (int b = 0; b < 2; b++) {
        CKivPToolBar& bar = bars[b];
        UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28810 + b), "bar %d", b);
        for (UINT id = 0; id < 2; id++) {
            CKivPToolbarButton button(28610 + 10 * b + id, -1, b == 0 ? "Left" : "Right");
            button.m_bText = TRUE;
            button.m_bImage = FALSE;
            bar.InsertButton(button);
        }
        bar.SetWindowText(b == 0 ? "Standard" : "Format");
        bar.EnableCustomizeButton(TRUE, kCustomize, "&Customize...");
        bar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "bar %d docked", b);
    }
    fx.pFrame->RecalcLayout();
    UiPump();
    CKivPToolBar& bar = bars[0];
    UI_CHECK(!bar.IsSameRow(), "no link: no shared row");
    bar.SetLinkedBar(&bars[1]);
    UI_CHECK(bars[1].GetLinkedBar() == &bar && bar.IsSameDockBar(), "linked both ways, one dock bar");
    if (bar.IsSameRow()) bar.SeparateLinkedBar();
    UI_CHECK(!bar.IsSameRow(), "rows of their own");

    // Opens the chevron's pop-up and chooses its row toggle.
    auto toggle = [&](const char* pExpected) {
        auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
        UI_CHECK(pChevron->OnClick(&bar, FALSE), "chevron opens");
        UiPump();
        CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
        UI_CHECK(pPopup != nullptr, "pop-up");
        const std::string items = Items(pPopup);
        const std::string tail = std::string("&Add or Remove Buttons|") + pExpected + "|&Customize...";
        UI_CHECK(items.size() >= tail.size() && items.compare(items.size() - tail.size(), tail.size(), tail) == 0,
                 "entries: %s", items.c_str());
        CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
        auto* pToggle = DYNAMIC_DOWNCAST(CKivPCustomizeMenuButton,
                                         static_cast<CObject*>(pMenuBar->GetButton(pMenuBar->GetCount() - 2)));
        UI_CHECK(pToggle != nullptr && pToggle->m_bIsRowToggle, "the toggle is a customise entry");
        fx.pFrame->m_commands.clear();
        pMenuBar->OnSendCommand(pToggle);
        UiPump();
        UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "the menu closed");
        UI_CHECK(fx.pFrame->m_commands.empty(), "no command (%d)", static_cast<int>(fx.pFrame->m_commands.size()));
    };
    auto rowTops = [&]() {
        CRect a, b;
        bars[0].GetWindowRect(&a);
        bars[1].GetWindowRect(&b);
        return std::make_pair(a.top, b.top);
    };
    toggle("S&how Buttons on One Row");
    UI_CHECK(bar.IsSameRow() && bars[1].IsSameRow(), "one row");
    UI_CHECK(rowTops().first == rowTops().second, "tops %ld, %ld", rowTops().first, rowTops().second);
    UiPump();
    {
        UiCapture shot(fx.pFrame->m_hWnd);
        shot.SavePng("menu_linked_bars_one_row");
    }
    toggle("S&how Buttons on Two Rows");
    UI_CHECK(!bar.IsSameRow(), "two rows again");
    UI_CHECK(rowTops().first != rowTops().second, "tops %ld, %ld", rowTops().first, rowTops().second);

    // Without a link there is no toggle; a bar that goes unlinks its partner.
    bars[1].DestroyWindow();
    UI_CHECK(bar.GetLinkedBar() == nullptr, "unlinked");
    auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
    pChevron->OnClick(&bar, FALSE);
    UiPump();
    UI_CHECK(Items(pChevron->GetPopupMenu()).find("S&how") == std::string::npos, "no toggle: %s",
             Items(pChevron->GetPopupMenu()).c_str());
    fx.CloseAll();
    bar.DestroyWindow();
}

UI_TEST(MenuChevronPutsBackAButtonTakenOffTheBar) {
    // A library frame: its toolbar-options hook lists the defaults taken off.
    BarFixture<CKivPMDIFrameWnd> fx;
    // Open, Close, -, Grid (their names come from the string table of
    // toolbar_cases.rc); Close is taken off the bar.
    CKivPToolBar bar;
    UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28820), "bar");
    const UINT ids[] = {28301, 28302, 0, 28303};
    UI_CHECK(bar.SetButtons(ids, 4), "defaults");
    for (int i = 0; i < bar.GetCount(); i++) bar.GetButton(i)->m_bText = TRUE;
    bar.SetWindowText("Standard");
    bar.EnableCustomizeButton(TRUE, kCustomize, "&Customize...");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "docked");
    UI_CHECK(bar.RemoveButton(bar.CommandToIndex(28302)), "Close taken off");
    fx.pFrame->RecalcLayout();
    UiPump();

    auto openEntries = [&]() {
        auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
        UI_CHECK(pChevron->OnClick(&bar, FALSE), "chevron opens");
        UiPump();
        CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
        CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
        auto* pAddRemove = static_cast<CKivPToolbarMenuButton*>(pMenuBar->GetButton(pMenuBar->GetCount() - 2));
        pMenuBar->SetHighlighted(pMenuBar->GetCount() - 2);
        UI_CHECK(pAddRemove->OpenPopupMenu(pMenuBar), "bars submenu");
        CKivPPopupMenu* pBars = pAddRemove->GetPopupMenu();
        auto* pStandard = static_cast<CKivPToolbarMenuButton*>(pBars->GetMenuItem(0));
        pBars->GetMenuBar()->SetHighlighted(0);
        UI_CHECK(pStandard->OpenPopupMenu(pBars->GetMenuBar()), "Standard's entries");
        return pStandard->GetPopupMenu();
    };
    CKivPPopupMenu* pEntries = openEntries();
    // The bar's buttons with Close unchecked at its default place, then the
    // reset.
    UI_CHECK_EQ_STR(Items(pEntries), "Open|Close||Grid|-|&Reset Toolbar");
    auto* pClose = static_cast<CKivPCustomizeMenuButton*>(pEntries->GetMenuItem(1));
    auto* pGrid = static_cast<CKivPCustomizeMenuButton*>(pEntries->GetMenuItem(3));
    UI_CHECK(!pClose->m_bExistsOnBar && !pClose->m_bIsButtonVisible && !(pClose->m_nStyle & TBBS_CHECKED_BIT),
             "Close unchecked");
    UI_CHECK(pGrid->m_iButtonIndex == 2, "Grid at %d", pGrid->m_iButtonIndex);
    UiPump();
    UiCapture(::GetDesktopWindow()).SavePng("menu_chevron_entries");

    // A click puts Close back at its default place; Grid's entry follows
    // its button, and the menu stays open.
    const HWND hEntries = pEntries->m_hWnd;
    pEntries->GetMenuBar()->OnSendCommand(pClose);
    UiPump();
    UI_CHECK(::IsWindow(hEntries), "the entries stay open");
    UI_CHECK(bar.GetButton(1) != nullptr && bar.GetButton(1)->m_nID == 28302, "Close back at 1 (%d)",
             bar.CommandToIndex(28302));
    UI_CHECK(pClose->m_bExistsOnBar && pClose->m_bIsButtonVisible && (pClose->m_nStyle & TBBS_CHECKED_BIT),
             "Close checked");
    UI_CHECK(pGrid->m_iButtonIndex == 3 && bar.GetButton(3)->m_nID == 28303, "Grid's entry at %d",
             pGrid->m_iButtonIndex);
    // Clicked again it hides the button it now stands for.
    pEntries->GetMenuBar()->OnSendCommand(pClose);
    UI_CHECK(!bar.GetButton(1)->IsVisible(), "Close hidden again");
    fx.CloseAll();
    bar.DestroyWindow();
}

UI_TEST(MenuStripDraggedOutWithTheRealMouse) {
    // The gesture through the system's input, the button really held down
    // from the press on the strip to the release: the bar's frame must not
    // start a move of its own (it would take the mouse from the placement)
    // and lands where the button goes up.
    FrameFixture fx;
    CKivPPopupMenu* pView = fx.Open(2);
    UI_CHECK(pView != nullptr, "View opens");
    auto* pZoom = static_cast<CKivPToolbarMenuButton*>(pView->GetMenuItem(0));
    pView->GetMenuBar()->SetHighlighted(0);
    UI_CHECK(pZoom->OpenPopupMenu(pView->GetMenuBar()), "Zoom opens");
    UiPump();
    CKivPPopupMenu* pSub = pZoom->GetPopupMenu();
    const HWND hSub = pSub->m_hWnd;
    CRect rectStrip = pSub->GetTearOffRect();
    pSub->ClientToScreen(&rectStrip);
    CRect rectSub;
    pSub->GetWindowRect(&rectSub);
    const CPoint ptStrip = rectStrip.CenterPoint();
    RealMouse(ptStrip, 0);
    CPoint ptCheck;
    UiPumpUntil([&] { return ::GetCursorPos(&ptCheck) && ptCheck == ptStrip; }, 2000);
    if (ptCheck != ptStrip) UiFail("the cursor cannot be placed on this display");
    RealMouse(ptStrip, MOUSEEVENTF_LEFTDOWN);
    UiPumpUntil([&] { return CWnd::GetCapture() == pSub; }, 2000);
    UI_CHECK(CWnd::GetCapture() == pSub, "the press on the strip did not take the mouse");
    TearOffHand hand;
    hand.bReal = true;
    hand.ptMid = CPoint(700, 300);
    hand.ptDrop = CPoint(820, 520);
    g_pHand = &hand;
    g_hHandPopup = hSub;
    ::SetTimer(nullptr, 0, 100, HandTick);
    RealMouse(CPoint(rectSub.right + 30, ptStrip.y), 0);
    UiPumpUntil([&] { return hand.nStep >= 2; }, 4000);
    // The hand's release reaches the placement late on a busy machine.
    UiPumpUntil([] { return CWnd::GetCapture() == nullptr && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0; }, 2000);
    g_pHand = nullptr;
    UI_CHECK(hand.nStep == 2, "the placement did not run its course (%d steps)", hand.nStep);
    UI_CHECK(CWnd::GetCapture() == nullptr && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0, "the mouse stays held");
    CKivPToolBar* pBar = nullptr;
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        if (p->GetSafeHwnd() != nullptr && p->GetDlgCtrlID() == static_cast<int>(kZoomBar)) pBar = p;
    }
    UI_CHECK(pBar != nullptr && pBar->GetParentMiniFrame(TRUE) != nullptr, "no floating bar");
    CRect rect;
    pBar->GetParentMiniFrame(TRUE)->GetWindowRect(&rect);
    // The system's absolute coordinates may land a pixel off.
    auto closeTo = [&rect](const CRect& r, CPoint pt) {
        return std::abs(r.left - (pt.x - rect.Width() / 2)) <= 1 && std::abs(r.top - (pt.y - 5)) <= 1;
    };
    UI_CHECK(!hand.bPopupShown && closeTo(hand.rectAtMid, hand.ptMid), "the frame at %ld,%ld for the mouse at %ld,%ld",
             hand.rectAtMid.left, hand.rectAtMid.top, hand.ptMid.x, hand.ptMid.y);
    UI_CHECK(closeTo(rect, hand.ptDrop), "dropped at %ld,%ld for the mouse at %ld,%ld", rect.left, rect.top,
             hand.ptDrop.x, hand.ptDrop.y);
    UI_CHECK(!::IsWindow(hSub) && CKivPPopupMenu::m_pActivePopupMenu == nullptr, "menus open");
    pBar->DestroyWindow();
    UiPump();
}

UI_TEST(MenuTearOffRefusedWhileAnotherWindowHoldsTheMouse) {
    // Some other window has the mouse when the tear-off starts: the frame
    // cannot be placed, so no bar is left behind and the menu, hidden for
    // the placement, shows again and stays the active one.
    FrameFixture fx;
    const int nWindowsBefore = ThreadWindowCount();
    CKivPPopupMenu* pView = fx.Open(2);
    UI_CHECK(pView != nullptr, "View opens");
    auto* pZoom = static_cast<CKivPToolbarMenuButton*>(pView->GetMenuItem(0));
    pView->GetMenuBar()->SetHighlighted(0);
    UI_CHECK(pZoom->OpenPopupMenu(pView->GetMenuBar()), "Zoom opens");
    UiPump();
    CKivPPopupMenu* pSub = pZoom->GetPopupMenu();
    const HWND hSub = pSub->m_hWnd;
    CRect rectSub;
    pSub->GetWindowRect(&rectSub);
    fx.pFrame->SetCapture();
    const BOOL bTorn = pSub->TearOff(CPoint(rectSub.right + 40, rectSub.top));
    ::ReleaseCapture();
    UiPump();
    UI_CHECK(!bTorn, "answered torn off");
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        UI_CHECK(p->GetSafeHwnd() == nullptr || p->GetDlgCtrlID() != static_cast<int>(kZoomBar), "a bar is left");
    }
    UI_CHECK(::IsWindow(hSub) && ::IsWindowVisible(hSub) && CKivPPopupMenu::m_pActivePopupMenu == pSub,
             "the menu is not back");
    fx.CloseAll();
    UiPump();
    UI_CHECK(ThreadWindowCount() == nWindowsBefore, "%d windows, %d before", ThreadWindowCount(), nWindowsBefore);
}

// Personalised menus on and nothing used yet: the chevron's pop-up still
// lists every hidden button (they are the bar's, not rarely used menu
// items), and the option comes back when the pop-up goes.
UI_TEST(MenuChevronListsEveryHiddenButtonWithPersonalisedMenus) {
    FrameFixture fx;
    PersonalisedMenus personalised({kNew});
    CKivPToolBar bar;
    UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28810), "bar");
    for (UINT id = 28650; id < 28658; id++) {
        CKivPToolbarButton button(id, -1, CString(static_cast<char>('A' + id - 28650)));
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        bar.InsertButton(button);
    }
    bar.EnableCustomizeButton(TRUE, kCustomize, "&Customize...");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "docked");
    for (int cx = 300; cx > 100 && bar.GetHiddenIndexes().GetCount() < 3; cx -= 20) {
        fx.pFrame->SetWindowPos(nullptr, 0, 0, cx, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        fx.pFrame->RecalcLayout();
        UiPump();
    }
    std::string expected;
    const CList<int, int>& hidden = bar.GetHiddenIndexes();
    for (POSITION pos = hidden.GetHeadPosition(); pos != nullptr;)
        expected += std::string(bar.GetButton(hidden.GetNext(pos))->m_strText) + "|";
    UI_CHECK(hidden.GetCount() >= 3, "%d hidden", static_cast<int>(hidden.GetCount()));

    auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
    UI_CHECK(pChevron->OnClick(&bar, FALSE), "chevron opens");
    UiPump();
    CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
    UI_CHECK(pPopup != nullptr, "pop-up");
    const std::string items = Items(pPopup);
    UI_CHECK(items.rfind(expected, 0) == 0, "every hidden button: %s (hidden %s)", items.c_str(), expected.c_str());
    for (int i = 0; i < pPopup->GetMenuItemCount(); i++)
        UI_CHECK(!pPopup->GetMenuItem(i)->IsKindOf(RUNTIME_CLASS(CKivPShowAllButton)), "a show-all row: %s",
                 items.c_str());
    const HWND hPopup = pPopup->m_hWnd;
    ::SendMessageA(hPopup, WM_CLOSE, 0, 0);
    UiPump();
    UI_CHECK(!::IsWindow(hPopup), "closed");
    UI_CHECK(CKivPToolBar::m_bRecentlyUsedMenus, "personalised menus back on");
    bar.DestroyWindow();
}

// A colour button behind the chevron comes into the chevron's pop-up as a
// copy of itself: clicked there, it opens its colour pop-up as a submenu.
UI_TEST(MenuChevronPutsACopyOfAHiddenMenuButtonInItsPopup) {
    FrameFixture fx;
    CKivPToolBar bar;
    UI_CHECK(bar.Create(fx.pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28810), "bar");
    for (const char* t : {"Alpha", "Beta", "Gamma"}) {
        CKivPToolbarButton button(28620 + static_cast<UINT>(t[0]), -1, t);
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        bar.InsertButton(button);
    }
    const UINT kColour = 28660;
    CKivPColorMenuButton colour(kColour, "Colour");
    colour.m_bText = TRUE;
    colour.m_bImage = FALSE;
    bar.InsertButton(colour);
    bar.EnableCustomizeButton(TRUE, 0, "");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.pFrame, &bar, CBRS_ALIGN_TOP), "docked");
    for (int cx = 400; cx > 100 && bar.GetHiddenIndexes().GetCount() < 2; cx -= 20) {
        fx.pFrame->SetWindowPos(nullptr, 0, 0, cx, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        fx.pFrame->RecalcLayout();
        UiPump();
    }
    const int iColour = bar.CommandToIndex(kColour);
    UI_CHECK(bar.GetButton(iColour)->m_bIsHidden, "the colour button hidden");
    CRect rectChevron = bar.GetChevron()->Rect();
    bar.ClientToScreen(&rectChevron);
    UI_CHECK(UiXdoClick(rectChevron.CenterPoint()), "click on the chevron");
    auto* pChevron = static_cast<CCustomizeButton*>(bar.GetChevron());
    UiPumpUntil([&] { return pChevron->GetPopupMenu() != nullptr; }, 3000);
    CKivPPopupMenu* pPopup = pChevron->GetPopupMenu();
    UI_CHECK(pPopup != nullptr, "the chevron's pop-up");
    UiPump();
    CKivPToolbarButton* pItem = nullptr;
    for (int i = 0; i < pPopup->GetMenuItemCount(); i++)
        if (pPopup->GetMenuItem(i)->m_nID == kColour) pItem = pPopup->GetMenuItem(i);
    UI_CHECK(pItem != nullptr, "no colour item: %s", Items(pPopup).c_str());
    UI_CHECK(pItem->IsKindOf(RUNTIME_CLASS(CKivPColorMenuButton)) && pItem != bar.GetButton(iColour),
             "the item is a %s, not a copy of the colour button", pItem->GetRuntimeClass()->m_lpszClassName);
    UI_CHECK_EQ_STR(std::string(pItem->m_strText), "Colour");
    CRect rectItem = pItem->Rect();
    pPopup->GetMenuBar()->ClientToScreen(&rectItem);
    UI_CHECK(UiXdoClick(rectItem.CenterPoint()), "click on the colour item");
    auto* pCopy = static_cast<CKivPToolbarMenuButton*>(pItem);
    UiPumpUntil([&] { return pCopy->GetPopupMenu() != nullptr; }, 3000);
    UI_CHECK(pCopy->GetPopupMenu() != nullptr, "the colour pop-up opens from the copy");
    UiCapture(::GetDesktopWindow()).SavePng("menu_chevron_colour");
    fx.CloseAll();
    bar.DestroyWindow();
    UiPump();
}

// A tool-bar button goes into a menu with a name: one without text lends
// the item its command's short name; a combo box always does, whatever its
// text.
UI_TEST(MenuItemsExportedFromButtonsTakeTheCommandsName) {
    const UINT kGrid = 28303, kNew = 28305;
    CKivPToolbarButton plain(kGrid, -1, nullptr);
    CKivPToolbarMenuButton item;
    UI_CHECK(plain.ExportToMenuButton(item), "plain");
    UI_CHECK_EQ_STR(std::string(item.m_strText), "Grid");
    CKivPToolbarButton named(kGrid, -1, "Rejilla");
    CKivPToolbarMenuButton namedItem(kGrid, nullptr, -1, "Rejilla");
    UI_CHECK(named.ExportToMenuButton(namedItem), "named");
    UI_CHECK_EQ_STR(std::string(namedItem.m_strText), "Rejilla");
    CKivPToolbarComboBoxButton combo(kNew, -1, CBS_DROPDOWN, 120);
    combo.m_strText = "Buscar";
    CKivPToolbarMenuButton comboItem(kNew, nullptr, -1, "Buscar");
    UI_CHECK(combo.ExportToMenuButton(comboItem), "combo");
    UI_CHECK_EQ_STR(std::string(comboItem.m_strText), "New");
    // A drop-down button goes in as a submenu of its source bar's commands.
    CKivPDropDownToolBar source;
    CKivPToolbarButton grid(kGrid, -1, nullptr), create(kNew, -1, "Nuevo");
    UI_CHECK(source.InsertButton(grid) >= 0 && source.InsertSeparator() >= 0 && source.InsertButton(create) >= 0,
             "source bar");
    CKivPDropDownToolbarButton dropDown("Insertar", &source);
    CKivPToolbarMenuButton dropItem(kGrid, nullptr, -1, "x");
    UI_CHECK(dropDown.ExportToMenuButton(dropItem), "drop-down");
    std::string texts;
    for (POSITION pos = dropItem.GetCommands().GetHeadPosition(); pos != nullptr;)
        texts += std::string(static_cast<CKivPToolbarButton*>(dropItem.GetCommands().GetNext(pos))->m_strText) + "|";
    UI_CHECK(dropItem.m_nID == 0 && dropItem.m_strText == "Insertar" && !dropItem.m_bImage, "submenu %u %s",
             dropItem.m_nID, static_cast<LPCSTR>(dropItem.m_strText));
    UI_CHECK_EQ_STR(texts, "Grid|Nuevo|");
    CKivPDropDownToolbarButton loose;
    CKivPToolbarMenuButton looseItem;
    UI_CHECK(!loose.ExportToMenuButton(looseItem), "exported without a source bar");
}
