// A pop-up menu as each look paints it: the hot item's highlight, the
// rarely-used highlight over the items a personalised menu showed only
// after its expansion, and the separator inside that run.
#include "uiharness.h"

#include "KivPFrameDocking.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPShowAllButton.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"

#include <string>

namespace {

// The ids decide what each item is in the case: New and Open go on the always-shown list, while
// Save and Exit stay off it and so become the rarely used items.
const UINT kNew = 28701, kOpen = 28702, kSave = 28703, kExit = 28704;

// "&File" {New, Open, Save, -, Exit}.
HMENU BuildMenu() {
    // Each look calls this again for a frame of its own. The separator between Save and Exit
    // matters, since the case expects Exit two places after Save.
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, kNew, "&New");
    ::AppendMenuA(hFile, MF_STRING, kOpen, "&Open");
    ::AppendMenuA(hFile, MF_STRING, kSave, "&Save");
    ::AppendMenuA(hFile, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hFile, MF_STRING, kExit, "E&xit");
    HMENU hMain = ::CreateMenu();
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    return hMain;
}

// Personalised menus with New and Open always shown, the classic look and
// the system's style names back afterwards.
struct PersonalisedMenus {
    // The usage counts are cleared as well as the list set, so that commands counted earlier in
    // the run have no say in which items are rarely used.
    PersonalisedMenus() {
        CList<UINT, UINT> always;
        always.AddTail(kNew);
        always.AddTail(kOpen);
        CKivPToolBar::SetAlwaysShownCommands(always);
        CKivPToolBar::UsageCount().Reset();
        CKivPToolBar::m_bRecentlyUsedMenus = TRUE;
    }
    // All these settings are static and outlive the case. They go back to fixed defaults, not to
    // values remembered by the constructor; the show-all flag is included in case a pass ended
    // before its own reset.
    ~PersonalisedMenus() {
        CKivPToolBar::m_bRecentlyUsedMenus = FALSE;
        CKivPToolBar::SetAlwaysShownCommands(CList<UINT, UINT>());
        CKivPToolBar::UsageCount().Reset();
        CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
        CKivPVisualManager2003::SetThemeNameProvider(nullptr);
        CKivPVisualManager::SelectVisualTheme(nullptr);
    }
};

// A plain brightness from 0 to 765, good only for telling lighter from darker: RGB(200, 200, 190)
// gives 590, RGB(255, 255, 255) gives 765.
int Sum(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

}  // namespace

UI_TEST(MenuLooksPaintHotAndRarelyUsedItems) {
    // The checks compare exact pixels and want different highlights per look, so the system
    // colours are pinned before any look is selected.
    UiSetFixedSysColors();
    PersonalisedMenus personalised;
    // The values also index hotSeen, so they must stay 0 to 2 unless that array grows with them.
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
        // The look is selected before the windows exist, and the instance fetched next is the one
        // the switch below casts by kind.
        CKivPVisualManager::SelectVisualTheme(look.pClass);
        CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
        // An MFC frame window deletes itself when its window is destroyed, so it lives on the heap
        // and has no delete here.
        CFrameWnd* pFrame = new CFrameWnd;
        UI_CHECK(pFrame->CreateEx(0, nullptr, "menu looks", WS_OVERLAPPEDWINDOW, 40, 40, 500, 360, nullptr,
                                  BuildMenu()),
                 "frame");
        pFrame->m_bAutoMenuEnable = FALSE;  // the items stay enabled without handlers
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->SetForegroundWindow();
        CKivPMenuBar menuBar;
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        UI_CHECK(menuBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
        UI_CHECK(menuBar.TakeFrameMenu(pFrame), "frame menu");
        menuBar.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &menuBar, CBRS_ALIGN_TOP), "docked");
        pFrame->RecalcLayout();
        // The wait gives up after two seconds and its result is not checked. The cursor then goes
        // outside the frame, which starts at (40, 40), so that hovering does not make another item
        // hot.
        UiPumpUntil([pFrame] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
        ::SetCursorPos(2, 2);

        // The unchecked cast relies on BuildMenu putting a single pop-up, File, on the main menu.
        auto* pTitle = static_cast<CKivPToolbarMenuButton*>(menuBar.GetButton(0));
        pTitle->OnClick(&menuBar, FALSE);
        UiPump();
        CKivPPopupMenu* pPopup = pTitle->GetPopupMenu();
        UI_CHECK(pPopup != nullptr, "%s: File open", look.name);
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        // While Save and Exit are held back, the menu ends with the button that expands it.
        CKivPToolbarButton* pShowAll = pBar->GetButton(pBar->GetCount() - 1);
        UI_CHECK(pShowAll != nullptr && pShowAll->IsKindOf(RUNTIME_CLASS(CKivPShowAllButton)), "%s: show-all",
                 look.name);
        pShowAll->OnClick(pBar, FALSE);
        UiPump();
        // Looked up only after the expansion, which changes the items. With New at 0 the order is
        // Open 1, Save 2, separator 3, Exit 4, hence the difference of two.
        const int iOpen = pBar->CommandToIndex(kOpen), iSave = pBar->CommandToIndex(kSave),
                  iExit = pBar->CommandToIndex(kExit);
        UI_CHECK(iOpen >= 0 && iSave >= 0 && iExit == iSave + 2, "%s: expanded", look.name);
        UI_CHECK(!pBar->IsRarelyUsedItem(pBar->GetButton(iOpen)) && pBar->IsRarelyUsedItem(pBar->GetButton(iSave)),
                 "%s: Save is rarely used, Open is not", look.name);
        // New is made hot because it is not rarely used: its highlight mixes with no other
        // shading, and Open is left as the plain sample.
        pBar->SetHot(pBar->CommandToIndex(kNew));
        pBar->UpdateWindow();
        UiPump();
        UiCapture shot(pBar->m_hWnd);
        // Saved before the colour checks, so a failing look still leaves its picture.
        shot.SavePng((std::string("menu_look_") + look.name).c_str());

        const CRect rectNew = pBar->GetButton(pBar->CommandToIndex(kNew))->Rect();
        const CRect rectOpen = pBar->GetButton(iOpen)->Rect();
        const CRect rectSave = pBar->GetButton(iSave)->Rect();
        const CRect rectSep = pBar->GetButton(iSave + 1)->Rect();
        const CRect rectExit = pBar->GetButton(iExit)->Rect();
        // Right of the texts, clear of any frame.
        const int xText = rectNew.right - 8;
        // Three pixels in, past the hot frame that is checked at left + 1.
        const int xStrip = rectNew.left + 3;  // the image column
        const COLORREF hot = shot.Pixel(xText, rectNew.CenterPoint().y);
        const COLORREF plain = shot.Pixel(xText, rectOpen.CenterPoint().y);
        const COLORREF rare = shot.Pixel(xText, rectSave.CenterPoint().y);
        const COLORREF stripPlain = shot.Pixel(xStrip, rectOpen.CenterPoint().y);
        // Exit stands for the run here and Open for the plain items; New would show the hot colour
        // instead.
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
            // A rectangle's bottom is exclusive, so the last row is one less: with bottom 100 it
            // is row 99.
            UI_CHECK(shot.Pixel(xText, rectExit.bottom - 1) == g.buttonHighlightColor, "classic run bottom %06lx",
                     shot.Pixel(xText, rectExit.bottom - 1));
            break;
        case XP:
        case Office2003: {
            // Used for both looks, which relies on the 2003 manager deriving from the XP one.
            auto* pXP = static_cast<CKivPVisualManagerXP*>(pTheme);
            if (look.kind == XP) {
                UI_CHECK(hot == pXP->highlightColor, "xp hot %06lx, expected %06lx", hot, pXP->highlightColor);
            } else {
                auto* p2003 = static_cast<CKivPVisualManager2003*>(pTheme);
                // Checked before the colour, so that a style name that did not take effect is
                // reported as such and not as a wrong highlight.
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
            // The opposite of the classic look, where the run is lighter than the plain items.
            UI_CHECK(Sum(stripRare) < Sum(stripPlain), "%s: rarely used strip %06lx, plain %06lx", look.name,
                     stripRare, stripPlain);
            UI_CHECK(stripSep == stripRare, "%s: the separator's row is in the run %06lx", look.name, stripSep);
            break;
        }
        }
        // The flag is shared by all pop-ups; the next look needs its menu to open collapsed, with
        // the show-all button last.
        CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
        // Torn down from the inside out: the pop-up, the bar it came from, then the frame that is
        // parent to the bar.
        pPopup->DestroyWindow();
        UiPump();
        menuBar.DestroyWindow();
        pFrame->DestroyWindow();
        UiPump();
    }
    // The checks in the loop compare each look with its own manager's colours, and would pass even
    // if two looks shared one highlight.
    UI_CHECK(hotSeen[Classic] != hotSeen[XP] && hotSeen[XP] != hotSeen[Office2003], "each look its own highlight");
}
