// The frame's keyboard indicators: the status-bar panes CAP, NUM and SCRL
// follow the toggle state of their keys at idle time.
#include "threadstate.h"

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    int nVirtKey = 0;
    switch (pCmdUI->m_nID) {
        case ID_INDICATOR_CAPS: nVirtKey = VK_CAPITAL; break;
        case ID_INDICATOR_NUM: nVirtKey = VK_NUMLOCK; break;
        case ID_INDICATOR_SCRL: nVirtKey = VK_SCROLL; break;
        default:
            pCmdUI->ContinueRouting();
            return;
    }
    // The low bit of the key state is the toggle.
    pCmdUI->Enable((::GetKeyState(nVirtKey) & 0x0001) != 0);
}
