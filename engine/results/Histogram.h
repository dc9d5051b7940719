// Per projectile species results of a simulation block: the finished ions,
// their depth and path-length profiles, the rare-event split zones the ion
// loop reads, the final positions for the 3D histogram, and the result
// files and plot commands made from them.
#pragma once

#include <cstdint>
#include <string>

#include "support/List.h"
#include "support/Vec3.h"

constexpr int kMaxSplitZones = 20;
constexpr int kProfileBins = 101;  // bins 0..100; the files show 0..99
constexpr int kCells3D = 50;       // cells per axis of the 3D histogram

struct Hist {
  // Block set-up: dose and rare-event setting r; the number of split zones
  // is r x log2(10) rounded (at most 20: exit 402 above, as for r < 0); the
  // split depths are spread evenly up to depthScale ("MaxDepth").
  void Initialize(int32_t rareEvent, double depthScale, double blockDose);
  // The depth and path profiles with per-bin errors from the records.
  void BuildFromList();
  // Split depth i: where the cumulative depth profile reaches 1 - 2^-i of
  // the total weight.
  void UpdateSplitDepths();

  double dose = 0.0;
  double totalWeight = 0.0;  // real ions
  double largestPath = 0.0;
  // Finished ions: depth (A), weight, path length (A); the count is the
  // number of virtual ions.
  List<Vec3> records;
  int32_t rareEvent = 0;
  int32_t zones = 0;
  // Depth (or path length) past which a projectile is split once more;
  // splitDepth[D] applies to a particle at depth split level D.
  double splitDepth[kMaxSplitZones] = {};
  double depthProfile[kProfileBins] = {};
  double pathProfile[kProfileBins] = {};
  // Count of records per depth bin, then the per-bin error.
  double error[kProfileBins] = {};
  // The two depths of the energy splitting rule (0 at the start of a block,
  // the deepest and shallowest record after every binning).
  double depthA = 0.0;
  double depthB = 0.0;
  double largestDepth = 1.0;
  double smallestDepth = 0.0;
  double outsideWeight = 0.0;
};

// The final state of one finished ion: position (crystal frame, A), weight
// and distance travelled (A).
struct StepSample {
  double x = 0.0, y = 0.0, z = 0.0;
  double weight = 0.0;
  double path = 0.0;
};

// Final positions of one species' ions for the 3D histogram.
struct Hist3D {
  List<StepSample> samples;
  void AddStepSample(double x, double y, double z, double weight, double path) {
    samples.Add(StepSample{x, y, z, weight, path});
  }
};

// Profile file "<dir>/.<base>_<species>" with the concentration of every
// bin and its error band; scaled to the dose reached (implants c of n) when
// fullDose is 0. c is the number of implants done.
void SaveHisto(const Hist& h, int species, const std::string& dir, const std::string& base, int fullDose,
               int32_t c, int32_t n);
// Path-length file "<dir>/.D_<base>_<species>".
void SaveHistoR(const Hist& h, int species, const std::string& dir, const std::string& base);
// Appends the profile plot commands for the profile files of the given
// species (0 ends the list) to plotFile; with output set also the commands
// that write the plot to "<dir>/<base>.ps".
void ShowFinalState1D(const std::string& plotFile, const std::string& dir, const std::string& base,
                      const int32_t* species, int count, const std::string& setup, const std::string& options,
                      int output);
// Appends a line to "<dir>/SplitZones_<species>" and its plot commands to
// plotFile.
void SaveSplitZones(const Hist& h, int species, const std::string& dir, const std::string& plotFile, int32_t c);
// "<dir>/PearsonIV_<species>.dat": moments and the Pearson IV and Gaussian
// curves scaled to the block's dose.
void SavePearsonIV(const Hist& h, int species, const std::string& dir);
// "<dir>/Ion.<species>.histo3D.bin" and, with ascii, ".histo3D.dat".
// Positions are turned into the target frame with axes; windowArea is the
// entry window in A^2.
void SaveHisto3D(const Hist3D& h3, int species, const std::string& dir, double dose, const Matrix3& axes,
                 double windowArea, int ascii);
// "<dir>/Ion.<species>.coordinates.dat".
void SaveCoordinates(const Hist3D& h3, const Hist& h, int species, const std::string& dir, double dose);
// "\nProjectile s,\tReal ions = r,\tVirtual ions = v\n" on standard output.
void PrintIonCounts(const Hist& h, int species);
