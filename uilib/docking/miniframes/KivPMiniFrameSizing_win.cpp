// A floating tool bar's frame while the user sizes it: it snaps to the
// sizes the tool bar's buttons make in rows, and afterwards (as after a
// move) the focus goes back where it was.
#include "KivPMiniFrameWnd.h"

#include "KivPBarGlobals.h"
#include "KivPControlBar.h"
#include "KivPRowSnap.h"

void CKivPMiniFrameWnd::OnSizing(UINT fwSide, LPRECT pRect) {
    CWnd::OnSizing(fwSide, pRect);
    CKivPBaseControlBar* pBase = GetControlBar();
    if (!IsToolBarFrame() || pBase == nullptr || !pBase->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) return;
    auto* pBar = static_cast<CKivPControlBar*>(pBase);
    CRect rectWindow, rectClient;
    GetWindowRect(rectWindow);
    GetClientRect(rectClient);
    // A tabbed tool bar keeps its size.
    if (KivPIsKindOfName(pBar, "CKivPTabbedToolbar")) {
        *pRect = rectWindow;
        return;
    }
    // Borders and caption around the bar.
    const CSize extra(rectWindow.Width() - rectClient.Width(), rectWindow.Height() - rectClient.Height());
    const CRect rect(pRect);
    const KivPSz wanted{rect.Width() - extra.cx, rect.Height() - extra.cy};
    auto layout = [pBar](int nWidth) {
        const CSize size = pBar->CalcLayout(LM_HORZ, nWidth);
        return KivPSz{size.cx, size.cy};
    };
    const int nFullWidth = pBar->CalcLayout(LM_HORZ, 32767).cx;
    const bool bByHeight = fwSide == WMSZ_TOP || fwSide == WMSZ_BOTTOM;
    const KivPSz size = KivPSnapToRows(layout, nFullWidth, wanted, bByHeight);
    // The bar keeps the width it was given, as floating bars do.
    pBar->CalcLayout(LM_HORZ | LM_COMMIT, size.cx);
    const int cx = size.cx + extra.cx, cy = size.cy + extra.cy;
    // The side the user holds moves; the opposite one stays.
    if (fwSide == WMSZ_LEFT || fwSide == WMSZ_TOPLEFT || fwSide == WMSZ_BOTTOMLEFT) pRect->left = pRect->right - cx;
    else pRect->right = pRect->left + cx;
    if (fwSide == WMSZ_TOP || fwSide == WMSZ_TOPLEFT || fwSide == WMSZ_TOPRIGHT) pRect->top = pRect->bottom - cy;
    else pRect->bottom = pRect->top + cy;
}

void CKivPMiniFrameWnd::OnExitSizeMove() {
    CWnd::OnExitSizeMove();
    RestoreFocus();
}

void CKivPMiniFrameWnd::RestoreFocus() {
    const HWND hFocus = m_hWndLastFocus;
    m_hWndLastFocus = nullptr;
    if (hFocus != nullptr && ::IsWindow(hFocus) && hFocus != m_hWnd && !::IsChild(m_hWnd, hFocus)) ::SetFocus(hFocus);
}
