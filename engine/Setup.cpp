// Simulation::Setup: models, plot files and the physics set-up of the run.
#include <fstream>

#include "stopping/ModelSelection.h"
#include "Simulation.h"
#include "stopping/StoppingModels.h"

namespace {

std::string WithoutEndingBlank(std::string text) {
  // Drops the last character whatever it is, so "Our " becomes "Our".
  if (!text.empty()) text.pop_back();
  return text;
}

void CreateEmpty(const char* name) { std::ofstream(name, std::ios::binary | std::ios::trunc); }

}  // namespace

// Runs once per input read, after ReadInput: a second call would cut another letter from the model
// names and raise ghiLimit again.
void Simulation::Setup(int argc, char* argv[], int loadTables, int makeLayers) {
  stopping = WithoutEndingBlank(stopping);
  const int stoppingModel = SelectStoppingModel(stopping, verbose != 0);
  ionization = WithoutEndingBlank(ionization);
  const int ionizationModel = SelectIonizationModel(ionization, verbose != 0);
  // The stopping code reads the selection from gSTP, whichever simulation
  // object ran the set-up.
  gSTP.SelectModels(stoppingModel, ionizationModel);

  if (showHisto1D) CreateEmpty("gnuplot0.dat");
  if (reShow) CreateEmpty("gnuplot1.dat");
  if (showDamage) CreateEmpty("gnuplot2.dat");

  ghiLimit += 1.0862e-05;
  if (simultaneousDistance < 0.0) simultaneousDistance = 0.0;
  if (sd2 < 0.0) sd2 = 0.0;

  ranmar.Init(seed1, seed2);
  Matrix3::MakeAxes(axes, abc, flat, cutPhi, cutTha, verbose != 0);

  // The target keeps pointers into this object, which must therefore stay in place for as long as
  // the target is used.
  target.axes = &axes;
  target.damage = &damage;
  damage.outputDirectory = outputDirectory;
  if (loadTables) target.LoadTables(scattering, atoms, specificPotential);

  // Has to come after the adjustments of ghiLimit and simultaneousDistance, which it takes as
  // arguments, and before the lines below, which read the first crystal it stores.
  SetupLayers(1.5, interactionRadius, ghiLimit, simultaneousDistance, layers, makeLayers, verbose);
  currentLayerIndex = 1;
  currentLayer = layers.At(1)->data;
  crystal = crystals.At(1)->data;
  target.SetBox(crystal.box, interactionRadius, ghiLimit, thresholdEnergy, sd2, temperature);
  target.SetLayer(crystal, currentLayer, DensityTable(crystal));

}
