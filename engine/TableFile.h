// Files of physics tables: written under a temporary name and renamed when
// complete, so that a run that stops half-way, or two runs sharing one table
// folder, never leave a short table behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace TableFile {

class AtomicWriter {
public:
    explicit AtomicWriter(std::string path);
    ~AtomicWriter(); // an uncommitted file is removed
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;

    bool Open();
    void Write(const void* data, std::size_t size);
    // Closes the file and gives it its name; false (and nothing left
    // behind) when any step failed.
    bool Commit();

private:
    std::string path_, temp_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// Whole content of a file; false when it cannot be opened.
bool ReadAll(const std::string& path, std::string& bytes);

} // namespace TableFile
