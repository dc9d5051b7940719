#include "results/ResultFile.h"

#include <fstream>

#include "support/TableFile.h"

ResultFile::ResultFile(const std::string& name) : name_(name), temporary_(name + kPartial) {
  file_ = std::fopen(temporary_.c_str(), "wb");
}

ResultFile::~ResultFile() {
  if (!file_) return;
  std::fclose(file_);
  std::remove(temporary_.c_str());
}

bool ResultFile::Commit() {
  if (!file_) return false;
  const bool written = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed) {
    std::remove(temporary_.c_str());
    return false;
  }
  if (MoveFileOver(temporary_, name_)) return true;
  // Windows refuses to replace a file that a reader (the desktop program
  // plotting it) holds open without sharing: the content is copied over
  // it instead, so the new results are not lost.
  bool copied = false;
  {
    std::ifstream from(temporary_, std::ios::binary);
    std::ofstream to(name_, std::ios::binary | std::ios::trunc);
    copied = from && to && (to << from.rdbuf()) && to.flush();
  }
  std::remove(temporary_.c_str());
  return copied;
}
