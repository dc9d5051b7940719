/*
 * Turns the layer records of the input into the simulation's crystals. SetupLayers first supplies
 * a missing layer and missing lattice entries, then takes the depth bounds over the layers, then
 * builds one crystal per record in list order. A crystal's sites, cell and neighbours come before
 * its density table, whose name is built from the species counts of the same entries.
 */
#include "target/Layers.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <vector>

#include "target/Crystal.h"
#include "density/CrystalDensity.h"
#include "Simulation.h"

int GreatestCommonDivisor(int a, int b) {
  while (b != 0) {
    // When a < b the first pass only swaps them: (2, 4) becomes (4, 2), then (2, 0), giving 2.
    int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

std::string DensityTableName(const LayerRecord& layer, const List<Atom>& atoms) {
  if (!layer.edtFile.empty()) return layer.edtFile.substr(0, layer.edtFile.size() - 1);
  const int species = atoms.NumberOfElements();
  std::vector<int> count(species + 1, 0);
  for (const XTalEntry& e : layer.xtal) {
    // Both species of an entry count, so an entry with the same species twice adds 2. Indices
    // outside the element list are skipped.
    if (e.first >= 1 && e.first <= species) ++count[e.first];
    if (e.second >= 1 && e.second <= species) ++count[e.second];
  }
  int divisor = 0;
  // Starting from 0, the first count becomes the divisor, and absent species leave it unchanged.
  // Counts 4 and 2 give 4, then 2, hence shares 2 and 1. If no species is counted it stays 0, but
  // the loop below then skips them all before dividing.
  for (int s = 1; s <= species; ++s) divisor = GreatestCommonDivisor(count[s], divisor);
  std::string name = "EDT_";
  for (int s = 1; s <= species; ++s) {
    if (count[s] == 0) continue;
    name += atoms.At(s)->data.GetSymbol();
    const int share = count[s] / divisor;
    if (share > 1) name += std::to_string(share);
  }
  return name;
}

void AddDiamondEntries(LayerRecord& layer) {
  // Two face-centred lattices a quarter of the cell diagonal apart form diamond.
  for (double p : {0.0, 0.25}) {
    XTalEntry e;
    e.position = Vec3(p, p, p);
    e.first = e.second = 1;
    e.fraction = 1.0;
    e.cellType = kFaceCentered;
    e.energyFirst = e.energySecond = 15.0;
    layer.xtal.Add(e);
  }
}

void Simulation::SetupLayers(double searchFactor, double radius, double minStep, double window,
                             List<LayerRecord>& layerList, int wantDensities, int beVerbose) {
  if (layerList.NumberOfElements() == 0) layerList.Add(LayerRecord{});
  // A layer needs lattice sites; without entries it is a diamond lattice.
  for (LayerRecord& layer : layerList)
    if (layer.xtal.NumberOfElements() == 0) AddDiamondEntries(layer);

  // The bounds start reversed so that the first layer replaces both.
  targetTop = 1e10;
  targetBottom = -1e10;
  for (const LayerRecord& layer : layerList) {
    if (layer.xMin < targetTop) targetTop = layer.xMin;
    if (layer.xMax > targetBottom) targetBottom = layer.xMax;
  }

  crystals.Clear();
  int number = 0;
  for (const LayerRecord& layer : layerList) {
    ++number;
    Crystal crystal(layer.latticeParameter, searchFactor, radius, minStep, window);
    for (const XTalEntry& e : layer.xtal) crystal.MakeIt1(e);
    crystal.SetCell(crystal.box, layer.angles);

    char xyz[32];
    std::snprintf(xyz, sizeof xyz, "Layer_%02d.xyz", number);
    if (beVerbose) {
      PrintLayerReport(std::cout, layer);
      std::cout << "    Cell volume        = " << crystal.cellVolume << " A^3\n"
                << "    Mean atomic radius = " << std::sqrt(crystal.wignerSeitz2) << " A\n"
                << "    Theorical density  = " << crystal.density << " at/cm^3\n";
      crystal.ShowToXMol(outputDirectory.empty() ? xyz : outputDirectory + "/" + xyz, atoms, axes);
    }

    // A second pass, so that all entries have gone through MakeIt1 before the first neighbour
    // search.
    for (const XTalEntry& e : layer.xtal) crystal.MakeNeighbors(e.position);
    crystal.CopySites(crystal.box, 0.5, radius, minStep, window);

    crystal.edtName = DensityTableName(layer, atoms);
    PrepareLayerDensity(crystal, layer, atoms, wantDensities);

    crystals.Add(crystal);
  }
  if (beVerbose)
    std::cout << "    Front surface at " << targetTop << "\n    Back surface at " << targetBottom << "\n";
}
