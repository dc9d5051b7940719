/*
 * Measures and paints the expand row through the visual manager and passes clicks on it to the
 * pop-up menu around it. OnClick expands nothing itself: it posts or schedules the work, so the
 * row still exists when the call returns. The tip text is composed in OnGetCustomToolTipText, and
 * NotifyFrame hands out a heap copy of it.
 */
#include "KivPShowAllButton.h"

#include "KivPCustomizeStrings.h"
#include "KivPKeyHelper.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPVisualManager.h"

IMPLEMENT_SERIAL(CKivPShowAllButton, CKivPToolbarMenuButton, 0xFFFF)

CSize CKivPShowAllButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL) {
    return CSize(50, CKivPVisualManager::GetInstance()->GetShowAllMenuItemsHeight(pDC, sizeDefault));
}

void CKivPShowAllButton::OnDraw(CDC* pDC, const CRect& rectItem, CKivPButtonImages*, BOOL, BOOL bCustomizeMode,
                                BOOL bHighlight, BOOL, BOOL) {
    CRect rect = rectItem;
    rect.DeflateRect(0, 1);
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const BOOL bPressed = (m_nStyle & (TBBS_PRESSED_BIT | TBBS_CHECKED_BIT)) != 0;
    DrawButtonInterior(pDC, rect, bCustomizeMode, bHighlight);
    // A row both hot and pressed gets state 2 here but border 1 below: the highlight wins for the
    // chevron, the press for the border.
    pTheme->OnDrawShowAllMenuItems(pDC, rect, bHighlight ? 2 : bPressed ? 1 : 0);
    if (bPressed) pTheme->OnDrawButtonBorder(pDC, this, rect, 1);
    else if (bHighlight) pTheme->OnDrawButtonBorder(pDC, this, rect, 2);
}

BOOL CKivPShowAllButton::OnClick(CWnd* pWnd, BOOL bDelay) {
    auto* pBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pWnd != nullptr ? pWnd : m_pWndParent);
    if (pBar == nullptr) return FALSE;
    if (!bDelay) {
        // Posted: the expansion replaces the items, this one among them.
        if (CKivPPopupMenu* pPopup = pBar->GetPopup()) pPopup->PostShowAllCommands();
    } else if (CKivPToolBar::m_bShowAllMenusDelay) {
        // With the option off nothing is scheduled, yet the click still counts as handled.
        pBar->ScheduleSubMenu(this, 2);
    }
    return TRUE;
}

int CKivPShowAllButton::NotifyFrame(CWnd*, UINT_PTR nValue) {
    auto* pInfo = reinterpret_cast<TOOLINFOA*>(nValue);
    if (pInfo == nullptr) return 0;
    CString strTip;
    OnGetCustomToolTipText(strTip);
    // The extra byte holds the terminating zero; if the allocation fails, the record keeps a null
    // text.
    pInfo->lpszText = static_cast<LPSTR>(::malloc(static_cast<size_t>(strTip.GetLength()) + 1));
    if (pInfo->lpszText != nullptr) lstrcpyA(pInfo->lpszText, strTip);
    pInfo->uId = 0;
    return 1;
}

BOOL CKivPShowAllButton::OnGetCustomToolTipText(CString& strToolTip) {
    ACCEL accel = {FVIRTKEY | FCONTROL, VK_DOWN, 0};
    CString strKey;
    CKivPKeyHelper(&accel).Format(strKey);
    strToolTip.Format(KivPCustomizeString(KIVP_IDS_EXPAND), static_cast<LPCSTR>(strKey));
    return TRUE;
}
