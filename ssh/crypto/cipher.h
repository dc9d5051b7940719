// Block ciphers of the SSH library: the SSH-2 transport ciphers (CBC mode),
// the SSH-1 session ciphers, and the one-shot decryption helpers used by the
// key files and X11 forwarding.
//
// Every operation works in place on a buffer whose length is a multiple of
// the cipher's block size. Contexts come from the library allocator and are
// wiped when released.
#pragma once

#include <cstddef>
#include <cstdint>

// Cipher ids of the "Cipher" preference setting.
enum {
    CIPHER_ID_WARN = 0,  // marker: ciphers after it are below the warning threshold
    CIPHER_ID_3DES = 1,
    CIPHER_ID_BLOWFISH = 2,
    CIPHER_ID_AES = 3,
    CIPHER_ID_DES = 4,
};

// An SSH-2 cipher; the transport keeps one per direction with its context.
struct CipherAlgorithm {
    void *(*new_context)();
    void (*release_context)(void *context);
    void (*load_iv)(void *context, const unsigned char *iv);    // one block
    void (*load_key)(void *context, const unsigned char *key);  // clears the IV
    void (*encrypt)(void *context, unsigned char *data, size_t length);
    void (*decrypt)(void *context, unsigned char *data, size_t length);
    const char *name;          // negotiated SSH-2 name
    uint32_t block_size;       // bytes
    uint32_t key_bits;         // 168 for 3DES and 56 for DES (24 and 8 key bytes)
    const char *display_name;  // for the event log
};

// Key bytes a CipherAlgorithm takes from the derived key material.
size_t cipher_key_bytes(const CipherAlgorithm *cipher);

struct CipherList {
    uint32_t count;
    const CipherAlgorithm *const *ciphers;  // in order of preference
};

// An SSH-1 session cipher: one context serves both directions.
struct Ssh1Cipher {
    void *(*new_context)();
    void (*release_context)(void *context);
    void (*load_session_key)(void *context, const unsigned char *key);  // zero IVs
    void (*encrypt)(void *context, unsigned char *data, size_t length);
    void (*decrypt)(void *context, unsigned char *data, size_t length);
    uint32_t block_size;  // always 8
    const char *display_name;
};

extern const CipherAlgorithm cipher_3des_cbc;        // "3des-cbc"
extern const CipherAlgorithm cipher_des_cbc;         // "des-cbc"
extern const CipherAlgorithm cipher_blowfish_cbc;    // "blowfish-cbc"
extern const CipherAlgorithm cipher_aes256_cbc;      // "aes256-cbc"
extern const CipherAlgorithm cipher_rijndael256_cbc; // "rijndael256-cbc"
extern const CipherAlgorithm cipher_aes256_cbc_alias;  // "rijndael-cbc@lysator.liu.se"
extern const CipherAlgorithm cipher_aes192_cbc;      // "aes192-cbc"
extern const CipherAlgorithm cipher_rijndael192_cbc; // "rijndael192-cbc"
extern const CipherAlgorithm cipher_aes128_cbc;      // "aes128-cbc"
extern const CipherAlgorithm cipher_rijndael128_cbc; // "rijndael128-cbc"

extern const CipherList cipher_list_3des;
extern const CipherList cipher_list_des;
extern const CipherList cipher_list_blowfish;
extern const CipherList cipher_list_aes;  // seven entries, AES-256 first

extern const Ssh1Cipher ssh1_cipher_3des;      // 24-byte session key, three inner chains
extern const Ssh1Cipher ssh1_cipher_des;       // 8-byte session key
extern const Ssh1Cipher ssh1_cipher_blowfish;  // 32-byte session key, little-endian words

// SSH-1 private key file body: 16-byte key, three DES schedules K1 K2 K1.
void des3_decrypt_key_file(const unsigned char *key, unsigned char *data, size_t length);
// SSH-2 private key file private part: AES-256-CBC with a zero IV.
void aes256_decrypt_key_file(const unsigned char *key, unsigned char *data, size_t length);
// XDM-AUTHORIZATION-1: 7-byte key, always exactly 24 bytes of data.
void des_decrypt_xdm_auth(const unsigned char *key, unsigned char *data, size_t length);
