#include "transport/DoseSplitting.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/Fatal.h"

List<SimulationBlock> SplitDoses(const List<SimulationBlock>& in) {
  List<SimulationBlock> out;
  int number = 0;
  for (const SimulationBlock& block : in) {
    ++number;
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
    if (left > 0.0) {
      // The pieces would end short of the dose, and the last would still be
      // marked as followed by another: the run would report a dose it never
      // simulated.
      char text[256];
      std::snprintf(text, sizeof text,
                    "# Error: DoseSplitting of block %d: its %d dose pieces reach %g of its Dose %g at/cm^2; "
                    "a DoseDistribution must cover the rest\n",
                    number, kMaxDosePieces, block.dose - left, block.dose);
      FatalError(406, text);
    }
  }
  return out;
}
