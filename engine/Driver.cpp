#include "Driver.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "Simulation.h"

namespace {

// One line of "MaxAmorf_vs_Dose.dat" after an implant: the dose reached, the
// largest amorphisation (%), the damage bin width and the damage integral.
void AppendMaxAmorphization(const Simulation& sim, const std::string& name, uint32_t done, uint32_t implants,
                            double dose) {
  const VarHist& h = sim.damage.defects;
  double largest = 0.0, sum = 0.0;
  for (float v : h.bins) {
    if (v > largest) largest = v;
    sum += v;
  }
  std::FILE* out = std::fopen(name.c_str(), "ab");
  if (!out) return;
  std::fprintf(out, "%8g %lf %lf %lf\n", done * dose / implants, 100.0 * largest / sim.damage.amorphizationDensity,
               static_cast<double>(h.width), sum * h.width);
  std::fclose(out);
}

}  // namespace

int RunZorsim(Simulation& sim, int argc, char* argv[]) {
  std::cout << "\n[ZOR] " << "Tesmor" << " (Version 2003.10.07)" << " DAMAGE1D" << "\n\n";
  sim.SetDefaults();
  sim.ReadInput(argc, argv);

  sim.Setup(argc, argv, 1, 1);
  const std::string maxAmorf = sim.outputDirectory + "/MaxAmorf_vs_Dose.dat";
  std::ofstream(maxAmorf, std::ios::binary | std::ios::trunc);

  int k = 0;
  for (const SimulationBlock& b : sim.blocks) {
    ++k;
    sim.SetupDose(b, k);
    const uint32_t implants = static_cast<uint32_t>(b.numberOfImplants);
    uint32_t c;
    do {
      sim.RunDoseStep();
      c = sim.WriteStepOutput();
      AppendMaxAmorphization(sim, maxAmorf, c - 1, implants, b.dose);
    } while (c <= implants);
    sim.WriteFinalStatistics(k);
  }
  std::cout.flush();
  return 0;
}
