// The chevron's pop-up: the buttons that did not fit on the bar, then the
// quick customisation: "&Add or Remove Buttons" with one submenu per tool
// bar of the dock bar (each filled with that bar's entries when it opens)
// and the bar's customise command.
#include <cstdlib>

#include "KivPCustomizeMenuButton.h"
#include "KivPCustomizeStrings.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPToolBar.h"
#include "KivPUserToolsManager.h"

namespace {

const UINT kPlaceholderCommand = 1;
// The placeholder of the floating frame's options menu, filled for the
// frame's bar when it opens.
const char kFramePlaceholder[] = "DUMMY";

// The name a button shows in a menu: its text, else the short name of its
// command (the part of its string after the first newline).
CString MenuTextOf(const CKivPToolbarButton* pButton) {
    CString strText = pButton->m_strText;
    if (!strText.IsEmpty()) return strText;
    char sz[512] = {};
    if (::LoadStringA(AfxGetResourceHandle(), pButton->m_nID, sz, sizeof sz - 1) > 0) {
        const char* pNewline = std::strchr(sz, '\n');
        if (pNewline != nullptr) {
            CString strShort(pNewline + 1);
            const int iNext = strShort.Find('\n');
            return iNext >= 0 ? strShort.Left(iNext) : strShort;
        }
    }
    return strText;
}

// The bars a chevron's "&Add or Remove Buttons" lists: a docked bar's
// neighbours on its dock bar (itself among them), a floating bar alone.
std::vector<CKivPToolBar*> BarsBeside(CKivPToolBar* pBar) {
    std::vector<CKivPToolBar*> bars;
    CWnd* pDockBar = pBar->IsFloating() ? nullptr : pBar->GetParent();
    if (pDockBar == nullptr) {
        bars.push_back(pBar);
        return bars;
    }
    for (HWND hChild = ::GetTopWindow(pDockBar->GetSafeHwnd()); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        auto* pOther = DYNAMIC_DOWNCAST(CKivPToolBar, CWnd::FromHandlePermanent(hChild));
        if (pOther == nullptr || !pOther->IsWindowVisible() || pOther->IsKindOf(RUNTIME_CLASS(CKivPMenuBar)) ||
            pOther->m_bNoCustomization)
            continue;
        bars.push_back(pOther);
    }
    if (bars.empty()) bars.push_back(pBar);
    return bars;
}

}  // namespace

void CCustomizeButton::OnChangeParentWnd(CWnd* pWndParent) {
    CKivPToolbarButton::OnChangeParentWnd(pWndParent);
    m_pParentBar = DYNAMIC_DOWNCAST(CKivPToolBar, pWndParent);
    m_pWndParent = pWndParent;
    m_bText = FALSE;
    m_bMenuMode = FALSE;
    m_bCollapsed = FALSE;
}

void CCustomizeButton::OnCancelMode() {
    CKivPToolbarMenuButton::OnCancelMode();
    if (m_pParentBar != nullptr && GetExtraSize() != CSize(0, 0)) {
        const int iIndex = m_pParentBar->ButtonToIndex(this);
        if (iIndex >= 0) m_pParentBar->InvalidateButton(iIndex);
    }
}

BOOL CCustomizeButton::InvokeHiddenButton(CKivPToolBar* pMenuBar, CKivPToolbarButton* pItem) {
    if (pMenuBar == nullptr || m_pParentBar == nullptr) return FALSE;
    const int iItem = pMenuBar->ButtonToIndex(pItem);
    const std::vector<CKivPToolbarButton*> listed = ListedHiddenButtons();
    if (iItem < 0 || static_cast<size_t>(iItem) >= listed.size() || listed[static_cast<size_t>(iItem)] == nullptr)
        return FALSE;
    CKivPToolbarButton* pHidden = listed[static_cast<size_t>(iItem)];
    const UINT uiCmd = pHidden->m_nID;
    if (m_pParentBar->OnSendCommand(pHidden) || uiCmd == 0 || uiCmd == (UINT)-1) return TRUE;
    CKivPToolBar::AddCommandUsage(uiCmd);
    if (pHidden->OnClickUp()) return TRUE;
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    if (pTools != nullptr && pTools->InvokeTool(uiCmd)) return TRUE;
    CWnd* pTarget = m_pParentBar->GetOwner();
    if (pTarget == nullptr) pTarget = m_pParentBar->GetTopLevelFrame();
    if (pTarget != nullptr) pTarget->PostMessage(WM_COMMAND, uiCmd, 0);
    return TRUE;
}

void CCustomizeButton::CopyFrom(const CKivPToolbarButton& src) {
    CKivPToolbarMenuButton::CopyFrom(src);
    if (auto* pSrc = DYNAMIC_DOWNCAST(CCustomizeButton, const_cast<CKivPToolbarButton*>(&src))) {
        m_uiCustomizeCmd = pSrc->m_uiCustomizeCmd;
        m_bPopupRightAligned = pSrc->m_bPopupRightAligned;
        m_bCollapsed = pSrc->m_bCollapsed;
        m_bUseExtraSize = pSrc->m_bUseExtraSize;
    }
}

CKivPPopupMenu* CCustomizeButton::CreatePopupMenu() {
    auto* pPopup = new CKivPPopupMenu;
    pPopup->m_bRightAlign = m_bPopupRightAligned;
    pPopup->SuspendPersonalizedMenus();
    if (m_pParentBar != nullptr && m_pParentBar->IsLocked()) pPopup->GetMenuBar()->m_pRelatedToolbar = m_pParentBar;
    CKivPCustomizeMenuButton::m_pWndToolBar = m_pParentBar;
    return pPopup;
}

std::vector<CKivPToolbarButton*> CCustomizeButton::ListedHiddenButtons() const {
    // The hidden buttons, without separators at either end; a button with
    // no command becomes a separator.
    std::vector<CKivPToolbarButton*> hidden, listed;
    if (m_pParentBar == nullptr) return listed;
    const CList<int, int>& indexes = m_pParentBar->GetHiddenIndexes();
    for (POSITION pos = indexes.GetHeadPosition(); pos != nullptr;)
        if (CKivPToolbarButton* pButton = m_pParentBar->GetButton(indexes.GetNext(pos))) hidden.push_back(pButton);
    while (!hidden.empty() && hidden.back()->IsSeparator()) hidden.pop_back();
    for (CKivPToolbarButton* pButton : hidden) {
        const BOOL bMenuButton = pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButton));
        if (pButton->IsSeparator() || (!bMenuButton && (pButton->m_nID == 0 || pButton->m_nID == (UINT)-1))) {
            if (!listed.empty()) listed.push_back(nullptr);
            continue;
        }
        listed.push_back(pButton);
    }
    return listed;
}

HMENU CCustomizeButton::CreateMenu() const {
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == nullptr || m_pParentBar == nullptr) return hMenu;
    // A menu button's item only holds its place: the pop-up puts a copy of
    // the button there (InsertHiddenMenuButtons).
    const std::vector<CKivPToolbarButton*> listed = ListedHiddenButtons();
    for (CKivPToolbarButton* pButton : listed) {
        if (pButton == nullptr) ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
        else ::AppendMenuA(hMenu, MF_STRING, pButton->m_nID == 0 ? kPlaceholderCommand : pButton->m_nID,
                           MenuTextOf(pButton));
    }
    const size_t nAdded = listed.size();
    if (m_uiCustomizeCmd == 0) return hMenu;
    if (nAdded > 0) ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    if (m_pParentBar->m_bQuickCustomize) {
        HMENU hBars = ::CreatePopupMenu();
        for (CKivPToolBar* pBar : BarsBeside(m_pParentBar)) {
            CString strName;
            pBar->GetWindowText(strName);
            if (strName.IsEmpty()) strName = KivPCustomizeString(KIVP_IDS_UNTITLED);
            HMENU hBar = ::CreatePopupMenu();
            CString strId;
            strId.Format("%d", pBar->GetDlgCtrlID());
            ::AppendMenuA(hBar, MF_STRING, kPlaceholderCommand, strId);
            ::AppendMenuA(hBars, MF_POPUP, reinterpret_cast<UINT_PTR>(hBar), strName);
        }
        ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hBars), KivPCustomizeString(KIVP_IDS_ADD_OR_REMOVE));
        // A bar linked to another of its dock bar offers to share a row
        // with it or to leave it.
        if (m_pParentBar->GetLinkedBar() != nullptr && m_pParentBar->IsSameDockBar())
            ::AppendMenuA(hMenu, MF_STRING, CKivPCustomizeMenuButton::EntryCommand,
                          KivPCustomizeString(m_pParentBar->IsSameRow() ? KIVP_IDS_TWO_ROWS : KIVP_IDS_ONE_ROW));
    }
    ::AppendMenuA(hMenu, MF_STRING, m_uiCustomizeCmd, m_strText.IsEmpty() ? "&Customize..." : m_strText);
    return hMenu;
}

BOOL CCustomizeButton::FillBarSubmenu(CKivPPopupMenu* pPopup) {
    CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
    if (pMenuBar->GetCount() != 1 || pMenuBar->GetButton(0)->m_nID != kPlaceholderCommand) return FALSE;
    // Only beneath a chevron's pop-up, or the floating frame's options menu.
    CKivPPopupMenu* pRoot = pPopup;
    while (pRoot->GetParentPopupMenu() != nullptr) pRoot = pRoot->GetParentPopupMenu();
    auto* pChevron = DYNAMIC_DOWNCAST(CCustomizeButton, static_cast<CObject*>(pRoot->GetParentButton()));
    CKivPToolBar* pBar = nullptr;
    if (pChevron == nullptr && pRoot != pPopup && pMenuBar->GetButton(0)->m_strText == kFramePlaceholder) {
        pBar = CKivPCustomizeMenuButton::m_pWndToolBar;
    } else {
        if (pChevron == nullptr || pRoot == pPopup || pChevron->m_pParentBar == nullptr) return FALSE;
        const int nId = std::atoi(pMenuBar->GetButton(0)->m_strText);
        for (CKivPToolBar* p : BarsBeside(pChevron->m_pParentBar))
            if (p->GetDlgCtrlID() == nId) pBar = p;
    }
    if (pBar == nullptr) return FALSE;
    CKivPCustomizeMenuButton::m_pWndToolBar = pBar;
    pMenuBar->RemoveAllButtons();
    for (int i = 0; i < pBar->GetCount(); i++) {
        CKivPToolbarButton* pButton = pBar->GetButton(i);
        if (pButton == pBar->GetChevron()) continue;
        CKivPCustomizeMenuButton* pEntry;
        if (pButton->IsSeparator()) {
            pEntry = new CKivPCustomizeMenuButton;
            pEntry->m_bIsSeparatorEntry = TRUE;
            pEntry->m_nID = CKivPCustomizeMenuButton::EntryCommand;
        } else {
            const UINT uiCmd = pButton->m_nID == 0 || pButton->m_nID == (UINT)-1
                                   ? static_cast<UINT>(CKivPCustomizeMenuButton::EntryCommand)
                                   : pButton->m_nID;
            pEntry = new CKivPCustomizeMenuButton(uiCmd, nullptr, pButton->GetImage(), MenuTextOf(pButton),
                                                  pButton->m_bUserButton);
            pEntry->m_bText = TRUE;
            pEntry->m_bImage = pEntry->m_iImage >= 0;
        }
        pEntry->SetItem(i, TRUE, FALSE);
        if (pMenuBar->InsertButtonPtr(pEntry) < 0) delete pEntry;
    }
    // The defaults taken off the bar are the frame's to add, each at its
    // default place (the library frames' toolbar-options hook).
    pMenuBar->InsertSeparator();
    auto* pReset = new CKivPCustomizeMenuButton(CKivPCustomizeMenuButton::EntryCommand, nullptr, -1, KivPCustomizeString(KIVP_IDS_RESET_TOOLBAR));
    pReset->m_bText = TRUE;
    pReset->m_bImage = FALSE;
    pReset->SetItem(CKivPCustomizeMenuButton::ResetEntry, FALSE, FALSE);
    if (pMenuBar->InsertButtonPtr(pReset) < 0) delete pReset;
    return TRUE;
}

void CCustomizeButton::InsertHiddenMenuButtons(CKivPPopupMenu* pPopup) {
    if (pPopup == nullptr || pPopup->GetParentPopupMenu() != nullptr) return;
    auto* pChevron = DYNAMIC_DOWNCAST(CCustomizeButton, static_cast<CObject*>(pPopup->GetParentButton()));
    if (pChevron == nullptr) return;
    CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
    const std::vector<CKivPToolbarButton*> listed = pChevron->ListedHiddenButtons();
    const BOOL bLocked = pChevron->m_pParentBar != nullptr && pChevron->m_pParentBar->IsLocked();
    for (size_t i = 0; i < listed.size() && static_cast<int>(i) < pMenuBar->GetCount(); i++) {
        CKivPToolbarButton* pButton = listed[i];
        if (pButton == nullptr) continue;
        if (!pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButton))) {
            // A command's shared picture is not the one a locked bar shows.
            CKivPToolbarButton* pItem = pMenuBar->GetButton(static_cast<int>(i));
            if (bLocked && !pItem->m_bUserButton) {
                pItem->m_iImage = -1;
                pItem->m_bImage = FALSE;
            }
            continue;
        }
        // The copy goes in before its item, which then goes: no separator
        // meets another on the way.
        const int iItem = static_cast<int>(i);
        if (pMenuBar->InsertButtonCopy(*pButton, iItem) < 0) continue;
        pMenuBar->RemoveButton(iItem + 1);
        CKivPToolbarButton* pCopy = pMenuBar->GetButton(iItem);
        pCopy->m_bText = TRUE;
        pCopy->m_strText = MenuTextOf(pButton);
    }
}

void CCustomizeButton::SetUpRowToggle(CKivPPopupMenu* pPopup) {
    if (pPopup == nullptr || pPopup->GetParentPopupMenu() != nullptr) return;
    if (DYNAMIC_DOWNCAST(CCustomizeButton, static_cast<CObject*>(pPopup->GetParentButton())) == nullptr) return;
    CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
    for (int i = 0; i < pMenuBar->GetCount(); i++) {
        CKivPToolbarButton* pItem = pMenuBar->GetButton(i);
        if (pItem->m_nID != CKivPCustomizeMenuButton::EntryCommand ||
            pItem->IsKindOf(RUNTIME_CLASS(CKivPCustomizeMenuButton)))
            continue;
        auto* pToggle = new CKivPCustomizeMenuButton(CKivPCustomizeMenuButton::EntryCommand, nullptr, -1, pItem->m_strText);
        pToggle->m_bText = TRUE;
        pToggle->m_bImage = FALSE;
        pToggle->m_bIsRowToggle = TRUE;
        pMenuBar->RemoveButton(i);
        if (pMenuBar->InsertButtonPtr(pToggle, i) < 0) delete pToggle;
        return;
    }
}

// ---- The options button of a floating tool bar's frame

BOOL CKivPToolBar::IsChevronCustomizable() const {
    auto* pChevron = DYNAMIC_DOWNCAST(CCustomizeButton, static_cast<CObject*>(m_pCustomizeBtn));
    return pChevron != nullptr && pChevron->m_uiCustomizeCmd != 0;
}

// "&Add or Remove Buttons" with this bar's submenu, then the chevron's
// customise command: the chevron's quick customisation without the hidden
// buttons (a floating bar shows them all).
HMENU CKivPToolBar::CreateQuickCustomizeMenu() {
    auto* pChevron = DYNAMIC_DOWNCAST(CCustomizeButton, static_cast<CObject*>(m_pCustomizeBtn));
    if (pChevron == nullptr || pChevron->m_uiCustomizeCmd == 0) return nullptr;
    HMENU hMenu = ::CreatePopupMenu();
    HMENU hBars = ::CreatePopupMenu();
    HMENU hBar = ::CreatePopupMenu();
    CString strName;
    GetWindowText(strName);
    if (strName.IsEmpty()) strName = KivPCustomizeString(KIVP_IDS_UNTITLED);
    ::AppendMenuA(hBar, MF_STRING, kPlaceholderCommand, kFramePlaceholder);
    ::AppendMenuA(hBars, MF_POPUP, reinterpret_cast<UINT_PTR>(hBar), strName);
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hBars), KivPCustomizeString(KIVP_IDS_ADD_OR_REMOVE));
    ::AppendMenuA(hMenu, MF_STRING, pChevron->m_uiCustomizeCmd,
                  pChevron->m_strText.IsEmpty() ? "&Customize..." : static_cast<LPCTSTR>(pChevron->m_strText));
    CKivPCustomizeMenuButton::m_pWndToolBar = this;
    return hMenu;
}
