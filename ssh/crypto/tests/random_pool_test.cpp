/*
 * Drives the random pool through its public calls and compares snapshots of its bytes, position
 * and input buffer taken before and after a step. The fixture resets the pool and installs the
 * stubs before each test and drops both afterwards, so a test begins with an inactive pool and
 * finds written seeds in pool_stubs::saved. Starting leaves the position at 20, and the expected
 * numbers count from there. Draws read at the position and stir once it has reached 1200; light
 * noise collects into 64-byte blocks before it touches the pool, while heavy noise is XORed in
 * directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "crypto/random_pool.h"
#include "pool_stubs.h"
#include "util/misc.h"

namespace {

struct PoolTest : ::testing::Test {
    void SetUp() override
    {
        pool_reset_for_test();
        pool_stubs::install();
    }
    void TearDown() override
    {
        noise_set_sources(nullptr);
        pool_reset_for_test();
    }
    // Returns a copy, so a test can hold the pool as it was while the pool itself moves on. Taking
    // it draws nothing and leaves the position alone.
    RandomPoolSnapshot snap()
    {
        RandomPoolSnapshot s;
        pool_snapshot(&s);
        return s;
    }
};

TEST_F(PoolTest, NoiseBeforeStartIsIgnored)
{
    unsigned char noise[200];
    std::memset(noise, 0x5a, sizeof noise);
    pool_add_noise(noise, sizeof noise);
    collect_event_noise(1234);
    // An inactive pool must not write a seed: it is all zeros here, and saving would replace a
    // good seed file with a predictable one.
    pool_save_seed();
    RandomPoolSnapshot s = snap();
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.input_fill, 0u);
    for (unsigned char b : s.pool)
        ASSERT_EQ(b, 0);
    EXPECT_TRUE(pool_stubs::saved.empty());
}

TEST_F(PoolTest, StartSavesTheSeedAndLeavesPositionTwenty)
{
    pool_start();
    RandomPoolSnapshot s = snap();
    EXPECT_TRUE(s.active);
    EXPECT_EQ(s.position, 20u);
    // The heavy gathering saved a seed at once.
    ASSERT_EQ(pool_stubs::saved.size(), 1u);
    EXPECT_EQ(pool_stubs::saved[0].size(), (size_t)POOL_SEED_SIZE);
    EXPECT_EQ(pool_next_byte(), s.pool[20]);
}

TEST_F(PoolTest, StirsAfterEvery1180Bytes)
{
    pool_start();
    RandomPoolSnapshot s = snap();
    for (int i = 20; i < 1200; i++)
        ASSERT_EQ(pool_next_byte(), s.pool[i]);
    // The position may rest at 1200. The draw that empties the pool does not stir; the next one
    // does, which is why the bytes are still unchanged here.
    RandomPoolSnapshot after = snap();
    EXPECT_EQ(after.position, 1200u);
    EXPECT_EQ(std::memcmp(after.pool, s.pool, POOL_SIZE), 0) << "stirred too early";
    int b = pool_next_byte();  // the 1181st stirs first
    RandomPoolSnapshot stirred = snap();
    // The stir puts the position back to 20 and the draw then takes one byte.
    EXPECT_EQ(stirred.position, 21u);
    EXPECT_EQ(b, stirred.pool[20]);
    EXPECT_NE(std::memcmp(stirred.pool, s.pool, POOL_SIZE), 0);
}

TEST_F(PoolTest, FoldingAnInputBlock)
{
    pool_start();
    RandomPoolSnapshot s0 = snap();
    unsigned char noise[64];
    for (int i = 0; i < 64; i++)
        noise[i] = (unsigned char)(i + 1);
    // One byte short of a block, so everything waits in the input buffer and the pool stays as it
    // was.
    pool_add_noise(noise, 63);
    RandomPoolSnapshot s1 = snap();
    EXPECT_EQ(std::memcmp(s0.pool, s1.pool, POOL_SIZE), 0);
    EXPECT_EQ(s1.input_fill, 63u);

    // Completes the block: its first 20 bytes are XORed into 20..39, so pool[20] changes by
    // noise[0], which is 1. The input hash takes in all 64, so the other 44 count as well.
    pool_add_noise(noise + 63, 1);
    RandomPoolSnapshot s2 = snap();
    EXPECT_EQ(s2.input_fill, 0u);
    EXPECT_EQ(s2.position, 40u);
    for (int i = 0; i < POOL_SIZE; i++) {
        unsigned char expect = s0.pool[i];
        if (i >= 20 && i < 40)
            expect ^= noise[i - 20];
        ASSERT_EQ(s2.pool[i], expect) << i;
    }
    EXPECT_NE(std::memcmp(s0.input_hash, s2.input_hash, 20), 0);
}

TEST_F(PoolTest, FoldingAcrossTheEndWrapsAndStirs)
{
    pool_start();
    for (int i = 0; i < 1170; i++)
        pool_next_byte();
    ASSERT_EQ(snap().position, 1190u);
    unsigned char noise[64] = {1};
    pool_add_noise(noise, 64);  // XORs 1190..1199 and 0..9, then stirs
    RandomPoolSnapshot s = snap();
    // The fold ends at position 10. A position below 20 after a fold means that the end was
    // passed, which sets off the stir, and that leaves 20.
    EXPECT_EQ(s.position, 20u);
    EXPECT_EQ(s.input_fill, 0u);
}

TEST_F(PoolTest, HeavyNoiseOfAWholePool)
{
    pool_start();
    std::vector<unsigned char> bulk(1180, 0x33);
    pool_add_heavy_noise(bulk.data(), 1180);  // from 20 to the end: stirs
    // Heavy noise sets the position to 0 after its stir, not to 20, so that the next heavy bytes
    // start at the front of the pool.
    ASSERT_EQ(snap().position, 0u);
    RandomPoolSnapshot before = snap();
    std::vector<unsigned char> whole(1200, 0x77);
    pool_add_heavy_noise(whole.data(), 1200);
    RandomPoolSnapshot after = snap();
    EXPECT_EQ(after.position, 0u);
    EXPECT_NE(std::memcmp(before.pool, after.pool, POOL_SIZE), 0);

    // A remainder is XORed from byte 0 and sets the position.
    RandomPoolSnapshot b2 = snap();
    unsigned char few[5] = {1, 2, 3, 4, 5};
    pool_add_heavy_noise(few, 5);
    RandomPoolSnapshot a2 = snap();
    EXPECT_EQ(a2.position, 5u);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(a2.pool[i], b2.pool[i] ^ few[i]);
    EXPECT_EQ(std::memcmp(a2.pool + 5, b2.pool + 5, POOL_SIZE - 5), 0);
}

TEST_F(PoolTest, SeedDataIsNeverHandedOutAfterwards)
{
    pool_start();
    void* data;
    int len;
    pool_seed_data(&data, &len);
    EXPECT_EQ(len, 600);
    RandomPoolSnapshot s = snap();
    // The pool is stirred again after the seed is copied out, so the bytes that follow are not
    // those in the seed.
    EXPECT_EQ(s.position, 20u);
    std::vector<unsigned char> seed(static_cast<unsigned char*>(data),
                                    static_cast<unsigned char*>(data) + len);
    safe_free(data);
    std::vector<unsigned char> next;
    for (int i = 0; i < 600; i++)
        next.push_back((unsigned char)pool_next_byte());
    EXPECT_NE(seed, next);
}

TEST_F(PoolTest, DrawingFromAnUnstartedPoolStartsIt)
{
    pool_next_byte();
    EXPECT_TRUE(snap().active);
    EXPECT_EQ(pool_stubs::saved.size(), 1u);
}

// Connections on several threads draw, feed and save at once. Every
// operation holds the pool's lock, so the pool stays consistent (the TSan
// build of this test checks for races).
TEST_F(PoolTest, ConcurrentUse)
{
    pool_start();
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        // t is captured by value because the loop goes on changing it. total is shared by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([t, &total] {
            unsigned char noise[37];
            for (int i = 0; i < 2000; i++) {
                total += pool_next_byte();
                // Each thread feeds in a different round out of seven, about 286 times, so feeding
                // mixes with the other threads' draws.
                if (i % 7 == t) {
                    std::memset(noise, i, sizeof noise);
                    pool_add_noise(noise, sizeof noise);
                    collect_event_noise((uint32_t)i);
                }
                if (i % 500 == 0)
                    pool_save_seed();
            }
        });
    }
    for (auto& th : threads)
        th.join();
    RandomPoolSnapshot s = snap();
    // 1200 itself is allowed, as a drained pool waits for the next draw to stir. A full input
    // block is folded at once, so 64 must not be seen.
    EXPECT_LE(s.position, (uint32_t)POOL_SIZE);
    EXPECT_LT(s.input_fill, 64u);
    EXPECT_GT(total.load(), 0);
}

}  // namespace
