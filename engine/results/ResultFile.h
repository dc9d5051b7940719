// Result files written whole: the text goes to a temporary file beside the
// result, which takes the result's place in one step once it is complete. A
// run killed while writing leaves the previous complete file (or none),
// never a truncated one.
#pragma once

#include <cstdio>
#include <string>

class ResultFile {
 public:
  // The suffix of the temporaries, which a run taking over a folder removes.
  static constexpr const char* kPartial = ".partial";

  explicit ResultFile(const std::string& name);
  // A file not committed is dropped: the result keeps its previous state.
  ~ResultFile();
  ResultFile(const ResultFile&) = delete;
  ResultFile& operator=(const ResultFile&) = delete;

  // The temporary to write into; null when it cannot be created.
  std::FILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  // Closes the temporary and puts it in the result's place; false when it
  // could not be written whole (the result is then left as it was).
  bool Commit();

 private:
  std::string name_, temporary_;
  std::FILE* file_ = nullptr;
};
