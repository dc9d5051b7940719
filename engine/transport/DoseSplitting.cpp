#include "transport/DoseSplitting.h"

#include <algorithm>

#include "support/Fatal.h"

List<SimulationBlock> SplitDoses(const List<SimulationBlock>& in) {
  List<SimulationBlock> out;
  for (const SimulationBlock& block : in) {
    if (!block.doseSplitting) {
      out.Add(block);
      continue;
    }
    if (!(block.dose > 0.0)) continue;
    double left = block.dose;
    double step = 1e14;
    for (int i = 0; i < kMaxDosePieces; ++i) {
      double d = block.doseDistribution[i];
      if (d != 0.0) {
        left -= d;
        step = left;
      } else {
        d = step;
        left -= step;
        step = std::min(10.0 * step, left);
      }
      if (left < 0.0) FatalError(501, "# Error: Dose distribution greater than specified Dose\n");
      SimulationBlock piece = block;
      piece.dose = d;
      if (left == 0.0) piece.doseSplitting = 0;
      out.Add(piece);
      if (left <= 0.0) break;
    }
  }
  return out;
}
