// Entropy gathering for the random pool, in three grades: a heavy collection
// when the pool starts, a light one at every stir and a per-event one for
// network events and commands. Also saves the pool to the seed file.
#pragma once

#include <cstdint>

typedef void (*NoiseSink)(const void* data, int length);

// Directory listing, seed file contents and operating-system randomness;
// then, when the pool is in use, saves the seed at once so that two processes
// started together do not start from the same saved state.
void collect_heavy_noise(NoiseSink add);
// The system time and the clock adjustment, fed to add.
void collect_periodic_noise(NoiseSink add);
// The value plus tick count and high-resolution counter, fed to the pool.
void collect_event_noise(uint32_t value);
// Writes 600 bytes of pool output to the seed file (only once the pool runs).
void pool_save_seed();

// Where the noise comes from. Tests replace the sources to make the pool's
// output reproducible.
struct NoiseSources {
    void (*system_listing)(NoiseSink add);       // heavy: directory listing
    void (*read_seed)(NoiseSink add);            // heavy: seed file contents
    int (*os_random)(void* buffer, int length);  // heavy: bytes obtained, or 0
    void (*periodic)(NoiseSink add);             // light
    // Timing for an event: writes 4 to 12 bytes, returns how many.
    int (*event_timing)(unsigned char* out);
    void (*write_seed)(const void* data, int length);
};

// Installs replacement sources (null: the platform's own). Returns the
// previous table.
const NoiseSources* noise_set_sources(const NoiseSources* sources);
const NoiseSources* noise_platform_sources();

// Operating-system randomness (RtlGenRandom / getrandom); returns the number
// of bytes obtained.
int platform_os_random(void* buffer, int length);
