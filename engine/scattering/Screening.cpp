#include "scattering/Screening.h"

#include "support/Fatal.h"
#include "support/TableFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string SpecificName(const char* format, double Z1, double Z2) {
  char name[64];
  std::snprintf(name, sizeof name, format, (int)Z1, (int)Z2);
  return SSF::TablesDir() + name;
}

// Reads the rows of a specific screening file: `columns` numbers per
// line, lines beginning with '#' and blank lines skipped. Returns false
// when the file cannot be opened or is not a usable function (a short
// row, fewer than two points, distances not increasing).
bool ReadRows(const std::string& path, int columns, std::vector<double> cols[3]) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream row(line);
    for (int c = 0; c < columns; c++) {
      double v;
      if (!(row >> v) || !std::isfinite(v)) return false;
      cols[c].push_back(v);
    }
  }
  std::size_t n = cols[0].size();
  if (n < 2) return false;
  for (std::size_t i = 1; i < n; i++)
    if (!(cols[0][i] > cols[0][i - 1])) return false;
  return true;
}

// Linear interpolation of the points (xs, ys) at x: the first value
// before the first point, 0 after the last one (no interaction beyond
// the tabulated range).
double Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
  if (x <= xs.front()) return ys.front();
  if (x > xs.back()) return 0.0;
  std::size_t hi = 1;
  while (xs[hi] < x) hi++;
  std::size_t lo = hi - 1;
  double w = (x - xs[lo]) / (xs[hi] - xs[lo]);
  return ys[lo] + w * (ys[hi] - ys[lo]);
}

}  // namespace

double SSF::ScreeningLength(double Z1, double Z2) {
  return 0.4683766 / (std::pow(Z1, 0.23) + std::pow(Z2, 0.23));
}

char SSF::Letter(int code) {
  switch (code) {
    case 1:
    case 6:
      return 'S';
    case 2:
      return 'T';
    case 3:
      return 'M';
    case 4:
      return 'L';
    case 5:
      return 'B';
    default:
      return 'Z';
  }
}

std::string SSF::TablesDir() {
  return TableDirectory("TABLES3DDIR");
}

double SSF::Universal(double x, double* dphi) {
  double e1 = std::exp(-3.2 * x), e2 = std::exp(-0.9423 * x);
  double e3 = std::exp(-0.4029 * x), e4 = std::exp(-0.2016 * x);
  if (dphi) *dphi = -0.581728 * e1 - 0.480441078 * e2 - 0.112884522 * e3 - 0.005679072 * e4;
  return 0.18179 * e1 + 0.50986 * e2 + 0.28018 * e3 + 0.02817 * e4;
}

double SSF::ThomasFermi(double x, double* dphi) {
  // Sommerfeld's form of the Thomas-Fermi function. Its slope is
  // infinite at x = 0; the table takes the chord of its first interval
  // there (see Init).
  const double b = std::pow(12.0, 0.6666666);
  const double lambda = 0.8034;
  const double n = -3.7341299477221805;
  double u = std::pow(x / b, lambda);
  double phi = std::pow(1.0 + u, n);
  if (dphi) {
    if (x > 0.0)
      *dphi = n * phi / (1.0 + u) * lambda * u / x;
    else
      *dphi = -HUGE_VAL;
  }
  return phi;
}

double SSF::Moliere(double x, double* dphi) {
  double e1 = std::exp(-0.3 * x), e2 = std::exp(-1.2 * x), e3 = std::exp(-6.0 * x);
  if (dphi) *dphi = -0.105 * e1 - 0.66 * e2 - 0.6000000000000001 * e3;
  return 0.35 * e1 + 0.55 * e2 + 0.1 * e3;
}

double SSF::LenzJensen(double x, double* dphi) {
  double e1 = std::exp(-1.038 * x), e2 = std::exp(-0.3876 * x), e3 = std::exp(-0.206 * x);
  if (dphi) *dphi = -0.7749708 * e1 - 0.09430308 * e2 - 0.00209708 * e3;
  return 0.7466 * e1 + 0.2433 * e2 + 0.01018 * e3;
}

double SSF::Bohr(double x, double* dphi) {
  double e = std::exp(-x);
  if (dphi) *dphi = -e;
  return e;
}

void SSF::Init(double Z1, double Z2, int potentialCode) {
  code = potentialCode;
  a = ScreeningLength(Z1, Z2);
  if (code == 1 || code == 6) {
    ReadSpecific(Z1, Z2, code);
    return;
  }
  double (*f)(double, double*) = Universal;
  switch (code) {
    case 2:
      f = ThomasFermi;
      break;
    case 3:
      f = Moliere;
      break;
    case 4:
      f = LenzJensen;
      break;
    case 5:
      f = Bohr;
      break;
    default:
      break;
  }
  for (int i = 0; i < NPoints; i++) {
    double r = i / PointsPerA;
    double d = 0.0;
    Phi[i] = f(r / a, &d);
    DPhi[i] = d / a;
  }
  if (!std::isfinite(DPhi[0])) DPhi[0] = (Phi[1] - Phi[0]) * PointsPerA;
}

void SSF::ReadSpecific(double Z1, double Z2, int potentialCode) {
  const bool withSlope = potentialCode == 1;
  std::string path = SpecificName(withSlope ? "ssf%02d%02d.dat" : "ssf%02d%02d.wopd", Z1, Z2);
  std::vector<double> cols[3];
  if (!ReadRows(path, withSlope ? 3 : 2, cols))
    FatalError(300, std::string(withSlope ? "# Error: SSF::Init" : "# Error, SSF::Init") +
                        ", I can't read the specific screening function " + path + "\n");
  if (!withSlope) {
    // Slope of the read points: central differences inside, one-sided
    // at both ends.
    const std::vector<double>& r = cols[0];
    const std::vector<double>& p = cols[1];
    std::size_t n = r.size();
    cols[2].resize(n);
    for (std::size_t i = 0; i < n; i++) {
      std::size_t lo = i > 0 ? i - 1 : 0, hi = i + 1 < n ? i + 1 : n - 1;
      cols[2][i] = (p[hi] - p[lo]) / (r[hi] - r[lo]);
    }
  }
  for (int i = 0; i < NPoints; i++) {
    double r = i / PointsPerA;
    Phi[i] = Interpolate(cols[0], cols[1], r);
    DPhi[i] = Interpolate(cols[0], cols[2], r);
  }
  if (!withSlope) {
    // The gridded function, for checking what the engine made of the
    // points; a folder that cannot take it loses nothing of the run. Written
    // byte for byte like every other file of the engine (no CRLF on Windows).
    std::string out = SpecificName("ssf%02d%02d.w", Z1, Z2);
    if (std::FILE* f = std::fopen(out.c_str(), "wb")) {
      for (int i = 0; i < NPoints && i / PointsPerA < 4.995; i++)
        std::fprintf(f, "%g %g %g\n", i / PointsPerA, Phi[i], DPhi[i]);
      std::fclose(f);
    }
  }
}
