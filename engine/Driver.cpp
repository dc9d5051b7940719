#include "Driver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "results/Progress.h"
#include "Simulation.h"

namespace {

// One line of "MaxAmorf_vs_Dose.dat" after an implant: the dose reached, the
// largest amorphisation (%), the damage bin width and the damage integral.
void AppendMaxAmorphization(Simulation& sim, const std::string& name, uint32_t done, uint32_t implants,
                            double dose) {
  const VarHist& h = sim.damage.defects;
  std::FILE* out = sim.amorphizationRows.For(name);
  if (!out) return;
  std::fprintf(out, "%8g %lf %lf %lf\n", done * dose / implants, sim.damage.MaxAmorphization(),
               static_cast<double>(h.width), h.Total());
}

}  // namespace

int RunZorsim(Simulation& sim, int argc, char* argv[]) {
  std::cout << "\n[ZOR] " << "Tesmor" << " (Version 2003.10.07)" << " DAMAGE1D" << "\n\n";
  sim.SetDefaults();
  sim.ReadInput(argc, argv);

  if (argc > 2) {
    const long n = std::strtol(argv[2], nullptr, 10);
    if (n != 0) {
      sim.Replot(static_cast<int>(n));
      JoinSplitting(sim);
      std::cout.flush();
      sim.outputHold.reset();
      return 0;
    }
  }

  sim.Setup(argc, argv, 1, 1);
  // The files that the implants append to start afresh: rows that an
  // earlier run left in the folder (one killed on the way, say) would mix
  // with this run's own.
  const std::string maxAmorf = sim.outputDirectory + "/MaxAmorf_vs_Dose.dat";
  std::ofstream(maxAmorf, std::ios::binary | std::ios::trunc);
  std::ofstream(sim.outputDirectory + "/DDBC_1D.dat", std::ios::binary | std::ios::trunc);
  for (int species = 1; species <= kMaxElements; ++species) {
    char name[32];
    std::snprintf(name, sizeof name, "/SplitZones_%02d", species);
    std::remove((sim.outputDirectory + name).c_str());
  }

  int k = 0;
  for (const SimulationBlock& b : sim.blocks) {
    ++k;
    sim.SetupDose(b, k);
    const uint32_t implants = static_cast<uint32_t>(b.numberOfImplants);
    IonProgress progress(k, implants);
    // Standard output into a pipe is buffered in large blocks: a program
    // that follows the run (the desktop program's output view) would see
    // nothing for a long time and then everything at once. The ion table
    // is handed on a few times a second instead.
    OutputPacer pacer;
    pacer.Flush();
    uint32_t c;
    do {
      sim.RunDoseStep();
      c = sim.WriteStepOutput();
      AppendMaxAmorphization(sim, maxAmorf, c - 1, implants, b.dose);
      progress.Update(c - 1);
      // The rows of the implants go out with the ion table.
      if (pacer.Tick()) sim.FlushRows();
    } while (c <= implants);
    sim.FlushRows();
    progress.Finish(c - 1);
    sim.WriteFinalStatistics(k);
  }
  JoinSplitting(sim);
  std::cout.flush();
  sim.damageRows.Close();
  sim.amorphizationRows.Close();
  // The run is over: its folder is free for the next.
  sim.outputHold.reset();
  return 0;
}
