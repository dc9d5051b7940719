/*
 * Turns the embedded table of screening fits into radial density files. The text is parsed and
 * checked once, on first use, and lookups by number or symbol return pointers into that one table.
 * To write an element, its fit is evaluated at each radius of a fixed grid, the lines are gathered
 * in memory, and the file is then replaced in one go.
 */
#include "density/AtomicDensity.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "support/Fatal.h"
#include "support/TableFile.h"

extern const char* const kDhfsTableText;

namespace {
constexpr double kBohr = 0.529177;     // Angstrom
constexpr double kPiDensity = 3.141592653589793;
constexpr int kGridPoints = 1000;
constexpr double kGridFirst = 1e-3;    // Angstrom
constexpr double kGridLast = 20.0;
}  // namespace

// On false, fits still holds the rows accepted before the bad line.
bool ParseDhfsTable(const std::string& text, std::vector<DhfsFit>& fits, std::string& error) {
  fits.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool header = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (!header) {  // the column names
      header = true;
      continue;
    }
    std::istringstream fields(line);
    DhfsFit fit;
    if (!(fields >> fit.Z >> fit.symbol >> fit.A[0] >> fit.alpha[0] >> fit.A[1] >> fit.alpha[1] >>
          fit.A[2] >> fit.alpha[2])) {
      error = "line " + std::to_string(lineNo) + ": expected Z, symbol and six numbers";
      return false;
    }
    // DhfsFind(int) relies on this order: element Z sits at index Z - 1.
    if (fit.Z != static_cast<int>(fits.size()) + 1) {
      error = "line " + std::to_string(lineNo) + ": atomic numbers must run 1, 2, 3, ...";
      return false;
    }
    // The density integrated over all space gives Z times this sum, so a sum of 1 yields Z
    // electrons.
    double sum = fit.A[0] + fit.A[1] + fit.A[2];
    if (std::fabs(sum - 1.0) > 1e-6) {
      error = "line " + std::to_string(lineNo) + ": amplitudes do not add up to 1";
      return false;
    }
    fits.push_back(fit);
  }
  if (fits.empty()) {
    error = "no element in the table";
    return false;
  }
  return true;
}

const std::vector<DhfsFit>& DhfsTable() {
  // Built once and then constant, so pointers from DhfsFind stay valid until the program ends.
  static const std::vector<DhfsFit> table = [] {
    std::vector<DhfsFit> fits;
    std::string error;
    if (!ParseDhfsTable(kDhfsTableText, fits, error)) {
      FatalError(300, "# Error: DhfsTable, " + error + "\n");
    }
    return fits;
  }();
  return table;
}

const DhfsFit* DhfsFind(int Z) {
  const auto& t = DhfsTable();
  if (Z < 1 || Z > static_cast<int>(t.size())) return nullptr;
  return &t[Z - 1];
}

const DhfsFit* DhfsFind(const std::string& symbol) {
  for (const auto& f : DhfsTable())
    if (f.symbol == symbol) return &f;
  return nullptr;
}

// Divides by r, so r = 0 is outside its range.
double DhfsDensity(const DhfsFit& fit, double r) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i)
    if (fit.A[i] != 0.0) sum += fit.A[i] * fit.alpha[i] * fit.alpha[i] * std::exp(-fit.alpha[i] * r / kBohr);
  return fit.Z / (4.0 * kPiDensity * kBohr * kBohr * r) * sum;
}

std::vector<double> DensityGrid() {
  std::vector<double> r(kGridPoints);
  // 999 steps span ln(20000) = 9.90, about 0.0099 each, so each radius is roughly 1% above the
  // last.
  double ratio = std::log(kGridLast / kGridFirst) / (kGridPoints - 1);
  for (int i = 0; i < kGridPoints; ++i) r[i] = kGridFirst * std::exp(ratio * i);
  // Sets the end exactly, free of the rounding in exp.
  r.back() = kGridLast;
  return r;
}

std::string DensityFileName(int Z) {
  char name[32];
  // Pads to two digits: 5 gives N05.den, 14 gives N14.den.
  std::snprintf(name, sizeof name, "N%02i.den", Z);
  return name;
}

bool WriteDensityFile(const DhfsFit& fit, const std::string& path, std::string& error) {
  std::string text;
  char line[64];
  for (double r : DensityGrid()) {
    // EDT1D::ReadTable stops at the first density that is not positive, so a value printed as zero
    // would end the table there.
    std::snprintf(line, sizeof line, "%.8e %.8e\n", r, DhfsDensity(fit, r));
    text += line;
  }
  if (!WriteTableAtomically(path, nullptr, 0, text.data(), text.size())) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
