// Round trips and edge cases of the stream compressor and decompressor
// (the checks against another deflate implementation are in
// zlib_python_posix_test.cpp).
#include "transport/ssh_zlib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes compress(void* c, const Bytes& in) {
    unsigned char* out = nullptr;
    int outlen = -1;
    EXPECT_EQ(1, zlib_compress_block(c, in.data(), (int)in.size(), &out, &outlen));
    Bytes r(out, out + outlen);
    zlib_free_block(out);
    return r;
}

// Returns false on invalid data.
bool decompress(void* d, const Bytes& in, Bytes* result) {
    unsigned char* out = nullptr;
    int outlen = -1;
    int ok = zlib_decompress_block(d, in.data(), (int)in.size(), &out, &outlen);
    result->assign(out, out + outlen);
    zlib_free_block(out);
    if (!ok) {
        EXPECT_EQ(nullptr, out);
        EXPECT_EQ(0, outlen);
    }
    return ok != 0;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes sample(int kind, size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        switch (kind) {
        case 0: b[i] = (unsigned char)rng(); break;                  // incompressible
        case 1: b[i] = (unsigned char)("abcab"[rng() % 5]); break;   // short repeats
        case 2: b[i] = (unsigned char)(i % 7 == 0 ? rng() : 'z'); break;
        default: b[i] = (unsigned char)((i / 300) & 0xFF); break;    // long runs
        }
    }
    return b;
}

struct Pair {
    void* c = zlib_compress_init();
    void* d = zlib_decompress_init();
    ~Pair() {
        zlib_compress_cleanup(c);
        zlib_decompress_cleanup(d);
    }
};

TEST(Zlib, FirstPacketCarriesTheHeaderLaterOnesDoNot) {
    Pair p;
    Bytes a = compress(p.c, text("hello"));
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(0x78, a[0]);
    EXPECT_EQ(0x9C, a[1]);
    Bytes b = compress(p.c, text("hello"));
    EXPECT_FALSE(b.size() >= 2 && b[0] == 0x78 && b[1] == 0x9C);
}

TEST(Zlib, EmptyPayloadStillProducesFraming) {
    Pair p;
    compress(p.c, text("x"));
    Bytes e = compress(p.c, Bytes());
    EXPECT_GE(e.size(), 2u);
    Bytes out;
    ASSERT_TRUE(decompress(p.d, compress(p.c, text("")), &out));
}

// Every packet decodes on its own, in order, across many packet shapes; the
// window carries over, so repeated packets shrink.
TEST(Zlib, PacketByPacketRoundTrip) {
    Pair p;
    std::vector<Bytes> packets = {
        text("a"), text("ab"), text(""), text("abc"), text("abcabcabcabcabcabc"),
        sample(0, 1000, 1), sample(1, 5000, 2), sample(2, 40000, 3), sample(3, 70000, 4),
        text("the quick brown fox jumps over the lazy dog"),
        text("the quick brown fox jumps over the lazy dog"),
        Bytes(259, 'q'), Bytes(261, 'r'), Bytes(300, 's'), Bytes(1, 't'), Bytes(2, 't'),
    };
    for (size_t i = 0; i < packets.size(); i++) {
        Bytes z = compress(p.c, packets[i]);
        Bytes out;
        ASSERT_TRUE(decompress(p.d, z, &out)) << "packet " << i;
        ASSERT_EQ(packets[i], out) << "packet " << i;
    }
    Bytes again = compress(p.c, packets[9]);
    EXPECT_LT(again.size(), 12u);  // found in the window
}

TEST(Zlib, LongRunsCompressWell) {
    Pair p;
    Bytes run(100000, 'x');
    Bytes z = compress(p.c, run);
    EXPECT_LT(z.size(), 1500u);
    Bytes out;
    ASSERT_TRUE(decompress(p.d, z, &out));
    EXPECT_EQ(run, out);
}

TEST(Zlib, DisabledBlockIsStoredThenCompressionResumes) {
    Pair p;
    compress(p.c, text("start"));
    int overhead = zlib_disable_compression(p.c);
    EXPECT_GE(overhead, 5);
    Bytes big = sample(1, 70000, 9);  // compressible, yet must go out stored
    Bytes z = compress(p.c, big);
    EXPECT_LE((int)z.size(), 70000 + overhead + 6);  // two stored blocks
    EXPECT_GE(z.size(), 70000u + 10);
    Bytes out;
    ASSERT_TRUE(decompress(p.d, z, &out));
    EXPECT_EQ(big, out);
    Bytes again = compress(p.c, big);
    EXPECT_LT(again.size(), 30000u);
    ASSERT_TRUE(decompress(p.d, again, &out));
    EXPECT_EQ(big, out);
}

TEST(Zlib, DisableBeforeFirstBlock) {
    Pair p;
    EXPECT_EQ(7, zlib_disable_compression(p.c));
    Bytes z = compress(p.c, text("secret password"));
    EXPECT_EQ(z.size(), 15u + 7u);
    EXPECT_EQ(0x78, z[0]);
    Bytes out;
    ASSERT_TRUE(decompress(p.d, z, &out));
    EXPECT_EQ(text("secret password"), out);
}

TEST(Zlib, SplitInputAcrossCallsDecodes) {
    // The decompressor keeps partial bits and state between calls.
    Pair p;
    Bytes data = sample(2, 3000, 5);
    Bytes z = compress(p.c, data);
    Bytes all;
    for (size_t i = 0; i < z.size(); i++) {
        Bytes out;
        ASSERT_TRUE(decompress(p.d, Bytes(1, z[i]), &out));
        all.insert(all.end(), out.begin(), out.end());
    }
    EXPECT_EQ(data, all);
}

// A small LSB-first bit writer to make hostile streams.
struct Bits {
    Bytes b;
    uint32_t acc = 0;
    int n = 0;
    void put(uint32_t v, int nb) {
        acc |= v << n;
        n += nb;
        while (n >= 8) {
            b.push_back((unsigned char)acc);
            acc >>= 8;
            n -= 8;
        }
    }
    void huff(uint32_t code, int nb) {  // Huffman codes go most significant bit first
        for (int i = nb - 1; i >= 0; i--)
            put((code >> i) & 1, 1);
    }
    Bytes done() {
        if (n)
            put(0, 8 - n);
        return b;
    }
};

TEST(Zlib, InvalidStreamsFailWithoutOutput) {
    struct Case {
        const char* what;
        Bytes stream;
    };
    std::vector<Case> cases;
    {
        Bits s;  // distance code 30 in a fixed block
        s.put(0x78, 8); s.put(0x9C, 8); s.put(2, 3);
        s.huff(0x30 + 'a', 8);
        s.huff(257 - 256, 7);   // length 3
        s.huff(30, 5);
        cases.push_back({"distance code 30", s.done()});
    }
    {
        Bits s;  // distance beyond the bytes produced so far
        s.put(0x78, 8); s.put(0x9C, 8); s.put(2, 3);
        s.huff(0x30 + 'a', 8);
        s.huff(257 - 256, 7);
        s.huff(1, 5);           // distance 2, but only 1 byte exists
        cases.push_back({"distance before start", s.done()});
    }
    {
        Bits s;  // dynamic block whose code-length code has no code for 1-bit pattern
        s.put(0x78, 8); s.put(0x9C, 8); s.put(4, 3);  // type 2
        s.put(0, 5); s.put(0, 5); s.put(0, 4);       // HLIT 257, HDIST 1, HCLEN 4
        s.put(1, 3); s.put(0, 3); s.put(0, 3); s.put(0, 3);  // only symbol 16 has a code (length 1)
        s.put(1, 1);            // the unused code
        s.put(0xFFFF, 16);
        cases.push_back({"code not in table", s.done()});
    }
    for (auto& c : cases) {
        void* d = zlib_decompress_init();
        Bytes out;
        EXPECT_FALSE(decompress(d, c.stream, &out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        zlib_decompress_cleanup(d);
    }
}

TEST(Zlib, OutputOfOnePacketIsBounded) {
    // A compressed stream of long zero runs: a few kilobytes that would
    // inflate to megabytes.
    void* c = zlib_compress_init();
    Bytes zeros(2 * 1024 * 1024, 0);
    unsigned char* out = nullptr;
    int outlen = 0;
    zlib_compress_block(c, zeros.data(), (int)zeros.size(), &out, &outlen);
    Bytes z(out, out + outlen);
    zlib_free_block(out);
    zlib_compress_cleanup(c);
    EXPECT_LT(z.size(), 40000u);
    void* d = zlib_decompress_init();
    Bytes res;
    EXPECT_FALSE(decompress(d, z, &res));
    zlib_decompress_cleanup(d);
}

TEST(Zlib, RecordNamesAndOperations) {
    EXPECT_STREQ("zlib", ssh_zlib.name);
    EXPECT_STREQ("zlib (RFC1950)", ssh_zlib.text_name);
    EXPECT_EQ(&zlib_compress_block, ssh_zlib.compress_block);
    EXPECT_EQ(&zlib_decompress_block, ssh_zlib.decompress_block);
}

}  // namespace
