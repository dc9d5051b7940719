// The generator and the random quantities drawn from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "EngineTestSupport.h"
#include "support/Ranmar.h"

namespace {

// Runs body once on every route of the bulk draws that this processor has
// (the failures name the route), then goes back to the best one.
template <class Body>
void OnEveryRoute(Body body) {
  const Ranmar::Route best = Ranmar::BulkRoute();
  int routes = 0;
  for (Ranmar::Route route : {Ranmar::kPlain, Ranmar::kLanes8, Ranmar::kLanes16}) {
    if (!Ranmar::TakeBulkRoute(route)) continue;
    ++routes;
    SCOPED_TRACE(Ranmar::RouteName(route));
    body();
    if (::testing::Test::HasFatalFailure()) break;
  }
  EXPECT_TRUE(Ranmar::TakeBulkRoute(best));
  EXPECT_GE(routes, 1);
}

TEST(Ranmar, PublishedTestSequence) {
  Ranmar r;  // seeded 1802, 9373 on construction
  for (int n = 0; n < 20000; ++n) r.Uniform();
  const int32_t expected[] = {6533892, 14220222, 7275067, 6172232, 8354498, 10633180};
  for (int32_t e : expected) EXPECT_EQ(e, r.Next24());
  EXPECT_EQ(20006u, r.draws);

  Ranmar again;
  again.Init(1802, 9373);
  for (int n = 0; n < 20000; ++n) again.Uniform();
  EXPECT_EQ(6533892.0 / 16777216.0, again.Uniform());
}

TEST(Ranmar, DefaultSeedsAreQuietAndDiffer) {
  Ranmar a, b;
  a.Init(1234, 5678);
  b.Init(1234, 5679);
  bool differ = false;
  for (int n = 0; n < 10; ++n) {
    double x = a.Uniform(), y = b.Uniform();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    differ = differ || x != y;
  }
  EXPECT_TRUE(differ);
}

TEST(RanmarDeathTest, OutOfRangeSeedsWarnAndGoOn) {
  EXPECT_EXIT(
      {
        Ranmar r;
        r.Init(31329, 5);
        r.Uniform();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      zortest::Literal("\nThe first SEED must have a value beetwen 0 and 31328\nThe second SEED beetwen 0 and 30081\n"));
}

TEST(Ranmar, SpreadWithoutDivergenceKeepsTheDirection) {
  Ranmar r;
  Vec3 d(3, 4, 0);
  r.SpreadDirection(d, 0, 0.0);
  EXPECT_NEAR(0.6, d.x, 1e-15);
  EXPECT_NEAR(0.8, d.y, 1e-15);
  EXPECT_EQ(0.0, d.z);
}

TEST(Ranmar, SpreadStaysInsideTheCone) {
  Ranmar r;
  const double limit = std::cos(2.0 * kPi / 180.0);
  for (int type = 0; type <= 2; ++type) {
    for (int n = 0; n < 200; ++n) {
      Vec3 d(1, 0, 0);
      uint64_t before = r.draws;
      r.SpreadDirection(d, type, 2.0);
      EXPECT_NEAR(1.0, Norm(d), 1e-12);
      EXPECT_GE(d.x, limit - 1e-12);
      if (type == 2) {
        EXPECT_NEAR(std::cos(2.0 * 0.707106781 * kPi / 180.0), d.x, 1e-12);
      }
      // An azimuth pair takes at least three deviates; the uniform cone one
      // more; the rim none.
      if (type == 0) {
        EXPECT_EQ(0u, (r.draws - before - 4) % 2);
      } else if (type == 2) {
        EXPECT_EQ(1u, (r.draws - before) % 2);
      }
    }
  }
}

TEST(Ranmar, RandomAzimuthIsARotation) {
  Ranmar r;
  for (int n = 0; n < 50; ++n) {
    Matrix3 m;
    r.RandomAzimuth(m);
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) EXPECT_NEAR(a == b ? 1.0 : 0.0, Dot(m.row[a], m.row[b]), 1e-12);
    EXPECT_NEAR(1.0, Dot(Cross(m.row[0], m.row[1]), m.row[2]), 1e-12);
  }
}

TEST(SignGenerator, ClassicSequence) {
  SignGenerator g;
  EXPECT_EQ(41, g.Next());
  EXPECT_EQ(18467, g.Next());
  EXPECT_EQ(6334, g.Next());
  EXPECT_EQ(3u, g.draws);
}

// The bulk draws of the thermal placement are the one-by-one sequences.
TEST(Ranmar, BulkDrawsAreTheSequence) {
  Ranmar one, bulk;
  SignGenerator oneSign, bulkSign;
  std::vector<int32_t> values, signs;
  // Lengths that cross the wrap of both table indices at every offset.
  for (size_t n : {1u, 32u, 33u, 97u, 200u, 6912u}) {
    values.resize(n);
    signs.resize(n);
    bulk.Fill24(values.data(), n);
    bulkSign.Fill(signs.data(), n);
    for (size_t k = 0; k < n; ++k) {
      ASSERT_EQ(one.Next24(), values[k]) << n << " " << k;
      ASSERT_EQ(oneSign.Next(), signs[k]) << n << " " << k;
    }
  }
  EXPECT_EQ(one.draws, bulk.draws);
  EXPECT_EQ(oneSign.draws, bulkSign.draws);
}

// Advancing without drawing every value keeps the sequences as they are.
TEST(Ranmar, AdvanceKeepsTheWantedDraws) {
  OnEveryRoute([] {
    Ranmar one, bulk;
    SignGenerator oneSign, bulkSign;
    // Lengths about the vector sizes of the bulk paths, each with a
    // few draws kept here and there, with every draw kept, and with none.
    for (size_t n : {5u, 33u, 100u, 127u, 128u, 129u, 143u, 208u, 255u, 513u, 600u, 6912u, 6913u}) {
      for (int pattern = 0; pattern < 3; ++pattern) {
        std::vector<int32_t> all(n);
        one.Fill24(all.data(), n);
        std::vector<uint32_t> wanted;
        if (pattern == 0) {
          for (uint32_t m = 0; m < n; m += 1 + m % 7) wanted.push_back(m);
          if (wanted.back() != n - 1) wanted.push_back(static_cast<uint32_t>(n - 1));
        } else if (pattern == 1) {
          for (uint32_t m = 0; m < n; ++m) wanted.push_back(m);
        }
        std::vector<int32_t> raw(wanted.size() + 1);
        int32_t carry0 = 0;
        bulk.Advance24(n, wanted.data(), wanted.size(), raw.data(), carry0);
        for (size_t w = 0; w < wanted.size(); ++w)
          ASSERT_EQ(all[wanted[w]], Ranmar::Carried(raw[w], carry0, wanted[w])) << n << " " << wanted[w];
        ASSERT_EQ(one.i, bulk.i);
        ASSERT_EQ(one.c, bulk.c);
        ASSERT_EQ(0, std::memcmp(one.u, bulk.u, sizeof one.u)) << n << " " << pattern;
        ASSERT_EQ(one.Next24(), bulk.Next24());
      }

      for (size_t k = 0; k < n; ++k) oneSign.Next();
      bulkSign.Skip(n);
      ASSERT_EQ(oneSign.state, bulkSign.state);
    }
    EXPECT_EQ(one.draws, bulk.draws);
    EXPECT_EQ(oneSign.draws, bulkSign.draws);
  });
}

// The streamed table values give every draw, and the generator goes on
// from where the draws end (lengths across the wraps of both indices, and
// a start in the middle of the table).
TEST(Ranmar, StreamGivesEveryDraw) {
  OnEveryRoute([] {
    Ranmar one, bulk;
    (void)one.Next24();
    (void)bulk.Next24();
    for (size_t n : {1u, 31u, 32u, 33u, 64u, 96u, 97u, 98u, 200u, 6913u}) {
      std::vector<int32_t> all(n), buffer(n + 97);
      one.Fill24(all.data(), n);
      int32_t carry0 = 0;
      const int32_t* raw = bulk.Stream24(n, buffer.data(), carry0);
      for (size_t m = 0; m < n; ++m) {
        ASSERT_EQ(all[m], Ranmar::Carried(raw[m], carry0, m)) << n << " " << m;
        ASSERT_EQ(raw[m] & 0xffffff, raw[m]) << n << " " << m;  // the table values themselves
      }
      ASSERT_EQ(one.i, bulk.i);
      ASSERT_EQ(one.j, bulk.j);
      ASSERT_EQ(one.c, bulk.c);
      ASSERT_EQ(one.Next24(), bulk.Next24());
    }
    EXPECT_EQ(one.draws, bulk.draws);
  });
}

// The quicker stream of the thermal placement gives every draw in the low 24
// bits of its values wherever the buffer lies, and leaves the generator
// where the draws end. Lengths at and past the shortest that goes in
// registers, with every remainder of the steps done one at a time, at and
// past the shortest that takes the loop of eight vectors a round, with every
// number of vectors left after its rounds, and a whole step of the
// placement; the buffer at every offset from a 64-byte boundary.
TEST(Ranmar, RawStreamGivesEveryDraw) {
  OnEveryRoute([] {
    Ranmar one, bulk;
    (void)one.Next24();
    (void)bulk.Next24();
    std::vector<int32_t> store(6913 + 97 + 15 + 64);
    size_t offset = 0;
    std::vector<size_t> lengths = {1u,   127u, 128u, 129u, 144u, 160u, 176u, 192u, 208u, 224u,  240u,  256u,  272u,  288u,
                                   304u, 320u, 336u, 352u, 368u, 384u, 400u, 416u, 432u, 448u, 463u, 1000u, 6912u, 6913u};
    // And for the 8-lane route: every number of vectors left after its
    // rounds of nine, each with a remainder of single draws.
    for (size_t v = 16; v < 16 + 28; ++v) lengths.push_back(8 * v + v % 8);
    for (size_t n : lengths) {
      for (int again = 0; again < 2; ++again, offset = (offset + 5) % 16) {
        std::vector<int32_t> all(n);
        one.Fill24(all.data(), n);
        // store's first 64-byte boundary is at most 15 values in.
        int32_t* const buffer = store.data() + (16 - (reinterpret_cast<uintptr_t>(store.data()) & 63) / 4) % 16 + offset;
        std::fill(store.begin(), store.end(), -1);
        int32_t carry0 = 0;
        const int32_t* raw = bulk.Stream24Raw(n, buffer, carry0);
        ASSERT_GE(raw, buffer + 97);
        ASSERT_LE(raw + n, buffer + n + 97 + 15);
        for (size_t m = 0; m < n; ++m)
          ASSERT_EQ(all[m], Ranmar::Carried(raw[m], carry0, m)) << n << " " << offset << " " << m;
        ASSERT_EQ(one.i, bulk.i);
        ASSERT_EQ(one.j, bulk.j);
        ASSERT_EQ(one.c, bulk.c);
        ASSERT_EQ(0, std::memcmp(one.u, bulk.u, sizeof one.u)) << n << " " << offset;
        ASSERT_EQ(one.Next24(), bulk.Next24());
      }
    }
    EXPECT_EQ(one.draws, bulk.draws);
  });
}

// The quicker stream takes the table from the generator and puts it back
// wherever the table's top stands, the wrap of the table falling at every
// place of the vectors: a single draw then 128 move the top on by 32 places,
// which visits all 97.
TEST(Ranmar, RawStreamFromEveryTableTop) {
  OnEveryRoute([] {
    Ranmar one, bulk;
    one.Init(4711, 815);
    bulk.Init(4711, 815);
    const size_t n = 128;
    std::vector<int32_t> all(n), store(n + 97 + 15 + 16);
    std::vector<bool> seen(97, false);
    for (int turn = 0; turn < 97; ++turn) {
      ASSERT_EQ(one.Next24(), bulk.Next24());
      seen[static_cast<size_t>(bulk.i)] = true;
      one.Fill24(all.data(), n);
      int32_t carry0 = 0;
      const int32_t* raw = bulk.Stream24Raw(n, store.data(), carry0);
      for (size_t m = 0; m < n; ++m) ASSERT_EQ(all[m], Ranmar::Carried(raw[m], carry0, m)) << turn << " " << m;
      ASSERT_EQ(one.i, bulk.i);
      ASSERT_EQ(one.j, bulk.j);
      ASSERT_EQ(0, std::memcmp(one.u, bulk.u, sizeof one.u)) << turn;
    }
    EXPECT_EQ(97, std::count(seen.begin(), seen.end(), true));
  });
}

}  // namespace
