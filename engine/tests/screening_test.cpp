/*
 * Checks the screening functions in three stages: the analytic formulas with their slopes, the
 * table that Init fills on a 0.005 A grid, and the lookup At that interpolates in it. The code
 * passed to Init selects an analytic function, or for codes 1 and 6 a file for the pair in the
 * tables folder. Formulas take the distance divided by the screening length, while the table's
 * slopes are per unit of distance. The file tests write samples of a known analytic function and
 * expect the table to reproduce it.
 */
#include "scattering/Screening.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TempTables.h"

namespace {

using Fn = double (*)(double, double*);

// Ties a potential code for Init to the analytic function its table must hold. Codes 1 and 6 are
// left out of the list because they read a file. Code 7 stands for an unknown code, which falls
// back to the universal function.
struct Named {
  const char* name;
  Fn f;
  int code;
};

const Named kFunctions[] = {
    {"universal", SSF::Universal, 0}, {"thomas-fermi", SSF::ThomasFermi, 2},
    {"moliere", SSF::Moliere, 3},     {"lenz-jensen", SSF::LenzJensen, 4},
    {"bohr", SSF::Bohr, 5},           {"unknown code", SSF::Universal, 7},
};

// Central difference of phi, to check each analytic slope independently.
double Slope(Fn f, double x) {
  // The step grows with x above 1 so that x + h and x - h stay distinct enough in floating point.
  // For x = 0.01 it is 1e-6, so x - h remains positive.
  double h = 1e-6 * std::max(1.0, x);
  return (f(x + h, nullptr) - f(x - h, nullptr)) / (2 * h);
}

}  // namespace

TEST(Screening, UniversalFunctionIsOneAtContact) {
  EXPECT_DOUBLE_EQ(SSF::Universal(0.0), 1.0);
  SSF s;
  s.Init(14, 14, 0);
  EXPECT_DOUBLE_EQ(s.Phi[0], 1.0);
  // Every analytic function starts at 1 (full Coulomb at contact); the
  // Lenz-Jensen fit's coefficients add up to 1.00008.
  for (const Named& n : kFunctions) EXPECT_NEAR(n.f(0.0, nullptr), 1.0, 1e-4) << n.name;
}

TEST(Screening, ScreeningLength) {
  // 14^0.23 is about 1.835, so the formula below gives 0.4683766 / 3.670 = 0.1276.
  EXPECT_NEAR(SSF::ScreeningLength(14, 14), 0.1276, 5e-5);
  EXPECT_DOUBLE_EQ(SSF::ScreeningLength(5, 14), SSF::ScreeningLength(14, 5));
  EXPECT_NEAR(SSF::ScreeningLength(5, 14), 0.4683766 / (std::pow(5.0, 0.23) + std::pow(14.0, 0.23)),
              1e-15);
}

TEST(Screening, LetterOfEachPotentialCode) {
  // Codes outside 0 to 6, negative ones included, give Z. Codes 1 and 6 share S since both use a
  // specific function from a file.
  const struct {
    int code;
    char letter;
  } cases[] = {{0, 'Z'}, {1, 'S'}, {2, 'T'}, {3, 'M'},  {4, 'L'},
               {5, 'B'}, {6, 'S'}, {7, 'Z'}, {-1, 'Z'}, {999, 'Z'}};
  for (const auto& c : cases) EXPECT_EQ(SSF::Letter(c.code), c.letter) << c.code;
}

TEST(Screening, AnalyticSlopesMatchTheFunctions) {
  for (const Named& n : kFunctions)
    for (double x : {0.01, 0.3, 1.0, 4.0, 12.0, 35.0}) {
      double d = 0.0;
      n.f(x, &d);
      // The absolute part of the tolerance matters at large x, where the slope itself is close to
      // zero.
      EXPECT_NEAR(d, Slope(n.f, x), 1e-6 * std::fabs(d) + 1e-12) << n.name << " x=" << x;
    }
}

TEST(Screening, TableHoldsFunctionAndSlopePerDistanceForEachCode) {
  for (const Named& n : kFunctions) {
    SSF s;
    s.Init(5, 14, n.code);
    double a = SSF::ScreeningLength(5, 14);
    EXPECT_DOUBLE_EQ(s.a, a);
    // Starts at 1 because the Thomas-Fermi slope has no finite value at distance 0.
    for (int i = 1; i < SSF::NPoints; i += 37) {
      double r = i * 0.005, d = 0.0;
      double phi = n.f(r / a, &d);
      EXPECT_NEAR(s.Phi[i], phi, 1e-14) << n.name << " i=" << i;
      // Phi depends on r / a, so its slope by distance is the analytic slope divided by a.
      EXPECT_NEAR(s.DPhi[i], d / a, 1e-12 * std::fabs(d / a) + 1e-14) << n.name << " i=" << i;
    }
    for (int i = 0; i < SSF::NPoints; i++)
      ASSERT_TRUE(std::isfinite(s.DPhi[i])) << n.name << " i=" << i;
  }
  // The Thomas-Fermi slope is infinite at contact; the table takes the
  // chord of the first interval there, so a force can be interpolated.
  SSF tf;
  tf.Init(5, 14, 2);
  EXPECT_NEAR(tf.DPhi[0], (tf.Phi[1] - tf.Phi[0]) / 0.005, 1e-9);
  EXPECT_LT(tf.DPhi[0], tf.DPhi[1]);
}

TEST(Screening, LookupInterpolatesAndStopsAtTheReach) {
  SSF s;
  s.Init(14, 14, 0);
  double phi, d;
  // 0.0025 is half a grid step, so both results are the mean of entries 0 and 1.
  s.At(0.0025, phi, d);
  EXPECT_NEAR(phi, 0.5 * (s.Phi[0] + s.Phi[1]), 1e-15);
  EXPECT_NEAR(d, 0.5 * (s.DPhi[0] + s.DPhi[1]), 1e-12);
  s.At(1.0, phi, d);
  EXPECT_NEAR(phi, s.Phi[200], 1e-15);
  s.At(4.985, phi, d);  // index 997: still tabulated
  EXPECT_GT(phi, 0.0);
  // 4.99 is index 998. From there on both phi and its slope are exactly 0, so no force remains
  // beyond the reach.
  for (double r : {4.99, 4.995, 5.0, 12.0}) {
    s.At(r, phi, d);
    EXPECT_EQ(phi, 0.0) << r;
    EXPECT_EQ(d, 0.0) << r;
  }
}

TEST(Screening, SpecificFunctionWithSlopeIsGridded) {
  TempTables tables;
  double a = SSF::ScreeningLength(5, 14);
  std::ostringstream text;
  text << "# r phi dphi/dr\n";
  for (int i = 0; i <= 600; i++) {
    double r = i * 0.01, d;
    double phi = SSF::Moliere(r / a, &d);
    char line[128];
    // The third column is the slope per distance, the same unit as the table. The file's step of
    // 0.01 is twice that of the table, so every second table point lies between two rows.
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", r, phi, d / a);
    text << line;
  }
  tables.Write("ssf0514.dat", text.str());

  SSF s;
  s.Init(5, 14, 1);
  for (int i = 0; i < SSF::LastIndex; i += 50) {
    double r = i * 0.005, d;
    double phi = SSF::Moliere(r / a, &d);
    EXPECT_NEAR(s.Phi[i], phi, 2e-3 * phi + 1e-9) << r;
    EXPECT_NEAR(s.DPhi[i], d / a, 5e-3 * std::fabs(d / a) + 1e-9) << r;
  }
  EXPECT_FALSE(tables.Exists("ssf0514.w"));
}

TEST(Screening, SpecificFunctionWithoutSlopeDerivesIt) {
  TempTables tables;
  double a = SSF::ScreeningLength(14, 5);
  std::ostringstream text;
  for (int i = 0; i <= 1000; i++) {
    // A step of 0.006 does not fit the table's 0.005. Table point 10 at 0.05, for example, falls
    // between the rows at 0.048 and 0.054.
    double r = i * 0.006;
    char line[96];
    std::snprintf(line, sizeof line, "%.17g %.17g\n", r, SSF::Bohr(r / a));
    text << line;
  }
  tables.Write("ssf1405.wopd", text.str());

  SSF s;
  s.Init(14, 5, 6);
  for (int i = 10; i < SSF::LastIndex; i += 50) {
    double r = i * 0.005, d;
    double phi = SSF::Bohr(r / a, &d);
    EXPECT_NEAR(s.Phi[i], phi, 3e-3 * phi + 1e-12) << r;
    // The tolerance is wider than in the test with a slope column, because here the slope comes
    // from differences of the tabulated function.
    EXPECT_NEAR(s.DPhi[i], d / a, 2e-2 * std::fabs(d / a) + 1e-12) << r;
  }
  // The gridded function is written beside it, one line per point below
  // 4.995 A.
  ASSERT_TRUE(tables.Exists("ssf1405.w"));
  std::istringstream w(tables.Read("ssf1405.w"));
  std::string line;
  int lines = 0;
  double r0 = -1, phi0 = -1, d0 = 0;
  while (std::getline(w, line)) {
    if (lines == 0) std::istringstream(line) >> r0 >> phi0 >> d0;
    lines++;
  }
  // Indices 0 to 998, the last one at 4.99 A.
  EXPECT_EQ(lines, 999);
  EXPECT_EQ(r0, 0.0);
  EXPECT_NEAR(phi0, 1.0, 1e-6);
}

TEST(Screening, SpecificFunctionThatCannotBeReadStops) {
  TempTables tables;
  std::string datName = "# Error: SSF::Init, I can't read the specific screening function " +
                        tables.Path("ssf0514.dat") + "\n";
  std::string wopdName = "# Error, SSF::Init, I can't read the specific screening function " +
                         tables.Path("ssf0514.wopd") + "\n";
  SSF s;
  EXPECT_EXIT(s.Init(5, 14, 1), EngineExit(300), HasText(datName));
  EXPECT_EXIT(s.Init(5, 14, 6), EngineExit(300), HasText(wopdName));

  // A file that is there but holds no usable function is as unreadable.
  tables.Write("ssf0514.dat", "0.0 1.0\n0.1 0.9 -1.0\n");
  EXPECT_EXIT(s.Init(5, 14, 1), EngineExit(300), HasText(datName));
  // Two rows at the same distance leave an interval of zero width, on which no slope can be
  // formed.
  tables.Write("ssf0514.wopd", "0.0 1.0\n0.0 0.9\n");
  EXPECT_EXIT(s.Init(5, 14, 6), EngineExit(300), HasText(wopdName));
}
