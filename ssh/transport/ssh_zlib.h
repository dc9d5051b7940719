// The SSH "zlib" stream compression: one continuous deflate stream per
// direction, each packet compressed or decompressed as one piece and flushed
// at its end so the peer can decode it at once.
#pragma once

#include <cstddef>

// Operation record shared by the SSH-2 key exchange (which picks it by name)
// and the packet layers (which call the block operations).
struct SshCompressor {
    const char* name;  // SSH name
    void* (*compress_init)();
    void (*compress_cleanup)(void* ctx);
    // Compresses one payload; *out is a new buffer owned by the caller
    // (release with zlib_free_block). Always returns 1.
    int (*compress_block)(void* ctx, const unsigned char* data, int len, unsigned char** out, int* outlen);
    void* (*decompress_init)();
    void (*decompress_cleanup)(void* ctx);
    // Returns 1 with the output (none: *out null, *outlen 0) or 0 on invalid
    // data (no output).
    int (*decompress_block)(void* ctx, const unsigned char* data, int len, unsigned char** out, int* outlen);
    // The next block goes out uncompressed; returns the worst-case framing
    // overhead in bytes that this adds.
    int (*disable_compression)(void* ctx);
    const char* text_name;  // for the event log; null for "none"
};

extern const SshCompressor ssh_zlib;

// The same operations as plain functions (the SSH-1 connection calls these).
void* zlib_compress_init();
void zlib_compress_cleanup(void* ctx);
int zlib_compress_block(void* ctx, const unsigned char* data, int len, unsigned char** out, int* outlen);
int zlib_disable_compression(void* ctx);
void* zlib_decompress_init();
void zlib_decompress_cleanup(void* ctx);
int zlib_decompress_block(void* ctx, const unsigned char* data, int len, unsigned char** out, int* outlen);
void zlib_free_block(unsigned char* block);

// Upper bound on the output of one decompress_block call. A packet that
// would inflate beyond it is treated as invalid data, so a small hostile
// packet cannot make the client allocate without limit.
constexpr int ZLIB_MAX_BLOCK_OUTPUT = 256 * 1024 + 1024;
