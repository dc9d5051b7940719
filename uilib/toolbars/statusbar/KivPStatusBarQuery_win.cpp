// The status bar answers the queries of the system's status bar control
// (texts, their lengths, the panes' edges and rectangles). Frames of the
// class library used to carry that control, and screen readers and test
// drivers read a status bar's panes with these messages, across processes
// too (their buffers placed in this process's memory).
#include "KivPStatusBar.h"

#include <cstring>

namespace {

// The text length in the low word and the drawing kind in the high word,
// as the system control answers.
LRESULT LengthAndKind(const CKivPStatusBarPaneInfo* pPane) {
    if (pPane == nullptr) return 0;
    const size_t n = pPane->lpszText != nullptr ? std::strlen(pPane->lpszText) : 0;
    WORD kind = 0;
    if (pPane->nStyle & SBPS_NOBORDERS) kind |= SBT_NOBORDERS;
    if (pPane->nStyle & SBPS_POPOUT) kind |= SBT_POPOUT;
    if (pPane->nStyle & SBPS_OWNERDRAW) kind |= SBT_OWNERDRAW;
    return MAKELRESULT(static_cast<WORD>(n > 0xFFFF ? 0xFFFF : n), kind);
}

}  // namespace

LRESULT CKivPStatusBar::OnSbGetTextLength(WPARAM wParam, LPARAM) {
    return LengthAndKind(wParam < 255 ? GetPanePtr(static_cast<int>(wParam)) : nullptr);
}

LRESULT CKivPStatusBar::OnSbGetText(WPARAM wParam, LPARAM lParam) {
    // The system control's contract: the caller's buffer holds the length
    // that SB_GETTEXTLENGTH gave, plus the terminating zero.
    const CKivPStatusBarPaneInfo* pPane = wParam < 255 ? GetPanePtr(static_cast<int>(wParam)) : nullptr;
    auto* lpszDest = reinterpret_cast<LPSTR>(lParam);
    if (pPane == nullptr || lpszDest == nullptr) return 0;
    const LRESULT result = LengthAndKind(pPane);
    const size_t n = LOWORD(result);
    if (n > 0) std::memcpy(lpszDest, pPane->lpszText, n);
    lpszDest[n] = '\0';
    return result;
}

LRESULT CKivPStatusBar::OnSbGetParts(WPARAM wParam, LPARAM lParam) {
    // The right edge of each pane, up to the count asked for.
    auto* pEdges = reinterpret_cast<int*>(lParam);
    const int nAsked = static_cast<int>(wParam);
    for (int i = 0; pEdges != nullptr && i < nAsked && i < m_nCount; i++) pEdges[i] = GetPanePtr(i)->rect.right;
    return m_nCount;
}

LRESULT CKivPStatusBar::OnSbGetRect(WPARAM wParam, LPARAM lParam) {
    const CKivPStatusBarPaneInfo* pPane = wParam < 255 ? GetPanePtr(static_cast<int>(wParam)) : nullptr;
    auto* pRect = reinterpret_cast<RECT*>(lParam);
    if (pPane == nullptr || pRect == nullptr) return FALSE;
    *pRect = pPane->rect;
    return TRUE;
}
