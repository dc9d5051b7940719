/*
 * Turns a Win32 menu into buttons, lays them out in columns and runs the chosen one.
 * ImportFromMenu fills m_Buttons; CalcMenuSize then measures them and records the column edges in
 * m_arColumns, which AdjustLocations needs to place them. The mouse moves the highlight through
 * SetHot, which delays submenus with two timers and two waiting-button pointers, while keys go
 * through MoveHighlightTo and act at once. A click, Enter or a mnemonic ends in ExecuteItem, which
 * hands the command on and destroys the whole pop-up chain, so callers must not touch the bar
 * afterwards.
 */
#include "KivPPopupMenuBar.h"

#include "KivPButtonText.h"
#include "KivPCommandManager.h"
#include "KivPContextMenuManager.h"
#include "KivPCustomizeMenuButton.h"
#include "KivPCustomizeRes.h"
#include "KivPMenuLogic.h"
#include "KivPMdiChildButtons.h"
#include "KivPMenuSound.h"
#include "KivPPopupMenu.h"
#include "KivPRegistry.h"
#include "KivPSystemData.h"
#include "KivPToolbarMenuButton.h"
#include "KivPUserToolsManager.h"
#include "KivPVisualManager.h"

#include <algorithm>

IMPLEMENT_SERIAL(CKivPPopupMenuBar, CKivPToolBar, 1)

BEGIN_MESSAGE_MAP(CKivPPopupMenuBar, CKivPToolBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

int CKivPPopupMenuBar::m_nMenuShowDelay = -1;
int CKivPPopupMenuBar::m_iLastExecutedIndex = -1;

namespace {
// The open timer belongs to m_pDelayedPopupMenuButton and the close timer to
// m_pDelayedClosePopupMenuButton. Both can run at the same time, while the mouse goes from an open
// submenu's item to another submenu.
const UINT_PTR kTimerOpen = 1, kTimerClose = 2;
// CalcMenuSize and AdjustLocations both use this height; if they differed, the items would not fit
// the measured menu.
const int kSeparatorHeight = 8;

// An item that opens a pop-up of its own: a submenu, or a button that drops
// its own pop-up without menu items (colours, a calendar).
BOOL IsSubmenuItem(const CKivPToolbarButton* pButton) {
    // DYNAMIC_DOWNCAST gives NULL for a NULL pointer too, so no button at all counts as "not a
    // submenu"; OnLButtonDblClk relies on that when it hits no item. An item with a real command
    // ID still counts as a submenu when it has commands of its own or may open an empty pop-up.
    auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, const_cast<CKivPToolbarButton*>(pButton));
    return pMenu != nullptr && (pMenu->m_nID == (UINT)-1 || pMenu->m_nID == 0 || !pMenu->GetCommands().IsEmpty() ||
                                pMenu->IsEmptyMenuAllowed());
}

int ShowDelay() {
    // A negative value means the setting has not been read yet, so the registry is read on first
    // use and the result is shared by all menus.
    if (CKivPPopupMenuBar::m_nMenuShowDelay < 0) CKivPPopupMenuBar::ReadMenuShowDelay();
    return CKivPPopupMenuBar::m_nMenuShowDelay;
}
}  // namespace

CKivPPopupMenuBar::CKivPPopupMenuBar() {
    m_bMenuMode = TRUE;
    m_bSaveFocus = FALSE;
}

CKivPPopupMenuBar::~CKivPPopupMenuBar() = default;

void CKivPPopupMenuBar::ReadMenuShowDelay() {
    CString strValue;
    CKivPRegistry reg(FALSE, TRUE);
    const char* pText = nullptr;
    // pText stays NULL when the key or the value cannot be read, and KivPMenuShowDelay then
    // supplies the default. It points into strValue, which therefore has to live until the call
    // below is done.
    if (reg.Open("Control Panel\\Desktop") && reg.Read("MenuShowDelay", strValue)) pText = strValue;
    m_nMenuShowDelay = KivPMenuShowDelay(pText);
}

// NULL when the parent window is not a CKivPPopupMenu, so callers test the result before they use
// it.
CKivPPopupMenu* CKivPPopupMenuBar::GetPopup() const { return DYNAMIC_DOWNCAST(CKivPPopupMenu, GetParent()); }

int CKivPPopupMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_nMenuShowDelay < 0) ReadMenuShowDelay();
    return 0;
}

void CKivPPopupMenuBar::OnDestroy() {
    KillTimer(kTimerOpen);
    KillTimer(kTimerClose);
    // The waiting pointers refer to buttons of this bar and are dropped together with the timers
    // that would use them.
    m_pDelayedPopupMenuButton = m_pDelayedClosePopupMenuButton = nullptr;
    // Submenus still open go with this menu.
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(m_Buttons.GetNext(pos)));
        if (pMenu == nullptr) continue;
        if (CKivPPopupMenu* pSub = pMenu->GetPopupMenu()) {
            // Cleared before the destroy, so the flag is already off when the submenu's own
            // destroy handling runs; this menu is on its way out anyway.
            pSub->m_bCloseParentOnDestroy = FALSE;
            if (::IsWindow(pSub->GetSafeHwnd())) pSub->DestroyWindow();
        }
    }
    CKivPToolBar::OnDestroy();
}

LRESULT CKivPPopupMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // With the proposed rectangle left as it is, the client area fills the whole window.
    case WM_NCCALCSIZE: return 0;  // no border, no gripper: the pop-up draws the frame
    case WM_NCPAINT: return 0;
    // The frame stays the active window while the menu is clicked; the click itself is still
    // delivered.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Only a command from a menu or an accelerator has lParam 0. A control's notification carries
    // its window handle there and goes on to the base class, as do all commands outside customise
    // mode.
    case WM_COMMAND:
        // The customise context menu's text commands choose, for a menu
        // item, whether its command shows its image in menus.
        if (IsCustomizeMode() && lParam == 0 && !m_bPaletteMode &&
            (LOWORD(wParam) == KIVP_ID_TEXT_ONLY || LOWORD(wParam) == KIVP_ID_IMAGE_AND_TEXT)) {
            ShowSelectedItemImage(LOWORD(wParam) == KIVP_ID_IMAGE_AND_TEXT);
            return 0;
        }
        break;
    default: break;
    }
    return CKivPToolBar::WindowProc(message, wParam, lParam);
}

// ---- Importing and building ------------------------------------------------------------------

BOOL CKivPPopupMenuBar::ImportFromMenu(HMENU hMenu, BOOL bShowAllCommands) {
    // The items go (again, when a menu expands): nothing may wait for them.
    if (GetSafeHwnd() != nullptr) {
        KillTimer(kTimerOpen);
        KillTimer(kTimerClose);
    }
    m_pDelayedPopupMenuButton = m_pDelayedClosePopupMenuButton = nullptr;
    m_nPendingCloseDelay = 0;
    // These are indices into the list that is emptied next; left alone, they would point at
    // whatever button later takes the same place.
    m_iHot = m_iHighlighted = m_iButtonCapture = -1;
    RemoveAllButtons();
    m_bAreAllCommandsShown = TRUE;
    m_HiddenItemsAccel.RemoveAll();
    // The old items are gone by now, so a failed import leaves an empty bar and not the previous
    // menu.
    if (hMenu == nullptr || !::IsMenu(hMenu)) return FALSE;

    // The owner may change the menu now.
    CWnd* pOwner = nullptr;
    // The pop-up's message window is asked first, then the top-level frame, then the application's
    // main window.
    if (CKivPPopupMenu* pPopup = GetPopup()) pOwner = pPopup->GetMessageWnd();
    if (pOwner == nullptr) pOwner = GetTopLevelFrame();
    if (pOwner == nullptr) pOwner = AfxGetMainWnd();
    if (pOwner != nullptr && ::IsWindow(pOwner->GetSafeHwnd()))
        pOwner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), m_iFirstVisibleRow);
    // The message above is sent, not posted, so its handler has already run and may have destroyed
    // the menu.
    if (!::IsMenu(hMenu)) return FALSE;

    // Counted only after the owner had its chance to add or remove items. From here on, an index
    // into entries, radio and shown is also the item's position in hMenu.
    const int nCount = ::GetMenuItemCount(hMenu);
    std::vector<KivPMenuEntry> entries;
    std::vector<bool> radio;  // checked as a bullet
    for (int i = 0; i < nCount; i++) {
        // Set up afresh for each item, because GetMenuItemInfo writes into the structure, the text
        // length included.
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        char szText[512] = {};
        mii.dwTypeData = szText;
        // Text that does not fit is cut, and the zero-filled buffer ends it in any case.
        mii.cch = sizeof(szText) - 1;
        ::GetMenuItemInfoA(hMenu, static_cast<UINT>(i), TRUE, &mii);
        KivPMenuEntry e;
        radio.push_back((mii.fType & MFT_RADIOCHECK) != 0);
        // The kind of item is coded in the command: 0 is a separator, -1 a submenu, anything else
        // a command. The tests below and the second loop rely on this coding.
        e.command = (mii.fType & MFT_SEPARATOR) ? 0 : mii.hSubMenu != nullptr ? (UINT)-1 : mii.wID;
        e.text = szText;
        // Only ordinary commands can be left out as rarely used. Separators, submenus and system
        // commands stay, and track mode or bShowAllCommands turns the hiding off for the whole
        // menu.
        const BOOL bRarely = !m_bTrackMode && !bShowAllCommands && m_bRecentlyUsedMenus && e.command != 0 &&
                             e.command != (UINT)-1 && !CKivPPopupMenu::IsSystemCommand(e.command) &&
                             IsCommandRarelyUsed(e.command);
        if (bRarely) {
            e.hidden = true;
            // A rarely used command that is not permitted is hidden as well, but it neither marks
            // the menu as incomplete nor gets a key.
            if (IsCommandPermitted(e.command)) {
                m_bAreAllCommandsShown = FALSE;
                // A hidden command has no button for OnKey to find, so its mnemonic is kept in
                // this map and still runs it. When two hidden commands share a letter, the later
                // one replaces the earlier.
                const unsigned char ch = KivPAcceleratorKey(CString(szText));
                if (ch != 0) m_HiddenItemsAccel.SetAt(ch, e.command);
            }
        }
        entries.push_back(e);
    }
    // A menu whose items are all rarely used (none used yet, none always
    // shown) would read as empty with only its show-all row: it shows them.
    if (KivPEveryItemHidden(entries)) {
        // Showing the items again must also undo the flag and the key map, which the loop above
        // filled on the assumption that they stay hidden.
        for (KivPMenuEntry& e : entries) e.hidden = false;
        m_bAreAllCommandsShown = TRUE;
        m_HiddenItemsAccel.RemoveAll();
    }
    const std::vector<bool> shown = KivPShownMenuEntries(entries);
    const int nColumns = KivPPaletteColumns(nCount, m_iPaletteRows);
    int nInRow = 0;
    for (int i = 0; i < nCount; i++) {
        if (!shown[static_cast<size_t>(i)]) continue;
        const KivPMenuEntry& e = entries[static_cast<size_t>(i)];
        if (e.command == 0) {
            // A palette is a plain grid, so its separators are dropped and do not count towards a
            // row.
            if (!m_bPaletteMode) InsertSeparator();
            continue;
        }
        // For a submenu the high byte of the result is its item count, but the flags tested below
        // all lie in the low byte. A greyed submenu with 5 items gives 0x0511 and still reads
        // correctly as greyed.
        const UINT uiState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        int iIndex;
        if (m_bPaletteMode) {
            CKivPToolbarButton button(e.command, GetDefaultImage(e.command), e.text.c_str());
            iIndex = InsertButton(button);
            // The local button goes out of scope, so the wrap flag is set on the one fetched back
            // from the bar. With 4 columns, the 4th, 8th and 12th buttons inserted end their rows.
            if (CKivPToolbarButton* pButton = GetButton(iIndex))
                pButton->m_bWrap = ++nInRow % nColumns == 0;
        } else {
            HMENU hSub = e.command == (UINT)-1 ? ::GetSubMenu(hMenu, i) : nullptr;
            auto* pItem = new CKivPToolbarMenuButton(e.command, hSub, GetDefaultImage(e.command), e.text.c_str());
            // The tear-off ID comes from the item's text. BuildMenuHandle puts it back through
            // ItemTextOf, so a menu that is imported and built again keeps it.
            if (hSub != nullptr) pItem->SetTearOff(CKivPMenuIdTable::TakeItemId(pItem->m_strText));
            pItem->m_bText = TRUE;
            // The image index is negative when the command has no picture; the item then shows
            // text alone.
            pItem->m_bImage = pItem->m_iImage >= 0;
            pItem->m_bIsRadio = radio[static_cast<size_t>(i)];
            iIndex = InsertButtonPtr(pItem);
            // A refused item still belongs to this method and must be deleted here; an accepted
            // one belongs to the bar.
            if (iIndex < 0) {
                delete pItem;
                continue;
            }
        }
        CKivPToolbarButton* pButton = GetButton(iIndex);
        if (pButton == nullptr) continue;
        CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
        // Commands in the user tools' range, both ends included, stay enabled even when the menu
        // reports them as greyed.
        const BOOL bUserTool = pTools != nullptr && e.command >= pTools->GetFirstCmd() && e.command <= pTools->GetLastCmd();
        if (!bUserTool && (uiState & (MF_GRAYED | MF_DISABLED))) pButton->m_nStyle |= TBBS_DISABLED_BIT;
        if (uiState & MF_CHECKED) pButton->m_nStyle |= TBBS_CHECKED_BIT;
        // CalcMenuSize and AdjustLocations start a new column at an item with this style.
        if (uiState & MF_MENUBREAK) pButton->m_nStyle |= KIVP_TBBS_BREAK;
    }
    // This is a command ID, not a position, and a disabled item counts too. It is -1 when the menu
    // has no default item, which BuildMenuHandle checks before it sets one.
    m_uiDefaultMenuCmdId = ::GetMenuDefaultItem(hMenu, FALSE, GMDI_USEDISABLED);
    return TRUE;
}

// Only the items that became buttons are written, so rarely used commands left out by
// ImportFromMenu are absent here too. Destroying the returned menu also destroys the submenus
// attached to it.
HMENU CKivPPopupMenuBar::BuildMenuHandle() {
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == nullptr) return nullptr;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (pButton->IsSeparator()) {
            ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(pButton));
        // Plain tool-bar buttons, such as those of a palette, have no place in a Win32 menu and
        // are passed over.
        if (pMenu == nullptr) continue;
        const UINT uiBreak = (pMenu->m_nStyle & KIVP_TBBS_BREAK) ? MF_MENUBREAK : 0;
        if (pMenu->m_nID == (UINT)-1 || pMenu->m_nID == 0) {
            HMENU hSub = pMenu->CreateMenu();
            // A submenu without a menu of its own gets an empty one, so the item remains a submenu
            // and turns up as one when the menu is imported again.
            if (hSub == nullptr) hSub = ::CreatePopupMenu();
            ::AppendMenuA(hMenu, MF_POPUP | uiBreak, reinterpret_cast<UINT_PTR>(hSub),
                          CKivPMenuIdTable::ItemTextOf(pMenu->GetTearOffBarID(), pMenu->m_strText));
        } else {
            ::AppendMenuA(hMenu, MF_STRING | uiBreak, pMenu->m_nID, pMenu->m_strText);
        }
    }
    if (m_uiDefaultMenuCmdId != 0 && m_uiDefaultMenuCmdId != (UINT)-1)
        ::SetMenuDefaultItem(hMenu, m_uiDefaultMenuCmdId, FALSE);
    return hMenu;
}

// ---- Layout ----------------------------------------------------------------------------------

CSize CKivPPopupMenuBar::GetMenuImageSize() const {
    if (m_pRelatedToolbar != nullptr && m_pRelatedToolbar->IsLocked()) return m_pRelatedToolbar->m_sizeImageLocked;
    return CKivPToolBar::GetMenuImageSize();
}

int CKivPPopupMenuBar::GetMenuRowHeight() const {
    // The tallest of three wins: picture plus 6, text plus 6, and the system's menu height. A
    // 16-pixel picture (22), 13-pixel text (19) and a system height of 20 give rows of 22.
    const CSize sizeImage = GetMenuImageSize();
    const int nText = KivGlobalData().textHeight + 6;
    int nHeight = sizeImage.cy + 6;
    if (nText > nHeight) nHeight = nText;
    const int nMin = ::GetSystemMetrics(SM_CYMENU);
    return nHeight > nMin ? nHeight : nMin;
}

CSize CKivPPopupMenuBar::CalcMenuSize() {
    if (m_bPaletteMode) return CKivPToolBar::CalcLayout(LM_HORZ | LM_HORZDOCK);
    // A menu without items still gets a small area, so its window does not shrink to nothing.
    if (m_Buttons.IsEmpty()) return CSize(50, 20);
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(&KivGlobalData().regularFont);
    // Rebuilt on each measurement. AdjustLocations reads these edges, so the size has to be
    // calculated again after the items change and before they are placed.
    m_arColumns.RemoveAll();
    int nTotal = 0, nColumnWidth = 0, nColumnHeight = 0, nMaxHeight = 0;
    const CSize sizeDefault(GetMenuImageSize().cx + 2, GetMenuRowHeight());
    const BOOL bCustomize = IsCustomizeMode();
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        CSize size;
        if (pButton->IsSeparator()) {
            size = CSize(0, kSeparatorHeight);
        } else {
            // The default item is measured in the bold font, as its label needs more room there;
            // the regular font is put back for the items after it.
            const BOOL bDefault = pButton->m_nID == m_uiDefaultMenuCmdId && m_uiDefaultMenuCmdId != 0;
            if (bDefault) dc.SelectObject(&KivGlobalData().boldFont);
            size = pButton->OnCalculateSize(&dc, sizeDefault, TRUE);
            if (bDefault) dc.SelectObject(&KivGlobalData().regularFont);
            // A label with a tab has a shortcut in its right part; the extra 10 pixels keep the
            // two apart.
            if (KivPHasShortcutTab(static_cast<LPCSTR>(pButton->m_strText))) size.cx += 10;
        }
        // A break closes the column so far and records its right edge. Columns 100 and 80 wide,
        // 200 and 150 high, store the edge 101 and give 101 + 80 + 2 = 183 by 200 + 2 = 202. The
        // height test stops a break on the very first item from making an empty column.
        if ((pButton->m_nStyle & KIVP_TBBS_BREAK) && !bCustomize && nColumnHeight > 0) {
            nTotal += nColumnWidth + 1;
            m_arColumns.Add(static_cast<UINT>(nTotal));
            nMaxHeight = nColumnHeight > nMaxHeight ? nColumnHeight : nMaxHeight;
            nColumnWidth = nColumnHeight = 0;
        }
        nColumnWidth = size.cx > nColumnWidth ? size.cx : nColumnWidth;
        nColumnHeight += size.cy;
        // Within a menu cut to a width, an item wider than that shows its
        // label shortened.
        if (m_iMaxWidth > 0 && !pButton->IsSeparator()) pButton->m_bWholeText = size.cx <= m_iMaxWidth - 2;
    }
    // No break follows the last column, so its height is compared here and its width is added
    // below.
    nMaxHeight = nColumnHeight > nMaxHeight ? nColumnHeight : nMaxHeight;
    dc.SelectObject(pOldFont);
    CSize result(nTotal + nColumnWidth + 2, nMaxHeight + 2);
    // Only the width is limited; the height is returned in full.
    if (m_iMaxWidth > 0 && result.cx > m_iMaxWidth) result.cx = m_iMaxWidth;
    return result;
}

CSize CKivPPopupMenuBar::CalcLayout(DWORD dwMode, int nLength) {
    if (m_bPaletteMode) return CKivPToolBar::CalcLayout(dwMode, nLength);
    return CalcMenuSize();
}

void CKivPPopupMenuBar::AdjustLocations() {
    if (m_bPaletteMode) {
        CKivPToolBar::AdjustLocations();
        return;
    }
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(&rectClient);
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(&KivGlobalData().regularFont);
    const int nRow = GetMenuRowHeight();
    const CSize sizeDefault(GetMenuImageSize().cx + 2, nRow);
    // Zero stands for "not read yet", so the insets are normally fetched once and then kept.
    if (m_xSeparatorOffsetLeft == 0) CKivPToolbarMenuButton::GetSeparatorInsets(m_xSeparatorOffsetLeft, m_xSeparatorOffsetRight);
    // Scrolling moves all items up by whole rows. With rows of 22 pixels and 3 rows scrolled away,
    // the first item starts at 0 - 66 + 1 = -65, above the visible area.
    const int yTop = rectClient.top - nRow * m_iFirstVisibleRow + 1;
    int y = yTop, x = rectClient.left + 1, iColumn = 0;
    int xRight = m_arColumns.GetSize() > 0 ? static_cast<int>(m_arColumns[0]) : rectClient.right - 1;
    BOOL bFirst = TRUE;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        // This must break at the same items as CalcMenuSize, or the recorded edges would go with
        // the wrong columns. With the edge 101 and a client width of 183, the first column runs
        // from 1 to 101 and the second from 102 to 182, which gives back the measured widths of
        // 100 and 80.
        if ((pButton->m_nStyle & KIVP_TBBS_BREAK) && !bFirst && !IsCustomizeMode()) {
            x = xRight + 1;
            iColumn++;
            xRight = iColumn < m_arColumns.GetSize() ? static_cast<int>(m_arColumns[iColumn]) : rectClient.right - 1;
            y = yTop;
        }
        bFirst = FALSE;
        CRect rect;
        if (pButton->IsSeparator()) {
            rect = CRect(x + m_xSeparatorOffsetLeft, y, xRight - m_xSeparatorOffsetRight, y + kSeparatorHeight);
        } else {
            const CSize size = pButton->OnCalculateSize(&dc, sizeDefault, TRUE);
            rect = CRect(x, y, xRight, y + size.cy);
        }
        pButton->m_bIsHidden = FALSE;
        // Items that stay where they are get no OnMove call.
        if (pButton->Rect() != rect) {
            pButton->SetRect(rect);
            pButton->OnMove();
        }
        y = rect.bottom;
    }
    dc.SelectObject(pOldFont);
    RebuildAccelerators();
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    // When the menu is laid out under the cursor, a button release there need not belong to a
    // press in this menu. OnLButtonUp runs nothing until OnLButtonDown sets the flag again.
    if (HitTest(pt) >= 0) m_bBtnWentDown = FALSE;
}

void CKivPPopupMenuBar::AdjustLayout() {
    if (GetSafeHwnd() == nullptr) return;
    AdjustLocations();
    Invalidate();
    UpdateWindow();
}

CRect* CKivPPopupMenuBar::GetSeparatorRect(CKivPToolbarButton* pButton, CRect* rectSeparator, BOOL bHorz) const {
    if (m_bPaletteMode) return CKivPToolBar::GetSeparatorRect(pButton, rectSeparator, bHorz);
    *rectSeparator = pButton->Rect();
    return rectSeparator;
}

BOOL CKivPPopupMenuBar::IsRarelyUsedItem(const CKivPToolbarButton* pButton) const {
    if (pButton == nullptr || pButton->IsSeparator() || !m_bRecentlyUsedMenus || m_bTrackMode || m_bPaletteMode ||
        IsCustomizeMode())
        return FALSE;
    CKivPPopupMenu* pPopup = GetPopup();
    // Only a menu opened from a button can have the highlight; a pop-up without a parent button,
    // such as a context menu, has none.
    if (pPopup == nullptr || pPopup->GetParentButton() == nullptr) return FALSE;
    return !CKivPPopupMenu::IsSystemCommand(pButton->m_nID) && IsCommandRarelyUsed(pButton->m_nID);
}

void CKivPPopupMenuBar::OnFillBackground(CDC* pDC) {
    // A separator between two rarely used items does not end their run; a
    // new column does.
    CRect rectRun;
    rectRun.SetRectEmpty();
    // Paints the collected run, if there is one, and empties it so that the next rarely used item
    // starts afresh.
    auto flush = [&]() {
        if (!rectRun.IsRectEmpty()) CKivPVisualManager::GetInstance()->OnHighlightRarelyUsedMenuItems(pDC, rectRun);
        rectRun.SetRectEmpty();
    };
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        if (pButton->m_bIsHidden || pButton->IsSeparator()) continue;
        const CRect rect = pButton->Rect();
        if (!IsRarelyUsedItem(pButton) || rect.IsRectEmpty()) {
            flush();
        } else if (rectRun.IsRectEmpty()) {
            rectRun = rect;
        } else if (rect.left != rectRun.left) {
            flush();
            rectRun = rect;
        } else {
            // The run grows to the bottom of this item and so covers a separator in between: items
            // at 1 to 23 and 31 to 53 become one highlight from 1 to 53.
            rectRun.bottom = rect.bottom;
            rectRun.right = std::max(rectRun.right, rect.right);
        }
    }
    // A run that reaches the last item has nothing after it to end it, so it is painted here.
    flush();
}

void CKivPPopupMenuBar::DrawSeparator(CDC* pDC, const CRect& rect, BOOL) {
    // A menu's separator runs across the column, whatever the bar's shape.
    CKivPVisualManager::GetInstance()->OnDrawSeparator(pDC, this, rect, FALSE);
}

CWnd* CKivPPopupMenuBar::GetParentFrameWnd() const {
    // In track mode ExecuteItem records the command and sends it to no window, so there is no
    // frame to name.
    if (m_bTrackMode) return nullptr;
    CKivPPopupMenu* pPopup = GetPopup();
    // The pop-up itself stands in for the frame, not the message window behind it.
    if (pPopup != nullptr && pPopup->GetMessageWnd() != nullptr) return pPopup;
    return CKivPToolBar::GetParentFrameWnd();
}

void CKivPPopupMenuBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // Items keep the states they were given on import in track mode, and customise entries are not
    // commands to be enabled or disabled.
    if (m_bTrackMode || m_bCustomizeEntries || !IsWindowVisible()) return;
    CKivPToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

// ---- Highlight, submenus and the show delay --------------------------------------------------

// The mouse's highlight (keys move it through MoveHighlightTo).
void CKivPPopupMenuBar::SetHot(int iHot) {
    // Mouse moves within one item end here; otherwise each of them would start the delays below
    // again.
    if (iHot == m_iHighlighted) return;
    // Leaving the items for nothing keeps an open submenu's item lit.
    if (iHot < 0 && GetDroppedDownMenu() != nullptr) return;
    const int iOld = m_iHighlighted;
    m_iHot = m_iHighlighted = iHot;
    InvalidateButton(iOld);
    InvalidateButton(iHot);

    CKivPToolbarMenuButton* pDropped = GetDroppedDownMenu();
    CKivPToolbarButton* pNew = GetButton(iHot);
    if (pDropped != nullptr && pNew != pDropped && iHot >= 0) {
        if (IsCustomizeMode()) {
            pDropped->OnCancelMode();
            m_pDelayedClosePopupMenuButton = nullptr;
            KillTimer(kTimerClose);
        } else if (m_pDelayedClosePopupMenuButton != pDropped) {
            // The open submenu waits for the delay: moving back keeps it.
            m_pDelayedClosePopupMenuButton = pDropped;
            // Reached once for an open submenu: crossing further items does not restart the wait,
            // so the submenu closes on time even while the mouse keeps moving.
            const int nDelay = ShowDelay();
            if (nDelay <= 1) {
                KillTimer(kTimerClose);
                CancelDelayedSubMenu();
            } else {
                // One millisecond less than the plain opening delay, so the old submenu is due to
                // close before the next one opens: with a delay of 400, at 399 and 400. OnTimer
                // copes with the other order too.
                m_nPendingCloseDelay = nDelay - 1;
                SetTimer(kTimerClose, static_cast<UINT>(nDelay - 1), nullptr);
            }
        }
    }
    if (auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(pNew))) {
        if (IsSubmenuItem(pMenu) && !(pMenu->m_nStyle & TBBS_DISABLED_BIT)) {
            // The mouse opens a submenu after the show delay; back on an
            // open one, it stays.
            if (pMenu->IsDroppedDown()) {
                if (m_pDelayedClosePopupMenuButton == pMenu) RestoreDelayedSubMenu();
            } else {
                pMenu->OnClick(this, TRUE);
            }
        } else if (pMenu == pNew && m_pDelayedClosePopupMenuButton == nullptr) {
            // A plain item cancels the submenu that was about to open. While another submenu waits
            // to close the timer is left running, and OnTimer then refuses to open an item that is
            // no longer highlighted.
            KillTimer(kTimerOpen);
            m_pDelayedPopupMenuButton = nullptr;
        }
    }
    // Submenu items are left out, as their ID may be 0 or -1 and so names no command with a
    // description.
    if (pNew != nullptr && !IsSubmenuItem(pNew)) ShowCommandMessageString(pNew->m_nID);
    // Moving into this menu keeps it open when its parent had it waiting to close.
    if (CKivPPopupMenu* pPopup = GetPopup())
        if (CKivPPopupMenu* pParent = pPopup->GetParentPopupMenu())
            if (pParent->GetMenuBar()->m_pDelayedClosePopupMenuButton == pPopup->GetParentButton())
                pParent->GetMenuBar()->RestoreDelayedSubMenu();
    if (GetSafeHwnd() != nullptr) UpdateWindow();
}

// Moves the highlight and nothing else: no timer, submenu or status text is touched. Use SetHot or
// MoveHighlightTo when those must follow.
void CKivPPopupMenuBar::SetHighlighted(int i) {
    const int iOld = m_iHighlighted;
    m_iHot = m_iHighlighted = i;
    InvalidateButton(iOld);
    InvalidateButton(i);
}

void CKivPPopupMenuBar::ScheduleSubMenu(CKivPToolbarMenuButton* pButton, int nFactor) {
    KillTimer(kTimerOpen);
    m_pDelayedPopupMenuButton = pButton;
    // The submenu asked for is still open and only waiting to close, so its closing is called off
    // and no opening is scheduled.
    if (pButton == m_pDelayedClosePopupMenuButton) {
        RestoreDelayedSubMenu();
        m_pDelayedPopupMenuButton = nullptr;
        return;
    }
    // nFactor lengthens the wait: a delay of 400 with a factor of 2 opens after 800 ms. A delay of
    // 0 becomes 1.
    const int nDelay = ShowDelay() * nFactor;
    SetTimer(kTimerOpen, static_cast<UINT>(nDelay > 0 ? nDelay : 1), nullptr);
}

// Carries out the waiting close at once; RestoreDelayedSubMenu is the counterpart that keeps the
// submenu open.
void CKivPPopupMenuBar::CancelDelayedSubMenu() {
    KillTimer(kTimerClose);
    m_nPendingCloseDelay = 0;
    CKivPToolbarMenuButton* pButton = m_pDelayedClosePopupMenuButton;
    // Cleared before the submenu is closed, so calls that come back into this bar meanwhile find
    // nothing waiting.
    m_pDelayedClosePopupMenuButton = nullptr;
    // The button is looked up in the bar before it is used, in case the items have changed since
    // it was remembered.
    if (pButton != nullptr && ButtonToIndex(pButton) >= 0) {
        pButton->OnCancelMode();
        InvalidateButton(ButtonToIndex(pButton));
    }
}

void CKivPPopupMenuBar::RestoreDelayedSubMenu() {
    KillTimer(kTimerClose);
    m_nPendingCloseDelay = 0;
    CKivPToolbarMenuButton* pButton = m_pDelayedClosePopupMenuButton;
    m_pDelayedClosePopupMenuButton = nullptr;
    if (pButton == nullptr) return;
    const int i = ButtonToIndex(pButton);
    // The mouse may have lit other items on its way into the submenu; the highlight goes back to
    // the item that owns it.
    if (i >= 0 && i != m_iHighlighted) SetHighlighted(i);
    // An item crossed on the way may have scheduled its own submenu, which would otherwise replace
    // the one being kept.
    KillTimer(kTimerOpen);
    m_pDelayedPopupMenuButton = nullptr;
}

void CKivPPopupMenuBar::OnTimer(UINT_PTR nIDEvent) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (nIDEvent == kTimerOpen) {
        // A Win32 timer repeats until it is killed, and each of these waits is meant to end once.
        KillTimer(kTimerOpen);
        if (m_pDelayedClosePopupMenuButton != nullptr) {
            // The cursor is back on the item of the open submenu, so that one stays and the other
            // is not opened.
            if (m_pDelayedClosePopupMenuButton->Rect().PtInRect(pt)) return;
            CancelDelayedSubMenu();
        }
        CKivPToolbarMenuButton* pOpen = m_pDelayedPopupMenuButton;
        m_pDelayedPopupMenuButton = nullptr;
        // The wait may have outlived its reason: the submenu opens only if its item is still the
        // highlighted one and no other path has opened it already.
        if (pOpen != nullptr && GetButton(m_iHighlighted) == pOpen && !pOpen->IsDroppedDown()) pOpen->OpenPopupMenu(this);
        return;
    }
    if (nIDEvent == kTimerClose) {
        KillTimer(kTimerClose);
        m_nPendingCloseDelay = 0;
        if (m_pDelayedClosePopupMenuButton != nullptr && !m_pDelayedClosePopupMenuButton->Rect().PtInRect(pt))
            CancelDelayedSubMenu();
        return;
    }
    CKivPToolBar::OnTimer(nIDEvent);
}

// ---- Keys ------------------------------------------------------------------------------------

std::vector<bool> CKivPPopupMenuBar::SelectableItems() const {
    std::vector<bool> v;
    for (POSITION pos = m_Buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(m_Buttons.GetNext(pos));
        v.push_back(!pButton->IsSeparator() && !pButton->m_bIsHidden && !pButton->Rect().IsRectEmpty());
    }
    return v;
}

void CKivPPopupMenuBar::MoveHighlightTo(int iNew) {
    // A negative index means the navigation found no item to go to; the highlight stays where it
    // is.
    if (iNew < 0) return;
    // A key closes an open submenu at once.
    CKivPToolbarMenuButton* pDropped = GetDroppedDownMenu();
    if (pDropped != nullptr && GetButton(iNew) != pDropped) {
        KillTimer(kTimerClose);
        m_nPendingCloseDelay = 0;
        // The submenu is closed right here, so the delayed close is forgotten first and cannot act
        // on it a second time.
        m_pDelayedClosePopupMenuButton = nullptr;
        pDropped->OnCancelMode();
    }
    SetHighlighted(iNew);
    if (IsCustomizeMode()) m_iSelected = iNew;
    CKivPToolbarButton* pButton = GetButton(iNew);
    if (pButton != nullptr && !IsSubmenuItem(pButton)) ShowCommandMessageString(pButton->m_nID);
    UpdateWindow();
}

// TRUE means the key was used up, even if nothing happened; FALSE leaves it to the caller.
BOOL CKivPPopupMenuBar::OnKey(UINT nChar) {
    const BOOL bShift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Tab moves like the Down arrow, Shift+Tab like Up.
    if (nChar == VK_TAB) nChar = bShift ? VK_UP : VK_DOWN;
    switch (nChar) {
    case VK_RETURN: {
        auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(GetButton(m_iHighlighted)));
        if (pMenu == nullptr) return TRUE;
        if (IsSubmenuItem(pMenu)) {
            // Home is sent to the new submenu so that its first item is lit and the keyboard can
            // go on from there. A disabled submenu, or one already open, only uses up the key.
            if (!(pMenu->m_nStyle & TBBS_DISABLED_BIT) && !pMenu->IsDroppedDown() && pMenu->OpenPopupMenu(this))
                if (CKivPPopupMenu* pSub = pMenu->GetPopupMenu()) pSub->SendMessage(WM_KEYDOWN, VK_HOME);
            return TRUE;
        }
        if (CWnd* pTop = GetTopLevelFrame()) pTop->SendMessage(WM_SETMESSAGESTRING, KIVP_IDS_IDLEMESSAGE);
        // This may destroy the bar, so only the return follows.
        OnSendCommand(pMenu);
        return TRUE;
    }
    case VK_HOME: MoveHighlightTo(KivPMenuNavigate(SelectableItems(), m_iHighlighted, KivPMenuKeyHome)); return TRUE;
    case VK_END: MoveHighlightTo(KivPMenuNavigate(SelectableItems(), m_iHighlighted, KivPMenuKeyEnd)); return TRUE;
    case VK_DOWN: MoveHighlightTo(KivPMenuNavigate(SelectableItems(), m_iHighlighted, KivPMenuKeyDown)); return TRUE;
    case VK_UP: MoveHighlightTo(KivPMenuNavigate(SelectableItems(), m_iHighlighted, KivPMenuKeyUp)); return TRUE;
    default: break;
    }
    // Mnemonics are off while customising and while Ctrl is held; the navigation keys above work
    // in both cases.
    if (IsCustomizeMode() || (::GetKeyState(VK_CONTROL) & 0x8000)) return FALSE;
    const UINT uiKey = KeyToAccelChar(nChar);
    if (uiKey == 0) return FALSE;
    auto it = m_AcellKeys.find(uiKey);
    if (it != m_AcellKeys.end() && it->second != nullptr) {
        CKivPToolbarButton* pButton = it->second;
        const int iIndex = ButtonToIndex(pButton);
        auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(pButton));
        if (pMenu != nullptr && IsSubmenuItem(pMenu) && !(pMenu->m_nStyle & TBBS_DISABLED_BIT)) {
            SetHighlighted(iIndex);
            if (!pMenu->IsDroppedDown() && pMenu->OpenPopupMenu(this))
                if (CKivPPopupMenu* pSub = pMenu->GetPopupMenu()) pSub->SendMessage(WM_KEYDOWN, VK_HOME);
            return TRUE;
        }
        if (pButton->m_nStyle & TBBS_DISABLED_BIT) {
            // The mnemonic of a disabled item runs nothing, but it still closes the whole chain:
            // command 0 means "close only".
            ExecuteItem(0, nullptr);
            return TRUE;
        }
        OnSendCommand(pButton);  // the pop-up is gone now
        return TRUE;
    }
    // Hidden commands are tried last, so a visible item with the same letter wins.
    UINT uiCmd = 0;
    if (m_bRecentlyUsedMenus && !m_bAreAllCommandsShown && m_HiddenItemsAccel.Lookup(uiKey, uiCmd)) {
        ExecuteItem(uiCmd, nullptr);
        return TRUE;
    }
    return FALSE;
}

// ---- Running a command -----------------------------------------------------------------------

BOOL CKivPPopupMenuBar::OnSendCommand(const CKivPToolbarButton* pButtonConst) {
    auto* pButton = const_cast<CKivPToolbarButton*>(pButtonConst);
    if (pButton == nullptr || (pButton->m_nStyle & TBBS_DISABLED_BIT)) return TRUE;
    auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(pButton));
    if (pMenu != nullptr) {
        // Submenu items are opened by the mouse and key handlers, so choosing one here neither
        // runs a command nor closes the menu.
        if (IsSubmenuItem(pMenu) || pMenu->IsDroppedDown()) return TRUE;
        // TRUE means the item has dealt with the click itself, and the menu stays open.
        if (pMenu->OnClickMenuItem()) return TRUE;
        // A customise entry that let go (the reset) closes the menu, with
        // no command of its own.
        if (pMenu->IsKindOf(RUNTIME_CLASS(CKivPCustomizeMenuButton))) {
            ExecuteItem(0, pMenu);
            return TRUE;
        }
    }
    ExecuteItem(pButton->m_nID, pMenu);
    return TRUE;
}

void CKivPPopupMenuBar::SetFlagOnParentChain(BOOL bValue) {
    // Goes from this pop-up up to the outermost one; submenus below this one are not changed.
    for (CKivPPopupMenu* pPopup = GetPopup(); pPopup != nullptr; pPopup = pPopup->GetParentPopupMenu())
        pPopup->GetMenuBar()->m_bKeepOpen = bValue;
}

void CKivPPopupMenuBar::ExecuteItem(UINT uiCmd, CKivPToolbarMenuButton* pButton) {
    CKivPPopupMenu* pPopup = GetPopup();
    CWnd* pMessageWnd = pPopup != nullptr ? pPopup->GetMessageWnd() : nullptr;
    CWnd* pStatus = pMessageWnd != nullptr ? pMessageWnd : GetTopLevelFrame();
    if (pStatus != nullptr && ::IsWindow(pStatus->GetSafeHwnd()))
        pStatus->SendMessage(WM_SETMESSAGESTRING, KIVP_IDS_IDLEMESSAGE);
    // The outermost pop-up of the chain, and the bar it hangs from.
    CKivPPopupMenu* pRoot = pPopup;
    while (pRoot != nullptr && pRoot->GetParentPopupMenu() != nullptr) pRoot = pRoot->GetParentPopupMenu();
    CKivPToolBar* pOrigin = pRoot != nullptr ? pRoot->GetParentToolBar() : nullptr;
    if (pOrigin != nullptr) pOrigin->Deactivate();
    // Command 0 skips everything that runs a command and goes straight on to closing the chain.
    if (uiCmd != 0) {
        SetFlagOnParentChain(TRUE);
        CKivPMenuSound::Play(CKivPMenuSound::SoundCommand);
        // Nothing is sent in track mode: the ID is left with the context menu manager, and the
        // choice does not count as a use of the command.
        if (m_bTrackMode) {
            if (CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance())
                pManager->m_nLastCommandID = uiCmd;
        } else if (auto* pChevron = pPopup != nullptr ? DYNAMIC_DOWNCAST(CCustomizeButton, pPopup->GetParentButton())
                                                       : nullptr;
                   pChevron != nullptr && pChevron->InvokeHiddenButton(this, pButton)) {
            // The chevron ran the hidden button as its bar would have.
        } else {
            // Counted before it is known who takes the command; a button run by the chevron above
            // is not counted here.
            AddCommandUsage(uiCmd);
            // The system menu of a maximised MDI child commands that child.
            CKivPToolbarMenuButton* pRootButton = pRoot != nullptr ? pRoot->GetParentButton() : nullptr;
            auto* pFrame = pOrigin != nullptr ? DYNAMIC_DOWNCAST(CMDIFrameWnd, pOrigin->GetTopLevelFrame()) : nullptr;
            CMDIChildWnd* pChild = pFrame != nullptr ? pFrame->MDIGetActive() : nullptr;
            if (pRootButton != nullptr && pRootButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)) &&
                pChild != nullptr && CKivPPopupMenu::IsSystemCommand(uiCmd)) {
                pChild->PostMessage(WM_SYSCOMMAND, uiCmd);
            } else if (pPopup == nullptr || !pPopup->SendCommand(uiCmd)) {
                // The command is offered in turn: to the pop-up's SendCommand, then to the user
                // tools, and only if neither takes it is it posted to the target window.
                CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
                if (!(pTools != nullptr && pTools->InvokeTool(uiCmd))) {
                    // The window the chain was opened for: a bar's frame,
                    // or the owner of a context menu (never a pop-up, which
                    // is gone when the message arrives).
                    CWnd* pTarget = pRoot != nullptr ? pRoot->GetCommandTarget() : GetTopLevelFrame();
                    // Posted rather than sent, so the command is handled after the menus are gone,
                    // not in the middle of this method.
                    if (pTarget != nullptr) ::PostMessageA(pTarget->GetSafeHwnd(), WM_COMMAND, uiCmd, 0);
                }
            }
        }
    }
    // The index has to be taken now, while the bar and its buttons still exist.
    m_iLastExecutedIndex = pButton != nullptr ? ButtonToIndex(pButton) : -1;
    // After a choice from a palette, the button that opened it takes over the chosen command and,
    // when a button was passed in, its image.
    if (m_bPaletteMode && pPopup != nullptr && pPopup->GetParentButton() != nullptr) {
        CKivPToolbarMenuButton* pParentButton = pPopup->GetParentButton();
        if (pButton != nullptr) pParentButton->SetImage(pButton->GetImage());
        pParentButton->m_nID = uiCmd;
    }
    // Lowered on each path, even for command 0, where it was not raised here.
    SetFlagOnParentChain(FALSE);
    // Last: the whole chain goes, this bar with it.
    if (pRoot != nullptr && ::IsWindow(pRoot->GetSafeHwnd())) pRoot->DestroyWindow();
}

BOOL CKivPPopupMenuBar::SetDefaultText(CKivPToolbarButton* pButton) {
    CKivPPopupMenu* pPopup = GetPopup();
    CKivPToolBar* pOrigin = pPopup != nullptr ? pPopup->GetParentToolBar() : nullptr;
    // The test against this bar prevents endless recursion. When the parent tool bar is itself a
    // menu's bar, its own override asks further up the chain.
    if (pOrigin != nullptr && pOrigin != this && pOrigin->SetDefaultText(pButton)) return TRUE;
    return CKivPToolBar::SetDefaultText(pButton);
}

// ---- Mouse -----------------------------------------------------------------------------------

CKivPToolBar* CKivPPopupMenuBar::FindParentBarAtPoint(CPoint ptScreen) const {
    CKivPPopupMenu* pPopup = GetPopup();
    // The nearest parent is tried first and this bar is not tested. The bar the whole chain hangs
    // from comes last.
    for (CKivPPopupMenu* p = pPopup != nullptr ? pPopup->GetParentPopupMenu() : nullptr; p != nullptr;
         p = p->GetParentPopupMenu()) {
        CKivPPopupMenuBar* pBar = p->GetMenuBar();
        CRect rect;
        pBar->GetWindowRect(&rect);
        if (rect.PtInRect(ptScreen)) return pBar;
    }
    CKivPPopupMenu* pRoot = pPopup;
    while (pRoot != nullptr && pRoot->GetParentPopupMenu() != nullptr) pRoot = pRoot->GetParentPopupMenu();
    if (CKivPToolBar* pOrigin = pRoot != nullptr ? pRoot->GetParentToolBar() : nullptr) {
        CRect rect;
        pOrigin->GetWindowRect(&rect);
        if (rect.PtInRect(ptScreen)) return pOrigin;
    }
    return nullptr;
}

int CKivPPopupMenuBar::ForwardOutsidePoint(UINT message, UINT nFlags, CPoint point) {
    CRect rectClient;
    GetClientRect(&rectClient);
    if (IsCustomizeMode() || rectClient.PtInRect(point)) return -1;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    CKivPToolBar* pBar = FindParentBarAtPoint(ptScreen);
    if (pBar == nullptr) return 0;
    // A move only highlights in parent menus; a press goes to any bar.
    if (message == WM_MOUSEMOVE && !pBar->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar))) return 1;
    // The target expects client coordinates of its own, so the screen point is converted for it
    // and not passed on as it came.
    pBar->ScreenToClient(&ptScreen);
    pBar->SendMessage(message, nFlags, MAKELPARAM(ptScreen.x, ptScreen.y));
    return 1;
}

void CKivPPopupMenuBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bFirstMove) {
        m_bFirstMove = FALSE;
        // Windows also sends a mouse move when a window appears under a resting cursor. Passing
        // over the first one keeps the item there from lighting up before the user has moved.
        return;
    }
    // A move over no parent bar (0) still goes to the base class, while OnLButtonDown drops such a
    // press.
    if (ForwardOutsidePoint(WM_MOUSEMOVE, nFlags, point) > 0) return;
    CKivPToolBar::OnMouseMove(nFlags, point);
}

void CKivPPopupMenuBar::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bFirstClick = FALSE;
    // Tells OnLButtonUp that the coming release belongs to a press this bar has seen.
    m_bBtnWentDown = TRUE;
    if (ForwardOutsidePoint(WM_LBUTTONDOWN, nFlags, point) != -1) return;
    const int iButton = HitTest(point);
    CKivPToolbarButton* pButton = GetButton(iButton);
    if (pButton == nullptr) return;
    if (auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(pButton))) {
        if (IsSubmenuItem(pMenu)) {
            // A click opens the submenu at once.
            SetHighlighted(iButton);
            // The submenu is opened right here, so a delayed opening still pending is dropped.
            KillTimer(kTimerOpen);
            m_pDelayedPopupMenuButton = nullptr;
            if (m_pDelayedClosePopupMenuButton == pMenu) RestoreDelayedSubMenu();
            if (!pMenu->IsDroppedDown() && !(pMenu->m_nStyle & TBBS_DISABLED_BIT)) pMenu->OpenPopupMenu(this);
            return;
        }
    }
    // A plain item only remembers the press; its command runs when the button is released.
    m_iButtonCapture = iButton;
}

void CKivPPopupMenuBar::OnLButtonUp(UINT, CPoint point) {
    if (m_bFirstClick) return;  // the release of the click that opened the menu
    CRect rectClient;
    GetClientRect(&rectClient);
    if (!IsCustomizeMode() && !rectClient.PtInRect(point)) {
        m_iButtonCapture = -1;
        return;
    }
    // The item under the release counts, not the one pressed: pressing on one item and dragging to
    // another runs the second.
    const int iButton = HitTest(point);
    const BOOL bWentDown = m_bBtnWentDown;
    m_iButtonCapture = -1;
    if (!bWentDown || iButton < 0) return;
    CKivPToolbarButton* pButton = GetButton(iButton);
    if (pButton == nullptr || IsSubmenuItem(pButton)) return;
    OnSendCommand(pButton);  // may destroy this bar: nothing after it
}

void CKivPPopupMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // The first click has already dealt with a submenu item. On other items the second press
    // counts as an ordinary one, so fast clicking loses none.
    if (IsSubmenuItem(GetButton(HitTest(point)))) return;
    OnLButtonDown(nFlags, point);
}

// ---- Customising an item's image ----------------------------------------------------------------

BOOL CKivPPopupMenuBar::ApplyButtonStateToMenu(CKivPToolbarButton* pButton, CMenu* pPopup) {
    if (!CKivPToolBar::ApplyButtonStateToMenu(pButton, pPopup)) return FALSE;
    if (m_bPaletteMode || pButton->IsSeparator()) return TRUE;
    const UINT uiByCommand = MF_BYCOMMAND;
    pPopup->EnableMenuItem(KIVP_ID_IMAGE_ONLY, uiByCommand | MF_GRAYED);
    const BOOL bHasImage = pButton->GetImage() >= 0;
    // Both marks are removed before one is set below, so marks left by the base class cannot stay
    // beside it.
    for (UINT nID : {KIVP_ID_TEXT_ONLY, KIVP_ID_IMAGE_AND_TEXT}) {
        pPopup->EnableMenuItem(nID, uiByCommand | (bHasImage ? MF_ENABLED : MF_GRAYED));
        pPopup->CheckMenuItem(nID, uiByCommand | MF_UNCHECKED);
    }
    pPopup->CheckMenuItem(KIVP_ID_IMAGE_ONLY, uiByCommand | MF_UNCHECKED);
    const CKivPCommandManager* pCommands = GetCommandManager();
    const BOOL bWithoutImage = pCommands != nullptr && pCommands->IsMenuItemWithoutImage(pButton->m_nID);
    // An item without an image has "text only" ticked and both choices greyed. An item with one
    // shows what is stored for its command, with "image and text" ticked unless the command is
    // listed as having no image in menus.
    pPopup->CheckMenuItem(bWithoutImage || !bHasImage ? KIVP_ID_TEXT_ONLY : KIVP_ID_IMAGE_AND_TEXT,
                          uiByCommand | MF_CHECKED);
    return TRUE;
}

void CKivPPopupMenuBar::ShowSelectedItemImage(BOOL bImage) {
    CKivPToolbarButton* pButton = GetButton(GetSelectedIndex());
    if (pButton == nullptr || pButton->IsSeparator() || pButton->GetImage() < 0) return;
    // The choice is stored by command ID and not in the button, so it holds for the command
    // wherever it stands in a menu.
    if (CKivPCommandManager* pCommands = GetCommandManager()) pCommands->EnableMenuItemImage(pButton->m_nID, bImage);
    AdjustLayout();
    if (GetSafeHwnd() != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
