#include "results/OutputDirectory.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "support/Fatal.h"
#include "results/ResultFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::string OutputDirectoryName(const std::string& inputPath) {
#ifdef _WIN32
  const char* separators = "/\\";
#else
  const char* separators = "/";
#endif
  size_t cut = inputPath.find_last_of(separators);
  return "D" + (cut == std::string::npos ? inputPath : inputPath.substr(cut + 1));
}

void CreateOutputDirectory(const std::string& name) {
  // Made directly, not through a shell: names with blanks or shell
  // characters are just names.
  std::error_code ec;
  std::filesystem::path dir(name);
  std::filesystem::create_directory(dir, ec);
  if (!std::filesystem::is_directory(dir, ec))
    FatalError(301, "# Error: Simulation::ReadInput, Can't create the output directory " + name + "\n");
}

class OutputDirectoryHold {
 public:
  // The name is kept as a path: on Windows its native (wide) form names the
  // file, since a path turned back into a narrow string comes out in UTF-8,
  // not in the code page the folder's name was given in.
  explicit OutputDirectoryHold(const std::filesystem::path& lockName) : name_(lockName) {
    // A run that ends removes its lock file while it holds it. A run that
    // opened the file just before may then get the hold of a file no longer
    // in the folder, while a third makes a new one and holds that too: a
    // hold counts only on the file the folder still has, else it is tried
    // again on the new one.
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
    char text[64];
    const int n = std::snprintf(text, sizeof text, "# zorsim run, process %lu\n", GetCurrentProcessId());
    DWORD written = 0;
    SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file_);
    WriteFile(file_, text, static_cast<DWORD>(n), &written, nullptr);
#else
    char text[64];
    const int n = std::snprintf(text, sizeof text, "# zorsim run, process %ld\n", static_cast<long>(getpid()));
    if (ftruncate(file_, 0) != 0 || pwrite(file_, text, static_cast<size_t>(n), 0) != n) {
      // The hold stands without the text; only the refusal's message lacks it.
    }
#endif
  }
  // A run that ends leaves its folder as it found it, without the lock
  // file: it is removed while still held, so no other run holds it then.
  ~OutputDirectoryHold() {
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
  OutputDirectoryHold(const OutputDirectoryHold&) = delete;
  OutputDirectoryHold& operator=(const OutputDirectoryHold&) = delete;
  bool held() const { return held_; }
  // The first line of the lock file: who holds it.
  std::string Text() const {
    char line[128] = "";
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
    return text.substr(0, text.find('\n'));
  }
  bool opened() const {
#ifdef _WIN32
    return file_ != INVALID_HANDLE_VALUE;
#else
    return file_ >= 0;
#endif
  }

 private:
  // Opens (or makes) the lock file and tries for the hold, without waiting.
  bool Open() {
#ifdef _WIN32
    file_ = CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    // A byte far past the text: the text stays readable to the run that is
    // refused, which names the holder from it.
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
  bool StillInFolder() const {
#ifdef _WIN32
    FILE_STANDARD_INFO info = {};
    return GetFileInformationByHandleEx(file_, FileStandardInfo, &info, sizeof info) && !info.DeletePending;
#else
    struct stat open {}, named {};
    return fstat(file_, &open) == 0 && stat(name_.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
#endif
  }
  void Close() {
#ifdef _WIN32
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
#else
    if (file_ >= 0) close(file_);
    file_ = -1;
#endif
    held_ = false;
  }

  std::filesystem::path name_;
#ifdef _WIN32
  HANDLE file_ = INVALID_HANDLE_VALUE;
#else
  int file_ = -1;
#endif
  bool held_ = false;
};

std::shared_ptr<OutputDirectoryHold> HoldOutputDirectory(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::absolute(name, ec);
  const fs::path lockName = dir / ".zorsim.lock";
  static std::map<fs::path, std::weak_ptr<OutputDirectoryHold>> held;
  if (auto shared = held[lockName].lock()) return shared;
  auto hold = std::make_shared<OutputDirectoryHold>(lockName);
  if (!hold->opened())
    FatalError(301, "# Error: Simulation::ReadInput, Can't create the lock file " + name + "/.zorsim.lock\n");
  if (!hold->held()) {
    const std::string holder = hold->Text();
    const size_t at = holder.find("process ");
    std::string who = at == std::string::npos ? "" : holder.substr(at);
    while (!who.empty() && who.back() == '\r') who.pop_back();
    FatalError(303, "# Error: Simulation::ReadInput, The output directory " + name + " is in use by another run" +
                        (who.empty() ? "" : " (" + who + ")") + "\n");
  }
  held[lockName] = hold;
  // What a run killed while writing its results left half-made.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = ResultFile::kPartial;
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
      fs::remove(entry.path(), ec);
  }
  return hold;
}
