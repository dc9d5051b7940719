/*
 * Implements MD5 as an incremental hash: initialise, feed data in pieces of any size, then finish
 * once. Input is gathered into 64-byte blocks, and each full block is mixed into four chaining
 * words. A partial block waits in the state between calls, along with a 64-bit byte count that the
 * final padding needs. Finishing leaves the state used up, so it must be initialised again before
 * another message.
 */
#include <cstring>

#include "crypto/hash.h"

namespace {

// n must lie in 1..31, since a shift by 32 is undefined; the amounts in R run from 4 to 23.
inline uint32_t md5_rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

const uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
const int R[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                   5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                   4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                   6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

void md5_chunk(uint32_t h[4], const unsigned char* p)
{
    uint32_t m[16];
    // Words are assembled little-endian byte by byte, so neither host byte order nor the alignment
    // of p matters.
    for (int i = 0; i < 16; i++)
        m[i] = (uint32_t)p[4 * i] | (uint32_t)p[4 * i + 1] << 8 | (uint32_t)p[4 * i + 2] << 16 |
               (uint32_t)p[4 * i + 3] << 24;
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; i++) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round visits all 16 words in its own order. Here i = 16, 17, 18 picks words 1,
            // 6, 11; the next round starts at 5, the last at 0.
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        uint32_t tmp = d;
        d = c;
        c = b;
        // b is rewritten after c has taken its old value, and a still holds its own until the next
        // line, so the sum uses the values from before this step.
        b = b + md5_rol(a + f + kMd5K[i] + m[g], R[i]);
        a = tmp;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
}

}  // namespace

void md5_init(Md5State* s)
{
    s->h[0] = 0x67452301;
    s->h[1] = 0xefcdab89;
    s->h[2] = 0x98badcfe;
    s->h[3] = 0x10325476;
    s->used = 0;
    s->len_hi = s->len_lo = 0;
}

void md5_update(Md5State* s, const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t total = ((uint64_t)s->len_hi << 32 | s->len_lo) + length;
    s->len_hi = (uint32_t)(total >> 32);
    s->len_lo = (uint32_t)total;

    // Tops up a waiting partial block first. With 60 bytes held and 70 arriving, 4 complete the
    // block, 64 are hashed straight from the input and 2 are kept.
    if (s->used) {
        size_t take = 64 - s->used < length ? 64 - s->used : length;
        std::memcpy(s->block + s->used, p, take);
        s->used += (uint32_t)take;
        p += take;
        length -= take;
        if (s->used < 64)
            return;
        md5_chunk(s->h, s->block);
        s->used = 0;
    }
    for (; length >= 64; p += 64, length -= 64)
        md5_chunk(s->h, p);
    std::memcpy(s->block, p, length);
    s->used = (uint32_t)length;
}

void md5_final(unsigned char out[16], Md5State* s)
{
    // The bit count must be taken before padding, because md5_update adds the padding to the
    // length too.
    uint64_t bits = ((uint64_t)s->len_hi << 32 | s->len_lo) << 3;
    unsigned char pad[72] = {0x80};
    // Pads to 56 mod 64, leaving 8 bytes for the count, with at least the 0x80 byte. With 55 bytes
    // held padlen is 1; with 56 it is 64, and 64 + 8 just fills pad.
    size_t padlen = s->used < 56 ? 56 - s->used : 120 - s->used;
    for (int i = 0; i < 8; i++)
        pad[padlen + i] = (unsigned char)(bits >> (8 * i));
    md5_update(s, pad, padlen + 8);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            out[4 * i + j] = (unsigned char)(s->h[i] >> (8 * j));
}
