/*
 * Climbs to the top-level frame, then cross-casts it to the hooks.
 */
#include "KivPDockSiteHooks.h"

#include "afxframe.h"

CKivPDockSiteHooks* KivPDockSiteHooksOf(CWnd* pWnd) {
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return nullptr;
    CWnd* pTop = pWnd;
    // When no frame is found, pWnd itself is cast.
    if (CFrameWnd* pFrame = pWnd->GetTopLevelFrame()) pTop = pFrame;
    return dynamic_cast<CKivPDockSiteHooks*>(pTop);
}
