// Per projectile species bookkeeping of a simulation block: the finished
// ions and the rare-event split zones that the ion loop reads.
#pragma once

#include <cstdint>

#include "List.h"
#include "Vec3.h"

constexpr int kMaxSplitZones = 20;

struct Hist {
  // Block set-up: dose and rare-event setting r; the number of split zones
  // is r x log2(10) rounded (at most 20: exit 402 above, as for r < 0); the
  // split depths are spread evenly up to depthScale ("MaxDepth").
  void Initialize(int32_t rareEvent, double depthScale, double blockDose);

  double dose = 0.0;
  // Finished ions: depth (A), weight, path length (A).
  List<Vec3> records;
  int32_t rareEvent = 0;
  int32_t zones = 0;
  // Depth (or path length) past which a projectile is split once more;
  // splitDepth[D] applies to a particle at depth split level D.
  double splitDepth[kMaxSplitZones] = {};
  // The two depths of the energy splitting rule (0 at the start of a block,
  // kept up to date by the step output).
  double depthA = 0.0;
  double depthB = 0.0;
  double largestDepth = 1.0;
  double smallestDepth = 0.0;
};
