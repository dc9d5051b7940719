// Reading and writing the SSH-2 wire forms of keys and signatures (shared by
// the RSA and DSA modules).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "crypto/bignum.h"

// Integers in key blobs above this many bytes are refused: no real key is
// that large, and the arithmetic on one would take unbounded time.
constexpr int KEY_MAX_INTEGER_BYTES = 2049;  // 16384 bits and a sign byte

struct BlobReader {
    const unsigned char *p;
    int remaining;
};

// "string": 4-byte big-endian length and that many bytes. False (and the
// reader left as it was) when fewer than 4 bytes remain or the length
// exceeds what remains.
bool blob_get_string(BlobReader &r, const unsigned char **data, int *length);
// An mpint string; the value 0 for length 0. With `reject_negative`, a first
// byte with its top bit set fails. Null on failure.
Bignum blob_get_mpint(BlobReader &r, bool reject_negative);
// True when the string is exactly `text`.
bool blob_string_is(const unsigned char *data, int length, const char *text);

// The private key's wire form: the parts as mpints, one after another. Writes
// them when the buffer holds them all; the length they need either way.
int mpint_parts_to_blob(const BignumWord *const *parts, size_t count, unsigned char *buffer, int size);

// The MD5 of the bytes as a key's fingerprint is shown: "xx:xx:...".
std::string md5_colon_hex(const unsigned char *data, size_t length);

// Builds a blob in one buffer from safe_malloc.
class BlobWriter {
  public:
    void add_string(const void *data, size_t length);
    void add_string(const char *text) { add_string(text, strlen(text)); }
    void add_mpint(const BignumWord *n);
    void add_uint32(uint32_t v);
    // Hands the buffer to the caller (null-safe when empty).
    unsigned char *release(int *length);
    ~BlobWriter();

  private:
    void reserve(size_t more);
    unsigned char *buf_ = nullptr;
    size_t len_ = 0, cap_ = 0;
};

// Bytes of n, big-endian, without leading zero bytes (empty for 0).
size_t bignum_magnitude_length(const BignumWord *n);
void bignum_write_magnitude(unsigned char *out, const BignumWord *n, size_t length);

// 2 <= n <= limit.
bool bignum_in_range_2_to(const BignumWord *n, const BignumWord *limit);
