// The menu button's window side: Win32 menus to and from the item tree,
// the pop-up beside the button, clicks, measuring and drawing on a bar and
// as a menu item.
#include "KivPToolbarMenuButton.h"

#include "KivPButtonImages.h"
#include "KivPButtonText.h"
#include "KivPCommandManager.h"
#include "KivPMenuBar.h"
#include "KivPMenuIdTable.h"
#include "KivPMenuImages.h"
#include "KivPMenuLogic.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPVisualManager.h"

namespace {

// The arrow glyph's size on a bar, doubled in both directions while large icons are on: 9 by 9
// counts as 18 by 18.
CSize GlyphSize() {
    const CSize g = CKivPMenuImages::Size();
    return CKivPToolBar::IsLargeIcons() ? CSize(g.cx * 2, g.cy * 2) : g;
}

// The range of the window menu's SC_ commands: SC_CLOSE, 0xF060, lies inside it, while 0xF1F0 is
// the first id beyond.
BOOL IsSystemCommandId(UINT uiCmd) { return uiCmd >= 0xF000 && uiCmd < 0xF1F0; }

// DT_CALCRECT measures without drawing. As DT_NOPREFIX is not given, an ampersand that marks a
// mnemonic adds no width, just as in the drawing calls.
int TextWidth(CDC* pDC, const CString& str) {
    if (str.IsEmpty()) return 0;
    CRect rect(0, 0, 0, 0);
    ::DrawTextA(pDC->GetSafeHdc(), str, str.GetLength(), &rect, DT_SINGLELINE | DT_CALCRECT);
    return rect.Width();
}

}  // namespace

CKivPToolbarMenuButton::CKivPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText, BOOL bUserButton)
    : CKivPToolbarButton(uiID, -1, lpszText != nullptr ? lpszText : "", bUserButton) {
    SetImage(iImage);
    // In a constructor the virtual call stays in this class: an override in a derived button does
    // not run here. The menu is only read, and its handle stays with the caller.
    CreateFromMenu(hMenu);
}

// Cuts the link from both ends, so that neither object keeps a pointer to the other. The pop-up is
// neither closed nor deleted here.
void CKivPToolbarMenuButton::ReleasePopup() {
    if (m_pPopupMenu != nullptr) {
        m_pPopupMenu->m_pParentBtn = nullptr;
        m_pPopupMenu = nullptr;
    }
}

void CKivPToolbarMenuButton::OnPopupGone(CKivPPopupMenu* pPopup) {
    // A notice from a pop-up other than the current one is ignored; it must not clear the pointer
    // to its successor.
    if (m_pPopupMenu != pPopup) return;
    m_pPopupMenu = nullptr;
    m_bKeepHighlight = FALSE;
    if (m_pWndParent != nullptr && ::IsWindow(m_pWndParent->GetSafeHwnd())) {
        CRect rect = Rect();
        // Grown on each side by the theme's shadow depth, so that what was drawn around the button
        // is repainted too: with a depth of 4, a 50 by 20 button repaints 58 by 28.
        rect.InflateRect(CKivPVisualManager::GetInstance()->shadowDepth, CKivPVisualManager::GetInstance()->shadowDepth);
        m_pWndParent->RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
}

// ---- Win32 menus -----------------------------------------------------------------------------

void CKivPToolbarMenuButton::CreateFromMenu(HMENU hMenu) {
    // The old items go first, so a null or invalid handle leaves the button without items.
    RemoveAllCommands();
    if (hMenu == nullptr || !::IsMenu(hMenu)) return;
    // FALSE asks for a command id rather than a position, and GMDI_USEDISABLED accepts a disabled
    // default item. The answer is -1 when the menu has no default.
    const UINT uiDefault = ::GetMenuDefaultItem(hMenu, FALSE, GMDI_USEDISABLED);
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        auto* pItem = new CKivPToolbarMenuButton;
        // Win32 answers -1 for an item that opens a submenu and 0 for a separator, which are the
        // same values the item tree uses.
        pItem->m_nID = ::GetMenuItemID(hMenu, i);
        char szText[512] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), szText, sizeof(szText) - 1, MF_BYPOSITION);
        pItem->m_strText = szText;
        if (pItem->m_nID == 0) pItem->m_nStyle |= TBBS_SEPARATOR_BIT;
        if (pItem->m_nID == (UINT)-1) {
            // Win32 items have no field for a tear-off id, so it is obtained by way of the text.
            // CreateMenu goes the other way with ItemTextOf.
            pItem->SetTearOff(CKivPMenuIdTable::TakeItemId(pItem->m_strText));
            pItem->CreateFromMenu(::GetSubMenu(hMenu, i));
        } else if (pItem->m_nID == uiDefault && uiDefault != (UINT)-1) {
            pItem->m_bDefault = TRUE;
        }
        // Tested as a bit, because for a submenu the result also carries the number of its items
        // in the high byte.
        if (::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBREAK)
            pItem->m_nStyle |= KIVP_TBBS_BREAK;
        AddCommand(pItem);
    }
}

HMENU CKivPToolbarMenuButton::CreateMenu() const {
    // A plain command without items has no menu, while a submenu or a menu-only button without
    // items gets an empty one: id 100 gives null, id -1 an empty menu.
    if (m_listCommands.IsEmpty() && m_nID != 0 && m_nID != (UINT)-1 && !m_bMenuOnly) return nullptr;
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == nullptr) return nullptr;
    UINT uiDefault = (UINT)-1;
    for (POSITION pos = m_listCommands.GetHeadPosition(); pos != nullptr;) {
        auto* pItem = static_cast<CKivPToolbarMenuButton*>(m_listCommands.GetNext(pos));
        UINT uiFlags = (pItem->m_nStyle & KIVP_TBBS_BREAK) ? MF_MENUBREAK : 0;
        // MF_MENUBARBREAK marks a tear-off submenu here. It is a different bit from MF_MENUBREAK,
        // so CreateFromMenu does not read it back as a column break.
        if (pItem->IsTearOffMenu()) uiFlags |= MF_MENUBARBREAK;
        BOOL bOk;
        if (pItem->m_nID == 0) {
            bOk = ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
        } else if (pItem->m_nID == (UINT)-1) {
            HMENU hSub = pItem->CreateMenu();
            // If the submenu could not be built, an empty one takes its place and the item keeps
            // its row.
            if (hSub == nullptr) hSub = ::CreatePopupMenu();
            const CString strText = CKivPMenuIdTable::ItemTextOf(pItem->GetTearOffBarID(), pItem->m_strText);
            bOk = ::AppendMenuA(hMenu, uiFlags | MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), strText);
            // The parent menu owns hSub only once the append has succeeded. Until then it must be
            // destroyed separately; afterwards destroying hMenu destroys it as well.
            if (!bOk) ::DestroyMenu(hSub);
        } else {
            bOk = ::AppendMenuA(hMenu, uiFlags, pItem->m_nID, pItem->m_strText);
            // If several items are marked as default, the last one counts.
            if (pItem->m_bDefault) uiDefault = pItem->m_nID;
        }
        if (!bOk) {
            ::DestroyMenu(hMenu);
            return nullptr;
        }
    }
    if (uiDefault != (UINT)-1) ::SetMenuDefaultItem(hMenu, uiDefault, FALSE);
    return hMenu;
}

// Compares the ids and the shape of the two trees, level by level. Differences in text, picture or
// style do not make the buttons unequal here.
BOOL CKivPToolbarMenuButton::CompareWith(const CKivPToolbarButton& other) const {
    if (m_nID != other.m_nID) return FALSE;
    auto* pOther = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, const_cast<CKivPToolbarButton*>(&other));
    if (pOther == nullptr || pOther->m_listCommands.GetCount() != m_listCommands.GetCount()) return FALSE;
    POSITION p2 = pOther->m_listCommands.GetHeadPosition();
    for (POSITION p1 = m_listCommands.GetHeadPosition(); p1 != nullptr;) {
        auto* a = static_cast<CKivPToolbarMenuButton*>(m_listCommands.GetNext(p1));
        // The counts were found equal above, so p2 cannot run out before p1.
        auto* b = static_cast<CKivPToolbarMenuButton*>(pOther->m_listCommands.GetNext(p2));
        if (!a->CompareWith(*b)) return FALSE;
    }
    return TRUE;
}

void CKivPToolbarMenuButton::ResetImageToDefault() {
    CKivPToolbarButton::ResetImageToDefault();
    for (POSITION pos = m_listCommands.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPToolbarMenuButton*>(m_listCommands.GetNext(pos))->ResetImageToDefault();
}

// ---- The pop-up ------------------------------------------------------------------------------

CKivPPopupMenu* CKivPToolbarMenuButton::CreatePopupMenu() { return new CKivPPopupMenu; }

// Builds the Win32 menu, has the pop-up object made, works out the screen point and creates the
// window there. FALSE means that no new menu opened, which includes the case that this button's
// menu is open already.
BOOL CKivPToolbarMenuButton::OpenPopupMenu(CWnd* pWnd) {
    if (m_pPopupMenu != nullptr) return FALSE;
    if (pWnd == nullptr) pWnd = m_pWndParent;
    if (pWnd == nullptr) return FALSE;
    HMENU hMenu = CreateMenu();
    // A button that allows an empty menu goes on without a handle, and Create then receives null.
    if (hMenu == nullptr && !IsEmptyMenuAllowed()) return FALSE;
    CKivPPopupMenu* pPopup = CreatePopupMenu();
    if (pPopup == nullptr) {
        if (hMenu != nullptr) ::DestroyMenu(hMenu);
        return FALSE;
    }
    // An override of CreatePopupMenu may hand over a pop-up that already has its items. Those take
    // precedence, and the Win32 menu is dropped.
    if (pPopup->GetMenuItemCount() > 0 && hMenu != nullptr) {
        ::DestroyMenu(hMenu);
        hMenu = nullptr;
    }
    CRect rect = Rect();
    CPoint pt;
    int iDirection;
    auto* pPopupBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pWnd);
    auto* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, pWnd);
    if (pPopupBar != nullptr) {
        // A submenu: beside the parent pop-up, level with the item.
        pt = CPoint(0, rect.top - 2);
        pWnd->ClientToScreen(&pt);
        CRect rectParent;
        pPopupBar->GetParent()->GetWindowRect(&rectParent);
        // Replaces the x converted above, of which only y is kept. The parent's shadow strip is
        // taken off so that the submenu meets its visible edge: right edge 300 and shadow 4 give
        // 297.
        pt.x = rectParent.right + 1 - pPopupBar->GetPopup()->m_iShadowSize;
        iDirection = KivPDropRight;
    } else if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPMenuBar)) && !pBar->IsHorizontal()) {
        // A vertical menu bar has its neighbouring entries below the button, so the menu opens to
        // the right of it.
        pt = CPoint(rect.right, rect.top);
        pWnd->ClientToScreen(&pt);
        iDirection = KivPDropRight;
    } else {
        // For a button from (10, 0) to (60, 22) the three points are (58, 0), (58, 21) and (10,
        // 21). They overlap the button slightly, so no gap shows between it and the menu.
        if (m_bDropRight) pt = CPoint(rect.right - 2, rect.top);
        else if (pPopup->m_bRightAlign) pt = CPoint(rect.right - 2, rect.bottom - 1);
        else pt = CPoint(rect.left, rect.bottom - 1);
        pWnd->ClientToScreen(&pt);
        iDirection = KivPDropBelow;
    }
    // Both links are set before Create, because a pop-up that goes away during Create reports to
    // OnPopupGone through them. The test after a failure relies on that.
    m_pPopupMenu = pPopup;
    pPopup->m_pParentBtn = this;
    pPopup->m_iDropDirection = iDirection;
    if (!pPopup->Create(pWnd, pt.x, pt.y, hMenu, FALSE, FALSE)) {
        // A window that was never made does not delete itself.
        if (m_pPopupMenu == pPopup) {
            // The pointer being still set means the pop-up has not reported itself gone. Otherwise
            // pPopup may no longer exist and must not be touched.
            m_pPopupMenu = nullptr;
            if (pPopup->GetSafeHwnd() == nullptr) delete pPopup;
        }
        return FALSE;
    }
    // The button's own message window comes first. Without one, a submenu takes over that of the
    // pop-up it opens from, so nested levels share the same receiver.
    if (m_pWndMessage != nullptr) {
        pPopup->SetMessageWnd(m_pWndMessage);
    } else if (pPopupBar != nullptr && pPopupBar->GetPopup() != nullptr &&
               pPopupBar->GetPopup()->GetMessageWnd() != nullptr) {
        pPopup->SetMessageWnd(pPopupBar->GetPopup()->GetMessageWnd());
    }
    return TRUE;
}

// TRUE means that the menu was opened, closed or scheduled. FALSE means that nothing was done with
// a menu, as when the click hit the command part of a button that has both a command and an arrow.
BOOL CKivPToolbarMenuButton::OnClick(CWnd* pWnd, BOOL bDelay) {
    m_bClickedOnMenu = FALSE;
    const BOOL bUsableCommand = m_nID != 0 && m_nID != (UINT)-1;
    // On a bar, a button with a usable command and an arrow is split in two, and an undelayed
    // click opens the menu only from the arrow part. Without a usable command the whole button
    // opens it.
    if (m_bDrawDownArrow && !bDelay && !m_bMenuMode) {
        if (bUsableCommand) {
            CPoint pt;
            ::GetCursorPos(&pt);
            pWnd->ScreenToClient(&pt);
            CRect rect = Rect();
            const int k = CKivPToolBar::IsLargeIcons() ? 2 : 1;
            const CSize g = CKivPMenuImages::Size();
            CRect rectArrow = rect;
            // With the right edge at 100 and a glyph 9 wide, the arrow part starts at 89, or at 80
            // with large icons. A click at 95 opens the menu, one at 40 returns FALSE.
            if (m_bHorz) rectArrow.left = rect.right - g.cx * k - 2;
            else rectArrow.top = rect.bottom - g.cy * k - 2;
            m_bClickedOnMenu = rectArrow.PtInRect(pt);
            if (!m_bClickedOnMenu) return FALSE;
        } else {
            m_bClickedOnMenu = TRUE;
        }
    }
    // A usable command with neither an arrow nor the menu-only flag has no menu to toggle.
    if (!m_bClickedOnMenu && bUsableCommand && !m_bDrawDownArrow && !m_bMenuOnly) return FALSE;

    BOOL bChanged = FALSE;
    if (!ToggleMenu(pWnd, bDelay, bChanged)) return FALSE;
    if (bChanged && m_pWndParent != nullptr && ::IsWindow(m_pWndParent->GetSafeHwnd())) {
        CRect rect = Rect();
        rect.InflateRect(CKivPVisualManager::GetInstance()->shadowDepth, CKivPVisualManager::GetInstance()->shadowDepth);
        m_pWndParent->RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return TRUE;
}

BOOL CKivPToolbarMenuButton::ToggleMenu(CWnd* pWnd, BOOL bDelay, BOOL& bChanged) {
    bChanged = FALSE;
    auto* pMenuBar = DYNAMIC_DOWNCAST(CKivPMenuBar, m_pWndParent);
    if (m_pPopupMenu != nullptr) {
        CKivPPopupMenu* pPopup = m_pPopupMenu;
        pPopup->m_bCloseParentOnDestroy = FALSE;
        pPopup->DestroyWindow();  // tells this button through OnPopupGone
        // From here on pPopup must not be used, since a pop-up whose window was made deletes
        // itself with it.
        m_pPopupMenu = nullptr;
        if (pMenuBar != nullptr) pMenuBar->SetHot(-1);
    } else {
        auto* pPopupBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pWndParent);
        // The submenu opens later, so bChanged stays FALSE and OnClick repaints nothing. In
        // customise mode there is no delay.
        if (pPopupBar != nullptr && bDelay && !CKivPToolBar::IsCustomizeMode()) {
            pPopupBar->ScheduleSubMenu(this, 1);
            return TRUE;
        }
        // The menu dropped before is closed first, so it stays closed even if this one fails to
        // open. The bar hears of the new menu only after it has opened.
        if (pMenuBar != nullptr) pMenuBar->CloseDroppedMenu(this);
        if (!OpenPopupMenu(pWnd)) return FALSE;
        if (pMenuBar != nullptr) pMenuBar->OnMenuDropped(this);
    }
    bChanged = TRUE;
    return TRUE;
}

void CKivPToolbarMenuButton::OnCancelMode() {
    CKivPPopupMenu* pPopup = m_pPopupMenu;
    if (pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd())) {
        // A pop-up that is to be kept open stays linked, and the button keeps its look as well.
        if (pPopup->GetKeepOpen()) return;
        // The items have to be reset and saved while the pop-up still has them, so both steps come
        // before CloseMenu.
        pPopup->ResetItems();
        pPopup->SaveCustomizedItems();
        pPopup->m_bCloseParentOnDestroy = FALSE;
        pPopup->CloseMenu(FALSE);
    }
    // Also reached when the pop-up's window is already gone, so that no stale pointer makes the
    // button look dropped.
    m_pPopupMenu = nullptr;
    if (m_pWndParent != nullptr && ::IsWindow(m_pWndParent->GetSafeHwnd())) {
        CRect rect = Rect();
        rect.InflateRect(CKivPVisualManager::GetInstance()->shadowDepth, CKivPVisualManager::GetInstance()->shadowDepth);
        m_pWndParent->InvalidateRect(&rect);
        m_pWndParent->UpdateWindow();
    }
    m_bKeepHighlight = FALSE;
}

// Derives the text, arrow and menu-mode flags from the kind of window the button now stands on.
// Without a parent the flags stay as they were and just the pointer is cleared.
void CKivPToolbarMenuButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarButton::OnChangeParentWnd(pWndParent);
    if (pWndParent != nullptr) {
        const BOOL bHasItems = !m_listCommands.IsEmpty();
        if (pWndParent->IsKindOf(RUNTIME_CLASS(CKivPMenuBar))) {
            m_bText = TRUE;
            m_bImage = FALSE;
            // Unlike on other bars, id 0 alone earns no arrow here: such an entry shows one only
            // while m_bMenuArrows is on. Id -1 with items does get one.
            m_bDrawDownArrow = (m_nID != 0 && bHasItems) || CKivPMenuBar::m_bMenuArrows;
        } else {
            m_bDrawDownArrow = m_nID == 0 || bHasItems;
        }
        if (pWndParent->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar))) {
            m_bMenuMode = TRUE;
            m_bText = TRUE;
            // True for id 0 or for a row with items. DrawMenuItem asks for more before it paints
            // an arrow, so a separator without items shows none.
            m_bDrawDownArrow = !(m_nID != 0 && !bHasItems);
        } else {
            m_bMenuMode = FALSE;
        }
    }
    m_pWndParent = pWndParent;
}

void CKivPToolbarMenuButton::SetRadio() {
    m_bIsRadio = TRUE;
    if (m_pWndParent != nullptr && ::IsWindow(m_pWndParent->GetSafeHwnd())) {
        CRect rect;
        // Only the picture column is repainted, as the mark is drawn there and the text does not
        // change.
        GetImageRect(rect);
        m_pWndParent->InvalidateRect(&rect);
        m_pWndParent->UpdateWindow();
    }
}

CSize CKivPToolbarMenuButton::MenuImageSize() const {
    if (auto* pBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pWndParent)) return pBar->GetMenuImageSize();
    return CKivPToolBar::GetMenuImageSize();
}

void CKivPToolbarMenuButton::GetImageRect(CRect& rect) const {
    const int nMargin = CKivPVisualManager::GetInstance()->GetMenuImageMargin();
    rect = Rect();
    rect.left += nMargin;
    // With a margin of 3 and a picture 16 wide, a row starting at 0 has its picture column from 3
    // to 22.
    rect.right = rect.left + nMargin + MenuImageSize().cx;
}

void CKivPToolbarMenuButton::GetSeparatorInsets(int& left, int& right) {
    // A picture width of 16 gives 16 / 2 + 3 = 11. Being static, this goes by the general menu
    // picture size and not by that of a particular menu.
    left = CKivPToolBar::GetMenuImageSize().cx / 2 + 3;
    right = CKivPMenuImages::Size().cx;
}

// ---- Measuring -------------------------------------------------------------------------------

CString CKivPToolbarMenuButton::MenuItemText() const {
    CString strText = m_strText;
    // Outside a menu, and for system commands, separators and submenus, the text is returned
    // unchanged.
    if (!m_bMenuMode || IsSystemCommandId(m_nID) || m_nID == 0 || m_nID == (UINT)-1) return strText;
    // A text that brings its own shortcut after a tab keeps it.
    if (strText.Find('\t') >= 0) return strText;
    // The shortcut of the command from the frame's accelerators.
    CFrameWnd* pFrame = nullptr;
    if (m_pWndParent != nullptr) {
        CWnd* pOwner = m_pWndParent->GetOwner();
        // An owner that is itself a frame is used directly, any other window through its top-level
        // frame. The application's main window is the last resort.
        if (pOwner != nullptr) pFrame = pOwner->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pOwner)
                                                                                    : pOwner->GetTopLevelFrame();
    }
    if (pFrame == nullptr) pFrame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    HACCEL hAccel = pFrame != nullptr ? pFrame->m_hAccelTable : nullptr;
    if (hAccel == nullptr) return strText;
    ACCEL accels[256];
    const int n = ::CopyAcceleratorTableA(hAccel, accels, 256);
    for (int i = 0; i < n; i++) {
        // The first entry for the command decides; further shortcuts of the same command are not
        // shown.
        if (accels[i].cmd != m_nID) continue;
        CString strKey;
        if (accels[i].fVirt & FCONTROL) strKey += "Ctrl+";
        if (accels[i].fVirt & FSHIFT) strKey += "Shift+";
        if (accels[i].fVirt & FALT) strKey += "Alt+";
        if (accels[i].fVirt & FVIRTKEY) {
            char szKey[64] = {};
            // GetKeyNameText expects the scan code from bit 16 up, and type 0 of MapVirtualKey
            // turns a virtual key into a scan code.
            UINT uiScan = ::MapVirtualKeyA(accels[i].key, 0) << 16;
            // These keys share their scan codes with the numeric keypad. Bit 24 marks the extended
            // key; without it the keypad key's name would come back. VK_DELETE, scan code 0x53,
            // becomes 0x1530000.
            if (accels[i].key >= VK_PRIOR && accels[i].key <= VK_DELETE) uiScan |= 0x01000000;
            if (::GetKeyNameTextA(static_cast<LONG>(uiScan), szKey, sizeof(szKey)) > 0) {
                CString strName = szKey;
                // Key names come in capitals; shown as "Del", "Enter"...
                if (strName.GetLength() > 1) {
                    // Just the first character keeps its case, so "PAGE DOWN" turns into "Page
                    // down". A single letter skips this and stays a capital.
                    CString strRest = strName.Mid(1);
                    strRest.MakeLower();
                    strName = strName.Left(1) + strRest;
                }
                strKey += strName;
            } else {
                strKey += static_cast<char>(accels[i].key);
            }
        } else {
            // Without FVIRTKEY the entry holds a character code, which can be appended as it is.
            strKey += static_cast<char>(accels[i].key);
        }
        // "Save" with Ctrl+S becomes "Save", a tab and "Ctrl+S"; measuring and drawing split it
        // again at the tab.
        return strText + "\t" + strKey;
    }
    return strText;
}

CSize CKivPToolbarMenuButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    // Kept because OnClick needs the direction to find the arrow part, so it is stored even for a
    // hidden button.
    m_bHorz = bHorz;
    if (!IsVisible()) return CSize(0, 0);
    const int k = CKivPToolBar::IsLargeIcons() ? 2 : 1;
    const CSize g = CKivPMenuImages::Size();
    if (m_bMenuMode) {
        std::string label, shortcut;
        KivPSplitMenuText(static_cast<LPCSTR>(MenuItemText()), label, shortcut);
        const int nMargin = CKivPVisualManager::GetInstance()->GetMenuImageMargin();
        // With a margin of 3 and a picture 16 wide this is 6 + 16 + 3 + 5 = 30. DrawMenuItem
        // starts one pixel further right because it widens the picture box, and the spare pixels
        // added at the row's end cover that. Change the two together.
        const int nTextLeft = 2 * nMargin + MenuImageSize().cx + nMargin + 5;
        int cx = nTextLeft + TextWidth(pDC, label.c_str());
        if (!shortcut.empty()) cx += 20 + TextWidth(pDC, shortcut.c_str());
        // Room for the arrow and the right edge. A text start of 30, a label of 60, a shortcut of
        // 40 and a glyph of 9 give 30 + 60 + 20 + 40 + 17 = 167.
        cx += g.cx * k - 1 + 3 + 6;
        int cy = sizeDefault.cy;
        if (auto* pBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pWndParent)) cy = pBar->GetMenuRowHeight();
        return CSize(cx, cy);
    }
    CSize size = CKivPToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
    // With a glyph of 9 and a margin of 3 a horizontal button grows by 8 + 3 + 6 = 17 pixels.
    // Without an arrow it still grows by 9.
    const int nArrow = m_bDrawDownArrow ? (bHorz ? g.cx : g.cy) * k - 1 : 0;
    const int nMargin = CKivPVisualManager::GetInstance()->GetMenuImageMargin();
    if (bHorz) size.cx += nArrow + 3 + 2 * nMargin;
    else size.cy += nArrow + 3 + 2 * nMargin;
    return size;
}

// ---- Drawing ---------------------------------------------------------------------------------

void CKivPToolbarMenuButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                    BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                    BOOL bGrayDisabledButtons) {
    if (m_bMenuMode) {
        // A row whose submenu is open stays lit even when the mouse is elsewhere, unless
        // m_bKeepHighlight is set.
        DrawMenuItem(pDC, rect, pImages, bHighlight || (m_pPopupMenu != nullptr && !m_bKeepHighlight));
        return;
    }
    // Done before the style is saved, so the checked bit stays off after drawing as well.
    if (m_bMenuPaletteMode) m_nStyle &= ~TBBS_CHECKED_BIT;
    const UINT nOldStyle = m_nStyle;
    // Lent for the drawing only, so that the button looks pressed while its menu is open; the last
    // line takes it back.
    if (m_pPopupMenu != nullptr) m_nStyle |= TBBS_PRESSED_BIT;
    CRect rectMain = rect;
    const CSize g = GlyphSize();
    CRect rectArrow = rect;
    if (m_bDrawDownArrow) {
        if (bHorz) {
            // With the right edge at 100 and a glyph 9 wide the main part ends at 89 and the arrow
            // part starts at 88, one pixel inside it.
            rectMain.right -= g.cx + 2;
            rectArrow.left = rectMain.right - 1;
        } else {
            rectMain.bottom -= g.cy + 2;
            rectArrow.top = rectMain.bottom - 1;
        }
    }
    DrawButtonInterior(pDC, rect, bCustomizeMode, bHighlight || m_pPopupMenu != nullptr);
    const BOOL bOldFill = m_bDisableFill;
    // The interior was just filled across the whole button, arrow included. The base must not fill
    // its smaller part again, and the old flag returns once the label is drawn.
    m_bDisableFill = TRUE;
    CKivPToolbarButton::OnDraw(pDC, rectMain, pImages, bHorz, bCustomizeMode, bHighlight, FALSE, bGrayDisabledButtons);
    // The label (the base's border drawing was suppressed with it).
    if (m_bText && !m_strText.IsEmpty()) {
        const BOOL bDisabled = (m_nStyle & TBBS_DISABLED_BIT) != 0;
        const COLORREF clrOld =
            pDC->SetTextColor(bDisabled ? KivGlobalData().grayTextColor : KivGlobalData().buttonTextColor);
        CRect rectText = rectMain;
        if (m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) rectText.OffsetRect(1, 1);
        if (!(m_bImage && GetImage() >= 0 && pImages != nullptr) && bHorz)
            ::DrawTextA(pDC->GetSafeHdc(), m_strText, m_strText.GetLength(), &rectText,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        pDC->SetTextColor(clrOld);
    }
    m_bDisableFill = bOldFill;
    if (m_bDrawDownArrow) {
        // The arrow moves by the same pixel as the label, so that the pressed button shifts as a
        // whole.
        if ((m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) || m_pPopupMenu != nullptr) rectArrow.OffsetRect(1, 1);
        const int id = (!bHorz || m_bMenuOnly) ? CKivPMenuImages::IdArowRight : CKivPMenuImages::IdArowDown;
        CKivPMenuImages::DrawCentred(pDC, id, rectArrow,
                                     (m_nStyle & TBBS_DISABLED_BIT) ? CKivPMenuImages::ImageGray
                                                                    : CKivPMenuImages::ImageBlack);
    }
    if (!bCustomizeMode && bDrawBorder) {
        CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
        // Pressed, checked or open comes before hot. A disabled or indeterminate button gets no
        // hot border.
        if ((m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) || m_pPopupMenu != nullptr)
            pTheme->OnDrawButtonBorder(pDC, this, rect, 1);
        else if (bHighlight && !(m_nStyle & (TBBS_DISABLED_BIT | TBBS_INDETERMINATE_BIT)))
            pTheme->OnDrawButtonBorder(pDC, this, rect, 2);
    }
    m_nStyle = nOldStyle;
}

BOOL CKivPToolbarMenuButton::HasMenuImage() const {
    // In a menu the picture shows whenever the item has one (its own
    // show-image flag is the tool bar's), unless the command is listed as
    // shown without pictures.
    CKivPCommandManager* pCommands = GetCommandManager();
    return GetImage() >= 0 && !(pCommands != nullptr && pCommands->IsMenuItemWithoutImage(m_nID));
}

// Paints a row from back to front: the interior, then a picture, mark or system glyph, then the
// text and the arrow. The first of picture, mark and glyph that applies is used, which bImageDrawn
// tracks.
void CKivPToolbarMenuButton::DrawMenuItem(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHighlight) {
    CKivPSystemData& g = KivGlobalData();
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    auto* pBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pWndParent);
    const BOOL bDisabled = (m_nStyle & TBBS_DISABLED_BIT) != 0;
    const BOOL bChecked = (m_nStyle & TBBS_CHECKED_BIT) != 0;
    const BOOL bDefault = pBar != nullptr && m_nID != 0 && m_nID != (UINT)-1 && !m_bMenuOnly &&
                          m_nID == pBar->m_uiDefaultMenuCmdId;
    const int nMargin = pTheme->GetMenuImageMargin();

    CRect rectImage;
    GetImageRect(rectImage);
    // One pixel wider at each side and one shorter at top and bottom. The text start and the
    // highlight's left edge below are counted from this widened box.
    rectImage.InflateRect(1, -1);
    // Paired with RestoreDC at the end, which undoes the clipping, colours, background mode and
    // any font still selected.
    const int nSave = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    // The row as the look fills it: the menu's background, a rarely used
    // item's shading, a checked picture's box and, in the flat looks, the
    // hot row under the picture.
    DrawButtonInterior(pDC, rect, CKivPToolBar::IsCustomizeMode(), bHighlight);

    // Items copied from a locked bar index that bar's own pictures, drawn
    // at its size; the strip opened here closes before the caller's goes on.
    CKivPButtonImagesDrawState dsRelated;
    // Stays null unless PrepareDraw has succeeded, so that EndDraw runs only for a strip that was
    // opened here.
    CKivPButtonImages* pRelated = nullptr;
    if (pBar != nullptr && pBar->m_pRelatedToolbar != nullptr && pBar->m_pRelatedToolbar->IsLocked()) {
        pImages = pBar->m_pRelatedToolbar->GetImagesForMenuButton();
        if (pImages != nullptr) {
            pImages->SetTransparentColor(g.buttonFaceColor);
            if (pImages->PrepareDraw(dsRelated, pBar->m_pRelatedToolbar->GetImageSize())) pRelated = pImages;
            else pImages = nullptr;
        }
    }
    struct EndRelated {
        CKivPButtonImages*& p;
        CKivPButtonImagesDrawState& ds;
        // Runs when the function is left. It holds references, so it sees the value pRelated has
        // by then and not the one from its construction.
        ~EndRelated() {
            if (p != nullptr) p->EndDraw(ds);
        }
    } endRelated{pRelated, dsRelated};

    BOOL bImageDrawn = FALSE;
    if (HasMenuImage() && pImages != nullptr) {
        const CSize sizeImage = pImages->GetDrawImageSize();
        // Centred in the box: a picture 16 wide in a box of 21 starts 2 pixels in, as the division
        // drops the half.
        CPoint pt(rectImage.left + (rectImage.Width() - sizeImage.cx) / 2,
                  rectImage.top + (rectImage.Height() - sizeImage.cy) / 2);
        if (bChecked && pTheme->IsOffsetPressedButton()) pt.Offset(1, 1);
        pImages->Draw(pDC, pt.x, pt.y, GetImage(), FALSE, bDisabled);
        bImageDrawn = TRUE;
    }
    // A checked item that has a picture shows no mark of its own here.
    if (!bImageDrawn && bChecked) {
        // The look frames the mark's box; the item's own mark goes on top,
        // so that a radio bullet and a disabled item's grey survive it.
        pTheme->OnDrawMenuImageFrame(pDC, rectImage, bHighlight);
        CKivPMenuImages::DrawCentred(pDC, m_bIsRadio ? CKivPMenuImages::IdRadio : CKivPMenuImages::IdCheck, rectImage,
                                     bDisabled ? CKivPMenuImages::ImageGray : CKivPMenuImages::ImageBlack);
        bImageDrawn = TRUE;
    }
    if (!bImageDrawn) {
        int id = -1;
        switch (m_nID) {
        case SC_MINIMIZE: id = CKivPMenuImages::IdMinimize; break;
        case SC_MAXIMIZE: id = CKivPMenuImages::IdMaximize; break;
        case SC_CLOSE: id = CKivPMenuImages::IdClose; break;
        case SC_RESTORE: id = CKivPMenuImages::IdRestore; break;
        default: break;
        }
        // bImageDrawn is left FALSE for these glyphs, so the highlight below starts right at the
        // box's edge, without the one-pixel gap.
        if (id >= 0) CKivPMenuImages::DrawCentred(pDC, id, rectImage);
    }

    // The text: label, then the shortcut right-aligned before the arrow room.
    CRect rectText = rect;
    rectText.left = rectImage.right + nMargin + 5;
    COLORREF clrText;
    if (bHighlight) {
        CRect rectFill = rect;
        rectFill.left = rectImage.right + (bImageDrawn ? 1 : 0);
        rectFill.right = rect.right - 1;
        // clrText has no value yet on this path. The theme has to set it, because the text and the
        // arrow below are both drawn with it.
        pTheme->OnHighlightMenuItem(pDC, this, rectFill, clrText);
    } else {
        clrText = bDisabled ? g.grayTextColor : g.buttonTextColor;
    }
    CFont* pOldFont = bDefault ? pDC->SelectObject(&g.boldFont) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    std::string label, shortcut;
    KivPSplitMenuText(static_cast<LPCSTR>(MenuItemText()), label, shortcut);
    // On an embossed look a disabled item that is not hot is drawn twice: first one pixel right
    // and down in the highlight colour, then in the text colour on top.
    auto drawText = [&](const std::string& s, CRect r, UINT uiFormat) {
        if (s.empty()) return;
        if (bDisabled && !bHighlight && pTheme->IsEmbossDisabledImage()) {
            CRect rEtched = r;
            rEtched.OffsetRect(1, 1);
            pDC->SetTextColor(g.buttonHighlightColor);
            ::DrawTextA(pDC->GetSafeHdc(), s.c_str(), static_cast<int>(s.size()), &rEtched, uiFormat);
        }
        pDC->SetTextColor(clrText);
        ::DrawTextA(pDC->GetSafeHdc(), s.c_str(), static_cast<int>(s.size()), &r, uiFormat);
    };
    // An item marked as wider than its menu may be shows its label
    // shortened, "..." at its end.
    drawText(label, rectText, DT_SINGLELINE | DT_VCENTER | (m_bWholeText ? 0 : DT_END_ELLIPSIS));
    CRect rectShortcut = rectText;
    // The shortcut ends before the arrow column: with the row's right edge at 167 and a glyph of 9
    // it ends at 155.
    rectShortcut.right = rect.right - 3 - CKivPMenuImages::Size().cx;
    drawText(shortcut, rectShortcut, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    if (pOldFont != nullptr) pDC->SelectObject(pOldFont);

    // The submenu arrow from the Marlett font; where the system has no
    // Marlett (the font mapper would draw the digit), the library's glyph.
    if (m_nID == (UINT)-1 || m_bMenuOnly || (m_bDrawDownArrow && !m_listCommands.IsEmpty())) {
        // Selected first so that GetTextFace can tell which face the system really supplied for
        // it.
        CFont* pOld = pDC->SelectObject(&g.symbolFont);
        char szFace[LF_FACESIZE] = {};
        ::GetTextFaceA(pDC->GetSafeHdc(), LF_FACESIZE, szFace);
        CRect rectArrow = rect;
        rectArrow.right -= 2;
        if (lstrcmpiA(szFace, "Marlett") == 0) {
            // In Marlett the character 6 is an arrow pointing down and 4 one pointing right.
            pDC->SetTextColor(clrText);
            ::DrawTextA(pDC->GetSafeHdc(), m_bArrowDown ? "6" : "4", 1, &rectArrow,
                        DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            pDC->SelectObject(pOld);
        } else {
            pDC->SelectObject(pOld);
            rectArrow.left = rectArrow.right - CKivPMenuImages::Size().cx - 2;
            // White on a dark highlight, as the item's text.
            const int nState = bDisabled                        ? CKivPMenuImages::ImageGray
                               : clrText == RGB(255, 255, 255) ? CKivPMenuImages::ImageWhite
                                                                : CKivPMenuImages::ImageBlack;
            CKivPMenuImages::DrawCentred(pDC, m_bArrowDown ? CKivPMenuImages::IdArowDown : CKivPMenuImages::IdArowRight,
                                         rectArrow, nState);
        }
    }
    pDC->RestoreDC(nSave);
}

BOOL CKivPToolbarMenuButton::OnBeforeDrag() const {
    CKivPPopupMenu* pPopup = m_pPopupMenu;
    if (pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd())) {
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        // Cancels what the pop-up's items have open, while the pop-up itself is not closed. The
        // answer is TRUE either way, so the drag is not held up.
        for (int i = 0; i < pBar->GetCount(); i++)
            if (CKivPToolbarButton* pItem = pBar->GetButton(i)) pItem->OnCancelMode();
    }
    return TRUE;
}

void CKivPToolbarMenuButton::OnAfterAltDrop() {
    auto* pBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pWndParent);
    CKivPPopupMenu* pPopup = pBar != nullptr ? pBar->GetPopup() : nullptr;
    // A button that does not stand on a pop-up's bar has nothing to save here.
    if (pPopup != nullptr) pPopup->SaveCustomizedItems();
}
