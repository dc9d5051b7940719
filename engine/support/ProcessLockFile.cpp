#include "support/ProcessLockFile.h"

#include <atomic>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <csignal>
#include <signal.h>
#include <unistd.h>
#endif

namespace {
// This process's holds, for the exits that skip their destructors. Slots of
// plain atomics, not a container: a signal handler reads them.
constexpr int kHoldSlots = 64;
std::atomic<ProcessLockFile*> g_holds[kHoldSlots];
}  // namespace

// The name is kept as a path: on Windows its native (wide) form names the
// file, since a path turned back into a narrow string comes out in UTF-8,
// not in the code page the folder's name was given in.
ProcessLockFile::ProcessLockFile(const std::filesystem::path& path, const std::string& text) : name_(path) {
#ifdef _WIN32
  file_ = INVALID_HANDLE_VALUE;
  removeOnEnd_ = INVALID_HANDLE_VALUE;
#endif
  // A holder that ends removes its lock file while it holds it. A process
  // that opened the file just before may then get the hold of a file no
  // longer in the folder, while a third makes a new one and holds that
  // too: a hold counts only on the file the folder still has, else it is
  // tried again on the new one.
  for (int attempt = 0; attempt < 100; ++attempt) {
    Close();
    if (!Open()) {
#ifdef _WIN32
      // (A file being removed cannot be opened until the remover closes it.)
      const DWORD error = GetLastError();
      if (error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING) {
        Sleep(10);
        continue;
      }
#endif
      return;
    }
    if (!held_ || StillInFolder()) break;
  }
  if (!held_) return;
#ifdef _WIN32
  removeOnEnd_ = CreateFileW(name_.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
#endif
  Register();
  SetText(text);
}

ProcessLockFile::~ProcessLockFile() { Release(); }

void ProcessLockFile::Release() {
  // Out of the list first: a signal that comes now must not remove the file
  // once it is gone, when another process may have made it anew.
  Unregister();
#ifdef _WIN32
  if (held_) {
    FILE_DISPOSITION_INFO remove = {};
    remove.DeleteFile = TRUE;
    SetFileInformationByHandle(file_, FileDispositionInfo, &remove, sizeof remove);
  }
#else
  if (held_) unlink(name_.c_str());
#endif
  Close();
}

void ProcessLockFile::Register() {
  for (auto& slot : g_holds) {
    ProcessLockFile* none = nullptr;
    if (slot.compare_exchange_strong(none, this)) return;
  }
  // More holds than slots: this one's file goes with its destructor only.
}

void ProcessLockFile::Unregister() {
  for (auto& slot : g_holds) {
    ProcessLockFile* self = this;
    if (slot.compare_exchange_strong(self, nullptr)) return;
  }
}

void ProcessLockFile::ReleaseAll() {
  for (auto& slot : g_holds)
    if (ProcessLockFile* hold = slot.exchange(nullptr)) hold->Release();
}

void ProcessLockFile::RemoveAllFromSignal(int signal) {
#ifndef _WIN32
  // Only what a signal handler may do: unlink the files by their names.
  for (auto& slot : g_holds)
    if (ProcessLockFile* hold = slot.exchange(nullptr)) unlink(hold->name_.c_str());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
#else
  (void)signal;
#endif
}

void ProcessLockFile::ReleaseAllOnSignals() {
#ifndef _WIN32
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) {
    // A signal the process was started to ignore (a run under nohup, in
    // the background of a shell) stays ignored.
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    std::signal(signal, &RemoveAllFromSignal);
  }
#endif
}

bool ProcessLockFile::opened() const {
#ifdef _WIN32
  return file_ != INVALID_HANDLE_VALUE;
#else
  return file_ >= 0;
#endif
}

void ProcessLockFile::SetText(const std::string& text) {
  if (!held_) return;
  // Written over the old text, then cut to its length: a reader finds one
  // whole line at any time (the old one's rest lies past its line end).
  const std::string line = text + "\n";
#ifdef _WIN32
  DWORD written = 0;
  SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
  WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  SetEndOfFile(file_);
#else
  if (pwrite(file_, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size()) ||
      ftruncate(file_, static_cast<off_t>(line.size())) != 0) {
    // The hold stands without the text; only the messages of others lack it.
  }
#endif
}

std::string ProcessLockFile::Text() const {
  char line[256] = "";
#ifdef _WIN32
  DWORD n = 0;
  OVERLAPPED at = {};
  if (!ReadFile(file_, line, sizeof line - 1, &n, &at)) n = 0;
#else
  ssize_t n = pread(file_, line, sizeof line - 1, 0);
  if (n < 0) n = 0;
#endif
  line[n] = '\0';
  std::string text(line);
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// Opens (or makes) the lock file and tries for the hold, without waiting.
bool ProcessLockFile::Open() {
#ifdef _WIN32
  file_ = CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE) return false;
  // A byte far past the text: the text stays readable to the processes
  // that do not get the hold, which name the holder from it.
  OVERLAPPED at = {};
  at.Offset = 0x40000000;
  held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
#else
  file_ = open(name_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file_ < 0) return false;
  held_ = flock(file_, LOCK_EX | LOCK_NB) == 0;
#endif
  return true;
}

// Whether the file held is still the folder's lock file.
bool ProcessLockFile::StillInFolder() const {
#ifdef _WIN32
  FILE_STANDARD_INFO info = {};
  return GetFileInformationByHandleEx(file_, FileStandardInfo, &info, sizeof info) && !info.DeletePending;
#else
  struct stat open {}, named {};
  return fstat(file_, &open) == 0 && stat(name_.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
#endif
}

void ProcessLockFile::Close() {
#ifdef _WIN32
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  if (removeOnEnd_ != INVALID_HANDLE_VALUE) CloseHandle(removeOnEnd_);
  removeOnEnd_ = INVALID_HANDLE_VALUE;
#else
  if (file_ >= 0) close(file_);
  file_ = -1;
#endif
  held_ = false;
}

long CurrentProcessId() {
#ifdef _WIN32
  return static_cast<long>(GetCurrentProcessId());
#else
  return static_cast<long>(getpid());
#endif
}
