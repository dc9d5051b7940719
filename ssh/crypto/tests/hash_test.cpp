#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "crypto/hash.h"
#include "crypto/mac.h"

namespace {

std::string hex(const unsigned char* p, size_t n)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

std::vector<unsigned char> unhex(const std::string& h)
{
    std::vector<unsigned char> v;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        v.push_back((unsigned char)std::stoi(h.substr(i, 2), nullptr, 16));
    return v;
}

std::string sha1_hex(const std::string& m)
{
    unsigned char out[20];
    sha1_buffer(m.data(), m.size(), out);
    return hex(out, 20);
}
std::string md5_hex(const std::string& m)
{
    Md5State s;
    md5_init(&s);
    md5_update(&s, m.data(), m.size());
    unsigned char out[16];
    md5_final(out, &s);
    return hex(out, 16);
}
std::string sha512_hex(const std::string& m)
{
    Sha512State s;
    sha512_init(&s);
    sha512_update(&s, m.data(), m.size());
    unsigned char out[64];
    sha512_final(&s, out);
    return hex(out, 64);
}

TEST(Digests, Fips180Sha1)
{
    EXPECT_EQ(sha1_hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha1_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(sha1_hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    Sha1State s;
    sha1_init(&s);
    std::string chunk(1000, 'a');
    for (int i = 0; i < 1000; i++)
        sha1_update(&s, chunk.data(), chunk.size());
    unsigned char out[20];
    sha1_final(&s, out);
    EXPECT_EQ(hex(out, 20), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Digests, Rfc1321Md5)
{
    const char* cases[][2] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto& c : cases)
        EXPECT_EQ(md5_hex(c[0]), c[1]) << c[0];
}

TEST(Digests, Fips180Sha512)
{
    EXPECT_EQ(sha512_hex("abc"),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(sha512_hex("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                         "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
              "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
              "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909");
    EXPECT_EQ(sha512_hex(""),
              "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
              "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
}

// Any way of splitting the input gives the same digest, also across the
// padding boundaries (55/56 and 111/112 bytes).
TEST(Digests, SplitInputGivesTheSameDigest)
{
    std::string m;
    for (int i = 0; i < 300; i++)
        m += (char)(i * 31 + 7);
    for (size_t len : {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 300}) {
        std::string part = m.substr(0, len);
        for (size_t a = 0; a <= len; a += 1 + len / 7) {
            for (size_t b = a; b <= len; b += 1 + len / 5) {
                Sha1State s1;
                sha1_init(&s1);
                Md5State s2;
                md5_init(&s2);
                Sha512State s3;
                sha512_init(&s3);
                const size_t cuts[] = {0, a, b, len};
                for (int k = 0; k < 3; k++) {
                    sha1_update(&s1, part.data() + cuts[k], cuts[k + 1] - cuts[k]);
                    md5_update(&s2, part.data() + cuts[k], cuts[k + 1] - cuts[k]);
                    sha512_update(&s3, part.data() + cuts[k], cuts[k + 1] - cuts[k]);
                }
                unsigned char o1[20], o2[16], o3[64];
                sha1_final(&s1, o1);
                md5_final(o2, &s2);
                sha512_final(&s3, o3);
                ASSERT_EQ(hex(o1, 20), sha1_hex(part)) << len << " " << a << " " << b;
                ASSERT_EQ(hex(o2, 16), md5_hex(part)) << len << " " << a << " " << b;
                ASSERT_EQ(hex(o3, 64), sha512_hex(part)) << len << " " << a << " " << b;
            }
        }
    }
}

TEST(Digests, Sha1BlockIsTheRawCompression)
{
    // One padded block of "abc" through the compression step alone.
    uint32_t h[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    uint32_t w[16] = {0x61626380};
    w[15] = 24;
    sha1_block(h, w);
    EXPECT_EQ(h[0], 0xa9993e36u);
    EXPECT_EQ(h[4], 0x9cd0d89du);
}

TEST(Crc32, NoInversionConvention)
{
    EXPECT_EQ(crc32_of_bytes("123456789", 9), 0x2DFD2D88u);
    EXPECT_EQ(crc32_of_bytes("", 0), 0u);
    // Extending continues a running value.
    uint32_t part = crc32_of_bytes("1234", 4);
    EXPECT_EQ(crc32_extend(part, "56789", 5), 0x2DFD2D88u);
    // The inverted convention recovers the familiar check value.
    EXPECT_EQ(crc32_extend(0xffffffffu, "123456789", 9) ^ 0xffffffffu, 0xCBF43926u);
}

struct HmacCase {
    std::string key, data, sha1, md5;
};

std::vector<HmacCase> rfc2202()
{
    return {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00",
         ""},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79",
         "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "125d7342b9ac11cd91a39af48aa17b4f63f175d3", ""},
        {std::string((const char*)unhex("0102030405060708090a0b0c0d0e0f10111213141516171819")
                         .data(),
                     25),
         std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da",
         "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(20, '\x0c'), "Test With Truncation",
         "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04", ""},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112", "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'),
         "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91", "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
}

TEST(Hmac, Rfc2202IncludingLongKeys)
{
    for (const HmacCase& c : rfc2202()) {
        unsigned char out[20];
        hmac_sha1_buffer(c.key.data(), c.key.size(), c.data.data(), c.data.size(), out);
        EXPECT_EQ(hex(out, 20), c.sha1) << c.data;
        if (!c.md5.empty()) {
            HmacMd5Context ctx;
            hmac_md5_key(&ctx, c.key.data(), c.key.size());
            unsigned char in[16], mac[16];
            md5_update(&ctx.inner, c.data.data(), c.data.size());
            md5_final(in, &ctx.inner);
            md5_update(&ctx.outer, in, 16);
            md5_final(mac, &ctx.outer);
            EXPECT_EQ(hex(mac, 16), c.md5) << c.data;
        }
    }
    // RFC 2202 HMAC-MD5 cases 1 and 3 have 16-byte keys.
    HmacMd5Context ctx;
    std::string k1(16, '\x0b');
    hmac_md5_key(&ctx, k1.data(), 16);
    unsigned char in[16], mac[16];
    md5_update(&ctx.inner, "Hi There", 8);
    md5_final(in, &ctx.inner);
    md5_update(&ctx.outer, in, 16);
    md5_final(mac, &ctx.outer);
    EXPECT_EQ(hex(mac, 16), "9294727a3638bb1c13f48ef8158bfc9d");
}

// The packet MAC is HMAC over the 4-byte big-endian sequence number followed
// by the packet.
TEST(Mac, PacketMacsAndChecks)
{
    unsigned char key[20];
    for (int i = 0; i < 20; i++)
        key[i] = (unsigned char)(0x40 + i);
    unsigned char packet[64 + 20];
    for (int i = 0; i < 64; i++)
        packet[i] = (unsigned char)(i * 3);

    for (const MacAlgorithm* alg : {&mac_hmac_sha1, &mac_hmac_md5, &mac_hmac_sha1_short_key}) {
        void* ctx = alg->new_context();
        alg->load_key(ctx, key);
        alg->append_mac(ctx, packet, 64, 0x01020304);

        unsigned char expect[20];
        std::vector<unsigned char> msg = {1, 2, 3, 4};
        msg.insert(msg.end(), packet, packet + 64);
        size_t keylen = alg == &mac_hmac_sha1 ? 20 : 16;
        if (alg == &mac_hmac_md5) {
            HmacMd5Context m;
            hmac_md5_key(&m, key, 16);
            unsigned char in[16];
            md5_update(&m.inner, msg.data(), msg.size());
            md5_final(in, &m.inner);
            md5_update(&m.outer, in, 16);
            md5_final(expect, &m.outer);
        } else {
            hmac_sha1_buffer(key, keylen, msg.data(), msg.size(), expect);
        }
        EXPECT_EQ(hex(packet + 64, alg->mac_length), hex(expect, alg->mac_length)) << alg->name;

        EXPECT_EQ(alg->check_mac(ctx, packet, 64, 0x01020304), 1);
        EXPECT_EQ(alg->check_mac(ctx, packet, 64, 0x01020305), 0);
        for (int i : {0, alg->mac_length - 1}) {
            packet[64 + i] ^= 1;
            EXPECT_EQ(alg->check_mac(ctx, packet, 64, 0x01020304), 0) << alg->name << i;
            packet[64 + i] ^= 1;
        }
        // The context is reusable: the keyed states are not consumed.
        EXPECT_EQ(alg->check_mac(ctx, packet, 64, 0x01020304), 1);
        alg->release_context(ctx);
    }
    EXPECT_STREQ(mac_hmac_sha1_short_key.name, "hmac-sha1");
    EXPECT_EQ(mac_hmac_sha1_short_key.mac_length, 20);
}

TEST(Mac, ShortKeyVariantIgnoresTheLastFourKeyBytes)
{
    unsigned char k1[20], k2[20];
    for (int i = 0; i < 20; i++)
        k1[i] = k2[i] = (unsigned char)i;
    k2[19] ^= 0x80;
    k2[16] ^= 0x01;
    unsigned char p1[8 + 20] = "payload", p2[8 + 20] = "payload";
    auto mac_with = [&](const MacAlgorithm& a, const unsigned char* k, unsigned char* p) {
        void* c = a.new_context();
        a.load_key(c, k);
        a.append_mac(c, p, 8, 7);
        a.release_context(c);
        return hex(p + 8, 20);
    };
    EXPECT_NE(mac_with(mac_hmac_sha1, k1, p1), mac_with(mac_hmac_sha1, k2, p2));
    EXPECT_EQ(mac_with(mac_hmac_sha1_short_key, k1, p1),
              mac_with(mac_hmac_sha1_short_key, k2, p2));
}

TEST(Mac, NoneAndPreferenceLists)
{
    EXPECT_EQ(mac_none.new_context(), nullptr);
    unsigned char p[4] = {1, 2, 3, 4};
    mac_none.load_key(nullptr, p);
    mac_none.append_mac(nullptr, p, 2, 0);
    EXPECT_EQ(p[2], 3);
    EXPECT_EQ(mac_none.check_mac(nullptr, p, 4, 99), 1);
    EXPECT_EQ(mac_none.mac_length, 0);
    EXPECT_STREQ(mac_none.name, "none");

    EXPECT_EQ(mac_list_normal[0], &mac_hmac_sha1);
    EXPECT_EQ(mac_list_normal[1], &mac_hmac_md5);
    EXPECT_EQ(mac_list_normal[2], &mac_none);
    EXPECT_EQ(mac_list_hmac_bug[0], &mac_hmac_sha1_short_key);
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(mac_list_normal[i]->name, mac_list_hmac_bug[i]->name);
}

}  // namespace
