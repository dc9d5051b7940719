#include "scattering/ScatterCalc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "support/Fatal.h"
#include "support/TableFile.h"

namespace {

constexpr double kPiScatter = 3.141592654;
constexpr double kCharge = 1.60217733e-19;  // C, and J per eV
constexpr double kMassUnit = 1.672623e-27;  // kg
constexpr double kJtoEV = 6.241506363094028e18;
// Largest share of the atoms' distance that one time step may cover.
constexpr double kStepShare = 0.01;
// Start of the projectile along the incoming direction (m): out of the
// reach of the potential (4.99 A), so that it starts with exactly the
// collision energy and its whole deflection is followed.
constexpr double kStart = -5e-10;
// Reach of the tabulated potential (m) and the distance at which a
// trajectory ends once the atoms move apart.
constexpr double kReach = SSF::LastIndex / SSF::PointsPerA * 1e-10;
constexpr double kEnd = 1e-9;
// Steps after which a trajectory is given up (a bound pair never ends).
constexpr long long kMaxSteps = 100000000;

// Writes a progress text followed by as many backspaces as it has
// characters, so that the next one overwrites it on a terminal.
void Overwritable(const char* text) {
  std::string line(text);
  line.append(line.size(), '\b');
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

inline double Dot(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline double Norm(const double a[3]) {
  return std::sqrt(Dot(a, a));
}

}  // namespace

TC::~TC() {
  delete[] result_;
}

void TC::Init(double z1, double z2, double mass1, double mass2, int potentialCode, int nEnergies) {
  Z1 = z1;
  Z2 = z2;
  ssf.Init(Z1, Z2, potentialCode);
  m1 = mass1 * kMassUnit;
  m2 = mass2 * kMassUnit;
  C = 9e9 * Z1 * Z2 * kCharge * kCharge;

  delete[] result_;
  result_ = nullptr;
  nEnergies_ = 0;
  std::size_t count = (std::size_t)std::max(nEnergies, 0) * NodesPerEnergy;
  result_ = new (std::nothrow) float[count ? count : 1];
  if (!result_)
    FatalError(302, "# Error: TC::Init, Can not allocate " + std::to_string(count * sizeof(float)) +
                        " bytes\n");
  std::fill(result_, result_ + count, 1.0f);
  nEnergies_ = nEnergies;
}

void TC::SetFrame(State& st, double sT, double cT, double sP, double cP, double sS, double cS) {
  const double R[3][3] = {{cT * cP * cS - sP * sS, sT * cP, -cT * cP * sS - sP * cS},
                          {-sT * cS, cT, sT * sS},
                          {cT * sP * cS + cP * sS, sT * sP, cP * cS - cT * sP * sS}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      st.R[i][j] = R[i][j];
      st.RT[j][i] = R[i][j];
    }
}

void TC::SetFrame(double sT, double cT, double sP, double cP, double sS, double cS) {
  SetFrame(state_, sT, cT, sP, cP, sS, cS);
}

void TC::Launch(State& st, double E, double x0, double y0, double z0) const {
  double v = std::sqrt(2.0 * E / m1);
  const double start[3] = {x0, y0, z0};
  for (int i = 0; i < 3; i++) {
    st.v1[i] = v * st.R[0][i];
    st.x1[i] = Dot(st.RT[i], start);
    st.x2[i] = st.v2[i] = 0.0;
    st.a1[i] = st.a2[i] = st.pa1[i] = st.pa2[i] = 0.0;
  }
  st.p = z0;
  st.energyAcc = st.lengthAcc = 0.0;
  st.steps = 0;
  st.dt = 1e-13 / v;
  st.dt2 = st.dt / 2.0;
  st.dtt2 = 0.5 * st.dt * st.dt;
}

void TC::Launch(double E, double x0, double y0, double z0) {
  Launch(state_, E, x0, y0, z0);
}

// Acceleration of both atoms at their current positions; returns their
// distance (m).
double TC::Accelerate(State& st) const {
  double d[3] = {st.x1[0] - st.x2[0], st.x1[1] - st.x2[1], st.x1[2] - st.x2[2]};
  double r = Norm(d);
  double u = 1.0 / r;
  double phi, dphi;
  ssf.At(r * 1e10, phi, dphi);
  double G = C * u * (dphi * 1e10 - phi * u);  // dV/dr, J/m
  double g1 = -G * u / m1, g2 = G * u / m2;
  for (int i = 0; i < 3; i++) {
    st.a1[i] = g1 * d[i];
    st.a2[i] = g2 * d[i];
  }
  return r;
}

// Moves both atoms in straight lines (no force acts) by the time at which
// their distance becomes `target`, on the way in (first) or out.
void TC::Drift(State& st, double target, bool first) const {
  double d[3] = {st.x1[0] - st.x2[0], st.x1[1] - st.x2[1], st.x1[2] - st.x2[2]};
  double w[3] = {st.v1[0] - st.v2[0], st.v1[1] - st.v2[1], st.v1[2] - st.v2[2]};
  double ww = Dot(w, w), dw = Dot(d, w), dd = Dot(d, d);
  double disc = std::max(dw * dw - ww * (dd - target * target), 0.0);
  double t = first ? (-dw - std::sqrt(disc)) / ww : (-dw + std::sqrt(disc)) / ww;
  t = std::max(t, 0.0);
  for (int i = 0; i < 3; i++) {
    st.x1[i] += st.v1[i] * t;
    st.x2[i] += st.v2[i] * t;
  }
}

// Verlet steps while the atoms are within reach of each other, on local
// copies of the state (kept in registers); returns the distance at the end.
double TC::Steps(State& st, double r, double& previous) const {
  double x1[3], x2[3], v1[3], v2[3], a1[3], a2[3];
  for (int i = 0; i < 3; i++) {
    x1[i] = st.x1[i], x2[i] = st.x2[i];
    v1[i] = st.v1[i], v2[i] = st.v2[i];
    a1[i] = st.a1[i], a2[i] = st.a2[i];
  }
  const double dt = st.dt, im1 = 1.0 / m1, im2 = 1.0 / m2;
  for (;; st.steps++) {
    if (st.steps >= kMaxSteps) break;
    double w0 = v1[0] - v2[0], w1 = v1[1] - v2[1], w2 = v1[2] - v2[2];
    double speed2 = w0 * w0 + w1 * w1 + w2 * w2;
    double h = dt, reach = kStepShare * r;
    if (speed2 * h * h > reach * reach) h = reach / std::sqrt(speed2);
    double h2 = 0.5 * h;
    for (int i = 0; i < 3; i++) {
      v1[i] += a1[i] * h2;
      v2[i] += a2[i] * h2;
      x1[i] += v1[i] * h;
      x2[i] += v2[i] * h;
    }
    double d[3] = {x1[0] - x2[0], x1[1] - x2[1], x1[2] - x2[2]};
    r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double u = 1.0 / r;
    double phi, dphi;
    ssf.At(r * 1e10, phi, dphi);
    double G = C * u * (dphi * 1e10 - phi * u);  // dV/dr, J/m
    double g1 = -G * u * im1, g2 = G * u * im2;
    for (int i = 0; i < 3; i++) {
      a1[i] = g1 * d[i];
      a2[i] = g2 * d[i];
      v1[i] += a1[i] * h2;
      v2[i] += a2[i] * h2;
    }
    if ((r > previous && r > kEnd) || r >= kReach) break;
    previous = r;
  }
  for (int i = 0; i < 3; i++) {
    st.x1[i] = x1[i], st.x2[i] = x2[i];
    st.v1[i] = v1[i], st.v2[i] = v2[i];
    st.a1[i] = a1[i], st.a2[i] = a2[i];
  }
  return r;
}

void TC::Integrate(State& st) const {
  // Velocity Verlet. The step is the launch step (0.001 A of the
  // projectile's flight) unless the atoms are so close that their
  // distance changes by more than a small share of itself in it: a hard
  // collision at a small impact parameter happens on a length far below
  // 0.001 A, and a fixed step there would not conserve the energy.
  // Out of the reach of the potential the atoms fly in straight lines,
  // which is solved at once; the asymptotes, and so the results, are the
  // same as if it had been stepped through.
  double previous = 1e-8;
  double r = Accelerate(st);
  for (;;) {
    if (r > previous && r > kEnd) break;
    previous = r;
    double w[3] = {st.v1[0] - st.v2[0], st.v1[1] - st.v2[1], st.v1[2] - st.v2[2]};
    double speed = Norm(w);
    if (r >= kReach) {
      if (speed == 0.0) break;
      double d[3] = {st.x1[0] - st.x2[0], st.x1[1] - st.x2[1], st.x1[2] - st.x2[2]};
      double dw = Dot(d, w);
      double closest2 = dw < 0.0 ? Dot(d, d) - dw * dw / (speed * speed) : 0.0;
      if (dw < 0.0 && closest2 < kReach * kReach) {
        Drift(st, kReach * (1.0 - 1e-9), true);
        r = Accelerate(st);
        continue;
      }
      if (r <= kEnd) Drift(st, kEnd * (1.0 + 1e-9), false);
      break;
    }
    r = Steps(st, r, previous);
    if (st.steps >= kMaxSteps) {
      // Only a specific potential with an attractive part can hold
      // the atoms together; the collision is cut off where it stands.
      char text[160];
      std::snprintf(text, sizeof text,
                    "# Warning: TC::Integrate, the atoms are still bound after %lld steps "
                    "(Z1 = %g, Z2 = %g, p = %g A)\n",
                    (long long)st.steps, Z1, Z2, st.p * 1e10);
      std::fputs(text, stderr);
      break;
    }
  }
  st.energyAcc *= kJtoEV;
  st.lengthAcc *= 1e10;
}

void TC::Integrate() {
  Integrate(state_);
}

void TC::Results(const State& st, double values[N_V]) const {
  double s1 = Norm(st.v1), s2 = Norm(st.v2);
  double E1 = 0.5 * m1 * s1 * s1;
  double E2 = 0.5 * m2 * s2 * s2;

  // Projectile: where its outgoing asymptote meets the incoming line.
  // tan(chi) is taken from the velocity's components, not from the
  // arc cosine of its direction cosine, which loses every digit of a
  // deflection below 1e-7. A projectile brought to rest has no
  // direction; it counts as undeflected.
  double along = Dot(st.R[0], st.v1);
  double across = std::hypot(Dot(st.R[1], st.v1), Dot(st.R[2], st.v1));
  double t = 0.0;
  if (s1 > 0.0) t = along != 0.0 ? across / along : HUGE_VAL;
  double X1 = Dot(st.R[0], st.x1);
  double rho = std::sqrt(std::max(Dot(st.x1, st.x1) - X1 * X1, 0.0));
  values[0] = std::fabs(t) > 1e-10 ? X1 - (rho - st.p) / t : 0.0;

  // Recoil: where its outgoing asymptote meets the line of incidence
  // through its start.
  double vx = Dot(st.R[0], st.v2), vz = Dot(st.R[2], st.v2);
  double slope;
  if (std::fabs(vx) >= 1e-10)
    slope = vz / vx;
  else
    slope = vz > 0.0 ? 1e30 : -1e30;
  double X2 = Dot(st.R[0], st.x2), Z2pos = Dot(st.R[2], st.x2);
  values[1] = std::fabs(slope) > 1e-10 ? X2 - Z2pos / slope : X2;
  values[2] = vx / std::max(s2, 1e-5);

  values[0] *= 1e10;
  values[1] *= 1e10;
  values[3] = E1 * kJtoEV;
  values[4] = E2 * kJtoEV;
  values[5] = st.energyAcc;
  values[6] = st.lengthAcc;
}

void TC::Results(double values[N_V]) const {
  Results(state_, values);
}

void TC::Store(const State& st, int row, int s) {
  double v[N_V];
  Results(st, v);
  float* node = result_ + ((std::size_t)row * ScatterGrid::N_S + s) * N_V;
  for (int i = 0; i < N_V; i++) node[i] = (float)v[i];
}

void TC::StoreNode(int e1, int e2, int e3, int e4, int s) {
  int row = e1 + e2 + e3 + e4;
  ScatterGrid::Energy(row);
  ScatterGrid::ImpactParameter(s);
  ZOR_ASSERT(row >= 0 && row < nEnergies_);
  Store(state_, row, s);
}

// Computes one energy row without printing; returns the wall-clock seconds.
// Touches nothing of the object but its own row, so rows may be computed
// side by side.
double TC::CalcEnergyQuiet(int e, int iphi, int row) {
  std::time_t start = std::time(nullptr);
  double E = ScatterGrid::Energy(e) * kCharge;
  ScatterGrid::CheckAzimuth(iphi);
  ScatterGrid::Energy(row);
  State st;
  double theta = 0.0, phi = 2.0 * iphi * kPiScatter, psi = theta;
  SetFrame(st, std::sin(theta), std::cos(theta), std::sin(phi), std::cos(phi), std::sin(psi),
           std::cos(psi));
  for (int s = 0; s < ScatterGrid::N_S; s++) {
    double p = ScatterGrid::ImpactParameter(s) * 1e-10;
    Launch(st, E, kStart, 0.0, p);
    Integrate(st);
    Store(st, row, s);
  }
  return std::difftime(std::time(nullptr), start);
}

void TC::Progress(int e, int iphi, double seconds) {
  char text[128];
  std::snprintf(text, sizeof text, "(%3d:%3d) %lf seconds", e, iphi, seconds);
  Overwritable(text);
}

void TC::IndexDone(int e, double seconds) {
  char text[128];
  std::snprintf(text, sizeof text, "# Index %3d/%3d calculated in %.2lf seconds", e,
                ScatterGrid::N_ENERGY - 1, seconds);
  Overwritable(text);
}

void TC::CalcEnergy(int e, int iphi, int r1, int r2) {
  int row = r1 + r2;
  ZOR_ASSERT(row >= 0 && row < nEnergies_);
  double seconds = CalcEnergyQuiet(e, iphi, row);
  Progress(e, iphi, seconds);
}

void TC::CalcIndex(int e) {
  std::time_t start = std::time(nullptr);
  CalcEnergy(e, 0, e, 0);
  IndexDone(e, std::difftime(std::time(nullptr), start));
}

void TC::CalcAll(int threads) {
  int n = nEnergies_;
  if (threads <= 0) threads = (int)std::max(1u, std::thread::hardware_concurrency());
  threads = std::min(threads, n);
  if (threads <= 1) {
    for (int e = 0; e < n; e++) CalcIndex(e);
    return;
  }

  // Workers take rows in turn; this thread prints the progress lines in
  // row order as the rows come in.
  std::atomic<int> next{0};
  std::mutex lock;
  std::condition_variable changed;
  std::vector<double> seconds(n, -1.0);
  auto work = [&] {
    for (int e; (e = next.fetch_add(1)) < n;) {
      double s = CalcEnergyQuiet(e, 0, e);
      std::lock_guard<std::mutex> guard(lock);
      seconds[e] = s;
      changed.notify_one();
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; i++) pool.emplace_back(work);
  for (int e = 0; e < n; e++) {
    double s;
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] { return seconds[e] >= 0.0; });
      s = seconds[e];
    }
    Progress(e, 0, s);
    IndexDone(e, s);
  }
  for (std::thread& t : pool) t.join();
}

void TC::SAVE_ASCII(const std::string& name, int nEnergies) const {
  nEnergies = std::min(nEnergies, nEnergies_);
  char header[200];
  std::fill(header, header + sizeof header, '%');
  std::snprintf(header, sizeof header, "nE=%2d,nS=%2d,nV=%1d", ScatterGrid::N_ENERGY,
                ScatterGrid::N_S, N_V);
  header[199] = '\n';
  std::string text;
  text.reserve((std::size_t)nEnergies * ScatterGrid::N_S * 160);
  char line[256];
  for (int e = 0; e < nEnergies; e++)
    for (int s = 0; s < ScatterGrid::N_S; s++) {
      const float* v = Node(e, s);
      int len = std::snprintf(line, sizeof line, "%.14e %.14e %.14e %.14e %.14e %.14e %.14e\n",
                              v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
      text.append(line, (std::size_t)len);
    }
  if (!WriteTableAtomically(name, header, sizeof header, text.data(), text.size()))
    FatalError(300, "# Error: TC::SAVE_ASCII, Can't open file " + name + "\n");
}
