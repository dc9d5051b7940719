/*
 * Serves the local side of transfers on POSIX systems. The directory functions return newly made
 * strings, and the seek functions report failure as false while positions travel as unsigned
 * 64-bit values.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "session/sftp_local.h"
#include "util/misc.h"

const char sftp_local_separator = '/';

char* sftp_local_current_dir()
{
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf))
        return dup_string("/");
    size_t n = std::strlen(buf);
    // The root already ends in a slash, so "/" stays as it is, while "/home/u" becomes "/home/u/".
    return n && buf[n - 1] == '/' ? dup_string(buf) : dup_concat(buf, "/", nullptr);
}

char* sftp_local_directory(const char* path, char** error)
{
    *error = nullptr;
    char buf[PATH_MAX];
    struct stat st;
    if (!realpath(path, buf)) {
        *error = dup_string(std::strerror(errno));
        return nullptr;
    }
    if (stat(buf, &st) != 0) {
        *error = dup_string(std::strerror(errno));
        return nullptr;
    }
    // stat succeeded here, so errno holds no reason for the refusal and the message is made from
    // ENOTDIR directly.
    if (!S_ISDIR(st.st_mode)) {
        *error = dup_string(std::strerror(ENOTDIR));
        return nullptr;
    }
    return dup_string(buf);
}

bool sftp_local_seek(FILE* fp, uint64_t position)
{
    return position <= uint64_t(INT64_MAX) && fseeko(fp, off_t(position), SEEK_SET) == 0;
}

bool sftp_local_seek_end(FILE* fp, uint64_t* position)
{
    if (fseeko(fp, 0, SEEK_END) != 0)
        return false;
    off_t p = ftello(fp);
    if (p < 0)
        return false;
    *position = uint64_t(p);
    return true;
}
