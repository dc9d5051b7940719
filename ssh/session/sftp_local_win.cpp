/*
 * Does the local side of transfers through the Win32 ANSI calls and the C runtime's 64-bit seeks.
 * Both directory functions use fixed buffers, so they check for a failed call, which returns 0,
 * and for a result too long to fit, which returns the size needed.
 */
#include <windows.h>

#include <cstring>

#include "session/sftp_local.h"
#include "util/misc.h"

const char sftp_local_separator = '\\';

char* sftp_local_current_dir()
{
    char buf[MAX_PATH + 2];
    DWORD n = GetCurrentDirectoryA(MAX_PATH + 1, buf);
    if (n == 0 || n > MAX_PATH)
        return dup_string("C:\\");
    return buf[n - 1] == '\\' || buf[n - 1] == '/' ? dup_string(buf) : dup_concat(buf, "\\", nullptr);
}

namespace {

// The first line of the system's text for an error code.
char* system_message(DWORD code)
{
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the cast pointer, so it goes back with LocalFree once copied.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    if (!n || !text)
        return dup_printf("error %lu", static_cast<unsigned long>(code));
    char* line = dup_string(text);
    LocalFree(text);
    line[std::strcspn(line, "\r\n")] = 0;
    return line;
}

}  // namespace

char* sftp_local_directory(const char* path, char** error)
{
    *error = nullptr;
    char buf[MAX_PATH + 1];
    DWORD n = GetFullPathNameA(path, sizeof buf, buf, nullptr);
    // A path that is too long is not reported through GetLastError, so a nonzero n gets its own
    // code here.
    if (n == 0 || n >= sizeof buf) {
        *error = system_message(n ? ERROR_FILENAME_EXCED_RANGE : GetLastError());
        return nullptr;
    }
    DWORD attrs = GetFileAttributesA(buf);
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        *error = system_message(GetLastError());
        return nullptr;
    }
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
        *error = system_message(ERROR_DIRECTORY);
        return nullptr;
    }
    return dup_string(buf);
}

bool sftp_local_seek(FILE* fp, uint64_t position)
{
    // The bound keeps the cast to a signed type from turning a huge position negative.
    return position <= uint64_t(INT64_MAX) && _fseeki64(fp, static_cast<__int64>(position), SEEK_SET) == 0;
}

bool sftp_local_seek_end(FILE* fp, uint64_t* position)
{
    if (_fseeki64(fp, 0, SEEK_END) != 0)
        return false;
    __int64 p = _ftelli64(fp);
    if (p < 0)
        return false;
    *position = uint64_t(p);
    return true;
}
