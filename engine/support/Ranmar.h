// The engine's random numbers: the universal generator RANMAR in its
// 24-bit integer form, behind every physical choice of a run, and the small
// 15-bit generator that picks the signs of thermal displacements.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/Vec3.h"

class Ranmar {
 public:
  Ranmar() { Init(1802, 9373); }

  // Seeds in 0..31328 and 0..30081; others are reported on standard error
  // and used as given.
  void Init(int32_t seed1, int32_t seed2);

  // A deviate in [0, 1) with 24-bit resolution.
  double Uniform() { return Next24() * (1.0 / 16777216.0); }
  // The next 24-bit value.
  int32_t Next24();
  // The next n 24-bit values, in order: the same as n calls of Next24.
  void Fill24(int32_t* out, size_t n);
  // Advances the generator by n draws and keeps, of the draws whose numbers
  // (from 0, ascending) are listed in wanted, the table value before the
  // carry is taken off: draw wanted[w] is Carried(raw[w], carry0,
  // wanted[w]), with carry0 the carry before the first draw. For callers
  // that need only a few of many draws.
  void Advance24(size_t n, const uint32_t* wanted, size_t count, int32_t* raw, int32_t& carry0);
  // Advances the generator by n draws and writes their table values (before
  // the carry is taken off) to buffer, which has room for n + 97 values:
  // draw m (from 0) is Carried(result[m], carry0, m), with result the
  // returned pointer (buffer + 97) and carry0 the carry before the first
  // draw. The fastest way through many draws of which some are needed.
  const int32_t* Stream24(size_t n, int32_t* buffer, int32_t& carry0);
  // As Stream24, quicker where the processor has the 16-lane vectors: the
  // values are right only in their low 24 bits (Carried takes them so: a
  // deviate is the value less the carry, modulo 2^24), and the result may
  // start up to 15 places later in buffer, which has room for n + 97 + 15
  // values.
  const int32_t* Stream24Raw(size_t n, int32_t* buffer, int32_t& carry0);
  // Whether Stream24 over the whole run of draws is at least as fast as
  // Advance24 (which then streams them too): a caller that may need more of
  // the draws later can then keep the whole stream.
  static bool StreamIsFastest();
  // The ways through the bulk draws, by the vector instructions they need
  // (each needs those of the ones before): every route gives the same
  // draws. The best one the processor has is taken; another one that it
  // has can be taken instead (for tests and measurements), which returns
  // false and changes nothing where the processor lacks it.
  enum Route { kPlain, kLanes8, kLanes16 };
  static Route BulkRoute();
  static bool TakeBulkRoute(Route route);
  static const char* RouteName(Route route);
  static int32_t Carried(int32_t raw, int32_t carry0, size_t m) {
    int64_t carry = (static_cast<int64_t>(carry0) - static_cast<int64_t>(m + 1) * 7654321) % 16777213;
    if (carry < 0) carry += 16777213;
    return static_cast<int32_t>((static_cast<uint32_t>(raw) - static_cast<uint32_t>(carry)) & 0xffffffu);
  }

  // A uniformly random rotation.
  void RandomAzimuth(Matrix3& result);
  // Replaces direction by a random direction within halfAngle (degrees)
  // around it; type 0 uniform over the cone's solid angle, 1 weighted
  // towards the axis, other values on the rim.
  void SpreadDirection(Vec3& direction, int type, double halfAngle);

  // Deviates drawn since construction (the draw order is part of a run's
  // result).
  uint64_t draws = 0;

  int32_t i = 96;
  int32_t j = 32;
  int32_t c = 362436;
  int32_t u[97] = {};

 private:
  // A random (cos, sin) of a uniform angle.
  void AzimuthPair(double& cosine, double& sine);
  // The bulk draws' view of the table: value[k] = u[i - k] (indices modulo
  // 97), k < 97.
  void UnpackTable(int32_t* __restrict value) const;
  // Takes the table back from value laid out as UnpackTable writes it, as it
  // stands n draws on, and moves i and j on by n draws.
  void RepackTable(const int32_t* __restrict value, size_t n);
  // Moves the carry and the count of draws on by n draws.
  void AdvanceCarry(size_t n);
};

// The linear congruential generator of the C library's classic rand():
// state * 214013 + 2531011, values 0..32767. Starts at 1 and is never
// reseeded during a run.
class SignGenerator {
 public:
  int32_t Next() {
    state = state * 214013u + 2531011u;
    ++draws;
    return static_cast<int32_t>((state >> 16) & 0x7fff);
  }
  // The next n values, in order: the same as n calls of Next.
  void Fill(int32_t* out, size_t n);
  // The state n draws after the state start, computed without drawing
  // (for callers that need only some of many draws).
  static uint32_t Jump(uint32_t start, uint64_t n);
  // Moves the generator n draws on without drawing.
  void Skip(uint64_t n) {
    state = Jump(state, n);
    draws += n;
  }
  uint32_t state = 1;
  uint64_t draws = 0;
};
