// Joining the profiles of the pieces of a dose-split block: each piece's
// hidden profile is brought to the deepest piece's depth axis and added.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "transport/Damage.h"
#include "results/ResultFile.h"
#include "support/Fatal.h"
#include "Simulation.h"

namespace {

// The first line of a hidden profile file.
struct ProfileHeader {
  int trajectories = 0;
  double realIons = 0.0;
  int virtualIons = 0;
  double outside = 0.0;
};

std::string HiddenName(const Simulation& sim, int block, int species) {
  char tail[32];
  std::snprintf(tail, sizeof tail, "%02d_%02d", block, species);
  return sim.outputDirectory + "/." + sim.hstFile + tail;
}

// Reads one hidden profile onto profile (axis in nm from the depth of its
// last line). Returns false, with a message, when the file is missing or
// holds no profile with depth; profile and header are then left alone.
bool ReadProfile(const std::string& name, VarHist& profile, ProfileHeader& header, const char* label) {
  std::cout << "Reading ... " << name << "\n";
  std::FILE* in = std::fopen(name.c_str(), "r");
  if (!in) {
    std::cerr << "Error\n";
    std::cout << "Skipping " << name << ": it cannot be opened\n";
    return false;
  }
  ProfileHeader h;
  char hash = 0;
  const int got = std::fscanf(in, " %c %d %lf %d %lf", &hash, &h.trajectories, &h.realIons, &h.virtualIons,
                              &h.outside);
  float bins[kDamageBins] = {};
  int lines = 0;
  double depth = 0.0;
  if (got == 5) {
    for (; lines < kDamageBins; ++lines) {
      double d, value, low, high;
      if (std::fscanf(in, "%lf %lf %lf %lf", &d, &value, &low, &high) != 4) break;
      depth = d;
      bins[lines] = static_cast<float>(value);
    }
  }
  std::fclose(in);
  std::cout << h.trajectories << " " << h.realIons << " " << h.virtualIons << " " << h.outside << "\n";
  std::cout << label << depth << ") " << lines << "\n";
  const double upper = depth * 100.0 / 99.0;
  if (got != 5 || lines == 0 || !(upper > 0.0) || !(static_cast<float>(upper) * 0.01f > 0.0f)) {
    std::cout << "Skipping " << name << ": it holds no profile\n";
    return false;
  }
  profile.Reset(0.0f);
  std::copy(bins, bins + kDamageBins, profile.bins);
  profile.SetAxis(0.0f, static_cast<float>(upper));
  header = h;
  return true;
}

// Adds piece to sum on the longer of their two axes.
void AddProfile(VarHist& sum, VarHist piece) {
  if (piece.upper > sum.upper) sum.Rebin(piece.upper);
  else if (sum.upper > piece.upper) piece.Rebin(sum.upper);
  for (int i = 0; i < kDamageBins; ++i) sum.bins[i] += piece.bins[i];
}

void WriteJoined(const std::string& name, const VarHist& profile, const ProfileHeader& h) {
  std::cout << "Writting ... " << name << "\n";
  ResultFile file(name);
  std::FILE* f = file.get();
  if (!f) {
    std::cerr << "# Error: JoinSplitting, Can't create " << name << "\n";
    return;
  }
  int n = kDamageBins - 1;
  while (n >= 0 && profile.bins[n] == 0.0f) --n;
  std::fprintf(f, "# %d %.10g %d %.10g\n", h.trajectories, h.realIons, h.virtualIons, h.outside);
  for (int l = 0; l <= n; ++l)
    std::fprintf(f, "%.10g %.10g\n", l * static_cast<double>(profile.width), static_cast<double>(profile.bins[l]));
  std::fputs("# The two first numbers after the # means:\n", f);
  std::fputs("#  Trajectories, Real ions = NumberOfImplants*EffectiveWeigth, Virtual ions\n", f);
  std::fputs("# Next numbers are:\n", f);
  std::fputs("#  Depth(nm), Conc. (at/cm^3)\n", f);
  if (!file.Commit()) std::cerr << "# Error: JoinSplitting, Can't create " << name << "\n";
}

}  // namespace

void JoinSplitting(Simulation& sim) {
  const int blockCount = sim.blocks.NumberOfElements();
  int blockNumber = 1;
  int group = 0;
  while (blockNumber <= blockCount) {
    ++group;
    SimulationBlock first = sim.blocks.At(blockNumber)->data;
    if (first.projectiles[0] == 0) first.projectiles[0] = first.defaultProjectile;
    const int places = first.NumberOfProjectiles();

    VarHist profile[kMaxElements];
    ProfileHeader header[kMaxElements];
    bool have[kMaxElements] = {};
    for (int s = 0; s < places; ++s)
      have[s] = ReadProfile(HiddenName(sim, blockNumber, first.projectiles[s]), profile[s], header[s],
                            "Profile 1 (Prof= ");

    bool split = first.doseSplitting != 0;
    while (split) {
      // (The dose splitting refuses a dose its pieces do not reach.)
      if (blockNumber == blockCount) FatalError(406, "# Error en MAINLOOP: JoinSplitting()\n");
      ++blockNumber;
      const SimulationBlock& piece = sim.blocks.At(blockNumber)->data;
      split = piece.doseSplitting != 0;
      for (int s = 0; s < places; ++s) {
        VarHist next;
        ProfileHeader h;
        if (!ReadProfile(HiddenName(sim, blockNumber, first.projectiles[s]), next, h, "Perfil 2 (Prof= ")) continue;
        if (have[s]) AddProfile(profile[s], next);
        else profile[s] = next;
        have[s] = true;
        header[s] = h;
      }
    }

    for (int s = 0; s < places; ++s) {
      if (!have[s]) continue;
      char tail[32];
      std::snprintf(tail, sizeof tail, "%02d_%02d", group, first.projectiles[s]);
      WriteJoined(sim.outputDirectory + "/" + sim.hstFile + tail, profile[s], header[s]);
    }
    ++blockNumber;
  }
}
