/*
 * Implements unsigned big-integer arithmetic for SSH keys and key exchange, with the SSH-1 and
 * SSH-2 encodings of such numbers and their hashing. A Bignum is an array of 16-bit words: word 0
 * is the count and the value follows, least significant word first. Leading zero words may remain,
 * so lengths are measured with trimmed_length. Reduction runs through divisor_init, which
 * normalises the modulus, divide_by, which scales the dividend to match, and words_divide, which
 * does the long division; modular power and inverse build on these. Returned Bignums are new
 * allocations, to be released with bignum_free.
 */
#include "crypto/bignum.h"

#include <cstdlib>
#include <cstring>

#include "crypto/hash.h"
#include "util/misc.h"

namespace {

BignumWord zero_words[1] = {0};
// One value word, holding 1.
BignumWord one_words[2] = {1, 1};

// Word arrays below are least significant word first and carry no count.
typedef uint32_t Wide;

// Allocates a zeroed number of the given count, with one extra word in front for the count itself.
Bignum bn_new(size_t words)
{
    if (words > BIGNUM_MAX_WORDS)
        abort();  // callers bound every length they take from outside
    Bignum n = static_cast<Bignum>(safe_malloc((words + 1) * sizeof(BignumWord)));
    memset(n, 0, (words + 1) * sizeof(BignumWord));
    n[0] = static_cast<BignumWord>(words);
    return n;
}

// Zeroed scratch space. A count of 0 still gets one word, and words_free applies the same rule, so
// both must be called with the same count.
BignumWord *words_new(size_t count)
{
    BignumWord *w = static_cast<BignumWord *>(safe_malloc((count ? count : 1) * sizeof(BignumWord)));
    memset(w, 0, (count ? count : 1) * sizeof(BignumWord));
    return w;
}

void words_free(BignumWord *w, size_t count)
{
    secure_wipe(w, (count ? count : 1) * sizeof(BignumWord));
    safe_free(w);
}

// Number of value words without leading zero words.
size_t trimmed_length(const BignumWord *n)
{
    size_t len = n[0];
    while (len > 0 && n[len] == 0)
        len--;
    return len;
}

// Lowers the count without reallocating. The words cut off are zero, so bignum_free, which wipes
// by the current count, leaves no value behind in them.
void trim(Bignum n)
{
    n[0] = static_cast<BignumWord>(trimmed_length(n));
}

// Trims but keeps at least one word (for results that must hold a value).
void trim_keep_one(Bignum n)
{
    size_t len = trimmed_length(n);
    if (len == 0 && n[0] > 0)
        len = 1;
    n[0] = static_cast<BignumWord>(len);
}

// Returns 0 to 16, with 16 for a zero word. For 0x0100 the result is 7.
unsigned leading_zero_bits(BignumWord w)
{
    unsigned s = 0;
    while (s < 16 && !(w & (0x8000u >> s)))
        s++;
    return s;
}

// out[0 .. an + bn - 1] = a * b, schoolbook.
void words_mul(const BignumWord *a, size_t an, const BignumWord *b, size_t bn, BignumWord *out)
{
    memset(out, 0, (an + bn) * sizeof(BignumWord));
    for (size_t i = 0; i < an; i++) {
        Wide carry = 0;
        Wide ai = a[i];
        // Skipping is correct because out[i + bn] has not been written yet and is still zero from
        // the memset.
        if (ai == 0)
            continue;
        for (size_t j = 0; j < bn; j++) {
            // 0xFFFF * 0xFFFF + 0xFFFF + 0xFFFF fits in 32 bits.
            Wide t = ai * b[j] + out[i + j] + carry;
            out[i + j] = static_cast<BignumWord>(t);
            carry = t >> 16;
        }
        // This word lies just above what earlier rows reached, so it can be assigned rather than
        // added to.
        out[i + bn] = static_cast<BignumWord>(carry);
    }
}

// Long division by a normalised divisor (top bit of v[vn - 1] set, vn >= 1).
// u has un >= vn + 1 words and its top word is below v's top word, so each
// quotient word fits. On return u[0 .. vn - 1] holds the remainder and the
// words above it are zero; q (un - vn words) gets the quotient if given.
void words_divide(BignumWord *u, size_t un, const BignumWord *v, size_t vn, BignumWord *q)
{
    const Wide vtop = v[vn - 1];
    const Wide vnext = vn >= 2 ? v[vn - 2] : 0;
    // Produces quotient words from the top down, as in long division by hand; j is also the offset
    // at which the divisor is lined up under u.
    for (size_t j = un - vn; j-- > 0;) {
        Wide num = (static_cast<Wide>(u[j + vn]) << 16) | u[j + vn - 1];
        // Estimates the quotient word from the top two words of the remainder and the top word of
        // the divisor. Normalisation is what keeps this estimate close.
        Wide qhat = num / vtop;
        Wide rhat = num % vtop;
        Wide unext = (vn >= 2) ? u[j + vn - 2] : 0;
        // The trial quotient is at most two too large; the second word of
        // the divisor tells when.
        while (qhat > 0xFFFF ||
               static_cast<uint64_t>(qhat) * vnext > ((static_cast<uint64_t>(rhat) << 16) | unext)) {
            qhat--;
            rhat += vtop;
            // Once rhat no longer fits in 16 bits, the second-word test could not hold any more,
            // so further correction is pointless.
            if (rhat > 0xFFFF)
                break;
        }
        // u[j .. j + vn] -= qhat * v
        Wide mulcarry = 0, borrow = 0;
        for (size_t i = 0; i < vn; i++) {
            // qhat is at most 0xFFFF by now, so the product plus the carry fits in 32 bits.
            Wide p = qhat * v[i] + mulcarry;
            mulcarry = p >> 16;
            Wide sub = (p & 0xFFFF) + borrow;
            Wide ui = u[j + i];
            u[j + i] = static_cast<BignumWord>(ui - sub);
            // sub can reach 0x10000 when the low half is 0xFFFF and a borrow comes in; the word
            // stored is then unchanged and the borrow passes on.
            borrow = ui < sub ? 1 : 0;
        }
        Wide sub = mulcarry + borrow;
        Wide ui = u[j + vn];
        u[j + vn] = static_cast<BignumWord>(ui - sub);
        // A borrow out of the top word means that the subtraction went below zero.
        if (ui < sub) {
            // One too many: add the divisor back.
            qhat--;
            Wide carry = 0;
            for (size_t i = 0; i < vn; i++) {
                Wide s = static_cast<Wide>(u[j + i]) + v[i] + carry;
                u[j + i] = static_cast<BignumWord>(s);
                carry = s >> 16;
            }
            // The carry cancels the borrow left in the top word, which wraps back to 0.
            u[j + vn] = static_cast<BignumWord>(u[j + vn] + carry);
        }
        if (q)
            q[j] = static_cast<BignumWord>(qhat);
    }
}

// dst (n words) = src shifted left by s (0..15) bits; returns the bits shifted out.
BignumWord words_shift_left(BignumWord *dst, const BignumWord *src, size_t n, unsigned s)
{
    if (s == 0) {
        memmove(dst, src, n * sizeof(BignumWord));
        return 0;
    }
    // The carry is taken before moving up, so dst and src may be the same array.
    BignumWord carry = 0;
    for (size_t i = 0; i < n; i++) {
        Wide w = src[i];
        dst[i] = static_cast<BignumWord>((w << s) | carry);
        carry = static_cast<BignumWord>(w >> (16 - s));
    }
    return carry;
}

// Shifts in place by 0 to 15 bits. Working upwards means w[i + 1] is still unshifted when its low
// bits are borrowed for w[i].
void words_shift_right(BignumWord *w, size_t n, unsigned s)
{
    if (s == 0)
        return;
    for (size_t i = 0; i < n; i++) {
        Wide hi = (i + 1 < n) ? w[i + 1] : 0;
        w[i] = static_cast<BignumWord>((w[i] >> s) | (hi << (16 - s)));
    }
}

// Divisor prepared for repeated division: m's significant words shifted so
// that the top bit is set.
struct Divisor {
    BignumWord *v = nullptr;
    size_t n = 0;
    unsigned shift = 0;
};

// Returns false for a zero modulus and allocates nothing in that case. On success d owns a copy,
// which divisor_free wipes and releases.
bool divisor_init(Divisor &d, const BignumWord *m)
{
    d.n = trimmed_length(m);
    if (d.n == 0)
        return false;
    // For a top word of 0x0100 the shift is 7, which brings it to 0x8000.
    d.shift = leading_zero_bits(m[d.n]);
    d.v = words_new(d.n);
    words_shift_left(d.v, m + 1, d.n, d.shift);
    return true;
}

void divisor_free(Divisor &d)
{
    if (d.v)
        words_free(d.v, d.n);
    d.v = nullptr;
}

// Divides a (an words) by d: remainder into rem (d.n words), quotient (if
// wanted) into a new Bignum.
void divide_by(const BignumWord *a, size_t an, const Divisor &d, BignumWord *rem, Bignum *quotient)
{
    // The extra word takes the bits shifted out of a. They are below 2^shift, at most 0x7FFF, so
    // the top word stays under the divisor's top word as words_divide demands. If a is shorter
    // than the divisor, the gap is zero and the quotient comes out as 0.
    size_t un = (an > d.n ? an : d.n) + 1;
    BignumWord *u = words_new(un);
    u[un - 1] = 0;
    u[an] = words_shift_left(u, a, an, d.shift);  // an < un, so u[an] exists
    BignumWord *q = nullptr;
    if (quotient) {
        *quotient = bn_new(un - d.n);
        q = *quotient + 1;
    }
    words_divide(u, un, d.v, d.n, q);
    // Scaling both numbers by 2^shift leaves the quotient alone but scales the remainder, so that
    // is shifted back here.
    words_shift_right(u, d.n, d.shift);
    memcpy(rem, u, d.n * sizeof(BignumWord));
    words_free(u, un);
    if (quotient)
        trim(*quotient);
}

}  // namespace

const Bignum bignum_zero = zero_words;
const Bignum bignum_one = one_words;

Bignum bignum_copy(const BignumWord *n)
{
    Bignum r = bn_new(n[0]);
    memcpy(r + 1, n + 1, n[0] * sizeof(BignumWord));
    return r;
}

void bignum_free(Bignum n)
{
    // The two shared constants are static arrays, not heap blocks, so callers may pass them here
    // like any other number.
    if (!n || n == bignum_zero || n == bignum_one)
        return;
    secure_wipe(n, (static_cast<size_t>(n[0]) + 1) * sizeof(BignumWord));
    safe_free(n);
}

// Input of no bytes gives a number without words, while input of zero bytes alone gives one zero
// word.
Bignum bignum_from_big_endian(const unsigned char *bytes, size_t count)
{
    if (count == 0)
        return bn_new(0);
    // Leading zero bytes would only be trimmed away again.
    while (count > 1 && bytes[0] == 0) {
        bytes++;
        count--;
    }
    Bignum n = bn_new((count + 1) / 2);
    for (size_t i = 0; i < count; i++) {
        unsigned char b = bytes[count - 1 - i];
        // Byte i counts from the least significant end, and odd ones fill the upper half of a
        // word. The bytes 01 02 03 become the words 0x0203 and 0x0001.
        n[1 + i / 2] |= static_cast<BignumWord>((i & 1) ? (b << 8) : b);
    }
    trim_keep_one(n);
    return n;
}

// For k = 20 this makes two words and sets bit 4 of the second one.
Bignum bignum_power_of_two(unsigned k)
{
    Bignum n = bn_new(k / 16 + 1);
    n[1 + k / 16] = static_cast<BignumWord>(1u << (k % 16));
    return n;
}

// Length of the value without leading zeros, and 0 for zero. One word of 0x0100 gives 16 - 7 = 9.
unsigned bignum_bit_count(const BignumWord *n)
{
    size_t len = trimmed_length(n);
    if (len == 0)
        return 0;
    return static_cast<unsigned>(16 * len - leading_zero_bits(n[len]));
}

// Byte 0 is the least significant. Indexes past the end read as 0, which lets the encoders ask for
// padding bytes.
unsigned bignum_get_byte(const BignumWord *n, size_t i)
{
    if (i / 2 >= n[0])
        return 0;
    return (n[1 + i / 2] >> (8 * (i % 2))) & 0xFF;
}

// Missing words count as zero, so numbers with different counts compare by value.
int bignum_compare(const BignumWord *a, const BignumWord *b)
{
    size_t len = a[0] > b[0] ? a[0] : b[0];
    for (size_t i = len; i >= 1; i--) {
        unsigned aw = i <= a[0] ? a[i] : 0;
        unsigned bw = i <= b[0] ? b[i] : 0;
        if (aw != bw)
            return aw < bw ? -1 : 1;
    }
    return 0;
}

bool bignum_is_zero(const BignumWord *n)
{
    return trimmed_length(n) == 0;
}

// Changes a bit in place and cannot grow the number: an index beyond its words aborts, even when
// clearing.
void bignum_put_bit(Bignum n, unsigned i, int value)
{
    if (i / 16 >= n[0])
        abort();
    BignumWord mask = static_cast<BignumWord>(1u << (i % 16));
    if (value)
        n[1 + i / 16] |= mask;
    else
        n[1 + i / 16] &= static_cast<BignumWord>(~mask);
}

// Decrements in place, so it needs a number of the caller's own, not the shared bignum_one. The
// count stays the same even if the top word becomes zero.
void bignum_minus_one(Bignum n)
{
    if (bignum_is_zero(n))
        abort();
    for (size_t i = 1; i <= n[0]; i++) {
        // A word that was zero wraps to 0xFFFF and borrows from the next; the first nonzero word
        // ends the loop. The words 0, 1 become 0xFFFF, 0.
        if (n[i]-- != 0)
            break;
    }
}

// Computes a * b + c, where c may be null for a plain product.
Bignum bignum_mul_add(const BignumWord *a, const BignumWord *b, const BignumWord *c)
{
    size_t an = trimmed_length(a), bn = trimmed_length(b);
    size_t cn = c ? trimmed_length(c) : 0;
    size_t rn = an + bn;
    if (cn > rn)
        rn = cn;
    // The sum can be one bit longer than the longer of product and c, so one more word holds the
    // final carry.
    rn += 1;
    Bignum r = bn_new(rn);
    words_mul(a + 1, an, b + 1, bn, r + 1);
    if (c) {
        Wide carry = 0;
        for (size_t i = 0; i < rn; i++) {
            Wide s = static_cast<Wide>(r[1 + i]) + (i < cn ? c[1 + i] : 0) + carry;
            r[1 + i] = static_cast<BignumWord>(s);
            carry = s >> 16;
        }
    }
    trim(r);
    return r;
}

Bignum bignum_mul(const BignumWord *a, const BignumWord *b)
{
    return bignum_mul_add(a, b, nullptr);
}

// Returns null for a zero modulus. The result keeps m's count, leading zeros included;
// bignum_mod_pow depends on this when it reads a fixed number of words from it.
Bignum bignum_mod(const BignumWord *a, const BignumWord *m)
{
    Divisor d;
    if (!divisor_init(d, m))
        return nullptr;
    Bignum r = bn_new(m[0]);
    divide_by(a + 1, trimmed_length(a), d, r + 1, nullptr);
    divisor_free(d);
    return r;
}

Bignum bignum_mod_mul(const BignumWord *a, const BignumWord *b, const BignumWord *m)
{
    if (bignum_is_zero(m))
        return nullptr;
    Bignum p = bignum_mul(a, b);
    Bignum r = bignum_mod(p, m);
    bignum_free(p);
    trim(r);
    return r;
}

// Square-and-multiply from the top bit of e down. A zero modulus gives null, and a zero exponent
// skips the loop, leaving 1 mod m.
Bignum bignum_mod_pow(const BignumWord *base, const BignumWord *e, const BignumWord *m)
{
    Divisor d;
    if (!divisor_init(d, m))
        return nullptr;
    const size_t n = d.n;

    // Reducing by the normalised modulus m' = m * 2^shift keeps every value
    // congruent modulo m, so the loop needs no shifting; one final reduction
    // by m gives the result.
    Bignum b = bignum_mod(base, m);
    BignumWord *acc = words_new(n);
    // Room for a full 2n-word product plus the zero top word that words_divide requires to be
    // below the divisor's top word.
    BignumWord *prod = words_new(2 * n + 1);
    acc[0] = 1;

    int top = static_cast<int>(bignum_bit_count(e)) - 1;
    for (int i = top; i >= 0; i--) {
        words_mul(acc, n, acc, n, prod);
        prod[2 * n] = 0;
        words_divide(prod, 2 * n + 1, d.v, n, nullptr);
        // The remainder is left in the low n words of prod, and these become the new accumulator.
        memcpy(acc, prod, n * sizeof(BignumWord));
        if ((e[1 + i / 16] >> (i % 16)) & 1) {
            words_mul(acc, n, b + 1, n, prod);
            prod[2 * n] = 0;
            words_divide(prod, 2 * n + 1, d.v, n, nullptr);
            memcpy(acc, prod, n * sizeof(BignumWord));
        }
    }

    Bignum accn = bn_new(n);
    memcpy(accn + 1, acc, n * sizeof(BignumWord));
    Bignum r = bignum_mod(accn, m);
    trim_keep_one(r);

    bignum_free(accn);
    bignum_free(b);
    words_free(acc, n);
    words_free(prod, 2 * n + 1);
    divisor_free(d);
    return r;
}

// Extended Euclid on m and a mod m. The coefficients x0 and x1 are kept as magnitudes with their
// alternating sign held apart, since a Bignum cannot be negative. Returns null if m is 0 or 1, or
// if no inverse exists.
Bignum bignum_mod_inverse(const BignumWord *a, const BignumWord *m)
{
    if (bignum_compare(m, bignum_one) <= 0)
        return nullptr;
    Bignum r0 = bignum_copy(m);
    Bignum r1 = bignum_mod(a, m);
    Bignum x0 = bignum_copy(bignum_zero);
    Bignum x1 = bignum_copy(bignum_one);
    int sign = 1;
    bool ok = true;

    while (bignum_compare(r1, bignum_one) != 0) {
        if (bignum_is_zero(r1)) {
            ok = false;  // gcd(a, m) > 1: there is no inverse
            break;
        }
        Divisor d;
        divisor_init(d, r1);
        Bignum rem = bn_new(d.n);
        Bignum q = nullptr;
        divide_by(r0 + 1, trimmed_length(r0), d, rem + 1, &q);
        divisor_free(d);
        trim(rem);

        // The magnitudes add because the signs alternate. For a = 3, m = 7 the first quotient is 2
        // with remainder 1, so x1 becomes 2 with sign -1 and the result is 7 - 2 = 5; 3 * 5 = 15
        // is 1 mod 7.
        Bignum xn = bignum_mul_add(q, x1, x0);
        bignum_free(q);
        bignum_free(r0);
        // Ownership moves along with the pointers: the old r0 and x0 are freed first, and r1 and
        // x1 take their places.
        r0 = r1;
        r1 = rem;
        bignum_free(x0);
        x0 = x1;
        x1 = xn;
        sign = -sign;
    }

    Bignum result = nullptr;
    if (ok) {
        if (sign > 0) {
            result = bignum_copy(x1);
        } else {
            // m - x1; x1 < m here.
            size_t n = m[0];
            result = bn_new(n);
            Wide borrow = 0;
            for (size_t i = 1; i <= n; i++) {
                Wide sub = (i <= x1[0] ? x1[i] : 0) + borrow;
                Wide mi = m[i];
                result[i] = static_cast<BignumWord>(mi - sub);
                borrow = mi < sub ? 1 : 0;
            }
        }
        trim(result);
    }
    bignum_free(r0);
    bignum_free(r1);
    bignum_free(x0);
    bignum_free(x1);
    return result;
}

Bignum bignum_shift_right(const BignumWord *a, unsigned k)
{
    unsigned bits = bignum_bit_count(a);
    // Shifting out every bit gives zero, and returning here also keeps bits - k below from
    // wrapping.
    if (k >= bits)
        return bn_new(0);
    size_t rn = (bits - k + 15) / 16;
    Bignum r = bn_new(rn);
    size_t wshift = k / 16;
    unsigned bshift = k % 16;
    for (size_t i = 0; i < rn; i++) {
        size_t src = 1 + i + wshift;
        Wide lo = src <= a[0] ? a[src] : 0;
        Wide hi = src + 1 <= a[0] ? a[src + 1] : 0;
        // Joining two neighbouring words lets one shift pull in the low bits of the upper word,
        // even when bshift is 0.
        Wide w = (hi << 16) | lo;
        r[1 + i] = static_cast<BignumWord>(w >> bshift);
    }
    trim(r);
    return r;
}

// Returns 2^bits - 1 for the bit length of n, the smallest all-ones number covering it; zero stays
// zero.
Bignum bignum_all_ones_mask(const BignumWord *n)
{
    Bignum r = bignum_copy(n);
    size_t top = trimmed_length(r);
    if (top == 0)
        return r;
    BignumWord w = r[top];
    // Copies the highest set bit into every position below it, so 0x0500 becomes 0x07FF.
    w |= w >> 1;
    w |= w >> 2;
    w |= w >> 4;
    w |= w >> 8;
    r[top] = w;
    for (size_t i = 1; i < top; i++)
        r[i] = 0xFFFF;
    return r;
}

size_t ssh1_bignum_wire_length(const BignumWord *n)
{
    return 2 + (bignum_bit_count(n) + 7) / 8;
}

// Writes a two-byte bit count, then the value in as few bytes as it needs, top byte first. The
// buffer must hold ssh1_bignum_wire_length bytes.
size_t ssh1_bignum_write(unsigned char *buffer, const BignumWord *n)
{
    unsigned bits = bignum_bit_count(n);
    if (bits > 0xFFFF)
        abort();  // no SSH-1 integer is this wide
    size_t len = (bits + 7) / 8;
    buffer[0] = static_cast<unsigned char>(bits >> 8);
    buffer[1] = static_cast<unsigned char>(bits);
    for (size_t i = 0; i < len; i++)
        buffer[2 + i] = static_cast<unsigned char>(bignum_get_byte(n, len - 1 - i));
    return 2 + len;
}

// Returns the bytes taken up by the number. With a null result it just measures, so a caller can
// step over it.
size_t ssh1_parse_bignum(const unsigned char *data, Bignum *result)
{
    unsigned bits = (static_cast<unsigned>(data[0]) << 8) | data[1];
    size_t len = (bits + 7) / 8;
    if (result)
        *result = bignum_from_big_endian(data + 2, len);
    return 2 + len;
}

// Checks that the header and the body it announces fit in the available bytes before parsing.
// Returning 0 means failure, with result untouched; a success is at least 2.
size_t ssh1_read_bignum(const unsigned char *data, size_t available, Bignum *result)
{
    if (available < 2)
        return 0;
    unsigned bits = (static_cast<unsigned>(data[0]) << 8) | data[1];
    if (2 + (bits + 7) / 8 > available)
        return 0;
    return ssh1_parse_bignum(data, result);
}

size_t ssh2_mpint_length(const BignumWord *n)
{
    // Adding 8 rather than 7 reserves a leading zero byte when the bit length is a multiple of 8,
    // since a set top bit would mark an mpint as negative. 0x7F takes one byte, but 0x80 takes
    // two: 00 80.
    return 4 + (bignum_bit_count(n) + 8) / 8;
}

size_t ssh2_mpint_write(unsigned char *buffer, const BignumWord *n)
{
    size_t len = (bignum_bit_count(n) + 8) / 8;
    buffer[0] = static_cast<unsigned char>(len >> 24);
    buffer[1] = static_cast<unsigned char>(len >> 16);
    buffer[2] = static_cast<unsigned char>(len >> 8);
    buffer[3] = static_cast<unsigned char>(len);
    for (size_t i = 0; i < len; i++)
        buffer[4 + i] = static_cast<unsigned char>(bignum_get_byte(n, len - 1 - i));
    return 4 + len;
}

namespace {

// Feeds a number to a hash in its SSH-2 form, length prefix included. Encodings of up to 256 bytes
// use the stack, larger ones the heap.
template <typename State, void (*Update)(State *, const void *, size_t)>
void hash_add_mpint(State *state, const BignumWord *n)
{
    size_t total = ssh2_mpint_length(n);
    unsigned char small[256];
    unsigned char *buf = total <= sizeof small ? small : static_cast<unsigned char *>(safe_malloc(total));
    ssh2_mpint_write(buf, n);
    Update(state, buf, total);
    secure_wipe(buf, total);  // the integer may be a secret exponent
    if (buf != small)
        safe_free(buf);
}

}  // namespace

void sha1_add_mpint(Sha1State *state, const BignumWord *n)
{
    hash_add_mpint<Sha1State, sha1_update>(state, n);
}

void sha512_add_mpint(Sha512State *state, const BignumWord *n)
{
    hash_add_mpint<Sha512State, sha512_update>(state, n);
}

// Returns lowercase hex without leading zeros, and "0" for zero. The string comes from safe_malloc
// and belongs to the caller.
char *bignum_to_hex(const BignumWord *n)
{
    static const char digits[] = "0123456789abcdef";
    unsigned bits = bignum_bit_count(n);
    size_t nd = bits ? (bits + 3) / 4 : 1;
    char *s = static_cast<char *>(safe_malloc(nd + 1));
    for (size_t i = 0; i < nd; i++) {
        size_t nib = nd - 1 - i;
        unsigned byte = bignum_get_byte(n, nib / 2);
        // Digit nib counts from the least significant end, and odd ones are the upper half of
        // their byte. For 0x1F, nib 1 gives '1' and nib 0 gives 'f'.
        s[i] = digits[(nib & 1) ? (byte >> 4) : (byte & 0xF)];
    }
    s[nd] = 0;
    return s;
}
