// Simulation::RunDoseStep: one incoming ion (or molecule) and its cascade,
// step by step, until no particle moves.
#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>

#include "density/ElectronDensity.h"
#include "support/Fatal.h"
#include "Simulation.h"
#include "stopping/StoppingModels.h"

namespace {

// Adds the time since the last mark to one phase (no clock is read when the
// simulation keeps no phase times).
class PhaseClock {
 public:
  explicit PhaseClock(Simulation::PhaseTimes* times) : times_(times) {
    if (times_) last_ = std::chrono::steady_clock::now();
  }
  ~PhaseClock() { Mark(&Simulation::PhaseTimes::other); }
  void Mark(double Simulation::PhaseTimes::*phase) {
    if (!times_) return;
    const auto now = std::chrono::steady_clock::now();
    times_->*phase += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }

 private:
  Simulation::PhaseTimes* times_;
  std::chrono::steady_clock::time_point last_;
};

// Moves the target's collision counters into the block's statistics when an
// ion's history ends, however it ends.
class TakeOverCounters {
 public:
  TakeOverCounters(Target& target, Simulation::BlockStatistics& stats) : target_(target), stats_(stats) {}
  ~TakeOverCounters() {
    stats_.partners += target_.totalPartners;
    stats_.simultaneous += target_.simultaneous;
    stats_.freePathSum += target_.freePath;
    target_.totalPartners = target_.simultaneous = target_.freePath = 0.0;
  }

 private:
  Target& target_;
  Simulation::BlockStatistics& stats_;
};

// p brought into [-box/2, box/2] on each axis.
double InCell(double p, double box) {
  double f = std::fmod(p, box);
  return f - std::trunc(f / (0.5 * box)) * box;
}

}  // namespace

void Simulation::EnterLayer(int32_t index) {
  currentLayerIndex = index;
  currentLayer = layers.At(index)->data;
  crystal = crystals.At(index)->data;
  currentRS0 = block.rs0[index - 1];
  gSTP.SetLayer(index - 1, currentRS0);
  target.SetLayer(crystal, currentLayer, DensityTable(crystal));
}

void Simulation::Reorient(Particle& p) {
  Matrix3 m;
  ranmar.RandomAzimuth(m);
  const CrystalSite nearest = crystal.NearestSite(p.atom.position);
  crystal.nearest = nearest;
  p.atom.position = p.atom.position - nearest.atom.position;
  crystal.RotateSites(m);
}

int Simulation::SplitRareEvents(Particle& p) {
  int copies = 0;
  Hist& h = HistOf(p.atom.species);
  const int32_t zones = h.zones;
  if (p.energy < pE * block.energy) {
    const double depth = axes.DotRow1(p.position);
    const int32_t level = p.energySplitLevel;
    // level > -zones also keeps zones above 0 for the division.
    if (level > -zones && depth < (level / zones + 1) * (h.depthA - h.depthB) * pX + h.depthB) {
      p.weight *= 0.5;
      p.energySplitLevel = static_cast<int16_t>(level - 1);
      working.InsertAt(2, p);
      ++copies;
    }
  }
  const double variable = reType == 0 ? axes.DotRow1(p.position) : p.path;
  const int32_t level = p.depthSplitLevel;
  if (level < zones && h.splitDepth[level] < variable) {
    p.weight *= 0.5;
    p.depthSplitLevel = static_cast<int16_t>(level + 1);
    working.InsertAt(2, p);
    ++copies;
  }
  return copies;
}

void Simulation::RunDoseStep() {
  PhaseClock clock(phaseTimes);
  TakeOverCounters counters(target, stats);
  finished.Clear();
  target.recorded.Clear();

  workingDirection = beamDirection;
  ranmar.SpreadDirection(workingDirection, divType, block.divergence);

  if (randomize != 0) {
    const double u1 = ranmar.Uniform();
    const double u2 = ranmar.Uniform();
    const Vec3& d = workingDirection;
    pos = Vec3(0.0 - d.x, u1 * winB - d.y, u2 * winA - d.z);
  }
  const Vec3 cell(InCell(pos.x, crystal.box.x), InCell(pos.y, crystal.box.y), InCell(pos.z, crystal.box.z));

  if (energyPercentage != 0.0) energySigma = block.energy * energyPercentage * 0.01;
  double E = block.energy;
  // A spread that reaches 0 eV or below is drawn again: such an ion would
  // have no motion to follow.
  if (energySpread == 1) {
    do E = (ranmar.Uniform() - 0.5) * energySigma + block.energy;
    while (E <= 0.0);
  } else if (energySpread == 2) {
    do {
      double a, b, s;
      do {
        a = 2.0 * ranmar.Uniform() - 1.0;
        b = 2.0 * ranmar.Uniform() - 1.0;
        s = a * a + b * b;
      } while (!(s < 1.0) || s == 0.0);
      E = energySigma * a * std::sqrt(-2.0 * std::log(s) / s) + block.energy;
    } while (E <= 0.0);
  }

  double totalMass = 0.0;
  for (int i = 0; i < numberOfProjectiles; ++i) totalMass += target.Mass(block.projectiles[i]);
  for (int i = 0; i < numberOfProjectiles; ++i) {
    const int species = block.projectiles[i];
    Particle p;
    p.atom = AtomState(static_cast<uint8_t>(species), 0, cell, 0, 1.0);
    p.position = p.start = pos;
    p.energy = E * (target.Mass(species) / totalMass);
    p.step = ghiLimit;
    p.status = kProjectile;
    p.weight = 1.0;
    p.weight = ionWeight;
    p.direction = Normalized(workingDirection);
    working.Add(p);
  }

  // Every ion that starts in a polycrystalline layer meets a grain of fresh
  // random orientation.
  if (currentLayer.amorphous == kPolycrystalline) {
    Particle& head = working.FirstNode()->data;
    Reorient(head);
    for (Particle& p : working) p.atom.position = head.atom.position;
    stats.rotations += 1.0;
  }
  restoreSites = false;

  while (working.NumberOfElements() > 0) {
    // The head is worked on in its place: its node stays put while
    // particles are added behind it.
    Particle& current = working.FirstNode()->data;
    stats.iterations += 1.0;

    // Following projectiles only: the history ends with the first particle
    // that is not one.
    if (current.status != kProjectile && levelOfSimulation == 1) {
      working.Clear();
      crystal.RestoreSites();
      return;
    }
    const int copies = current.status == kProjectile ? SplitRareEvents(current) : 0;

    // One deviate per step, and the damage axis follows the deepest step.
    (void)ranmar.Uniform();
    const double depth = axes.DotRow1(current.position);
    damage.defects.BinFor(depth);

    const Vec3 frame = axes.Apply(current.position);
    if (frame.x > maxDepth) {
      // A recoil is no ion: it must not enter the ion counts.
      current.status = current.status == kProjectile ? kIonNotFollowed : kNotFollowed;
      finished.Add(current);
      working.RemoveAt(1);
      continue;
    }

    bool enteredLayer = false;
    if (depth > targetTop && depth < targetBottom && (depth < currentLayer.xMin || depth > currentLayer.xMax)) {
      int32_t found = 0, index = 0;
      for (const LayerRecord& l : layers) {
        ++index;
        if (l.xMin < depth && depth < l.xMax) {
          found = index;
          break;
        }
      }
      if (found == 0) {
        std::ostringstream where;
        where.copyfmt(std::cout);
        PrintVector(where, frame);
        FatalError(405, "MAIN.CPP: No layers found at " + where.str() + "\n");
      }
      EnterLayer(found);
      enteredLayer = true;
      // Entering a polycrystalline layer is entering a grain of its own.
      if (currentLayer.amorphous == kPolycrystalline) {
        Reorient(current);
        stats.rotations += 1.0;
      }
    }

    // An amorphous layer is a random medium: what the particle meets must
    // not depend on the atoms it met before, beyond the reach of one
    // collision. The lattice stands for such a medium by being turned at
    // random, and a turn draws afresh every atom round the particle. The
    // particle meets the atoms within the interaction radius R of its path;
    // once it has travelled 2 R since the lattice was drawn for it, it has
    // passed every atom that was within its reach there (met or missed at
    // its impact parameter), and a fresh drawing replaces only atoms it is
    // done with. Turning sooner draws again the atoms it is still among and
    // gives it a fresh chance at a close collision with them (at every step:
    // close collisions 1.3-1.4 times too frequent); holding one lattice for
    // much longer lets the lattice's order show. A turn is also due when the
    // particle enters the layer and when it is taken up: a new ion, a recoil
    // or a split copy stands beside an atom of a lattice since turned for
    // another. The turn is about the nearest site, so that the particle
    // keeps its place beside that atom (in any other it could stand inside
    // an atom) and the atom just hit keeps its place behind it.
    const bool amorphous = currentLayer.amorphous == kAmorphousLayer;
    if (amorphous) {
      // The copies split off this step are taken up later: they keep their
      // place beside their nearest atom and get a turn then.
      auto* copy = working.FirstNode()->next;
      for (int i = 0; i < copies && copy != nullptr; ++i, copy = copy->next) {
        if (!copy->data.turned) continue;
        Vec3& c = copy->data.atom.position;
        c = c - crystal.NearestSite(c).atom.position;
        copy->data.turned = false;
      }
      if (enteredLayer || !current.turned || current.path - current.turnedPath >= 2.0 * crystal.radius) {
        Reorient(current);
        current.turned = true;
        current.turnedPath = static_cast<float>(current.path);
        stats.rotations += 1.0;
      }
    }

    const int32_t workingBefore = working.NumberOfElements();
    const int32_t finishedBefore = finished.NumberOfElements();
    auto* const lastBefore = working.LastNode();
    clock.Mark(&PhaseTimes::other);
    const int placed = crystal.PlaceThermalNeighbors(target.neighbours, current, ranmar, sign, thermal, axes,
                                                     targetTop, targetBottom, nullptr);
    clock.Mark(&PhaseTimes::placement);

    bool collided = placed > 0 && target.neighbours.FirstNode()->data.atom.species != 0 &&
                    target.Cascade(working, finished) != -1;
    clock.Mark(&PhaseTimes::collision);
    if (!collided) {
      target.IncrementPosition(working, finished, targetTop, targetBottom);
      clock.Mark(&PhaseTimes::flight);
    }
    target.neighbours.Clear();
    // The recoils set moving in an amorphous layer are taken up later, in a
    // lattice turned for them: each keeps its place beside the atom it is
    // nearest to now. (Following projectiles only, none is taken up: the
    // history ends when the first reaches the head.)
    if (amorphous && levelOfSimulation != 1) {
      const int32_t ended = finished.NumberOfElements() - finishedBefore;
      const int32_t added = working.NumberOfElements() - (workingBefore - ended);
      // Recoils are added at the end and particles leave from the head
      // only: the recoils follow the last particle of before the step
      // while any particle of before is left (the list can be long, with
      // every recoil of the ion waiting).
      if (added > 0) {
        auto* n = working.NumberOfElements() > added ? lastBefore->next : working.FirstNode();
        for (; n != nullptr; n = n->next) {
          Vec3& c = n->data.atom.position;
          c = c - crystal.NearestSite(c).atom.position;
        }
      }
    }

    if (working.NumberOfElements() > 0) {
      Particle& head = working.FirstNode()->data;
      if (head.collisions > maxIterationsPerImplant || head.freeFlights > maxFreeFlights) {
        head.status = head.status == kProjectile ? kIonNotFollowed : kNotFollowed;
        finished.Add(head);
        working.RemoveAt(1);
      }
    }

    if (restoreSites) {
      crystal.RestoreSites();
      restoreSites = false;
    }
  }
}
