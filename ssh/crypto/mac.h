// SSH-2 message authentication codes (HMAC-SHA1, HMAC-MD5, none) and plain
// HMAC-SHA1 of a buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "crypto/hash.h"

// Keyed inner and outer states; never changed after keying, so one context
// serves every packet of a direction.
struct HmacSha1Context {
    Sha1State inner;
    Sha1State outer;
};
struct HmacMd5Context {
    Md5State inner;
    Md5State outer;
};

struct MacAlgorithm {
    void* (*new_context)();
    void (*release_context)(void* context);
    void (*load_key)(void* context, const unsigned char* key);
    // MAC of the packet's first length bytes, written directly behind them.
    void (*append_mac)(void* context, unsigned char* packet, int length, uint32_t sequence);
    // 1 when the mac_length bytes behind the packet are its MAC, else 0.
    int32_t (*check_mac)(void* context, const unsigned char* packet, int length, uint32_t sequence);
    const char* name;
    int32_t mac_length;
};

extern const MacAlgorithm mac_hmac_sha1;
// For servers with the HMAC bug: keyed with only the first 16 derived bytes.
extern const MacAlgorithm mac_hmac_sha1_short_key;
extern const MacAlgorithm mac_hmac_md5;
extern const MacAlgorithm mac_none;

// The preference lists offered in key exchange.
extern const MacAlgorithm* const mac_list_normal[3];
extern const MacAlgorithm* const mac_list_hmac_bug[3];

// Keying as RFC 2104: keys longer than the 64-byte block are hashed first.
void hmac_sha1_key(HmacSha1Context* ctx, const void* key, size_t key_length);
void hmac_md5_key(HmacMd5Context* ctx, const void* key, size_t key_length);

void hmac_sha1_buffer(const void* key, size_t key_length, const void* data, size_t data_length,
                      unsigned char out[20]);

// Compares without an early exit, so the time taken does not tell where the
// first difference lies. Returns 1 when equal.
int constant_time_equal(const void* a, const void* b, size_t length);
