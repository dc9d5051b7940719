// Tear-off ids of menus in the library-wide table: a menu's submenus take
// their ids, the menu bar gives back the ids of the menu it stops showing.
#include "uiharness.h"
#include "tear_off_menus_on.h"

#include "KivPFrameDocking.h"
#include "KivPMenuBar.h"
#include "KivPMenuIdTable.h"
#include "KivPToolbarMenuButton.h"

#include <string>

namespace {

const UINT kCmdA = 28741, kCmdB = 28742;
const UINT kViewBar = 0xE911, kZoomBar = 0xE912, kDeepBar = 0xE913;

int Uses(UINT uiId) { return CKivPMenuIdTable::GetInstance()->GetUseCount(uiId); }

void AppendSub(HMENU hMenu, HMENU hSub, UINT uiId, const char* text) {
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), CKivPMenuIdTable::EncodeItemText(uiId, text));
}

// "&View" (kViewBar) { "&Zoom" (kZoomBar) { "&Deep" (kDeepBar) { A } }, "&Plain" { B } }.
HMENU MenuWithIds() {
    HMENU hDeep = ::CreatePopupMenu();
    ::AppendMenuA(hDeep, MF_STRING, kCmdA, "A");
    HMENU hZoom = ::CreatePopupMenu();
    AppendSub(hZoom, hDeep, kDeepBar, "&Deep");
    HMENU hPlain = ::CreatePopupMenu();
    ::AppendMenuA(hPlain, MF_STRING, kCmdB, "B");
    HMENU hView = ::CreatePopupMenu();
    AppendSub(hView, hZoom, kZoomBar, "&Zoom");
    AppendSub(hView, hPlain, 0, "&Plain");
    HMENU hMain = ::CreateMenu();
    AppendSub(hMain, hView, kViewBar, "&View");
    return hMain;
}

}  // namespace

// Scanning a menu takes one use of every id of its submenus at any depth;
// releasing it gives them back, and a second scan counts again.
UI_TEST(MenuIdTableScansAndReleasesSubmenuIds) {
    TearOffMenusOn on;
    CKivPMenuIdTable& table = *CKivPMenuIdTable::GetInstance();
    HMENU hMenu = MenuWithIds();
    const UINT ids[] = {kViewBar, kZoomBar, kDeepBar};
    for (int nScans = 1; nScans <= 2; nScans++) {
        table.ScanSubMenus(hMenu);
        for (UINT id : ids) UI_CHECK(Uses(id) == nScans, "id %x used %d times after %d scans", id, Uses(id), nScans);
    }
    table.ReleaseMenuIds(hMenu);
    table.ReleaseMenuIds(hMenu);
    for (UINT id : ids) UI_CHECK(Uses(id) == 0, "id %x still used %d times", id, Uses(id));
    table.ScanSubMenus(nullptr);
    ::DestroyMenu(hMenu);
}

// The menu bar shows the titles without their ids, each title and item
// holds its id, and a switch to another menu gives every use back; the
// first menu brings them back when it is shown again.
UI_TEST(MenuBarGivesBackTheTearOffIdsOfTheMenuItLeaves) {
    TearOffMenusOn on;
    HMENU hWithIds = MenuWithIds();
    HMENU hOther = ::CreateMenu();
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, kCmdA, "A");
    ::AppendMenuA(hOther, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");

    auto* pFrame = new CFrameWnd;
    UI_CHECK(pFrame->CreateEx(0, nullptr, "ids", WS_OVERLAPPEDWINDOW, 60, 60, 500, 300, nullptr, nullptr), "frame");
    pFrame->ShowWindow(SW_SHOWNORMAL);
    UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
    {
        CKivPMenuBar menuBar;
        UI_CHECK(menuBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
        menuBar.CreateFromMenu(hWithIds, TRUE, TRUE);
        auto* pView = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, menuBar.GetButton(0));
        UI_CHECK(pView != nullptr && std::string(pView->m_strText) == "&View" && pView->GetTearOffBarID() == kViewBar,
                 "the title's text and id");
        for (UINT id : {kViewBar, kZoomBar, kDeepBar}) UI_CHECK(Uses(id) > 0, "id %x not in use", id);

        menuBar.CreateFromMenu(hOther, FALSE, FALSE);
        for (UINT id : {kViewBar, kZoomBar, kDeepBar})
            UI_CHECK(Uses(id) == 0, "id %x used %d times after the switch", id, Uses(id));

        menuBar.CreateFromMenu(hWithIds, TRUE, FALSE);
        for (UINT id : {kViewBar, kZoomBar, kDeepBar}) UI_CHECK(Uses(id) > 0, "id %x not in use again", id);
        menuBar.DestroyWindow();
    }
    pFrame->DestroyWindow();
    UiPump();
    ::DestroyMenu(hWithIds);
    ::DestroyMenu(hOther);
}
