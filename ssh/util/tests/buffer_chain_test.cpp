/*
 * Checks the byte queue through its functions and by walking its linked blocks directly. One test
 * pins exact block boundaries with chosen sizes. The other applies seeded random operations to a
 * chain and a std::deque side by side and compares the two after each step. Both draw their data
 * from one pattern generator, so bytes read back can be matched to their source position.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "util/buffer_chain.h"

namespace {

// Byte i is seed + i * 7 modulo 256. The pattern repeats only after 256 bytes, so data shifted by
// less than that shows up as a mismatch.
std::vector<unsigned char> bytes(int n, int seed)
{
    std::vector<unsigned char> v(n);
    for (int i = 0; i < n; i++)
        v[i] = static_cast<unsigned char>(seed + i * 7);
    return v;
}

int block_count(const BufferChain& c)
{
    int n = 0;
    for (auto* b = c.head; b; b = b->next)
        n++;
    return n;
}

TEST(BufferChain, BlocksFillAndFree)
{
    BufferChain c;
    buffer_chain_init(&c);
    auto a = bytes(700, 1);
    // 700 bytes take two blocks: 512 in the first and 700 - 512 = 188 in the second.
    buffer_chain_add(&c, a.data(), 700);
    ASSERT_EQ(block_count(c), 2);
    EXPECT_EQ(c.head->end, 512);
    EXPECT_EQ(c.tail->end, 188);
    // The tail still has room, so its end moves from 188 to 198 and no block is added.
    buffer_chain_add(&c, a.data(), 10);
    EXPECT_EQ(block_count(c), 2);
    EXPECT_EQ(c.tail->end, 198);
    EXPECT_EQ(buffer_chain_size(&c), 710);

    buffer_chain_add(&c, a.data(), 0);
    EXPECT_EQ(buffer_chain_size(&c), 710);

    void* p;
    int len;
    buffer_chain_prefix(&c, &p, &len);
    EXPECT_EQ(len, 512);
    EXPECT_EQ(p, c.head->data);

    buffer_chain_consume(&c, 100);
    buffer_chain_prefix(&c, &p, &len);
    EXPECT_EQ(len, 412);
    EXPECT_EQ(static_cast<unsigned char*>(p)[0], a[100]);

    buffer_chain_consume(&c, 412);  // exactly the head block: freed
    EXPECT_EQ(block_count(c), 1);
    EXPECT_EQ(buffer_chain_size(&c), 198);

    // Zero and negative lengths must leave the chain unchanged.
    buffer_chain_consume(&c, 0);
    buffer_chain_consume(&c, -5);
    EXPECT_EQ(buffer_chain_size(&c), 198);

    buffer_chain_consume(&c, 198);
    EXPECT_EQ(c.head, nullptr);
    EXPECT_EQ(c.tail, nullptr);
    EXPECT_EQ(buffer_chain_size(&c), 0);

    // An emptied chain takes new data.
    buffer_chain_add(&c, a.data(), 3);
    unsigned char out[3];
    buffer_chain_fetch(&c, out, 3);
    EXPECT_EQ(out[2], a[2]);
    buffer_chain_clear(&c);
    EXPECT_EQ(c.head, nullptr);
    EXPECT_EQ(buffer_chain_size(&c), 0);
}

// Random adds, fetches and consumes against a std::deque model.
TEST(BufferChain, MatchesADequeModel)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; round++) {
        BufferChain c;
        buffer_chain_init(&c);
        std::deque<unsigned char> model;
        for (int step = 0; step < 400; step++) {
            int op = rng() % 3;
            if (op == 0) {
                // Up to 1299 bytes, so one add can span several blocks; 0 is a valid draw too.
                int n = rng() % 1300;
                auto d = bytes(n, static_cast<int>(rng()));
                buffer_chain_add(&c, d.data(), n);
                model.insert(model.end(), d.begin(), d.end());
            } else if (op == 1 && !model.empty()) {
                int n = 1 + rng() % model.size();
                std::vector<unsigned char> out(n);
                // Fetching copies without removing, so the model keeps its bytes and the size
                // check below still has to match.
                buffer_chain_fetch(&c, out.data(), n);
                ASSERT_TRUE(std::equal(out.begin(), out.end(), model.begin()));
                void* p;
                int len;
                buffer_chain_prefix(&c, &p, &len);
                ASSERT_GT(len, 0);
                ASSERT_LE(len, (int)model.size());
                ASSERT_EQ(static_cast<unsigned char*>(p)[len - 1], model[len - 1]);
            } else if (!model.empty()) {
                // The + 1 lets n reach the full size, which empties the chain.
                int n = rng() % (model.size() + 1);
                buffer_chain_consume(&c, n);
                model.erase(model.begin(), model.begin() + n);
            }
            ASSERT_EQ(buffer_chain_size(&c), (int)model.size());
            int sum = 0;
            for (auto* b = c.head; b; b = b->next) {
                // No block may stay linked once its bytes are used up.
                ASSERT_LT(b->start, b->end);
                ASSERT_LE(b->end, BUFFER_CHAIN_BLOCK_SIZE);
                sum += b->end - b->start;
                if (!b->next) {
                    ASSERT_EQ(b, c.tail);
                }
            }
            ASSERT_EQ(sum, (int)model.size());
        }
        buffer_chain_clear(&c);
    }
}

}  // namespace
