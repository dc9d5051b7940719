/*
 * Extends the floating mini frame with Back, Forward and Menu caption buttons that steer the tasks
 * pane it holds. SetCaptionButtons builds the button set, and UpdateNavigationButtons then derives
 * what is hidden or enabled from the pane's pages and history. That derivation runs again before
 * each non-client paint and after a press, so the frame keeps no navigation state of its own. A
 * press goes to the pane first and then to the base class. While the pages menu is open,
 * m_bMenuIsOpen suspends the tracking of the caption buttons.
 */
#include "KivPTaskPaneMiniFrameWnd.h"

#include "KivPCaptionPaint.h"
#include "KivPControlBar.h"
#include "KivPFrameCaptionButton.h"
#include "KivPSystemData.h"
#include "KivPTasksPane.h"

IMPLEMENT_SERIAL(CKivPTaskPaneMiniFrameWnd, CKivPMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPTaskPaneMiniFrameWnd, CKivPMiniFrameWnd)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

namespace {

// The fallback serves a string resource that is missing or empty: with no 17020 in the resources
// the Back tip reads "Back". An nID of 0 skips both the load and the fallback and gives an empty
// string.
CString LibraryText(UINT nID, LPCTSTR lpszDefault) {
    CString str;
    if (nID != 0 && (!str.LoadString(nID) || str.IsEmpty())) str = lpszDefault;
    return str;
}

}  // namespace

// NULL when the frame has no bar yet or holds a bar of another class, so callers must test the
// result. The IsKindOf check is what makes the static_cast valid.
CKivPTasksPane* CKivPTaskPaneMiniFrameWnd::GetTasksPane() const {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPTasksPane)) ? static_cast<CKivPTasksPane*>(pBar)
                                                                             : nullptr;
}

// Adding is idempotent: a hit code already in the list gives back its existing button, so there is
// one button per code. Codes other than the three navigation ones go to the base class.
CKivPCaptionButton* CKivPTaskPaneMiniFrameWnd::AddCaptionButton(UINT nHit) {
    if (CKivPCaptionButton* pButton = FindCaptionButton(nHit)) return pButton;
    CKivPCaptionButton* pButton = nullptr;
    if (nHit == CKivPCaptionButton::HitBack || nHit == CKivPCaptionButton::HitForward) {
        pButton = new CKivPCaptionButton(nHit, TRUE);
    } else if (nHit == CKivPCaptionButton::HitMenu) {
        // OnPressButton casts the menu button to this class before it opens the pages menu; with a
        // plain caption button there the press would open nothing.
        auto* pMenu = new CKivPFrameCaptionButton(nHit, FALSE);
        pMenu->m_bOSMenu = FALSE;
        pButton = pMenu;
    } else {
        return CKivPMiniFrameWnd::AddCaptionButton(nHit);
    }
    m_lstCaptionButtons.push_back(pButton);
    return pButton;
}

// Rebuilds the set from nothing, so pointers to earlier buttons must not be kept across the call.
// The navigation buttons are added whatever dwButtons says, as their visibility is decided later.
void CKivPTaskPaneMiniFrameWnd::SetCaptionButtons(DWORD dwButtons) {
    RemoveCaptionButtons();
    CKivPBaseControlBar* pBar = GetControlBar();
    // A frame without a bar counts as closable, since there is nothing yet to refuse the close.
    if ((dwButtons & KIVP_MINIFRAME_CLOSE) && (pBar == nullptr || pBar->CanBeClosed()))
        AddCaptionButton(CKivPCaptionButton::HitCloseMiniFrame);
    if (dwButtons & KIVP_MINIFRAME_PIN) AddCaptionButton(CKivPCaptionButton::HitPin);
    if (dwButtons & KIVP_MINIFRAME_PIN2) AddCaptionButton(CKivPCaptionButton::HitMinimize);
    AddCaptionButton(CKivPCaptionButton::HitBack);
    AddCaptionButton(CKivPCaptionButton::HitForward);
    AddCaptionButton(CKivPCaptionButton::HitMenu);
    m_dwCaptionButtons = dwButtons | KIVP_MINIFRAME_TASKS_NAVIGATION;
    // The set may be chosen before the window exists; the state is then worked out at the first
    // paint.
    if (m_hWnd == nullptr) return;
    UpdateNavigationButtons();
    SendMessage(WM_NCPAINT);
}

void CKivPTaskPaneMiniFrameWnd::UpdateNavigationButtons() {
    CKivPTasksPane* pPane = GetTasksPane();
    // Navigation needs at least two pages, and the caption buttons would only repeat the pane's
    // own navigation toolbar while that is shown.
    const BOOL bHide = pPane == nullptr || pPane->GetPagesCount() < 2 || pPane->IsNavigationToolbarShown();
    for (CKivPCaptionButton* pButton : m_lstCaptionButtons) {
        switch (pButton->GetHit()) {
        case CKivPCaptionButton::HitBack:
            pButton->m_bHidden = bHide;
            pButton->m_bEnabled = pPane != nullptr && pPane->GetHistoryPos() > 0;
            break;
        case CKivPCaptionButton::HitForward:
            pButton->m_bHidden = bHide;
            // The position is a zero-based index into the history. With 3 entries and position 2,
            // Back is enabled and Forward is not (2 < 2 fails); with a single entry at position 0
            // both are disabled.
            pButton->m_bEnabled = pPane != nullptr && pPane->GetHistoryPos() < pPane->GetHistoryLength() - 1;
            break;
        case CKivPCaptionButton::HitMenu: pButton->m_bHidden = bHide; break;
        default: break;
        }
    }
    // The flags above are set even without a window, but the layout and the tooltips need one.
    // Nothing here may send WM_NCPAINT, because OnNcPaint calls this method and would recurse.
    if (m_hWnd == nullptr) return;
    ArrangeCaptionButtons();
    UpdateToolTips();
}

CString CKivPTaskPaneMiniFrameWnd::GetButtonTip(UINT nHit) const {
    switch (nHit) {
    case CKivPCaptionButton::HitBack: return LibraryText(17020, "Back");
    case CKivPCaptionButton::HitForward: return LibraryText(17021, "Forward");
    case CKivPCaptionButton::HitMenu: return "Other Tasks Pane";
    default: return CKivPMiniFrameWnd::GetButtonTip(nHit);
    }
}

void CKivPTaskPaneMiniFrameWnd::OnNcPaint() {
    // The pane's pages and history can change without the frame being told, so the flags are
    // refreshed before the base class paints the caption.
    UpdateNavigationButtons();
    CKivPMiniFrameWnd::OnNcPaint();
}

void CKivPTaskPaneMiniFrameWnd::OnPressButton(UINT nHit) {
    if (CKivPTasksPane* pPane = GetTasksPane()) {
        // The handle is copied because the pane's action may destroy this frame, after which no
        // member may be read.
        const HWND hThis = m_hWnd;
        switch (nHit) {
        case CKivPCaptionButton::HitBack: pPane->GoBack(); break;
        case CKivPCaptionButton::HitForward: pPane->GoForward(); break;
        case CKivPCaptionButton::HitMenu:
            if (auto* pButton = dynamic_cast<CKivPFrameCaptionButton*>(FindCaptionButton(nHit))) {
                // Opening the menu would otherwise let tracking release the button under it; the
                // two overrides below do nothing while this is set.
                m_bMenuIsOpen = TRUE;
                pPane->ShowPagesMenu(pButton, this);
                // Leaves without resetting the flag when the menu command closed the frame, since
                // the object itself may be gone.
                if (!::IsWindow(hThis)) return;
                m_bMenuIsOpen = FALSE;
            }
            break;
        default: break;
        }
        if (!::IsWindow(hThis)) return;
        UpdateNavigationButtons();
        SendMessage(WM_NCPAINT);
    }
    // The base class sees each press that the frame survives, the navigation codes included, and
    // is the sole handler when there is no tasks pane.
    CKivPMiniFrameWnd::OnPressButton(nHit);
}

void CKivPTaskPaneMiniFrameWnd::OnTrackCaptionButtons(CPoint ptScreen) {
    if (!m_bMenuIsOpen) CKivPMiniFrameWnd::OnTrackCaptionButtons(ptScreen);
}

void CKivPTaskPaneMiniFrameWnd::StopCaptionButtonsTracking() {
    if (!m_bMenuIsOpen) CKivPMiniFrameWnd::StopCaptionButtonsTracking();
}

void CKivPTaskPaneMiniFrameWnd::DrawCaptionButtons(CDC* pDC) {
    for (CKivPCaptionButton* pButton : m_lstCaptionButtons) {
        if (pButton->m_bHidden) continue;
        // Only the pin button is drawn differently in a pinned frame; KivPDrawCaptionBand, in
        // contrast, passes the pinned state to each button it draws.
        const BOOL bPinnedPin = pButton->GetHit() == CKivPCaptionButton::HitPin && m_bPinned;
        pButton->m_clrForeground = m_clrCaptionText;
        pButton->OnDraw(pDC, FALSE, TRUE, !bPinnedPin, FALSE);
        // The caption colour is lent for this one draw, then put back to -1.
        pButton->m_clrForeground = static_cast<COLORREF>(-1);
    }
}
