/*
 * Locates the table folder, checks and reads table files, and replaces them whole. A write goes to
 * a uniquely named file beside the target, renamed only once every byte is written and the file
 * closed. Failures come back as false or -1, without a message.
 */
#include "TableFile.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// The binary tables are the raw in-memory doubles; every supported target is
// little-endian, which is what the files are defined to hold.
static_assert(std::endian::native == std::endian::little, "binary tables are little-endian");

// Callers append the file name directly, so the variable's value must end in a separator.
std::string TableDirectory(const char* envVar) {
  const char* dir = std::getenv(envVar);
  return dir ? std::string(dir) : std::string("./Tables/");
}

int64_t TableFileSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  int64_t size = 0;
  char buf[1 << 16];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) size += static_cast<int64_t>(got);
  std::fclose(f);
  return size;
}

// On false the buffer may already be partly overwritten.
bool ReadExactTable(const std::string& path, void* buffer, size_t n) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  size_t got = std::fread(buffer, 1, n, f);
  // A file longer than n yields a byte here instead of EOF and is refused.
  int extra = std::fgetc(f);
  std::fclose(f);
  return got == n && extra == EOF;
}

static std::string TemporaryName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  auto ticks = static_cast<unsigned long long>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  char suffix[64];
  // The counter separates calls of one process that fall on the same tick.
  std::snprintf(suffix, sizeof suffix, ".tmp%llx_%u", ticks, counter.fetch_add(1));
  return path + suffix;
}

bool WriteTableAtomically(const std::string& path, const void* header, size_t headerBytes,
                          const void* data, size_t dataBytes) {
  std::string tmp = TemporaryName(path);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = (headerBytes == 0 || std::fwrite(header, 1, headerBytes, f) == headerBytes) &&
            (dataBytes == 0 || std::fwrite(data, 1, dataBytes, f) == dataBytes);
  // Closing flushes buffered bytes, so a full disk may show only here.
  ok = (std::fclose(f) == 0) && ok;
  if (ok) {
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
      // Some platforms refuse to rename over an existing file.
      std::filesystem::remove(path, ec);
      // Resets ec, so this rename alone decides the result.
      std::filesystem::rename(tmp, path, ec);
    }
    ok = !ec;
  }
  if (!ok) std::remove(tmp.c_str());
  return ok;
}
