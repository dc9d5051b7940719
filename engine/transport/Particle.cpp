/*
 * Turns a status code into its display text by indexing a table that must keep the order of
 * ParticleStatus.
 */
#include "transport/Particle.h"

const char* ParticleStatusText(int32_t status) {
  static const char* const texts[] = {
      "LATTICE ATOM",   "PROJECTILE",  "VACANCY",          "INTERSTITIAL", "SECONDARY_PROJ",
      "SPUTTERED",      "BACK SCATTERED", "IMPLANTED ION", "OUTSIDE ION",  "ION NOT FOLLOWED",
      "NOT FOLLOWED",   "OUTSIDE ATOM", "PHONON EXCITED"};
  // A new last status must also move this upper bound.
  return status >= 0 && status <= kPhononExcited ? texts[status] : "";
}
