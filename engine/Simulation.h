// Simulation: the one global object of a zorsim run. It holds every
// whole-run parameter of the input file, the element, layer and block lists,
// the working copy of the current block and the state of the physics parts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "results/RowFile.h"
#include "target/Atom.h"
#include "target/Crystal.h"
#include "transport/Damage.h"
#include "results/Histogram.h"
#include "support/List.h"
#include "results/OutputDirectory.h"
#include "transport/Particle.h"
#include "support/Ranmar.h"
#include "input/Records.h"
#include "scattering/ScatterTables.h"
#include "transport/Target.h"
#include "target/Thermal.h"
#include "support/Vec3.h"

// Whole-run parameters of the keyword input file, with their defaults.
struct RunParameters {
  int32_t energySpread = 0;
  double energySigma = 0.0;
  double energyPercentage = 0.0;
  Vec3 pos{0.0, 0.0, 0.0};
  int32_t divType = 1;
  double interactionRadius = 2.7155;
  double thresholdEnergy = 10.0;
  double ghiLimit = 0.1;
  double simultaneousDistance = 0.5;
  double sd2 = 0.25;
  int32_t verbose = 0;
  int32_t seed1 = 1234;
  int32_t seed2 = 5678;
  int32_t randomize = 1;
  Vec3 abc{1.0, 0.0, 0.0};
  Vec3 flat{0.0, 0.0, 0.0};  // (0, 0, 0): derived from abc
  double cutTha = 0.0;
  double cutPhi = 0.0;
  double winA = 5.431;
  double winB = 5.431;
  int32_t therm = 1;
  uint32_t maxIterationsPerImplant = 100000;
  double maxDepth = 1e10;
  int32_t levelOfSimulation = 1;
  int32_t reThreshold = 100;
  int32_t reInterval = 100;
  int32_t reShow = 0;
  int32_t reType = 0;
  double pE = 0.0;
  double pX = 0.0;
  int32_t pearsonIV = 0;
  int32_t showHisto1D = 0;
  int32_t showDamage = 0;
  int32_t fullDoseOutput = 1;
  // Bracketed texts keep the blank that ends them ("Our ").
  std::string hstFile = "Histo1D. ";
  std::string gpInit;
  std::string gpPlot = "t \"This work\"";
  std::string gpInitDamage;
  std::string gpPlotDamage = "t \"This work\"";
  std::string stopping = "Our ";
  std::string ionization = "ZBL ";
  int32_t pause = 0;
  double recombinationFactor = 0.06;
  double kinchinPeaseConstant = 0.8;
  double amorphizationDensity = 4.99e21;  // per cm^3
  double cutOffEnergy = 0.15;
  double displacementEnergy = 15.0;  // eV
  std::string previousDamageFile;
  double implantationArea = 100.0;
  int32_t ascii = 0;
  double doseRate = 1e11;
  double cteA = 0.0;
  double cteB = 1.0;
  double cteC = 0.7;
  double cteD = 1e-30;
  double cteK = 0.0;
  double anchoCajas = 0.0;
};

constexpr int kMaxAtomicNumberIndex = 100;
// Potential code per pair of atomic numbers (0..99); 0 = none.
using PairTable = std::array<std::array<int16_t, kMaxAtomicNumberIndex>, kMaxAtomicNumberIndex>;

// Electronic stopping models ("Stopping[" keys) and ionization models
// ("Ionization[" keys), by index.
enum StoppingModel : int32_t { kStoppingNone = 0, kStoppingZBL = 1, kStoppingOur = 2 };
enum IonizationModel : int32_t { kIonizationZBL = 0, kIonizationBK = 1, kIonizationCGJ = 2, kIonizationMP = 3 };

class Simulation : public RunParameters {
 public:
  Simulation();

  // Whole-run defaults of the keyword table; models "Our" and "BK" (in
  // gSTP, which the stopping code reads); an empty pair table.
  void SetDefaults();
  // Reads the input named by argv[1], checks and completes it, splits the
  // doses, creates the output directory and writes "Parameters.out".
  void ReadInput(int argc, char* argv[]);
  // Model selection and the set-up of the run's physics.
  void Setup(int argc, char* argv[], int loadTables, int makeLayers);
  // One crystal per layer (in crystals), the target's depth bounds and,
  // with verbose, the layer reports and "Layer_NN.xyz" files. A layer
  // without crystal entries becomes a diamond lattice of element 1.
  void SetupLayers(double searchFactor, double radius, double minStep, double window,
                   List<LayerRecord>& layerList, int wantDensities, int beVerbose);

  // Element, layer and block lists (element and projectile indices are
  // 1-based into atoms).
  List<Atom> atoms;
  List<LayerRecord> layers;
  List<SimulationBlock> blocks;
  PairTable specificPotential{};

  // The layer being read (and, after the set-up, the first layer's record).
  LayerRecord currentLayer;
  // One crystal per layer, in layer order, and the current layer's crystal
  // (a copy sharing its sites with the stored one).
  List<Crystal> crystals;
  Crystal crystal;
  // Depth bounds of the target: smallest front and largest back surface.
  double targetTop = 0.0;
  double targetBottom = 0.0;
  // Working copy of the block being simulated.
  SimulationBlock block;
  // Target temperature (K): the last block's, then the current block's.
  double temperature = 300.0;

  ThermalTables thermal;
  // Scattering tables of every pair of elements (the target's; loaded at
  // set-up, generated at a pair's first lookup).
  TBL scattering;
  // The one generator of physical choices (seeded 1802/9373 until the set-up
  // seeds it from "Seed1"/"Seed2") and the sign generator of thermal
  // displacements.
  Ranmar ranmar;
  SignGenerator sign;
  // Target axes: rows are the depth axis, the flat and their normal, in
  // crystal coordinates.
  Matrix3 axes;

  std::string inputFile;        // as given on the command line
  std::string outputDirectory;  // "D" + the input file's base name
  // This run's hold on the output directory (see HoldOutputDirectory).
  std::shared_ptr<OutputDirectoryHold> outputHold;
  // The files that grow by a row per implant: "DDBC_1D.dat" and
  // "MaxAmorf_vs_Dose.dat". FlushRows hands their rows on to the system.
  RowFile damageRows, amorphizationRows;
  void FlushRows() {
    damageRows.Flush();
    amorphizationRows.Flush();
  }

  // ---- Dose steps of a simulation block and their results.

  // Prepares block number k (from 1): working copy of its values, beam
  // direction, vibrations, per-species histograms, implant weight, damage
  // model, and the per-ion table header on standard output.
  void SetupDose(const SimulationBlock& b, int k);
  // Follows one incoming ion and its cascade until no particle moves; the
  // finished list then holds every particle whose history ended.
  void RunDoseStep();
  // The outputs after one implant; returns the implant counter after
  // advancing it.
  uint32_t WriteStepOutput();
  // The end-of-block reports and files of block k (from 1).
  void WriteFinalStatistics(int k);
  // Replot mode: the plot command files of every block, no simulation.
  void Replot(int n);

  // The per-species histogram record of a projectile species (element
  // index 1..10).
  Hist& HistOf(int species) { return hist[species - 1]; }

  Target target;
  DamageHist damage;
  std::array<Hist, kMaxElements> hist;
  std::array<Hist3D, kMaxElements> hist3D;

  // Particles whose history ended with the current ion.
  List<Particle> finished;
  int32_t numberOfProjectiles = 1;
  double ionWeight = 0.0;       // statistical weight of one implant
  uint32_t implantCounter = 1;  // 1-based within the block

  // Running statistics of the block (reset by the block set-up) and of the
  // run.
  struct BlockStatistics {
    uint64_t particles = 0;       // finished particles of the run
    double collisions = 0.0;      // binary collisions of the block
    double pathSum = 0.0;         // path lengths of finished particles (A)
    double depthWeighted = 0.0;   // final depth x weight of finished particles
    double largestDepth = 0.0;    // deepest final position of the block (A)
    double freePathSum = 0.0;     // free path between collisions (A)
    double partners = 0.0;        // target atoms taken in collisions
    double rotations = 0.0;       // random lattice re-orientations
    double iterations = 0.0;      // steps of the ion loop
    double simultaneous = 0.0;    // collisions with more than one partner
    double sigma0 = 0.0;          // cross section (cm^2), running average
    double displacedBefore = 0.0; // displaced-atom total before this implant
    int32_t blocksDone = 0;       // blocks whose final statistics are out
  } stats;
  // The block number (from 1) of the block being simulated.
  int32_t CurrentBlockNumber() const { return stats.blocksDone + 1; }
  // The base name of the block's profile files: "HSTFile[" and the block
  // number.
  std::string ProfileBase(int k) const;

  // Particles still to be followed (the head is the one moving).
  List<Particle> working;
  // The current layer: its number (1-based into layers and crystals) and
  // its "RS0"; currentLayer and crystal hold copies of its record and
  // crystal.
  int32_t currentLayerIndex = 1;
  double currentRS0 = 1.85;
  Vec3 beamDirection{1.0, 0.0, 0.0};
  Vec3 workingDirection{1.0, 0.0, 0.0};
  // Free flights in a row after which a particle is given up (the keyword
  // "MaxIterationsPerImplant" sets the collision limit).
  uint32_t maxFreeFlights = 50;
  bool restoreSites = false;    // the current crystal is turned this step

  // Where the ion loop's time goes (seconds by phase), when set; for
  // benchmarks.
  struct PhaseTimes {
    double placement = 0.0;  // thermal neighbours round the particle
    double collision = 0.0;  // partner search, energy sharing, recoils
    double flight = 0.0;     // free flights
    double other = 0.0;      // start of ions, splitting, layers, limits
  };
  PhaseTimes* phaseTimes = nullptr;

 private:
  // A fresh random orientation of the current crystal about the site
  // nearest to p (whose in-cell position becomes relative to that site).
  void Reorient(Particle& p);
  // Makes layer number index (1-based) the current one.
  void EnterLayer(int32_t index);
  // Rare-event splitting of a projectile, p, the head of working (copies go
  // right after it); returns the number of copies made.
  int SplitRareEvents(Particle& p);
};

// Joins the profiles of dose-split blocks into one visible profile per
// group of pieces and species.
void JoinSplitting(Simulation& sim);

// The global simulation object, constructed on first use.
Simulation& TheSimulation();
