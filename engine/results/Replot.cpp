// Replot mode: the plot command files of an earlier run's results, block by
// block, without simulating.
#include <cstdio>
#include <iostream>
#include <string>

#include "Simulation.h"

void Simulation::Replot(int) {
  int k = 0;
  for (const SimulationBlock& b : blocks) {
    ++k;
    block = b;
    if (block.projectiles[0] == 0) block.projectiles[0] = block.defaultProjectile;
    numberOfProjectiles = block.NumberOfProjectiles();
    temperature = block.temperature;

    const std::string name = ProfileBase(k);
    for (const char* plotFile : {"GnuPlot_0.gplot", "GnuPlot_2.gplot"})
      if (std::FILE* f = std::fopen(plotFile, "wb")) std::fclose(f);
    ShowFinalState1D("GnuPlot_0.gplot", outputDirectory, name, block.projectiles.data(), kMaxElements, gpInit,
                     gpPlot, 1);
    PlotAmorphization("GnuPlot_2.gplot", outputDirectory, gpInitDamage, gpPlotDamage);
    GnuplotSetOutput("GnuPlot_2.gplot", outputDirectory, "Amorph1D.dat");

    std::cout << "Implant " << k << ". Press enter\n";
    std::cout.flush();
    // End of input counts as the key: an unattended replot does not hang.
    std::getchar();
  }
}
