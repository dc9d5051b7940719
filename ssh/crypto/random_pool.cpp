#include "crypto/random_pool.h"

#include <cstring>
#include <mutex>

#include "crypto/hash.h"
#include "util/misc.h"
#include "util/noise.h"

namespace {

struct RandomPool {
    unsigned char pool[POOL_SIZE];
    uint32_t position;
    uint32_t input_hash[5];
    unsigned char input_block[64];
    uint32_t input_fill;
    bool active;
};

RandomPool rp;
// Recursive: stirring gathers noise, which may complete an input block,
// which may stir again; the heavy gathering saves the seed through the pool.
std::recursive_mutex pool_lock;

// SHA-1 compression over pool bytes taken as words in the machine's own
// byte order (not the big-endian order of sha1_update).
void block_words(const unsigned char* bytes, uint32_t* words, int n)
{
    std::memcpy(words, bytes, 4 * (size_t)n);
}

void stir_locked()
{
    collect_periodic_noise(pool_add_noise);

    uint32_t w[16];
    block_words(rp.input_block, w, 16);
    sha1_block(rp.input_hash, w);
    rp.input_fill = 0;

    uint32_t digest[5];
    std::memcpy(digest, rp.input_hash, sizeof digest);
    uint32_t key[16];
    for (int pass = 0; pass < 2; pass++) {
        block_words(rp.pool, key, 16);
        for (int j = POOL_SIZE - 20; j >= 0; j -= 20) {
            uint32_t chunk[5];
            block_words(rp.pool + j, chunk, 5);
            for (int i = 0; i < 5; i++)
                digest[i] ^= chunk[i];
            sha1_block(digest, key);
            std::memcpy(rp.pool + j, digest, 20);
        }
    }
    sha1_block(digest, key);
    std::memcpy(rp.input_hash, digest, sizeof digest);
    rp.position = 20;
    secure_wipe(key, sizeof key);
    secure_wipe(digest, sizeof digest);
}

}  // namespace

void pool_stir()
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    stir_locked();
}

void pool_start()
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    std::memset(&rp, 0, sizeof rp);
    rp.active = true;
    collect_heavy_noise(pool_add_heavy_noise);
    stir_locked();
}

bool pool_is_active()
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    return rp.active;
}

void pool_add_noise(const void* data, int length)
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    if (!rp.active || length <= 0)
        return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while ((uint32_t)length >= 64 - rp.input_fill) {
        uint32_t room = 64 - rp.input_fill;
        std::memcpy(rp.input_block + rp.input_fill, p, room);
        p += room;
        length -= (int)room;
        rp.input_fill = 64;
        uint32_t w[16];
        block_words(rp.input_block, w, 16);
        sha1_block(rp.input_hash, w);
        for (int i = 0; i < 20; i++) {
            // After every byte was handed out the position stands at the
            // end; fold from the start then, never past the pool.
            if (rp.position >= POOL_SIZE)
                rp.position = 0;
            rp.pool[rp.position] ^= rp.input_block[i];
            if (++rp.position >= POOL_SIZE)
                rp.position = 0;
        }
        // The block is used up before a stir may run: the stir gathers noise
        // of its own, which must find an empty block (a full one would make
        // that nested call fold empty blocks for ever).
        rp.input_fill = 0;
        if (rp.position < 20)
            stir_locked();
    }
    std::memcpy(rp.input_block + rp.input_fill, p, (size_t)length);
    rp.input_fill += (uint32_t)length;
}

void pool_add_heavy_noise(const void* data, int length)
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    if (length <= 0)
        return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while ((uint32_t)length >= POOL_SIZE - rp.position) {
        uint32_t room = POOL_SIZE - rp.position;
        for (uint32_t i = 0; i < room; i++)
            rp.pool[rp.position + i] ^= p[i];
        stir_locked();
        p += room;
        length -= (int)room;
        rp.position = 0;
    }
    for (int i = 0; i < length; i++)
        rp.pool[i] ^= p[i];
    rp.position = (uint32_t)length;
}

int pool_next_byte()
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    // A pool that never gathered noise would hand out bytes that depend on
    // nothing but the clock: start it first.
    if (!rp.active)
        pool_start();
    if (rp.position >= POOL_SIZE)
        stir_locked();
    return rp.pool[rp.position++];
}

void pool_seed_data(void** data, int* length)
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    unsigned char* buf = static_cast<unsigned char*>(safe_malloc(POOL_SEED_SIZE));
    stir_locked();
    std::memcpy(buf, rp.pool + rp.position, POOL_SEED_SIZE);
    // The saved bytes must never be handed out afterwards.
    stir_locked();
    *data = buf;
    *length = POOL_SEED_SIZE;
}

void pool_snapshot(RandomPoolSnapshot* out)
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    std::memcpy(out->pool, rp.pool, POOL_SIZE);
    out->position = rp.position;
    std::memcpy(out->input_hash, rp.input_hash, sizeof rp.input_hash);
    std::memcpy(out->input_block, rp.input_block, 64);
    out->input_fill = rp.input_fill;
    out->active = rp.active;
}

void pool_reset_for_test()
{
    std::lock_guard<std::recursive_mutex> g(pool_lock);
    std::memset(&rp, 0, sizeof rp);
}
