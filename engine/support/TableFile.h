// File helpers shared by the cached physics tables (density, stopping and
// inelastic tables): the table directories, exact-size checks and writes that
// never leave a half-written table under the final name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The directory named by the environment variable (its text is put directly in
// front of file names), else "./Tables/".
std::string TableDirectory(const char* envVar);

// fopen for a table another run may be replacing at this moment: where the
// system refuses the name briefly during the replacement, it tries again.
std::FILE* OpenTableFile(const std::string& path, const char* mode);

// Size of a file in bytes, or -1 when it cannot be opened.
int64_t TableFileSize(const std::string& path);

// Reads exactly n bytes when the file holds exactly n bytes. Returns false
// (and leaves the buffer alone) for a missing file or one of another size.
bool ReadExactTable(const std::string& path, void* buffer, size_t n);

// Writes header + data to a temporary file next to path and moves it over path
// in one step. Where another run holds an existing table of that name open (and
// the system will not replace it), that table is kept. Returns false when the
// file cannot be written (no partial file stays).
bool WriteTableAtomically(const std::string& path, const void* header, size_t headerBytes,
                          const void* data, size_t dataBytes);

// Moves the file from over the file to in one step (to need not exist);
// false when the system refuses.
bool MoveFileOver(const std::string& from, const std::string& to);
