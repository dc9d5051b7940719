/*
 * Stacks the groups and their tasks downward from a running y that starts above the area by the
 * scrolled lines, then takes the scroll range from the height reached. Only then is it known
 * whether the page fits, so moving the last group to the bottom is a second pass over finished
 * rectangles. The scroll functions keep no state: position and range are passed in on each call.
 */
#include "KivPTasksLayout.h"

#include <algorithm>

namespace {

KivPRc Rc(int l, int t, int r, int b) {
    KivPRc rc;
    rc.left = l;
    rc.top = t;
    rc.right = r;
    rc.bottom = b;
    return rc;
}

}  // namespace

KivPTasksLayoutOut KivPTasksLayout(const KivPTasksLayoutIn& in) {
    const KivPTasksMetrics& m = in.metrics;
    KivPTasksLayoutOut out;
    KivPRc area = in.area;
    area.left += m.nMarginHorz;
    area.right -= m.nMarginHorz;
    area.top += m.nMarginVert;
    area.bottom -= m.nMarginVert;

    // At least 1, since the scroll range divides by it.
    out.nLineHeight = std::max(1, std::max(in.nBoldTextHeight, in.nImageHeight));
    const int yStart = area.top - in.nScrollPos * out.nLineHeight;
    int y = yStart;
    const int nTaskLeft = area.left + m.nTasksHorzOffset;
    const int nTaskRight = std::max(nTaskLeft, area.right - m.nTasksHorzOffset);

    for (size_t g = 0; g < in.groups.size(); g++) {
        const KivPTasksGroupIn& group = in.groups[g];
        KivPTasksGroupOut go;
        // With text 14 high, an offset of 7 and a minimum of 25, the caption is 25 high; without
        // text it takes no room, whatever the minimum.
        const int nCaption =
            group.nCaptionTextHeight <= 0
                ? 0
                : std::max(group.nCaptionTextHeight + m.nCaptionVertOffset, m.nCaptionHeight);
        go.caption = Rc(area.left, y, area.right, y + nCaption);
        y += nCaption;
        const int yCaptionBottom = y;
        const bool bAnimated = static_cast<int>(g) == in.nAnimatedGroup;
        go.tasks.resize(group.tasks.size());

        // A group being animated is laid out in full even when marked collapsed, because the cut
        // below needs its task rectangles. A group without a caption is never folded.
        if (in.bCanCollapse && nCaption > 0 && group.bCollapsed && !bAnimated) {
            go.tasksRect = Rc(area.left, yCaptionBottom, area.right, yCaptionBottom);
        } else {
            y += m.nTaskVertOffset;
            for (size_t t = 0; t < group.tasks.size(); t++) {
                const KivPTaskIn& task = group.tasks[t];
                KivPRc& rc = go.tasks[t];
                if (task.nChildHeight >= 0) {
                    // A child window stays inside the area: it is not
                    // clipped when the page scrolls.
                    const int top = std::max(y, area.top + 1);
                    const int bottom = std::min(top + task.nChildHeight, area.bottom - 1);
                    rc = Rc(nTaskLeft, top, nTaskRight, std::max(top, bottom));
                    // Advances from the unclamped y by the full height, so the clamping above
                    // changes neither the tasks that follow nor the content height.
                    y += task.nChildHeight + m.nTaskVertOffset;
                } else if (!task.bVisible) {
                    continue;  // an empty rectangle, no room
                } else {
                    const int h = std::max(task.nTextHeight, in.nImageHeight);
                    rc = Rc(nTaskLeft, y, nTaskRight, y + h);
                    y += h + m.nTaskVertOffset;
                }
            }
            if (bAnimated) {
                // The group's tasks are cut at the animated height.
                y = yCaptionBottom + std::max(0, in.nAnimatedHeight);
                for (KivPRc& rc : go.tasks) {
                    if (rc.IsEmpty()) continue;
                    rc.bottom = std::min(rc.bottom, y);
                    // A task that starts below the cut keeps its top and gets no height, rather
                    // than a negative one.
                    if (rc.bottom < rc.top) rc.bottom = rc.top;
                }
            }
            go.tasksRect = Rc(area.left, yCaptionBottom, area.right, y);
        }
        y += m.nGroupSpacing;
        out.groups.push_back(go);
    }
    // Subtracting yStart cancels the scroll offset, so the height is the same at every position.
    out.nContentHeight = (y - yStart) + 2 * m.nMarginVert;

    // With nothing to scroll, a last group marked for the bottom that has a
    // task to show stands at the bottom of the area.
    const KivPTasksScroll scroll = KivPTasksScrollRange(out.nContentHeight, in.area.Height(), out.nLineHeight);
    if (scroll.nMaxPos == 0 && !out.groups.empty()) {
        const KivPTasksGroupIn& last = in.groups.back();
        KivPTasksGroupOut& lastOut = out.groups.back();
        bool bHasTask = false;
        for (const KivPRc& rc : lastOut.tasks)
            if (!rc.IsEmpty()) bHasTask = true;
        // Measured from the finished group, so the shift keeps its caption and tasks together.
        const int dy = area.bottom - lastOut.tasksRect.bottom;
        if (last.bBottom && bHasTask && dy > 0) {
            lastOut.caption.Offset(0, dy);
            lastOut.tasksRect.Offset(0, dy);
            for (KivPRc& rc : lastOut.tasks)
                if (!rc.IsEmpty()) rc.Offset(0, dy);
        }
    }
    return out;
}

KivPTasksScroll KivPTasksScrollRange(int nContentHeight, int nClientHeight, int nLineHeight) {
    KivPTasksScroll s;
    if (nLineHeight <= 0) nLineHeight = 1;
    // One line less than fits: a client height of 100 with lines of 16 gives 6 - 1 = 5.
    s.nPageSize = std::max(0, nClientHeight / nLineHeight - 1);
    // Rounds up so that a partial last line counts: a content height of 200 with lines of 16 gives
    // 13.
    if (nContentHeight > nClientHeight) s.nMaxPos = (nContentHeight + nLineHeight - 1) / nLineHeight;
    return s;
}

bool KivPTasksCanScrollDown(int nScrollPos, const KivPTasksScroll& scroll) {
    // With a largest position of 13 and a page of 5, this holds up to position 8.
    return scroll.nMaxPos > 0 && nScrollPos <= scroll.nMaxPos - scroll.nPageSize;
}

KivPTasksScrollAreas KivPTasksScrollLayout(const KivPRc& area, int nScrollPos, const KivPTasksScroll& scroll,
                                           int nHeight) {
    KivPTasksScrollAreas s;
    s.area = area;
    if (nScrollPos > 0) {
        s.up = Rc(area.left, area.top + 1, area.right, area.top + 1 + nHeight);
        s.area.top = s.up.bottom;
    }
    if (KivPTasksCanScrollDown(nScrollPos, scroll)) {
        s.down = Rc(area.left, area.bottom - 1 - nHeight, area.right, area.bottom - 1);
        s.area.bottom = s.down.top;
    }
    // In a low area the two strips can overlap; what is left then has no height instead of a
    // negative one.
    if (s.area.bottom < s.area.top) s.area.bottom = s.area.top;
    return s;
}
