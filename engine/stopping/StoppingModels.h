// Electronic stopping of an ion in a free-electron gas of density radius rs
// (Bohr radii) at velocity v (atomic units), in eV/A: the selectable stopping
// and ionization models and the per projectile and layer table (STP) that
// caches the selected model on disk.
#pragma once

#include <cstddef>
#include <limits>

using StoppingModelFn = double (*)(double v, double Z1, double rs);
using IonizationModelFn = double (*)(double y);

// The model functions of the rows of the model tables (the keys are chosen
// by SelectStoppingModel / SelectIonizationModel, and the set-up hands the
// indices to gSTP.SelectModels): stopping 0 "None", 1 "ZBL" (BK stopping),
// 2 "Our"; ionization 0 "ZBL", 1 "BK", 2 "CGJ", 3 "MP".
StoppingModelFn StoppingModelFunction(int index);
IonizationModelFn IonizationModelFunction(int index);

// Ionization fraction q of the reduced relative velocity y (never below 0).
double IonizationZBL(double y);
double IonizationBK(double y);
double IonizationCGJ(double y);
double IonizationMP(double y);

// Stopping models (eV/A).
double StoppingNone(double v, double Z1, double rs);
double StoppingBK(double v, double Z1, double rs);    // "ZBL" row
double StoppingOur(double v, double Z1, double rs);   // BK with the layer's RS0

// The BK stopping with an explicit screening radius for the effective charge
// (rs0 == rs gives StoppingBK) and an explicit ionization model.
double StoppingBKWith(double v, double Z1, double rs, double rs0, IonizationModelFn ionization);

class STP {
 public:
  static constexpr int kMaxZ = 104;
  static constexpr int kLayers = 5;
  static constexpr int kRows = 300;     // rs = 0.001 + 0.02 i
  static constexpr int kColumns = 2750; // v = 0.001 + 0.002 j
  static constexpr size_t kTableBytes = sizeof(double) * kRows * kColumns;

  STP();
  ~STP();
  STP(const STP&) = delete;
  STP& operator=(const STP&) = delete;

  // Stopping from the cached table of projectile Z1 in the current layer,
  // loaded from $TABLES3DDIR (else "./Tables/") or generated and saved at the
  // first use; the model itself outside the table.
  double Stopping(double v, double Z1, double rs);

  // For many lookups of one projectile in a row: Stopping(v, Z1, rs) is
  // Stopping(table, v, Z1, rs) with table = TableFor(Z1) (made or loaded now
  // if need be).
  struct Lookup {
    const double* table;  // null: the model alone
    StoppingModelFn model;
    // The same table column by column (value (i, j) at j * kRows + i), where
    // table is not null: the path sums read one column of many rows.
    const double* byColumn = nullptr;
  };
  Lookup TableFor(double Z1) {
    // The electronic loss asks at every step, nearly always for the
    // projectile it asked for last.
    if (Z1 == lastZ1_) return last_;
    return TableForNew(Z1);
  }
  static double Stopping(const Lookup& table, double v, double Z1, double rs) {
    const double* T = table.table;
    int Z = static_cast<int>(Z1);
    if (!T) return table.model(v, Z, rs);
    int i = static_cast<int>(50.0 * rs);
    int j = static_cast<int>(500.0 * v);
    if (i < 0 || j < 0 || i >= kRows - 1 || j >= kColumns - 1) return table.model(v, Z, rs);
    // The cell index counts from 0 at rs = 0 and v = 0 while the table
    // starts at 0.001: the lookup keeps that half-step offset.
    double fv = 500.0 * v - j;
    double fr = 50.0 * rs - i;
    const double* r0 = T + i * kColumns;
    const double* r1 = r0 + kColumns;
    double low = r0[j] + fv * (r0[j + 1] - r0[j]);
    double high = r1[j] + fv * (r1[j + 1] - r1[j]);
    return low + fr * (high - low);
  }

  // Frees every cached table (end of a simulation block).
  void FreeTables();

  // The selected stopping and ionization models (indices into the model
  // tables; 2 "Our" and 1 "BK" until the run's set-up selects by the keys).
  // Tables cached for other models are dropped.
  void SelectModels(int stopping, int ionization);
  int StoppingModel() const { return stoppingModel_; }
  int IonizationModel() const { return ionizationModel_; }

  // The current layer (0-4) and its RS0: chosen by the ion loop when the
  // particle changes layer; the table cache and the "Our" model use them. A
  // layer's cached tables made with another RS0 are dropped.
  void SetLayer(int layer, double rs0);
  int Layer() const { return layer_; }
  double RS0() const { return rs0_; }

  // The file name of the table of (Z, current layer) for the selected models.
  void TableName(int Z, char* name, size_t size) const;

 private:
  const double* Table(int Z);
  Lookup TableForNew(double Z1);
  // Forgets the last lookup: its tables, model or layer changed.
  void ForgetLast() { lastZ1_ = std::numeric_limits<double>::quiet_NaN(); }

  void FreeLayer(int layer);

  double* tables_[kMaxZ][kLayers];
  double* columns_[kMaxZ][kLayers];
  // The RS0 that each layer's cached tables were made with.
  double tableRS0_[kLayers];
  int layer_ = 0;
  double rs0_ = 1.85;
  int stoppingModel_ = 2;
  int ionizationModel_ = 1;
  // The last TableFor answer and its Z1 (NaN: none), for the current
  // layer and models.
  double lastZ1_ = std::numeric_limits<double>::quiet_NaN();
  Lookup last_{nullptr, nullptr};
};

extern STP gSTP;
