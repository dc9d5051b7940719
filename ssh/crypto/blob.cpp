/*
 * Reads and builds the length-prefixed fields of SSH key blobs, with helpers that format integers
 * and MD5 digests. A reader is a cursor: a successful get moves it past one field, a failed one
 * leaves it in place. A writer appends to a growing heap buffer, which release hands to the caller
 * and the destructor otherwise wipes and frees.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "crypto/hash.h"
#include "crypto/pubkey_internal.h"
#include "util/misc.h"

namespace {

uint32_t read_be32(const unsigned char *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool blob_get_string(BlobReader &r, const unsigned char **data, int *length)
{
    if (r.remaining < 4)
        return false;
    uint32_t len = read_be32(r.p);
    // Subtracting 4 from the known remainder, rather than adding it to len, keeps a length such as
    // 0xFFFFFFFF from wrapping round and passing the check.
    if (len > static_cast<uint32_t>(r.remaining - 4))
        return false;
    *data = r.p + 4;
    *length = static_cast<int>(len);
    r.p += 4 + len;
    r.remaining -= 4 + static_cast<int>(len);
    return true;
}

Bignum blob_get_mpint(BlobReader &r, bool reject_negative)
{
    BlobReader saved = r;
    const unsigned char *data;
    int length;
    if (!blob_get_string(r, &data, &length))
        return nullptr;
    if ((reject_negative && length > 0 && (data[0] & 0x80)) || length > KEY_MAX_INTEGER_BYTES) {
        // The string has already been consumed here, so the cursor goes back to its length word; a
        // null result then means that nothing was read.
        r = saved;
        return nullptr;
    }
    return bignum_from_big_endian(data, static_cast<size_t>(length));
}

bool blob_string_is(const unsigned char *data, int length, const char *text)
{
    size_t n = strlen(text);
    return static_cast<size_t>(length) == n && memcmp(data, text, n) == 0;
}

void BlobWriter::reserve(size_t more)
{
    if (len_ + more <= cap_)
        return;
    // Doubling the needed size keeps repeated appends cheap: a first 4-byte append allocates 4 * 2
    // + 64 = 72 bytes.
    size_t cap = (len_ + more) * 2 + 64;
    unsigned char *nb = static_cast<unsigned char *>(safe_malloc(cap));
    if (buf_) {
        memcpy(nb, buf_, len_);
        secure_wipe(buf_, cap_);  // blobs may hold private integers
        safe_free(buf_);
    }
    buf_ = nb;
    cap_ = cap;
}

void BlobWriter::add_uint32(uint32_t v)
{
    reserve(4);
    buf_[len_++] = static_cast<unsigned char>(v >> 24);
    buf_[len_++] = static_cast<unsigned char>(v >> 16);
    buf_[len_++] = static_cast<unsigned char>(v >> 8);
    buf_[len_++] = static_cast<unsigned char>(v);
}

void BlobWriter::add_string(const void *data, size_t length)
{
    add_uint32(static_cast<uint32_t>(length));
    reserve(length);
    if (length)
        memcpy(buf_ + len_, data, length);
    len_ += length;
}

void BlobWriter::add_mpint(const BignumWord *n)
{
    size_t total = ssh2_mpint_length(n);
    reserve(total);
    ssh2_mpint_write(buf_ + len_, n);
    len_ += total;
}

unsigned char *BlobWriter::release(int *length)
{
    reserve(1);  // a valid pointer even for an empty blob
    unsigned char *b = buf_;
    *length = static_cast<int>(len_);
    // Clearing the fields keeps the destructor off the buffer and leaves the writer empty, ready
    // for another blob.
    buf_ = nullptr;
    len_ = cap_ = 0;
    return b;
}

BlobWriter::~BlobWriter()
{
    if (buf_) {
        secure_wipe(buf_, cap_);
        safe_free(buf_);
    }
}

size_t bignum_magnitude_length(const BignumWord *n)
{
    return (bignum_bit_count(n) + 7) / 8;
}

void bignum_write_magnitude(unsigned char *out, const BignumWord *n, size_t length)
{
    for (size_t i = 0; i < length; i++)
        out[i] = static_cast<unsigned char>(bignum_get_byte(n, length - 1 - i));
}

bool bignum_in_range_2_to(const BignumWord *n, const BignumWord *limit)
{
    return bignum_compare(n, bignum_one) > 0 && bignum_compare(n, limit) <= 0;
}

int mpint_parts_to_blob(const BignumWord *const *parts, size_t count, unsigned char *buffer, int size)
{
    size_t total = 0;
    for (size_t i = 0; i < count; i++)
        total += ssh2_mpint_length(parts[i]);
    // With a null or too small buffer nothing is written, yet the full size is still returned, so
    // a caller can measure first and then allocate.
    if (buffer && total <= static_cast<size_t>(size < 0 ? 0 : size)) {
        unsigned char *p = buffer;
        for (size_t i = 0; i < count; i++)
            p += ssh2_mpint_write(p, parts[i]);
    }
    return static_cast<int>(total);
}

std::string md5_colon_hex(const unsigned char *data, size_t length)
{
    Md5State md5;
    unsigned char digest[16];
    md5_init(&md5);
    md5_update(&md5, data, length);
    md5_final(digest, &md5);
    std::string s;
    char t[4];
    // Only the first byte goes without a colon, so the 16 bytes give 47 characters.
    for (int i = 0; i < 16; i++) {
        snprintf(t, sizeof t, i ? ":%02x" : "%02x", digest[i]);
        s += t;
    }
    return s;
}
