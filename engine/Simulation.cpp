#include "Simulation.h"

#include <memory>

#include "stopping/StoppingModels.h"

Simulation::Simulation() = default;

void Simulation::SetDefaults() {
  static_cast<RunParameters&>(*this) = RunParameters{};
  gSTP.SelectModels(kStoppingOur, kIonizationBK);
  for (auto& row : specificPotential) row.fill(0);
}

Simulation& TheSimulation() {
  // Built on first use and kept to the end of the program; the object is
  // large, so it lives on the heap.
  static std::unique_ptr<Simulation> simulation = std::make_unique<Simulation>();
  return *simulation;
}
