// Block-level pieces of the ciphers, shared between the cipher modules and
// their tests. Not for use by the protocol layers (they go through the
// records of crypto/cipher.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/byte_order.h"

struct DesContext {
    uint32_t subkeys[32];  // two words per round, six-bit groups in bytes
    uint32_t iv[2];        // block halves, read big-endian
};

void des_set_key(DesContext *ctx, const unsigned char *key8);  // clears the IV
void des_encrypt_block(const DesContext *ctx, uint32_t block[2]);
void des_decrypt_block(const DesContext *ctx, uint32_t block[2]);
void des_cbc_encrypt(DesContext *ctx, unsigned char *data, size_t length);
void des_cbc_decrypt(DesContext *ctx, unsigned char *data, size_t length);

struct BlowfishContext {
    uint32_t s[4][256];
    uint32_t p[18];
    uint32_t iv[2];
};

void blowfish_set_key(BlowfishContext *ctx, const unsigned char *key, size_t length);  // any length
void blowfish_encrypt_block(const BlowfishContext *ctx, uint32_t block[2]);
void blowfish_decrypt_block(const BlowfishContext *ctx, uint32_t block[2]);

struct AesContext {
    uint32_t enc_keys[8 * 15];
    uint32_t dec_keys[8 * 15];
    void (*encrypt_block)(const AesContext *ctx, uint32_t *block);
    void (*decrypt_block)(const AesContext *ctx, uint32_t *block);
    uint32_t iv[8];
    int nb;  // block length in 32-bit words
    int nr;  // rounds
};

// General Rijndael key setup: key of 16, 24 or 32 bytes, block of 16, 24 or
// 32 bytes; the IV is cleared. Round keys = nr + 1 blocks of nb words.
void aes_set_key(AesContext *ctx, const unsigned char *key, size_t key_length, size_t block_length);
void aes_cbc_encrypt(AesContext *ctx, unsigned char *data, size_t length);
void aes_cbc_decrypt(AesContext *ctx, unsigned char *data, size_t length);

