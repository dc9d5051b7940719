// Message digests of the SSH library: SHA-1, MD5 and SHA-512 with running
// states that the caller owns (nothing is allocated), plus the raw SHA-1
// compression step that the random pool works with.
#pragma once

#include <cstddef>
#include <cstdint>

struct Sha1State {
    uint32_t h[5];
    unsigned char block[64];
    uint32_t used;            // bytes in block
    uint32_t len_hi, len_lo;  // total input in bytes
};

struct Md5State {
    uint32_t h[4];
    unsigned char block[64];
    uint32_t used;
    uint32_t len_hi, len_lo;
};

struct Sha512State {
    uint64_t h[8];
    unsigned char block[128];
    uint32_t used;
    uint32_t len[4];  // total input in bytes, most significant word first
};

void sha1_init(Sha1State* s);
void sha1_update(Sha1State* s, const void* data, size_t length);
void sha1_final(Sha1State* s, unsigned char out[20]);
void sha1_buffer(const void* data, size_t length, unsigned char out[20]);
// One compression step on the chaining words, in place.
void sha1_block(uint32_t h[5], const uint32_t w[16]);

void md5_init(Md5State* s);
void md5_update(Md5State* s, const void* data, size_t length);
void md5_final(unsigned char out[16], Md5State* s);

void sha512_init(Sha512State* s);
void sha512_update(Sha512State* s, const void* data, size_t length);
void sha512_final(Sha512State* s, unsigned char out[64]);

// CRC-32 of ISO 3309 (reflected polynomial 0xEDB88320) without the usual
// pre- and post-inversion, as SSH-1 packets use it.
uint32_t crc32_extend(uint32_t crc, const void* data, size_t length);
uint32_t crc32_of_bytes(const void* data, size_t length);
