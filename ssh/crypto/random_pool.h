// The one source of random bytes of the SSH library: a 1200-byte pool into
// which entropy is folded and which is stirred with the SHA-1 compression
// step. Process-wide; every operation holds the pool's own lock, so
// connections on different threads may use it at once.
#pragma once

#include <cstdint>

enum { POOL_SIZE = 1200, POOL_SEED_SIZE = 600 };

// Clears the pool, gathers heavy noise into it and stirs. Runs at the start
// of every connection.
void pool_start();
// Folds light or per-event noise in through the input hash (ignored until
// pool_start has run).
void pool_add_noise(const void* data, int length);
// XORs bulk entropy straight into the pool.
void pool_add_heavy_noise(const void* data, int length);
int pool_next_byte();
// A new buffer of POOL_SEED_SIZE bytes for the seed file; the caller frees
// it with safe_free.
void pool_seed_data(void** data, int* length);
void pool_stir();
bool pool_is_active();

// The pool's state, for tests that follow it step by step.
struct RandomPoolSnapshot {
    unsigned char pool[POOL_SIZE];
    uint32_t position;
    uint32_t input_hash[5];
    unsigned char input_block[64];
    uint32_t input_fill;
    bool active;
};
void pool_snapshot(RandomPoolSnapshot* out);
// Back to the all-zero inactive state (tests only).
void pool_reset_for_test();
