#include "TableFile.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define ZOR_GETPID _getpid
#else
#include <unistd.h>
#define ZOR_GETPID getpid
#endif

namespace TableFile {

namespace {
std::atomic<unsigned> gSerial{0};
}

AtomicWriter::AtomicWriter(std::string path) : path_(std::move(path))
{
    temp_ = path_ + ".tmp" + std::to_string((long long)ZOR_GETPID()) + "-" +
            std::to_string(gSerial.fetch_add(1));
}

AtomicWriter::~AtomicWriter()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty())
        std::remove(temp_.c_str());
}

bool AtomicWriter::Open()
{
    file_ = std::fopen(temp_.c_str(), "wb");
    failed_ = file_ == nullptr;
    return file_ != nullptr;
}

void AtomicWriter::Write(const void* data, std::size_t size)
{
    if (!file_ || failed_)
        return;
    if (size && std::fwrite(data, 1, size, file_) != size)
        failed_ = true;
}

bool AtomicWriter::Commit()
{
    if (!file_)
        return false;
    if (std::fflush(file_) != 0 || std::ferror(file_))
        failed_ = true;
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    if (failed_)
        return false;
    std::error_code ec;
    std::filesystem::rename(temp_, path_, ec);
    if (ec)
        return false;
    temp_.clear();
    return true;
}

bool ReadAll(const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace TableFile
