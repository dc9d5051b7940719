/*
 * Gives the floating frame of a tasks pane Back, Forward and menu buttons in its caption, with
 * tool tips. SetCaptionButtons builds the button list, and UpdateNavigationButtons then sets each
 * navigation button's state from the pane's pages and history, arranges the caption and refreshes
 * the tips. Presses go to the pane first and then to the base class. Tool IDs are list positions
 * plus one, so the list and the tips must stay in step. An open menu suspends button tracking
 * through m_bMenuIsOpen.
 */
#include "KivPTaskPaneMiniFrameWnd.h"

#include "KivPCaptionPaint.h"
#include "KivPControlBar.h"
#include "KivPFrameCaptionButton.h"
#include "KivPSystemData.h"
#include "KivPTasksPane.h"

IMPLEMENT_SERIAL(CKivPTaskPaneMiniFrameWnd, CKivPMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPTaskPaneMiniFrameWnd, CKivPMiniFrameWnd)
ON_WM_CREATE()
ON_WM_NCPAINT()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnNeedTipText)
END_MESSAGE_MAP()

namespace {

// The default steps in when the resource is missing or empty. An ID of 0 skips both and gives an
// empty string.
CString LibraryText(UINT nID, LPCTSTR lpszDefault) {
    CString str;
    if (nID != 0 && (!str.LoadString(nID) || str.IsEmpty())) str = lpszDefault;
    return str;
}

}  // namespace

int CKivPTaskPaneMiniFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Failing to create the tip window does not fail the frame: the code that uses it later checks
    // the handle first.
    if (m_ToolTip.Create(this, TTS_ALWAYSTIP)) {
        m_ToolTip.Activate(TRUE);
        // Setting a maximum width also allows tips of several lines; -1 leaves the control's own
        // setting alone.
        if (KivGlobalData().maxToolTipWidth != -1) m_ToolTip.SetMaxTipWidth(KivGlobalData().maxToolTipWidth);
    }
    return 0;
}

CKivPTasksPane* CKivPTaskPaneMiniFrameWnd::GetTasksPane() const {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPTasksPane)) ? static_cast<CKivPTasksPane*>(pBar)
                                                                             : nullptr;
}

CKivPCaptionButton* CKivPTaskPaneMiniFrameWnd::AddCaptionButton(UINT nHit) {
    // Returning the existing button keeps a repeated call from putting a second one with the same
    // hit code in the list.
    if (CKivPCaptionButton* pButton = FindCaptionButton(nHit)) return pButton;
    CKivPCaptionButton* pButton = nullptr;
    if (nHit == CKivPCaptionButton::HitBack || nHit == CKivPCaptionButton::HitForward) {
        pButton = new CKivPCaptionButton(nHit, TRUE);
    } else if (nHit == CKivPCaptionButton::HitMenu) {
        auto* pMenu = new CKivPFrameCaptionButton(nHit, FALSE);
        pMenu->m_bOSMenu = FALSE;
        pButton = pMenu;
    } else {
        return CKivPMiniFrameWnd::AddCaptionButton(nHit);
    }
    m_lstCaptionButtons.push_back(pButton);
    return pButton;
}

void CKivPTaskPaneMiniFrameWnd::SetCaptionButtons(DWORD dwButtons) {
    RemoveCaptionButtons();
    CKivPBaseControlBar* pBar = GetControlBar();
    // A frame that holds no bar still gets its close button; a bar that refuses closing suppresses
    // it.
    if ((dwButtons & KIVP_MINIFRAME_CLOSE) && (pBar == nullptr || pBar->CanBeClosed()))
        AddCaptionButton(CKivPCaptionButton::HitCloseMiniFrame);
    if (dwButtons & KIVP_MINIFRAME_PIN) AddCaptionButton(CKivPCaptionButton::HitPin);
    if (dwButtons & KIVP_MINIFRAME_PIN2) AddCaptionButton(CKivPCaptionButton::HitMinimize);
    AddCaptionButton(CKivPCaptionButton::HitBack);
    AddCaptionButton(CKivPCaptionButton::HitForward);
    AddCaptionButton(CKivPCaptionButton::HitMenu);
    // The navigation flag is added even if the caller left it out, so the stored value can differ
    // from dwButtons.
    m_dwCaptionButtons = dwButtons | KIVP_MINIFRAME_TASKS_NAVIGATION;
    // Before the window exists just the list is built; OnNcPaint brings the states up to date
    // later.
    if (m_hWnd == nullptr) return;
    UpdateNavigationButtons();
    SendMessage(WM_NCPAINT);
}

void CKivPTaskPaneMiniFrameWnd::UpdateNavigationButtons() {
    CKivPTasksPane* pPane = GetTasksPane();
    // With fewer than two pages there is nowhere to go, and a pane showing its own navigation
    // toolbar needs no second set.
    const BOOL bHide = pPane == nullptr || pPane->GetPagesCount() < 2 || pPane->IsNavigationToolbarShown();
    for (CKivPCaptionButton* pButton : m_lstCaptionButtons) {
        switch (pButton->GetHit()) {
        case CKivPCaptionButton::HitBack:
            pButton->m_bHidden = bHide;
            pButton->m_bEnabled = pPane != nullptr && pPane->GetHistoryPos() > 0;
            break;
        case CKivPCaptionButton::HitForward:
            pButton->m_bHidden = bHide;
            // With a history of 3 entries, position 2 enables Back and disables Forward, since 2 <
            // 2 fails; position 0 does the reverse.
            pButton->m_bEnabled = pPane != nullptr && pPane->GetHistoryPos() < pPane->GetHistoryLength() - 1;
            break;
        case CKivPCaptionButton::HitMenu: pButton->m_bHidden = bHide; break;
        default: break;
        }
    }
    if (m_hWnd == nullptr) return;
    // Arranging comes first because UpdateToolTips copies the buttons' rectangles.
    ArrangeCaptionButtons();
    UpdateToolTips();
}

void CKivPTaskPaneMiniFrameWnd::UpdateToolTips() {
    if (m_ToolTip.GetSafeHwnd() == nullptr) return;
    const int nButtons = static_cast<int>(m_lstCaptionButtons.size());
    // A changed count rebuilds all tools. IDs run from 1 without gaps, so the count is itself the
    // last ID: three tools go as 3, 2, 1.
    if (m_ToolTip.GetToolCount() != nButtons) {
        while (m_ToolTip.GetToolCount() > 0) m_ToolTip.DelTool(this, static_cast<UINT_PTR>(m_ToolTip.GetToolCount()));
        CRect rectEmpty(0, 0, 0, 0);
        for (int i = 1; i <= nButtons; i++) m_ToolTip.AddTool(this, LPSTR_TEXTCALLBACK, &rectEmpty, static_cast<UINT_PTR>(i));
    }
    // Tool rectangles are client coordinates: the caption lies above.
    CRect rectWindow, rectClient;
    GetWindowRect(rectWindow);
    GetClientRect(rectClient);
    ClientToScreen(rectClient);
    // With the window at (100, 100) and its client area at (104, 126) the offset is (-4, -26), so
    // a button at y = 4 becomes a tool at y = -22.
    const CPoint ptOffset = rectWindow.TopLeft() - rectClient.TopLeft();
    for (int i = 0; i < nButtons; i++) {
        CKivPCaptionButton* pButton = m_lstCaptionButtons[static_cast<size_t>(i)];
        CRect rect(0, 0, 0, 0);
        if (!pButton->m_bHidden) {
            rect = pButton->GetRect();
            rect.OffsetRect(ptOffset);
        }
        // A hidden button keeps its tool but with an empty rectangle, so no tip shows and the
        // later IDs still match their buttons.
        m_ToolTip.SetToolRect(this, static_cast<UINT_PTR>(i + 1), &rect);
    }
}

CString CKivPTaskPaneMiniFrameWnd::GetButtonTip(UINT nHit) const {
    switch (nHit) {
    case CKivPCaptionButton::HitBack: return LibraryText(17020, "Back");
    case CKivPCaptionButton::HitForward: return LibraryText(17021, "Forward");
    case CKivPCaptionButton::HitMenu: return "Other Tasks Pane";
    case CKivPCaptionButton::HitCloseMiniFrame: return LibraryText(16105, "Close");
    case CKivPCaptionButton::HitPin:
    case CKivPCaptionButton::HitMinimize: return LibraryText(16033, "Auto Hide");
    default: return CString();
    }
}

BOOL CKivPTaskPaneMiniFrameWnd::OnNeedTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pTTT = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    // Static because the tip control reads the text after this handler has returned, when a local
    // string would be gone. The next request overwrites it.
    static CString strTip;
    const UINT_PTR nTool = pNMHDR->idFrom;
    if (nTool < 1 || nTool > m_lstCaptionButtons.size()) return FALSE;
    strTip = GetButtonTip(m_lstCaptionButtons[nTool - 1]->GetHit());
    pTTT->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(strTip));
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
}

// Relaying does not consume the message: the tip control gets a look at it, and the base class
// still translates it.
BOOL CKivPTaskPaneMiniFrameWnd::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (m_ToolTip.GetSafeHwnd() != nullptr) m_ToolTip.RelayEvent(pMsg);
        break;
    default: break;
    }
    return CKivPMiniFrameWnd::PreTranslateMessage(pMsg);
}

void CKivPTaskPaneMiniFrameWnd::OnNcPaint() {
    UpdateNavigationButtons();
    CKivPMiniFrameWnd::OnNcPaint();
}

void CKivPTaskPaneMiniFrameWnd::OnPressButton(UINT nHit) {
    if (CKivPTasksPane* pPane = GetTasksPane()) {
        // Kept in a local because a pane command may destroy this window, and possibly this object
        // with it. After that, no member may be touched, so the IsWindow checks return at once.
        const HWND hThis = m_hWnd;
        switch (nHit) {
        case CKivPCaptionButton::HitBack: pPane->GoBack(); break;
        case CKivPCaptionButton::HitForward: pPane->GoForward(); break;
        case CKivPCaptionButton::HitMenu:
            if (auto* pButton = dynamic_cast<CKivPFrameCaptionButton*>(FindCaptionButton(nHit))) {
                // Set around the menu so that the two tracking methods below leave the buttons
                // alone until it closes.
                m_bMenuIsOpen = TRUE;
                pPane->ShowCommandMenu(pButton, this);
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
    CKivPMiniFrameWnd::OnPressButton(nHit);
}

void CKivPTaskPaneMiniFrameWnd::OnTrackCaptionButtons(CPoint ptScreen) {
    if (!m_bMenuIsOpen) CKivPMiniFrameWnd::OnTrackCaptionButtons(ptScreen);
}

void CKivPTaskPaneMiniFrameWnd::StopCaptionButtonsTracking() {
    if (!m_bMenuIsOpen) CKivPMiniFrameWnd::StopCaptionButtonsTracking();
}
