// The damage left by the collision cascades along the depth of the target:
// a self-widening depth histogram of defect density with an amorphisation
// limit and dynamic recombination, and the files that show it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

constexpr int kDamageBins = 100;

// A depth histogram of 100 bins whose axis grows to take in deeper events:
// bin i covers [origin + i width, origin + (i + 1) width).
class VarHist {
 public:
  VarHist() { Reset(0.0f); }
  // Every bin set to value; the axis is left as it is.
  void Reset(float value);
  // The axis [origin, upper) with width (upper - origin) / 100.
  void SetAxis(float newOrigin, float newUpper);

  // The bin of depth x (A): x / width rounded; -1 for a negative depth. A
  // depth past the last bin first widens the axis (the contents re-binned,
  // their integral kept) until it fits.
  int BinFor(double x);
  // Puts the contents on the axis [origin, newUpper) with 100 bins: every new
  // bin receives the integral of the old piecewise-constant density over its
  // range divided by its width.
  void Rebin(float newUpper);
  // Integral of the piecewise-constant density over [a, b).
  double Integral(double a, double b) const;
  // Sum of the bins times the width.
  double Total() const;

  float bins[kDamageBins];
  float origin = 0.0f;
  float upper = 10.0f;
  float width = 0.1f;
};

// The run's damage model (one per simulation).
class DamageHist {
 public:
  // Defects per A^3 by depth; the amorphous fraction of a bin is its value
  // over amorphizationDensity.
  VarHist defects;
  VarHist second;  // all 1.0 at the start of a run
  VarHist third;   // all 0.0 at the start of a run

  DamageHist() { second.Reset(1.0f); }

  // Density factor of the collision code: the damage-rate factor over the
  // amorphisation density.
  double densityFactor = 0.0;
  // Damage-rate factor: recombination x Kinchin-Pease / (2 Ed) / area.
  double rateFactor = 0.0;
  double area = 100.0;            // A^2
  double cutOffEnergy = 0.15;     // eV per A^3 of bin volume (level 1)
  double displacementEnergy = 15.0;  // eV
  double recombination = 0.06;    // the last accumulation step's probability
  double kinchinPease = 0.8;
  double amorphizationDensity = 0.0049968;  // defects per A^3
  int32_t level = 1;
  int32_t calls = 0;
  double dose = 0.0;
  double doseRate = 1e11;
  double cteA = 0.0, cteB = 1.0, cteC = 0.7, cteD = 1e-30, cteK = 0.0;
  double anchoCajas = 0.0;
  double weight = 0.0;            // statistical weight of one implant
  double displacedTotal = 0.0;    // Kinchin-Pease displaced atoms
  double implantDamage = 0.0;     // damage added during the current implant
  std::string outputDirectory;    // where "Amorph1D.dat" goes

  // One energy deposit on a lattice atom at depth x (A): E (eV, already
  // multiplied by the statistical weight p), code 'B' for an atom that leaves
  // its site, 'I' for one that stays; T the target temperature (K). Defined
  // with the collision code.
  void Add(double x, double E, char code, double p, double T);

  // Block set-up: the parameters of the damage model and, when a file is
  // named (bracketed text with its ending blank), the damage of an earlier
  // run. blockIndex counts blocks from 0.
  void ReadPreviousDamage(double dose, double area, int32_t level, double recombination,
                          double kinchinPease, double amorphizationDensity, double cutOffEnergy,
                          double displacementEnergy, int blockIndex, std::string previousFile,
                          double doseRate, double weight);

  // "%s/Amorph1D.dat" in the output directory (exit 301 when it cannot be
  // written).
  void SaveAmorph1D() const;

  // Largest amorphisation of a bin in percent (at least 0).
  double MaxAmorphization() const;

 private:
  // The recombination's exponential of the last deposit: a bin's content
  // (and so the exponent) mostly stays put from one deposit to the next.
  double lastExponent_ = std::numeric_limits<double>::quiet_NaN();
  double lastExponential_ = 0.0;
  // The factor of that exponential (NaN: none yet) and the exponent above
  // which their product is surely above 1 (infinite: none).
  double lastScale_ = std::numeric_limits<double>::quiet_NaN();
  double certainAbove_ = std::numeric_limits<double>::infinity();
};

// Appends the damage plot commands to the plot file plotFile (set-up text
// and plot options of "GPInitDamage[" and "GPPlotDamage[").
void PlotAmorphization(const std::string& plotFile, const std::string& outputDirectory,
                       const std::string& setup, const std::string& options);
// Appends to plotFile the commands that write the current plot to the
// PostScript file name + ".ps" in the output directory, then return to the
// terminal in use before.
void GnuplotSetOutput(const std::string& plotFile, const std::string& outputDirectory,
                      const std::string& name);
