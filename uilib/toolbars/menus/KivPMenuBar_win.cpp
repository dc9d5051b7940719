/*
 * Turns Win32 menus into a row of title buttons on a docking tool bar and steers how their popups
 * open by mouse and keyboard. The menu shown is held in m_hMenu, and the buttons on the bar are
 * its working copy: switching menus stores them in a shared cache under the menu's handle, then
 * loads or builds those of the next menu. Saving and loading state use the bar itself as
 * workspace, bringing one menu after another onto it. The buttons of a maximised MDI child are
 * laid over this row and must be taken off before the titles are cached or written. For the
 * keyboard, m_iHighlighted marks the title that keys act on, and most of the key and timer code
 * depends on it.
 */
#include "KivPMenuBar.h"

#include "KivPFrameCore.h"
#include "KivPHelpComboBoxButton.h"
#include "KivPMdiChildButtons.h"
#include "KivPMenuPage.h"
#include "KivPMenuIdTable.h"
#include "KivPMenuStateCache.h"
#include "KivPPopupMenu.h"
#include "KivPRegistry.h"
#include "KivPSystemData.h"
#include "KivPToolbarMenuButton.h"
#include <algorithm>
#include "afxdocview.h"

IMPLEMENT_SERIAL(CKivPMenuBar, CKivPToolBar, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CKivPMenuBar, CKivPToolBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_TIMER()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

BOOL CKivPMenuBar::m_bMenuArrows = FALSE;

namespace {
// Resting this long on the title of an open menu brings its hidden items.
const UINT_PTR kTimerShowAll = 1;
// In milliseconds, so the pointer has to rest for five seconds.
const UINT kShowAllDelay = 5000;

// The keys walk the titles, never the window buttons of a maximised child.
BOOL IsTitle(const CKivPToolbarButton* pButton) {
    // A title without a rectangle was not placed by the layout, so the keys must skip it. The
    // system menu button at the row's start is not ruled out here, so the keys can reach it.
    return pButton != nullptr && !pButton->IsSeparator() && !pButton->m_bIsHidden && !pButton->Rect().IsRectEmpty() &&
           !const_cast<CKivPToolbarButton*>(pButton)->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButtonsButton));
}
}  // namespace

// Member defaults come from the class declaration; the window itself is made later by Create or
// CreateEx.
CKivPMenuBar::CKivPMenuBar() = default;

// The bar owns the shown menu and the default menu. Both members often hold one handle, so the
// first line leaves that case to the second and the menu is destroyed once. IsMenu skips handles
// that were destroyed elsewhere.
CKivPMenuBar::~CKivPMenuBar() {
    if (m_hMenu != nullptr && m_hMenu != m_hDefaultMenu && ::IsMenu(m_hMenu)) ::DestroyMenu(m_hMenu);
    if (m_hDefaultMenu != nullptr && ::IsMenu(m_hDefaultMenu)) ::DestroyMenu(m_hDefaultMenu);
}

// Fixes the style to flat and the borders to one pixel on each side; CreateEx does the work.
BOOL CKivPMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

// The parent is noted before the window exists, so that message handlers running during creation
// already find it. With a parent that is no CFrameWnd the member is null, and later code either
// does without the frame or asks GetTopLevelFrame.
BOOL CKivPMenuBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
    m_pParentFrame = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
    return CKivPToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID);
}

int CKivPMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    // The title in the program's language (string 16006), English without it.
    CString strTitle;
    if (!strTitle.LoadString(16006) || strTitle.IsEmpty()) strTitle = "Menu Bar";
    SetWindowText(strTitle);
    // CBRS_HIDE_INPLACE lets the bar disappear while an object is being edited in place and brings
    // its own menus.
    SetBarStyle(GetBarStyle() | CBRS_HIDE_INPLACE);
    MeasureWindowButtons();
    return 0;
}

void CKivPMenuBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CKivPToolBar::OnSettingChange(uFlags, lpszSection);
    // The size must be measured again before AdjustLayout, because the placement of the window
    // buttons reads it.
    MeasureWindowButtons();
    AdjustLayout();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

void CKivPMenuBar::MeasureWindowButtons() {
    // The caption glyph's square less the edge the system draws round it:
    // the window buttons are as large as those of a child's own caption.
    const int n = ::GetSystemMetrics(SM_CXMENUSIZE);
    // DFCS_ADJUSTRECT makes DrawFrameControl shrink this rectangle to the inside of the edge. With
    // n = 19 and an edge of two pixels, 19 by 19 becomes 15 by 15. The drawing goes to a bitmap in
    // memory and is thrown away; the shrunk rectangle is what counts.
    RECT rect = {0, 0, n, n};
    HDC hdcScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hdcScreen);
    HBITMAP hbmp = ::CreateCompatibleBitmap(hdcScreen, n, n);
    // The former bitmap is kept so that it can be selected back: a bitmap still selected into a
    // device context cannot be deleted.
    HGDIOBJ hOld = ::SelectObject(hdc, hbmp);
    ::DrawFrameControl(hdc, &rect, DFC_CAPTION, DFCS_ADJUSTRECT);
    ::SelectObject(hdc, hOld);
    ::DeleteObject(hbmp);
    ::DeleteDC(hdc);
    ::ReleaseDC(nullptr, hdcScreen);
    m_sizeWindowButton = CSize(rect.right - rect.left, rect.bottom - rect.top);
}

void CKivPMenuBar::OnDestroy() {
    // The cache outlives this window and is keyed by menu handle. Windows may hand out the same
    // handle value again, so entries left behind could be taken for those of another menu.
    for (HMENU hMenu : m_cachedMenus) KivMenuStateCache().RemoveMenu(hMenu);
    m_cachedMenus.clear();
    CKivPToolBar::OnDestroy();
}

// ---- Building --------------------------------------------------------------------------------

void CKivPMenuBar::CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu, BOOL bForceUpdate) {
    // Focus leaves the bar first, since the buttons that the keyboard mode refers to may be
    // replaced below.
    if (GetFocus() == this && m_pParentFrame != nullptr) m_pParentFrame->SetFocus();
    // The same menu, not forced and not customising, needs no new buttons. While customising, the
    // code goes on: the bar is saved to the cache and read back from it.
    if (hMenu == m_hMenu && !IsCustomizeMode() && !bForceUpdate) {
        AdjustLayout();
        return;
    }
    // What the user made of the menu shown so far stays with that menu. The
    // frame hands the same menu back each time it is activated: while
    // customising, that is after every press on a bar, and the bar must come
    // back as the user left it, not as it was cached before. A forced update
    // rebuilds from the menu itself and keeps nothing of the bar.
    // The window buttons of a maximised child come back below.
    SetMaximizeMode(FALSE, nullptr, FALSE);
    // One case drops the buttons unsaved: a forced update of the menu already shown. A forced
    // change to a different menu still saves the old one. The window buttons are off the bar by
    // now, so they do not get into the cache.
    if (m_hMenu != nullptr && ::IsMenu(m_hMenu) && (hMenu != m_hMenu || !bForceUpdate)) SaveCurrentToCache();
    // The tear-off ids of the menu shown go back; the new menu's are taken.
    if (hMenu != m_hMenu) {
        if (CKivPMenuIdTable* pTable = CKivPMenuIdTable::GetInstance()) {
            pTable->ReleaseMenuIds(m_hMenu);
            pTable->ScanSubMenus(hMenu);
        }
    }
    m_hMenu = hMenu;
    if (bDefaultMenu) m_hDefaultMenu = hMenu;
    // The handle is recorded even when it is null or no menu; the titles on the bar then stay as
    // they were.
    if (hMenu == nullptr || !::IsMenu(hMenu)) return;
    // The cache holds what the user changed and so goes before the menu's own items. A menu shown
    // for the first time is not in it and is built.
    if (bForceUpdate || !LoadFromCache(hMenu)) BuildFromMenu(hMenu);
    // Comes before the layout below, so that the buttons of a maximised child have their place in
    // it.
    SyncMaximizeMode();
    if (GetSafeHwnd() != nullptr) {
        AdjustLayout();
        RebuildAccelerators();
        AdjustDockingLayout();
    }
}

// Replaces the whole row by one button for each top-level item. GetMenuItemID tells the kinds
// apart: 0 is a separator, -1 an item with a submenu, and other values are commands that sit
// directly on the bar.
void CKivPMenuBar::BuildFromMenu(HMENU hMenu) {
    RemoveAllButtons();
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        const UINT uiID = ::GetMenuItemID(hMenu, i);
        // The zeroed buffer gives an empty title for an item without text; longer texts are cut to
        // fit.
        char szText[256] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), szText, sizeof(szText) - 1, MF_BYPOSITION);
        if (uiID == 0) {
            InsertSeparator();
            continue;
        }
        // A popup title gets command id 0 and its submenu. A direct item, say with id 101, gets id
        // 101 and a null menu, which is how OnMenuKey later tells whether to open a menu or to
        // send a command.
        auto* pButton = uiID == (UINT)-1 ? new CKivPToolbarMenuButton(0, ::GetSubMenu(hMenu, i), -1, szText)
                                         : new CKivPToolbarMenuButton(uiID, nullptr, -1, szText);
        if (uiID == (UINT)-1) pButton->SetTearOff(CKivPMenuIdTable::TakeItemId(pButton->m_strText));
        pButton->m_bText = TRUE;
        pButton->m_bImage = FALSE;
        // The bar owns the button once it is inserted. A negative index means that it was refused,
        // and it must be freed here.
        if (InsertButtonPtr(pButton) < 0) delete pButton;
    }
    // RemoveAllButtons took the help combo too, so it is put back at the end of the row.
    AddHelpCombobox();
}

void CKivPMenuBar::AddHelpCombobox() {
    // An id of 0 means that the combo is switched off. The search by id keeps a second call from
    // adding another one.
    if (m_uiHelpComboID == 0 || CommandToIndex(m_uiHelpComboID) >= 0) return;
    auto* pHelp = new CHelpComboBoxButton(m_uiHelpComboID, m_nHelpComboWidth, m_strHelpComboPrompt);
    if (InsertButtonPtr(pHelp) < 0) delete pHelp;
}

// The settings are kept even when no menu is shown yet; BuildFromMenu then adds the combo with the
// first menu. A width of 0 or less becomes 150, and a null prompt an empty text.
void CKivPMenuBar::EnableHelpCombobox(UINT uiID, LPCTSTR lpszPrompt, int nComboBoxWidth) {
    m_uiHelpComboID = uiID;
    m_nHelpComboWidth = nComboBoxWidth > 0 ? nComboBoxWidth : 150;
    m_strHelpComboPrompt = lpszPrompt != nullptr ? lpszPrompt : "";
    if (m_hMenu == nullptr || uiID == 0) return;
    AddHelpCombobox();
    if (GetSafeHwnd() != nullptr) AdjustLayout();
}

CHelpComboBoxButton* CKivPMenuBar::GetHelpCombobox() const {
    if (m_uiHelpComboID == 0) return nullptr;
    // Searched from the back, because the combo is added at the end of the row.
    for (int i = GetCount() - 1; i >= 0; i--)
        if (auto* pHelp = DYNAMIC_DOWNCAST(CHelpComboBoxButton, GetButton(i))) return pHelp;
    return nullptr;
}

// The handle goes into the shared cache and once into this bar's own list. That list decides what
// LoadFromCache may read and what OnDestroy removes, so the two have to be changed together.
void CKivPMenuBar::SaveToCache(HMENU hMenu) {
    if (hMenu == nullptr) return;
    KivMenuStateCache().SaveMenuBar(hMenu, this, GetCount());
    if (!IsCached(hMenu)) m_cachedMenus.push_back(hMenu);
}

BOOL CKivPMenuBar::IsCached(HMENU hMenu) const {
    for (HMENU h : m_cachedMenus)
        if (h == hMenu) return TRUE;
    return FALSE;
}

BOOL CKivPMenuBar::LoadFromCache(HMENU hMenu) {
    // Only what this bar put there: another bar's menu may have had the handle.
    return hMenu != nullptr && IsCached(hMenu) && KivMenuStateCache().LoadMenuBar(hMenu, this);
}

// Lists the document types that have a menu of their own. One without a shared menu or resource id
// is left out, since the id serves as the key of its saved state and as the source for a reset.
// The list is empty while menus per document type are off.
std::vector<CMultiDocTemplate*> CKivPMenuBar::GetTemplates() const {
    std::vector<CMultiDocTemplate*> templates;
    CWinApp* pApp = AfxGetApp();
    if (!m_bPerTemplateMenus || pApp == nullptr) return templates;
    for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos != nullptr;) {
        auto* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, pApp->GetNextDocTemplate(pos));
        if (pTemplate != nullptr && pTemplate->m_hMenuShared != nullptr && pTemplate->m_nIDResource != 0)
            templates.push_back(pTemplate);
    }
    return templates;
}

// Moves the frame's menu to the bar: the one attached to its window if there is one, else the one
// loaded from the resource. On FALSE neither the frame nor the bar was changed.
BOOL CKivPMenuBar::TakeFrameMenu(CFrameWnd* pFrame, UINT uiMenuResId) {
    if (pFrame == nullptr) return FALSE;
    HMENU hMenu = ::GetMenu(pFrame->GetSafeHwnd());
    if (hMenu == nullptr && uiMenuResId != 0) hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(uiMenuResId));
    if (hMenu == nullptr) return FALSE;
    // The frame keeps no Win32 menu of its own: the bar shows it.
    ::SetMenu(pFrame->GetSafeHwnd(), nullptr);
    // With this handle left in place, MFC would have a default menu to put back on the frame.
    pFrame->m_hMenuDefault = nullptr;
    m_uiDefMenuResId = uiMenuResId;
    // Marked as default and forced, so the titles come from the menu itself and the bar becomes
    // its owner.
    CreateFromMenu(hMenu, TRUE, TRUE);
    return TRUE;
}

// ---- Layout ----------------------------------------------------------------------------------

int CKivPMenuBar::GetRowHeight() const {
    // Relies on m_bHasImages, which CalcMaxButtonHeight works out; until that has run, the flag
    // describes the row as it was before.
    if (m_bHasImages) return GetButtonSize().cy;
    // The tallest of three heights wins. With no button size set this gives 22 - 2 = 20; a system
    // menu height of 19 and a text height of 13 + 4 = 17 leave it at 20, while a text height of 20
    // raises the row to 24.
    const int nHeight = (m_sizeMenuButton.cy > 0 ? m_sizeMenuButton.cy : 22) - 2;
    const int nMin = ::GetSystemMetrics(IsHorizontal() ? SM_CYMENU : SM_CXMENUSIZE);
    const int nText = KivGlobalData().textHeight + 4;
    int n = nHeight > nMin ? nHeight : nMin;
    return n > nText ? n : nText;
}

int CKivPMenuBar::GetColumnWidth() const {
    if (m_bHasImages) return GetButtonSize().cx;
    // Without a set size the width is 23 - 2 = 21, reduced by two in the same way as the height.
    return (m_sizeMenuButton.cx > 0 ? m_sizeMenuButton.cx : 23) - 2;
}

// Also sets m_bHasImages, which GetRowHeight and GetColumnWidth read afterwards. The buttons
// skipped in the loop have pictures of their own kind, which must not turn a plain text row into a
// tall one.
int CKivPMenuBar::CalcMaxButtonHeight() {
    // A title that shows a picture makes the row as tall as a tool bar's.
    m_bHasImages = FALSE;
    for (int i = 0; i < GetCount(); i++) {
        CKivPToolbarButton* pButton = GetButton(i);
        if (pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButtonsButton)) ||
            pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)) || pButton == m_pCustomizeBtn)
            continue;
        if (pButton->m_bImage && pButton->GetImage() >= 0) {
            m_bHasImages = TRUE;
            break;
        }
    }
    return GetRowHeight();
}

CSize CKivPMenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // The base is asked without stretching for the size of the contents; the stretching follows
    // below and changes the length alone.
    CSize size = CKivPToolBar::CalcFixedLayout(FALSE, bHorz);
    if (!m_bStretched || IsFloating()) return size;
    // Docked, the bar takes the whole length of its side.
    CWnd* pSite = GetParent();
    if (pSite == nullptr) return size;
    CRect rect;
    pSite->GetClientRect(&rect);
    // The site can be shorter than the frame's client area while docking is under way. With a site
    // 600 wide and a frame 800 wide, 800 is taken.
    if (m_pParentFrame != nullptr && pSite != m_pParentFrame) {
        CRect rectFrame;
        m_pParentFrame->GetClientRect(&rectFrame);
        if (bHorz ? rectFrame.Width() > rect.Width() : rectFrame.Height() > rect.Height()) rect = rectFrame;
    }
    // The longer of side and contents counts, so the row is not cut: contents of 900 on a side of
    // 800 give 900.
    if (bHorz) size.cx = rect.Width() > size.cx ? rect.Width() : size.cx;
    else size.cy = rect.Height() > size.cy ? rect.Height() : size.cy;
    (void)bStretch;
    return size;
}

// 65535 is the mark that StretchBar looks for to find out the missing length itself. A floating
// bar, or one that does not stretch, answers as a plain tool bar does.
int CKivPMenuBar::IsShrunk() const {
    if (m_bStretched && !IsFloating()) return 65535;
    return CKivPToolBar::IsShrunk();
}

int CKivPMenuBar::StretchBar(int nLength, HDWP* pHdwp) {
    // Turns the mark into real pixels: a layout 800 long and a window of 650 ask the base for 150
    // more. A bar already long enough returns 0 and is left alone. Other lengths are passed on as
    // they came.
    if (nLength == 65535 && IsShrunk() == 65535) {
        const BOOL bHorz = IsHorizontal();
        const CSize size = CalcFixedLayout(TRUE, bHorz);
        CRect rect;
        GetWindowRect(rect);
        nLength = bHorz ? size.cx - rect.Width() : size.cy - rect.Height();
        if (nLength <= 0) return 0;
    }
    return CKivPToolBar::StretchBar(nLength, pHdwp);
}

// ---- Menus -----------------------------------------------------------------------------------

void CKivPMenuBar::CloseDroppedMenu(CKivPToolbarMenuButton* pExcept) {
    // A menu passed as pExcept stays open, which lets DropNeighbour call this even when the
    // neighbour it found is the open one.
    CKivPToolbarMenuButton* pDropped = GetDroppedDownMenu();
    if (pDropped != nullptr && pDropped != pExcept) pDropped->OnCancelMode();
}

// Makes the button the current title and starts the waiting time anew. A button that is not on
// this bar is ignored. Both the old and the new title are repainted, after the index has changed,
// so that each is drawn in its new state.
void CKivPMenuBar::OnMenuDropped(CKivPToolbarMenuButton* pButton) {
    const int i = ButtonToIndex(pButton);
    if (i < 0) return;
    KillTimer(kTimerShowAll);
    if (GetSafeHwnd() != nullptr) SetTimer(kTimerShowAll, kShowAllDelay, nullptr);
    const int iOld = m_iHighlighted;
    m_iHot = m_iHighlighted = i;
    InvalidateButton(iOld);
    InvalidateButton(i);
}

void CKivPMenuBar::SetHot(int iHot) {
    CKivPToolbarMenuButton* pDropped = GetDroppedDownMenu();
    if (pDropped != nullptr) {
        // While a menu is open, the mouse over another title opens that
        // title's menu; leaving the titles keeps the open one lit.
        if (iHot < 0 || iHot == m_iHighlighted) return;
        auto* pNew = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(GetButton(iHot)));
        if (pNew == nullptr || pNew == pDropped) return;
        // The open menu closes first. OnMenuDropped then moves the highlight before OnClick, so
        // the index already names the new title while its menu opens.
        pDropped->OnCancelMode();
        OnMenuDropped(pNew);
        pNew->OnClick(this, FALSE);
        // OnMenuDropped started the timer before it was known whether the menu would open. It runs
        // on only if there is an open menu to complete.
        KillTimer(kTimerShowAll);
        if (pNew->IsDroppedDown()) SetTimer(kTimerShowAll, kShowAllDelay, nullptr);
        UpdateWindow();
        return;
    }
    // The menu mode is over: menus hide their rarely used items again.
    CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
    CKivPToolBar::SetHot(iHot);
}

void CKivPMenuBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerShowAll) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until it is killed; one shot per opened menu is wanted.
    KillTimer(kTimerShowAll);
    CKivPToolbarMenuButton* pDropped = GetDroppedDownMenu();
    // In five seconds the menu may have closed or the highlight moved to another title, and then
    // the waiting time no longer applies.
    if (pDropped == nullptr || GetButton(m_iHighlighted) != pDropped) return;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CKivPPopupMenu* pPopup = pDropped->GetPopupMenu();
    // The pointer must still be on the title. If the user has gone down into the menu, it must not
    // grow under the mouse.
    if (pDropped->Rect().PtInRect(pt) && pPopup != nullptr && !pPopup->GetMenuBar()->m_bAreAllCommandsShown)
        pPopup->ShowAllCommands();
}

void CKivPMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click on a title asks for its whole menu: the rarely used
    // items too.
    const int iButton = HitTest(point);
    auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(GetButton(iButton)));
    if (pMenu == nullptr || pMenu->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton)) || IsCustomizeMode() ||
        !m_bRecentlyUsedMenus) {
        CKivPToolBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    // The flag is shared by the popups as a whole, so it is set before the menu opens again and
    // must be cleared later: SetHot does so once no menu is open, and Escape in OnMenuKey does
    // too.
    CKivPPopupMenu::m_bForceShowAllCommands = TRUE;
    // The first click of the pair may have opened the short menu; it has to close before the full
    // one can open.
    pMenu->OnCancelMode();
    if ((pMenu->m_nStyle & TBBS_DISABLED_BIT) || pMenu->GetCommands().IsEmpty() || !pMenu->OpenPopupMenu(this))
        return;
    OnMenuDropped(pMenu);
    UpdateWindow();
}

// FALSE means that no menu was open and nothing was moved, so the caller still has the key to deal
// with.
BOOL CKivPMenuBar::PrevMenu() {
    if (GetDroppedDownMenu() == nullptr) return FALSE;
    DropNeighbour(-1);
    return TRUE;
}

BOOL CKivPMenuBar::NextMenu() {
    if (GetDroppedDownMenu() == nullptr) return FALSE;
    DropNeighbour(1);
    return TRUE;
}

// Closes the open menu and opens that of the next title in the given direction, -1 or 1, going
// round at the ends.
void CKivPMenuBar::DropNeighbour(int nStep) {
    const int nCount = GetCount();
    if (nCount == 0) return;
    int i = m_iHighlighted < 0 ? 0 : m_iHighlighted;
    for (int n = 0; n < nCount; n++) {
        // Adding nCount keeps the value from going negative: from index 0 of 5, a step of -1 gives
        // (0 - 1 + 5) % 5 = 4. The loop takes at most one full round, so with no title on the bar
        // it ends where it began.
        i = (i + nStep + nCount) % nCount;
        if (IsTitle(GetButton(i))) break;
    }
    auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(GetButton(i)));
    if (pMenu == nullptr) return;
    CloseDroppedMenu(pMenu);
    OnMenuDropped(pMenu);
    // If the round led back to the title already open, it is not opened twice. The Home key sent
    // to a newly opened popup lets the keyboard start at its top.
    if (!pMenu->IsDroppedDown() && !pMenu->GetCommands().IsEmpty() && pMenu->OpenPopupMenu(this))
        if (CKivPPopupMenu* pPopup = pMenu->GetPopupMenu()) pPopup->SendMessage(WM_KEYDOWN, VK_HOME);
    UpdateWindow();
}

// TRUE means that the click has been dealt with. It is returned for a disabled window button too,
// so that nothing else tries to run it as a command.
BOOL CKivPMenuBar::OnSendCommand(const CKivPToolbarButton* pButton) {
    // A window button acts on the maximised child; a title with its own
    // command (no menu) runs it through the frame.
    auto* pWindowButton =
        DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, const_cast<CObject*>(static_cast<const CObject*>(pButton)));
    if (pWindowButton == nullptr) return FALSE;
    if (pWindowButton->m_nStyle & TBBS_DISABLED_BIT) return TRUE;
    auto* pFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pParentFrame);
    CMDIChildWnd* pChild = pFrame != nullptr ? pFrame->MDIGetActive() : nullptr;
    if (pChild == nullptr) {
        ::MessageBeep(static_cast<UINT>(-1));
        return TRUE;
    }
    // Posted, not sent: restoring or closing the child changes the buttons on this bar, and the
    // one that was clicked is still in use by the callers.
    pChild->PostMessage(WM_SYSCOMMAND, pWindowButton->m_uiSystemCommand);
    return TRUE;
}

void CKivPMenuBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    // Titles without handler stay enabled: they open menus.
    SyncMaximizeMode();
    CKivPToolBar::OnUpdateCmdUI(pTarget, FALSE);
    // The window buttons are not commands: the child's state decides.
    for (int i = GetCount() - m_nSystemButtonsNum; i >= 0 && i < GetCount(); i++) {
        auto* pButton = DYNAMIC_DOWNCAST(CKivPToolbarMenuButtonsButton, static_cast<CObject*>(GetButton(i)));
        // Close is left out because SetMaximizeMode took its state from the child's system menu.
        if (pButton != nullptr && pButton->m_uiSystemCommand != SC_CLOSE) pButton->m_nStyle &= ~TBBS_DISABLED_BIT;
    }
}

// ---- A maximised MDI child -------------------------------------------------------------------

void CKivPMenuBar::SyncMaximizeMode() { RestoreMaximizeMode(TRUE); }

void CKivPMenuBar::RestoreMaximizeMode(BOOL bRecalc) {
    auto* pFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pParentFrame);
    if (pFrame == nullptr || GetSafeHwnd() == nullptr) return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = pFrame->MDIGetActive(&bMaximized);
    if (pChild == nullptr) bMaximized = FALSE;
    // SetMaximizeMode returns at once if the mode is unchanged. When one maximised child gives way
    // to another, the mode is therefore switched off first; otherwise the bar would keep the icon
    // and system menu of the former child.
    if (bMaximized && m_bMaximizeMode && pChild->GetSafeHwnd() != m_hMaximizedChild) SetMaximizeMode(FALSE, nullptr, bRecalc);
    SetMaximizeMode(bMaximized, pChild, bRecalc);
}

void CKivPMenuBar::SetMaximizeMode(BOOL bMaximize, CWnd* pChild, BOOL bRecalc) {
    // Nothing happens when the mode is already right, which makes the frequent calls from
    // OnUpdateCmdUI cheap and keeps the buttons from being added twice.
    if (bMaximize == m_bMaximizeMode) return;
    if (!bMaximize) {
        if (GetCount() > 0 && GetButton(0)->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton))) RemoveButton(0);
        // Goes from the back, so that a removal does not shift the buttons still to be looked at.
        for (int i = GetCount() - 1; i >= 0 && m_nSystemButtonsNum > 0; i--) {
            if (!GetButton(i)->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButtonsButton))) continue;
            RemoveButton(i);
            m_nSystemButtonsNum--;
        }
        m_nSystemButtonsNum = 0;
        m_hSysMenu = nullptr;
        m_hSysIcon = nullptr;
        m_hMaximizedChild = nullptr;
    } else {
        // Leaves before m_bMaximizeMode is set, so a later call can try again once the child has a
        // window.
        if (pChild == nullptr || !::IsWindow(pChild->GetSafeHwnd())) return;
        const HWND hChild = pChild->GetSafeHwnd();
        HMENU hSys = ::GetSystemMenu(hChild, FALSE);
        m_hSysMenu = hSys != nullptr && ::IsMenu(hSys) ? hSys : nullptr;
        m_hSysIcon = reinterpret_cast<HICON>(::SendMessageA(hChild, WM_GETICON, ICON_SMALL, 0));
        // A window without a small icon of its own falls back to that of its window class. Neither
        // handle is owned here, so the bar does not destroy it.
        if (m_hSysIcon == nullptr) m_hSysIcon = reinterpret_cast<HICON>(::GetClassLongPtrA(hChild, GCLP_HICONSM));
        auto* pSysButton = new CKivPToolbarSystemMenuButton(m_hSysMenu, m_hSysIcon);
        if (InsertButtonPtr(pSysButton, 0) < 0) delete pSysButton;
        const LONG_PTR style = ::GetWindowLongPtrA(hChild, GWL_STYLE);
        // Before the chevron, which stays last.
        auto addWindowButton = [&](UINT uiCommand, BOOL bDisabled) {
            auto* pButton = new CKivPToolbarMenuButtonsButton(uiCommand);
            if (bDisabled) pButton->m_nStyle |= TBBS_DISABLED_BIT;
            // Looked up for each button, because the chevron moves: at index 6 it goes to 7 with
            // the first insertion, and the next button enters at 7. This keeps the order minimise,
            // restore, close. Without a chevron, -1 puts the button at the end.
            const int iAt = m_pCustomizeBtn != nullptr ? ButtonToIndex(m_pCustomizeBtn) : -1;
            if (InsertButtonPtr(pButton, iAt) < 0) delete pButton;
            else m_nSystemButtonsNum++;
        };
        if (style & WS_MINIMIZEBOX) addWindowButton(SC_MINIMIZE, FALSE);
        if (style & WS_MAXIMIZEBOX) addWindowButton(SC_RESTORE, FALSE);
        // Close starts out disabled and is enabled only if the system menu has the item in an
        // enabled state; a child without a system menu or without that item keeps it grey.
        BOOL bCloseDisabled = TRUE;
        if (m_hSysMenu != nullptr) {
            MENUITEMINFOA mii = {};
            mii.cbSize = sizeof mii;
            mii.fMask = MIIM_STATE;
            if (::GetMenuItemInfoA(m_hSysMenu, SC_CLOSE, FALSE, &mii))
                bCloseDisabled = (mii.fState & (MFS_GRAYED | MFS_DISABLED)) != 0;
        }
        addWindowButton(SC_CLOSE, bCloseDisabled);
        // RestoreMaximizeMode compares this handle to notice that another child has taken over.
        m_hMaximizedChild = hChild;
    }
    m_bMaximizeMode = bMaximize;
    // Callers that go on to change the row pass FALSE and do the layout once at their own end.
    if (bRecalc && GetSafeHwnd() != nullptr) {
        AdjustLayout();
        RebuildAccelerators();
        Invalidate();
    }
}

void CKivPMenuBar::AdjustLocations() {
    // The help combo keeps out of the titles' placement: it ends the row.
    CHelpComboBoxButton* pHelp = GetHelpCombobox();
    // The visibility is remembered, because the combo is hidden just for the base's placement and
    // must come back as it was.
    const BOOL bHelpVisible = pHelp != nullptr && pHelp->IsVisible();
    if (pHelp != nullptr) pHelp->SetVisible(FALSE);
    CKivPToolBar::AdjustLocations();
    if (pHelp != nullptr) pHelp->SetVisible(bHelpVisible);
    if (GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(&rectClient);
    const BOOL bHorz = IsHorizontal();
    int nAt = bHorz ? rectClient.right - 1 : rectClient.bottom - 1;
    const int nRow = GetRowHeight();
    // Moves nAt back past the window buttons, so the combo placed afterwards ends before them.
    if (m_bMaximizeMode && m_nSystemButtonsNum > 0) PlaceWindowButtons(rectClient, nAt);
    if (pHelp == nullptr) return;
    // An upright bar has no room for the combo; the empty rectangle keeps it from being hit or
    // drawn at its old place.
    if (!bHorz || !bHelpVisible) {
        pHelp->SetRect(CRect(0, 0, 0, 0));
        pHelp->OnShow(FALSE);
        return;
    }
    // Right-aligned: with nAt at 750 and a width of 150 it covers 600 to 750.
    pHelp->SetRect(CRect(nAt - m_nHelpComboWidth, rectClient.top, nAt, rectClient.top + nRow));
    pHelp->m_bIsHidden = FALSE;
    pHelp->OnShow(TRUE);
}

void CKivPMenuBar::PlaceWindowButtons(const CRect& rectClient, int& nAt) {
    // The window buttons line up from the row's far end, one pixel apart.
    const BOOL bHorz = IsHorizontal();
    const CSize size = m_sizeWindowButton;
    const int nRow = GetRowHeight();
    // From the back, so the last button, Close, gets the outermost place. With nAt at 799 and
    // buttons 16 wide, Close covers 783 to 799, nAt becomes 782, and the next covers 766 to 782.
    // The caller receives the final nAt.
    for (int i = GetCount() - 1; i >= 0; i--) {
        CKivPToolbarButton* pButton = GetButton(i);
        if (!pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButtonsButton))) continue;
        CRect rect;
        if (bHorz) {
            // Centres the button in the row: a height of 16 in a row of 20 starts two pixels down.
            const int top = rectClient.top + (nRow - size.cy) / 2;
            rect = CRect(nAt - size.cx, top, nAt, top + size.cy);
            nAt = rect.left - 1;
        } else {
            const int left = rectClient.left + (rectClient.Width() - size.cx) / 2;
            rect = CRect(left, nAt - size.cy, left + size.cx, nAt);
            nAt = rect.top - 1;
        }
        pButton->m_bIsHidden = FALSE;
        pButton->SetRect(rect);
    }
}

// ---- Keys ------------------------------------------------------------------------------------

void CKivPMenuBar::ActivateKeyboard() {
    int iFirst = -1;
    for (int i = 0; i < GetCount(); i++)
        if (IsTitle(GetButton(i))) {
            iFirst = i;
            break;
        }
    // Without a title that the keys could use, the focus stays where it is.
    if (iFirst < 0) return;
    // Must be read before SetFocus replaces it, so that the former window is known when the
    // keyboard mode ends.
    m_hwndLastFocus = ::GetFocus();
    SetFocus();
    const int iOld = m_iHighlighted;
    m_iHot = m_iHighlighted = iFirst;
    InvalidateButton(iOld);
    InvalidateButton(iFirst);
    UpdateWindow();
}

// Watches for Alt pressed and released with nothing in between, and for F10. m_bAltAlone carries
// this from one message to the next; TRUE means that the message is used up.
BOOL CKivPMenuBar::TranslateMenuModeKeys(MSG* pMsg) {
    if (!IsWindowVisible()) return FALSE;
    switch (pMsg->message) {
    case WM_SYSKEYDOWN:
        // Bit 30 of lParam says that the key was already down. The first press sets the flag;
        // repeats merely keep it, so holding Alt after Alt+X does not set it again.
        if (pMsg->wParam == VK_MENU) {
            // Ctrl+Alt is no menu key (it starts shortcuts and characters).
            m_bAltAlone = ((pMsg->lParam & (1 << 30)) == 0 || m_bAltAlone) && ::GetKeyState(VK_CONTROL) >= 0;
            return FALSE;
        }
        // Another key pressed while Alt is held makes this a shortcut, and the coming release of
        // Alt must not switch the mode.
        m_bAltAlone = FALSE;
        // Shift+F10 is the context menu's key.
        if (pMsg->wParam == VK_F10 && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0) {
            ActivateKeyboard();
            return TRUE;
        }
        return FALSE;
    case WM_SYSKEYUP:
        if (pMsg->wParam == VK_MENU && m_bAltAlone) {
            m_bAltAlone = FALSE;
            // Alt alone switches the bar's keyboard mode on, and off again.
            if (m_iHighlighted >= 0 && GetFocus() == this) Deactivate();
            else ActivateKeyboard();
            return TRUE;
        }
        // The press of F10 was handled above, so its release is taken too and does not reach the
        // system's own F10 handling.
        return pMsg->wParam == VK_F10 && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0;
    // Mouse and ordinary key presses also break the sequence. They are just noted here and go on
    // to their windows.
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: m_bAltAlone = FALSE; return FALSE;
    default: return FALSE;
    }
}

BOOL CKivPMenuBar::TranslateFrameMessage(MSG* pMsg) {
    if (!IsWindowVisible()) return FALSE;
    if (TranslateMenuModeKeys(pMsg)) return TRUE;
    // WM_SYSKEYDOWN also comes without Alt, for F10 for example. The Alt bit makes sure that only
    // real Alt combinations are tried as the letter of a title.
    if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam != VK_MENU && (HIWORD(pMsg->lParam) & KF_ALTDOWN))
        return TranslateChar(static_cast<UINT>(pMsg->wParam));
    return FALSE;
}

// Handles a key while a title is lit, with TRUE for a key that is used up. Return and Down open
// the title's menu, Left and Right move the light, Escape leaves the mode, and other keys are
// tried as the letter of a title.
BOOL CKivPMenuBar::OnMenuKey(UINT nChar) {
    if (m_iHighlighted < 0) return FALSE;
    auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(GetButton(m_iHighlighted)));
    switch (nChar) {
    case VK_RETURN:
    case VK_DOWN:
        if (pMenu == nullptr) return TRUE;
        if (!pMenu->GetCommands().IsEmpty()) {
            if (!pMenu->IsDroppedDown() && pMenu->OpenPopupMenu(this))
                if (CKivPPopupMenu* pPopup = pMenu->GetPopupMenu()) pPopup->SendMessage(WM_KEYDOWN, VK_HOME);
        } else if (nChar == VK_RETURN && pMenu->m_nID != 0) {
            // The id is copied first, so nothing after Deactivate depends on the button. The
            // command is posted and runs after this key has been dealt with.
            const UINT uiCmd = pMenu->m_nID;
            Deactivate();
            if (CWnd* pFrame = GetTopLevelFrame()) pFrame->PostMessage(WM_COMMAND, uiCmd);
        }
        return TRUE;
    case VK_ESCAPE:
        Deactivate();
        RestoreFocus();
        CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT: {
        const int nCount = GetCount();
        int i = m_iHighlighted;
        for (int n = 0; n < nCount; n++) {
            // The same round walk as in DropNeighbour, without opening a menu: from index 4 of 5,
            // Right gives (4 + 1 + 5) % 5 = 0.
            i = (i + (nChar == VK_LEFT ? -1 : 1) + nCount) % nCount;
            if (IsTitle(GetButton(i))) break;
        }
        const int iOld = m_iHighlighted;
        m_iHot = m_iHighlighted = i;
        InvalidateButton(iOld);
        InvalidateButton(i);
        UpdateWindow();
        return TRUE;
    }
    default: break;
    }
    return TranslateChar(nChar);
}

BOOL CKivPMenuBar::PreTranslateMessage(MSG* pMsg) {
    // Only keys meant for the bar itself, with a title lit and no menu open, are taken before
    // normal translation. Those that OnMenuKey leaves go on to the base.
    if (pMsg->message == WM_KEYDOWN && GetDroppedDownMenu() == nullptr && m_iHighlighted >= 0 &&
        pMsg->hwnd == m_hWnd) {
        if (OnMenuKey(static_cast<UINT>(pMsg->wParam))) return TRUE;
    }
    return CKivPToolBar::PreTranslateMessage(pMsg);
}

void CKivPMenuBar::OnKeyDown(UINT nChar, UINT, UINT) {
    // Keys handed on by an open menu.
    if (GetDroppedDownMenu() != nullptr) {
        if (nChar == VK_LEFT) PrevMenu();
        else if (nChar == VK_RIGHT) NextMenu();
        // While a menu is open, keys other than Left and Right are dropped here, as the popup is
        // the one to act on them.
        return;
    }
    OnMenuKey(nChar);
}

void CKivPMenuBar::OnSetFocus(CWnd* pOldWnd) {
    CKivPToolBar::OnSetFocus(pOldWnd);
    // ActivateKeyboard sets the focus before it lights a title, so entering the keyboard mode
    // passes through here. With a title already lit or a menu open, the frame's message line is
    // left alone.
    if (m_iHighlighted < 0 && GetDroppedDownMenu() == nullptr) {
        if (CWnd* pFrame = GetTopLevelFrame()) pFrame->SendMessage(WM_SETMESSAGESTRING, 0xE001);
    }
}

// ---- State per menu --------------------------------------------------------------------------

BOOL CKivPMenuBar::LoadDefaultItemsFromMenu(HMENU hMenu) {
    // On FALSE the defaults loaded earlier stay; SetDefaultItemsOf clears them in that case.
    if (hMenu == nullptr || !::IsMenu(hMenu)) return FALSE;
    // The new defaults are gathered in a list of their own, and the old ones go once the new set
    // is complete.
    CObList defaults;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        const UINT uiID = ::GetMenuItemID(hMenu, i);
        char szText[256] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), szText, sizeof(szText) - 1, MF_BYPOSITION);
        CKivPToolbarButton* pButton;
        if (uiID == 0) {
            pButton = new CKivPToolbarButton;
            pButton->m_nStyle = TBBS_SEPARATOR_BIT;
        } else {
            pButton = uiID == (UINT)-1 ? new CKivPToolbarMenuButton(0, ::GetSubMenu(hMenu, i), -1, szText)
                                       : new CKivPToolbarMenuButton(uiID, nullptr, -1, szText);
        }
        defaults.AddTail(pButton);
    }
    KivPDeleteButtons(m_OrigButtons);
    // This copies the pointers, so m_OrigButtons becomes the owner of the buttons. The local list
    // frees its nodes at the end, not the objects.
    m_OrigButtons.AddTail(&defaults);
    return TRUE;
}

BOOL CKivPMenuBar::LoadDefaultItems(UINT uiResId) {
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(uiResId));
    const BOOL bLoaded = LoadDefaultItemsFromMenu(hMenu);
    // The menu was loaded just to be read, and no window owns it, so it has to be destroyed here.
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    return bLoaded;
}

// The default titles a menu's saved state is compared with: those of its
// resource; none for a menu that came without one (each menu's are set
// anew, never left from the menu handled before).
void CKivPMenuBar::SetDefaultItemsOf(UINT uiResId) {
    if (uiResId == 0 || !LoadDefaultItems(uiResId)) KivPDeleteButtons(m_OrigButtons);
}

// The window buttons of a maximised child are no part of the saved titles.
// Each menu is written from the cache under its own key: the document
// types' shared menus under their resource ids, the frame's own under 0.
BOOL CKivPMenuBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    // Both are read first, because switching the mode off clears m_hMaximizedChild and the child
    // would be lost for the return at the end.
    const BOOL bMaximized = m_bMaximizeMode;
    CWnd* pChild = m_hMaximizedChild != nullptr ? CWnd::FromHandle(m_hMaximizedChild) : nullptr;
    SetMaximizeMode(FALSE, nullptr, FALSE);
    // The loop below overwrites the buttons on the bar; what is not in the cache by now would be
    // gone.
    SaveCurrentToCache();
    BOOL bSaved = TRUE;
    for (CMultiDocTemplate* pTemplate : GetTemplates()) {
        // A type that shares the default menu is covered by the frame's own entry below. A menu
        // not in the cache was not shown or loaded on this bar, so there is nothing to write.
        if (pTemplate->m_hMenuShared == m_hDefaultMenu || !LoadFromCache(pTemplate->m_hMenuShared)) continue;
        SetDefaultItemsOf(pTemplate->m_nIDResource);
        // The call stands before bSaved, so one failure does not keep the remaining menus from
        // being written.
        bSaved = CKivPToolBar::SaveState(lpszProfileName, nIndex, pTemplate->m_nIDResource) && bSaved;
    }
    // Never another menu's titles under the frame menu's key: without the
    // frame's menu at hand (the bar was told of none) that key keeps what
    // it held, and the next start reads the frame's own titles from it.
    BOOL bDefaultShown = m_hDefaultMenu != nullptr && LoadFromCache(m_hDefaultMenu);
    // The default menu may exist without having been cached. Its plain titles are built then, so
    // that its key still gets a matching state.
    if (!bDefaultShown && m_hDefaultMenu != nullptr && ::IsMenu(m_hDefaultMenu)) {
        BuildFromMenu(m_hDefaultMenu);
        bDefaultShown = TRUE;
    }
    if (bDefaultShown) {
        SetDefaultItemsOf(m_uiDefMenuResId);
        bSaved = CKivPToolBar::SaveState(lpszProfileName, nIndex, uiID == (UINT)-1 ? 0 : uiID) && bSaved;
    } else {
        bSaved = FALSE;
    }
    // The bar served as workspace; m_hMenu was not changed meanwhile and says which titles to
    // bring back.
    if (m_hMenu != nullptr && !LoadFromCache(m_hMenu) && ::IsMenu(m_hMenu)) BuildFromMenu(m_hMenu);
    if (bMaximized) SetMaximizeMode(TRUE, pChild, FALSE);
    if (GetSafeHwnd() != nullptr) {
        AdjustLayout();
        RebuildAccelerators();
    }
    return bSaved;
}

BOOL CKivPMenuBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    // loadOne points m_hMenu at one menu after another, so the shown one is remembered here and
    // put back after the loop.
    const HMENU hCurrent = m_hMenu;
    SetMaximizeMode(FALSE, nullptr, FALSE);
    SaveCurrentToCache();
    CWnd* pFrame = m_pParentFrame != nullptr ? static_cast<CWnd*>(m_pParentFrame) : GetTopLevelFrame();
    BOOL bLoaded = TRUE;
    // Reads one menu's state; unreadable, or its resource changed since:
    // rebuilt from the menu and the frame told. Either way the cache
    // keeps the result.
    auto loadOne = [&](HMENU hMenu, UINT uiResId, UINT uiKeyId) {
        // SetDefaultText looks up texts in m_hMenu, so it has to name the menu whose state is
        // being read.
        m_hMenu = hMenu;
        SetDefaultItemsOf(uiResId);
        // Cleared for each menu, so a change found in one is not counted against the next.
        m_bDefaultSetChanged = FALSE;
        if (!CKivPToolBar::LoadState(lpszProfileName, nIndex, uiKeyId) || IsDefaultSetChanged()) {
            BuildFromMenu(hMenu);
            if (pFrame != nullptr && pFrame->GetSafeHwnd() != nullptr) pFrame->SendMessage(KIVTOOLBAR_RESETMENU, uiResId);
            bLoaded = FALSE;
        }
        // Afterwards a switch between the menus finds the loaded state in the cache and need not
        // read the profile again.
        SaveToCache(hMenu);
    };
    for (CMultiDocTemplate* pTemplate : GetTemplates())
        if (pTemplate->m_hMenuShared != m_hDefaultMenu && ::IsMenu(pTemplate->m_hMenuShared))
            loadOne(pTemplate->m_hMenuShared, pTemplate->m_nIDResource, pTemplate->m_nIDResource);
    if (m_hDefaultMenu != nullptr && ::IsMenu(m_hDefaultMenu))
        loadOne(m_hDefaultMenu, m_uiDefMenuResId, uiID == (UINT)-1 ? 0 : uiID);
    m_hMenu = hCurrent;
    if (m_hMenu != nullptr && !LoadFromCache(m_hMenu) && ::IsMenu(m_hMenu)) BuildFromMenu(m_hMenu);
    SyncMaximizeMode();
    if (GetSafeHwnd() != nullptr) {
        AdjustLayout();
        RebuildAccelerators();
        Invalidate();
    }
    return bLoaded;
}

// Limits a drop to the stretch between the system menu button and the window buttons or help
// combo. With system button, two titles and three window buttons, places 1 to 3 are allowed; a
// drop at 5 becomes 3, and the marker moves with it.
int CKivPMenuBar::FindDropIndex(CPoint point, CRect& rectDrag) const {
    int iIndex = CKivPToolBar::FindDropIndex(point, rectDrag);
    int iFirst = 0, iLast = GetCount();
    CKivPToolbarButton* pFirst = GetButton(0);
    if (pFirst != nullptr && pFirst->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton))) iFirst = 1;
    for (int i = 0; i < GetCount(); i++) {
        CKivPToolbarButton* pButton = GetButton(i);
        if (pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButtonsButton)) ||
            pButton->IsKindOf(RUNTIME_CLASS(CHelpComboBoxButton))) {
            iLast = i;
            break;
        }
    }
    if (iIndex >= iFirst && iIndex <= iLast) return iIndex;
    iIndex = iIndex < iFirst ? iFirst : iLast;
    if (CKivPToolbarButton* pNear = GetButton(iIndex < GetCount() ? iIndex : iIndex - 1)) {
        const CRect r = pNear->Rect();
        // The marker, six pixels wide, sits on the left edge of the button that will follow, or on
        // the right edge of the last one when the place is the end of the row.
        const int x = iIndex < GetCount() ? r.left : r.right;
        rectDrag.SetRect(x - 3, r.top, x + 3, r.bottom);
    }
    return iIndex;
}

// ---- Reset from the resources ----------------------------------------------------------------

HMENU CKivPMenuBar::ReloadMenuFromResource(CMultiDocTemplate* pTemplate) {
    // Loads a fresh menu for one document type, or for the frame if pTemplate is null, and gives
    // it to those that hold the old one. The old handle is returned undestroyed, as others may
    // still use it; the caller must discard it. Null means that nothing was replaced.
    const UINT uiResId = pTemplate != nullptr ? pTemplate->m_nIDResource : m_uiDefMenuResId;
    if (uiResId == 0) return nullptr;
    HMENU hNew = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(uiResId));
    if (hNew == nullptr) return nullptr;
    CFrameWnd* pFrame = m_pParentFrame != nullptr ? m_pParentFrame : GetTopLevelFrame();
    HMENU hOld = nullptr;
    if (pTemplate != nullptr) {
        hOld = pTemplate->m_hMenuShared;
        pTemplate->m_hMenuShared = hNew;
        CreateFromMenu(hNew, FALSE, TRUE);
        // Child frames of the type keep their own handle of the menu: they
        // take the new one before the old is destroyed.
        for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc != nullptr;) {
            CDocument* pDoc = pTemplate->GetNextDoc(posDoc);
            for (POSITION posView = pDoc->GetFirstViewPosition(); posView != nullptr;) {
                CView* pView = pDoc->GetNextView(posView);
                auto* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pView != nullptr ? pView->GetParentFrame() : nullptr);
                // Children with a different menu of their own keep it.
                if (pChild != nullptr && pChild->m_hMenuShared == hOld) pChild->m_hMenuShared = hNew;
            }
        }
    } else {
        hOld = m_hDefaultMenu;
        OnDefaultMenuLoaded(hNew);
        CreateFromMenu(hNew, TRUE, TRUE);
        // Every holder of the old default menu takes the new one.
        if (pFrame != nullptr && pFrame->m_hMenuDefault == hOld) pFrame->m_hMenuDefault = hNew;
        CKivPFrameCore* pCore = pFrame != nullptr ? KivPGetFrameCore(pFrame) : nullptr;
        if (pCore != nullptr && pCore->GetDefaultMenu() == hOld) pCore->SetDefaultMenu(hNew);
    }
    // A non-zero answer from the frame leads to a new layout, and the result is then cached as the
    // menu's fresh state.
    if (pFrame != nullptr && pFrame->SendMessage(KIVTOOLBAR_RESETMENU, static_cast<WPARAM>(uiResId)) != 0)
        AdjustLayout();
    SaveCurrentToCache();
    return hOld;
}

// Ends the life of a replaced menu. The shown menu and the default are refused, since the bar
// still needs them. Cache and list are cleared before the handle is destroyed, because its value
// may be given to a new menu.
void CKivPMenuBar::DiscardMenu(HMENU hMenu) {
    if (hMenu == nullptr || hMenu == m_hMenu || hMenu == m_hDefaultMenu) return;
    KivMenuStateCache().RemoveMenu(hMenu);
    m_cachedMenus.erase(std::remove(m_cachedMenus.begin(), m_cachedMenus.end(), hMenu), m_cachedMenus.end());
    if (::IsMenu(hMenu)) ::DestroyMenu(hMenu);
}

// A reset needs at least one resource to load from, either the frame's or that of a document type.
BOOL CKivPMenuBar::CanBeRestored() const { return m_uiDefMenuResId != 0 || !GetTemplates().empty(); }

BOOL CKivPMenuBar::RestoreOriginalState() {
    SetMaximizeMode(FALSE, nullptr, FALSE);
    SaveCurrentToCache();
    // Tracks the menu to show at the end: if it is itself replaced, reload moves this to its
    // successor.
    HMENU hCurrent = m_hMenu;
    std::vector<HMENU> replaced;
    auto reload = [&](CMultiDocTemplate* pTemplate) {
        HMENU hOld = ReloadMenuFromResource(pTemplate);
        if (hOld == nullptr) return;
        if (hOld == hCurrent) hCurrent = pTemplate != nullptr ? pTemplate->m_hMenuShared : m_hDefaultMenu;
        replaced.push_back(hOld);
    };
    // Types that share the default menu are left out, and the frame's menu is reloaded once, after
    // the others.
    for (CMultiDocTemplate* pTemplate : GetTemplates())
        if (pTemplate->m_hMenuShared != m_hDefaultMenu) reload(pTemplate);
    reload(nullptr);
    // The menu shown before the reset comes back, as its resource made it.
    CreateFromMenu(hCurrent, hCurrent == m_hDefaultMenu, FALSE);
    CFrameWnd* pFrame = m_pParentFrame != nullptr ? m_pParentFrame : GetTopLevelFrame();
    if (pFrame != nullptr && DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame) != nullptr) pFrame->OnUpdateFrameMenu(nullptr);
    // The old handles go last, when templates, child frames, the frame and the bar have all moved
    // to the new ones.
    for (HMENU hOld : replaced) DiscardMenu(hOld);
    if (m_pCustomizeMenuPage != nullptr) m_pCustomizeMenuPage->OnMenuBarReset();
    if (GetSafeHwnd() != nullptr) {
        AdjustLayout();
        RebuildAccelerators();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    if (pFrame != nullptr) pFrame->RecalcLayout();
    return TRUE;
}

// Looks through the menu and its submenus in order and takes the first item with this command. The
// ids 0 and -1 are refused, because GetMenuItemID uses them for separators and submenus and they
// name no command.
BOOL CKivPMenuBar::FindMenuItemText(HMENU hMenu, UINT uiCmd, CString& strText) {
    if (hMenu == nullptr || !::IsMenu(hMenu) || uiCmd == 0 || uiCmd == (UINT)-1) return FALSE;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            if (FindMenuItemText(hSub, uiCmd, strText)) return TRUE;
            continue;
        }
        if (::GetMenuItemID(hMenu, i) != uiCmd) continue;
        char szText[256] = {};
        ::GetMenuStringA(hMenu, static_cast<UINT>(i), szText, sizeof(szText) - 1, MF_BYPOSITION);
        strText = szText;
        return TRUE;
    }
    return FALSE;
}

BOOL CKivPMenuBar::SetDefaultText(CKivPToolbarButton* pButton) {
    CString strText;
    // Only the menu shown is searched; a command that it lacks gets its text from the base class.
    if (pButton != nullptr && FindMenuItemText(m_hMenu, pButton->m_nID, strText)) {
        pButton->m_strText = strText;
        return TRUE;
    }
    return CKivPToolBar::SetDefaultText(pButton);
}
