// Big-integer arithmetic: the fixed cases, the rare branches of long division,
// and a differential run against Python's integers over random operands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "crypto/bignum.h"
#include "crypto/hash.h"
#include "util/misc.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Owns one Bignum and frees it when the scope ends, so an ASSERT that returns early from a test
// still releases it. Copying is deleted because two holders would free the same number. The
// implicit conversion lets a Bn be passed straight to the bignum functions while it keeps
// ownership.
struct Bn {
    Bignum b;
    explicit Bn(Bignum x) : b(x) {}
    Bn(const Bn &) = delete;
    ~Bn() { bignum_free(b); }
    operator Bignum() const { return b; }
};

// Turns two digits at a time into a byte, most significant first. An odd-length string gets a
// leading 0 so that the pairs line up: "3e8" is read as the bytes 03 e8. The caller must free the
// result, which the tests do by wrapping it in a Bn.
Bignum from_hex(const std::string &hex)
{
    std::string h = hex.size() % 2 ? "0" + hex : hex;
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < h.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoul(h.substr(i, 2), nullptr, 16)));
    return bignum_from_big_endian(bytes.data(), bytes.size());
}

// Copies the text into a std::string and releases the C buffer at once, so callers have nothing to
// free.
std::string to_hex(const BignumWord *n)
{
    char *s = bignum_to_hex(n);
    std::string r = s;
    safe_free(s);
    return r;
}

// Word 0 holds the count and the value words follow it, least significant first, so the range
// starts at n + 1. Comparing these vectors checks the stored width as well as the value: a
// leftover high zero word shows up as a difference.
std::vector<BignumWord> words_of(const BignumWord *n)
{
    return std::vector<BignumWord>(n + 1, n + 1 + n[0]);
}

TEST(Bignum, FromBigEndianAndInspection)
{
    const unsigned char three[] = {1, 2, 3};
    Bn a(bignum_from_big_endian(three, 3));
    // Words are 16 bits wide, so the bytes 01 02 03 become the low word 0x0203 and the high word
    // 0x0001. The highest set bit is bit 16, which gives a bit count of 17, and byte 100, beyond
    // the stored words, reads as 0.
    EXPECT_EQ(words_of(a), (std::vector<BignumWord>{0x0203, 0x0001}));
    EXPECT_EQ(bignum_get_byte(a, 0), 3u);
    EXPECT_EQ(bignum_get_byte(a, 2), 1u);
    EXPECT_EQ(bignum_get_byte(a, 100), 0u);
    EXPECT_EQ(bignum_bit_count(a), 17u);

    const unsigned char zeros[] = {0, 0};
    Bn z(bignum_from_big_endian(zeros, 2));
    // Two zero bytes still take up one word holding 0, while zero-length input gives no words, so
    // zero has more than one stored form. Comparison and bit count have to go by value, not by the
    // word count.
    EXPECT_EQ(words_of(z), std::vector<BignumWord>{0});
    Bn empty(bignum_from_big_endian(zeros, 0));
    EXPECT_EQ(empty.b[0], 0);
    EXPECT_EQ(bignum_compare(z, bignum_zero), 0);
    EXPECT_EQ(bignum_compare(bignum_zero, z), 0);
    EXPECT_EQ(bignum_bit_count(z), 0u);

    // Leading zero bytes do not widen the number.
    const unsigned char padded[] = {0, 0, 0, 0x80};
    Bn p(bignum_from_big_endian(padded, 4));
    EXPECT_EQ(words_of(p), std::vector<BignumWord>{0x80});

    // Bit 16 is the first that needs a second word; bit 15 is the top bit of the first word. The
    // pair checks that powers of two are sized correctly on both sides of a word boundary.
    Bn two16(bignum_power_of_two(16));
    EXPECT_EQ(words_of(two16), (std::vector<BignumWord>{0, 1}));
    Bn two15(bignum_power_of_two(15));
    EXPECT_EQ(words_of(two15), (std::vector<BignumWord>{0x8000}));
    EXPECT_EQ(bignum_compare(two15, two16), -1);
    EXPECT_EQ(bignum_compare(two16, two15), 1);
}

TEST(Bignum, InPlaceChanges)
{
    Bn n(bignum_power_of_two(16));
    // 65536 is stored as the words 0, 1. Subtracting one borrows from the upper word and leaves
    // 0xFFFF, 0: the number keeps both words although the upper one is now zero, and that word is
    // the room in which bit 20 is set next.
    bignum_minus_one(n);
    EXPECT_EQ(words_of(n), (std::vector<BignumWord>{0xFFFF, 0}));
    bignum_put_bit(n, 20, 1);
    EXPECT_EQ(to_hex(n), "10ffff");
    bignum_put_bit(n, 0, 0);
    EXPECT_EQ(to_hex(n), "10fffe");
    // Two words hold bits 0 to 31, so setting bit 32 must end the process instead of writing past
    // the number. EXPECT_DEATH runs the call in a child process, and the empty pattern accepts
    // whatever message it prints.
    EXPECT_DEATH(bignum_put_bit(n, 32, 1), "");
}

TEST(Bignum, MaskShiftAndWireLengths)
{
    Bn a(from_hex("1234"));
    // The mask has as many one bits as the operand has significant bits. 0x1234 needs 13 bits,
    // giving 0x1fff; 0x10000 needs 17, so its mask reaches into a second word; zero gives a number
    // with no words.
    Bn ma(bignum_all_ones_mask(a));
    EXPECT_EQ(to_hex(ma), "1fff");
    Bn b(from_hex("10000"));
    Bn mb(bignum_all_ones_mask(b));
    EXPECT_EQ(to_hex(mb), "1ffff");
    Bn mz(bignum_all_ones_mask(bignum_zero));
    EXPECT_EQ(mz.b[0], 0);

    Bn c(from_hex("123456789abcdef"));
    // The operand has 57 significant bits. A shift by 4 drops one hex digit, a shift by 17 moves
    // one whole word plus one bit, so bits must cross between words, and a shift by 57 leaves
    // nothing.
    Bn s4(bignum_shift_right(c, 4));
    EXPECT_EQ(to_hex(s4), "123456789abcde");
    Bn s17(bignum_shift_right(c, 17));
    EXPECT_EQ(to_hex(s17), "91a2b3c4d5");
    Bn sall(bignum_shift_right(c, 57));
    EXPECT_TRUE(bignum_is_zero(sall));

    Bn x80(from_hex("80"));
    // The SSH-1 form is a two-byte bit count and the value bytes, here 2 + 1. The SSH-2 form is a
    // four-byte length and the value, here 4 + 2 because 0x80 needs a zero byte in front.
    EXPECT_EQ(ssh1_bignum_wire_length(x80), 3u);
    EXPECT_EQ(ssh2_mpint_length(x80), 6u);
    EXPECT_EQ(ssh2_mpint_length(bignum_zero), 5u);

    // mpint form in digests: a set top bit gets a zero byte; zero is one byte.
    struct {
        const BignumWord *n;
        std::vector<unsigned char> wire;
    } mp[] = {{x80, {0, 0, 0, 2, 0, 0x80}}, {bignum_zero, {0, 0, 0, 1, 0}}};
    // The expected digest hashes the wire bytes written out by hand, the other lets the hash
    // encode the number itself. Equal digests show that the encoding is right without the encoded
    // bytes being exposed.
    for (auto &c : mp) {
        unsigned char want1[20], got1[20], want5[64], got5[64];
        sha1_buffer(c.wire.data(), c.wire.size(), want1);
        Sha1State s1;
        sha1_init(&s1);
        sha1_add_mpint(&s1, c.n);
        sha1_final(&s1, got1);
        EXPECT_EQ(0, memcmp(want1, got1, 20));
        Sha512State s5;
        sha512_init(&s5);
        sha512_update(&s5, c.wire.data(), c.wire.size());
        sha512_final(&s5, want5);
        sha512_init(&s5);
        sha512_add_mpint(&s5, c.n);
        sha512_final(&s5, got5);
        EXPECT_EQ(0, memcmp(want5, got5, 64));
    }

    unsigned char buf[8];
    Bn v(from_hex("1f0203"));
    // 0x1f0203 has 21 significant bits, so the count is 0x0015 and three value bytes follow, five
    // bytes in total.
    ASSERT_EQ(ssh1_bignum_write(buf, v), 5u);
    const unsigned char want[] = {0x00, 0x15, 0x1f, 0x02, 0x03};
    EXPECT_EQ(0, memcmp(buf, want, 5));
    Bignum back = nullptr;
    EXPECT_EQ(ssh1_parse_bignum(buf, &back), 5u);
    EXPECT_EQ(bignum_compare(back, v), 0);
    bignum_free(back);
    // With a null destination the parser still reports the encoded length.
    EXPECT_EQ(ssh1_parse_bignum(buf, nullptr), 5u);
    // The pointer is reset after the free so that the next check can show a failed read left it
    // alone. Four bytes cut off the value and one byte cuts off the count itself; both return 0.
    back = nullptr;
    EXPECT_EQ(ssh1_read_bignum(buf, 4, &back), 0u);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(ssh1_read_bignum(buf, 1, &back), 0u);
    EXPECT_EQ(ssh1_read_bignum(buf, 5, &back), 5u);
    bignum_free(back);
}

TEST(Bignum, ModularFixedCases)
{
    Bn two(from_hex("2")), ten(from_hex("a")), thousand(from_hex("3e8"));
    Bn r(bignum_mod_pow(two, ten, thousand));
    EXPECT_EQ(to_hex(r), "18");  // 1024 mod 1000 = 24
    Bn r0(bignum_mod_pow(two, bignum_zero, thousand));
    EXPECT_EQ(to_hex(r0), "1");

    // A base wider than the modulus gives the same as the reduced base.
    Bn big(from_hex("123456789abcdef0123456789"));
    Bn m(from_hex("fffb"));
    Bn red(bignum_mod(big, m));
    Bn e(from_hex("10001"));
    Bn p1(bignum_mod_pow(big, e, m)), p2(bignum_mod_pow(red, e, m));
    EXPECT_EQ(bignum_compare(p1, p2), 0);
    EXPECT_EQ(red.b[0], m.b[0]);  // keeps the modulus's words

    Bn three(from_hex("3")), seven(from_hex("7"));
    // 3 * 5 = 15 = 2 * 7 + 1, so the inverse of 3 modulo 7 is 5.
    Bn inv(bignum_mod_inverse(three, seven));
    EXPECT_EQ(to_hex(inv), "5");
    Bn inv1(bignum_mod_inverse(bignum_one, m));
    EXPECT_EQ(to_hex(inv1), "1");
    Bn eight(from_hex("8"));
    Bn inv8(bignum_mod_inverse(eight, seven));  // operand above the modulus
    EXPECT_EQ(to_hex(inv8), "1");

    // No inverse, no zero modulus: null, never a division by zero or a loop.
    Bn six(from_hex("6")), nine(from_hex("9"));
    // 6 and 9 share the factor 3, so no inverse exists. A modulus of one also gives null, and the
    // Python checker treats moduli below 2 the same way.
    EXPECT_EQ(bignum_mod_inverse(six, nine), nullptr);
    EXPECT_EQ(bignum_mod_inverse(bignum_zero, seven), nullptr);
    EXPECT_EQ(bignum_mod_inverse(three, bignum_zero), nullptr);
    EXPECT_EQ(bignum_mod_inverse(three, bignum_one), nullptr);
    // The two zero bytes are stored as a word holding 0, so the word count is not zero and the
    // modulus has to be recognised as zero by its value.
    Bn zero_two_words(from_hex("0000"));
    EXPECT_EQ(bignum_mod(three, zero_two_words), nullptr);
    EXPECT_EQ(bignum_mod_mul(three, three, bignum_zero), nullptr);
    EXPECT_EQ(bignum_mod_pow(three, three, bignum_zero), nullptr);

    Bn zero_prod(bignum_mul(bignum_zero, three));
    EXPECT_EQ(zero_prod.b[0], 0);
}

// Operands found by a word-level model of the division to need the second
// correction of the trial quotient or the add-back step.
TEST(Bignum, LongDivisionRareBranches)
{
    struct Case {
        const char *a, *m, *rem;
    } cases[] = {
        // add-back
        {"fffe7fff00000001cb08", "7fff8000ffff", "7fff0008cb00"},
        {"80007fff0001fffeffff", "ffff00007fff", "c00100007ffe"},
        {"ffff7ffffffffffe0000", "80008000ffff7fff", "80000004fffdfffc"},
        {"80000000128effff2902", "80008000a088", "72082087c98a"},
        // second correction
        {"fffe000080000001", "8000fffe7fff", "b7ff5fff9"},
        {"7fffc3c37b637fffffff", "8000fffe2e490001", "43c84d150ada0002"},
        {"fffeffff7ffffffffffe", "8000ffff0001", "7fea0013fff0"},
        {"ffff213ff314fffe0000", "8000ffff1a740001", "2147be279eb40006"},
    };
    for (const Case &c : cases) {
        Bn a(from_hex(c.a)), m(from_hex(c.m));
        Bn r(bignum_mod(a, m));
        EXPECT_EQ(to_hex(r), c.rem) << c.a << " mod " << c.m;
        // Multiplying by one leaves the operand unchanged, so the modular product has to reach the
        // same remainder for these operands.
        Bn r2(bignum_mod_mul(a, bignum_one, m));
        EXPECT_EQ(to_hex(r2), c.rem);
    }
}

#ifndef _WIN32
// The Python side: reads one case per line and prints every mismatch.
const char *kChecker = R"PY(
import sys
bad = 0
n = 0
inverses = 0
for line in open(sys.argv[1]):
    f = line.split()
    op, v = f[0], [int(x, 16) for x in f[1:] if x != 'none']
    n += 1
    if op == 'mul':      want = v[0] * v[1]
    elif op == 'muladd': want = v[0] * v[1] + v[2]
    elif op == 'mod':    want = v[0] % v[1]
    elif op == 'modmul': want = v[0] * v[1] % v[2]
    elif op == 'modpow': want = pow(v[0], v[1], v[2])
    elif op == 'shr':    want = v[0] >> v[1]
    elif op == 'mask':   want = (1 << v[0].bit_length()) - 1 if v[0] else 0
    elif op == 'inv':
        try:
            want = pow(v[0], -1, v[1])
        except ValueError:
            want = -1
        if v[1] < 2: want = -1
        got = v[2] if f[3] != 'none' else -1
        if got >= 0: inverses += 1
        if got != want:
            bad += 1; print('MISMATCH', line.strip(), hex(want) if want >= 0 else 'none')
        continue
    got = v[-1]
    if got != want:
        bad += 1; print('MISMATCH', line.strip(), hex(want))
print('checked', n, 'inverses', inverses, 'bad', bad)
if inverses < 20: bad += 1; print('too few invertible cases')
sys.exit(1 if bad else 0)
)PY";
#endif

// Returns a number of exactly the given width in bits. The width must be at least 1, because an
// empty string has no leading digit to adjust.
std::string random_hex(std::mt19937_64 &rng, unsigned bits)
{
    // Mix uniform operands with runs of 0x0000 / 0xFFFF words, which reach
    // the carry and correction paths far more often than uniform ones.
    std::string s;
    unsigned digits = (bits + 3) / 4;
    // Style 0 is uniform. The others draw about a third of the digits at random and fill the rest
    // with F, with 0, or with alternating groups of four 0 and four F digits counted from the top.
    int style = static_cast<int>(rng() % 4);
    for (unsigned i = 0; i < digits; i++) {
        unsigned d;
        if (style == 0 || rng() % 3 == 0)
            d = static_cast<unsigned>(rng() % 16);
        else
            d = (style == 1) ? 0xF : (style == 2 ? 0 : ((i / 4) % 2 ? 0xF : 0));
        s += "0123456789abcdef"[d];
    }
    // Trims the leading digit to the bits it may use and then sets the highest of them. For 6 bits
    // there are two digits and topbits is 2, so the first digit becomes 2 or 3 and the value lies
    // between 0x20 and 0x3f. The result is therefore never zero and can serve as a modulus.
    unsigned topbits = bits % 4 ? bits % 4 : 4;
    unsigned d = static_cast<unsigned>(std::stoul(s.substr(0, 1), nullptr, 16));
    d = (d & ((1u << topbits) - 1)) | (1u << (topbits - 1));
    s[0] = "0123456789abcdef"[d];
    return s;
}

TEST(Bignum, DifferentialAgainstPython)
{
#ifdef _WIN32
    GTEST_SKIP() << "Python is a native test peer";
#else
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/python3";
    // The fixed seed makes a run repeatable, so a reported mismatch can be reproduced.
    std::mt19937_64 rng(20240611);
    auto bits = [&](unsigned lo, unsigned hi) { return lo + static_cast<unsigned>(rng() % (hi - lo + 1)); };

    // mkdtemp writes the generated name over the X characters, so this has to be a writable array.
    char dir[] = "/tmp/bignum_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string cases = std::string(dir) + "/cases", script = std::string(dir) + "/check.py";
    // The temporary stream is closed at the end of this statement, which puts the whole script on
    // disk before Python starts.
    std::ofstream(script) << kChecker;
    std::ofstream out(cases);

    for (int i = 0; i < 400; i++) {
        std::string ha = random_hex(rng, bits(1, 4096)), hb = random_hex(rng, bits(1, 4096));
        std::string hc = random_hex(rng, bits(1, 4096));
        Bn a(from_hex(ha)), b(from_hex(hb)), c(from_hex(hc));
        Bn p(bignum_mul(a, b)), pa(bignum_mul_add(a, b, c));
        out << "mul " << ha << ' ' << hb << ' ' << to_hex(p) << '\n';
        out << "muladd " << ha << ' ' << hb << ' ' << hc << ' ' << to_hex(pa) << '\n';
        Bn r(bignum_mod(a, b));
        out << "mod " << ha << ' ' << hb << ' ' << to_hex(r) << '\n';
        Bn rm(bignum_mod_mul(a, c, b));
        out << "modmul " << ha << ' ' << hc << ' ' << hb << ' ' << to_hex(rm) << '\n';
        // Shifts reach 4199, beyond the widest operand of 4096 bits, so some of them remove the
        // whole number. The count is written in hex because the checker reads its operands in base
        // 16.
        unsigned k = static_cast<unsigned>(rng() % 4200);
        Bn s(bignum_shift_right(a, k));
        char kh[16];
        snprintf(kh, sizeof kh, "%x", k);
        out << "shr " << ha << ' ' << kh << ' ' << to_hex(s) << '\n';
        Bn mk(bignum_all_ones_mask(a));
        out << "mask " << ha << ' ' << to_hex(mk) << '\n';
        // Division of a product by one of its factors plus a small offset
        // (quotients with long runs of equal words).
        Bn ab1(bignum_mul_add(a, b, bignum_one));
        // a * b + 1 leaves the remainder 1 modulo b, or 0 when b is 1.
        Bn r1(bignum_mod(ab1, b));
        out << "mod " << to_hex(ab1) << ' ' << hb << ' ' << to_hex(r1) << '\n';
    }
    for (int i = 0; i < 60; i++) {
        // The first 50 rounds use moduli and exponents of up to 1024 bits; the last ten use wider
        // moduli with exponents of at most 256 bits, which bounds the number of squarings. The
        // base may be 64 bits wider than the modulus, so unreduced bases are covered too.
        unsigned mbits = i < 50 ? bits(1, 1024) : bits(1025, 2048);
        std::string hm = random_hex(rng, mbits), ha = random_hex(rng, bits(1, mbits + 64));
        std::string he = random_hex(rng, i < 50 ? bits(1, 1024) : bits(1, 256));
        Bn m(from_hex(hm)), a(from_hex(ha)), e(from_hex(he));
        Bn r(bignum_mod_pow(a, e, m));
        out << "modpow " << ha << ' ' << he << ' ' << hm << ' ' << to_hex(r) << '\n';
    }
    for (int i = 0; i < 200; i++) {
        std::string hm = random_hex(rng, bits(1, 2048)), ha = random_hex(rng, bits(1, 2048));
        Bn m(from_hex(hm)), a(from_hex(ha));
        // Null is a valid answer here and is written as "none", which the checker compares with
        // Python's own failure to find an inverse.
        Bignum x = bignum_mod_inverse(a, m);
        out << "inv " << ha << ' ' << hm << ' ' << (x ? to_hex(x) : std::string("none")) << '\n';
        bignum_free(x);
    }
    // The buffered tail of the case file has to reach the disk before Python opens it.
    out.close();

    std::string cmd = "/usr/bin/python3 " + script + " " + cases + " 2>&1";
    FILE *py = popen(cmd.c_str(), "r");
    ASSERT_NE(py, nullptr);
    std::string report;
    char line[4096];
    // A mismatch line can be longer than the buffer; fgets then returns it in pieces, which are
    // joined here.
    while (fgets(line, sizeof line, py))
        report += line;
    int status = pclose(py);
    printf("%s", report.c_str());
    // The checker prints its summary before it tests for too few invertible cases, so that failure
    // shows only in the exit status. The search for "bad 0" in turn demands that the summary was
    // really printed.
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("bad 0"), std::string::npos) << report;
    // Both files must go first, as rmdir removes only an empty directory.
    std::remove(cases.c_str());
    std::remove(script.c_str());
    rmdir(dir);
#endif
}

// Checks division results by the identity a = q*m + r with r < m, which
// needs no outside peer (so it runs in the Windows build too).
TEST(Bignum, DivisionIdentity)
{
    std::mt19937_64 rng(7);
    for (int i = 0; i < 300; i++) {
        unsigned mb = 1 + static_cast<unsigned>(rng() % 2048);
        Bn m(from_hex(random_hex(rng, mb)));
        Bn a(from_hex(random_hex(rng, 1 + static_cast<unsigned>(rng() % 4096))));
        Bn r(bignum_mod(a, m));
        ASSERT_LT(bignum_compare(r, m), 0);
        // (a - r) must be a multiple of m: (a - r) mod m == 0, and
        // a mod m of (a + m) again gives r.
        Bn am(bignum_mul_add(m, bignum_one, a));
        // Adding the modulus once must not change the remainder: with a = 17 and m = 7, r is 3 and
        // 24 mod 7 is 3 again.
        Bn r2(bignum_mod(am, m));
        ASSERT_EQ(bignum_compare(r, r2), 0);
        Bn k(from_hex(random_hex(rng, 1 + static_cast<unsigned>(rng() % 1024))));
        // Builds a dividend whose remainder is known beforehand: since r < m, k * m + r must
        // reduce to r. With k = 5, m = 7 and r = 3 that is 38 mod 7 = 3.
        Bn km_r(bignum_mul_add(k, m, r));
        Bn r3(bignum_mod(km_r, m));
        ASSERT_EQ(bignum_compare(r, r3), 0);
    }
}

// Prints the time of a full-size exponentiation; speed is judged by the
// figure, not asserted (a loaded machine must not fail the build).
TEST(Bignum, ModPow2048Prints)
{
    std::mt19937_64 rng(99);
    std::string hm = random_hex(rng, 2048);
    hm.back() = '7';  // odd, like a real modulus
    // The modulus has its top bit, bit 2047, set, so a base of 2047 bits is already smaller than
    // it. The exponent also has its top bit set and uses its full width.
    Bn m(from_hex(hm)), base(from_hex(random_hex(rng, 2047))), e(from_hex(random_hex(rng, 2048)));
    auto t0 = std::chrono::steady_clock::now();
    Bn r(bignum_mod_pow(base, e, m));
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    printf("2048-bit modular exponentiation with a 2048-bit exponent: %.3f s\n", secs);
    EXPECT_LT(bignum_compare(r, m), 0);
}

}  // namespace
