#include "KivPStaticDockingBar.h"

#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockManager.h"

IMPLEMENT_DYNAMIC(CKivPStaticDockingBar, CKivPDockingControlBar)

CKivPStaticDockingBar::CKivPStaticDockingBar() = default;
CKivPStaticDockingBar::~CKivPStaticDockingBar() = default;

CKivPStaticDockingBar& CKivPStaticDockingBar::Instance() {
    static CKivPStaticDockingBar s_bar;
    return s_bar;
}

int CKivPStaticDockingBar::InsertInto(CKivPBaseTabbedBar* pTarget, LPCTSTR lpszLabel) {
    CKivPBaseTabWnd* pTabWnd = pTarget != nullptr ? pTarget->GetUnderlyingTabWnd() : nullptr;
    if (pTabWnd == nullptr || pTabWnd->GetSafeHwnd() == nullptr) return -1;
    // A window of its own for each insertion: between drags none is left
    // among the target's children.
    if (m_hWnd != nullptr) DestroyWindow();
    if (!Create("", pTabWnd, CRect(0, 0, 0, 0), FALSE, 0, WS_CHILD, 0, 0)) return -1;
    pTabWnd->AddTab(this, lpszLabel != nullptr ? lpszLabel : "", static_cast<UINT>(-1), FALSE);
    const int iTab = pTabWnd->GetTabFromHwnd(m_hWnd);
    // A tab added elsewhere than at the active place keeps its window
    // hidden; the first of a strip would show it.
    if (iTab >= 0 && pTabWnd->GetActiveTab() != iTab) ShowWindow(SW_HIDE);
    return iTab;
}

void CKivPStaticDockingBar::RemoveFrom(CKivPBaseTabbedBar* pTarget, int iTab) {
    if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
    CKivPBaseTabWnd* pTabWnd = pTarget != nullptr ? pTarget->GetUnderlyingTabWnd() : nullptr;
    if (pTabWnd != nullptr && pTabWnd->GetSafeHwnd() != nullptr) {
        if (pTabWnd->GetTabWnd(iTab) != this) iTab = m_hWnd != nullptr ? pTabWnd->GetTabFromHwnd(m_hWnd) : -1;
        if (iTab >= 0) {
            CKivPDockManager* pManager = CKivPDockManager::FromFrame(pTarget->GetDockSiteFrame());
            if (pManager != nullptr) pManager->EnableLayout(FALSE);
            pTabWnd->RemoveTab(iTab, TRUE);
            if (pManager != nullptr) pManager->EnableLayout(TRUE);
        }
    }
    if (m_hWnd != nullptr) DestroyWindow();
}
