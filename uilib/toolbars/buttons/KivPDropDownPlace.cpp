#include "KivPDropDownPlace.h"

KivPPt KivPPlaceDropDownFrame(const KivPDropDownPlaceInput& in) {
    KivPPt pt = in.anchor;
    if (pt.x + in.size.cx > in.workArea.right) {
        // Under a horizontal bar it slides left; beside a vertical bar it
        // opens on the bar's other side.
        pt.x = in.horzBar ? in.workArea.right - in.size.cx - 3 : in.barLeft - in.size.cx;
    }
    if (pt.y + in.size.cy > in.workArea.bottom) {
        if (in.hasButton) pt.y -= in.size.cy + in.buttonHeight + 4;
        else pt.y = std::max(0, pt.y - in.size.cy);
    }
    return pt;
}
