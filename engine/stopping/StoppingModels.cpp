/*
 * Computes electronic stopping from closed formulas and serves it from tables sampled over rs and
 * v. For a new projectile, TableForNew gets the table by rows from Table, which tries memory, then
 * disk, then the model, and adds a copy by columns. The models read the ionization choice and RS0
 * from the global gSTP, so SelectModels and SetLayer have to run before the lookups that depend on
 * them. Changing a model or layer, or freeing tables, also forgets the last lookup, whose pointers
 * could otherwise dangle.
 */
#include "stopping/StoppingModels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "support/Fatal.h"
#include "support/TableFile.h"

// ---------------------------------------------------------------- ionization

double IonizationZBL(double y) {
  double q = 1.0 - std::exp(0.803 * std::pow(y, 0.3) - 1.3167 * std::pow(y, 0.6) - 0.38157 * y -
                            0.008983 * y * y);
  return q < 0.0 ? 0.0 : q;
}

double IonizationBK(double y) {
  double q = 1.0 - std::exp(-0.92 * y);
  return q < 0.0 ? 0.0 : q;
}

double IonizationCGJ(double y) {
  // Below y = 0.07 the exponent is positive and q negative, which the next line turns into 0.
  double q = 1.0 - std::exp(-0.95 * (y - 0.07));
  return q < 0.0 ? 0.0 : q;
}

double IonizationMP(double y) {
  // The branches nearly meet at y = 0.6: the exponential gives 0.396 and the quadratic 0.400.
  double q = y >= 0.6 ? 1.0 - std::exp(-2.0 * (y - 0.3483)) : 1.1111111 * y * y;
  return q < 0.0 ? 0.0 : q;
}

// ---------------------------------------------------------------- stopping

StoppingModelFn StoppingModelFunction(int index) {
  static const StoppingModelFn models[] = {StoppingNone, StoppingBK, StoppingOur};
  return index >= 0 && index < 3 ? models[index] : StoppingNone;
}

IonizationModelFn IonizationModelFunction(int index) {
  static const IonizationModelFn models[] = {IonizationZBL, IonizationBK, IonizationCGJ, IonizationMP};
  // An index outside the table gives BK rather than null, so callers can call the result
  // unchecked.
  return index >= 0 && index < 4 ? models[index] : IonizationBK;
}

double StoppingNone(double, double, double) { return 0.0; }

double StoppingBKWith(double v, double Z1, double rs, double rs0, IonizationModelFn ionization) {
  // Proton stopping of the local electron gas (friction at low velocity,
  // Bethe-like above the plasmon threshold).
  double vF = 1.919158292678 / rs;
  double chi2 = 0.1658591099016 * rs;
  double a = 1.0 + 2.0 * chi2 / 3.0;
  double b = 1.0 - chi2 / 3.0;
  double sLow = (std::log(a / chi2) - b / a) * 0.21220659076148535 * vF / (b * b) *
                std::exp(-(rs - 2.197) * (rs - 2.197) * 0.06329113924050632) * 1.644;
  double wp = std::sqrt(3.0 / (rs * rs * rs));
  double sHigh = vF * wp * wp * std::log(2.0 * v * v / wp) / (v * v * v);
  // The logarithm in sHigh is 1 at this speed; further down it shrinks and turns negative, so sLow
  // is used alone there.
  double s = v < std::sqrt(0.5 * wp * 2.718281828) ? sLow : std::fmin(sLow, sHigh);
  double sp = v / vF * s * 51.42;
  if (Z1 < 2) return sp;

  // Effective charge of the ion (its ionization at the relative velocity and
  // the screening of its bound electrons).
  double vF0 = 1.919158292678 / rs0;
  // Both branches give 1.2 * vF0 at v = vF0, since 0.75 * (1 + 2/3 - 1/15) = 1.2, so yr has no
  // jump.
  double yr = v > vF0 ? (1.0 + 0.2 * vF0 * vF0 / (v * v)) * v
                      : 0.75 * vF0 * (1.0 + (2.0 / 3.0) * v * v / (vF0 * vF0) -
                                      (1.0 / 15.0) * std::pow(v, 4) / std::pow(vF0, 4));
  double q = ionization(yr / std::pow(Z1, 0.6666666));
  double n = 1.0 - q;
  double lambda = 0.4801 * std::pow(n, 0.666666) / ((1.0 - 0.143 * n) * std::pow(Z1, 0.333333));
  double x = 4.0 * lambda / rs0;
  // A fully stripped ion (q = 1) has n = 0 and lambda = 0, hence gamma = 1 and the full Z1 * Z1
  // scaling.
  double gamma = q + 0.5 * n * std::log(1.0 + x * x);
  return gamma * gamma * Z1 * Z1 * sp;
}

double StoppingBK(double v, double Z1, double rs) {
  return StoppingBKWith(v, Z1, rs, rs, IonizationModelFunction(gSTP.IonizationModel()));
}

// The result depends on the layer's RS0 as well as on rs, which is why tables are kept per layer.
double StoppingOur(double v, double Z1, double rs) {
  return StoppingBKWith(v, Z1, rs, gSTP.RS0(), IonizationModelFunction(gSTP.IonizationModel()));
}

// ---------------------------------------------------------------- STP

STP gSTP;

STP::STP() {
  for (auto& row : tables_)
    for (auto& t : row) t = nullptr;
  for (auto& row : columns_)
    for (auto& t : row) t = nullptr;
  // Starting from the default RS0 lets a first SetLayer with that same value drop nothing.
  for (double& r : tableRS0_) r = rs0_;
}

STP::~STP() { FreeTables(); }

void STP::FreeTables() {
  ForgetLast();
  for (auto& row : tables_)
    for (auto& t : row) {
      delete[] t;
      t = nullptr;
    }
  for (auto& row : columns_)
    for (auto& t : row) {
      delete[] t;
      t = nullptr;
    }
}

void STP::FreeLayer(int layer) {
  ForgetLast();
  for (auto& row : tables_) {
    delete[] row[layer];
    row[layer] = nullptr;
  }
  for (auto& row : columns_) {
    delete[] row[layer];
    row[layer] = nullptr;
  }
}

void STP::SelectModels(int stopping, int ionization) {
  if (stopping != stoppingModel_ || ionization != ionizationModel_) FreeTables();
  ForgetLast();
  stoppingModel_ = stopping;
  ionizationModel_ = ionization;
}

void STP::SetLayer(int layer, double rs0) {
  ForgetLast();
  layer_ = layer;
  rs0_ = rs0;
  // A layer outside the range still becomes current but touches no array; TableForNew then answers
  // with the model alone.
  if (layer >= 0 && layer < kLayers && tableRS0_[layer] != rs0) {
    FreeLayer(layer);
    tableRS0_[layer] = rs0;
  }
}

void STP::TableName(int Z, char* name, size_t size) const {
  std::snprintf(name, size, "%sInelNonLocal%02d_%02d_%02d_%04.2f.dat", TableDirectory("TABLES3DDIR").c_str(), Z,
                stoppingModel_, ionizationModel_, rs0_);
}

const double* STP::Table(int Z) {
  // Z and layer_ must be in range, which TableForNew checks. Being a reference, table stores the
  // allocation in the cache slot itself, where FreeTables finds it.
  double*& table = tables_[Z][layer_];
  if (table) return table;
  table = new (std::nothrow) double[kRows * kColumns];
  if (!table) FatalError(302, "#Error: STP::Stopping, No memory\n");
  char name[1024];
  TableName(Z, name, sizeof name);
  // A table file of any other size (an interrupted write) is generated again.
  if (ReadExactTable(name, table, kTableBytes)) {
    std::fprintf(stderr, "# Reading %s\n", name);
    return table;
  }
  std::fprintf(stderr, "# Generating non-local inelastic stopping table Z = %d", Z);
  StoppingModelFn model = StoppingModelFunction(stoppingModel_);
  for (int i = 0; i < kRows; ++i) {
    // Starting at 0.001 keeps the model from dividing by zero; the grid ends at rs = 5.981 and v =
    // 5.499.
    double rs = 0.001 + 0.02 * i;
    for (int j = 0; j < kColumns; ++j) table[i * kColumns + j] = model(0.001 + 0.002 * j, Z, rs);
  }
  std::fprintf(stderr, "\n");
  if (!WriteTableAtomically(name, nullptr, 0, table, kTableBytes))
    FatalError(301, std::string("# Error, STP::Stopping, Can't write in ") + name + "\n");
  return table;
}

STP::Lookup STP::TableForNew(double Z1) {
  int Z = static_cast<int>(Z1);
  StoppingModelFn model = StoppingModelFunction(stoppingModel_);
  if (Z < 0 || Z >= kMaxZ || layer_ < 0 || layer_ >= kLayers) {
    lastZ1_ = Z1;
    return last_ = {nullptr, model};
  }
  const double* table = Table(Z);
  double*& columns = columns_[Z][layer_];
  if (!columns) {
    columns = new (std::nothrow) double[kRows * kColumns];
    if (!columns) FatalError(302, "#Error: STP::Stopping, No memory\n");
    // The value of row 2, column 3 moves from 2 * 2750 + 3 = 5503 to 3 * 300 + 2 = 902.
    for (int i = 0; i < kRows; ++i)
      for (int j = 0; j < kColumns; ++j) columns[j * kRows + i] = table[i * kColumns + j];
  }
  // Set together with last_ once both tables exist, so a fatal hook that throws earlier leaves the
  // remembered pair consistent.
  lastZ1_ = Z1;
  return last_ = {table, model, columns};
}

double STP::Stopping(double v, double Z1, double rs) { return Stopping(TableFor(Z1), v, Z1, rs); }
