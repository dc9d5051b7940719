// Screening functions of the interatomic potential
//   V(r) = Z1 Z2 e^2 / r * phi(r / a)
// and their table on a fixed distance grid, read by the scattering
// calculator and by the potential-energy correction of the stopping.
#pragma once

#include <string>

class SSF {
 public:
  // Grid: r = 0, 0.005, ... 5.0 A (1000 intervals). Users interpolate
  // while the index trunc(r * 200) is below LastIndex; from 4.99 A on
  // phi and dphi/dr count as 0.
  static constexpr int NPoints = 1001;
  static constexpr double PointsPerA = 200.0;
  static constexpr int LastIndex = 998;

  // Screening length (A) of a pair.
  static double ScreeningLength(double Z1, double Z2);

  // Letter of a pair's scattering table file name for a potential code.
  static char Letter(int code);

  // Directory of the physics tables: $TABLES3DDIR, else "./Tables/".
  // The text goes straight in front of the file names.
  static std::string TablesDir();

  // The analytic screening functions of the reduced distance x = r / a.
  // Each returns phi(x) and stores dphi/dx in *dphi when it is not null.
  static double Universal(double x, double* dphi = nullptr);    // code 0, 7.. (ZBL)
  static double ThomasFermi(double x, double* dphi = nullptr);  // code 2
  static double Moliere(double x, double* dphi = nullptr);      // code 3
  static double LenzJensen(double x, double* dphi = nullptr);   // code 4
  static double Bohr(double x, double* dphi = nullptr);         // code 5

  // Selects phi from the pair's potential code and fills the table.
  // Codes 1 and 6 read a specific function from the table directory
  // ("ssfZZzz.dat" with r, phi, dphi/dr; "ssfZZzz.wopd" with r, phi);
  // a file that cannot be read stops the program with exit 300.
  void Init(double Z1, double Z2, int code);

  // phi and dphi/dr (per A) at the distance r (A), interpolated linearly
  // in the table; both 0 from 4.99 A on.
  void At(double r, double& phi, double& dphidr) const {
    double t = r * PointsPerA;
    int k = (int)t;
    if (k >= 0 && k < LastIndex) {
      double w = t - k;
      phi = Phi[k] + w * (Phi[k + 1] - Phi[k]);
      dphidr = DPhi[k] + w * (DPhi[k + 1] - DPhi[k]);
    } else {
      phi = 0.0;
      dphidr = 0.0;
    }
  }

  double a = 0.0;        // screening length, A
  int code = 0;          // potential code the table was built with
  double Phi[NPoints];   // phi(r / a)
  double DPhi[NPoints];  // dphi/dr = phi'(r / a) / a, per A

 private:
  void ReadSpecific(double Z1, double Z2, int code);
};
