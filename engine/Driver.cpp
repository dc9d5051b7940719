#include "Driver.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "Simulation.h"

int RunZorsim(Simulation& sim, int argc, char* argv[]) {
  std::cout << "\n[ZOR] " << "Tesmor" << " (Version 2003.10.07)" << " DAMAGE1D" << "\n\n";
  sim.SetDefaults();
  sim.ReadInput(argc, argv);

  sim.Setup(argc, argv, 1, 1);
  std::ofstream(sim.outputDirectory + "/MaxAmorf_vs_Dose.dat", std::ios::binary | std::ios::trunc);
  std::cout.flush();
  return 0;
}
