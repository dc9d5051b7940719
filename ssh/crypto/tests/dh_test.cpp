// Diffie-Hellman: the fixed group's prime, exponent choice, agreement of
// two sides, and the range checks on peer values and server groups.
#include <gtest/gtest.h>

#include <string>

#include "crypto/bignum.h"
#include "crypto/pubkey.h"
#include "peer_tools.h"
#include "quiet_pool.h"
#include "util/misc.h"

namespace {

// The text from bignum_to_hex is copied and then released here with safe_free, so callers get a
// plain string and still own the number.
std::string hex(const BignumWord *n)
{
    char *h = bignum_to_hex(n);
    std::string s = h;
    safe_free(h);
    return s;
}

// Spreads v over four big-endian bytes, so small(2) is built from 00 00 00 02. The caller frees
// the result with bignum_free.
Bignum small(unsigned v)
{
    unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                          static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    return bignum_from_big_endian(b, 4);
}

class Dh : public ::testing::Test {
  protected:
    void SetUp() override { start_quiet_pool(); }
};

TEST_F(Dh, FixedGroup)
{
    DhContext *ctx = dh_begin_fixed_group();
    std::string p = hex(ctx->p);
    // 256 hex digits of 4 bits each make 1024 bits. The first and last 16 digits are all f, so the
    // top and bottom 64 bits are ones.
    ASSERT_EQ(p.size(), 256u);
    EXPECT_EQ(p.substr(0, 24), "ffffffffffffffffc90fdaa2");
    EXPECT_EQ(p.substr(232), "ece65381ffffffffffffffff");
    EXPECT_EQ(hex(ctx->g), "2");
    EXPECT_EQ(bignum_bit_count(ctx->q), 1023u);
    // x and e stay null until dh_make_public fills them in.
    EXPECT_EQ(ctx->x, nullptr);
    EXPECT_EQ(ctx->e, nullptr);
    // q_mask: every bit below q's top bit set.
    Bignum two_1023 = bignum_power_of_two(1023);
    // Works in place: 2^1023 - 1 is a run of 1023 one bits.
    bignum_minus_one(two_1023);
    EXPECT_EQ(bignum_compare(ctx->q_mask, two_1023), 0);
    bignum_free(two_1023);
    dh_end(ctx);

#ifndef _WIN32
    // The prime from its definition in RFC 2409: 2^1024 - 2^960 - 1 +
    // 2^64 * (floor(2^894 pi) + 129093), with pi from Machin's formula.
    if (access("/usr/bin/python3", X_OK) == 0) {
        // Fixed-point arithmetic scaled by 2^1000: at() sums the arctangent series of 1/x until
        // its terms reach zero. Shifting pi right by 1000 - 894 = 106 bits leaves floor(2^894 pi),
        // and those 106 spare bits absorb the rounding of the integer divisions.
        const char *script =
            "def at(x, one):\n"
            "    t = s = one // x; n = 1; x2 = x * x; sg = -1\n"
            "    while t:\n"
            "        t //= x2; s += sg * (t // (2 * n + 1)); sg = -sg; n += 1\n"
            "    return s\n"
            "one = 1 << 1000\n"
            "pi = 4 * (4 * at(5, one) - at(239, one))\n"
            "p = 2**1024 - 2**960 - 1 + 2**64 * ((pi >> (1000 - 894)) + 129093)\n"
            "print(format(p, 'x'))\n";
        peer::TempDir dir;
        peer::write_file(dir.file("p.py"), std::string(script));
        std::string out;
        ASSERT_EQ(peer::run("/usr/bin/python3 " + dir.file("p.py"), &out), 0) << out;
        EXPECT_EQ(out, p + "\n");
    }
#endif
}

TEST_F(Dh, ExponentsAndAgreement)
{
    DhContext *a = dh_begin_fixed_group();
    DhContext *b = dh_begin_fixed_group();
    for (int round = 0; round < 5; round++) {
        // With 0 the exponent is bounded only by the group, 1 < x < q. With 160, as for b below, x
        // has exactly 161 bits, so bit 160 is set.
        dh_make_public(a, 0);
        EXPECT_LT(bignum_compare(a->x, a->q), 0);
        EXPECT_GT(bignum_compare(a->x, bignum_one), 0);
        const BignumWord *eb = dh_make_public(b, 160);
        EXPECT_EQ(bignum_bit_count(b->x), 161u);
        // The returned pointer is the context's own e, so it must not be freed here; only the
        // recomputed value is.
        EXPECT_EQ(eb, b->e);
        Bignum want = bignum_mod_pow(b->g, b->x, b->p);
        EXPECT_EQ(bignum_compare(eb, want), 0);
        bignum_free(want);

        Bignum ka = dh_shared_secret(a, b->e), kb = dh_shared_secret(b, a->e);
        ASSERT_NE(ka, nullptr);
        ASSERT_NE(kb, nullptr);
        EXPECT_EQ(bignum_compare(ka, kb), 0);
        bignum_free(ka);
        bignum_free(kb);
    }
    // A second exponent differs from the first (the pool moves on).
    Bignum first = bignum_copy(a->x);
    // Replaces a->x, which is why the earlier exponent had to be copied first.
    dh_make_public(a, 0);
    EXPECT_NE(bignum_compare(first, a->x), 0);
    bignum_free(first);
    dh_end(a);
    dh_end(b);
}

TEST_F(Dh, PeerValuesAndServerGroups)
{
    DhContext *ctx = dh_begin_fixed_group();
    dh_make_public(ctx, 256);
    // bignum_minus_one changes its argument, so p - 1 and p - 2 are each made from a fresh copy
    // and ctx->p stays intact.
    Bignum pm1 = bignum_copy(ctx->p);
    bignum_minus_one(pm1);
    Bignum pm2 = bignum_copy(pm1);
    bignum_minus_one(pm2);
    Bignum zero = small(0), one = small(1), two = small(2);
    // 0 and 1 give the same secret for every exponent, p - 1 can give only 1 or p - 1, and p is
    // out of range. The nearest accepted values are 2 and p - 2.
    EXPECT_EQ(dh_shared_secret(ctx, zero), nullptr);
    EXPECT_EQ(dh_shared_secret(ctx, one), nullptr);
    EXPECT_EQ(dh_shared_secret(ctx, pm1), nullptr);
    EXPECT_EQ(dh_shared_secret(ctx, ctx->p), nullptr);
    Bignum k2 = dh_shared_secret(ctx, two), kp2 = dh_shared_secret(ctx, pm2);
    EXPECT_NE(k2, nullptr);
    EXPECT_NE(kp2, nullptr);
    bignum_free(k2);
    bignum_free(kp2);

    // Server groups: copies of p and g; small primes and degenerate
    // generators refused.
    DhContext *server = dh_begin_server_group(ctx->p, two);
    ASSERT_NE(server, nullptr);
    // Compares pointers, not values: the server context holds its own p, so dh_end on it leaves
    // ctx->p usable below.
    EXPECT_NE(server->p, ctx->p);
    EXPECT_EQ(bignum_compare(server->p, ctx->p), 0);
    EXPECT_EQ(bignum_compare(server->q, ctx->q), 0);
    dh_end(server);
    EXPECT_EQ(dh_begin_server_group(ctx->p, one), nullptr);
    EXPECT_EQ(dh_begin_server_group(ctx->p, pm1), nullptr);
    Bignum small_p = bignum_shift_right(ctx->p, 100);  // 924 bits
    EXPECT_EQ(dh_begin_server_group(small_p, two), nullptr);
    Bignum huge_p = bignum_power_of_two(8192);  // 8193 bits
    EXPECT_EQ(dh_begin_server_group(huge_p, two), nullptr);

    // The refused groups returned null and need no release; ctx->p belongs to the context and goes
    // with dh_end.
    for (Bignum b : {pm1, pm2, zero, one, two, small_p, huge_p})
        bignum_free(b);
    dh_end(ctx);

    EXPECT_STREQ(kex_algorithm_list[0]->name, "diffie-hellman-group-exchange-sha1");
    EXPECT_STREQ(kex_algorithm_list[1]->name, "diffie-hellman-group1-sha1");
    EXPECT_EQ(hostkey_algorithm_list[0], &rsa_algorithm);
    EXPECT_EQ(hostkey_algorithm_list[1], &dsa_algorithm);
}

}  // namespace
