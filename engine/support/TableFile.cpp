#include "support/TableFile.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

// The binary tables are the raw in-memory doubles; every supported target is
// little-endian, which is what the files are defined to hold.
static_assert(std::endian::native == std::endian::little, "binary tables are little-endian");

std::string TableDirectory(const char* envVar) {
  const char* dir = std::getenv(envVar);
  return dir ? std::string(dir) : std::string("./Tables/");
}

std::FILE* OpenTableFile(const std::string& path, const char* mode) {
  for (int attempt = 0;; ++attempt) {
    std::FILE* f = std::fopen(path.c_str(), mode);
#ifdef _WIN32
    // While another run moves a fresh copy of the table into place, Windows
    // refuses to open the name for a moment (a sharing violation, EACCES).
    if (!f && errno == EACCES && attempt < 200) {
      Sleep(5);
      continue;
    }
#endif
    return f;
  }
}

int64_t TableFileSize(const std::string& path) {
  std::FILE* f = OpenTableFile(path, "rb");
  if (!f) return -1;
  int64_t size = 0;
  char buf[1 << 16];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) size += static_cast<int64_t>(got);
  std::fclose(f);
  return size;
}

bool ReadExactTable(const std::string& path, void* buffer, size_t n) {
  std::FILE* f = OpenTableFile(path, "rb");
  if (!f) return false;
  size_t got = std::fread(buffer, 1, n, f);
  int extra = std::fgetc(f);
  std::fclose(f);
  return got == n && extra == EOF;
}

static std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  auto ticks = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".tmp%llx_%u", ticks, counter.fetch_add(1));
  return path + suffix;
}

// Moves the finished temporary file over the final name in one step, so that
// a reader (another run sharing the table directory) sees either the old
// table or the new one, never a missing or half-written file.
bool MoveFileOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool WriteTableAtomically(const std::string& path, const void* header, size_t headerBytes,
                          const void* data, size_t dataBytes) {
  std::string tmp = TemporaryName(path);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = (headerBytes == 0 || std::fwrite(header, 1, headerBytes, f) == headerBytes) &&
            (dataBytes == 0 || std::fwrite(data, 1, dataBytes, f) == dataBytes);
  ok = (std::fclose(f) == 0) && ok;
  if (ok && MoveFileOver(tmp, path)) return true;
  if (ok) {
    // Windows refuses to replace a file that another run holds open. That run
    // made the table under the same name, so it holds the same content:
    // keep its file rather than removing it under the reader's feet.
    std::error_code ec;
    ok = std::filesystem::is_regular_file(path, ec);
  }
  std::remove(tmp.c_str());
  return ok;
}
