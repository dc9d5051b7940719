/*
 * Computes rectangles only: the list group shifts sideways and the graph stretches into what
 * remains.
 */
#include "GraphFormLayout.h"

namespace graphform {

Places Layout(const Places& form, int cx, int cy) {
    Places p = form;
    // With cx 400 and a list ending at 300, dx is 95 and the list then ends at 395.
    const int dx = cx - kMargin - form.list.right;
    p.list.left += dx;
    p.list.right += dx;
    for (Box& b : p.besideList) {
        b.left += dx;
        b.right += dx;
    }
    p.graph.right = p.list.left - kMargin;
    p.graph.bottom = cy - kMargin;
    if (p.graph.right < p.graph.left) p.graph.right = p.graph.left;
    if (p.graph.bottom < p.graph.top) p.graph.bottom = p.graph.top;
    return p;
}

bool MovesControls(bool bScroll, int cx, int cy, int formCx, int formCy) {
    return !bScroll || (cx >= formCx && cy >= formCy);
}

}  // namespace graphform
