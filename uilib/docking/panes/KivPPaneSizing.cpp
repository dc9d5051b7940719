#include "KivPPaneSizing.h"

#include <algorithm>

KivPSz KivPDefaultFloatSize(KivPSz docked, const KivPRc& work) {
    const int cxMax = std::max(KIVP_MIN_FLOAT_CX, work.Width() / 3);
    const int cyMax = std::max(KIVP_MIN_FLOAT_CY, work.Height() / 3);
    return {std::clamp(docked.cx, KIVP_MIN_FLOAT_CX, cxMax), std::clamp(docked.cy, KIVP_MIN_FLOAT_CY, cyMax)};
}

void KivPFitRectInWorkArea(KivPRc* pRect, const KivPRc& work) {
    if (pRect == nullptr || work.IsEmpty()) return;
    KivPRc& r = *pRect;
    if (r.Width() > work.Width()) r.right = r.left + work.Width();
    if (r.Height() > work.Height()) r.bottom = r.top + work.Height();
    if (r.right > work.right) r.Offset(work.right - r.right, 0);
    if (r.left < work.left) r.Offset(work.left - r.left, 0);
    if (r.bottom > work.bottom) r.Offset(0, work.bottom - r.bottom);
    if (r.top < work.top) r.Offset(0, work.top - r.top);
}

int KivPDockedExtent(int nRecent, int nFrame, int nFree) {
    int n = nRecent > 0 ? nRecent : nFrame / 4;
    // The documents keep a third of the frame; a pane docked where the
    // others left less than that is only as wide as it must be.
    const int nRoom = nFree - nFrame / 3;
    n = std::min(n, nRoom);
    return std::max(n, KIVP_MIN_DOCKED_EXTENT);
}
