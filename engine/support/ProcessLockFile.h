// A lock file: held by one process at a time through the system's lock on
// the open file, which the system drops when the process ends, however it
// ends. Its first line tells who holds it (and, for a long task, how far the
// holder has got), for the processes it keeps waiting or refuses.
#pragma once

#include <filesystem>
#include <string>

class ProcessLockFile {
 public:
  // Opens (or makes) the file and tries once for the hold, without waiting;
  // when held, text becomes its first line.
  ProcessLockFile(const std::filesystem::path& path, const std::string& text);
  // A held file is removed while still held, so no other process holds it
  // then: the folder is left as it was found.
  ~ProcessLockFile();
  ProcessLockFile(const ProcessLockFile&) = delete;
  ProcessLockFile& operator=(const ProcessLockFile&) = delete;

  bool opened() const;
  bool held() const { return held_; }
  // The file's first line (also of one held elsewhere), without its line end.
  std::string Text() const;
  // Replaces the first line of a held file.
  void SetText(const std::string& text);

 private:
  bool Open();
  bool StillInFolder() const;
  void Close();

  std::filesystem::path name_;
#ifdef _WIN32
  void* file_;
#else
  int file_ = -1;
#endif
  bool held_ = false;
};

// This process's id, for the texts of lock files.
long CurrentProcessId();
