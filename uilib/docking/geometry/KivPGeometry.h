// Plain rectangles, points and sizes for the docking and tool-bar layout
// code. The layout rules are written over these so that they build and run
// on every platform; the window classes convert from RECT/POINT/SIZE.
#pragma once

#include <algorithm>

struct KivPPt {
    int x = 0, y = 0;
};

struct KivPSz {
    int cx = 0, cy = 0;
    bool operator==(const KivPSz& o) const { return cx == o.cx && cy == o.cy; }
};

struct KivPRc {
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(KivPPt p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool Intersects(const KivPRc& o) const {
        return std::max(left, o.left) < std::min(right, o.right) && std::max(top, o.top) < std::min(bottom, o.bottom);
    }
    bool operator==(const KivPRc& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const KivPRc& o) const { return !(*this == o); }
};
