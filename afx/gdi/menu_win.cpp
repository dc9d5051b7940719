// CMenu: menus and popup menus.
#include "afxgdi.h"

#include "handlemap.h"

// Wraps menu handles in objects that own them. Creating or loading a menu ends in Attach, which
// makes the object the handle's permanent wrapper, and the destructor destroys the menu unless
// Detach has given it away. Menus reached by handle, such as submenus, come back through
// FromHandle as temporary wrappers that don't own anything. The item methods pass the stored
// handle and their arguments to the system, reordering a few of them. DrawItem and MeasureItem are
// empty hooks for derived classes.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

CAfxHandleMap<CMenu, HMENU>& MenuMap() {
    static CAfxHandleMap<CMenu, HMENU> map(
        [](HMENU h) {
            CMenu* p = new CMenu;
            // Bypasses Attach, as the wrapper is only borrowed and belongs to the thread's
            // temporary map.
            p->m_hMenu = h;
            return p;
        },
        [](CMenu* p) { p->m_hMenu = nullptr; }, [] { CMenu::DeleteTempMap(); });
    return map;
}

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) { return MenuMap().FromHandle(hMenu); }

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) { return MenuMap().LookupPermanent(hMenu); }

void PASCAL CMenu::DeleteTempMap() { MenuMap().DeleteTemp(); }

BOOL CMenu::Attach(HMENU hMenu) { return MenuMap().Attach(this, m_hMenu, hMenu); }

// Call this when something else takes over the menu, such as a window it is set on or a parent it
// is appended to as a popup; otherwise it would be destroyed twice.
HMENU CMenu::Detach() { return MenuMap().Detach(this, m_hMenu); }

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
    return Attach(::LoadMenu(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirect(lpMenuTemplate)); }

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr)
        return FALSE;
    // The system destroys submenus along with the menu, so wrappers of those submenus are stale
    // after this.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    // With MF_BITMAP the text parameter carries the bitmap handle, hence the cast. The menu
    // doesn't take over the bitmap, which must outlive the item.
    return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)pBmp->GetSafeHandle());
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)pBmp->GetSafeHandle());
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)pBmp->GetSafeHandle());
}

BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    // The system takes fByPos before the structure, the reverse of this method's order. The caller
    // must have set cbSize and fMask.
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

// Takes the item out but keeps its submenu alive for reuse, whereas DeleteMenu destroys the
// submenu too.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    // The result is the former check state. A missing item gives -1, which reads as 0xFFFFFFFF
    // after the cast.
    return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return (UINT)::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

// Checks nIDItem and clears the others from nIDFirst to nIDLast; nFlags tells whether the three
// are IDs or positions.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                               const CBitmap* pBmpChecked) {
    // The bitmaps stay the caller's and must live as long as the item uses them.
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)pBmpUnchecked->GetSafeHandle(),
                                (HBITMAP)pBmpChecked->GetSafeHandle());
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }

// The system wants fByPos before the flags, so the two are swapped here. With no default item the
// result is 0xFFFFFFFF.
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }

// A failure, -1 from the system, turns into 0xFFFFFFFF, so don't use the count as a loop bound
// unchecked.
UINT CMenu::GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
// An item that opens a submenu gives 0xFFFFFFFF, not an ID.
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
// For a submenu item the low byte holds the flags and the high byte the number of items in the
// submenu.
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The length first, so that no text is cut short.
    int nLen = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    // Covers a missing item as well as one without text, and clears whatever rString held before.
    if (nLen <= 0) {
        rString.Empty();
        return 0;
    }
    // The extra character is for the terminator: "Open" has length 4, gets a buffer of 5, and the
    // call returns 4 again.
    nLen = ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(nLen + 1), nLen + 1, nFlags);
    // Must follow GetBuffer, to set the string's length to what was really copied.
    rString.ReleaseBuffer(nLen);
    return nLen;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos) {
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

// Null when the item at nPos has no submenu. Otherwise the wrapper is the permanent one if the
// submenu has it, else a temporary that is not to be kept.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

DWORD CMenu::GetMenuContextHelpId() const { return ::GetMenuContextHelpId(m_hMenu); }

BOOL CMenu::SetMenuContextHelpId(DWORD dwContextHelpId) { return ::SetMenuContextHelpId(m_hMenu, dwContextHelpId); }

// Owner-drawn menus override these; a menu without such items never calls
// them.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
