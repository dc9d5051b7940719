/*
 * Computes the rectangles, widths, scroll offsets and tab indexes of a tab window from plain
 * numbers, without touching a window. KivPLayoutTabWindow splits the client area into strip,
 * buttons and page; KivPLayoutTabRow places the tabs in such a strip at a scroll offset and yields
 * the total width that KivPClampTabScroll needs, which may change the offset and so call for a
 * second row layout. The scroll functions share one KivPTabScroll, whose maxOffset must be up to
 * date before a button press is applied. Style 4 scrolls by whole tabs and tracks firstVisible
 * beside the offset.
 */
#include "KivPTabGeometry.h"

#include <algorithm>

int KivPTabButtonSize(int style, int extraBorderCx, int imageCx, int tabsHeight) {
    int size = extraBorderCx + imageCx + 4;
    // With border 2, image 9 and strip height 17, a flat button is 15 and a 3-D one min(17, 13) =
    // 13. A strip under 4 pixels would make this negative, hence the final max.
    if (!KivPTabIsFlat(style)) size = std::min(size + 2, tabsHeight - 4);
    return std::max(size, 0);
}

// The close button must stay last, as KivPLayoutTabWindow takes the last index for it, and the
// left button first in the 3-D list, as style 4 puts index 0 at the left end.
std::vector<int> KivPTabButtonsOfStyle(int style) {
    if (!KivPTabHasScrollButtons(style)) return {};
    if (KivPTabIsFlat(style)) return {KIVP_TABBTN_FIRST, KIVP_TABBTN_LEFT, KIVP_TABBTN_RIGHT, KIVP_TABBTN_LAST,
                                      KIVP_TABBTN_CLOSE};
    return {KIVP_TABBTN_LEFT, KIVP_TABBTN_RIGHT, KIVP_TABBTN_CLOSE};
}

KivPTabLayoutOut KivPLayoutTabWindow(const KivPTabLayoutIn& in) {
    KivPTabLayoutOut out;
    const KivPRc& client = in.client;
    const int B = in.borderSize;
    // Hidden tabs take no room: the page gets the whole window.
    const int H = in.tabsHidden ? 0 : in.tabsHeight;
    const bool flat = KivPTabIsFlat(in.style);
    const bool hasButtons = KivPTabHasScrollButtons(in.style) && in.buttonCount > 0;
    const int size = in.buttonSize;
    int counted = in.buttonCount - (in.hasCloseButton ? 0 : 1);
    if (counted < 0) counted = 0;
    const int total = (hasButtons && !in.tabsHidden) ? size * counted : 0;

    KivPRc area = client;
    area.left += B;
    area.right -= B;
    KivPPt start;  // where the first button goes
    int buttonTop = 0;
    bool firstAtLeft = false;
    int leftEnd = 0;

    if (!flat) {
        if (in.tabsAtTop) {
            area.top = client.top;
            area.bottom = client.top + H;
        } else {
            area.bottom = client.bottom;
            area.top = client.bottom - H;
        }
        if (hasButtons) {
            area.right -= total;
            if (in.style == KIVP_TAB_3D_ONENOTE) {
                // The scroll-left button sits at the left end, the tabs move
                // right by its width.
                leftEnd = area.left;
                firstAtLeft = true;
                // The total includes the left button, so the right edge moves back by one size.
                // With client 0 to 300, B 1 and three buttons of 15, the right edge goes 299, 254,
                // 269; the left button takes 1 to 16 and the others 269 to 299.
                area.left += size;
                area.right += size;
            }
            start = {area.right, 0};
            buttonTop = area.top + (H - size) / 2;
        }
        area.right -= 2 * B;
    } else {
        const int inset = B > 1 ? B - 1 : 0;
        if (in.tabsAtTop) {
            area.top = client.top + inset;
            area.bottom = area.top + H;
        } else {
            area.bottom = client.bottom - inset;
            area.top = area.bottom - H;
        }
        // The buttons begin B + 1 from the client's left and span total, so the tabs begin exactly
        // where they end.
        area.left += total + 1;
        area.right -= B;
        if (area.left >= area.right) {
            area.left = client.left + (B > 0 ? B + 1 : 0);
            area.right = client.right - (B > 0 ? B + 1 : 0);
        }
        if (H + B > client.Height()) area = {area.left, area.top, area.left, area.top};
        start = {client.left + B + 1, 0};
        buttonTop = area.top + (H - size) / 2;
    }

    out.buttons.assign(static_cast<size_t>(std::max(in.buttonCount, 0)), KivPRc{});
    if (hasButtons && !in.tabsHidden) {
        int x = start.x;
        for (int i = 0; i < in.buttonCount; i++) {
            const bool isClose = i == in.buttonCount - 1;
            if (isClose && !in.hasCloseButton) continue;  // collapsed
            if (i == 0 && firstAtLeft) {
                out.buttons[0] = {leftEnd, buttonTop, leftEnd + size, buttonTop + size};
                continue;
            }
            out.buttons[static_cast<size_t>(i)] = {x, buttonTop, x + size, buttonTop + size};
            x += size;
        }
    }

    KivPRc page = client;
    if (B > 0) {
        page.left += B + 1;
        page.top += B + 1;
        page.right -= B + 1;
        page.bottom -= B + 1;
    }
    // The side facing the strip replaces its border inset. With 3-D tabs at the bottom, client
    // height 200, H 20 and B 1, the strip starts at 180 and the page ends at 178.
    if (H > 0) {
        if (in.tabsAtTop) page.top = area.bottom + (flat ? B : 2 * B);
        else page.bottom = area.top - (flat ? 0 : 2 * B);
        if (flat && B == 0) {
            if (in.tabsAtTop) page.top -= 1;
            else page.bottom += 1;
        }
    }
    if (page.bottom < page.top) page.bottom = page.top;
    if (page.right < page.left) page.right = page.left;
    out.tabsArea = area;
    out.windowsArea = page;
    return out;
}

int KivPTabNaturalWidth(const KivPTabItem& tab, int style, int imageWidth, int areaHeight) {
    if (!tab.visible) return 0;
    // Text 50 and image 16 give 50 + 8 + 4 + 16 = 78. In style 4 an area height of 20 adds 28,
    // making 106, of which PlaceRow's overlap takes 15 back.
    int width = (tab.iconOnly ? 0 : tab.textWidth) + 2 * kKivPTabTextMargin + kKivPTabSpacing +
                (tab.hasImage ? imageWidth : 0);
    if (style == KIVP_TAB_3D_ONENOTE) width += areaHeight + 2 * kKivPTabSpacing;
    return width;
}

namespace {

// Lays the tabs out from x with the given widths.
void PlaceRow(const KivPTabRowIn& in, const std::vector<KivPTabItem>& tabs, const std::vector<int>& widths, int x,
              KivPTabRowOut& out) {
    const KivPRc& area = in.tabsArea;
    const int overlap = in.style == KIVP_TAB_3D_ONENOTE ? area.Height() - kKivPTabSpacing - 1 : 0;
    const bool flat = KivPTabIsFlat(in.style);
    // Reset because the shrinking path runs this twice on one result.
    out.totalWidth = 0;
    for (size_t i = 0; i < tabs.size(); i++) {
        if (!tabs[i].visible) {
            out.rects[i] = {};
            continue;
        }
        KivPRc rc{x, area.top, x + widths[i], area.bottom - 2};
        if (in.tabsAtTop) rc.Offset(0, 2);
        // The lean reaches over the next tab and is not part of the step; the total adds it once,
        // for the last tab. Widths 60 and 50 with H 20 give 0 to 70 and 61 to 121, total 122.
        if (flat) rc.right += in.tabsHeight / 2;
        out.rects[i] = rc;
        x += widths[i] + 1 - overlap;
        out.totalWidth += widths[i] + 1 - overlap;
    }
    if (flat) out.totalWidth += in.tabsHeight / 2;
}

}  // namespace

KivPTabRowOut KivPLayoutTabRow(const KivPTabRowIn& in, const std::vector<KivPTabItem>& tabs) {
    KivPTabRowOut out;
    out.rects.assign(tabs.size(), KivPRc{});
    out.truncated.assign(tabs.size(), false);
    if (in.hideAll || in.tabsHeight <= 0) return out;
    const KivPRc& area = in.tabsArea;
    std::vector<int> widths(tabs.size(), 0);
    int visibleCount = 0;
    for (size_t i = 0; i < tabs.size(); i++) {
        widths[i] = KivPTabNaturalWidth(tabs[i], in.style, in.imageWidth, area.Height());
        if (tabs[i].visible) visibleCount++;
    }
    if (visibleCount == 0) return out;
    PlaceRow(in, tabs, widths, area.left - in.scrollOffset, out);
    if (KivPTabHasScrollButtons(in.style) || out.totalWidth <= area.Width()) return out;

    // No way to scroll: every tab gives up what it has above a fair share,
    // the room narrower tabs leave being shared among the wider ones.
    const int fair = area.Width() / visibleCount - 1;
    int slack = 0, wide = 0;
    for (size_t i = 0; i < tabs.size(); i++) {
        if (!tabs[i].visible) continue;
        if (widths[i] <= fair) slack += fair - widths[i];
        else wide++;
    }
    // The gap pixel after each tab is already taken off fair. With area 200 and widths 30, 120 and
    // 110, fair is 65 and the first tab leaves 35 for two wide ones, so the cap is 82 and the row
    // takes 31 + 83 + 83 = 197.
    const int cap = fair + (wide > 0 ? slack / wide : 0);
    for (size_t i = 0; i < tabs.size(); i++) {
        if (!tabs[i].visible || widths[i] <= cap) continue;
        const int image = tabs[i].hasImage ? in.imageWidth : 0;
        int w = cap;
        if (w < kKivPTabSpacing + image) w = (area.Width() + 2 * kKivPTabSpacing) / visibleCount;
        if (tabs[i].iconOnly || tabs[i].textWidth == 0) w = image + 2 * kKivPTabTextMargin;
        widths[i] = w;
        out.truncated[i] = true;
    }
    PlaceRow(in, tabs, widths, area.left, out);
    return out;
}

bool KivPClampTabScroll(KivPTabScroll& s, int style, int tabCount, int totalWidth, int areaWidth) {
    const int old = s.offset;
    if (!KivPTabHasScrollButtons(style) || tabCount == 0) {
        s = {};
        return old != 0;
    }
    s.maxOffset = std::max(totalWidth - areaWidth, 0);
    if (s.offset < 0) s.offset = 0;
    // A wider area lowers maxOffset: a total of 350 in 200 leaves 150, so an offset of 180 drops
    // to 150. Style 4 is exempt, as its offset goes with firstVisible, which is not adjusted here.
    if (style != KIVP_TAB_3D_ONENOTE && s.offset > s.maxOffset) s.offset = s.maxOffset;
    return s.offset != old;
}

bool KivPTabScrollByButton(KivPTabScroll& s, int button, int style, const std::vector<int>& tabWidths,
                           int areaHeight) {
    const int old = s.offset;
    const bool oneNote = style == KIVP_TAB_3D_ONENOTE;
    const int count = static_cast<int>(tabWidths.size());
    switch (button) {
    case KIVP_TABBTN_LEFT:
        if (!oneNote) {
            s.offset -= kKivPTabScrollStep;
        } else if (s.firstVisible > 0 && s.firstVisible - 1 < count) {
            // The distance PlaceRow puts between two tabs: width 106 at area height 20 gives 92.
            s.offset -= tabWidths[static_cast<size_t>(s.firstVisible - 1)] - areaHeight + kKivPTabSpacing + 2;
            s.firstVisible--;
        }
        break;
    case KIVP_TABBTN_RIGHT:
        if (!oneNote) {
            s.offset += kKivPTabScrollStep;
        } else if (s.firstVisible >= 0 && s.firstVisible < count) {
            s.offset += tabWidths[static_cast<size_t>(s.firstVisible)] - areaHeight + kKivPTabSpacing + 1;
            s.firstVisible++;
        }
        break;
    case KIVP_TABBTN_FIRST: s.offset = 0; break;
    case KIVP_TABBTN_LAST: s.offset = s.maxOffset; break;
    default: return false;
    }
    if (s.offset < 0) s.offset = 0;
    if (!oneNote && s.offset > s.maxOffset) s.offset = s.maxOffset;
    return s.offset != old;
}

KivPTabButtonStates KivPTabScrollButtonStates(const KivPTabScroll& s, int style, int tabCount, int lastTabRight,
                                              int areaRight) {
    KivPTabButtonStates st;
    if (style == KIVP_TAB_3D_ONENOTE) {
        st.left = s.firstVisible > 0;
        st.right = lastTabRight > areaRight && s.firstVisible < tabCount - 1;
    } else {
        st.left = s.offset > 0;
        st.right = s.offset < s.maxOffset;
    }
    return st;
}

// Only s changes, so the tabs have to be laid out again afterwards. rc is a copy that the loop
// moves along with the offset; when the loop gives up, s keeps the steps already made.
bool KivPTabEnsureVisible(KivPTabScroll& s, int style, int index, KivPRc rc, const KivPRc& area,
                          const std::vector<int>& tabWidths) {
    const int count = static_cast<int>(tabWidths.size());
    if (index < 0 || index >= count) return false;
    if (!KivPTabHasScrollButtons(style) || area.IsEmpty()) return true;
    const bool oneNote = style == KIVP_TAB_3D_ONENOTE;
    // The left edge is tested first, and a tab wider than the area is not brought in from the
    // right, since aligning its right edge would push its left edge out.
    if (rc.left < area.left) {
        s.offset -= area.left - rc.left;
        if (oneNote) s.firstVisible = index;
    } else if (rc.right > area.right && rc.Width() <= area.Width()) {
        if (!oneNote) {
            s.offset += rc.right - area.right;
        } else {
            // Moves by whole tabs until the right edge fits: a right edge of 270 in an area ending
            // at 200, with a step of 91, needs one pass, to 179.
            while (rc.right > area.right) {
                if (s.firstVisible < 0 || s.firstVisible >= count) return false;
                const int step =
                    tabWidths[static_cast<size_t>(s.firstVisible)] - area.Height() + kKivPTabSpacing + 1;
                s.offset += step;
                rc.Offset(-step, 0);
                s.firstVisible++;
                // A step that does not move left would never end.
                if (step <= 0) return false;
            }
        }
    }
    return true;
}

int KivPTabHitTest(KivPPt pt, const KivPRc& tabsArea, int style, const std::vector<KivPRc>& rects,
                   const std::vector<bool>& visible, int activeTab) {
    // Tabs scrolled out of the strip keep their rectangles, so the point is checked against the
    // strip first.
    if (!tabsArea.Contains(pt)) return -1;
    const int count = static_cast<int>(rects.size());
    auto isVisible = [&](int i) { return i < static_cast<int>(visible.size()) && visible[static_cast<size_t>(i)]; };
    if (style == KIVP_TAB_3D_ONENOTE && activeTab >= 0 && activeTab < count && isVisible(activeTab)) {
        const KivPRc& rc = rects[static_cast<size_t>(activeTab)];
        if (rc.Contains(pt)) {
            const long long h = rc.Height(), dx = pt.x - rc.left, dy = pt.y - rc.top;
            // True near the top left corner, within h divided by the root of 2. With h 18, a point
            // 5 by 5 in gives 100 < 324 and goes to the tab before; 12 by 12 gives 576 and stays
            // with the active one.
            if (dx < h && 2 * (dx * dx + dy * dy) < h * h) {
                for (int i = activeTab - 1; i >= 0; i--)
                    if (isVisible(i)) return i;
            }
            return activeTab;
        }
    }
    for (int i = 0; i < count; i++)
        if (isVisible(i) && rects[static_cast<size_t>(i)].Contains(pt)) return i;
    return -1;
}

int KivPNextVisibleTab(const std::vector<bool>& visible, int from, bool forward) {
    const int count = static_cast<int>(visible.size());
    if (count == 0) return -1;
    // An invalid start is set so that the first step lands on the first tab going forward, or on
    // the last going back.
    if (from < 0 || from >= count) from = forward ? count - 1 : 0;
    int i = from;
    // At most one full round: with no visible tab this ends instead of
    // looping for ever.
    for (int step = 0; step < count; step++) {
        i = forward ? (i + 1) % count : (i + count - 1) % count;
        if (visible[static_cast<size_t>(i)]) return i;
    }
    return -1;
}

int KivPTabAfterHiding(const std::vector<bool>& visible, int index) {
    const int count = static_cast<int>(visible.size());
    // Neither loop tests a valid index itself, so its flag need not be cleared before the call.
    for (int i = std::min(index, count) - 1; i >= 0; i--)
        if (visible[static_cast<size_t>(i)]) return i;
    for (int i = index + 1; i < count; i++)
        if (i >= 0 && visible[static_cast<size_t>(i)]) return i;
    return -1;
}

int KivPTabInsertPosition(int position, int count) { return (position < 0 || position > count) ? count : position; }

int KivPSharedScrollBarWidth(int width, int areaHeight, int cxVScroll, int cxHScroll) {
    const int w = width - 2 * (areaHeight + 2 * cxVScroll);
    // With area height 20 and both metrics 17, width 400 leaves 292 and gives 146; width 160
    // leaves 52, whose half is too small, and gives 52; width 120 gives 0, meaning no bar.
    if (w / 2 > 2 * cxHScroll) return w / 2;
    if (w > 2 * cxHScroll) return w;
    return 0;
}

KivPSharedScrollBarPlace KivPPlaceSharedScrollBar(const KivPRc& tabsArea, int scrollBarWidth, bool tabsShown,
                                                 int cxHScroll) {
    KivPSharedScrollBarPlace p;
    p.tabsArea = tabsArea;
    if (!tabsShown || scrollBarWidth < 2 * cxHScroll) return p;
    p.scrollBar = {tabsArea.right - scrollBarWidth, tabsArea.top + 1, tabsArea.right, tabsArea.bottom - 2};
    // For an area from 100 to 400 and width 146, the bar takes 254 to 400, the splitter 249 to
    // 254, and the tabs end at 249.
    p.splitter = {p.scrollBar.left - kKivPTabSplitterWidth, tabsArea.top, p.scrollBar.left, tabsArea.bottom};
    p.tabsArea.right = p.splitter.left;
    return p;
}

int KivPSplitterDragWidth(const KivPRc& tabsArea, int x, int cxHScroll) {
    int w = tabsArea.right - x;
    w = std::min(w, tabsArea.Width() - kKivPTabSplitterWidth);
    // Applied last so that the minimum wins in a narrow strip. For an area from 100 to 400 and
    // cxHScroll 17, x 300 gives 100, x 90 gives 295 and x 390 gives 34.
    w = std::max(w, 2 * cxHScroll);
    return w;
}
