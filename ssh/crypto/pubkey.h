// Public-key algorithms of the SSH library: "ssh-rsa" and "ssh-dss" for
// SSH-2 host and user keys, the SSH-1 RSA operations, and Diffie-Hellman for
// the SSH-2 key exchange.
//
// Every returned blob, text and key belongs to the caller. Signatures are
// deterministic (nonce and blinding derived by SHA-512 from the private key
// and the message), so no signature draws on the random pool.
//
// Keys that would make the arithmetic meaningless or unsafe are refused
// wherever they are read: RSA moduli under 512 bits or exponents under 3,
// DSA keys whose q is not 160 bits or whose g or y lie outside 2..p-1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/bignum.h"

struct DsaKey {
    Bignum p, q, g, y;
    Bignum x;  // null in a key made from a public blob
};

struct RsaKey {
    uint32_t stated_bits;    // bit count as stated in SSH-1 key data
    uint32_t modulus_bytes;  // modulus length in bytes
    Bignum modulus;
    Bignum public_exponent;
    Bignum private_exponent;  // this and the next three: null in a public key
    Bignum p;
    Bignum q;
    Bignum q_inverse;  // q^-1 mod p
    char *comment;     // or null
};

// An SSH-2 public-key algorithm. Keys are passed as void* (DsaKey* for
// dsa_algorithm, RsaKey* for rsa_algorithm). Functions returning a key
// return null on any failure, with nothing left allocated.
struct PublicKeyAlgorithm {
    void *(*key_from_public_blob)(const unsigned char *blob, int length);
    void (*release_key)(void *key);
    char *(*cache_text)(void *key);
    unsigned char *(*make_public_blob)(void *key, int *length);
    unsigned char *(*make_private_blob)(void *key, int *length);
    void *(*key_from_blobs)(const unsigned char *public_blob, int public_length,
                            const unsigned char *private_blob, int private_length);
    // Reads every integer of the single-blob form, advancing the cursor.
    void *(*key_from_full_blob)(const unsigned char **blob, int *length);
    // Length the single-blob form needs; written only when it fits `size`.
    int (*key_to_full_blob)(void *key, unsigned char *buffer, int size);
    int (*blob_bits)(const unsigned char *blob, int length);  // 0 if it does not parse
    char *(*fingerprint_text)(void *key);
    int (*check_signature)(void *key, const unsigned char *signature, int signature_length,
                           const unsigned char *data, int data_length);  // 1 good, 0 bad
    // Null only when the key cannot sign (no private part, or a degenerate
    // nonce or blinding value, which a valid key never gives).
    unsigned char *(*make_signature)(void *key, const unsigned char *data, int data_length, int *length);
    const char *name;        // "ssh-dss" / "ssh-rsa"
    const char *cache_type;  // "dss" / "rsa2"
};

extern const PublicKeyAlgorithm dsa_algorithm;
extern const PublicKeyAlgorithm rsa_algorithm;
// The host-key algorithms in the order the key exchange offers them.
extern const PublicKeyAlgorithm *const hostkey_algorithm_list[2];

// --- RSA for SSH-1 and the key files ---------------------------------------

// Order of the two integers in SSH-1 key data.
enum { RSA_EXPONENT_FIRST = 0, RSA_MODULUS_FIRST = 1 };

// Reads a 4-byte bit count and two SSH-1 integers from `length` bytes.
// Returns the bytes consumed, or 0 when the data is short or the key is
// refused. `key` may be null (only the length is wanted); `modulus_at`, when
// given, receives a pointer to the modulus's magnitude bytes.
int rsa_make_key(const unsigned char *data, int length, RsaKey *key, const unsigned char **modulus_at,
                 int order);
// Reads the private exponent as an SSH-1 integer; 0 when the data is short.
int rsa_make_private(const unsigned char *data, int length, RsaKey *key);
// PKCS #1 v1.5 (block type 2) encryption in place: the buffer has room for
// modulus_bytes bytes and receives exactly that many. Returns 0, changing
// nothing, when `length` leaves no room for the padding (length + 11 must
// not exceed modulus_bytes).
int rsa_encrypt(unsigned char *buffer, int length, RsaKey *key);
// The private operation with deterministic blinding.
Bignum rsa_blinded_decrypt(const BignumWord *m, RsaKey *key);
Bignum rsa_decrypt(const BignumWord *m, RsaKey *key);
// Host-key cache text "0x<e>,0x<n>": buffer size, then the text itself.
int rsa_string_length(RsaKey *key);
void rsa_format_string(char *buffer, RsaKey *key);
// "<bits> xx:xx:...:xx[ comment]", cut to the buffer size.
void rsa_ssh1_fingerprint(char *buffer, size_t size, RsaKey *key);
// 1 when the private parts are consistent with each other and the modulus.
int rsa_verify(RsaKey *key);
// 4-byte bit count of the modulus, exponent and modulus as SSH-1 integers.
unsigned char *rsa_public_blob_ssh1(RsaKey *key, int *length);
// Wipes and frees every integer and the comment; not the record itself.
void rsa_free_key(RsaKey *key);

// --- Diffie-Hellman --------------------------------------------------------

struct DhContext {
    Bignum x;       // secret exponent
    Bignum e;       // g^x mod p
    Bignum p;
    Bignum q;       // (p - 1) / 2
    Bignum q_mask;  // q with every bit below its top bit set
    Bignum g;
};

// The SSH-2 key-exchange methods, in the order they are offered.
struct KexAlgorithm {
    const char *name;
};
extern const KexAlgorithm kex_dh_group_exchange_sha1;  // "diffie-hellman-group-exchange-sha1"
extern const KexAlgorithm kex_dh_group1_sha1;          // "diffie-hellman-group1-sha1"
extern const KexAlgorithm *const kex_algorithm_list[2];

// RFC 2409 Second Oakley Group (1024-bit prime), g = 2.
DhContext *dh_begin_fixed_group();
// Copies the server's group. Null when p is under 1024 or over 8192 bits,
// or g lies outside 2..p-2.
DhContext *dh_begin_server_group(const BignumWord *p, const BignumWord *g);
// Picks x and returns e = g^x mod p; e stays owned by the context.
const BignumWord *dh_make_public(DhContext *ctx, int nbits);
// K = f^x mod p (new integer); null when f lies outside 2..p-2.
Bignum dh_shared_secret(DhContext *ctx, const BignumWord *f);
void dh_end(DhContext *ctx);
