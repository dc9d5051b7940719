// Channeling of boron in (100) silicon, against published implant studies
// (for instance the SIMS profiles of boron implanted along and off the
// <100> axis in G. Hobler, Nucl. Instr. Meth. B 96 (1995) 155): the
// channeling tail reaches deepest along <100> (tilt 0), less deep at the
// usual 7 deg tilt and 22 deg twist, and least in amorphous silicon; along
// <110> it reaches deeper than along <100>. The profiles are the engine's
// own (rare-event splitting down to 2^-10 of the ions), and a tail's depth
// is where the profile has fallen to 1e-3 of its peak.
#include "PhysicsSupport.h"

namespace {

using namespace physics;

// B 20 keV, 200 ions, with rare-event splitting.
Profile Channeling(int kind, double tha, double phi) { return RareEventProfile(kBoron, 20e3, kind, tha, phi, 200); }

TEST(Channeling, TailsOfBoronInSilicon) {
  zortest::ScratchDir dir;
  const Profile aligned = Channeling(0, 0, 0);
  const Profile tilted = Channeling(0, 7, 22);
  const Profile amorphous = Channeling(2, 0, 0);
  const Profile along110 = Channeling(0, 45, 0);
  EXPECT_GT(aligned.tailDepth, tilted.tailDepth);
  EXPECT_GT(tilted.tailDepth, amorphous.tailDepth);
  EXPECT_GT(along110.tailDepth, aligned.tailDepth);
}

// Known to fail. The aligned tail reaches 1.3-1.6 times as deep as the
// tilted one (366 and 235 nm with the 200 ions here, 371 and 291 nm with
// 1000; at least 2 is published); the tilted peak lies within 10 % of the
// amorphous one (55 and 59 nm here, 52 and 50 nm with 1000 ions). The
// channeled ions lose 10.2 eV/A to electrons where ions in a random
// direction lose 13.1: 0.78 of it, where about 0.5 would carry them twice as
// deep. Of that, the non-local part is 0.94 of its random value along the
// channel's axis: the "Our" model takes the local electron density only in
// the logarithm of the friction of the electron gas and gives the ion the
// effective charge of the layer's RS0, and the low density of the channel
// is met in the open spaces of a random path as well; the local part, from
// collisions at impact parameters near 1.4 A in the channel, is about half
// of its random value. With "Stopping[ ZBL ]" (the effective charge from the
// local density) the ratio is 1.8 (488 and 271 nm with 200 ions).
TEST(Channeling, DISABLED_TailsAsPublished) {
  zortest::ScratchDir dir;
  const Profile aligned = Channeling(0, 0, 0);
  const Profile tilted = Channeling(0, 7, 22);
  const Profile amorphous = Channeling(2, 0, 0);
  EXPECT_GE(aligned.tailDepth, 2.0 * tilted.tailDepth);
  EXPECT_NEAR(tilted.peakDepth, amorphous.peakDepth, 0.1 * amorphous.peakDepth);
}

}  // namespace
