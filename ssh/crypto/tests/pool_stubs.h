// Reproducible noise for pool tests: every source yields fixed bytes (the
// periodic one a counter), and the seed file lives in memory. The Python
// model in random_pool_model_posix_test.cpp mirrors these exactly.
#pragma once

#include <cstring>
#include <mutex>
#include <vector>

#include "util/noise.h"

namespace pool_stubs {

inline std::vector<unsigned char> seed_contents;   // what read_seed delivers
inline std::vector<std::vector<unsigned char>> saved;  // every write_seed
inline unsigned periodic_calls = 0;

inline void listing(NoiseSink add)
{
    std::vector<unsigned char> b(2500);
    for (size_t i = 0; i < b.size(); i++)
        b[i] = (unsigned char)(i * 7 + 3);
    add(b.data(), (int)b.size());
}

inline void read_seed(NoiseSink add)
{
    for (size_t i = 0; i < seed_contents.size(); i += 1024) {
        size_t n = seed_contents.size() - i < 1024 ? seed_contents.size() - i : 1024;
        add(seed_contents.data() + i, (int)n);
    }
}

inline int os_random(void* buf, int len)
{
    for (int i = 0; i < len; i++)
        static_cast<unsigned char*>(buf)[i] = (unsigned char)(0xa5 ^ i);
    return len;
}

inline void periodic(NoiseSink add)
{
    unsigned c = periodic_calls++;
    unsigned char t[16], a[8];
    for (int i = 0; i < 16; i++)
        t[i] = (unsigned char)(c + i);
    for (int i = 0; i < 8; i++)
        a[i] = (unsigned char)(c * 3 + i);
    add(t, 16);
    add(a, 8);
}

inline int event_timing(unsigned char* out)
{
    for (int i = 0; i < 12; i++)
        out[i] = (unsigned char)(0x10 + i);
    return 12;
}

inline std::mutex saved_lock;
inline void write_seed(const void* data, int len)
{
    std::lock_guard<std::mutex> g(saved_lock);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    saved.emplace_back(p, p + len);
}

inline const NoiseSources table = {listing, read_seed, os_random, periodic, event_timing,
                                   write_seed};

inline void install()
{
    seed_contents.clear();
    saved.clear();
    periodic_calls = 0;
    noise_set_sources(&table);
}

}  // namespace pool_stubs
