// A lock file: held by one process at a time through the system's lock on
// the open file, which the system drops when the process ends, however it
// ends. Its first line tells who holds it (and, for a long task, how far the
// holder has got), for the processes it keeps waiting or refuses.
//
// The file itself goes with its hold also where the holder's destructor
// never runs: an error's exit and an abort remove the files of every hold
// (ReleaseAll), a termination signal too once ReleaseAllOnSignals is set,
// and on Windows the system removes a held file when its process ends,
// however it ends (a run stopped by TerminateProcess among them).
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

  // Removes the file of every hold of this process and ends the holds: for
  // the exits that skip destructors. The holders' destructors, should they
  // run later, then find nothing held.
  static void ReleaseAll();
  // Removes the files of every hold when the process ends on a termination
  // signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) or an abort (SIGABRT: a
  // failed check, an uncaught exception), before the signal ends it as it
  // would have. For a program's main: it replaces the signals' default
  // handling; a signal already ignored stays ignored. (Windows needs none.)
  static void ReleaseAllOnSignals();

 private:
  bool Open();
  bool StillInFolder() const;
  void Close();
  // Removes a held file and ends the hold.
  void Release();
  void Register();
  void Unregister();
  static void RemoveAllFromSignal(int signal);

  std::filesystem::path name_;
#ifdef _WIN32
  void* file_;
  // A second handle of a held file, opened to delete it on close: the
  // system closes it when the process ends, however it ends.
  void* removeOnEnd_;
#else
  int file_ = -1;
#endif
  bool held_ = false;
};

// This process's id, for the texts of lock files.
long CurrentProcessId();
