// The electron density of a layer's crystal: read from its table or built by
// superposing the isolated-atom densities of the crystal's sites.
#include "density/CrystalDensity.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "target/Crystal.h"
#include "density/ElectronDensity.h"
#include "support/TableBuild.h"
#include "support/TableFile.h"

int Crystal::MakeDensity(const std::string& name, const EDT1D* tables, TableBuild* build) {
  // Every site of the replicated block, at its block position: the block's
  // cells are the periodic images, no others are added.
  std::vector<DensitySite> superposed;
  sites->SettleAll();
  superposed.reserve(static_cast<size_t>(sites->working.NumberOfElements()));
  for (const CrystalSite& s : sites->working)
    superposed.push_back({s.atom.position.x, s.atom.position.y, s.atom.position.z, s.atom.species,
                          s.atom.species2, s.atom.value});
  BuildDensityTable(edt, box.x, box.y, box.z, superposed.data(), superposed.size(), name.c_str(), tables,
                    build ? [build](int planes) {
                      build->Progress(std::to_string(planes) + " of " + std::to_string(kDensityGridPoints) +
                                      " planes");
                    } : std::function<void(int)>());
  return 0;
}

namespace {
void ReadAtomDensities(const LayerRecord& layer, const List<Atom>& atoms) {
  const int species = atoms.NumberOfElements();
  std::vector<bool> present(static_cast<size_t>(species) + 1, false);
  for (const XTalEntry& e : layer.xtal) {
    if (e.first >= 1 && e.first <= species) present[e.first] = true;
    if (e.second >= 1 && e.second <= species) present[e.second] = true;
  }
  for (int s = 1; s <= species && s < 11; ++s) {
    if (!present[s]) continue;
    char name[32];
    std::snprintf(name, sizeof name, "N%02i.den", atoms.At(s)->data.z);
    std::fprintf(stderr, "# Reading (%s) ", name);
    gAtomDensity[s].ReadTable(name, 1);
  }
}
}  // namespace

void PrepareLayerDensity(Crystal& crystal, const LayerRecord& layer, const List<Atom>& atoms, int wantDensities) {
  const std::string& name = crystal.edtName;
  if (layer.edtCreate) {
    ReadAtomDensities(layer, atoms);
    std::fprintf(stderr, "# Creating IADS in %s\n", name.c_str());
    crystal.MakeDensity(name, gAtomDensity);
  } else if (wantDensities) {
    if (crystal.edt.ReadTable3D(name.c_str(), 1) == 0) return;
    // Runs started together on a folder without the table build it once:
    // the others wait for it and read it. (One that finished while this run
    // looked is read as well.)
    const std::string twin = TableDirectory("EDTDIR") + name + ".lit";
    TableBuild build(twin);
    std::error_code ec;
    if ((build.waited() || std::filesystem::exists(twin, ec)) && crystal.edt.ReadTable3D(name.c_str(), 1) == 0)
      return;
    ReadAtomDensities(layer, atoms);
    std::fprintf(stderr, "# Creating Isolate Atom Density Superposition in %s\n", name.c_str());
    crystal.MakeDensity(name, gAtomDensity, &build);
  }
}
