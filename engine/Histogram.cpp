/*
 * Prepares one species' record for a block, placing its split depths and emptying its list of
 * finished ions.
 */
#include "Histogram.h"

#include <cmath>

#include "Fatal.h"

void Hist::Initialize(int32_t r, double depthScale, double blockDose) {
  dose = blockDose;
  rareEvent = r;
  if (r < 0) FatalError(402, "# Error: Hist::Initialize, RareEvent < 0\n");
  // r = 6 gives 19.93, so 20 zones; r = 7 exits.
  const long n = std::lround(r * 3.321928095);
  if (n >= kMaxSplitZones + 1)
    FatalError(402, "# Error: Hist::Initialize, Max number of orders of magnitude reached\n");
  zones = static_cast<int32_t>(n);
  largestDepth = 1.0;
  smallestDepth = 0.0;
  for (int i = 1; i <= zones; ++i) splitDepth[i - 1] = i * depthScale / zones;
  depthA = depthB = 0.0;
  records.Clear();
}
