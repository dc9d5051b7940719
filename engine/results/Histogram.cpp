#include "results/Histogram.h"

#include <cmath>

#include "support/Fatal.h"

void Hist::Initialize(int32_t r, double depthScale, double blockDose) {
  dose = blockDose;
  rareEvent = r;
  if (r < 0) FatalError(402, "# Error: Hist::Initialize, RareEvent < 0\n");
  const long n = std::lround(r * 3.321928095);
  if (n >= kMaxSplitZones + 1)
    FatalError(402, "# Error: Hist::Initialize, Max number of orders of magnitude reached\n");
  zones = static_cast<int32_t>(n);
  largestDepth = 1.0;
  smallestDepth = 0.0;
  for (int i = 1; i <= zones; ++i) splitDepth[i - 1] = i * depthScale / zones;
  for (int i = 0; i < kProfileBins; ++i) depthProfile[i] = pathProfile[i] = error[i] = 0.0;
  totalWeight = largestPath = outsideWeight = 0.0;
  depthA = depthB = 0.0;
  records.Clear();
}

namespace {

// Bin of value on an axis whose last bin (100) holds largest; a zero axis
// puts everything at 0 in bin 0 and anything below it outside.
long BinOf(double value, double largest) {
  if (largest > 0.0) return std::lround(value / largest * 100.0);
  return value < 0.0 ? -1 : 0;
}

}  // namespace

void Hist::BuildFromList() {
  for (int i = 0; i < kProfileBins; ++i) depthProfile[i] = pathProfile[i] = error[i] = 0.0;
  largestDepth = 0.0;
  smallestDepth = 1e10;
  outsideWeight = 0.0;
  largestPath = 0.0;
  totalWeight = 0.0;
  for (const Vec3& r : records) {
    if (r.x > largestDepth) largestDepth = r.x;
    if (r.x < smallestDepth) smallestDepth = r.x;
    if (r.z > largestPath) largestPath = r.z;
  }
  for (const Vec3& r : records) {
    totalWeight += r.y;
    // A record above the surface is an ion that left the target through it:
    // it is outside, however near (its bin rounds to 0 within half a bin).
    const long d = r.x < 0.0 ? -1 : BinOf(r.x, largestDepth);
    if (d < 0) {
      outsideWeight += r.y;
      continue;
    }
    long p = BinOf(r.z, largestPath);
    if (p < 0) p = 0;
    depthProfile[d] += r.y;
    pathProfile[p] += r.y;
    error[d] += 1.0;
  }
  for (int i = 0; i < kProfileBins; ++i)
    error[i] = error[i] == 0.0 ? 1e10 : depthProfile[i] / std::sqrt(error[i]);
  if (records.NumberOfElements() > 0) {
    depthA = largestDepth;
    depthB = smallestDepth;
  }
}

void Hist::UpdateSplitDepths() {
  for (int i = 1; i <= zones; ++i) {
    const double target = (1.0 - std::pow(2.0, -i)) * totalWeight;
    double sum = 0.0;
    int j = 0;
    for (; j < kProfileBins - 1; ++j) {
      sum += depthProfile[j];
      if (sum >= target) break;
    }
    splitDepth[i - 1] = (j - 1) * largestDepth * 0.01;
  }
}
