/*
 * Names and creates the output directory and keeps other runs out of it while this one works. The
 * directory must exist before it is held, because the lock file lies inside it. Holds are shared
 * within the process through a table of weak pointers, and leftovers are cleared only once the
 * lock is won.
 */
#include "results/OutputDirectory.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "support/Fatal.h"
#include "results/ResultFile.h"

#include "support/ProcessLockFile.h"

std::string OutputDirectoryName(const std::string& inputPath) {
#ifdef _WIN32
  const char* separators = "/\\";
#else
  const char* separators = "/";
#endif
  // "runs/a.in" gives "Da.in"; a path without a separator is used whole.
  size_t cut = inputPath.find_last_of(separators);
  return "D" + (cut == std::string::npos ? inputPath : inputPath.substr(cut + 1));
}

void CreateOutputDirectory(const std::string& name) {
  // Made directly, not through a shell: names with blanks or shell
  // characters are just names.
  std::error_code ec;
  std::filesystem::path dir(name);
  std::filesystem::create_directory(dir, ec);
  // Asks for the result instead of checking ec, so an existing directory passes and a plain file
  // of that name fails.
  if (!std::filesystem::is_directory(dir, ec))
    FatalError(301, "# Error: Simulation::ReadInput, Can't create the output directory " + name + "\n");
}

// The folder's lock file, ".zorsim.lock", naming the run's process.
class OutputDirectoryHold : public ProcessLockFile {
 public:
  explicit OutputDirectoryHold(const std::filesystem::path& lockName)
      : ProcessLockFile(lockName, "# zorsim run, process " + std::to_string(CurrentProcessId())) {}
};

std::shared_ptr<OutputDirectoryHold> HoldOutputDirectory(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::absolute(name, ec);
  const fs::path lockName = dir / ".zorsim.lock";
  // Weak pointers, so the table does not prolong a hold: it ends with its last user.
  static std::map<fs::path, std::weak_ptr<OutputDirectoryHold>> held;
  if (auto shared = held[lockName].lock()) return shared;
  auto hold = std::make_shared<OutputDirectoryHold>(lockName);
  if (!hold->opened())
    FatalError(301, "# Error: Simulation::ReadInput, Can't create the lock file " + name + "/.zorsim.lock\n");
  if (!hold->held()) {
    const std::string holder = hold->Text();
    const size_t at = holder.find("process ");
    std::string who = at == std::string::npos ? "" : holder.substr(at);
    FatalError(303, "# Error: Simulation::ReadInput, The output directory " + name + " is in use by another run" +
                        (who.empty() ? "" : " (" + who + ")") + "\n");
  }
  // Cleaning comes after the lock and after the early return for a shared hold, so it cannot
  // delete temporaries that a live holder is still writing.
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
