/*
 * Keeps defect density by depth in 100 fixed bins and stretches the axis, not the bin count, when
 * an event lies deeper. Block set-up fills in the model parameters and may load an earlier
 * profile. Deposits then ask BinFor for an index, which can re-bin the contents and change the
 * width. The profile is written in the layout the loader reads back, and the gnuplot commands
 * appended afterwards plot its third column.
 */
#include "transport/Damage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "support/Fatal.h"
#include "results/ResultFile.h"

void VarHist::Reset(float value) { std::fill(bins, bins + kDamageBins, value); }

void VarHist::SetAxis(float newOrigin, float newUpper) {
  origin = newOrigin;
  upper = newUpper;
  width = (newUpper - newOrigin) * 0.01f;
  // Equal, reversed or NaN bounds fail here; BinFor and Rebin later divide by this width.
  ZOR_ASSERT(width > 0);  // mAncho>0
}

// Clips each bin to [a, b) and adds overlap times density, so parts of the range outside the axis
// count as zero.
double VarHist::Integral(double a, double b) const {
  double sum = 0.0;
  for (int i = 0; i < kDamageBins; ++i) {
    const double lo = std::max(a, origin + static_cast<double>(i) * width);
    const double hi = std::min(b, origin + static_cast<double>(i + 1) * width);
    if (hi > lo) sum += (hi - lo) * bins[i];
  }
  return sum;
}

double VarHist::Total() const {
  double sum = 0.0;
  for (float v : bins) sum += v;
  return sum * width;
}

// The origin stays fixed. Doubling a width of 0.1 merges bins holding 3 and 5 into one of (0.1 * 3
// + 0.1 * 5) / 0.2 = 4.
void VarHist::Rebin(float newUpper) {
  const float newWidth = (newUpper - origin) * 0.01f;
  ZOR_ASSERT(newWidth > 0);  // nAncho>0
  // Integral still reads the old bins and width, so the results wait here and the axis changes
  // only after the last bin is done.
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
  // NaN counts as no depth at all.
  if (!(x >= 0.0)) return -1;
  // With width 0.1, x = 25 gives k = 250; the axis grows to 252 * 0.1 = 25.2, the width to 0.252,
  // and the next try gives bin 99. A caller that needs the width must read it after this call, as
  // it may have changed.
  double k = std::nearbyint(x / width);
  // One widening brings a depth up to about four times the axis into range;
  // a deeper one would still land past the last bin, so the axis keeps
  // growing until the bin exists.
  while (k > kDamageBins - 1) {
    const float newUpper = static_cast<float>((k + 2.0) * static_cast<double>(width));
    const float newWidth = (newUpper - origin) * 0.01f;
    ZOR_ASSERT(newWidth > 0);  // nAncho>0
    // Re-binning to an equal or smaller width would gain no range, so only the upper end moves and
    // the test below ends the loop.
    if (newWidth > width) Rebin(newUpper);
    else upper = newUpper;
    const double next = std::nearbyint(x / width);
    if (!(next < k)) {
      // The width could not grow (float rounding or an infinite depth): the
      // event goes to the last bin rather than loop for ever.
      k = kDamageBins - 1;
      break;
    }
    k = next;
  }
  return static_cast<int>(k);
}

void DamageHist::ReadPreviousDamage(double blockDose, double binArea, int32_t modelLevel,
                                    double recombinationFactor, double kp, double amorphization,
                                    double cutOff, double ed, int blockIndex, std::string previousFile,
                                    double rate, double implantWeight) {
  // This must precede the file reading below, because a loaded profile brings its own axis and
  // replaces this one.
  if (anchoCajas > 0.0) {
    const float newUpper = static_cast<float>(anchoCajas * 100.0);
    for (VarHist* h : {&defects, &second, &third}) h->SetAxis(0.0f, newUpper);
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
  // A zero energy or area gives factor 0 instead of a division by zero. With 0.06, 0.8, 15 eV and
  // 100 A^2 it is 0.06 * (0.8 / 30) / 100 = 1.6e-5.
  rateFactor = (ed != 0.0 && binArea != 0.0) ? recombinationFactor * (kp / (ed * 2.0)) / binArea : 0.0;
  densityFactor = amorphization > 0.0 ? rateFactor / amorphization : 0.0;

  // Later blocks keep what these two hold. The defects are not cleared here for any block, so
  // damage carries over from one block to the next.
  if (blockIndex == 0) {
    second.Reset(1.0f);
    third.Reset(0.0f);
  }

  if (previousFile.empty()) return;
  previousFile.pop_back();  // the blank that ends bracketed texts
  std::FILE* in = std::fopen(previousFile.c_str(), "r");
  if (!in) FatalError(300, "# I can't open (" + previousFile + ")\n");
  std::cout << "# Reading (" << previousFile << ")\n";
  double o = 0, u = 0, w = 0;
  float read[kDamageBins];
  // The skipped character is the # that SaveAmorph1D writes first; it is not counted, hence 3. The
  // comparison w > 0 also rejects NaN.
  bool whole = std::fscanf(in, " %*c %lf %lf %lf", &o, &u, &w) == 3 && w > 0.0 && std::isfinite(w) &&
               std::isfinite(o) && u > o;
  int lines = 0;
  for (; whole && lines < kDamageBins; ++lines) {
    double depth, density, percentage;
    if (std::fscanf(in, "%lf %lf %lf", &depth, &density, &percentage) != 3) break;
    // The row number alone picks the bin; the depth and percentage columns are parsed but dropped.
    read[lines] = static_cast<float>(density);
  }
  std::fclose(in);
  // A damaged file would put nonsense on the axis of every later event, so
  // it stops the run before any ion is followed.
  if (!whole || lines < kDamageBins)
    FatalError(300, "# Error: DamageHist::ReadPreviousDamage, " + previousFile +
                        " is no damage file: it needs a bin width above 0 and 100 lines of damage\n");
  // All three histograms take the file's axis, so that equal indices mean equal depths.
  for (VarHist* h : {&defects, &second, &third}) {
    h->origin = static_cast<float>(o);
    h->upper = static_cast<float>(u);
    h->width = static_cast<float>(w);
  }
  std::copy(read, read + kDamageBins, defects.bins);
}

void DamageHist::SaveAmorph1D() const {
  const std::string name = outputDirectory + "/Amorph1D.dat";
  ResultFile file(name);
  std::FILE* out = file.get();
  if (!out) FatalError(301, "# I can't write in " + name + "\n");
  // The header stays in Angstrom, since ReadPreviousDamage takes the axis from it. The trailing
  // text line is harmless there because reading stops after 100 rows.
  std::fprintf(out, "# %g %g %g\n", defects.origin, defects.upper, defects.width);
  for (int i = 0; i < kDamageBins; ++i) {
    const double percent = amorphizationDensity > 0.0 ? 100.0 * defects.bins[i] / amorphizationDensity : 0.0;
    // The factor 0.1 turns Angstrom into nm: bin 50 at width 0.1 is written as 0.5.
    std::fprintf(out, "%g %g %g\n", i * static_cast<double>(defects.width) * 0.1,
                 static_cast<double>(defects.bins[i]), percent);
  }
  std::fputs("# Distance(nm) defects/A^3  percentage_of_amorphization\n", out);
  if (!file.Commit()) FatalError(301, "# I can't write in " + name + "\n");
}

double DamageHist::MaxAmorphization() const {
  double largest = 0.0;
  for (float v : defects.bins) largest = std::max(largest, static_cast<double>(v));
  // A peak of 0.0024984 against a limit of 0.0049968 gives 50; without a positive limit the result
  // is 0.
  return amorphizationDensity > 0.0 ? 100.0 * largest / amorphizationDensity : 0.0;
}

namespace {

std::FILE* OpenPlotFile(const std::string& plotFile) {
  // Appending keeps earlier commands, so gnuplot runs them in the order of the calls. The caller
  // closes the file.
  std::FILE* f = std::fopen(plotFile.c_str(), "ab");
  if (!f) FatalError(301, "# ERROR, I can not write in " + plotFile + "\n");
  return f;
}

}  // namespace

void PlotAmorphization(const std::string& plotFile, const std::string& outputDirectory,
                       const std::string& setup, const std::string& options) {
  std::FILE* f = OpenPlotFile(plotFile);
  // Today's gnuplot no longer knows "set data style".
  std::fputs("set style data lines; set nolog; set grid\n", f);
  std::fputs("set xlabel \"Depth (nm)\"\n", f);
  std::fputs("set ylabel \"%Amorphization\"\n", f);
  std::fputs("set title \"Percentage of Amorphization\"\n", f);
  // The set-up text follows the defaults, so it can override them, and precedes the plot command
  // it must affect.
  std::fprintf(f, "%s\n", setup.c_str());
  std::fprintf(f, "plot \"%s/Amorph1D.dat\" u 1:3 %s\n", outputDirectory.c_str(), options.c_str());
  std::fclose(f);
}

void GnuplotSetOutput(const std::string& plotFile, const std::string& outputDirectory, const std::string& name) {
  std::FILE* f = OpenPlotFile(plotFile);
  // The screen terminal is saved and restored rather than named, so the
  // commands run in any gnuplot, whatever its screen terminal is called.
  std::fputs("set term push\n", f);
  std::fputs("set term post portrait enh color solid \"Helvetica\" 8\n", f);
  std::fputs("set size 0.7,0.35; set format y \"10^{%T}\"\n", f);
  std::fputs("set size 0.7,0.35; set format \n", f);
  std::fprintf(f, "set output \"%s/%s.ps\"\n", outputDirectory.c_str(), name.c_str());
  // replot repeats the last plot command, so one must already stand in the plot file.
  std::fputs("unset timestamp; set title; replot\n", f);
  // The empty set output closes the PostScript file before the saved terminal comes back.
  std::fputs("set output; set term pop; unset timestamp; set title\n", f);
  std::fclose(f);
}
