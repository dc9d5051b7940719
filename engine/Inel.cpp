#include "Inel.h"

#include <cmath>
#include <cstdio>
#include <new>

#include <string>

#include "Fatal.h"
#include "TableFile.h"

Inel gInel;

Inel::Inel() {
  for (auto& row : tables_)
    for (auto& t : row) t = nullptr;
}

Inel::~Inel() {
  for (auto& row : tables_)
    for (auto& t : row) delete[] t;
}

void Inel::TableName(int Zmin, int Zmax, char* name, size_t size) {
  std::snprintf(name, size, "%sInelLocal_%02d_%02d.dat", TableDirectory("TABLES3DDIR").c_str(), Zmin, Zmax);
}

void Inel::SetPair(double Zmax, double Zmin) {
  zmax_ = Zmax;
  zmin_ = Zmin;
  // The friction tables always use the universal screening function,
  // whatever potential the pair has for scattering.
  ssf_.Init(Zmax, Zmin, 0);
}

double Inel::Phi(double distance) const {
  double phi, dphi;
  ssf_.At(distance, phi, dphi);
  return phi;
}

double Inel::Integral(double x) const {
  if (x >= 30.0) return 1e-10;
  double sum = 0.0;
  for (double y = x; y < 30.0; y += 0.02) {
    double phi = Phi(y * ssf_.a);
    sum += phi * phi / y * 0.02;
  }
  return sum;
}

double Inel::Friction(double R) const {
  double lambda = 1.0 / (1.0 + std::pow(zmin_ / zmax_, 1.0 / 6.0));
  double x1 = std::pow(zmax_, 1.0 / 3.0) * lambda * R * 2.1344602627814626;
  double x2 = std::pow(zmin_, 1.0 / 3.0) * (1.0 - lambda) * R * 2.1344602627814626;
  return 7.549079e-15 * (zmax_ * zmax_ * Integral(x1) + zmin_ * zmin_ * Integral(x2));
}

const double* Inel::Table(int Zmax, int Zmin) {
  double*& table = tables_[Zmax][Zmin];
  if (table) return table;
  SetPair(Zmax, Zmin);
  table = new (std::nothrow) double[kEntries];
  if (!table) FatalError(302, "# Error: Inel::FFF, No memory\n");
  char name[1024];
  TableName(Zmin, Zmax, name, sizeof name);
  // A file of any other size (an interrupted write) is built again.
  if (ReadExactTable(name, table, kTableBytes)) {
    std::fprintf(stderr, "# Reading %s\n", name);
    return table;
  }
  std::fprintf(stderr, "# Generating     local inelastic stopping table, Z1 = %d, Z2 = %d : ", Zmax, Zmin);
  int n = 0;
  for (double R = 0.001; R <= 15.0 && n < kEntries; R += 0.015) table[n++] = Friction(R);
  for (int i = n; i < kEntries; ++i) table[i] = 0.0;
  std::fprintf(stderr, "%d\n", n);
  if (!WriteTableAtomically(name, nullptr, 0, table, kTableBytes))
    FatalError(301, std::string("# Error: Inel::FFF, Can't write in ") + name + "\n");
  return table;
}

double Inel::FFF(double R, double Z1, double Z2) {
  double hi = Z1 >= Z2 ? Z1 : Z2;
  double lo = Z1 >= Z2 ? Z2 : Z1;
  int Zmax = static_cast<int>(hi), Zmin = static_cast<int>(lo);
  if (Zmax >= kMaxZ || Zmin < 0) {
    if (zmax_ != Zmax || zmin_ != Zmin) SetPair(Zmax, Zmin);
    return Friction(R);
  }
  const double* T = Table(Zmax, Zmin);
  int k = static_cast<int>(R * 66.66666666666667);
  if (k <= 998) return T[k] + (T[k + 1] - T[k]) * (R * 1000.0 * 0.06666666666666667 - k);
  // Beyond the table the pair's screening must be the one F is computed with.
  if (zmax_ != Zmax || zmin_ != Zmin) SetPair(Zmax, Zmin);
  return Friction(R);
}

namespace {
// Weight of a speed X (in Bohr speeds): the friction's velocity factor, with
// Y = exp(-X^2 / 0.49) given.
double SpeedWeight(double X, double Y) {
  if (!(X > 0.0)) return 0.0;  // the limit of the formula at rest
  double v = 2187690.0 * X;
  double g = 2.0 * Y / (1.0 + Y * Y);
  return 0.7 / v + g * (v - 0.7 / v);
}

}  // namespace

const Inel::PathWeights& Inel::Weights(double M1, double Ea, double Eb, double L) {
  PathWeights& w = weights_;
  // The partners of one collision share the projectile's path: its weights
  // are worked out once for them all.
  if (w.n > 0 && w.M1 == M1 && w.Ea == Ea && w.Eb == Eb && w.L == L) return w;
  w.n = 0;
  const double h = L / 6.0;
  // X^2 per eV; the exponential factor of the weight falls by the same
  // ratio at every point, as the energy falls linearly along the path.
  const double squarePerEnergy = 4.0028650643040303e-05 / M1;
  double Y = std::exp(-2.0408163265306127 * (Ea * squarePerEnergy));
  const double ratio = std::exp(-2.0408163265306127 * ((Eb - Ea) / L * h * squarePerEnergy));
  int n = 0;
  // Six steps of L / 6 add up to L give or take a rounding: six or seven
  // points.
  for (double s = 0.0; s < L && n < PathWeights::kMostPoints; s += h) {
    w.weight[n++] = SpeedWeight(std::sqrt((Ea + s * (Eb - Ea) / L) * squarePerEnergy), Y);
    Y *= ratio;
  }
  w.M1 = M1;
  w.Ea = Ea;
  w.Eb = Eb;
  w.L = L;
  w.n = n;
  return w;
}

double Inel::Stopping(double Z1, double M1, const Vec3& P, const Vec3& u, double Ea, double Eb, double L,
                      double Z2, const Vec3& A0, const Vec3& A1, const Vec3& w, const Vec3& uOut) {
  if (!(L > 0.0)) return 0.0;
  const PathWeights& weights = Weights(M1, Ea, Eb, L);
  // The pair's table, looked up once for the whole path (FFF's own way
  // below).
  const double hi = Z1 >= Z2 ? Z1 : Z2;
  const double lo = Z1 >= Z2 ? Z2 : Z1;
  const int Zmax = static_cast<int>(hi), Zmin = static_cast<int>(lo);
  const double* T = Zmax >= kMaxZ || Zmin < 0 ? nullptr : Table(Zmax, Zmin);
  auto friction = [&](double R) {
    if (T) {
      const int k = static_cast<int>(R * 66.66666666666667);
      if (k <= 998) return T[k] + (T[k + 1] - T[k]) * (R * 1000.0 * 0.06666666666666667 - k);
    }
    return FFF(R, Z1, Z2);
  };

  const int n = weights.n;
  const double h = L / 6.0;
  Vec3 p = P, q = A0;
  Vec3 dp = u * h;
  const Vec3 d = A1 - A0;
  Vec3 dq{d.x / 6.0, d.y / 6.0, d.z / 6.0};
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double F = friction(Norm(p - q));
    p += dp;
    q += dq;
    sum += F * weights.weight[i];
  }
  // Outgoing stretch: the partner recoils along w by its incoming step
  // length, at the weight of the start.
  const double k = weights.weight[0];
  double partnerStep = Norm(dq);
  double wl = Norm(w);
  Vec3 wn = wl > 0.0 ? w * (1.0 / wl) : w;
  dp = uOut * h;
  dq = wn * partnerStep;
  for (int i = 0; i < n; ++i) {
    double F = friction(Norm(p - q));
    p += dp;
    q += dq;
    sum += F * k;
  }
  return sum * h * 1e-10 * 6.241506363094028e18;
}
