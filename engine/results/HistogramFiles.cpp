// The result files of the per-species histograms and their plot commands.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "support/Fatal.h"
#include "results/Histogram.h"
#include "results/ResultFile.h"

namespace {

// Pads n to two digits at least: 5 gives "05", 118 stays "118". SaveHisto and ShowFinalState1D
// both build their names here, so the reader finds what the writer made.
std::string Numbered(const std::string& dir, const std::string& name, int n) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "%02d", n);
  return dir + "/" + name + tail;
}

// x / y, or 0 where y is 0 (a block without ions or a profile without
// depth has no concentration to show).
double Ratio(double x, double y) { return y != 0.0 ? x / y : 0.0; }

// Writes the low byte first whatever the host's byte order. The shift is done on the unsigned
// value, so a negative v keeps its bit pattern.
void PutLE32(std::FILE* f, int32_t v) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
  std::fwrite(b, 1, 4, f);
}

// Copies the bits of d into an integer with memcpy, because shifts need an integer and a pointer
// cast would break the aliasing rules.
void PutLE64(std::FILE* f, double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
  std::fwrite(b, 1, 8, f);
}

}  // namespace

void SaveHisto(const Hist& h, int species, const std::string& dir, const std::string& base, int fullDose,
               int32_t c, int32_t n) {
  const std::string name = Numbered(dir, "." + base + "_", species);
  ResultFile file(name);
  std::FILE* f = file.get();
  if (!f) FatalError(301, "# Error: SaveHisto, Can't create " + name + "\n");
  // Concentration per unit of ion weight: a bin is a hundredth of largestDepth, and 1e8 turns
  // 1/Angstrom into 1/cm. With dose 1e14, weight 1000 and depth 2000, F is 1e13 * 1e8 / 2000 =
  // 5e17.
  double F = Ratio(1e8 * Ratio(100.0 * h.dose, h.totalWeight), h.largestDepth);
  // A profile saved part-way stands for c/n of the dose: 250 of 1000 ions scale it to a quarter.
  if (!fullDose) F *= Ratio(static_cast<double>(c), static_cast<double>(n));
  // ShowFinalState1D reads the first three numbers of this line and JoinSplitting all four, so
  // their order must stay.
  std::fprintf(f, "# %d %.10g %d %.10g\n", c, h.totalWeight, h.records.NumberOfElements(), F * h.outsideWeight);
  // Depths are the bins' lower edges in nm: bin 10 of a 2000 Angstrom profile is written at 20.
  // JoinSplitting's ReadProfile works the axis end out from the last depth, so the row count and
  // the 0.01 step belong to the format.
  for (int i = 0; i < kProfileBins - 1; ++i) {
    const double p = h.depthProfile[i];
    std::fprintf(f, "%.10g %.10g %.10g %.10g\n", i * h.largestDepth * 0.01 * 0.1, F * p, F * (p - h.error[i]),
                 F * (p + h.error[i]));
  }
  if (!file.Commit()) FatalError(301, "# Error: SaveHisto, Can't create " + name + "\n");
}

// Same scaling as SaveHisto, but over the path travelled instead of the depth, for the full dose
// and without error columns.
void SaveHistoR(const Hist& h, int species, const std::string& dir, const std::string& base) {
  const std::string name = Numbered(dir, ".D_" + base + "_", species);
  ResultFile file(name);
  std::FILE* f = file.get();
  if (!f) FatalError(301, "# Error: SaveHistoR, Can't create " + name + "\n");
  const double G = Ratio(Ratio(h.dose * 100.0, h.totalWeight) * 1e8, h.largestPath);
  std::fputs("#  Real ions = NumberOfImplants*EffectiveWeigth, Virtual ions\n", f);
  std::fprintf(f, "# %.10g %d\n", h.totalWeight, h.records.NumberOfElements());
  std::fputs("#  Distance_travelled(nm), Conc. (at/cm^3\n", f);
  for (int i = 0; i < kProfileBins - 1; ++i)
    std::fprintf(f, "%.10g %.10g\n", i * h.largestPath * 0.01 * 0.1, G * h.pathProfile[i]);
  if (!file.Commit()) FatalError(301, "# Error: SaveHistoR, Can't create " + name + "\n");
}

// Appends the gnuplot commands that draw the profiles SaveHisto wrote. It works from the files
// alone, which is why Replot can call it without simulating.
void ShowFinalState1D(const std::string& plotFile, const std::string& dir, const std::string& base,
                      const int32_t* species, int count, const std::string& setup, const std::string& options,
                      int output) {
  int trajectories = 0;
  double real = 0.0, virtualIons = 0.0;
  std::vector<std::string> names;
  // The species list ends at its first 0 or after count entries. Each header overwrites the
  // previous one's numbers, so the title shows those of the last species.
  for (int i = 0; i < count && species[i] != 0; ++i) {
    const std::string name = Numbered(dir, "." + base + "_", species[i]);
    std::FILE* in = std::fopen(name.c_str(), "r");
    if (!in) FatalError(300, "# Error: ShowFinalState1D, File " + name + " not found\n");
    char hash;
    // A file whose header cannot be read is still plotted; only the counts in the title fall back
    // to 0.
    if (std::fscanf(in, "%c %d %lf %lf", &hash, &trajectories, &real, &virtualIons) != 4) {
      trajectories = 0;
      real = virtualIons = 0.0;
    }
    std::fclose(in);
    names.push_back(name);
  }
  std::FILE* f = std::fopen(plotFile.c_str(), "ab");
  if (!f) FatalError(301, "# ERROR, I can not write in " + plotFile + "\n");
  std::fputs("set style data lines; set log y\n", f);
  std::fputs("set xlabel \"Depth (nm)\"\n", f);
  std::fputs("set ylabel \"Conc. (at/cm^3)\"\n", f);
  std::fprintf(f, "set title \"Trajectories = %d, Real ION = %g, Virtual ION = %g\"\n", trajectories, real,
               virtualIons);
  std::fprintf(f, "%s\n", setup.c_str());
  std::fputs("plot ", f);
  for (size_t i = 0; i < names.size(); ++i)
    std::fprintf(f, "%s\"%s\"%s", i ? "," : "", names[i].c_str(), options.c_str());
  std::fputs("\n", f);
  // Draws the same plot again into a PostScript file. The terminal is pushed first and popped
  // last, and the bare "set output" closes the file before the pop.
  if (output) {
    std::fputs("set term push\n", f);
    std::fputs("set term post portrait enh color solid \"Helvetica\" 8\n", f);
    std::fputs("set size 0.7,0.35; set format y \"10^{%T}\"\n", f);
    std::fprintf(f, "set output \"%s/%s.ps\"\n", dir.c_str(), base.c_str());
    std::fputs("unset timestamp; set title; replot\n", f);
    std::fputs("set output; set term pop; unset timestamp; set title\n", f);
  }
  std::fputs("reset\n", f);
  std::fclose(f);
}

// Appends one row per call, c followed by the depth of each zone, so the file grows into one curve
// per zone. The plot commands are appended on each call too.
void SaveSplitZones(const Hist& h, int species, const std::string& dir, const std::string& plotFile, int32_t c) {
  const std::string name = Numbered(dir, "SplitZones_", species);
  std::FILE* f = std::fopen(name.c_str(), "a+b");
  if (!f) FatalError(301, "# ERROR, I can not write in " + name + "\n");
  std::fprintf(f, "%d\t", c);
  for (int i = 0; i < h.zones; ++i) std::fprintf(f, "%g\t", h.splitDepth[i]);
  std::fputs("\n", f);
  std::fclose(f);

  std::FILE* p = std::fopen(plotFile.c_str(), "ab");
  if (!p) FatalError(301, "# ERROR, I can not write in " + plotFile + "\n");
  std::fprintf(p, "set title \"Split. zones = %d\"\n", h.zones);
  std::fputs("set xlabel \"Times\"\n", p);
  std::fputs("set ylabel \"Depth (nm)\"\n", p);
  std::fputs("set nolog y\n", p);
  std::fputs("set style data lines\n", p);
  std::fprintf(p, "plot \"%s\" notitle", name.c_str());
  // Zone i is in column i + 1, since column 1 holds c. The first curve needs no "u" because
  // gnuplot takes columns 1:2 by default; with 3 zones the loop adds 1:3 and 1:4.
  for (int i = 2; i <= h.zones; ++i) std::fprintf(p, ",\"%s\" u 1:%d notitle", name.c_str(), i + 1);
  std::fputs("\n", p);
  std::fclose(p);
}

// Takes the moments of the depth profile, derives the Pearson IV coefficients from them and writes
// rows of depth (nm), Gaussian and Pearson concentration.
void SavePearsonIV(const Hist& h, int species, const std::string& dir) {
  const std::string name = Numbered(dir, "PearsonIV_", species) + ".dat";
  ResultFile file(name);
  std::FILE* f = file.get();
  if (!f) FatalError(301, "# ERROR, I can not write in " + name + "\n");
  const double L = h.largestDepth;
  const double W = h.totalWeight;
  double s1 = 0.0;
  for (int i = 0; i < kProfileBins - 1; ++i) s1 += i * L * 0.01 * h.depthProfile[i];
  const double Rp = Ratio(s1, W);
  double s2 = 0.0, s3 = 0.0, s4 = 0.0;
  for (int i = 0; i < kProfileBins - 1; ++i) {
    const double X = i * L * 0.01 - Rp;
    const double p = h.depthProfile[i];
    s2 += X * X * p;
    s3 += X * X * X * p;
    s4 += X * X * X * X * p;
  }
  const double sigma = std::sqrt(Ratio(s2, W));
  double gamma, beta;
  // Without spread the division by powers of sigma would give no number, so the undivided moments
  // are used.
  if (sigma == 0.0) {
    gamma = Ratio(s3, W);
    beta = Ratio(s4, W);
  } else {
    gamma = Ratio(s3, W) / (sigma * sigma * sigma);
    beta = Ratio(s4, W) / (sigma * sigma * sigma * sigma);
  }
  std::fputs("#  Pearson IV moments:\n", f);
  std::fprintf(f, "# Mean range m1 = %g\n", Rp);
  std::fprintf(f, "# Straggle   m2 = %g\n", sigma);
  std::fprintf(f, "# Skewness   m3 = %g\n", gamma);
  std::fprintf(f, "# Kurtosis   m4 = %g\n", beta);

  // A is the common denominator of the three coefficients. A Gaussian shape (gamma 0, beta 3)
  // gives A = 12 and b2 = 0, which is refused below; gamma 0 and beta 4 give A = 22 and b2 =
  // -2/22, which passes.
  const double A = 10.0 * beta - 12.0 * gamma * gamma - 18.0;
  const double b0 = Ratio(-sigma * sigma * (4.0 * beta - 3.0 * gamma * gamma), A);
  const double b1 = Ratio(-gamma * sigma * (beta + 3.0), A);
  const double b2 = Ratio(-(2.0 * beta - 3.0 * gamma * gamma - 6.0), A);
  // Curves that would divide by zero (no mean range, no quadratic term) or
  // overflow are refused like moments that admit no type IV curve.
  bool possible = A != 0.0 && b2 != 0.0 && Rp != 0.0 && sigma > 0.0 && b1 * b1 - 4.0 * b0 * b2 < 0.0;
  // The curves are kept in memory because their sums must be known before the first row can be
  // scaled or the curve refused.
  std::vector<double> xs, gs, ps;
  double SP = 0.0, SG = 0.0;
  if (possible) {
    // The root is real because possible demands a negative discriminant. The quadratic then has no
    // real zero either, so the logarithm below is not taken of 0.
    const double D = std::sqrt(4.0 * b0 * b2 - b1 * b1);
    const double E = b1 / b2 + 2.0 * b1;
    const double step = 0.01 * L;
    for (int i = 0; L > 0.0 && i * step < L; ++i) {
      const double x = i * step;
      const double X = x - Rp;
      // Dividing by Rp * Rp only multiplies P by a constant, which the division by SP takes out
      // again.
      const double P = std::exp(std::log(std::fabs(b0 + b1 * X + b2 * X * X) / (Rp * Rp)) / (2.0 * b2) -
                                (E / D) * std::atan((2.0 * b2 * X + b1) / D));
      const double G = (0.39894228037538715 / sigma) * std::exp(-X * X / (2.0 * sigma * sigma));
      xs.push_back(x);
      ps.push_back(P);
      gs.push_back(G);
      // The step in cm, so that dose * P / SP is a concentration whose sum over the written depths
      // gives the dose.
      SP += P * step * 1e-8;
      SG += G * step * 1e-8;
    }
    // A single overflowing point makes its sum infinite or NaN, so testing the sums covers every
    // point. SG may be 0, as Ratio handles that below.
    possible = std::isfinite(SP) && std::isfinite(SG) && SP > 0.0;
  }
  if (!possible) {
    std::fputs("# Cannot generate a Pearson IV\n", f);
    file.Commit();
    return;
  }
  for (size_t i = 0; i < xs.size(); ++i)
    std::fprintf(f, "%g %g %g\n", xs[i] * 0.1, Ratio(h.dose * gs[i], SG), h.dose * ps[i] / SP);
  if (!file.Commit()) FatalError(301, "# ERROR, I can not write in " + name + "\n");
}

// Goes through the samples twice, first for the extents and then to fill the cells, turning each
// one with axes both times.
void SaveHisto3D(const Hist3D& h3, int species, const std::string& dir, double dose, const Matrix3& axes,
                 double windowArea, int ascii) {
  std::vector<double> grid(static_cast<size_t>(kCells3D) * kCells3D * kCells3D, 0.0);
  // Starting from 0 keeps the origin inside the y and z ranges and lets x run from 0 to the
  // deepest sample.
  double X = 0.0, Ymax = 0.0, Ymin = 0.0, Zmax = 0.0, Zmin = 0.0;
  for (const StepSample& s : h3.samples) {
    const Vec3 t = axes.Apply(Vec3(s.x, s.y, s.z));
    if (t.x > X) X = t.x;
    if (t.y > Ymax) Ymax = t.y;
    if (t.y < Ymin) Ymin = t.y;
    if (t.z > Zmax) Zmax = t.z;
    if (t.z < Zmin) Zmin = t.z;
  }
  // Cells are a fiftieth of each extent, whatever kCells3D is, so the two must be changed
  // together.
  const double dx = X * 0.02, dy = (Ymax - Ymin) * 0.02, dz = (Zmax - Zmin) * 0.02;
  // An axis without extent has one occupied cell, the first.
  auto cell = [](double offset, double size) {
    if (!(size > 0.0)) return 0;
    const double c = offset / size;
    // The farthest sample has offset / size near 50 and belongs to the last cell. Written as a
    // negation, the test also catches NaN before the cast to int.
    if (!(c < kCells3D)) return kCells3D - 1;
    return c < 0.0 ? 0 : static_cast<int>(c);
  };
  double total = 0.0, outside = 0.0;
  for (const StepSample& s : h3.samples) {
    const Vec3 t = axes.Apply(Vec3(s.x, s.y, s.z));
    total += s.weight;
    // Ions at negative x count in total but in no cell, so the grid then holds less than the full
    // dose.
    if (t.x < 0.0) {
      outside += s.weight;
      continue;
    }
    const int i = cell(t.x, dx), j = cell(t.y - Ymin, dy), k = cell(t.z - Zmin, dz);
    grid[(static_cast<size_t>(i) * kCells3D + j) * kCells3D + k] += s.weight;
  }
  // No real ion (no finished ion, or ions of no weight): there is no
  // concentration to show. (The input's checks refuse a block of no weight.)
  if (!(total > 0.0)) FatalError(403, "RealIons <=0\n");
  const double volume = dx * dy * dz;
  // Concentration per unit of weight, with lengths in Angstrom: dose 1e14, total 1000, area 1e6
  // and volume 8000 give 1.25e21. Without volume the whole grid becomes 0.
  const double factor = volume > 0.0 && total > 0.0 ? dose / total * windowArea / volume * 1e8 : 0.0;
  for (double& v : grid) v *= factor;

  if (ascii) {
    const std::string name = Numbered(dir, "Ion.", species) + ".histo3D.dat";
    ResultFile file(name);
    if (std::FILE* f = file.get()) {
      std::fprintf(f, "# Real Ions    = %.1f\n", total);
      std::fprintf(f, "# Virtual Ions = %d\n", h3.samples.NumberOfElements());
      std::fprintf(f, "# Real Ions outside = %4.2f %%\n", total > 0.0 ? 100.0 * outside / total : 0.0);
      std::fprintf(f, "# Volume cell  = %g cm^3\n", volume * 1e-24);
      std::fputs("# Format:\n", f);
      std::fputs("#   X (nm)     Y (nm)     Z (nm) Conc(at/cm^3)\n", f);
      for (int i = 0; i < kCells3D; ++i) {
        for (int j = 0; j < kCells3D; ++j) {
          for (int k = 0; k < kCells3D; ++k)
            std::fprintf(f, "%10.2f %10.2f %10.2f %13.4g\n", i * dx * 0.1, (Ymin + j * dy) * 0.1,
                         (Zmin + k * dz) * 0.1, grid[(static_cast<size_t>(i) * kCells3D + j) * kCells3D + k]);
          // One blank line ends a run of k and a second one a plane of i, the way gnuplot
          // separates scans and data sets.
          std::fputs("\n", f);
        }
        std::fputs("\n", f);
      }
      file.Commit();
    }
  }
  const std::string name = Numbered(dir, "Ion.", species) + ".histo3D.bin";
  ResultFile file(name);
  if (std::FILE* f = file.get()) {
    // Layout: three cell counts, the six limits in Angstrom, then the cells with k running
    // fastest.
    for (int i = 0; i < 3; ++i) PutLE32(f, kCells3D);
    for (double v : {0.0, X, Ymin, Ymax, Zmin, Zmax}) PutLE64(f, v);
    for (double v : grid) PutLE64(f, v);
    file.Commit();
  }
}

// Writes the samples as stored, not turned by axes as in SaveHisto3D. The closing line takes its
// ion counts from h, not from the samples.
void SaveCoordinates(const Hist3D& h3, const Hist& h, int species, const std::string& dir, double dose) {
  const std::string name = Numbered(dir, "Ion.", species) + ".coordinates.dat";
  ResultFile file(name);
  std::FILE* f = file.get();
  if (!f) return;
  std::fputs("# Format\n", f);
  std::fputs("#    X (A)      Y (A)      Z (A) Stat. Weigth Dist. travel. (A)\n", f);
  for (const StepSample& s : h3.samples)
    std::fprintf(f, "%10.2f %10.2f %10.2f %12.6f %10.2f\n", s.x, s.y, s.z, s.weight, s.path);
  std::fputs("# Dose (at/cm^2) Real_Ions Virtual_Ions\n", f);
  std::fprintf(f, "# %14g %9.0f %12d\n", dose, h.totalWeight, h.records.NumberOfElements());
  file.Commit();
}

void PrintIonCounts(const Hist& h, int species) {
  std::cout << "\nProjectile " << species << ",\tReal ions = " << h.totalWeight
            << ",\tVirtual ions = " << h.records.NumberOfElements() << "\n";
}
