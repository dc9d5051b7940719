#include <cstring>

#include "crypto/hash.h"

static inline uint32_t rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void sha1_block(uint32_t h[5], const uint32_t in[16])
{
    uint32_t w[80];
    for (int t = 0; t < 16; t++)
        w[t] = in[t];
    for (int t = 16; t < 80; t++)
        w[t] = rol(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; t++) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        uint32_t tmp = rol(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = rol(b, 30);
        b = a;
        a = tmp;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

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
    uint64_t bits = ((uint64_t)s->len_hi << 32 | s->len_lo) << 3;
    unsigned char pad[72] = {0x80};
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
