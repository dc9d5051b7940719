// Diffie-Hellman for the SSH-2 key exchange: the fixed 1024-bit group and
// groups offered by the server in group exchange.
#include <cstring>

#include "crypto/random_pool.h"
#include "crypto/pubkey.h"
#include "crypto/pubkey_internal.h"
#include "util/misc.h"

namespace {

// RFC 2409 section 6.2, the Second Oakley Group.
const unsigned char kGroup1Prime[128] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34,
    0xC4, 0xC6, 0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74,
    0x02, 0x0B, 0xBE, 0xA6, 0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD,
    0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A, 0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37,
    0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45, 0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6,
    0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x37, 0xED, 0x6B, 0x0B, 0xFF, 0x5C, 0xB6, 0xF4, 0x06, 0xB7, 0xED,
    0xEE, 0x38, 0x6B, 0xFB, 0x5A, 0x89, 0x9F, 0xA5, 0xAE, 0x9F, 0x24, 0x11, 0x7C, 0x4B, 0x1F, 0xE6,
    0x49, 0x28, 0x66, 0x51, 0xEC, 0xE6, 0x53, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// Group-exchange primes outside these sizes are refused: below, the
// exchange is breakable; above, the arithmetic takes unbounded time (RFC
// 4419 caps groups at 8192 bits).
const unsigned kMinGroupBits = 1024;
const unsigned kMaxGroupBits = 8192;

DhContext *start(Bignum p, Bignum g)
{
    DhContext *ctx = static_cast<DhContext *>(safe_malloc(sizeof(DhContext)));
    memset(ctx, 0, sizeof *ctx);
    ctx->p = p;
    ctx->g = g;
    ctx->q = bignum_shift_right(p, 1);
    ctx->q_mask = bignum_all_ones_mask(ctx->q);
    return ctx;
}

// 2 <= v <= p - 2
bool in_group_range(const BignumWord *v, const BignumWord *p)
{
    Bignum pm2 = bignum_copy(p);
    bignum_minus_one(pm2);
    bignum_minus_one(pm2);
    bool ok = bignum_in_range_2_to(v, pm2);
    bignum_free(pm2);
    return ok;
}

}  // namespace

const KexAlgorithm kex_dh_group_exchange_sha1 = {"diffie-hellman-group-exchange-sha1"};
const KexAlgorithm kex_dh_group1_sha1 = {"diffie-hellman-group1-sha1"};
const KexAlgorithm *const kex_algorithm_list[2] = {&kex_dh_group_exchange_sha1, &kex_dh_group1_sha1};

DhContext *dh_begin_fixed_group()
{
    const unsigned char two = 2;
    return start(bignum_from_big_endian(kGroup1Prime, sizeof kGroup1Prime), bignum_from_big_endian(&two, 1));
}

DhContext *dh_begin_server_group(const BignumWord *p, const BignumWord *g)
{
    unsigned bits = bignum_bit_count(p);
    if (bits < kMinGroupBits || bits > kMaxGroupBits || !in_group_range(g, p))
        return nullptr;
    return start(bignum_copy(p), bignum_copy(g));
}

const BignumWord *dh_make_public(DhContext *ctx, int nbits)
{
    bignum_free(ctx->x);
    bignum_free(ctx->e);
    ctx->x = ctx->e = nullptr;
    const unsigned qbits = bignum_bit_count(ctx->q);
    for (;;) {
        Bignum x;
        if (nbits > 0 && static_cast<unsigned>(nbits) < qbits) {
            // 2^nbits plus nbits random bits, each byte used from its low bit up.
            x = bignum_power_of_two(static_cast<unsigned>(nbits));
            unsigned byte = 0;
            for (int i = 0; i < nbits; i++) {
                if (i % 8 == 0)
                    byte = pool_next_byte();
                bignum_put_bit(x, static_cast<unsigned>(i), (byte >> (i % 8)) & 1);
            }
        } else {
            // Random bits under q's top bit.
            size_t len = bignum_magnitude_length(ctx->q_mask);
            unsigned char *bytes = static_cast<unsigned char *>(safe_malloc(len ? len : 1));
            bignum_write_magnitude(bytes, ctx->q_mask, len);
            for (size_t i = 0; i < len; i++)
                bytes[i] = static_cast<unsigned char>(bytes[i] & pool_next_byte());
            x = bignum_from_big_endian(bytes, len);
            secure_wipe(bytes, len ? len : 1);
            safe_free(bytes);
        }
        if (bignum_compare(x, bignum_one) > 0 && bignum_compare(x, ctx->q) < 0) {
            ctx->x = x;
            break;
        }
        bignum_free(x);
    }
    ctx->e = bignum_mod_pow(ctx->g, ctx->x, ctx->p);
    return ctx->e;
}

Bignum dh_shared_secret(DhContext *ctx, const BignumWord *f)
{
    // Values outside 2..p-2 (0, 1, p-1 and beyond) would pin the secret to a
    // handful of values.
    if (!ctx->x || !in_group_range(f, ctx->p))
        return nullptr;
    return bignum_mod_pow(f, ctx->x, ctx->p);
}

void dh_end(DhContext *ctx)
{
    if (!ctx)
        return;
    Bignum parts[] = {ctx->x, ctx->e, ctx->p, ctx->q, ctx->q_mask, ctx->g};
    for (Bignum part : parts)
        bignum_free(part);
    secure_wipe(ctx, sizeof *ctx);
    safe_free(ctx);
}
