/*
 * Computes HMAC over SHA-1 or MD5 and wraps it in tables of function pointers, so a caller can
 * switch MAC without knowing the hash. Keying hashes one padded key block into an inner and an
 * outer state. Tagging a packet then copies those states, runs sequence number and packet through
 * the inner copy, and its digest through the outer one. A context must be keyed before it tags or
 * checks, because allocation only zeroes it. The "none" entry keeps the same interface with a null
 * context.
 */
#include "crypto/mac.h"

#include <cstring>

#include "util/misc.h"

// Differences are collected with OR, so a bit once set in diff stays set: 0x41 against 0x43 leaves
// 0x02 whatever follows. A length of 0 compares equal.
int constant_time_equal(const void* a, const void* b, size_t length)
{
    // Reading through volatile keeps the compiler from dropping or shortening the byte reads once
    // the outcome is settled.
    const volatile unsigned char* x = static_cast<const volatile unsigned char*>(a);
    const volatile unsigned char* y = static_cast<const volatile unsigned char*>(b);
    unsigned char diff = 0;
    for (size_t i = 0; i < length; i++)
        diff |= x[i] ^ y[i];
    return diff == 0;
}

void hmac_sha1_key(HmacSha1Context* ctx, const void* key, size_t key_length)
{
    unsigned char hashed[20];
    // A key of exactly 64 bytes is used as it is; one of 65 is replaced by its 20-byte digest. The
    // key pointer then refers to the local buffer, so that may be wiped only at the end.
    if (key_length > 64) {
        sha1_buffer(key, key_length, hashed);
        key = hashed;
        key_length = 20;
    }
    unsigned char pad[64];
    // Filling with 0x36 first means a short key counts as zero-padded: bytes past its end stay
    // 0x36, which is 0 ^ 0x36.
    std::memset(pad, 0x36, 64);
    for (size_t i = 0; i < key_length; i++)
        pad[i] ^= static_cast<const unsigned char*>(key)[i];
    sha1_init(&ctx->inner);
    sha1_update(&ctx->inner, pad, 64);
    // Turns the inner pad into the outer one without the key: (k ^ 0x36) ^ (0x36 ^ 0x5c) is k ^
    // 0x5c.
    for (int i = 0; i < 64; i++)
        pad[i] ^= 0x36 ^ 0x5c;
    sha1_init(&ctx->outer);
    sha1_update(&ctx->outer, pad, 64);
    secure_wipe(pad, sizeof pad);
    secure_wipe(hashed, sizeof hashed);
}

// Follows the same steps as hmac_sha1_key, with a 16-byte digest standing in for a long key.
void hmac_md5_key(HmacMd5Context* ctx, const void* key, size_t key_length)
{
    unsigned char hashed[16];
    if (key_length > 64) {
        Md5State s;
        md5_init(&s);
        md5_update(&s, key, key_length);
        md5_final(hashed, &s);
        secure_wipe(&s, sizeof s);
        key = hashed;
        key_length = 16;
    }
    unsigned char pad[64];
    std::memset(pad, 0x36, 64);
    for (size_t i = 0; i < key_length; i++)
        pad[i] ^= static_cast<const unsigned char*>(key)[i];
    md5_init(&ctx->inner);
    md5_update(&ctx->inner, pad, 64);
    for (int i = 0; i < 64; i++)
        pad[i] ^= 0x36 ^ 0x5c;
    md5_init(&ctx->outer);
    md5_update(&ctx->outer, pad, 64);
    secure_wipe(pad, sizeof pad);
    secure_wipe(hashed, sizeof hashed);
}

// One-shot form: the context is local and used once, so its states are consumed directly instead
// of being copied as sha1_mac does.
void hmac_sha1_buffer(const void* key, size_t key_length, const void* data, size_t data_length,
                      unsigned char out[20])
{
    HmacSha1Context ctx;
    hmac_sha1_key(&ctx, key, key_length);
    unsigned char inner[20];
    sha1_update(&ctx.inner, data, data_length);
    sha1_final(&ctx.inner, inner);
    sha1_update(&ctx.outer, inner, 20);
    sha1_final(&ctx.outer, out);
    secure_wipe(&ctx, sizeof ctx);
    secure_wipe(inner, sizeof inner);
}

namespace {

// Big-endian whatever the host's byte order: 0x01020304 becomes 01 02 03 04.
void sequence_bytes(uint32_t seq, unsigned char b[4])
{
    b[0] = (unsigned char)(seq >> 24);
    b[1] = (unsigned char)(seq >> 16);
    b[2] = (unsigned char)(seq >> 8);
    b[3] = (unsigned char)seq;
}

// The sequence number is hashed ahead of the packet, so equal packets at different positions get
// different MACs. The length must not be negative, as the cast would make it huge.
void sha1_mac(const HmacSha1Context* ctx, const unsigned char* packet, int length, uint32_t seq,
              unsigned char out[20])
{
    unsigned char seqb[4], inner[20];
    sequence_bytes(seq, seqb);
    // Working on a copy leaves the keyed state intact for the next packet.
    Sha1State s = ctx->inner;
    sha1_update(&s, seqb, 4);
    sha1_update(&s, packet, (size_t)length);
    sha1_final(&s, inner);
    s = ctx->outer;
    sha1_update(&s, inner, 20);
    sha1_final(&s, out);
    secure_wipe(&s, sizeof s);
}

void md5_mac(const HmacMd5Context* ctx, const unsigned char* packet, int length, uint32_t seq,
             unsigned char out[16])
{
    unsigned char seqb[4], inner[16];
    sequence_bytes(seq, seqb);
    Md5State s = ctx->inner;
    md5_update(&s, seqb, 4);
    md5_update(&s, packet, (size_t)length);
    md5_final(inner, &s);
    s = ctx->outer;
    md5_update(&s, inner, 16);
    md5_final(out, &s);
    secure_wipe(&s, sizeof s);
}

void* sha1_new()
{
    HmacSha1Context* c = static_cast<HmacSha1Context*>(safe_malloc(sizeof(HmacSha1Context)));
    std::memset(c, 0, sizeof *c);
    return c;
}
void* md5_new()
{
    HmacMd5Context* c = static_cast<HmacMd5Context*>(safe_malloc(sizeof(HmacMd5Context)));
    std::memset(c, 0, sizeof *c);
    return c;
}
void sha1_release(void* c)
{
    if (c) {
        secure_wipe(c, sizeof(HmacSha1Context));
        safe_free(c);
    }
}
void md5_release(void* c)
{
    if (c) {
        secure_wipe(c, sizeof(HmacMd5Context));
        safe_free(c);
    }
}
// Reads exactly 20 bytes; the key carries no length, so the caller must supply that many.
void sha1_load_key(void* c, const unsigned char* key)
{
    hmac_sha1_key(static_cast<HmacSha1Context*>(c), key, 20);
}
void sha1_short_load_key(void* c, const unsigned char* key)
{
    hmac_sha1_key(static_cast<HmacSha1Context*>(c), key, 16);
}
void md5_load_key(void* c, const unsigned char* key)
{
    hmac_md5_key(static_cast<HmacMd5Context*>(c), key, 16);
}
// The buffer needs 20 writable bytes beyond length. The MAC is written only after the packet has
// been hashed.
void sha1_append(void* c, unsigned char* packet, int length, uint32_t seq)
{
    sha1_mac(static_cast<HmacSha1Context*>(c), packet, length, seq, packet + length);
}
// Recomputes the MAC into a local buffer and leaves the packet untouched; length excludes the 20
// received MAC bytes behind it.
int32_t sha1_check(void* c, const unsigned char* packet, int length, uint32_t seq)
{
    unsigned char mac[20];
    sha1_mac(static_cast<HmacSha1Context*>(c), packet, length, seq, mac);
    return constant_time_equal(mac, packet + length, 20);
}
void md5_append(void* c, unsigned char* packet, int length, uint32_t seq)
{
    md5_mac(static_cast<HmacMd5Context*>(c), packet, length, seq, packet + length);
}
int32_t md5_check(void* c, const unsigned char* packet, int length, uint32_t seq)
{
    unsigned char mac[16];
    md5_mac(static_cast<HmacMd5Context*>(c), packet, length, seq, mac);
    return constant_time_equal(mac, packet + length, 16);
}

// Null is the valid context here, so callers must not take it as a failed allocation.
void* none_new()
{
    return nullptr;
}
void none_release(void*) {}
void none_load_key(void*, const unsigned char*) {}
void none_append(void*, unsigned char*, int, uint32_t) {}
int32_t none_check(void*, const unsigned char*, int, uint32_t)
{
    return 1;
}

}  // namespace

const MacAlgorithm mac_hmac_sha1 = {sha1_new, sha1_release, sha1_load_key, sha1_append,
                                    sha1_check, "hmac-sha1", 20};
// Shares everything but key loading with mac_hmac_sha1, including the name, so the two cannot be
// told apart by name.
const MacAlgorithm mac_hmac_sha1_short_key = {sha1_new,    sha1_release, sha1_short_load_key,
                                              sha1_append, sha1_check,   "hmac-sha1", 20};
const MacAlgorithm mac_hmac_md5 = {md5_new, md5_release, md5_load_key, md5_append,
                                   md5_check, "hmac-md5", 16};
const MacAlgorithm mac_none = {none_new, none_release, none_load_key, none_append,
                               none_check, "none", 0};

const MacAlgorithm* const mac_list_normal[3] = {&mac_hmac_sha1, &mac_hmac_md5, &mac_none};
const MacAlgorithm* const mac_list_hmac_bug[3] = {&mac_hmac_sha1_short_key, &mac_hmac_md5,
                                                  &mac_none};
