/*
 * Drawing goes straight to the visual manager, while showing the menu blocks: the button is marked
 * pushed, the caption repainted, a choice awaited, then the flags are cleared and the caption
 * painted again.
 */
#include "KivPFrameCaptionButton.h"

#include "KivPContextMenuManager.h"
#include "KivPVisualManager.h"

void CKivPFrameCaptionButton::OnDraw(CDC* pDC, BOOL bActive, BOOL bHorz, BOOL bMaximized, BOOL bDisabled) {
    if (m_bHidden) return;
    CKivPVisualManager::GetInstance()->OnDrawCaptionButton(pDC, this, bActive, bHorz, bMaximized, bDisabled);
}

void CKivPFrameCaptionButton::ShowMenu(HMENU hMenu, CWnd* pWnd) {
    if (hMenu == nullptr || pWnd == nullptr || !::IsWindow(pWnd->GetSafeHwnd())) return;
    CRect rectWindow;
    pWnd->GetWindowRect(&rectWindow);
    const CSize size = GetSize();
    // m_ptOrg counts from the window's corner but menus take screen coordinates: left 100, origin
    // 200 and width 16 give x = 316.
    const CPoint pt(rectWindow.left + m_ptOrg.x + size.cx, rectWindow.top + m_ptOrg.y + size.cy);

    m_bPushed = TRUE;
    m_bDroppedDown = TRUE;
    // Sent, not posted, so the pushed look is handled before the menu's modal loop starts.
    pWnd->SendMessage(WM_NCPAINT, 1);

    CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
    if (!m_bOSMenu && pManager != nullptr) {
        m_nMenuResult = pManager->TrackPopupMenu(hMenu, pt.x, pt.y, pWnd);
    } else {
        // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, so the caller must
        // act on m_nMenuResult.
        m_nMenuResult = static_cast<UINT>(::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, pt.x,
                                                           pt.y, 0, pWnd->GetSafeHwnd(), nullptr));
    }

    m_bPushed = FALSE;
    m_bDroppedDown = FALSE;
    // The button lies in the owner's non-client area: window coordinates.
    CRect rect = GetRect();
    rect.OffsetRect(rectWindow.left, rectWindow.top);
    pWnd->ScreenToClient(&rect);
    pWnd->InvalidateRect(&rect);
    pWnd->SendMessage(WM_NCPAINT, 1);
}
