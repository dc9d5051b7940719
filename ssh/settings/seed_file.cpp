/*
 * Finds the random-seed file and reads or writes it as a whole. The path is worked out once per
 * process, from the "RandSeedFile" setting or else from the user's home directory, and then stays
 * fixed. Reading hands the content to a consumer in blocks, while writing replaces the old
 * content. Both get the path first and then hold one lock for the whole file operation.
 */
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "settings/registry.h"
#include "settings/settings.h"

namespace {

std::once_flag path_once;
std::string seed_path;
// Two connections saving (or one saving while another starts) must not
// interleave on the one file.
std::mutex file_lock;

void find_path()
{
    if (RegistryKey* k = registry_open_key(nullptr, "Software\\Brisca\\Brisca")) {
        char buf[531];
        // One byte is kept back for the terminator added below, because a registry string may be
        // stored without one. A path too long for the buffer fails the query and leads to the
        // default location.
        uint32_t type = 0, size = sizeof buf - 1;
        if (registry_query_value(k, "RandSeedFile", &type, buf, &size) == REGISTRY_OK &&
            type == REGISTRY_STRING && size > 0) {
            buf[size] = '\0';
            if (buf[0])
                seed_path = buf;
        }
        registry_close_key(k);
    }
    if (!seed_path.empty())
        return;
#ifdef _WIN32
    char drive[MAX_PATH + 1] = "", home[MAX_PATH + 1] = "";
    DWORD nd = GetEnvironmentVariableA("HOMEDRIVE", drive, sizeof drive);
    DWORD nh = GetEnvironmentVariableA("HOMEPATH", home, sizeof home);
    // When the buffer is too small the function returns the size it needs, so a result this large
    // means the text can't be used.
    if (nd >= sizeof drive)
        drive[0] = '\0';
    if (nh > 0 && nh < sizeof home) {
        seed_path = std::string(drive) + home;
    } else {
        char windir[MAX_PATH + 1];
        UINT n = GetWindowsDirectoryA(windir, sizeof windir);
        seed_path = n > 0 && n < sizeof windir ? windir : "";
    }
    seed_path += "\\Brisca.RND";
#else
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives "./Brisca.RND", relative to the current directory.
    seed_path = std::string(home && *home ? home : ".") + "/Brisca.RND";
#endif
}

}  // namespace

const char* find_seed_file()
{
    // Threads that arrive during the first search wait for it, so none sees a half-built path. The
    // returned pointer stays valid because seed_path isn't changed afterwards.
    std::call_once(path_once, find_path);
    return seed_path.c_str();
}

void read_seed_file(NoiseSink consumer)
{
    const char* path = find_seed_file();
    std::lock_guard<std::mutex> g(file_lock);
    unsigned char buf[1024];
#ifdef _WIN32
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD got;
    // The consumer runs with file_lock held and must not call the seed-file read or write
    // functions, or it would deadlock. Each block has 1 to 1024 bytes.
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        consumer(buf, (int)got);
    CloseHandle(h);
#else
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return;
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        consumer(buf, (int)got);
    std::fclose(f);
#endif
}

void write_seed_file(const void* data, int length)
{
    const char* path = find_seed_file();
    std::lock_guard<std::mutex> g(file_lock);
#ifdef _WIN32
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put;
    WriteFile(h, data, (DWORD)length, &put, nullptr);
    CloseHandle(h);
#else
    // Readable by the user alone: the file holds the next start's pool state.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    ssize_t put = write(fd, data, (size_t)length);
    (void)put;
    close(fd);
#endif
}
