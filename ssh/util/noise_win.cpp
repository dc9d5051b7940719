/*
 * Supplies the Windows table of noise sources, built from directory records, system time, clock
 * adjustment, tick and performance counters and the system's random generator.
 */
#include <windows.h>

#include <cstring>

#include "settings/settings.h"
#include "util/noise.h"

// RtlGenRandom: exported by advapi32 under this name.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace {

void listing(NoiseSink add)
{
    // A path of up to 259 characters, the two appended ones and the terminator need 262 bytes,
    // which fit.
    char dir[MAX_PATH + 3];
    // A result of MAX_PATH or more is the size needed, and dir then holds no usable path.
    UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    std::strcat(dir, "\\*");
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(dir, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        add(&fd, sizeof fd);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

void periodic(NoiseSink add)
{
    SYSTEMTIME st;
    GetSystemTime(&st);
    add(&st, sizeof st);
    DWORD adjustment = 0, increment = 0;
    BOOL disabled;
    GetSystemTimeAdjustment(&adjustment, &increment, &disabled);
    unsigned char b[8];
    std::memcpy(b, &adjustment, 4);
    std::memcpy(b + 4, &increment, 4);
    add(b, 8);
}

int event_timing(unsigned char* out)
{
    DWORD tick = GetTickCount();
    std::memcpy(out, &tick, 4);
    LARGE_INTEGER pc;
    // Without the counter only the 4 tick bytes are written, and the return value tells the caller
    // so.
    if (QueryPerformanceCounter(&pc)) {
        std::memcpy(out + 4, &pc, 8);
        return 12;
    }
    return 4;
}

const NoiseSources platform = {listing, read_seed_file, platform_os_random, periodic,
                               event_timing, write_seed_file};

}  // namespace

int platform_os_random(void* buffer, int length)
{
    // The call is all or nothing, so the result is length or 0.
    return SystemFunction036(buffer, (ULONG)length) ? length : 0;
}

const NoiseSources* noise_platform_sources()
{
    return &platform;
}
