// The scattering calculator: follows the classical two-body collision of a
// projectile with an atom at rest in the screened Coulomb potential by
// integrating both atoms' equations of motion in time, for every energy and
// impact parameter of the scattering grid, and keeps seven values of each
// finished collision (see Results).
#pragma once

#include <string>

#include "scattering/ScatterGrid.h"
#include "scattering/Screening.h"

class TC {
 public:
  static constexpr int N_V = ScatterGrid::N_V;
  static constexpr int NodesPerEnergy = ScatterGrid::N_S * N_V;

  TC() = default;
  TC(const TC&) = delete;
  TC& operator=(const TC&) = delete;
  ~TC();

  // Sets up the pair: projectile (Z1, mass m1) on an atom (Z2, m2) at rest,
  // masses in mass units, with the pair's potential code; makes room for
  // nEnergies energy rows, every value 1.0.
  void Init(double Z1, double Z2, double m1, double m2, int potentialCode,
            int nEnergies = ScatterGrid::N_ENERGY);

  // Frame of the collision from the sines and cosines of three angles.
  void SetFrame(double sT, double cT, double sP, double cP, double sS, double cS);
  // One trajectory: energy E (J), projectile start point (m).
  void Launch(double E, double x0, double y0, double z0);
  void Integrate();
  // The seven values of the finished trajectory:
  //   0 where the projectile's outgoing asymptote crosses its incoming
  //     line, along the incoming direction from the atom's start (A)
  //   1 where the recoil's outgoing asymptote crosses the incoming
  //     direction's line through the atom's start (A)
  //   2 cosine of the recoil's angle to the incoming direction
  //   3 projectile's kinetic energy after the collision (eV)
  //   4 recoil's kinetic energy (eV)
  //   5, 6 the energy (eV) and length (A) accumulators, 0
  void Results(double values[N_V]) const;
  // Results of the current trajectory into node (e1+e2+e3+e4, s).
  void StoreNode(int e1, int e2, int e3, int e4, int s);

  // Every impact parameter of one energy, with a progress line.
  void CalcEnergy(int e, int iphi, int r1, int r2);
  void CalcIndex(int e);
  // Every energy row; threads 0 means one per core, 1 runs in this
  // thread. The result does not depend on the number of threads.
  void CalcAll(int threads = 0);

  // Writes the text table of the first nEnergies rows; exit 300 when the
  // file cannot be written. The file appears under its name only when
  // complete.
  void SAVE_ASCII(const std::string& name, int nEnergies) const;

  const float* Node(int e, int s) const { return result_ + (e * ScatterGrid::N_S + s) * N_V; }
  int NumberOfEnergies() const { return nEnergies_; }

  double Z1 = 0.0, Z2 = 0.0;
  double m1 = 0.0, m2 = 0.0;  // kg
  double C = 0.0;             // V(r) = C phi / r, J m
  SSF ssf;

  // State of one trajectory (SI units).
  struct State {
    double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double RT[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double x1[3] = {}, x2[3] = {};
    double v1[3] = {}, v2[3] = {};
    double a1[3] = {}, a2[3] = {};
    double pa1[3] = {}, pa2[3] = {};
    double p = 0.0;
    double dt = 0.0, dt2 = 0.0, dtt2 = 0.0;
    double energyAcc = 0.0, lengthAcc = 0.0;
    long long steps = 0;
  };
  const State& Current() const { return state_; }

 private:
  static void SetFrame(State& st, double sT, double cT, double sP, double cP, double sS, double cS);
  void Launch(State& st, double E, double x0, double y0, double z0) const;
  double Accelerate(State& st) const;
  void Drift(State& st, double target, bool first) const;
  double Steps(State& st, double r, double& previous) const;
  void Integrate(State& st) const;
  void Results(const State& st, double values[N_V]) const;
  void Store(const State& st, int row, int s);
  double CalcEnergyQuiet(int e, int iphi, int row);
  static void Progress(int e, int iphi, double seconds);
  static void IndexDone(int e, double seconds);

  State state_;
  float* result_ = nullptr;
  int nEnergies_ = 0;
};
