// The local side of SFTP transfers: the platform's directories, and file
// positions beyond 2 GiB for 32-bit programs.
#pragma once

#include <cstdint>
#include <cstdio>

// '\\' on Windows, '/' elsewhere.
extern const char sftp_local_separator;

// The process's current directory with a separator appended (safe_free).
char* sftp_local_current_dir();
// The absolute form of path when it names an existing directory (safe_free);
// otherwise null, and *error receives the first line of the system's message
// (safe_free).
char* sftp_local_directory(const char* path, char** error);

bool sftp_local_seek(FILE* fp, uint64_t position);
// Moves to the end and gives the position there.
bool sftp_local_seek_end(FILE* fp, uint64_t* position);
