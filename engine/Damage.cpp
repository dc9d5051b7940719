/*
 * Accumulates implant damage as defect density over depth, in a histogram whose axis widens when
 * an event lands beyond it. ReadPreviousDamage stores the model parameters and can load an earlier
 * profile, so it has to run before Add, which divides by several of them. Add finds the bin
 * through BinFor, which may call Rebin, then turns the event's energy into surviving defects.
 * SaveAmorph1D periodically writes the profile in the layout ReadPreviousDamage reads back.
 */
#include "Damage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "Fatal.h"

void VarHist::Reset(float value) {
  std::fill(bins, bins + kDamageBins, value);
}

// Sums density times overlap length, bin by bin; whatever part of [a, b] lies off the axis adds
// nothing.
double VarHist::Integral(double a, double b) const {
  double sum = 0.0;
  for (int i = 0; i < kDamageBins; ++i) {
    const double lo = std::max(a, origin + static_cast<double>(i) * width);
    const double hi = std::min(b, origin + static_cast<double>(i + 1) * width);
    if (hi > lo) sum += (hi - lo) * bins[i];
  }
  return sum;
}

// Each new bin takes the mean old density over its span, so widening keeps the total: from width 1
// to 2 at origin 0, new bin 0 is half the sum of old bins 0 and 1. Integral still needs the old
// bins and width, hence the temporary array and the late update.
void VarHist::Rebin(float newUpper) {
  const float newWidth = (newUpper - origin) * 0.01f;
  ZOR_ASSERT(newWidth > 0);  // nAncho>0
  float rebinned[kDamageBins];
  for (int j = 0; j < kDamageBins; ++j) {
    const double lo = origin + static_cast<double>(j) * newWidth;
    rebinned[j] = static_cast<float>(Integral(lo, lo + newWidth) / newWidth);
  }
  std::copy(rebinned, rebinned + kDamageBins, bins);
  upper = newUpper;
  width = newWidth;
}

int VarHist::BinFor(double x) {
  if (x < 0.0) return -1;
  long k = std::lround(x / width);
  // One widening brings a depth up to about four times the axis into range;
  // a deeper one would land past the last bin, so the axis keeps growing
  // until the bin exists.
  while (k > kDamageBins - 1) {
    // With width 10 and 100 bins, x = 10000 gives k = 1000 and a new width of 100.2; x then rounds
    // to bin 100, still one too far, and a second pass at about 102.2 gives 98.
    const float newUpper = static_cast<float>((k + 2) * static_cast<double>(width));
    const float newWidth = (newUpper - origin) * 0.01f;
    ZOR_ASSERT(newWidth > 0);  // nAncho>0
    if (newWidth > width) Rebin(newUpper);
    else upper = newUpper;
    const long next = std::lround(x / width);
    if (next >= k) {
      // Float rounding left the width unchanged; keep the event in the last
      // bin rather than loop.
      k = kDamageBins - 1;
      break;
    }
    k = next;
  }
  return static_cast<int>(k);
}

void DamageHist::Add(double x, double E, char code, double p, double T) {
  const int k = defects.BinFor(x);
  if (k >= 0) {
    // Taken after BinFor, which may have changed the width.
    const double volume = area * defects.width;
    if (level == 1) {
      E = std::min(E, cutOffEnergy * volume);
    } else if (code == 'B') {
      // A recoil counts as Kinchin-Pease x p / 2 displaced atoms whatever
      // energy it carries.
      E = displacementEnergy * p;
    }
    const double displaced = E * kinchinPease / (2.0 * displacementEnergy);
    displacedTotal += displaced;

    const double f = defects.bins[k] / amorphizationDensity;
    double P = cteD * doseRate * 1.62e-13 * std::exp((cteC * f + cteB) * 1.602e-19 / (1.38e-23 * T));
    // Written as a negation so that a NaN also becomes 1.
    if (!(P <= 1.0)) P = 1.0;
    recombination = P;

    // The factor 1 - f makes damage saturate: with P = 1 and 8 displaced atoms, a bin at f = 0.25
    // gains 6, a full one none.
    const double damage = P * displaced * (1.0 - f);
    implantDamage += damage;
    const double density = defects.bins[k] + damage / volume;
    defects.bins[k] = static_cast<float>(std::min(density, amorphizationDensity));
  }
  ++calls;
  if (calls % 10000 == 0) SaveAmorph1D();
}

void DamageHist::ReadPreviousDamage(double blockDose, double binArea, int32_t modelLevel,
                                    double recombinationFactor, double kp, double amorphization,
                                    double cutOff, double ed, int blockIndex, std::string previousFile,
                                    double rate, double implantWeight) {
  if (anchoCajas > 0.0) {
    for (VarHist* h : {&defects, &second, &third}) {
      h->origin = 0.0f;
      h->upper = static_cast<float>(anchoCajas * 100.0);
      h->width = h->upper * 0.01f;
      ZOR_ASSERT(h->width > 0);  // mAncho>0
    }
  }
  dose = blockDose;
  area = binArea;
  level = modelLevel;
  recombination = recombinationFactor;
  kinchinPease = kp;
  amorphizationDensity = amorphization;
  cutOffEnergy = cutOff;
  displacementEnergy = ed;
  doseRate = rate;
  weight = implantWeight;
  rateFactor = recombinationFactor * (kp / (ed * 2.0)) / binArea;

  if (blockIndex == 0) {
    second.Reset(1.0f);
    third.Reset(0.0f);
  }

  if (previousFile.empty()) return;
  previousFile.pop_back();  // the blank that ends bracketed texts
  std::FILE* in = std::fopen(previousFile.c_str(), "r");
  if (!in) FatalError(300, "# I can't open (" + previousFile + ")\n");
  std::cout << "# Reading (" << previousFile << ")\n";
  float o = 0, u = 0, w = 0;
  float read[kDamageBins];
  // The skipped character is the leading # that SaveAmorph1D writes.
  bool whole = std::fscanf(in, " %*c %f %f %f", &o, &u, &w) == 3 && w > 0.0f;
  for (int i = 0; whole && i < kDamageBins; ++i) {
    double depth, density, percentage;
    whole = std::fscanf(in, "%lf %lf %lf", &depth, &density, &percentage) == 3;
    read[i] = static_cast<float>(density);
  }
  std::fclose(in);
  // A damaged file would put nonsense on the axis of every later event.
  if (!whole)
    FatalError(300, "# I can't read (" + previousFile + "): it needs a width above 0 and 100 lines of damage\n");
  // The file's axis replaces any set from anchoCajas, since the loaded densities only make sense
  // on it.
  for (VarHist* h : {&defects, &second, &third}) {
    h->origin = o;
    h->upper = u;
    h->width = w;
  }
  std::copy(read, read + kDamageBins, defects.bins);
}

void DamageHist::SaveAmorph1D() const {
  const std::string name = outputDirectory + "/Amorph1D.dat";
  std::FILE* out = std::fopen(name.c_str(), "wb");
  if (!out) FatalError(301, "# I can't write in " + name + "\n");
  std::fprintf(out, "# %g %g %g\n", defects.origin, defects.upper, defects.width);
  // Depth is scaled from angstroms to nanometres here, while the header keeps axis units.
  for (int i = 0; i < kDamageBins; ++i)
    std::fprintf(out, "%g %g %g\n", i * defects.width * 0.1, defects.bins[i],
                 100.0 * defects.bins[i] / amorphizationDensity);
  std::fputs("# Distance(nm) defects/A^3  percentage_of_amorphization\n", out);
  std::fclose(out);
}
