// Local (impact-parameter dependent) inelastic energy loss of one collision
// partner: a friction function of the interatomic distance, tabulated per pair
// of atomic numbers and cached on disk ("InelLocal_%02d_%02d.dat").
#pragma once

#include <cstddef>

#include "scattering/Screening.h"
#include "support/Vec3.h"

class Inel {
 public:
  // Pairs of atomic numbers up to 102 are cached; heavier pairs are computed
  // at every call.
  static constexpr int kMaxZ = 103;
  static constexpr int kEntries = 1000;  // F(0.001 + 0.015 i)
  static constexpr size_t kTableBytes = sizeof(double) * kEntries;

  Inel();
  ~Inel();
  Inel(const Inel&) = delete;
  Inel& operator=(const Inel&) = delete;

  // Friction function F(R) of the pair (R in A), from the pair's table (read
  // from $TABLES3DDIR, else "./Tables/", or built and saved at the first use).
  // The order of Z1 and Z2 does not matter.
  double FFF(double R, double Z1, double Z2);

  // Local inelastic loss (eV) of the projectile (Z1, mass M1, start P, unit
  // direction u, energies Ea before and Eb after, stretch length L, outgoing
  // unit direction uOut) and one partner (Z2, start A0, end A1 of its incoming
  // stretch, outgoing vector w). Points in A.
  double Stopping(double Z1, double M1, const Vec3& P, const Vec3& u, double Ea, double Eb, double L,
                  double Z2, const Vec3& A0, const Vec3& A1, const Vec3& w, const Vec3& uOut);

  // Whether the path sums may use the processor's vector instructions where
  // it has them (the same results either way; tests compare the two).
  static bool vectors;

  // F(R) computed from the screening integral of the pair last set up.
  double Friction(double R) const;
  // Sets up the universal screening table and length of the pair.
  void SetPair(double Zmax, double Zmin);
  double ScreeningLength() const { return ssf_.a; }

  // "%sInelLocal_%02d_%02d.dat" with the smaller and then the larger number.
  static void TableName(int Zmin, int Zmax, char* name, size_t size);

 private:
  // The speed weights of the points of a projectile's path (mass M1,
  // energies Ea to Eb over length L), kept for the next partner of the same
  // collision.
  struct PathWeights {
    static constexpr int kMostPoints = 8;
    double M1 = 0.0, Ea = 0.0, Eb = 0.0, L = 0.0;
    int n = 0;
    double weight[kMostPoints] = {};
  };
  const PathWeights& Weights(double M1, double Ea, double Eb, double L);

  double Phi(double distance) const;
  double Integral(double x) const;
  const double* Table(int Zmax, int Zmin);

  double* tables_[kMaxZ][kMaxZ];
  double zmax_ = 0, zmin_ = 0;
  SSF ssf_;  // universal screening of the pair last set up
  PathWeights weights_;
};

extern Inel gInel;
