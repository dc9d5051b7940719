// The axes a new graph starts with: the range of its points, widened to
// round numbers, so that every point lies inside the plot.
#pragma once

#include <vector>

#include "ResultFile.h"

namespace graphrange {

struct Range {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// The smallest round number (1, 2 or 5 times a power of ten) not below a
// positive value; the value itself when it is not positive and finite.
double RoundUp(double value);

// The range of the points (a y-only point stands at its number, from 1):
// an axis whose values are all at least 0 starts at 0, otherwise at minus
// the round number that holds its lowest value; it ends at the round number
// that holds its highest value. False (and the range untouched) when no
// point has finite values.
bool OfPoints(const std::vector<resultfile::CurvePoint>& points, Range& range);

}  // namespace graphrange
