/*
 * Decides what the close button of the tab group does to the active tab, by the class of its
 * window. A simulation's own tree is left to the main frame, while other panes are detached,
 * docked back and hidden, or just hidden, depending on what they can do.
 */
#include "GUIOutlookBar.h"

#include "KivPBarGlobals.h"
#include "KivPDockingControlBar.h"
#include "SimMessages.h"

IMPLEMENT_DYNCREATE(CGUIOutlookBar, CKivPOutlookBar)

BEGIN_MESSAGE_MAP(CGUIOutlookBar, CKivPOutlookBar)
END_MESSAGE_MAP()

CGUIOutlookBar::CGUIOutlookBar() = default;

void CGUIOutlookBar::OnPressCloseButton() {
    CKivPOutlookWnd* pTabs = GetUnderlinedWindow();
    if (pTabs == nullptr) return;
    const int iTab = pTabs->GetActiveTab();
    CWnd* pBar = pTabs->GetActiveWnd();
    if (pBar == nullptr) return;
    if (KivPIsKindOfName(pBar, "CWorkSpaceBarX")) {
        // Posted, not sent: the bar is destroyed in answer, which must not happen while its tab
        // group is still running this method.
        if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(WM_BAR_CLOSE, reinterpret_cast<WPARAM>(pBar), 0);
        return;
    }
    auto* pDocking = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar);
    if (pDocking != nullptr && pDocking->CanFloat()) {
        pTabs->DetachTab(2, iTab, TRUE);
    } else if (pDocking != nullptr && pDocking->GetEnabledAlignment() != 0) {
        // The pane leaves the group before it is docked to the frame, and is hidden last.
        pTabs->RemoveTab(iTab);
        pDocking->DockToFrame();
        pDocking->ShowControlBar(FALSE, FALSE, FALSE);
    } else {
        pBar->ShowWindow(SW_HIDE);
    }
    pTabs->RecalcLayout();
    AdjustDockingLayout();
}
