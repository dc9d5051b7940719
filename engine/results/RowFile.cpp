/*
 * Keeps one file open for appending between calls and switches when another name is asked for.
 */
#include "results/RowFile.h"

std::FILE* RowFile::For(const std::string& name) {
  if (file_ && name == name_) return file_;
  Close();
  name_ = name;
  file_ = std::fopen(name.c_str(), "ab");
  return file_;
}

void RowFile::Flush() {
  if (file_) std::fflush(file_);
}

void RowFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}
