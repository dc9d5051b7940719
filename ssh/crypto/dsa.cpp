// DSA (FIPS 186): "ssh-dss" keys and signatures, with a deterministic nonce
// derived from the private key and the message.
#include <cstring>
#include <string>

#include "crypto/hash.h"
#include "crypto/pubkey.h"
#include "crypto/pubkey_internal.h"
#include "util/misc.h"

namespace {

// Builds, exports and uses "ssh-dss" keys, and offers these functions to other code through the
// table dsa_algorithm, since the namespace hides their names. A key starts as a zeroed structure,
// is filled by read_integers and must pass public_part_acceptable before a caller gets it; a
// rejected one goes to free_key. A null x marks a key with only its public half, which the private
// exports and signing refuse. Signing and checking share the SHA-1 of the message and one layout,
// 20 bytes of r followed by 20 bytes of s.
DsaKey *new_dsa_key()
{
    DsaKey *key = static_cast<DsaKey *>(safe_malloc(sizeof(DsaKey)));
    memset(key, 0, sizeof *key);
    return key;
}

// Also takes a half-filled key, whose unread parts are still null from new_dsa_key. The parts go
// first because the wipe erases the pointers to them.
void free_key(DsaKey *key)
{
    if (!key)
        return;
    Bignum *parts[] = {&key->p, &key->q, &key->g, &key->y, &key->x};
    for (Bignum *part : parts)
        bignum_free(*part);
    secure_wipe(key, sizeof *key);
    safe_free(key);
}

// q of 160 bits (signatures carry r and s as 20 bytes each); g and y in
// 2..p-1, which also keeps p from being 0, 1 or 2.
bool public_part_acceptable(const DsaKey *key)
{
    // Sizes are tested first, since for p of 0 the subtraction below would go under zero. For p of
    // 2, pm1 is 1 and the range 2..1 is empty, so g and y fail.
    if (bignum_bit_count(key->q) != 160 || bignum_bit_count(key->p) < 2)
        return false;
    Bignum pm1 = bignum_copy(key->p);
    bignum_minus_one(pm1);
    bool ok = bignum_in_range_2_to(key->g, pm1) && bignum_in_range_2_to(key->y, pm1);
    bignum_free(pm1);
    return ok;
}

std::string dsa_hex_of(const BignumWord *n)
{
    char *h = bignum_to_hex(n);
    std::string s = h;
    safe_free(h);
    return s;
}

// Reads p, q, g, y (and x when asked) as mpints that must not be negative.
bool read_integers(BlobReader &r, DsaKey *key, bool with_x)
{
    // x stands last so that a count of 4 leaves it null. After a failure the parts already read
    // stay in the key, and the caller must release them with free_key.
    Bignum *parts[] = {&key->p, &key->q, &key->g, &key->y, &key->x};
    int count = with_x ? 5 : 4;
    for (int i = 0; i < count; i++) {
        *parts[i] = blob_get_mpint(r, true);
        if (!*parts[i])
            return false;
    }
    return true;
}

void *dss_key_from_public_blob(const unsigned char *blob, int length)
{
    if (!blob || length < 0)
        return nullptr;
    BlobReader r{blob, length};
    const unsigned char *name;
    int name_len;
    if (!blob_get_string(r, &name, &name_len) || !blob_string_is(name, name_len, "ssh-dss"))
        return nullptr;
    DsaKey *key = new_dsa_key();
    if (!read_integers(r, key, false) || !public_part_acceptable(key)) {
        free_key(key);
        return nullptr;
    }
    return key;
}

void dss_release_key(void *key)
{
    free_key(static_cast<DsaKey *>(key));
}

char *dss_cache_text(void *key)
{
    DsaKey *k = static_cast<DsaKey *>(key);
    std::string s = "0x" + dsa_hex_of(k->p) + ",0x" + dsa_hex_of(k->q) + ",0x" + dsa_hex_of(k->g) + ",0x" + dsa_hex_of(k->y);
    return dup_string(s.c_str());
}

unsigned char *dss_make_public_blob(void *key, int *length)
{
    DsaKey *k = static_cast<DsaKey *>(key);
    BlobWriter w;
    w.add_string("ssh-dss");
    w.add_mpint(k->p);
    w.add_mpint(k->q);
    w.add_mpint(k->g);
    w.add_mpint(k->y);
    return w.release(length);
}

unsigned char *dss_make_private_blob(void *key, int *length)
{
    DsaKey *k = static_cast<DsaKey *>(key);
    if (!k->x)
        return nullptr;
    BlobWriter w;
    w.add_mpint(k->x);
    return w.release(length);
}

// Builds the public half, adds x, and returns the key only if the two belong together. Failures
// after the first return run through ok to the single free_key near the end.
void *dss_key_from_blobs(const unsigned char *public_blob, int public_length, const unsigned char *private_blob,
                         int private_length)
{
    DsaKey *key = static_cast<DsaKey *>(dss_key_from_public_blob(public_blob, public_length));
    if (!key)
        return nullptr;
    bool ok = private_blob && private_length >= 0;
    BlobReader r{private_blob, ok ? private_length : 0};
    if (ok) {
        key->x = blob_get_mpint(r, true);
        ok = key->x != nullptr;
    }
    // Older files follow x with a SHA-1 of p, q and g.
    const unsigned char *hash;
    int hash_len;
    // Bytes after x are not an error in themselves: an encrypted key file pads the blob to a
    // multiple of 16, so an x taking 24 bytes with its length arrives in 32.
    if (ok && blob_get_string(r, &hash, &hash_len) && hash_len == 20) {
        Sha1State s;
        unsigned char digest[20];
        sha1_init(&s);
        sha1_add_mpint(&s, key->p);
        sha1_add_mpint(&s, key->q);
        sha1_add_mpint(&s, key->g);
        sha1_final(&s, digest);
        ok = memcmp(digest, hash, 20) == 0;
    }
    if (ok) {
        // x fits the public half when g^x mod p gives back y: with p = 23, g = 4 and x = 3, 64 mod
        // 23 = 18 must be y.
        Bignum y = bignum_mod_pow(key->g, key->x, key->p);
        ok = y && bignum_compare(y, key->y) == 0;
        bignum_free(y);
    }
    if (!ok) {
        free_key(key);
        return nullptr;
    }
    return key;
}

// Takes a key from the front of a longer buffer. On success *blob and *length move past it, ready
// for the next item; on failure both stay as they were.
void *dss_key_from_full_blob(const unsigned char **blob, int *length)
{
    BlobReader r{*blob, *length};
    DsaKey *key = new_dsa_key();
    if (!read_integers(r, key, true) || !public_part_acceptable(key)) {
        free_key(key);
        return nullptr;
    }
    *blob = r.p;
    *length = r.remaining;
    return key;
}

int dss_key_to_full_blob(void *key, unsigned char *buffer, int size)
{
    DsaKey *k = static_cast<DsaKey *>(key);
    if (!k->x)
        return 0;
    const BignumWord *parts[] = {k->p, k->q, k->g, k->y, k->x};
    return mpint_parts_to_blob(parts, sizeof parts / sizeof parts[0], buffer, size);
}

int dss_blob_bits(const unsigned char *blob, int length)
{
    DsaKey *key = static_cast<DsaKey *>(dss_key_from_public_blob(blob, length));
    if (!key)
        return 0;
    int bits = static_cast<int>(bignum_bit_count(key->p));
    free_key(key);
    return bits;
}

char *dss_fingerprint_text(void *key)
{
    DsaKey *k = static_cast<DsaKey *>(key);
    int length;
    unsigned char *blob = dss_make_public_blob(k, &length);
    std::string text =
        "ssh-dss " + std::to_string(bignum_bit_count(k->p)) + " " + md5_colon_hex(blob, static_cast<size_t>(length));
    safe_free(blob);
    return dup_string(text.c_str());
}

// Recomputes r from the public key. In toy numbers, p = 23, q = 11, g = 4, y = 18, h = 6 and the
// signature r = 5, s = 5 give w = 9, u1 = 54 mod 11 = 10 and u2 = 45 mod 11 = 1. Then gu1 = 6, yu2
// = 18, prod = 108 mod 23 = 16 and v = 16 mod 11 = 5, which equals r.
int dss_check_signature(void *key, const unsigned char *signature, int signature_length, const unsigned char *data,
                        int data_length)
{
    DsaKey *k = static_cast<DsaKey *>(key);
    if (!k || !k->p || !signature || signature_length < 0 || data_length < 0)
        return 0;
    const unsigned char *rs;
    if (signature_length == 40) {
        rs = signature;  // older servers send r and s bare
    } else {
        BlobReader r{signature, signature_length};
        const unsigned char *name;
        int name_len;
        if (!blob_get_string(r, &name, &name_len) || !blob_string_is(name, name_len, "ssh-dss"))
            return 0;
        // 44 is the 4-byte length of the inner string plus 20 bytes each for r and s.
        if (r.remaining < 44)
            return 0;
        rs = r.p + 4;  // the length of the signature string is not examined
    }
    Bignum r = bignum_from_big_endian(rs, 20);
    Bignum s = bignum_from_big_endian(rs + 20, 20);
    int ok = 0;
    // Both in 1..q-1, or the equation could be met without the key.
    if (!bignum_is_zero(r) && !bignum_is_zero(s) && bignum_compare(r, k->q) < 0 && bignum_compare(s, k->q) < 0) {
        Bignum w = bignum_mod_inverse(s, k->q);
        if (w) {
            unsigned char hash[20];
            sha1_buffer(data, static_cast<size_t>(data_length), hash);
            Bignum h = bignum_from_big_endian(hash, 20);
            Bignum u1 = bignum_mod_mul(h, w, k->q);
            Bignum u2 = bignum_mod_mul(r, w, k->q);
            Bignum gu1 = bignum_mod_pow(k->g, u1, k->p);
            Bignum yu2 = bignum_mod_pow(k->y, u2, k->p);
            Bignum prod = bignum_mod_mul(gu1, yu2, k->p);
            Bignum v = bignum_mod(prod, k->q);
            ok = bignum_compare(v, r) == 0 ? 1 : 0;
            Bignum temps[] = {w, h, u1, u2, gu1, yu2, prod, v};
            for (Bignum t : temps)
                bignum_free(t);
        }
    }
    bignum_free(r);
    bignum_free(s);
    return ok;
}

// Computes r = (g^k mod p) mod q and s = k^-1 * (h + x*r) mod q. With p = 23, q = 11, g = 4, x =
// 3, k = 2 and h = 6, r is 16 mod 11 = 5 and s is 6 * 21 mod 11 = 5. The same key and data give
// the same signature each time.
unsigned char *dss_make_signature(void *key, const unsigned char *data, int data_length, int *length)
{
    DsaKey *kd = static_cast<DsaKey *>(key);
    if (!kd || !kd->x || data_length < 0)
        return nullptr;
    unsigned char hash[20];
    sha1_buffer(data, static_cast<size_t>(data_length), hash);

    // k = SHA-512(SHA-512(label, x), h) mod q: fixed by key and message, and
    // unpredictable without x.
    static const char label[] = "DSA deterministic k generator";  // with its zero byte: 30
    unsigned char h1[64], h2[64];
    Sha512State s;
    sha512_init(&s);
    sha512_update(&s, label, 30);
    sha512_add_mpint(&s, kd->x);
    sha512_final(&s, h1);
    sha512_init(&s);
    sha512_update(&s, h1, 64);
    sha512_update(&s, hash, 20);
    sha512_final(&s, h2);
    // Reducing 512 bits by a 160-bit q leaves k almost evenly spread; a 160-bit digest would
    // favour small values.
    Bignum k_wide = bignum_from_big_endian(h2, 64);
    Bignum k = bignum_mod(k_wide, kd->q);
    // These bytes lead to k, and k with one signature gives away the key: x = (s*k - h) / r mod q.
    secure_wipe(&s, sizeof s);
    secure_wipe(h1, sizeof h1);
    secure_wipe(h2, sizeof h2);
    bignum_free(k_wide);

    Bignum gk = bignum_mod_pow(kd->g, k, kd->p);
    Bignum r = bignum_mod(gk, kd->q);
    Bignum k_inverse = bignum_mod_inverse(k, kd->q);
    unsigned char *result = nullptr;
    // Without an inverse, as for k of 0, the result stays null and *length is not written.
    if (k_inverse) {
        Bignum h = bignum_from_big_endian(hash, 20);
        Bignum xr_h = bignum_mul_add(kd->x, r, h);
        Bignum sig_s = bignum_mod_mul(k_inverse, xr_h, kd->q);
        unsigned char rs[40];
        for (int i = 0; i < 20; i++) {
            // Most significant byte first and always 20 bytes, so a short value gets leading
            // zeros; dss_check_signature splits the pair by position.
            rs[i] = static_cast<unsigned char>(bignum_get_byte(r, 19 - i));
            rs[20 + i] = static_cast<unsigned char>(bignum_get_byte(sig_s, 19 - i));
        }
        BlobWriter w;
        w.add_string("ssh-dss");
        w.add_string(rs, 40);
        result = w.release(length);
        bignum_free(h);
        bignum_free(xr_h);
        bignum_free(sig_s);
        bignum_free(k_inverse);
    }
    bignum_free(k);
    bignum_free(gk);
    bignum_free(r);
    return result;
}

}  // namespace

// Entries are matched by position. Several share a signature, such as dss_cache_text and
// dss_fingerprint_text, so swapping them would still compile.
const PublicKeyAlgorithm dsa_algorithm = {
    dss_key_from_public_blob, dss_release_key,      dss_cache_text,       dss_make_public_blob,
    dss_make_private_blob,    dss_key_from_blobs,   dss_key_from_full_blob, dss_key_to_full_blob,
    dss_blob_bits,            dss_fingerprint_text, dss_check_signature,  dss_make_signature,
    "ssh-dss",                "dss",
};

const PublicKeyAlgorithm *const hostkey_algorithm_list[2] = {&rsa_algorithm, &dsa_algorithm};
