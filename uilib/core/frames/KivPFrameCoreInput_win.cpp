// The keys and clicks a library frame looks at before the window they are
// for: an open pop-up menu takes every key and closes on a click outside,
// Alt+letter goes to the menu bar and the tool bars, a tool-bar control
// that holds the keyboard keeps accelerators from stealing its keys.
#include "KivPFrameCore.h"

#include "KivPCustomizeMenuButton.h"
#include "KivPDockManager.h"
#include "KivPDropDownToolbarButton.h"
#include "KivPKeyboardManager.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPPrintPreview.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarMenuButton.h"

#include <memory>

namespace {

BOOL IsWindowAlive(const CWnd* pWnd) { return pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd()); }

// Down now, or down as the thread's queue saw it with the key being read.
BOOL IsKeyDown(int vk) { return (::GetAsyncKeyState(vk) & 0x8000) != 0 || ::GetKeyState(vk) < 0; }

// An edit or combo box of a tool-bar button that has the keyboard focus.
BOOL ButtonHoldsKeyboard(CKivPToolbarButton* pButton) {
    HWND hCtrl = pButton->GetHwnd();
    if (hCtrl == nullptr) return FALSE;
    HWND hFocus = ::GetFocus();
    return hFocus != nullptr && (hFocus == hCtrl || ::IsChild(hCtrl, hFocus));
}

CKivPToolbarButton* FindKeyboardButton() {
    CObList& bars = CKivPToolBar::GetAllToolbars();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar->GetSafeHwnd() == nullptr || !pBar->IsWindowVisible()) continue;
        for (int i = 0; i < pBar->GetCount(); i++) {
            CKivPToolbarButton* pButton = pBar->GetButton(i);
            if (pButton != nullptr && ButtonHoldsKeyboard(pButton)) return pButton;
        }
    }
    return nullptr;
}

void ClosePopup(CKivPPopupMenu* pPopup) {
    if (IsWindowAlive(pPopup)) pPopup->SendMessage(WM_CLOSE);
}

// Moves the focus back to where it was before a tool bar took it.
void RestoreBarFocus() {
    HWND hFocus = ::GetFocus();
    auto* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, CWnd::FromHandlePermanent(hFocus));
    if (pBar != nullptr) pBar->RestoreFocus();
}

}  // namespace

BOOL CKivPFrameCore::m_bMenuTakesFocus = TRUE;

BOOL CKivPFrameCore::ProcessKeyboard(int nKey, BOOL* pbProcessAccel) {
    if (pbProcessAccel != nullptr) *pbProcessAccel = TRUE;
    CKivPPopupMenu* pActive = CKivPPopupMenu::m_pActivePopupMenu;
    if (IsWindowAlive(pActive)) {
        pActive->SendMessage(WM_KEYDOWN, static_cast<WPARAM>(nKey), 0);
        return TRUE;
    }
    if (m_pFrame == nullptr || m_pFrame->IsIconic()) return TRUE;
    if (CKivPToolBar::IsCustomizeMode()) return FALSE;

    CKivPToolbarButton* pKeyboardButton = FindKeyboardButton();
    BYTE fVirt = FVIRTKEY;
    if (IsKeyDown(VK_CONTROL)) fVirt |= FCONTROL;
    if (IsKeyDown(VK_MENU)) fVirt |= FALT;
    if (IsKeyDown(VK_SHIFT)) fVirt |= FSHIFT;

    if (pKeyboardButton == nullptr) {
        // A key of the frame's accelerators (or of its active child's) wins
        // over the bars' Alt+letters.
        if (CKivPKeyboardManager::IsAcceleratorKey(static_cast<UINT>(nKey), fVirt, m_pFrame, TRUE)) return FALSE;
        CFrameWnd* pActiveFrame = m_pFrame->GetActiveFrame();
        if (pActiveFrame != nullptr && pActiveFrame != m_pFrame &&
            CKivPKeyboardManager::IsAcceleratorKey(static_cast<UINT>(nKey), fVirt, pActiveFrame, FALSE))
            return FALSE;
    }
    if ((fVirt & ~FVIRTKEY) == FALT && OnMenuChar(static_cast<UINT>(nKey))) return TRUE;
    if (pKeyboardButton != nullptr && pbProcessAccel != nullptr) *pbProcessAccel = FALSE;
    return FALSE;
}

BOOL CKivPFrameCore::OnMenuChar(UINT nChar) {
    CObList& bars = CKivPToolBar::GetAllToolbars();
    if (m_pDockManager != nullptr && m_pDockManager->IsPrintPreviewValid()) {
        for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
            if (pBar->IsKindOf(RUNTIME_CLASS(CKivPPrintPreviewToolBar)) && IsWindowAlive(pBar) &&
                (pBar->GetStyle() & WS_VISIBLE) && pBar->TranslateChar(nChar))
                return TRUE;
        }
        return FALSE;
    }
    if (IsWindowAlive(m_pMenuBar) && (m_pMenuBar->GetStyle() & WS_VISIBLE) && m_pMenuBar->TranslateChar(nChar))
        return TRUE;
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar == m_pMenuBar || !IsWindowAlive(pBar) || !(pBar->GetStyle() & WS_VISIBLE)) continue;
        if (pBar->GetTopLevelFrame() != m_pFrame) continue;
        if (pBar->TranslateChar(nChar)) return TRUE;
    }
    return FALSE;
}

BOOL CKivPFrameCore::ProcessMouseClick(UINT uiMsg, POINT pt, HWND hwnd) {
    const BOOL bCustomizing = CKivPToolBar::IsCustomizeMode();
    // Alt+click on an edit or combo box of a tool bar grabs the button, so
    // that it can be dragged, rather than the control.
    if (uiMsg == WM_LBUTTONDOWN && (bCustomizing || IsKeyDown(VK_MENU))) {
        CObList& bars = CKivPToolBar::GetAllToolbars();
        for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
            if (!IsWindowAlive(pBar) || !pBar->IsWindowVisible()) continue;
            CPoint ptClient(pt);
            pBar->ScreenToClient(&ptClient);
            const int iButton = pBar->HitTest(ptClient);
            if (iButton < 0) continue;
            CKivPToolbarButton* pButton = pBar->GetButton(iButton);
            // The click may land on a part of the control as well as on the
            // control itself: a flat combo box's edit is the bar's child
            // beside the combo box, not a child of it.
            const HWND hCtrl = pButton != nullptr ? pButton->GetHwnd() : nullptr;
            HWND hPart = nullptr;
            if (auto* pCombo = DYNAMIC_DOWNCAST(CKivPToolbarComboBoxButton, pButton))
                hPart = pCombo->GetEditCtrl() != nullptr ? pCombo->GetEditCtrl()->GetSafeHwnd() : nullptr;
            if (hCtrl != nullptr && (hCtrl == hwnd || ::IsChild(hCtrl, hwnd) || (hPart != nullptr && hPart == hwnd)) &&
                pButton->Rect().PtInRect(ptClient)) {
                pBar->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(ptClient.x, ptClient.y));
                return TRUE;
            }
            break;
        }
    }

    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    if (bCustomizing || !IsWindowAlive(pPopup)) return FALSE;
    CPoint ptPopup(pt);
    pPopup->ScreenToClient(&ptPopup);
    switch (pPopup->HitTest(ptPopup)) {
    case 1:
    case 2:
        ClosePopup(pPopup);
        RestoreBarFocus();
        return TRUE;
    case 4: {
        CKivPToolbarMenuButton* pParentButton = pPopup->GetParentButton();
        CKivPToolBar* pParentBar = pPopup->GetParentToolBar();
        if (pParentButton != nullptr && IsWindowAlive(pParentBar)) {
            CPoint ptBar(pt);
            pParentBar->ScreenToClient(&ptBar);
            if (pParentButton->Rect().PtInRect(ptBar)) {
                // A click on the button that opened the menu closes it (the
                // button of a cascaded menu keeps it).
                if (!pParentBar->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar)) && !pPopup->GetKeepOpen())
                    ClosePopup(pPopup);
                return TRUE;
            }
            if (pParentBar->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar))) {
                CKivPPopupMenu* pParentPopup = pPopup->GetParentPopupMenu();
                if (IsWindowAlive(pParentPopup)) {
                    CPoint ptParent(pt);
                    pParentPopup->ScreenToClient(&ptParent);
                    switch (pParentPopup->HitTest(ptParent)) {
                    case 1:
                    case 2:
                        ClosePopup(pParentPopup);
                        RestoreBarFocus();
                        return TRUE;
                    case 4: break;  // outside both: closes below
                    default: return FALSE;
                    }
                }
            }
        }
        if (!pPopup->GetKeepOpen()) ClosePopup(pPopup);
        RestoreBarFocus();
        return FALSE;
    }
    default: return FALSE;
    }
}

void CKivPFrameCore::OnActivateFrame(BOOL bActive) {
    if (bActive || CKivPToolBar::IsCustomizeMode()) return;
    if (IsWindowAlive(CKivPPopupMenu::m_pActivePopupMenu) && IsWindowAlive(m_pMenuBar)) m_pMenuBar->Deactivate();
}

BOOL CKivPFrameCore::OnShowPopupMenu(CKivPPopupMenu* pMenuPopup) {
    CKivPPopupMenu::m_pActivePopupMenu = pMenuPopup;
    if (pMenuPopup == nullptr || CKivPToolBar::IsCustomizeMode()) return TRUE;
    // The bar the chain hangs from takes the focus, so that the keys reach
    // the menus through it.
    CKivPToolBar* pOuterBar = nullptr;
    for (CKivPPopupMenu* p = pMenuPopup; p != nullptr; p = p->GetParentPopupMenu()) {
        if (CKivPToolBar* pBar = p->GetParentToolBar()) pOuterBar = pBar;
    }
    if (IsWindowAlive(pOuterBar) && !pOuterBar->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar)) && pOuterBar->IsDocked() &&
        ::GetFocus() != pOuterBar->GetSafeHwnd() && CKivPFrameCore::m_bMenuTakesFocus) {
        pOuterBar->SetFocus();
        m_hWndMenuFocusBar = pOuterBar->GetSafeHwnd();
    }
    return TRUE;
}

void CKivPFrameCore::OnClosePopupMenu(CKivPPopupMenu* pMenuPopup) {
    if (CKivPPopupMenu::m_pActivePopupMenu == pMenuPopup) CKivPPopupMenu::m_pActivePopupMenu = nullptr;
    // Only once the whole chain is gone, and only while the bar still has
    // the keyboard and is not being worked from the keyboard itself.
    const HWND hBar = m_hWndMenuFocusBar;
    if (hBar == nullptr || pMenuPopup == nullptr || pMenuPopup->GetParentPopupMenu() != nullptr ||
        CKivPPopupMenu::m_pActivePopupMenu != nullptr)
        return;
    m_hWndMenuFocusBar = nullptr;
    auto* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, CWnd::FromHandlePermanent(hBar));
    if (pBar != nullptr && ::GetFocus() == hBar && pBar->m_iHighlighted < 0) pBar->RestoreFocus();
}

CKivPToolBar* CKivPFrameCore::GetToolbarOptionsBar(CKivPPopupMenu* pMenuPopup) {
    // The chevron's code lists a bar's own buttons in the submenu it opens
    // for that bar and marks the submenu so.
    if (!IsWindowAlive(pMenuPopup) || CKivPToolBar::IsCustomizeMode()) return nullptr;
    CKivPPopupMenuBar* pMenuBar = pMenuPopup->GetMenuBar();
    if (pMenuBar == nullptr || !pMenuBar->m_bCustomizeEntries) return nullptr;
    CKivPToolBar* pBar = CKivPCustomizeMenuButton::m_pWndToolBar;
    return IsWindowAlive(pBar) ? pBar : nullptr;
}

namespace {

// TRUE when a command of the bar's defaults is still reachable from the
// bar: a button with that command, or a drop-down or menu button that
// offers it.
BOOL IsCommandOnBar(CKivPToolBar* pBar, UINT uiCmd) {
    if (pBar->CommandToIndex(uiCmd) >= 0) return TRUE;
    for (int i = 0; i < pBar->GetCount(); i++) {
        CKivPToolbarButton* pButton = pBar->GetButton(i);
        if (auto* pDrop = DYNAMIC_DOWNCAST(CKivPDropDownToolbarButton, pButton)) {
            CKivPToolBar* pSource = pDrop->GetSourceBar();
            if (IsWindowAlive(pSource) && pSource->CommandToIndex(uiCmd) >= 0) return TRUE;
        }
        if (auto* pMenu = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, pButton)) {
            const CObList& commands = pMenu->GetCommands();
            for (POSITION pos = commands.GetHeadPosition(); pos != nullptr;)
                if (static_cast<CKivPToolbarButton*>(commands.GetNext(pos))->m_nID == uiCmd) return TRUE;
        }
    }
    return FALSE;
}

// A name for a command in a menu: the button's text, else the short name
// of its command string (after the first newline).
CString FallbackCommandName(const CKivPToolbarButton* pButton) {
    if (!pButton->m_strText.IsEmpty()) return pButton->m_strText;
    CString str;
    if (str.LoadString(pButton->m_nID)) {
        const int iNewline = str.Find('\n');
        if (iNewline >= 0) {
            str = str.Mid(iNewline + 1);
            const int iNext = str.Find('\n');
            if (iNext >= 0) str = str.Left(iNext);
            return str;
        }
    }
    return CString();
}

}  // namespace

void CKivPFrameCore::AddDefaultButtonsToMenu(CKivPPopupMenu* pMenuPopup, CKivPToolBar* pToolBar) {
    if (!IsWindowAlive(pMenuPopup) || !IsWindowAlive(pToolBar)) return;
    CKivPPopupMenuBar* pMenuBar = pMenuPopup->GetMenuBar();
    if (pMenuBar == nullptr) return;
    const CObList& defaults = pToolBar->GetOrigButtons();
    if (defaults.IsEmpty()) return;
    // The command names come from a customisation sheet that is never
    // shown: it catalogues the frame's commands as the Commands page does.
    std::unique_ptr<CKivPToolbarCustomize> pSheet(new CKivPToolbarCustomize(m_pFrame, TRUE, 0x100));
    // The entries of the bar's own buttons end before the separator that
    // leads to "&Reset Toolbar".
    int iEnd = pMenuBar->GetCount();
    for (int i = 0; i < pMenuBar->GetCount(); i++) {
        auto* pEntry = DYNAMIC_DOWNCAST(CKivPCustomizeMenuButton, static_cast<CObject*>(pMenuBar->GetButton(i)));
        if (pEntry != nullptr && pEntry->m_iButtonIndex == CKivPCustomizeMenuButton::ResetEntry) {
            iEnd = i > 0 && pMenuBar->GetButton(i - 1)->IsSeparator() ? i - 1 : i;
            break;
        }
    }
    int iIndex = 0;
    for (POSITION pos = defaults.GetHeadPosition(); pos != nullptr; iIndex++) {
        auto* pDefault = static_cast<CKivPToolbarButton*>(defaults.GetNext(pos));
        if (pDefault->IsSeparator() || pDefault->IsKindOf(RUNTIME_CLASS(CCustomizeButton))) continue;
        const UINT uiCmd = pDefault->m_nID;
        if (uiCmd == 0 || uiCmd == (UINT)-1 || IsCommandOnBar(pToolBar, uiCmd)) continue;
        CString strName = pSheet->GetCommandName(uiCmd);
        if (strName.IsEmpty()) strName = FallbackCommandName(pDefault);
        auto* pEntry = new CKivPCustomizeMenuButton(uiCmd, nullptr, pDefault->GetImage(), strName,
                                                    pDefault->m_bUserButton);
        pEntry->m_bText = TRUE;
        pEntry->m_bImage = pEntry->m_iImage >= 0;
        // Not on the bar: choosing it puts the default back at its place.
        pEntry->SetItem(iIndex, FALSE, FALSE);
        pEntry->m_nStyle &= ~TBBS_CHECKED_BIT;
        const int iAt = iIndex < iEnd ? iIndex : iEnd;
        if (pMenuBar->InsertButtonPtr(pEntry, iAt) < 0) {
            delete pEntry;
            continue;
        }
        iEnd++;
    }
    pMenuBar->AdjustLayout();
    pMenuPopup->RecalcLayout();
}
