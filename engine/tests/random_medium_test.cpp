// An "Amorphous 2" layer stops ions as a random medium of its density does:
// the nuclear energy that ions lose per Angstrom of path through a thin
// slab is N x 2 pi x the integral of T(p) p dp over the impact parameters
// up to the interaction radius, with N the layer's density and T(p) the
// energy given to the atom by the run's own scattering tables, at the ion's
// energy on each part of its path. (A lattice drawn afresh at every step
// gave 1.4-1.6 times that: every draw gave the ion a new chance at a close
// collision with the atoms it was already among.)
#include <cmath>
#include <numbers>
#include <cstdio>
#include <vector>

#include "PhysicsSupport.h"

namespace {

using namespace physics;

constexpr double kSlab = 30.0;  // A

// N x 2 pi x integral of T(p) p dp for p up to R, on a grid of energies
// (eV) from 10 eV to top, interpolated in log E.
class TableStopping {
 public:
  TableStopping(Simulation& sim, double top) : sim_(sim) {
    const double density = sim.crystal.density * 1e-24;  // atoms per A^3
    const double radius = sim.crystal.radius;
    for (int i = 0; i <= kPoints; ++i) {
      const double E = 10.0 * std::pow(top / 10.0, static_cast<double>(i) / kPoints);
      // T(p) p dp = T d(p^2) / 2, taken in equal steps of p^2.
      const int steps = 4000;
      const double du = radius * radius / steps;
      double sum = 0.0;
      for (int k = 0; k < steps; ++k) {
        double values[ScatterGrid::N_V];
        sim.scattering.Lookup(1, 2, E, std::sqrt((k + 0.5) * du), values);
        sum += values[4] * 0.5 * du;
      }
      loss_.push_back(density * 2.0 * std::numbers::pi * sum);
    }
    top_ = top;
  }
  double operator()(double E) const {
    const double x = std::log(std::fmax(E, 10.0) / 10.0) / std::log(top_ / 10.0) * kPoints;
    const int i = std::min(kPoints - 1, static_cast<int>(x));
    const double f = std::fmin(1.0, x - i);
    return loss_[i] + f * (loss_[i + 1] - loss_[i]);
  }

 private:
  static constexpr int kPoints = 120;
  Simulation& sim_;
  std::vector<double> loss_;
  double top_ = 0.0;
};

// Nuclear loss of each ion in the slab's collisions, and N x the tables'
// cross-section along its path (eV).
struct SlabLoss {
  std::vector<double> realised, expected;
  // Realised over expected, and its standard error: the loss is carried by
  // rare close collisions, so the ratio scatters by a few per cent even
  // over thousands of ions.
  double Ratio() const { return Sum(realised) / Sum(expected); }
  double Error() const {
    double s = 0.0;
    for (size_t i = 0; i < realised.size(); ++i) {
      const double d = realised[i] - Ratio() * expected[i];
      s += d * d;
    }
    return std::sqrt(s) / Sum(expected);
  }
  static double Sum(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
  }
};

// Ions of the case through a 30 A layer of the given kind; the path of
// each ion inside the slab, part by part between its collisions, against
// the energy its collisions gave to atoms.
SlabLoss ThroughSlab(const Ion& ion, double energy, int kind, double tha, int ions) {
  auto sim = SetUp(Input(ion, energy, kind, tha, 22, ions, "XMin 0 XMax 30"));
  SlabLoss loss;
  std::unique_ptr<TableStopping> stopping;
  double pathBefore = 0.0;  // the ion's path at its last collision
  double energyBefore = energy;
  sim->target.onCollision = [&](const CollisionEnergies& e) {
    const Particle& in = sim->target.incoming;
    if (!stopping) stopping = std::make_unique<TableStopping>(*sim, 1.05 * energy);
    double length = in.path - pathBefore;
    if (in.collisions == 0) {
      // The way in, from the start in front of the surface.
      const double cosine = std::fabs(sim->axes.DotRow1(in.direction));
      length -= -sim->axes.DotRow1(in.start) / cosine;
    }
    loss.expected.back() += 0.5 * ((*stopping)(energyBefore) + (*stopping)(in.energy)) * std::fmax(0.0, length);
    loss.realised.back() += e.recoils;
    pathBefore = in.path;
    energyBefore = e.projectile;
  };
  ::testing::internal::CaptureStdout();
  for (int n = 0; n < ions; ++n) {
    pathBefore = 0.0;
    energyBefore = energy;
    loss.realised.push_back(0.0);
    loss.expected.push_back(0.0);
    sim->RunDoseStep();
    for (const Particle& p : sim->finished) {
      if (p.status < kBackScattered || p.status > kIonNotFollowed || !stopping) continue;
      // The way out after the last collision, up to the slab's face.
      double length = p.path - pathBefore;
      const double depth = sim->axes.DotRow1(p.position);
      const double cosine = std::fabs(sim->axes.DotRow1(p.direction));
      if (depth > kSlab) length -= (depth - kSlab) / cosine;
      if (depth < 0.0) length -= -depth / cosine;
      loss.expected.back() += (*stopping)(p.energy) * std::fmax(0.0, length);
    }
  }
  ::testing::internal::GetCapturedStdout();
  return loss;
}

TEST(RandomMedium, NuclearLossInAmorphousSlabMatchesTables) {
  zortest::ScratchDir dir;
  struct Case {
    Ion ion;
    double energy;
    int ions;
  };
  // Light and heavy ions at their usual energies, and both at a few keV,
  // where the heavy one loses most of its energy in the slab; enough ions
  // for a standard error of the ratio near 2.5 % (the same seeds give other
  // histories where the arithmetic of the system differs in its last bits).
  const Case cases[] = {
      {kBoron, 10e3, 12000}, {kPhosphorus, 30e3, 10000}, {kArsenic, 100e3, 10000}, {kBoron, 3e3, 4000},
      {kArsenic, 3e3, 3000},
  };
  for (const Case& c : cases) {
    const SlabLoss loss = ThroughSlab(c.ion, c.energy, 2, 0, c.ions);
    const double ratio = loss.Ratio();
    std::printf("%-2s %5.0f keV: realised over tables %.3f +- %.3f\n", c.ion.symbol, c.energy / 1000, ratio,
                loss.Error());
    EXPECT_NEAR(1.0, ratio, 0.10) << c.ion.symbol << " " << c.energy;
  }
}

}  // namespace
