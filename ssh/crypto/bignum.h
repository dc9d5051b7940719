// Arbitrary-size non-negative integers for RSA, DSA, Diffie-Hellman and the
// SSH-1/SSH-2 integer wire forms.
//
// A Bignum is a heap array of 16-bit words: element 0 holds the number of
// value words n, elements 1..n the value, least significant word first.
// Every routine that returns a Bignum returns a new one owned by the caller
// (release it with bignum_free). Memory is wiped before it is released.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint16_t BignumWord;
typedef BignumWord *Bignum;

// Shared read-only constants: 0 (no value words) and 1 (one word).
// Never freed or changed; bignum_free ignores them.
extern const Bignum bignum_zero;
extern const Bignum bignum_one;

// Largest number of value words a Bignum can hold (the count is one word).
constexpr size_t BIGNUM_MAX_WORDS = 0xFFFF;

// Creation and release.
Bignum bignum_copy(const BignumWord *n);
void bignum_free(Bignum n);  // null and the two constants are ignored
// (count + 1) / 2 words, trimmed; a zero value keeps one word unless count
// is 0. Leading zero bytes do not count against BIGNUM_MAX_WORDS; a value
// wider than that aborts (callers bound their lengths first).
Bignum bignum_from_big_endian(const unsigned char *bytes, size_t count);
Bignum bignum_power_of_two(unsigned k);  // k / 16 + 1 words, not trimmed

// Inspection.
unsigned bignum_bit_count(const BignumWord *n);
unsigned bignum_get_byte(const BignumWord *n, size_t i);  // byte 0 least significant
int bignum_compare(const BignumWord *a, const BignumWord *b);  // -1, 0, 1
bool bignum_is_zero(const BignumWord *n);

// Changes in place.
void bignum_put_bit(Bignum n, unsigned i, int value);  // i must lie inside the value words
void bignum_minus_one(Bignum n);                       // n must not be 0

// Arithmetic; each returns a new integer. The modular routines return null
// when the modulus is zero (nothing to reduce by), never dividing by it.
Bignum bignum_mul(const BignumWord *a, const BignumWord *b);
Bignum bignum_mul_add(const BignumWord *a, const BignumWord *b, const BignumWord *c);  // c may be null
Bignum bignum_mod(const BignumWord *a, const BignumWord *m);  // keeps the words of m
Bignum bignum_mod_mul(const BignumWord *a, const BignumWord *b, const BignumWord *m);
Bignum bignum_mod_pow(const BignumWord *base, const BignumWord *e, const BignumWord *m);
// x with a*x = 1 (mod m), 0 < x < m; null when no such x exists (gcd(a, m) > 1,
// m below 2).
Bignum bignum_mod_inverse(const BignumWord *a, const BignumWord *m);
Bignum bignum_shift_right(const BignumWord *a, unsigned k);
Bignum bignum_all_ones_mask(const BignumWord *n);

// SSH-1 integer: 2-byte big-endian bit count b, then (b + 7) / 8 bytes.
size_t ssh1_bignum_wire_length(const BignumWord *n);
size_t ssh1_bignum_write(unsigned char *buffer, const BignumWord *n);
// The caller guarantees that the whole integer is in `data`.
size_t ssh1_parse_bignum(const unsigned char *data, Bignum *result);
// Bounded form for untrusted data: returns the length, or 0 (and no result)
// when fewer than `available` bytes hold the integer.
size_t ssh1_read_bignum(const unsigned char *data, size_t available, Bignum *result);

// Length of the SSH-2 mpint string form: 4 + (bit count + 8) / 8.
size_t ssh2_mpint_length(const BignumWord *n);

// Writes the SSH-2 mpint string form (4-byte length, then the bytes) and
// returns its length, ssh2_mpint_length(n).
size_t ssh2_mpint_write(unsigned char *buffer, const BignumWord *n);

// Feed an integer to a digest in SSH-2 mpint form: 4-byte big-endian length
// L = (bit count + 8) / 8, then its L lowest bytes, most significant first.
struct Sha1State;
struct Sha512State;
void sha1_add_mpint(Sha1State *state, const BignumWord *n);
void sha512_add_mpint(Sha512State *state, const BignumWord *n);

// Lowercase hexadecimal without leading zeros (at least one digit); new
// text from safe_malloc.
char *bignum_to_hex(const BignumWord *n);
