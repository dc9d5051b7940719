// The outputs after every implant and at the end of a block.
#include <cstdio>
#include <iomanip>
#include <iostream>

#include "Simulation.h"
#include "StoppingModels.h"

uint32_t Simulation::WriteStepOutput() {
  for (const Particle& p : finished) {
    // The four ways an ion's history ends.
    if (p.status < kBackScattered || p.status > kIonNotFollowed) continue;
    const double depth = axes.DotRow1(p.position);
    HistOf(p.atom.species).records.Add(Vec3(depth, p.weight, p.path));
    char time[32];
    std::snprintf(time, sizeof time, " %15g ", p.stats[1]);
    std::cout << std::setw(7) << implantCounter << std::setw(15) << depth * 0.1 << std::setw(15) << p.weight
              << std::setw(15) << p.path * 0.1 << time;
    if (p.status != kImplantedIon) std::cout << ParticleStatusText(p.status);
    std::cout << "\n";
  }
  damage.implantDamage = 0.0;
  return ++implantCounter;
}

void Simulation::WriteFinalStatistics(int) {
  damage.SaveAmorph1D();
  gSTP.FreeTables();
}
