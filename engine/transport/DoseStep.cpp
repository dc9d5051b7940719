// Simulation::SetupDose: the set-up of one simulation block.
#include <iomanip>
#include <iostream>
#include <string>

#include "Simulation.h"
#include "stopping/StoppingModels.h"

// Blocks are numbered from 1 here, while the damage model counts from 0. The block is copied, so
// the changes below leave the caller's record alone.
void Simulation::SetupDose(const SimulationBlock& b, int k) {
  block = b;
  // Layer numbers start at 1, the rs0 entries at 0.
  currentRS0 = block.rs0[currentLayerIndex - 1];
  gSTP.SetLayer(currentLayerIndex - 1, currentRS0);

  beamDirection = block.miller == 0 ? BeamDirection(axes, block.tilt, block.azimuth) : block.dir;
  target.beamAxis = Normalized(beamDirection);

  temperature = block.temperature;
  // With therm off the vibrations get -1 in place of a temperature, but the target still receives
  // the block's real one.
  InitThermalVibrations(thermal, atoms, therm ? temperature : -1.0);
  // Damage recombination runs at the block's own temperature.
  target.temperature = temperature;

  // A zero first entry means no projectile was given; the default must be in place before the
  // projectiles are counted.
  if (block.projectiles[0] == 0) block.projectiles[0] = block.defaultProjectile;
  numberOfProjectiles = block.NumberOfProjectiles();
  for (int i = 0; i < numberOfProjectiles; ++i) {
    const int s = block.projectiles[i];
    HistOf(s).Initialize(block.rareEvent, maxDepth, block.dose);
    hist3D[s - 1].samples.Clear();
  }

  implantCounter = 1;
  // The 1e16 converts cm^2 to A^2: 100 A^2 at 1e14 per cm^2 is 1 real ion, so each of 1000
  // implants weighs 0.001.
  ionWeight = implantationArea * block.dose / (block.numberOfImplants * 1e16);

  // These go first because ReadPreviousDamage already uses anchoCajas to set the axis.
  damage.cteA = cteA;
  damage.cteB = cteB;
  damage.cteC = cteC;
  damage.cteD = cteD;
  damage.cteK = cteK;
  damage.anchoCajas = anchoCajas;
  damage.outputDirectory = outputDirectory;
  // The limit changes from per cm^3 to per A^3: 4.9968e21 becomes 0.0049968.
  damage.ReadPreviousDamage(block.dose, implantationArea, levelOfSimulation, recombinationFactor,
                            kinchinPeaseConstant, amorphizationDensity * 1e-24, cutOffEnergy,
                            displacementEnergy, k - 1, previousDamageFile, doseRate, ionWeight);

  if (verbose) {
    std::cout << "\tDose             = " << block.dose << "\n"
              << "\tN                = " << block.numberOfImplants << "\n"
              << "\tImplantationArea = " << implantationArea << "\n"
              << "\tWEffective       = " << ionWeight << "\n"
              << "\tNEffective       = " << block.numberOfImplants * ionWeight << "\n";
  }
  const std::string header = "    Ion      Depth (nm)    Stat weigth      Path (nm)    Cascade time (sec.)";
  std::cout << "\n" << header << "\n" << std::string(header.size(), '-') << "\n\n";
  // This format stays on std::cout after the return, so numbers printed later also show four
  // decimals until it is changed.
  std::cout << std::fixed << std::setprecision(4);
}
