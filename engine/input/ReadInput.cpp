// Simulation::ReadInput: the input file, its checks and completions, the
// dose pieces, the output directory and the parameter echo.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "transport/DoseSplitting.h"
#include "support/Fatal.h"
#include "input/Input.h"
#include "input/KeywordTable.h"
#include "results/OutputDirectory.h"
#include "Simulation.h"

namespace {

const std::string kReadInputWhere = "# Error: Simulation::ReadInput, ";

bool ValidIndex(int32_t index, int32_t count) { return index >= 1 && index <= count; }

// A depth as "%g" writes it, with as many more digits as it takes to read
// back as the same number: two depths that differ must not be shown alike.
std::string DepthText(double depth) {
  char text[40];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, depth);
    if (std::strtod(text, nullptr) == depth) break;
  }
  return text;
}

// The ion enters at depth 0 and the ion loop looks a depth up in the first
// layer (in input order) whose range holds it: a target with nothing at
// the surface, a gap between two layers or two layers over one depth would
// run to a profile of something else than the target described (an ion
// that never meets the surface is never sputtered or backscattered; a gap
// stops the run half-way; in an overlap the layer an ion is in depends on
// where it came from). Taken by depth, in whatever order the input gives
// them, the layers must begin at 0 and each begin where the one before
// ends.
void CheckLayersFollowEachOther(const List<LayerRecord>& layers) {
  struct Range {
    int number;
    double xMin, xMax;
  };
  std::vector<Range> byDepth;
  int number = 0;
  for (const LayerRecord& layer : layers) byDepth.push_back({++number, layer.xMin, layer.xMax});
  if (byDepth.empty()) return;
  std::stable_sort(byDepth.begin(), byDepth.end(), [](const Range& a, const Range& b) { return a.xMin < b.xMin; });
  auto name = [](const Range& r) { return "layer " + std::to_string(r.number); };
  const Range& front = byDepth.front();
  if (front.xMin != 0.0)
    FatalError(508, kReadInputWhere + "The target must begin at the surface: " + name(front) + " begins at XMin " +
                        DepthText(front.xMin) + ", not at 0\n");
  for (size_t i = 1; i < byDepth.size(); ++i) {
    const Range& before = byDepth[i - 1];
    const Range& next = byDepth[i];
    if (next.xMin == before.xMax) continue;
    const std::string between = name(before) + " (XMin " + DepthText(before.xMin) + ", XMax " +
                                DepthText(before.xMax) + ") and " + name(next) + " (XMin " + DepthText(next.xMin) +
                                ", XMax " + DepthText(next.xMax) + ")";
    FatalError(508, kReadInputWhere + (next.xMin > before.xMax ? "Gap between " : "Overlap of ") + between +
                        ": each layer must begin where the one before it ends\n");
  }
}

// Checks of values that later stages would otherwise turn into assertions,
// out-of-range indices or meaningless results.
void CheckConsistency(Simulation& s) {
  const double abcNorm = Norm(s.abc), flatNorm = Norm(s.flat);
  if (abcNorm == 0.0 || flatNorm == 0.0 || std::fabs(Dot(s.abc, s.flat)) > 1e-6 * abcNorm * flatNorm)
    FatalError(510, kReadInputWhere + "ABC and FLAT must be non-zero and perpendicular\n");

  if (s.layers.NumberOfElements() > kMaxLayers)
    FatalError(409, kReadInputWhere + "Maximum number of layers reached\nMAXLAYER = " + std::to_string(kMaxLayers) + "\n");

  const int32_t elements = s.atoms.NumberOfElements();
  int layerNumber = 0;
  for (const LayerRecord& layer : s.layers) {
    ++layerNumber;
    const std::string which = "layer " + std::to_string(layerNumber);
    const Vec3& a = layer.latticeParameter;
    const Vec3& g = layer.angles;
    // (0, 0, 0) stands for the default 5.431 A cube.
    const bool defaultBox = a == kZeroVector;
    if (!(defaultBox || (a.x > 0.0 && a.y > 0.0 && a.z > 0.0)) || !(g.x > 0.0 && g.y > 0.0 && g.z > 0.0))
      FatalError(505, kReadInputWhere + "LatticeParameter and Angles of " + which + " must be greater than 0\n");
    for (const XTalEntry& x : layer.xtal)
      if (!ValidIndex(x.first, elements) || !ValidIndex(x.second, elements))
        FatalError(507, kReadInputWhere + "Element index of XTal in " + which + " must be 1.." +
                            std::to_string(elements) + "\n");
    // A layer whose front lies at or behind its back holds no depth: an ion
    // would find no layer where it enters.
    if (!(layer.xMin < layer.xMax))
      FatalError(506, kReadInputWhere + "XMin of " + which + " must be below its XMax\n");
  }
  CheckLayersFollowEachOther(s.layers);

  // Every ion of a block weighs ImplantationArea x Dose / (NumberOfImplants x
  // 1e16): with no weight its profiles would be all zero, with no real ion
  // behind them.
  if (!(s.implantationArea > 0.0))
    FatalError(403, kReadInputWhere + "ImplantationArea must be greater than 0 (RealIons <=0)\n");

  int blockNumber = 0;
  for (const SimulationBlock& block : s.blocks) {
    ++blockNumber;
    const std::string which = "block " + std::to_string(blockNumber);
    const int n = block.NumberOfProjectiles();
    for (int i = 0; i < kMaxElements; ++i) {
      const int32_t p = block.projectiles[i];
      if (i < n ? !ValidIndex(p, elements) : p != 0)
        FatalError(507, kReadInputWhere + "Projectile index in " + which + " must be 1.." + std::to_string(elements) + "\n");
    }
    if (block.numberOfImplants <= 0)
      FatalError(509, kReadInputWhere + "NumberOfImplants of " + which + " must be greater than 0\n");
    // An ion of no energy has no motion to follow, and a negative one would
    // run backwards into negative depths.
    if (!(block.energy > 0.0)) FatalError(511, kReadInputWhere + "ENERGY of " + which + " must be greater than 0\n");
    // (A split block of no dose is dropped, not simulated.)
    if (!block.doseSplitting && !(block.dose > 0.0))
      FatalError(403, kReadInputWhere + "Dose of " + which + " must be greater than 0 (RealIons <=0)\n");
  }
}

}  // namespace

void Simulation::ReadInput(int argc, char* argv[]) {
  if (argc < 2) FatalError(300, "# Error, I do not known the name of input file.\n");
  inputFile = argv[1];

  // Block values persist from one block to the next: the reader keeps one
  // current block and appends copies of it.
  SimulationBlock current;
  Input input(inputFile);
  BuildKeywordTable(input, *this, current);
  input.ReadParameters(0);

  if (atoms.NumberOfElements() == 0) {
    atoms.Add(Atom("B", 11.0, 5, 519.0));
    atoms.Add(Atom("Si", 28.086, 14, 519.0));
  }
  if (atoms.NumberOfElements() > kMaxElements)
    FatalError(404, "Maximum number of atoms reached. Please recompile.\n");

  if (flat == kZeroVector) {
    if (abc == kUnitX) flat = Vec3(0.0, 1.0, 0.0);
    else if (abc == Vec3(1.0, 1.0, 0.0)) flat = Vec3(0.0, 0.0, 1.0);
    else FatalError(500, "# Error: You must define de Y axe with FLAT token\n");
  }
  CheckConsistency(*this);

  temperature = current.temperature;
  InitThermalVibrations(thermal, atoms, therm ? temperature : -1.0);

  blocks = SplitDoses(blocks);
  if (blocks.NumberOfElements() == 0)
    FatalError(403, kReadInputWhere + "No block left to simulate: every block is split with a Dose not above 0 "
                                      "(RealIons <=0)\n");

  outputDirectory = OutputDirectoryName(inputFile);
  CreateOutputDirectory(outputDirectory);
  outputHold = HoldOutputDirectory(outputDirectory);

  input.fileName = outputDirectory + "/Parameters.out";
  input.WriteParameters();

  // The blank that ends every bracketed text is not part of the base name.
  if (!hstFile.empty()) hstFile.pop_back();
}
