// The outputs after every implant and at the end of a block.
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "Simulation.h"
#include "stopping/StoppingModels.h"

// Turns the ions finished in each implant into running statistics, console rows and files, and
// closes a block with its final tables. WriteStepOutput adds to the shared stats, feeds the
// species' histograms and advances implantCounter, which also weights the running cross section.
// WriteFinalStatistics reads those sums and then resets them, so it must come after the block's
// last step. Both name their profiles through ProfileBase, which appends the block number padded
// to two digits: block 3 ends in "03".
std::string Simulation::ProfileBase(int k) const {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", k);
  return hstFile + number;
}

namespace {

// Relies on the numeric order of the status codes: one inserted between these two bounds counts as
// ended.
bool IonEnded(int32_t status) { return status >= kBackScattered && status <= kIonNotFollowed; }

}  // namespace

uint32_t Simulation::WriteStepOutput() {
  stats.particles += static_cast<uint64_t>(finished.NumberOfElements());
  double implantPath = 0.0;
  for (const Particle& p : finished) {
    const double depth = axes.DotRow1(p.position);
    if (depth > stats.largestDepth) stats.largestDepth = depth;
    stats.pathSum += p.path;
    implantPath += p.path;
    stats.depthWeighted += depth * p.weight;
    stats.collisions += p.collisions;
    // Particles with other statuses have entered the sums above, but get no histogram record and
    // no console row.
    if (!IonEnded(p.status)) continue;
    const int species = p.atom.species;
    // Species count from 1, hist3D from 0. An ion outside the range is still printed below.
    if (species >= 1 && species <= kMaxElements) {
      HistOf(species).records.Add(Vec3(depth, p.weight, p.path));
      hist3D[species - 1].AddStepSample(p.position.x, p.position.y, p.position.z, p.weight, p.path);
    }
    char time[32];
    std::snprintf(time, sizeof time, " %15g ", p.stats[1]);
    std::cout << std::setw(7) << implantCounter << std::setw(15) << depth * 0.1 << std::setw(15) << p.weight
              << std::setw(15) << p.path * 0.1 << time;
    if (p.status != kImplantedIon) std::cout << ParticleStatusText(p.status);
    std::cout << "\n";
  }

  // Cross section from the atoms this implant displaced per unit of path.
  const double displaced = damage.displacedTotal - stats.displacedBefore;
  // displacedTotal keeps growing, so the mark moves on even when no particle finished; the next
  // difference then covers one implant only.
  stats.displacedBefore = damage.displacedTotal;
  if (finished.NumberOfElements() > 0) {
    const double c = implantCounter;
    // The factor 1e-8 turns the path from A into cm: 50 atoms displaced over 1000 A give 50 / 5e17
    // = 1e-16 cm^2.
    const double term = implantPath > 0.0 ? displaced / (5e22 * implantPath * 1e-8) : 0.0;
    // Running mean over the implants: at c = 4 the old mean weighs 3/4 and the new term 1/4.
    stats.sigma0 = (term + (c - 1.0) * stats.sigma0) / c;
  }

  const int32_t counter = static_cast<int32_t>(implantCounter);
  // The first test also keeps the remainder from dividing by zero. With interval 100 and threshold
  // 200 the first output comes at implant 300.
  if (reInterval > 0 && counter % reInterval == 0 && counter > reThreshold) {
    const std::string base = ProfileBase(CurrentBlockNumber());
    for (int i = 0; i < kMaxElements; ++i) {
      const int32_t s = block.projectiles[i];
      if (s == 0) continue;
      Hist& h = HistOf(s);
      h.BuildFromList();
      if (h.rareEvent) h.UpdateSplitDepths();
      if (reShow) SaveSplitZones(h, s, outputDirectory, "gnuplot1.dat", counter);
      SaveHisto(h, s, outputDirectory, base, fullDoseOutput, counter, block.numberOfImplants);
      SaveHistoR(h, s, outputDirectory, base);
      if (pearsonIV) SavePearsonIV(h, s, outputDirectory);
      if (showDamage) PlotAmorphization("gnuplot2.dat", outputDirectory, gpInitDamage, gpPlotDamage);
    }
    if (showHisto1D)
      ShowFinalState1D("gnuplot0.dat", outputDirectory, base, block.projectiles.data(), kMaxElements, gpInit,
                       gpPlot, 0);
  }

  if (std::FILE* f = damageRows.For(outputDirectory + "/DDBC_1D.dat")) std::fprintf(f, "%f\n", damage.implantDamage);
  // Cleared even when the row was dropped, so that the next row holds its own implant's damage
  // alone.
  damage.implantDamage = 0.0;
  return ++implantCounter;
}

void Simulation::WriteFinalStatistics(int k) {
  const double n = stats.collisions;
  auto per = [](double x, double y) { return y != 0.0 ? x / y : 0.0; };
  const double meanDistance = per(stats.freePathSum, n);
  const double nSimMean = per(stats.partners, n);
  // Partners per collision over the cylinder swept in one mean distance; 1e24 turns A^-3 into
  // cm^-3, so 1 partner in 20 A^3 gives 5e22.
  const double effectiveDensity =
      per(nSimMean, meanDistance * kPi * interactionRadius * interactionRadius) * 1e24;
  const double nColMean = per(n, block.numberOfImplants);
  const double rotationMean = per(stats.rotations, stats.iterations);
  if (verbose) {
    std::ostringstream out;
    out << std::scientific;
    out << "Mean Distance     = " << meanDistance << "\n"
        << "Effective density = " << effectiveDensity << " at/cm^3 (aprox.)\n"
        << "NSimMean          = " << nSimMean << " at/col\n"
        << "NColMean          = " << nColMean << " col/cascade\n"
        << "RotationMean      = " << rotationMean << " rot/total_iterations\n"
        << "\n"
        << "Simultaneous col. = " << stats.simultaneous << " vs " << n << " total collisions ("
        << 100.0 * per(stats.simultaneous, n) << " %)\n";
    std::cout << out.str();
  }

  damage.SaveAmorph1D();

  const std::string base = ProfileBase(k);
  // The counter already stands at the next implant: 1001 means 1000 done.
  const int32_t done = implantCounter > 1 ? static_cast<int32_t>(implantCounter - 1) : 0;
  for (int i = 0; i < kMaxElements && block.projectiles[i] != 0; ++i) {
    const int32_t s = block.projectiles[i];
    Hist& h = HistOf(s);
    h.BuildFromList();
    if (pearsonIV) SavePearsonIV(h, s, outputDirectory);
    if (reShow) SaveSplitZones(h, s, outputDirectory, "gnuplot1.dat", done);
    SaveHisto(h, s, outputDirectory, base, 1, done, block.numberOfImplants);
    if (verbose) PrintIonCounts(h, s);
    SaveHisto3D(hist3D[s - 1], s, outputDirectory, h.dose, axes, winA * winB, ascii);
    if (ascii) SaveCoordinates(hist3D[s - 1], h, s, outputDirectory, h.dose);
  }

  gSTP.FreeTables();

  if (pause != 0) {
    std::cout.flush();
    int value = 0;
    // A typed 0 switches off later waits; input that is not a number leaves pause as it was.
    if (std::cin >> value) pause = value;
    else std::cin.clear();
  }

  std::cout << " Next parameter is valid only if RareEvent is deactivated\n";
  char line[64];
  std::snprintf(line, sizeof line, "\nSigma_0 = %g cm^2\n\n", stats.sigma0);
  std::cout << line;
  if (std::FILE* f = std::fopen("CrossSectionQuenby_vs_Energy", "ab")) {
    std::fprintf(f, "%g %g\n", block.energy, stats.sigma0);
    std::fclose(f);
  }

  // The next block starts its statistics afresh; the run's particle total
  // and the damage bookkeeping go on.
  const uint64_t particles = stats.particles;
  // Without this the next block's first implant would be charged with every atom displaced before
  // it: at a total of 520 after 500, 520 instead of 20.
  const double displacedBefore = stats.displacedBefore;
  const int32_t blocksDone = stats.blocksDone + 1;
  stats = BlockStatistics{};
  stats.particles = particles;
  stats.displacedBefore = displacedBefore;
  stats.blocksDone = blocksDone;
  for (Hist3D& h3 : hist3D) h3.samples.Clear();
}
