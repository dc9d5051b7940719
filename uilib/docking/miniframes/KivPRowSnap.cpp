#include "KivPRowSnap.h"

#include <algorithm>

KivPSz KivPSnapToRows(const std::function<KivPSz(int)>& layoutForWidth, int nFullWidth, KivPSz wanted,
                      bool bByHeight) {
    nFullWidth = std::max(nFullWidth, 1);
    if (!bByHeight) return layoutForWidth(std::clamp(wanted.cx, 1, nFullWidth));
    // Heights fall as widths grow: the narrowest width that fits the
    // height is found by halving.
    int lo = 1, hi = nFullWidth;
    if (layoutForWidth(hi).cy > wanted.cy) return layoutForWidth(hi);
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (layoutForWidth(mid).cy <= wanted.cy) hi = mid;
        else lo = mid + 1;
    }
    return layoutForWidth(lo);
}
