/*
 * Supplies the POSIX table of noise sources, built from file status records, the real-time and
 * monotonic clocks and getrandom.
 */
#include <dirent.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>

#include <cstring>
#include <string>

#include "settings/settings.h"
#include "util/noise.h"

namespace {

// The counterpart of the Windows directory listing: the entries of /etc
// with their status records.
void listing(NoiseSink add)
{
    DIR* d = opendir("/etc");
    if (!d)
        return;
    // Limits the work to 512 entries, however large the directory is.
    int budget = 512;
    while (dirent* e = readdir(d)) {
        if (--budget < 0)
            break;
        add(e->d_name, (int)std::strlen(e->d_name));
        struct stat st;
        std::string p = std::string("/etc/") + e->d_name;
        // An entry whose stat fails has still contributed its name.
        if (stat(p.c_str(), &st) == 0)
            add(&st, sizeof st);
    }
    closedir(d);
}

void periodic(NoiseSink add)
{
    timespec rt{}, mono{};
    clock_gettime(CLOCK_REALTIME, &rt);
    clock_gettime(CLOCK_MONOTONIC, &mono);
    unsigned char b[24] = {};
    int64_t v[3] = {(int64_t)rt.tv_sec, (int64_t)rt.tv_nsec,
                    (int64_t)mono.tv_sec * 1000000000 + mono.tv_nsec};
    std::memcpy(b, v, sizeof v);
    // The wall clock's seconds and nanoseconds go in first, then the monotonic time as a single
    // nanosecond count.
    add(b, 16);
    add(b + 16, 8);
}

int event_timing(unsigned char* out)
{
    timespec mono{};
    clock_gettime(CLOCK_MONOTONIC, &mono);
    // The cast keeps the low 32 bits, so this millisecond count wraps about every 49.7 days.
    uint32_t ms = (uint32_t)(mono.tv_sec * 1000 + mono.tv_nsec / 1000000);
    int64_t ns = (int64_t)mono.tv_sec * 1000000000 + mono.tv_nsec;
    std::memcpy(out, &ms, 4);
    std::memcpy(out + 4, &ns, 8);
    return 12;
}

const NoiseSources platform = {listing, read_seed_file, platform_os_random, periodic,
                               event_timing, write_seed_file};

}  // namespace

int platform_os_random(void* buffer, int length)
{
    // getrandom may deliver fewer bytes than asked, or -1 on error, which becomes 0 here. Callers
    // must use only the returned count.
    ssize_t n = getrandom(buffer, (size_t)length, 0);
    return n > 0 ? (int)n : 0;
}

const NoiseSources* noise_platform_sources()
{
    return &platform;
}
