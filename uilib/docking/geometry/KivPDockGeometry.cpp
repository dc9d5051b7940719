#include "KivPDockGeometry.h"

void KivPRotateRect(KivPRc* pRect, int nAngle) {
    if (pRect == nullptr)
        return;
    const KivPRc r = *pRect;
    switch (nAngle) {
    case 90:
        *pRect = {r.bottom, r.left, r.top, r.right};
        break;
    case 180:
        *pRect = {r.left, r.bottom, r.right, r.top};
        break;
    case -90:
    case 275:
        *pRect = {r.top, r.right, r.bottom, r.left};
        break;
    default:
        break;
    }
}

bool KivPCheckAlignmentRect(KivPPt pt, const KivPRc& rc, int s, bool bOuterEdge, int nCaption, int nTab,
                            unsigned dwEnabledAlignment, unsigned* pdwAlignment) {
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    struct Strip {
        KivPRc rc;
        unsigned align;
    };
    const Strip inside[] = {
        {{L - s, T - s, R + s, T + nCaption + s}, KIVP_ALIGN_TOP},
        {{L - s, T - s, L + s, B + s}, KIVP_ALIGN_LEFT},
        {{L - s, B - nTab - s, R + s, B + s}, KIVP_ALIGN_BOTTOM},
        {{R - s, T - s, R + s, B + s}, KIVP_ALIGN_RIGHT},
    };
    const Strip outside[] = {
        {{L - s, T - s, R + s, T}, KIVP_ALIGN_TOP},
        {{L - s, T - s, L, B + s}, KIVP_ALIGN_LEFT},
        {{L - s, B, R + s, B + s}, KIVP_ALIGN_BOTTOM},
        {{R, T - s, R + s, B + s}, KIVP_ALIGN_RIGHT},
    };
    const Strip* strips = bOuterEdge ? outside : inside;
    for (int i = 0; i < 4; i++) {
        if ((strips[i].align & dwEnabledAlignment) != 0 && strips[i].rc.Contains(pt)) {
            if (pdwAlignment != nullptr)
                *pdwAlignment = strips[i].align;
            return true;
        }
    }
    return false;
}

void KivPAdjustRectToWorkArea(KivPRc* pRect, const KivPRc& W, const KivPRc* pMargins) {
    if (pRect == nullptr)
        return;
    const KivPRc m = pMargins != nullptr ? *pMargins : KivPRc{};
    KivPRc& r = *pRect;
    if (r.right <= W.left + m.left)
        r.Offset(W.left - m.left - r.left, 0);
    if (r.left >= W.right - m.right)
        r.Offset(W.right - m.right - r.right, 0);
    // A rectangle below or above the work area comes back wholly onto it:
    // moving only its far edge to the work area's edge (as the horizontal
    // tests do for the near edge) would leave it just off screen when the
    // margin is 0, and a frame there could not be reached again.
    if (r.top >= W.bottom - m.bottom)
        r.Offset(0, W.bottom - m.bottom - r.bottom);
    if (r.bottom < W.top + m.top)
        r.Offset(0, W.top + m.top - r.top);
}
