/*
 * Builds the text-only, locked menu button and, on request, a fresh copy of the pane's pages menu
 * and a pop-up that reports to the pane.
 */
#include "KivPTasksPaneMenuButton.h"

#include "KivPPopupMenu.h"
#include "KivPTasksPane.h"

IMPLEMENT_SERIAL(CTasksPaneMenuButton, CKivPToolbarMenuButton, 1)

CTasksPaneMenuButton::CTasksPaneMenuButton(CKivPTasksPane* pPane, LPCTSTR lpszText)
    : CKivPToolbarMenuButton(KIVP_ID_TASKS_OTHER, nullptr, -1, lpszText), m_pPane(pPane) {
    m_bText = TRUE;
    m_bImage = FALSE;
    m_bLocked = TRUE;
    m_bDrawDownArrow = TRUE;
}

HMENU CTasksPaneMenuButton::CreateMenu() const {
    if (m_pPane == nullptr || m_pPane->GetPagesMenu() == nullptr) return nullptr;
    HMENU hSource = m_pPane->GetPagesMenu();
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == nullptr) return nullptr;
    const int nCount = ::GetMenuItemCount(hSource);
    // Each copied entry gets the same command ID, so only its place or text tells the pages apart.
    // Of its state just the check mark is kept.
    for (int i = 0; i < nCount; i++) {
        char szText[256] = {0};
        ::GetMenuStringA(hSource, static_cast<UINT>(i), szText, sizeof(szText) - 1, MF_BYPOSITION);
        const UINT uiState = ::GetMenuState(hSource, static_cast<UINT>(i), MF_BYPOSITION);
        ::AppendMenuA(hMenu, MF_STRING | (uiState & MF_CHECKED), KIVP_ID_TASKS_OTHER, szText);
    }
    return hMenu;
}

CKivPPopupMenu* CTasksPaneMenuButton::CreatePopupMenu() {
    // As the entries share one ID, an index left by an earlier menu must not pass for a new
    // choice.
    CKivPPopupMenuBar::m_iLastExecutedIndex = -1;
    auto* pPopup = new CKivPPopupMenu;
    pPopup->SetMessageWnd(m_pPane);
    return pPopup;
}
