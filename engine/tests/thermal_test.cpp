// Debye vibration amplitudes and the quantile table of displacements.
#include <gtest/gtest.h>

#include <cmath>

#include "target/Thermal.h"

namespace {

double Amplitude(double theta, double mass, double t) {
  List<Atom> atoms;
  atoms.Add(Atom("Si", mass, 14, theta));
  ThermalTables tables;
  InitThermalVibrations(tables, atoms, t);
  EXPECT_EQ(atoms.At(1)->data.amplitude, tables.amplitude[1]);
  return atoms.At(1)->data.amplitude;
}

TEST(Thermal, Amplitudes) {
  EXPECT_NEAR(0.04481, Amplitude(645, 28.0855, 0.0), 5e-6);
  EXPECT_NEAR(0.06477, Amplitude(645, 28.0855, 300.0), 5e-6);
  EXPECT_NEAR(0.07897, Amplitude(519, 28.086, 300.0), 5e-6);
  EXPECT_EQ(0.0, Amplitude(645, 28.0855, -1.0));
  // Both branches of the Debye function meet at x = 2.16.
  EXPECT_NEAR(Amplitude(645, 28.0855, 645 / 2.16 * 0.999999), Amplitude(645, 28.0855, 645 / 2.16 * 1.000001), 1e-6);
  // High temperature: the classical limit, amplitude growing as sqrt(T).
  EXPECT_NEAR(std::sqrt(2.0), Amplitude(645, 28.0855, 20000.0) / Amplitude(645, 28.0855, 10000.0), 1e-3);
}

TEST(Thermal, ElementsWithoutDebyeTemperatureAreLeftAlone) {
  List<Atom> atoms;
  atoms.Add(Atom("B", 11.0, 5, 0.0));
  atoms.Add(Atom("Si", 28.086, 14, 519.0));
  ThermalTables tables;
  InitThermalVibrations(tables, atoms, 300.0);
  EXPECT_EQ(0.0, atoms.At(1)->data.amplitude);
  EXPECT_EQ(0.0, tables.amplitude[1]);
  EXPECT_GT(tables.amplitude[2], 0.0);
}

TEST(Thermal, QuantileTable) {
  List<Atom> atoms;
  atoms.Add(Atom("Si", 28.086, 14, 519.0));
  ThermalTables t;
  InitThermalVibrations(t, atoms, 300.0);
  EXPECT_EQ(0.0, t.quantile[0]);
  for (int i = 1; i < kQuantiles; ++i) ASSERT_GT(t.quantile[i], t.quantile[i - 1]) << i;
  EXPECT_NEAR(3.4, t.quantile[kQuantiles - 1], 0.1);
  // The middle entry is the deviate with a quarter in the upper tail.
  EXPECT_NEAR(0.6745, t.quantile[1024], 1e-3);
}

}  // namespace
