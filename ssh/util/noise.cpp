/*
 * Directs entropy requests to the installed source table or, without one, to the platform's. Heavy
 * and periodic collection feed the caller's sink, while event noise goes straight into the pool.
 */
#include "util/noise.h"

#include <atomic>
#include <cstring>

#include "crypto/random_pool.h"
#include "util/misc.h"

namespace {
std::atomic<const NoiseSources*> current{nullptr};

const NoiseSources* sources()
{
    const NoiseSources* s = current.load();
    return s ? s : noise_platform_sources();
}
}  // namespace

const NoiseSources* noise_set_sources(const NoiseSources* s)
{
    return current.exchange(s);
}

void collect_heavy_noise(NoiseSink add)
{
    const NoiseSources* s = sources();
    s->system_listing(add);
    // The old seed has to be read before pool_save_seed below writes its replacement.
    s->read_seed(add);
    // Clocks and a directory listing are guessable; the system's own random
    // source is what keeps key-exchange secrets out of reach.
    unsigned char osr[64];
    int n = s->os_random(osr, sizeof osr);
    if (n > 0)
        add(osr, n);
    secure_wipe(osr, sizeof osr);
    if (pool_is_active())
        pool_save_seed();
}

void collect_periodic_noise(NoiseSink add)
{
    sources()->periodic(add);
}

void collect_event_noise(uint32_t value)
{
    unsigned char buf[4 + 12];
    std::memcpy(buf, &value, 4);
    // The source may write up to 12 bytes; passing 4 + n keeps the unwritten rest of buf out of
    // the pool.
    int n = sources()->event_timing(buf + 4);
    pool_add_noise(buf, 4 + n);
}

void pool_save_seed()
{
    if (!pool_is_active())
        return;
    void* data;
    int len;
    pool_seed_data(&data, &len);
    sources()->write_seed(data, len);
    // These bytes seed a later run, so they are wiped before the heap gets the block back.
    secure_wipe(data, len);
    safe_free(data);
}
