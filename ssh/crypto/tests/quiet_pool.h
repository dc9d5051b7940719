// Starts the random pool for tests on the platform's own randomness, without
// reading or writing the user's seed file.
#pragma once

#include "crypto/random_pool.h"
#include "util/noise.h"

inline void start_quiet_pool()
{
    static const NoiseSources quiet = {
        [](NoiseSink) {},
        [](NoiseSink) {},
        platform_os_random,
        noise_platform_sources()->periodic,
        noise_platform_sources()->event_timing,
        [](const void *, int) {},
    };
    noise_set_sources(&quiet);
    pool_start();
}
