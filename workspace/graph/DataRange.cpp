#include "DataRange.h"

#include <cmath>

namespace graphrange {

double RoundUp(double value) {
    if (!(value > 0) || !std::isfinite(value)) return value;
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        // A little tolerance: 0.3 / 0.1 is not quite 3 in binary.
        if (value <= step * decade * (1 + 1e-12)) return step * decade;
    }
    return 10 * decade;
}

namespace {

// One axis from its lowest and highest value.
void Axis(double lo, double hi, double& outMin, double& outMax) {
    outMin = lo >= 0 ? 0.0 : -RoundUp(-lo);
    outMax = hi > 0 ? RoundUp(hi) : 0.0;
    // Nothing but zeros (or a flat line at 0): an axis of some width.
    if (outMax <= outMin) outMax = outMin + 1;
}

}  // namespace

bool OfPoints(const std::vector<resultfile::CurvePoint>& points, Range& range) {
    bool any = false;
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    int number = 0;
    for (const resultfile::CurvePoint& p : points) {
        if (p.kind == resultfile::CurvePoint::none) continue;
        ++number;
        const double x = p.kind == resultfile::CurvePoint::xy ? p.x : number;
        if (!std::isfinite(x) || !std::isfinite(p.y)) continue;
        if (!any) {
            xLo = xHi = x;
            yLo = yHi = p.y;
            any = true;
            continue;
        }
        xLo = std::fmin(xLo, x);
        xHi = std::fmax(xHi, x);
        yLo = std::fmin(yLo, p.y);
        yHi = std::fmax(yHi, p.y);
    }
    if (!any) return false;
    Axis(xLo, xHi, range.xMin, range.xMax);
    Axis(yLo, yHi, range.yMin, range.yMax);
    return true;
}

}  // namespace graphrange
