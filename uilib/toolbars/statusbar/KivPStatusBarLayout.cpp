#include "KivPStatusBarLayout.h"

#include <algorithm>

namespace {

// Room a pane's contents need: its text and icon, 4 pixels apart when it
// has both.
int ContentWidth(const KivPStatusPaneGeom& pane) {
    int n = pane.textWidth + pane.iconWidth;
    if (pane.textWidth > 0 && pane.iconWidth > 0) n += 4;
    return n;
}

}  // namespace

KivPStatusLayoutResult KivPLayoutStatusPanes(std::vector<KivPStatusPaneGeom>& panes, const KivPStatusLayoutParams& p) {
    KivPStatusLayoutResult r;
    const KivPRc& in = p.inside;
    if (p.sizeGrip) r.gripWidth = std::max(0, std::min(p.scrollWidth + 1, in.Height()));
    // Without a grip the last pane may reach into the right inset.
    r.usableRight = r.gripWidth > 0 ? in.right - r.gripWidth : in.right + p.rightBorder + 1;

    // Every pane takes its contents, 4 pixels of border and a gap; what is
    // left of the inside width goes to the first stretching pane. The grip's
    // corner is not left over: counting it would push the last pane under
    // the grip, cut.
    long long nFree = static_cast<long long>(in.Width()) - r.gripWidth + p.gap;
    for (const KivPStatusPaneGeom& pane : panes) nFree -= static_cast<long long>(ContentWidth(pane)) + 4 + p.gap;

    bool bStretched = false;
    long long x = in.left;
    for (KivPStatusPaneGeom& pane : panes) {
        long long nWidth = ContentWidth(pane);
        if (!bStretched && (pane.style & KIVP_SBPS_STRETCH)) {
            bStretched = true;
            if (nFree > 0) nWidth += nFree;
        }
        if (x >= r.usableRight) {
            // Hidden, not squeezed.
            pane.rect = KivPRc{};
            continue;
        }
        const int nRight = static_cast<int>(std::min<long long>(x + nWidth + 4, r.usableRight));
        pane.rect = KivPRc{static_cast<int>(x), in.top, nRight, in.bottom};
        x = static_cast<long long>(nRight) + p.gap;
    }

    if (r.gripWidth > 0) {
        const int nWidth = std::min(r.gripWidth, in.Height() + p.topBorder);
        r.gripRect = KivPRc{r.usableRight, in.top, r.usableRight + nWidth, in.bottom};
    }
    return r;
}

int KivPStatusBarHeight(int textHeight, int tallestIcon, int topInset, int bottomInset) {
    return std::max(textHeight, tallestIcon) + topInset + bottomInset + 4;
}

KivPRc KivPStatusGripHitRect(const KivPRc& inside, int gripWidth, int barHeight) {
    if (gripWidth <= 0) return KivPRc{};
    const int nWidth = std::max(0, std::min(gripWidth - 1, barHeight));
    return KivPRc{inside.right - nWidth, inside.top, inside.right, inside.bottom};
}

KivPStatusPaneParts KivPStatusPaneLayout(const KivPRc& rect, unsigned style, bool hasImage, int iconWidth,
                                         int iconHeight, int progressTotal) {
    KivPStatusPaneParts parts;
    KivPRc inner = rect;
    if (!(style & KIVP_SBPS_NOBORDERS)) {
        inner.left += 2;
        inner.right -= 2;
        inner.top += 1;
        inner.bottom -= 1;
    }
    parts.inner = inner;
    KivPRc text = inner;
    if (hasImage && iconWidth > 0) {
        // Centred vertically, but never above the pane's top.
        const int nTop = inner.top + std::max(0, (inner.Height() - iconHeight) / 2);
        parts.icon = KivPRc{inner.left, nTop, inner.left + iconWidth, nTop + iconHeight};
        text.left += iconWidth + 4;
    }
    parts.text = text;
    if (progressTotal > 0) parts.progress = KivPRc{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
    return parts;
}

KivPRc KivPStatusPaneInvalidRect(const KivPRc& rect, unsigned style) {
    KivPRc r = rect;
    if (style & KIVP_SBPS_NOBORDERS) {
        r.bottom -= 1;
    } else {
        r.left += 1;
        r.top += 1;
        r.right -= 1;
        r.bottom -= 1;
    }
    return r;
}

int KivPStatusResolvePaneIndex(int index, const std::vector<unsigned>& styles) {
    const int nCount = static_cast<int>(styles.size());
    if (index == 255 && nCount > 0 && nCount < 255) {
        for (int i = 0; i < nCount; i++)
            if (styles[static_cast<size_t>(i)] & KIVP_SBPS_STRETCH) return i;
        return -1;
    }
    return index >= 0 && index < nCount ? index : -1;
}

int KivPStatusNextFrame(int current, int frameCount) {
    if (frameCount <= 0) return 0;
    const int n = current + 1;
    return n >= frameCount || n < 0 ? 0 : n;
}
