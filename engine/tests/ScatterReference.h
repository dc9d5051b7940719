// Independent reference for two-body scattering: the classical scattering
// angle (centre-of-mass) and time integral by quadrature of the orbit
// integrals, for a screened Coulomb potential written out here (not taken
// from the engine).
//
// The engine's potential reaches to 4.99 A and no further (no force acts
// beyond); the potential with the same forces is V(r) - V(4.99) inside and
// 0 outside, which is what the reference integrates.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace ref {

constexpr double kPi = 3.14159265358979323846;

inline double Universal(double x) {
  return 0.18179 * std::exp(-3.2 * x) + 0.50986 * std::exp(-0.9423 * x) +
         0.28018 * std::exp(-0.4029 * x) + 0.02817 * std::exp(-0.2016 * x);
}

inline double Moliere(double x) {
  return 0.35 * std::exp(-0.3 * x) + 0.55 * std::exp(-1.2 * x) + 0.1 * std::exp(-6.0 * x);
}

struct Potential {
  double Z1, Z2;
  double (*phi)(double) = Universal;
  double reach = 4.99;

  double a() const { return 0.4683766 / (std::pow(Z1, 0.23) + std::pow(Z2, 0.23)); }
  // 9e9 N m^2/C^2 * e^2, in eV A per unit charge product.
  double k() const { return 9e9 * 1.60217733e-19 * 1e10 * Z1 * Z2; }
  double Bare(double r) const { return k() * phi(r / a()) / r; }
  double V(double r) const { return r >= reach ? 0.0 : Bare(r) - Bare(reach); }
};

// Composite 20-point Gauss-Legendre rule.
inline double Quad(const std::function<double(double)>& f, double lo, double hi, int panels) {
  static std::vector<double> nodes, weights;
  if (nodes.empty()) {
    const int n = 20;
    for (int i = 0; i < n; i++) {
      double z = std::cos(kPi * (i + 0.75) / (n + 0.5)), dp = 0.0;
      for (int it = 0; it < 100; it++) {
        double p1 = 1.0, p2 = 0.0;
        for (int j = 1; j <= n; j++) {
          double p3 = p2;
          p2 = p1;
          p1 = ((2.0 * j - 1.0) * z * p2 - (j - 1.0) * p3) / j;
        }
        dp = n * (z * p1 - p2) / (z * z - 1.0);
        double z1 = z;
        z = z1 - p1 / dp;
        if (std::fabs(z - z1) < 1e-16) break;
      }
      nodes.push_back(z);
      weights.push_back(2.0 / ((1.0 - z * z) * dp * dp));
    }
  }
  double sum = 0.0, h = (hi - lo) / panels;
  for (int k = 0; k < panels; k++) {
    double c = lo + (k + 0.5) * h;
    for (std::size_t i = 0; i < nodes.size(); i++) sum += weights[i] * f(c + 0.5 * h * nodes[i]);
  }
  return sum * 0.5 * h;
}

struct Collision {
  double theta;  // centre-of-mass scattering angle
  double tau;    // time integral (A)
};

// Projectile of mass m1 and lab energy E (eV) on mass m2 at rest, impact
// parameter b (A).
//   theta = pi - 2 b Int_rmin^inf dr / (r^2 sqrt(g)),  g = 1 - V/Ec - b^2/r^2
// With r = rmin / sin(psi) both integrals become smooth, and written as
// below they have no cancellation even for deflections of 1e-8.
inline Collision Scatter(const Potential& P, double m1, double m2, double E, double b) {
  if (b <= 0.0) return {kPi, 0.0};
  double Ec = E * m2 / (m1 + m2);
  auto g = [&](double r) { return 1.0 - P.V(r) / Ec - b * b / (r * r); };
  double lo = 1e-12, hi = P.reach + b;
  for (int i = 0; i < 400; i++) {
    double mid = 0.5 * (lo + hi);
    (g(mid) > 0.0 ? hi : lo) = mid;
  }
  double rmin = hi;
  if (rmin >= P.reach) return {0.0, std::sqrt(std::max(rmin * rmin - b * b, 0.0))};
  double beta = b / rmin, Vmin = P.V(rmin);
  double psiReach = std::asin(rmin / P.reach);

  auto angle = [&](double psi) {
    double x = std::sin(psi), c = std::cos(psi);
    double D = (Vmin - P.V(rmin / x)) / Ec;
    double q = D / (beta * beta);
    double s = std::sqrt(c * c + q);
    return q / (s * (s + c));
  };
  double theta = 2.0 * (Quad(angle, 0.0, psiReach, 64) + Quad(angle, psiReach, kPi / 2, 64));

  auto delay = [&](double psi) {
    double x = std::sin(psi), c = std::cos(psi);
    double r = rmin / x, w = P.V(r) / Ec;
    double A = beta * beta * c * c + (Vmin - P.V(r)) / Ec, B = A + w;
    double sa = std::sqrt(A), sb = std::sqrt(B);
    return rmin / (x * x) * c * w / (sa * sb * (sa + sb));
  };
  double tau = std::sqrt(rmin * rmin - b * b) - Quad(delay, psiReach, kPi / 2, 128);
  return {theta, tau};
}

// Lab-frame results of a collision, in the engine's table convention.
struct Lab {
  double recoilEnergy;     // eV
  double projectileCross;  // where the projectile's asymptotes cross, from the atom (A)
  double recoilCross;      // where the recoil's asymptote crosses the line of incidence (A)
  double recoilCosine;
};

inline Lab ToLab(const Collision& c, double m1, double m2, double E, double b) {
  double A = m2 / m1;
  double gamma = 4.0 * m1 * m2 / ((m1 + m2) * (m1 + m2));
  double s = std::sin(c.theta / 2.0);
  double t = std::tan(c.theta / 2.0);
  double x1 = (2.0 * c.tau + (A - 1.0) * b * t) / (1.0 + A);
  return {gamma * E * s * s, -x1, b * t - x1, s};
}

}  // namespace ref
