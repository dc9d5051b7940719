// Parameter records filled from the keyword input file: simulation blocks,
// target layers and the unit-cell positions of a layer.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "support/List.h"
#include "support/Vec3.h"

constexpr int kMaxElements = 10;     // elements of a run, projectile places
constexpr int kMaxLayers = 5;        // places of "RS0" (one per layer)
constexpr int kMaxDosePieces = 10;   // places of a dose distribution
constexpr int kReadDosePlaces = 5;   // places the reader fills

// Unit-cell centring of a crystal entry.
enum CellType : int32_t {
  kPrimitive = 1,
  kBodyCentered = 2,
  kAEndCentered = 3,
  kBEndCentered = 4,
  kCEndCentered = 5,
  kFaceCentered = 6,
};
// "PRIMITIVE" .. "FACE CENTERED" for 1..6, "" otherwise.
const char* CellTypeName(int32_t type);

// One atom position of a layer's unit cell.
struct XTalEntry {
  Vec3 position;            // cell units
  int32_t first = 0;        // element index, 1-based
  int32_t second = 0;       // element index, 1-based
  double fraction = 1.0;    // share of the site held by the first element
  int32_t cellType = kPrimitive;
  double energyFirst = 0.0;   // displacement energies, eV
  double energySecond = 0.0;
};

// Layer kinds.
enum LayerKind : int32_t { kCrystalline = 0, kPolycrystalline = 1, kAmorphousLayer = 2 };

// One target layer as read ("NextLayer" closes it).
struct LayerRecord {
  Vec3 latticeParameter{5.431, 5.431, 5.431};  // Angstrom
  Vec3 angles{90.0, 90.0, 90.0};               // degrees
  int32_t amorphous = kCrystalline;
  double xMin = 0.0;   // front depth, Angstrom
  double xMax = 1e9;   // back depth, Angstrom
  std::string edtFile;  // bracketed text, ends in a blank when given
  int32_t edtCreate = 0;
  List<XTalEntry> xtal;
};

// One implantation step of the run ("NextSimulation" closes it).
struct SimulationBlock {
  int32_t defaultProjectile = 1;
  std::array<int32_t, kMaxElements> projectiles{};  // element indices, 0 = empty
  int32_t miller = 0;
  int32_t rareEvent = 0;
  double energy = 200.0;      // eV
  double tilt = 0.0;          // "Tha", degrees
  double azimuth = 0.0;       // "Phi", degrees
  double divergence = 0.0;
  double dose = 1e13;         // at/cm^2
  double temperature = 300.0; // K
  std::array<double, kMaxLayers> rs0{1.85, 1.85, 1.85, 1.85, 1.85};
  Vec3 dir{1.0, 0.0, 0.0};
  int32_t numberOfImplants = 10;
  std::array<double, kMaxDosePieces> doseDistribution{};
  int32_t doseSplitting = 0;

  // Number of leading non-zero projectile places.
  int NumberOfProjectiles() const;
};

// The crystal entry line of the layer report.
std::ostream& PrintXTalEntry(std::ostream& out, const XTalEntry& entry);
// The layer report (kind, depth range, cell, density file, entries).
std::ostream& PrintLayerReport(std::ostream& out, const LayerRecord& layer);
// The block report of "Parameters.out".
std::ostream& PrintBlockReport(std::ostream& out, const SimulationBlock& block);
