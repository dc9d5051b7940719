/*
 * Computes SHA-512 digests piecewise: sha512_init, then any number of sha512_update calls, then
 * one sha512_final. The state holds eight 64-bit chaining words, a 128-byte block for unfinished
 * input and a 128-bit byte count in four 32-bit words. Updates pass whole blocks to the
 * compression step and keep the remainder, and the final call feeds its padding through the same
 * path. After that the state must be initialised again before it can hash another message.
 */
#include <cstring>

#include "crypto/hash.h"

namespace {

// One constant per round, indexed by the round number, so the order matters.
const uint64_t kSha512K[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL,
};

// n must lie between 1 and 63, because a shift by 64 would be undefined.
inline uint64_t ror(uint64_t x, int n)
{
    return (x >> n) | (x << (64 - n));
}

// Mixes one 128-byte block into h. Bytes are assembled with the most significant first, so the
// result doesn't depend on the machine's byte order.
void sha512_chunk(uint64_t h[8], const unsigned char* p)
{
    uint64_t w[80];
    for (int t = 0; t < 16; t++) {
        uint64_t v = 0;
        for (int i = 0; i < 8; i++)
            v = v << 8 | p[8 * t + i];
        w[t] = v;
    }
    // Each further word depends on those 2, 7, 15 and 16 places back, so the array has to be
    // filled in rising order.
    for (int t = 16; t < 80; t++) {
        uint64_t s0 = ror(w[t - 15], 1) ^ ror(w[t - 15], 8) ^ (w[t - 15] >> 7);
        uint64_t s1 = ror(w[t - 2], 19) ^ ror(w[t - 2], 61) ^ (w[t - 2] >> 6);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint64_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int t = 0; t < 80; t++) {
        uint64_t S1 = ror(e, 14) ^ ror(e, 18) ^ ror(e, 41);
        uint64_t ch = (e & f) ^ (~e & g);
        uint64_t t1 = hh + S1 + ch + kSha512K[t] + w[t];
        uint64_t S0 = ror(a, 28) ^ ror(a, 34) ^ ror(a, 39);
        uint64_t maj = (a & b) ^ (a & c) ^ (b & c);
        uint64_t t2 = S0 + maj;
        // The variables move down one place per round, starting from hh so that no value is
        // overwritten before it has been passed on. t1 and t2 were computed from the old values
        // above.
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

// Adds n to a 128-bit number whose most significant word is len[0]. The carry moves towards index
// 0: with len[3] = 0xffffffff and n = 1, len[3] becomes 0 and len[2] grows by 1. The loop ends
// early once nothing is left to add.
void add_length(uint32_t len[4], size_t n)
{
    uint64_t add = (uint64_t)n;
    for (int i = 3; i >= 0 && add; i--) {
        uint64_t sum = (uint64_t)len[i] + (add & 0xffffffffu);
        len[i] = (uint32_t)sum;
        add = (add >> 32) + (sum >> 32);
    }
}

}  // namespace

void sha512_init(Sha512State* s)
{
    static const uint64_t iv[8] = {
        0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
        0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
    };
    std::memcpy(s->h, iv, sizeof iv);
    s->used = 0;
    s->len[0] = s->len[1] = s->len[2] = s->len[3] = 0;
}

// Leaves fewer than 128 bytes in the block, which sha512_final relies on when it works out the
// padding. Input that doesn't complete a partial block is just stored.
void sha512_update(Sha512State* s, const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    add_length(s->len, length);
    if (s->used) {
        size_t take = 128 - s->used < length ? 128 - s->used : length;
        std::memcpy(s->block + s->used, p, take);
        s->used += (uint32_t)take;
        p += take;
        length -= take;
        if (s->used < 128)
            return;
        sha512_chunk(s->h, s->block);
        s->used = 0;
    }
    for (; length >= 128; p += 128, length -= 128)
        sha512_chunk(s->h, p);
    std::memcpy(s->block, p, length);
    s->used = (uint32_t)length;
}

void sha512_final(Sha512State* s, unsigned char out[64])
{
    // The bit length is the 128-bit byte count shifted left by three.
    unsigned char lenbytes[16];
    // The length bytes are built before the padding is hashed, since that update changes the
    // count. The top three bits of the next lower word move into each word: a count of 0x20000000
    // bytes gives 1 in the third word and 0 in the last.
    for (int i = 0; i < 4; i++) {
        uint32_t hi = s->len[i] << 3 | (i < 3 ? s->len[i + 1] >> 29 : 0);
        lenbytes[4 * i] = (unsigned char)(hi >> 24);
        lenbytes[4 * i + 1] = (unsigned char)(hi >> 16);
        lenbytes[4 * i + 2] = (unsigned char)(hi >> 8);
        lenbytes[4 * i + 3] = (unsigned char)hi;
    }
    unsigned char pad[128 + 16] = {0x80};
    // The 16 length bytes must end a block. With 3 bytes held, 109 are added: 3 + 109 + 16 = 128.
    // With 120 held the padding runs into a second block: 120 + 120 + 16 = 256. At most 128 + 16
    // bytes are needed, when 112 are held, which is the size of pad.
    size_t padlen = s->used < 112 ? 112 - s->used : 240 - s->used;
    std::memcpy(pad + padlen, lenbytes, 16);
    sha512_update(s, pad, padlen + 16);
    // The padding has completed the last block, so h now holds the digest, written out with the
    // most significant byte of each word first.
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++)
            out[8 * i + j] = (unsigned char)(s->h[i] >> (56 - 8 * j));
}
