// The CRC compensation attack detector: innocent packets pass whatever
// their size and chance repeats, a packet whose repeated block cancels out
// in the CRC-32 is caught, and the hash table grows by fours from 4096.
#include "crypto/crcda.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Bit-at-a-time CRC-32 from 0 without inversions, as SSH-1 uses it.
uint32_t reference_crc(const Bytes& data) {
    uint32_t crc = 0;
    for (unsigned char b : data) {
        crc ^= b;
        for (int i = 0; i < 8; i++)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

Bytes distinct_blocks(size_t blocks, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes d(blocks * 8);
    for (size_t i = 0; i < blocks; i++) {
        for (int j = 0; j < 8; j++)
            d[i * 8 + j] = (unsigned char)rng();
        // The block number in the last bytes keeps every block distinct.
        d[i * 8 + 6] = (unsigned char)(i >> 8);
        d[i * 8 + 7] = (unsigned char)i;
    }
    return d;
}

// Positions whose marker pattern (01 00 00 00 00 00 00 00 at each, zeros
// elsewhere) has a CRC-32 of zero: found by elimination over GF(2).
std::vector<size_t> cancelling_positions(size_t blocks) {
    std::vector<uint32_t> basis_vec;
    std::vector<std::vector<bool>> basis_set;
    for (size_t k = 0; k < blocks; k++) {
        Bytes pattern(blocks * 8, 0);
        pattern[k * 8] = 1;
        uint32_t v = reference_crc(pattern);
        std::vector<bool> set(blocks, false);
        set[k] = true;
        for (size_t b = 0; b < basis_vec.size(); b++) {
            uint32_t top = 1u << (31 - __builtin_clz(basis_vec[b]));
            if (v & top) {
                v ^= basis_vec[b];
                for (size_t i = 0; i < blocks; i++)
                    set[i] = set[i] != basis_set[b][i];
            }
        }
        if (v == 0) {
            std::vector<size_t> out;
            for (size_t i = 0; i < blocks; i++)
                if (set[i])
                    out.push_back(i);
            return out;
        }
        // Keep the basis reduced so that each vector owns its top bit.
        basis_vec.push_back(v);
        basis_set.push_back(set);
        uint32_t top = 1u << (31 - __builtin_clz(v));
        for (size_t b = 0; b + 1 < basis_vec.size(); b++) {
            if (basis_vec[b] & top) {
                basis_vec[b] ^= v;
                for (size_t i = 0; i < blocks; i++)
                    basis_set[b][i] = basis_set[b][i] != set[i];
            }
        }
    }
    return {};
}

struct Detector {
    CrcAttackDetector* ctx = crc_attack_context_new();
    ~Detector() { crc_attack_context_free(ctx); }
    int check(const Bytes& d, const unsigned char* iv = nullptr) {
        return crc_attack_detect(ctx, d.data(), (uint32_t)d.size(), iv);
    }
};

TEST(CrcAttackDetector, InnocentPacketsPass) {
    Detector det;
    for (size_t blocks : {1u, 2u, 7u, 8u, 100u, 3000u, 32000u})
        EXPECT_EQ(0, det.check(distinct_blocks(blocks, (uint32_t)blocks))) << blocks;
    crc_attack_context_free(nullptr);
}

TEST(CrcAttackDetector, ChanceRepeatsPass) {
    // One block twice: the pattern of two markers never has a zero CRC.
    Detector det;
    for (size_t blocks : {2u, 7u, 40u, 500u}) {
        Bytes d = distinct_blocks(blocks, 7);
        std::copy(d.begin(), d.begin() + 8, d.end() - 8);
        EXPECT_EQ(0, det.check(d)) << blocks;
    }
    // Several blocks repeated many times over (an all-zero region).
    Bytes d = distinct_blocks(200, 9);
    std::fill(d.begin() + 80, d.begin() + 80 + 8 * 5, 0);
    EXPECT_EQ(0, det.check(d));
}

TEST(CrcAttackDetector, CancellingRepeatIsAnAttack) {
    for (size_t blocks : {40u, 64u, 1000u}) {
        std::vector<size_t> at = cancelling_positions(blocks);
        ASSERT_GE(at.size(), 2u) << blocks;
        Bytes d = distinct_blocks(blocks, 11);
        const unsigned char repeated[8] = {0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03, 0x04};
        for (size_t k : at)
            std::copy(repeated, repeated + 8, d.begin() + (long)(k * 8));
        Detector det;
        EXPECT_EQ(1, det.check(d)) << blocks;
        // Break the pattern at one position and it is harmless again.
        d[at[0] * 8] ^= 0x80;
        EXPECT_EQ(0, det.check(d)) << blocks;
    }
}

TEST(CrcAttackDetector, InitialVectorTakesPart) {
    Detector det;
    Bytes d = distinct_blocks(50, 3);
    unsigned char iv[8];
    std::copy(d.begin() + 8 * 10, d.begin() + 8 * 11, iv);
    // The block equal to the IV is a repeat; alone it does not cancel.
    EXPECT_EQ(0, det.check(d, iv));
    Bytes shortp = distinct_blocks(5, 4);
    std::copy(shortp.begin(), shortp.begin() + 8, iv);
    EXPECT_EQ(0, det.check(shortp, iv));
}

TEST(CrcAttackDetector, TableGrowsByFours) {
    Detector det;
    EXPECT_EQ(nullptr, det.ctx->table);
    EXPECT_EQ(4096, det.ctx->size);
    struct Step {
        size_t blocks;
        int size;
    };
    // 100 blocks fit 4096 entries (up to 2731 do); 3000 need 4500 and get 16384; smaller
    // packets never shrink it; 30000 need 45000 and get 65536.
    for (Step s : {Step{100, 4096}, Step{2731, 4096}, Step{2732, 16384}, Step{3000, 16384}, Step{10, 16384},
                   Step{30000, 65536}}) {
        det.check(distinct_blocks(s.blocks, 5));
        EXPECT_EQ(s.size, det.ctx->size) << s.blocks;
        EXPECT_NE(nullptr, det.ctx->table);
    }
}

}  // namespace
