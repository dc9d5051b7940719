// Where the graph form's controls go when the view changes size: the curve
// list keeps to the right edge with a margin, the controls under it (the
// buttons, the name and its label) keep their places relative to it, and
// the graph control takes the rest of the width and height. A view that
// scrolls moves nothing while it is smaller than its form.
#pragma once

#include <vector>

namespace graphform {

constexpr int kMargin = 5;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Box&) const = default;
};

struct Places {
    Box graph;
    Box list;
    std::vector<Box> besideList;  // kept in place relative to the list
};

// The places for a client area of cx by cy, from the places the form was
// made with. The graph control never gets a negative size.
Places Layout(const Places& form, int cx, int cy);

// Whether a new client size lays the controls out again.
bool MovesControls(bool bScroll, int cx, int cy, int formCx, int formCy);

}  // namespace graphform
