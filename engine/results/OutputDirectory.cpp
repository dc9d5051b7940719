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
  explicit OutputDirectoryHold(const std::string& lockName) {
#ifdef _WIN32
    file_ = CreateFileA(lockName.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return;
    // A byte far past the text: the text stays readable to the run that is
    // refused, which names the holder from it.
    OVERLAPPED at = {};
    at.Offset = 0x40000000;
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
    if (!held_) return;
    char text[64];
    const int n = std::snprintf(text, sizeof text, "# zorsim run, process %lu\n", GetCurrentProcessId());
    DWORD written = 0;
    SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file_);
    WriteFile(file_, text, static_cast<DWORD>(n), &written, nullptr);
#else
    file_ = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file_ < 0) return;
    held_ = flock(file_, LOCK_EX | LOCK_NB) == 0;
    if (!held_) return;
    char text[64];
    const int n = std::snprintf(text, sizeof text, "# zorsim run, process %ld\n", static_cast<long>(getpid()));
    if (ftruncate(file_, 0) != 0 || pwrite(file_, text, static_cast<size_t>(n), 0) != n) {
      // The hold stands without the text; only the refusal's message lacks it.
    }
#endif
  }
  ~OutputDirectoryHold() {
#ifdef _WIN32
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
#else
    if (file_ >= 0) close(file_);
#endif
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
  const std::string lockName = (dir / ".zorsim.lock").string();
  static std::map<std::string, std::weak_ptr<OutputDirectoryHold>> held;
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
