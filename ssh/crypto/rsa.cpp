// RSA: "ssh-rsa" keys and PKCS #1 v1.5 SHA-1 signatures for SSH-2, and the
// SSH-1 operations (key data, session-key encryption, the private
// operation, fingerprints).
#include <cstring>
#include <string>

#include "crypto/hash.h"
#include "crypto/random_pool.h"
#include "crypto/pubkey.h"
#include "crypto/pubkey_internal.h"
#include "util/misc.h"

namespace {

// DER DigestInfo header for SHA-1, preceded by the zero separator.
const unsigned char kSha1Prefix[16] = {0x00, 0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B,
                                       0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00, 0x04, 0x14};

// Give up on blinding after this many unusable values (a valid key needs
// about two); only a key that is not an RSA key at all gets here.
const int kMaxBlindingAttempts = 1000;

// Sets the floor for public keys accepted by the parsers below: a modulus of at least 512 bits and
// an exponent of at least 3. The 512-bit floor also keeps the size arithmetic in
// rsa2_make_signature from going below zero, since that needs a block of at least 37 bytes.
bool public_part_acceptable(const RsaKey *key)
{
    Bignum three = bignum_from_big_endian(reinterpret_cast<const unsigned char *>("\x03"), 1);
    bool ok = bignum_bit_count(key->modulus) >= 512 && bignum_compare(key->public_exponent, three) >= 0;
    bignum_free(three);
    return ok;
}

// Overwrites the pointers without freeing what they refer to, so the record must not own anything
// when this runs.
void clear_key(RsaKey *key)
{
    memset(key, 0, sizeof *key);
}

// The record starts with null pointers, which lets a parser that fails halfway hand it to
// free_key_record with only some parts filled in.
RsaKey *new_rsa_key()
{
    RsaKey *key = static_cast<RsaKey *>(safe_malloc(sizeof(RsaKey)));
    clear_key(key);
    return key;
}

// Rounds the bit count up to whole bytes: 2047 bits give (2047 + 7) / 8 = 256 bytes, and 1025 bits
// give 129. Call it after the modulus has been set.
void set_sizes(RsaKey *key)
{
    key->stated_bits = bignum_bit_count(key->modulus);
    key->modulus_bytes = (key->stated_bits + 7) / 8;
}

// For records allocated by new_rsa_key. The order matters: rsa_free_key needs the pointers that
// the wipe then clears, and the record itself goes last.
void free_key_record(RsaKey *key)
{
    rsa_free_key(key);
    secure_wipe(key, sizeof *key);
    safe_free(key);
}

// Tests presence, not consistency; rsa_verify checks that the numbers belong together.
bool has_private(const RsaKey *key)
{
    return key->private_exponent && key->p && key->q && key->q_inverse;
}

std::string rsa_hex_of(const BignumWord *n)
{
    char *h = bignum_to_hex(n);
    std::string s = h;
    safe_free(h);
    return s;
}

char *dup_std(const std::string &s)
{
    return dup_string(s.c_str());
}

// --- PublicKeyAlgorithm operations ------------------------------------------

void *rsa2_key_from_public_blob(const unsigned char *blob, int length)
{
    if (!blob || length < 0)
        return nullptr;
    BlobReader r{blob, length};
    const unsigned char *name;
    int name_len;
    if (!blob_get_string(r, &name, &name_len) || !blob_string_is(name, name_len, "ssh-rsa"))
        return nullptr;
    // From here on the record owns whatever has been read, so each failure path must go through
    // free_key_record.
    RsaKey *key = new_rsa_key();
    // The exponent precedes the modulus in this blob. If it can't be read, the modulus is left
    // null and the single test below covers both failures.
    key->public_exponent = blob_get_mpint(r, false);
    key->modulus = key->public_exponent ? blob_get_mpint(r, false) : nullptr;
    if (!key->modulus || !public_part_acceptable(key)) {
        free_key_record(key);
        return nullptr;
    }
    set_sizes(key);
    return key;
}

void rsa2_release_key(void *key)
{
    if (key)
        free_key_record(static_cast<RsaKey *>(key));
}

// rsa_string_length already counts the terminator, so its result is the exact size to allocate.
// The caller owns the string.
char *rsa2_cache_text(void *key)
{
    RsaKey *k = static_cast<RsaKey *>(key);
    char *s = static_cast<char *>(safe_malloc(static_cast<size_t>(rsa_string_length(k))));
    rsa_format_string(s, k);
    return s;
}

// Writes name, exponent, modulus, the order in which rsa2_key_from_public_blob reads them. The
// fingerprint hashes these same bytes, so changing the layout would change fingerprints too.
unsigned char *rsa2_make_public_blob(void *key, int *length)
{
    RsaKey *k = static_cast<RsaKey *>(key);
    BlobWriter w;
    w.add_string("ssh-rsa");
    w.add_mpint(k->public_exponent);
    w.add_mpint(k->modulus);
    return w.release(length);
}

// The order d, p, q, q_inverse must match the parts list in rsa2_key_from_blobs. A key with only
// public parts yields null and leaves *length unset.
unsigned char *rsa2_make_private_blob(void *key, int *length)
{
    RsaKey *k = static_cast<RsaKey *>(key);
    if (!has_private(k))
        return nullptr;
    BlobWriter w;
    w.add_mpint(k->private_exponent);
    w.add_mpint(k->p);
    w.add_mpint(k->q);
    w.add_mpint(k->q_inverse);
    return w.release(length);
}

// Builds the public half first, then attaches the private numbers to the same record. The result
// is null unless both blobs parse and rsa_verify finds that the halves fit together.
void *rsa2_key_from_blobs(const unsigned char *public_blob, int public_length, const unsigned char *private_blob,
                          int private_length)
{
    RsaKey *key = static_cast<RsaKey *>(rsa2_key_from_public_blob(public_blob, public_length));
    if (!key)
        return nullptr;
    if (!private_blob || private_length < 0) {
        free_key_record(key);
        return nullptr;
    }
    BlobReader r{private_blob, private_length};
    Bignum *parts[] = {&key->private_exponent, &key->p, &key->q, &key->q_inverse};
    for (Bignum *part : parts) {
        *part = blob_get_mpint(r, false);
        if (!*part) {
            free_key_record(key);
            return nullptr;
        }
    }
    if (!rsa_verify(key)) {
        free_key_record(key);
        return nullptr;
    }
    return key;
}

// Reads one key from the front of a longer buffer. On success *blob and *length are moved past the
// key so that the caller can read what follows; on failure both keep their old values.
void *rsa2_key_from_full_blob(const unsigned char **blob, int *length)
{
    BlobReader r{*blob, *length};
    RsaKey *key = new_rsa_key();
    // This layout differs from the other blobs: the modulus comes before the exponent, and
    // q_inverse before p and q. rsa2_key_to_full_blob lists the parts in the same order, and the
    // two must change together.
    Bignum *parts[] = {&key->modulus, &key->public_exponent, &key->private_exponent,
                       &key->q_inverse, &key->p, &key->q};
    for (Bignum *part : parts) {
        *part = blob_get_mpint(r, false);
        if (!*part) {
            free_key_record(key);
            return nullptr;
        }
    }
    if (!public_part_acceptable(key)) {
        free_key_record(key);
        return nullptr;
    }
    set_sizes(key);
    *blob = r.p;
    *length = r.remaining;
    return key;
}

// Returns 0 when private parts are absent; otherwise the result is whatever mpint_parts_to_blob
// reports for the given buffer and size.
int rsa2_key_to_full_blob(void *key, unsigned char *buffer, int size)
{
    RsaKey *k = static_cast<RsaKey *>(key);
    if (!has_private(k))
        return 0;
    const BignumWord *parts[] = {k->modulus, k->public_exponent, k->private_exponent, k->q_inverse, k->p, k->q};
    return mpint_parts_to_blob(parts, sizeof parts / sizeof parts[0], buffer, size);
}

// Parses the blob into a temporary key just to measure its modulus, so a blob that the parser
// rejects gives 0.
int rsa2_blob_bits(const unsigned char *blob, int length)
{
    RsaKey *key = static_cast<RsaKey *>(rsa2_key_from_public_blob(blob, length));
    if (!key)
        return 0;
    int bits = static_cast<int>(bignum_bit_count(key->modulus));
    free_key_record(key);
    return bits;
}

// Joins the algorithm name, the modulus bit count and the MD5 of the public blob, as in "ssh-rsa
// 2048 " followed by the colon-separated hex. The caller owns the returned string.
char *rsa2_fingerprint_text(void *key)
{
    RsaKey *k = static_cast<RsaKey *>(key);
    int length;
    unsigned char *blob = rsa2_make_public_blob(k, &length);
    std::string text = "ssh-rsa " + std::to_string(bignum_bit_count(k->modulus)) + " " +
                       md5_colon_hex(blob, static_cast<size_t>(length));
    safe_free(blob);
    return dup_std(text);
}

// Raises the signature to the public exponent and compares the result, byte by byte, with the
// padded block that rsa2_make_signature would build for this data. Returns 1 on a match and 0
// otherwise, including for malformed input.
int rsa2_check_signature(void *key, const unsigned char *signature, int signature_length, const unsigned char *data,
                         int data_length)
{
    RsaKey *k = static_cast<RsaKey *>(key);
    if (!k || !k->modulus || !signature || signature_length < 0 || data_length < 0)
        return 0;
    BlobReader r{signature, signature_length};
    const unsigned char *name;
    int name_len;
    if (!blob_get_string(r, &name, &name_len) || !blob_string_is(name, name_len, "ssh-rsa"))
        return 0;
    Bignum in = blob_get_mpint(r, false);
    if (!in)
        return 0;
    Bignum out = bignum_mod_pow(in, k->public_exponent, k->modulus);
    bignum_free(in);

    unsigned char hash[20];
    sha1_buffer(data, static_cast<size_t>(data_length), hash);
    // Byte 0 is the least significant, so the block is checked from index b - 1 downwards. For
    // 2048 bits b is 256: byte 255 is 0, byte 254 is 1, bytes 253 to 36 are 0xFF, 35 to 20 hold
    // the prefix and 19 to 0 the hash.
    size_t b = (bignum_bit_count(k->modulus) + 7) / 8;
    // Two leading bytes plus 36 for prefix and hash make 38. This bound must come before the
    // loops, because b - 2 and b - 3 are unsigned and would wrap for a tiny modulus.
    bool ok = b >= 38;
    if (ok) {
        ok = bignum_get_byte(out, b - 1) == 0 && bignum_get_byte(out, b - 2) == 1;
        for (size_t i = b - 3; ok && i >= 36; i--)
            ok = bignum_get_byte(out, i) == 0xFF;
        for (int i = 0; ok && i < 16; i++)
            ok = bignum_get_byte(out, 35 - i) == kSha1Prefix[i];
        for (int i = 0; ok && i < 20; i++)
            ok = bignum_get_byte(out, 19 - i) == hash[i];
    }
    bignum_free(out);
    return ok ? 1 : 0;
}

// Hashes the data, pads the hash to the size of the modulus and applies the private exponent
// through rsa_blinded_decrypt. Returns null if private parts are missing, the length is negative
// or the blinding finds no usable value.
unsigned char *rsa2_make_signature(void *key, const unsigned char *data, int data_length, int *length)
{
    RsaKey *k = static_cast<RsaKey *>(key);
    if (!has_private(k) || data_length < 0)
        return nullptr;
    unsigned char hash[20];
    sha1_buffer(data, static_cast<size_t>(data_length), hash);

    // The block leaves out the leading zero byte, which makes no difference to the number. For
    // 2048 bits n is 2047 / 8 = 255: one 0x01, 218 bytes of 0xFF, 16 of prefix and 20 of hash.
    size_t n = (bignum_bit_count(k->modulus) - 1) / 8;
    unsigned char *block = static_cast<unsigned char *>(safe_malloc(n));
    block[0] = 0x01;
    memset(block + 1, 0xFF, n - 37);
    memcpy(block + n - 36, kSha1Prefix, 16);
    memcpy(block + n - 20, hash, 20);
    Bignum m = bignum_from_big_endian(block, n);
    safe_free(block);

    Bignum s = rsa_blinded_decrypt(m, k);
    bignum_free(m);
    if (!s)
        return nullptr;
    // The signature is written at its natural length, so one with leading zero bytes comes out
    // shorter than the modulus. The allocation below asks for at least one byte.
    size_t slen = bignum_magnitude_length(s);
    unsigned char *bytes = static_cast<unsigned char *>(safe_malloc(slen ? slen : 1));
    bignum_write_magnitude(bytes, s, slen);
    bignum_free(s);

    BlobWriter w;
    w.add_string("ssh-rsa");
    w.add_string(bytes, slen);
    safe_free(bytes);
    return w.release(length);
}

// The blinding stream: SHA-512 blocks keyed by the private exponent, a
// counter and the message.
class BlindingStream {
  public:
    // Keeps the two pointers without copying the numbers, so d and m must outlive the stream.
    BlindingStream(const BignumWord *d, const BignumWord *m) : d_(d), m_(m) {}
    ~BlindingStream() { secure_wipe(out_, sizeof out_); }

    unsigned next_byte()
    {
        if (pos_ == 64)
            refill();
        return out_[pos_++];
    }

  private:
    // Hashes label, counter and d first, then hashes that digest together with m. The same key and
    // message therefore give the same stream again, while the counter makes successive 64-byte
    // blocks differ.
    void refill()
    {
        static const char label[] = "RSA deterministic blinding";  // 26 bytes used
        unsigned char d_hash[64];
        unsigned char counter[4] = {static_cast<unsigned char>(counter_ >> 24), static_cast<unsigned char>(counter_ >> 16),
                                    static_cast<unsigned char>(counter_ >> 8), static_cast<unsigned char>(counter_)};
        Sha512State s;
        sha512_init(&s);
        sha512_update(&s, label, 26);
        sha512_update(&s, counter, 4);
        sha512_add_mpint(&s, d_);
        sha512_final(&s, d_hash);
        counter_++;
        sha512_init(&s);
        sha512_update(&s, d_hash, 64);
        sha512_add_mpint(&s, m_);
        sha512_final(&s, out_);
        secure_wipe(&s, sizeof s);
        secure_wipe(d_hash, sizeof d_hash);
        pos_ = 0;
    }

    const BignumWord *d_, *m_;
    unsigned char out_[64] = {};
    // Starting at the end of the buffer makes the first next_byte call refill, so the zeroed out_
    // is not handed out.
    int pos_ = 64;
    uint32_t counter_ = 0;
};

}  // namespace

// Computes m^d mod n without raising m itself to d: m is multiplied by r^e first, and the extra
// factor r is divided out afterwards. With n = 33, e = 3, d = 7, m = 2, r = 5: r^e is 26, the
// blinded value 19, its 7th power 13, and 13 times the inverse 20 gives 29, which is 2^7 mod 33.
// The caller frees the result; null means unusable input.
Bignum rsa_blinded_decrypt(const BignumWord *m, RsaKey *key)
{
    if (!key || !key->modulus || !key->private_exponent || bignum_is_zero(key->modulus))
        return nullptr;
    const BignumWord *n = key->modulus;
    const unsigned bits = bignum_bit_count(n);
    BlindingStream stream(key->private_exponent, m);

    Bignum r = nullptr, r_inverse = nullptr;
    for (int attempt = 0; attempt < kMaxBlindingAttempts && !r_inverse; attempt++) {
        // Copying n provides a number with room for the same bits; the loop below overwrites each
        // of them, from the top down, taking every stream byte from its low bit.
        r = bignum_copy(n);
        unsigned byte = 0;
        int left = 0;
        for (unsigned i = bits; i-- > 0;) {
            if (left == 0) {
                byte = stream.next_byte();
                left = 8;
            }
            bignum_put_bit(r, i, byte & 1);
            byte >>= 1;
            left--;
        }
        // r must lie between 1 and n - 1 and have an inverse, or the factor could not be removed
        // at the end. A rejected candidate is freed, and the next attempt continues further along
        // the stream.
        if (!bignum_is_zero(r) && bignum_compare(r, n) < 0)
            r_inverse = bignum_mod_inverse(r, n);
        if (!r_inverse) {
            bignum_free(r);
            r = nullptr;
        }
    }
    if (!r_inverse)
        return nullptr;

    Bignum r_e = bignum_mod_pow(r, key->public_exponent, n);
    Bignum blinded = bignum_mod_mul(m, r_e, n);
    Bignum powered = bignum_mod_pow(blinded, key->private_exponent, n);
    Bignum result = bignum_mod_mul(powered, r_inverse, n);
    bignum_free(r);
    bignum_free(r_inverse);
    bignum_free(r_e);
    bignum_free(blinded);
    bignum_free(powered);
    return result;
}

Bignum rsa_decrypt(const BignumWord *m, RsaKey *key)
{
    return rsa_blinded_decrypt(m, key);
}

// Reads a 32-bit stated size and two SSH-1 numbers, whose order the caller gives. Returns the
// bytes consumed, or 0 on failure. With a null key it merely measures the data and finds the
// modulus, skipping the strength check.
int rsa_make_key(const unsigned char *data, int length, RsaKey *key, const unsigned char **modulus_at, int order)
{
    if (!data || length < 4)
        return 0;
    uint32_t stated = (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
    size_t pos = 4;
    Bignum first = nullptr, second = nullptr;
    size_t used = ssh1_read_bignum(data + pos, static_cast<size_t>(length) - pos, key ? &first : nullptr);
    if (!used)
        return 0;
    // Skips the two-byte bit count in front of the number, so *modulus_at points at the magnitude
    // bytes inside the caller's data.
    const unsigned char *first_at = data + pos + 2;
    pos += used;
    used = ssh1_read_bignum(data + pos, static_cast<size_t>(length) - pos, key ? &second : nullptr);
    if (!used) {
        bignum_free(first);
        return 0;
    }
    const unsigned char *second_at = data + pos + 2;
    pos += used;

    bool modulus_first = order == RSA_MODULUS_FIRST;
    const unsigned char *mod_at = modulus_first ? first_at : second_at;
    // Reads the bit count back from the two bytes before the magnitude: 0x04 0x00 is 1024 bits, so
    // modulus_bytes becomes 128. The separately stated size is stored but not used for this.
    unsigned mod_bits = (static_cast<unsigned>(mod_at[-2]) << 8) | mod_at[-1];
    if (key) {
        // Old contents are dropped without being freed, so pass a record that owns nothing.
        clear_key(key);
        key->stated_bits = stated;
        key->modulus = modulus_first ? first : second;
        key->public_exponent = modulus_first ? second : first;
        key->modulus_bytes = (mod_bits + 7) / 8;
        if (!public_part_acceptable(key)) {
            rsa_free_key(key);
            return 0;
        }
    }
    if (modulus_at)
        *modulus_at = mod_at;
    return static_cast<int>(pos);
}

// Adds the private exponent to a key that already exists. The old exponent is released only after
// the new one has been read, so a failed read leaves the key as it was.
int rsa_make_private(const unsigned char *data, int length, RsaKey *key)
{
    if (!data || length < 0)
        return 0;
    Bignum d = nullptr;
    size_t used = ssh1_read_bignum(data, static_cast<size_t>(length), &d);
    if (!used)
        return 0;
    bignum_free(key->private_exponent);
    key->private_exponent = d;
    return static_cast<int>(used);
}

// Encrypts in place: the message occupies the first length bytes, and the buffer must have room
// for modulus_bytes, all of which are overwritten with big-endian ciphertext. Returns 0, with the
// buffer untouched, if the message doesn't fit.
int rsa_encrypt(unsigned char *buffer, int length, RsaKey *key)
{
    const size_t mb = key->modulus_bytes;
    // The 11 bytes are 0, 2, at least eight padding bytes and the closing zero.
    if (length < 0 || static_cast<size_t>(length) + 11 > mb || bignum_is_zero(key->modulus))
        return 0;
    const size_t len = static_cast<size_t>(length);
    // The ranges may overlap, hence memmove. With a 128-byte modulus and a 32-byte message, the
    // message goes to 96..127, the zero to 95 and the padding to 2..94.
    memmove(buffer + mb - len, buffer, len);
    buffer[0] = 0;
    buffer[1] = 2;
    for (size_t i = 2; i < mb - len - 1; i++) {
        // Padding bytes must not be zero, because the first zero after the 2 marks where the
        // message starts.
        unsigned char b;
        do
            b = static_cast<unsigned char>(pool_next_byte());
        while (b == 0);
        buffer[i] = b;
    }
    buffer[mb - len - 1] = 0;

    Bignum m = bignum_from_big_endian(buffer, mb);
    Bignum c = bignum_mod_pow(m, key->public_exponent, key->modulus);
    bignum_free(m);
    for (size_t i = 0; i < mb; i++)
        buffer[i] = static_cast<unsigned char>(bignum_get_byte(c, mb - 1 - i));
    bignum_free(c);
    return 1;
}

int rsa_string_length(RsaKey *key)
{
    // "0x" e ",0x" n and the terminator.
    unsigned eb = bignum_bit_count(key->public_exponent), nb = bignum_bit_count(key->modulus);
    // Four bits per hex digit, rounded up, with one digit for zero: 65537 has 17 bits and takes 5
    // digits, "10001".
    size_t ed = eb ? (eb + 3) / 4 : 1, nd = nb ? (nb + 3) / 4 : 1;
    return static_cast<int>(2 + ed + 3 + nd + 1);
}

// The buffer must hold rsa_string_length(key) bytes; no size is checked here.
void rsa_format_string(char *buffer, RsaKey *key)
{
    std::string s = "0x" + rsa_hex_of(key->public_exponent) + ",0x" + rsa_hex_of(key->modulus);
    memcpy(buffer, s.c_str(), s.size() + 1);
}

// Hashes the raw modulus bytes followed by the exponent bytes, without length fields, and writes
// bit count, hash and optional comment. The text is cut to fit size and is terminated whenever
// size isn't 0.
void rsa_ssh1_fingerprint(char *buffer, size_t size, RsaKey *key)
{
    if (size == 0)
        return;
    size_t nlen = bignum_magnitude_length(key->modulus), elen = bignum_magnitude_length(key->public_exponent);
    unsigned char *bytes = static_cast<unsigned char *>(safe_malloc(nlen + elen + 1));
    bignum_write_magnitude(bytes, key->modulus, nlen);
    bignum_write_magnitude(bytes + nlen, key->public_exponent, elen);
    std::string text = std::to_string(bignum_bit_count(key->modulus)) + " " + md5_colon_hex(bytes, nlen + elen);
    safe_free(bytes);
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    // Requires room for the space and at least one character of the comment, so the text doesn't
    // end in a bare space.
    if (key->comment && n + 1 < size - 1) {
        std::string tail = std::string(" ") + key->comment;
        size_t m = tail.size() < size - 1 - n ? tail.size() : size - 1 - n;
        memcpy(buffer + n, tail.data(), m);
        buffer[n + m] = 0;
    }
}

// Checks that p * q is the modulus, that e * d is 1 modulo both p - 1 and q - 1, that p is greater
// than q, and that q_inverse * q is 1 modulo p. It doesn't test whether p and q are prime. Returns
// 1 if everything holds.
int rsa_verify(RsaKey *key)
{
    if (!key || !key->modulus || !key->public_exponent || !has_private(key))
        return 0;
    // p and q above 1, so that p - 1 and q - 1 are usable moduli.
    if (bignum_compare(key->p, bignum_one) <= 0 || bignum_compare(key->q, bignum_one) <= 0)
        return 0;
    int ok = 1;
    Bignum n = bignum_mul(key->p, key->q);
    if (bignum_compare(n, key->modulus) != 0)
        ok = 0;
    bignum_free(n);

    const BignumWord *primes[] = {key->p, key->q};
    for (const BignumWord *prime : primes) {
        if (!ok)
            break;
        Bignum pm1 = bignum_copy(prime);
        bignum_minus_one(pm1);
        Bignum ed = bignum_mod_mul(key->public_exponent, key->private_exponent, pm1);
        if (!ed || bignum_compare(ed, bignum_one) != 0)
            ok = 0;
        bignum_free(ed);
        bignum_free(pm1);
    }
    if (ok && bignum_compare(key->p, key->q) <= 0)
        ok = 0;
    if (ok) {
        Bignum iq = bignum_mod_mul(key->q_inverse, key->q, key->p);
        if (!iq || bignum_compare(iq, bignum_one) != 0)
            ok = 0;
        bignum_free(iq);
    }
    return ok;
}

// Writes the bit count in four big-endian bytes, then exponent and modulus; 1024 bits start the
// blob with 00 00 04 00. rsa_make_key can read this back with the exponent-first order. The caller
// owns the blob.
unsigned char *rsa_public_blob_ssh1(RsaKey *key, int *length)
{
    size_t total = 4 + ssh1_bignum_wire_length(key->public_exponent) + ssh1_bignum_wire_length(key->modulus);
    unsigned char *blob = static_cast<unsigned char *>(safe_malloc(total));
    unsigned bits = bignum_bit_count(key->modulus);
    blob[0] = static_cast<unsigned char>(bits >> 24);
    blob[1] = static_cast<unsigned char>(bits >> 16);
    blob[2] = static_cast<unsigned char>(bits >> 8);
    blob[3] = static_cast<unsigned char>(bits);
    size_t pos = 4;
    pos += ssh1_bignum_write(blob + pos, key->public_exponent);
    pos += ssh1_bignum_write(blob + pos, key->modulus);
    *length = static_cast<int>(pos);
    return blob;
}

// Releases the contents but not the record, which may belong to the caller. Pointers are reset to
// null, so a later call finds nothing to free twice.
void rsa_free_key(RsaKey *key)
{
    if (!key)
        return;
    Bignum *parts[] = {&key->modulus, &key->public_exponent, &key->private_exponent,
                       &key->p,       &key->q,               &key->q_inverse};
    for (Bignum *part : parts) {
        bignum_free(*part);
        *part = nullptr;
    }
    if (key->comment) {
        secure_wipe(key->comment, strlen(key->comment));
        safe_free(key->comment);
        key->comment = nullptr;
    }
}

// The entries are positional, so their order must follow the declaration of PublicKeyAlgorithm.
const PublicKeyAlgorithm rsa_algorithm = {
    rsa2_key_from_public_blob, rsa2_release_key,      rsa2_cache_text,       rsa2_make_public_blob,
    rsa2_make_private_blob,    rsa2_key_from_blobs,   rsa2_key_from_full_blob, rsa2_key_to_full_blob,
    rsa2_blob_bits,            rsa2_fingerprint_text, rsa2_check_signature,  rsa2_make_signature,
    "ssh-rsa",                 "rsa2",
};
