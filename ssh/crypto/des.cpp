// DES (FIPS 46-3) and the DES-based ciphers: single DES and triple DES for
// SSH-2 (one outer CBC chain) and SSH-1 (three inner chains), the SSH-1 key
// file body and XDM-AUTHORIZATION-1.
#include <array>
#include <cstring>

#include "crypto/cipher.h"
#include "crypto/cipher_internal.h"
#include "util/misc.h"

namespace {

// The standard tables, bit positions counted from 1 at the most significant
// bit, as the standard writes them.
constexpr unsigned char kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43, 35, 27,
    19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};
constexpr unsigned char kPC2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
    26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
    51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};
constexpr unsigned char kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr unsigned char kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};
constexpr unsigned char kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};
constexpr unsigned char kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// Combined S-box and P tables: kSP[i][six] is the P-permuted output of
// S-box i for the six input bits.
constexpr std::array<std::array<uint32_t, 64>, 8> make_sp()
{
    std::array<std::array<uint32_t, 64>, 8> sp{};
    for (int i = 0; i < 8; i++) {
        for (int six = 0; six < 64; six++) {
            int row = ((six >> 4) & 2) | (six & 1);
            int col = (six >> 1) & 15;
            uint32_t s = static_cast<uint32_t>(kS[i][row * 16 + col]) << (28 - 4 * i);
            uint32_t out = 0;
            for (int j = 0; j < 32; j++) {
                if (s & (0x80000000u >> (kP[j] - 1)))
                    out |= 0x80000000u >> j;
            }
            sp[i][six] = out;
        }
    }
    return sp;
}
constexpr auto kSP = make_sp();

// A 64-bit permutation as eight byte-indexed tables: the permuted block is
// the OR of one entry per input byte. `table` gives, for each output bit,
// the input bit it takes.
using PermTable = std::array<std::array<uint64_t, 256>, 8>;

constexpr PermTable make_perm(const unsigned char *table)
{
    PermTable t{};
    for (int b = 0; b < 8; b++) {
        for (int v = 0; v < 256; v++) {
            uint64_t out = 0;
            for (int j = 0; j < 64; j++) {
                int p = table[j] - 1;  // input bit, 0 = most significant
                if (p / 8 == b && (v & (0x80 >> (p % 8))))
                    out |= uint64_t(1) << (63 - j);
            }
            t[b][v] = out;
        }
    }
    return t;
}

constexpr std::array<unsigned char, 64> make_fp_positions()
{
    std::array<unsigned char, 64> fp{};
    for (int j = 0; j < 64; j++)
        fp[kIP[j] - 1] = static_cast<unsigned char>(j + 1);
    return fp;
}
constexpr auto kFPPositions = make_fp_positions();
constexpr PermTable kIPTable = make_perm(kIP);
constexpr PermTable kFPTable = make_perm(kFPPositions.data());

inline uint64_t permute(const PermTable &t, uint64_t x)
{
    uint64_t out = 0;
    for (int b = 0; b < 8; b++)
        out |= t[b][(x >> (56 - 8 * b)) & 0xFF];
    return out;
}

inline uint32_t rotl32(uint32_t x, unsigned n)
{
    n &= 31;
    return n ? (x << n) | (x >> (32 - n)) : x;
}

inline uint32_t feistel(uint32_t r, uint32_t k0, uint32_t k1)
{
    // Expansion group i is the six bits starting one bit before bit 4i
    // (wrapping round). The even groups lie whole, eight bits apart, in r
    // rotated left by 31, the odd ones in r rotated left by 3; the round
    // key's groups are the low six bits of each byte of k0 (even) and k1
    // (odd), two places lower. So one rotation and one exclusive or serve
    // four groups.
    uint32_t e = rotl32(r, 31) ^ (k0 << 2);
    uint32_t o = rotl32(r, 3) ^ (k1 << 2);
    return kSP[0][e >> 26] ^ kSP[2][(e >> 18) & 63] ^ kSP[4][(e >> 10) & 63] ^ kSP[6][(e >> 2) & 63] ^
           kSP[1][o >> 26] ^ kSP[3][(o >> 18) & 63] ^ kSP[5][(o >> 10) & 63] ^ kSP[7][(o >> 2) & 63];
}

// The sixteen rounds of one pass on the halves of an initially permuted
// block, leaving them as the pass's pre-output (right half first). Two
// rounds per turn of the loop, so the halves never swap places in between.
inline void des_rounds(const DesContext *ctx, uint32_t &l, uint32_t &r, bool decrypt)
{
    const uint32_t *k = ctx->subkeys;
    if (!decrypt) {
        for (int i = 0; i < 16; i += 2) {
            l ^= feistel(r, k[2 * i], k[2 * i + 1]);
            r ^= feistel(l, k[2 * i + 2], k[2 * i + 3]);
        }
    } else {
        for (int i = 15; i > 0; i -= 2) {
            l ^= feistel(r, k[2 * i], k[2 * i + 1]);
            r ^= feistel(l, k[2 * i - 2], k[2 * i - 1]);
        }
    }
    uint32_t t = l;
    l = r;
    r = t;
}

void des_crypt(const DesContext *ctx, uint32_t block[2], bool decrypt)
{
    uint64_t x = permute(kIPTable, (uint64_t(block[0]) << 32) | block[1]);
    uint32_t l = static_cast<uint32_t>(x >> 32), r = static_cast<uint32_t>(x);
    des_rounds(ctx, l, r, decrypt);
    x = permute(kFPTable, (uint64_t(l) << 32) | r);
    block[0] = static_cast<uint32_t>(x >> 32);
    block[1] = static_cast<uint32_t>(x);
}

// Three passes on one block (the key contexts in order, each encrypting or
// decrypting): the final permutation of one pass and the initial one of the
// next undo each other, so only the outer two are done.
void des3_crypt(const DesContext *a, bool da, const DesContext *b, bool db, const DesContext *c, bool dc,
                uint32_t block[2])
{
    uint64_t x = permute(kIPTable, (uint64_t(block[0]) << 32) | block[1]);
    uint32_t l = static_cast<uint32_t>(x >> 32), r = static_cast<uint32_t>(x);
    des_rounds(a, l, r, da);
    des_rounds(b, l, r, db);
    des_rounds(c, l, r, dc);
    x = permute(kFPTable, (uint64_t(l) << 32) | r);
    block[0] = static_cast<uint32_t>(x >> 32);
    block[1] = static_cast<uint32_t>(x);
}

// --- contexts of the cipher records ---------------------------------------

template <int N>
void *new_des_contexts()
{
    void *p = safe_malloc(N * sizeof(DesContext));
    memset(p, 0, N * sizeof(DesContext));
    return p;
}

template <int N>
void release_des_contexts(void *context)
{
    secure_wipe(context, N * sizeof(DesContext));
    safe_free(context);
}

void des_load_iv(void *context, const unsigned char *iv)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    ctx->iv[0] = get_be32(iv);
    ctx->iv[1] = get_be32(iv + 4);
}

// SSH-2 "des-cbc"
void des_cbc_load_key(void *context, const unsigned char *key)
{
    des_set_key(static_cast<DesContext *>(context), key);
}

void des_cbc_encrypt_op(void *context, unsigned char *data, size_t length)
{
    des_cbc_encrypt(static_cast<DesContext *>(context), data, length);
}

void des_cbc_decrypt_op(void *context, unsigned char *data, size_t length)
{
    des_cbc_decrypt(static_cast<DesContext *>(context), data, length);
}

// SSH-2 "3des-cbc": one outer chain, IV in the first schedule.
void des3_load_key(void *context, const unsigned char *key)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    des_set_key(&ctx[0], key);
    des_set_key(&ctx[1], key + 8);
    des_set_key(&ctx[2], key + 16);
}

void des3_cbc_encrypt(void *context, unsigned char *data, size_t length)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    uint32_t iv0 = ctx[0].iv[0], iv1 = ctx[0].iv[1];
    for (size_t i = 0; i + 8 <= length; i += 8) {
        uint32_t b[2] = {get_be32(data + i) ^ iv0, get_be32(data + i + 4) ^ iv1};
        des3_crypt(&ctx[0], false, &ctx[1], true, &ctx[2], false, b);
        iv0 = b[0];
        iv1 = b[1];
        put_be32(data + i, b[0]);
        put_be32(data + i + 4, b[1]);
    }
    ctx[0].iv[0] = iv0;
    ctx[0].iv[1] = iv1;
}

void des3_cbc_decrypt(void *context, unsigned char *data, size_t length)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    uint32_t iv0 = ctx[0].iv[0], iv1 = ctx[0].iv[1];
    for (size_t i = 0; i + 8 <= length; i += 8) {
        uint32_t c0 = get_be32(data + i), c1 = get_be32(data + i + 4);
        uint32_t b[2] = {c0, c1};
        des3_crypt(&ctx[2], true, &ctx[1], false, &ctx[0], true, b);
        put_be32(data + i, b[0] ^ iv0);
        put_be32(data + i + 4, b[1] ^ iv1);
        iv0 = c0;
        iv1 = c1;
    }
    ctx[0].iv[0] = iv0;
    ctx[0].iv[1] = iv1;
}

// SSH-1 triple DES: contexts 0-2 encrypt with K1, K2, K3; 3-5 decrypt.
void ssh1_3des_load_session_key(void *context, const unsigned char *key)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    for (int set = 0; set < 2; set++) {
        des_set_key(&ctx[3 * set + 0], key);
        des_set_key(&ctx[3 * set + 1], key + 8);
        des_set_key(&ctx[3 * set + 2], key + 16);
    }
}

void ssh1_3des_encrypt(void *context, unsigned char *data, size_t length)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    des_cbc_encrypt(&ctx[0], data, length);
    des_cbc_decrypt(&ctx[1], data, length);
    des_cbc_encrypt(&ctx[2], data, length);
}

void ssh1_3des_decrypt(void *context, unsigned char *data, size_t length)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    des_cbc_decrypt(&ctx[5], data, length);
    des_cbc_encrypt(&ctx[4], data, length);
    des_cbc_decrypt(&ctx[3], data, length);
}

// SSH-1 single DES: context 0 encrypts, 1 decrypts.
void ssh1_des_load_session_key(void *context, const unsigned char *key)
{
    DesContext *ctx = static_cast<DesContext *>(context);
    des_set_key(&ctx[0], key);
    des_set_key(&ctx[1], key);
}

void ssh1_des_encrypt(void *context, unsigned char *data, size_t length)
{
    des_cbc_encrypt(&static_cast<DesContext *>(context)[0], data, length);
}

void ssh1_des_decrypt(void *context, unsigned char *data, size_t length)
{
    des_cbc_decrypt(&static_cast<DesContext *>(context)[1], data, length);
}

}  // namespace

void des_set_key(DesContext *ctx, const unsigned char *key8)
{
    uint64_t key = (uint64_t(get_be32(key8)) << 32) | get_be32(key8 + 4);
    // PC-1 into the two 28-bit registers C and D.
    uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; i++) {
        c = (c << 1) | static_cast<uint32_t>((key >> (64 - kPC1[i])) & 1);
        d = (d << 1) | static_cast<uint32_t>((key >> (64 - kPC1[28 + i])) & 1);
    }
    for (int round = 0; round < 16; round++) {
        for (int s = 0; s < kShifts[round]; s++) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        uint64_t cd = (uint64_t(c) << 28) | d;  // 56 bits
        uint32_t groups[8] = {};
        for (int j = 0; j < 48; j++) {
            uint32_t bit = static_cast<uint32_t>((cd >> (56 - kPC2[j])) & 1);
            groups[j / 6] = (groups[j / 6] << 1) | bit;
        }
        ctx->subkeys[2 * round] = (groups[0] << 24) | (groups[2] << 16) | (groups[4] << 8) | groups[6];
        ctx->subkeys[2 * round + 1] = (groups[1] << 24) | (groups[3] << 16) | (groups[5] << 8) | groups[7];
    }
    ctx->iv[0] = ctx->iv[1] = 0;
}

void des_encrypt_block(const DesContext *ctx, uint32_t block[2])
{
    des_crypt(ctx, block, false);
}

void des_decrypt_block(const DesContext *ctx, uint32_t block[2])
{
    des_crypt(ctx, block, true);
}

void des_cbc_encrypt(DesContext *ctx, unsigned char *data, size_t length)
{
    uint32_t iv0 = ctx->iv[0], iv1 = ctx->iv[1];
    for (size_t i = 0; i + 8 <= length; i += 8) {
        uint32_t b[2] = {get_be32(data + i) ^ iv0, get_be32(data + i + 4) ^ iv1};
        des_crypt(ctx, b, false);
        iv0 = b[0];
        iv1 = b[1];
        put_be32(data + i, b[0]);
        put_be32(data + i + 4, b[1]);
    }
    ctx->iv[0] = iv0;
    ctx->iv[1] = iv1;
}

void des_cbc_decrypt(DesContext *ctx, unsigned char *data, size_t length)
{
    uint32_t iv0 = ctx->iv[0], iv1 = ctx->iv[1];
    for (size_t i = 0; i + 8 <= length; i += 8) {
        uint32_t c0 = get_be32(data + i), c1 = get_be32(data + i + 4);
        uint32_t b[2] = {c0, c1};
        des_crypt(ctx, b, true);
        put_be32(data + i, b[0] ^ iv0);
        put_be32(data + i + 4, b[1] ^ iv1);
        iv0 = c0;
        iv1 = c1;
    }
    ctx->iv[0] = iv0;
    ctx->iv[1] = iv1;
}

const CipherAlgorithm cipher_3des_cbc = {
    new_des_contexts<3>, release_des_contexts<3>, des_load_iv, des3_load_key,
    des3_cbc_encrypt,    des3_cbc_decrypt,        "3des-cbc",  8,
    168,                 "triple-DES",
};

const CipherAlgorithm cipher_des_cbc = {
    new_des_contexts<1>, release_des_contexts<1>, des_load_iv, des_cbc_load_key,
    des_cbc_encrypt_op,  des_cbc_decrypt_op,      "des-cbc",   8,
    56,                  "single-DES",
};

static const CipherAlgorithm *const list_3des[] = {&cipher_3des_cbc};
static const CipherAlgorithm *const list_des[] = {&cipher_des_cbc};
const CipherList cipher_list_3des = {1, list_3des};
const CipherList cipher_list_des = {1, list_des};

const Ssh1Cipher ssh1_cipher_3des = {
    new_des_contexts<6>, release_des_contexts<6>, ssh1_3des_load_session_key,
    ssh1_3des_encrypt,   ssh1_3des_decrypt,       8,
    "triple-DES",
};

const Ssh1Cipher ssh1_cipher_des = {
    new_des_contexts<2>, release_des_contexts<2>, ssh1_des_load_session_key,
    ssh1_des_encrypt,    ssh1_des_decrypt,        8,
    "single-DES",
};

void des3_decrypt_key_file(const unsigned char *key, unsigned char *data, size_t length)
{
    DesContext ctx[3];
    des_set_key(&ctx[0], key);      // A
    des_set_key(&ctx[1], key + 8);  // B
    des_set_key(&ctx[2], key);      // C
    des_cbc_decrypt(&ctx[2], data, length);
    des_cbc_encrypt(&ctx[1], data, length);
    des_cbc_decrypt(&ctx[0], data, length);
    secure_wipe(ctx, sizeof ctx);
}

void des_decrypt_xdm_auth(const unsigned char *key, unsigned char *data, size_t length)
{
    (void)length;  // always the 24-byte XDM block; the caller checks the size
    unsigned char key8[8];
    // 56 key bits, seven at a time, into the upper seven bits of each byte.
    uint64_t bits = 0;
    for (int i = 0; i < 7; i++)
        bits = (bits << 8) | key[i];
    for (int i = 0; i < 8; i++)
        key8[i] = static_cast<unsigned char>(((bits >> (49 - 7 * i)) & 0x7F) << 1);
    DesContext ctx;
    des_set_key(&ctx, key8);
    des_cbc_decrypt(&ctx, data, 24);
    secure_wipe(&ctx, sizeof ctx);
    secure_wipe(key8, sizeof key8);
}

size_t cipher_key_bytes(const CipherAlgorithm *cipher)
{
    // The DES family states its effective key bits (56 per 8-byte key).
    if (cipher->key_bits == 168)
        return 24;
    if (cipher->key_bits == 56)
        return 8;
    return cipher->key_bits / 8;
}
