/*
 * Walks a menu tree and counts the id of each submenu up or down, with one shared walk so that a
 * release mirrors the scan of an unchanged menu.
 */
#include "KivPMenuIdTable.h"

namespace {
// Menus nest a few levels; a menu that holds itself must not run away.
const int kMaxDepth = 16;
}  // namespace

void CKivPMenuIdTable::ScanSubMenus(HMENU hMenu) { CountSubMenus(hMenu, TRUE, 0); }

void CKivPMenuIdTable::ReleaseMenuIds(HMENU hMenu) { CountSubMenus(hMenu, FALSE, 0); }

void CKivPMenuIdTable::CountSubMenus(HMENU hMenu, BOOL bAdd, int nDepth) {
    if (hMenu == nullptr || !::IsMenu(hMenu) || nDepth >= kMaxDepth) return;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub == nullptr) continue;
        // Zeroed, so a failed read gives an empty text and id 0, which CountId ignores.
        char szText[256] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), szText, sizeof szText - 1, MF_BYPOSITION);
        CountId(DecodeItemId(szText), bAdd);
        CountSubMenus(hSub, bAdd, nDepth + 1);
    }
}
