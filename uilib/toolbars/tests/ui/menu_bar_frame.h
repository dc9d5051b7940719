// Set-up shared by the menu window cases: a frame whose menu sits on a
// docked menu bar, personalised menus for as long as an object lives, and
// the three looks (the 2003 one with the "Luna" style, so that its own
// tones show).
#pragma once

#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPToolBar.h"
#include "KivPVisualManager2003.h"

#include <initializer_list>
#include <string>

// A frame of class TFrame (its own class, made with new: it deletes
// itself) shown with hMenu on a menu bar docked at its top.
template <class TFrame>
struct MenuBarFrame {
    TFrame* pFrame = nullptr;
    CKivPMenuBar menuBar;

    explicit MenuBarFrame(HMENU hMenu, LPCSTR lpszTitle = "menus") {
        pFrame = new TFrame;
        UI_CHECK(pFrame->CreateEx(0, nullptr, lpszTitle, WS_OVERLAPPEDWINDOW, 40, 40, 600, 420, nullptr, hMenu),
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
    ~MenuBarFrame() {
        CloseAll();
        if (menuBar.GetSafeHwnd() != nullptr) menuBar.DestroyWindow();
        pFrame->DestroyWindow();
        UiPump();
    }
    MenuBarFrame(const MenuBarFrame&) = delete;
    MenuBarFrame& operator=(const MenuBarFrame&) = delete;

    // Every open menu chain, outermost menu first.
    static void CloseAll() {
        for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
            CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu;
            while (p->GetParentPopupMenu() != nullptr) p = p->GetParentPopupMenu();
            p->DestroyWindow();
            UiPump();
        }
    }
};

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
    PersonalisedMenus(const PersonalisedMenus&) = delete;
    PersonalisedMenus& operator=(const PersonalisedMenus&) = delete;
};

enum MenuLookKind { LookClassic, LookXP, Look2003 };
inline const char* MenuLookName(MenuLookKind kind) {
    return kind == LookClassic ? "classic" : kind == LookXP ? "xp" : "2003";
}

// The fixed system colours and the 2003 look's "Luna" style for as long as
// the object lives; the classic look of the library afterwards.
struct MenuLookColours {
    MenuLookColours() {
        UiSetFixedSysColors();
        CKivPVisualManager2003::SetThemeNameProvider([](std::string& f, std::string& c) {
            f = "C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles";
            c = "NormalColor";
            return true;
        });
    }
    ~MenuLookColours() {
        CKivPVisualManager2003::SetThemeNameProvider(nullptr);
        CKivPVisualManager::SelectVisualTheme(nullptr);
    }
    MenuLookColours(const MenuLookColours&) = delete;
    MenuLookColours& operator=(const MenuLookColours&) = delete;
};

// The channels' sum: which of two colours is the lighter.
inline int ColourSum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
