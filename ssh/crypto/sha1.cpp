/*
 * Computes SHA-1 digests, either in one call through sha1_buffer or piecewise with sha1_init, any
 * number of sha1_update calls and one sha1_final. The state carries five chaining words, a 64-byte
 * block for input that doesn't yet fill one, and a 64-bit byte count. Whole blocks are turned into
 * big-endian words and mixed into the chaining words by sha1_block. That step can also be called
 * by itself with words prepared elsewhere, as the random pool does.
 */
#include <cstring>

#include "crypto/hash.h"

// n must be from 1 to 31; a shift by 32 - 0 would be undefined.
static inline uint32_t sha1_rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The 80 rounds written out, with the message schedule kept as a ring of
// 16 words: no per-round branch on the round number, no 80-word array
// (the MAC of every packet goes through here, so this is the transport's
// inner loop).
#define SHA1_F1(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA1_F2(b, c, d) ((b) ^ (c) ^ (d))
#define SHA1_F3(b, c, d) (((b) & (c)) | (((b) | (c)) & (d)))
// Computes word t from words t-3, t-8, t-14 and t-16; adding 13, 8 and 2 is the same as
// subtracting 3, 8 and 14 modulo 16. It overwrites slot t & 15, so it must run once per t and in
// rising order.
#define SHA1_W(t) (w[(t) & 15] = sha1_rol(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t) & 15], 1))
// x may be an SHA1_W with its side effect, so it must appear exactly once in the expansion.
#define SHA1_R(a, b, c, d, e, f, k, x)          \
    do {                                        \
        e += sha1_rol(a, 5) + f(b, c, d) + (k) + (x); \
        b = sha1_rol(b, 30);                         \
    } while (0)
// Instead of moving five variables after each round, the names shift by one position. After five
// rounds they are back in place, so these groups can be chained.
#define SHA1_R5(f, k, x0, x1, x2, x3, x4)  \
    do {                                   \
        SHA1_R(a, b, c, d, e, f, k, x0);   \
        SHA1_R(e, a, b, c, d, f, k, x1);   \
        SHA1_R(d, e, a, b, c, f, k, x2);   \
        SHA1_R(c, d, e, a, b, f, k, x3);   \
        SHA1_R(b, c, d, e, a, f, k, x4);   \
    } while (0)
#define SHA1_R20(f, k, t)                                                                      \
    do {                                                                                       \
        SHA1_R5(f, k, SHA1_W(t), SHA1_W(t + 1), SHA1_W(t + 2), SHA1_W(t + 3), SHA1_W(t + 4));  \
        SHA1_R5(f, k, SHA1_W(t + 5), SHA1_W(t + 6), SHA1_W(t + 7), SHA1_W(t + 8), SHA1_W(t + 9)); \
        SHA1_R5(f, k, SHA1_W(t + 10), SHA1_W(t + 11), SHA1_W(t + 12), SHA1_W(t + 13),           \
                SHA1_W(t + 14));                                                               \
        SHA1_R5(f, k, SHA1_W(t + 15), SHA1_W(t + 16), SHA1_W(t + 17), SHA1_W(t + 18),           \
                SHA1_W(t + 19));                                                               \
    } while (0)

// Adds one 16-word block to h. The input is copied first because the schedule overwrites its ring.
void sha1_block(uint32_t h[5], const uint32_t in[16])
{
    uint32_t w[16];
    for (int t = 0; t < 16; t++)
        w[t] = in[t];
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    const uint32_t k1 = 0x5a827999, k2 = 0x6ed9eba1, k3 = 0x8f1bbcdc, k4 = 0xca62c1d6;
    SHA1_R5(SHA1_F1, k1, w[0], w[1], w[2], w[3], w[4]);
    SHA1_R5(SHA1_F1, k1, w[5], w[6], w[7], w[8], w[9]);
    SHA1_R5(SHA1_F1, k1, w[10], w[11], w[12], w[13], w[14]);
    // Round 15 uses the last input word; from round 16 on the words come from the schedule.
    SHA1_R5(SHA1_F1, k1, w[15], SHA1_W(16), SHA1_W(17), SHA1_W(18), SHA1_W(19));
    SHA1_R20(SHA1_F2, k2, 20);
    SHA1_R20(SHA1_F3, k3, 40);
    SHA1_R20(SHA1_F2, k4, 60);
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

#undef SHA1_R20
#undef SHA1_R5
#undef SHA1_R
#undef SHA1_W
#undef SHA1_F3
#undef SHA1_F2
#undef SHA1_F1

static void sha1_chunk(uint32_t h[5], const unsigned char* p)
{
    uint32_t w[16];
    for (int i = 0; i < 16; i++)
        w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 |
               (uint32_t)p[4 * i + 2] << 8 | p[4 * i + 3];
    sha1_block(h, w);
}

void sha1_init(Sha1State* s)
{
    s->h[0] = 0x67452301;
    s->h[1] = 0xefcdab89;
    s->h[2] = 0x98badcfe;
    s->h[3] = 0x10325476;
    s->h[4] = 0xc3d2e1f0;
    s->used = 0;
    s->len_hi = s->len_lo = 0;
}

// Between calls used stays within 0 to 63, since a block is processed as soon as it is full. Input
// first tops up a partial block, then whole blocks are read directly from the caller's data, and
// the rest is kept.
void sha1_update(Sha1State* s, const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t total = ((uint64_t)s->len_hi << 32 | s->len_lo) + length;
    s->len_hi = (uint32_t)(total >> 32);
    s->len_lo = (uint32_t)total;

    if (s->used) {
        size_t take = 64 - s->used < length ? 64 - s->used : length;
        std::memcpy(s->block + s->used, p, take);
        s->used += (uint32_t)take;
        p += take;
        length -= take;
        if (s->used < 64)
            return;
        sha1_chunk(s->h, s->block);
        s->used = 0;
    }
    for (; length >= 64; p += 64, length -= 64)
        sha1_chunk(s->h, p);
    std::memcpy(s->block, p, length);
    s->used = (uint32_t)length;
}

void sha1_final(Sha1State* s, unsigned char out[20])
{
    // Must be taken before the padding goes through sha1_update, which adds to the byte count.
    uint64_t bits = ((uint64_t)s->len_hi << 32 | s->len_lo) << 3;
    unsigned char pad[72] = {0x80};
    // Pads so that eight length bytes end a block. With 3 bytes held, 53 are added: 3 + 53 + 8 =
    // 64. With 60 held there is no room, so 60 are added and the total is 128. The largest case,
    // 56 held, needs 64 + 8 = 72 bytes, the size of pad.
    size_t padlen = s->used < 56 ? 56 - s->used : 120 - s->used;
    for (int i = 0; i < 8; i++)
        pad[padlen + i] = (unsigned char)(bits >> (56 - 8 * i));
    sha1_update(s, pad, padlen + 8);
    for (int i = 0; i < 5; i++) {
        out[4 * i] = (unsigned char)(s->h[i] >> 24);
        out[4 * i + 1] = (unsigned char)(s->h[i] >> 16);
        out[4 * i + 2] = (unsigned char)(s->h[i] >> 8);
        out[4 * i + 3] = (unsigned char)s->h[i];
    }
}

void sha1_buffer(const void* data, size_t length, unsigned char out[20])
{
    Sha1State s;
    sha1_init(&s);
    sha1_update(&s, data, length);
    sha1_final(&s, out);
}
