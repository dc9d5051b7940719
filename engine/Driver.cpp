#include "Driver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "Simulation.h"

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
      return 0;
    }
  }

  sim.Setup(argc, argv, 1, 1);
  std::ofstream(sim.outputDirectory + "/MaxAmorf_vs_Dose.dat", std::ios::binary | std::ios::trunc);
  JoinSplitting(sim);
  std::cout.flush();
  return 0;
}
