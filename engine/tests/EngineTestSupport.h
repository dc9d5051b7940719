// Helpers shared by the engine's test programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "Simulation.h"
#include "source_path.h"
#include "support/Fatal.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zortest {

namespace fs = std::filesystem;

// Escapes text for the regular expressions of death tests (the simple form
// that Windows builds of GoogleTest use, and POSIX extended ones).
inline std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("^$.*+?\\()[]{}|").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// The exit status a parent sees for code: POSIX systems keep 8 bits of it
// (300 arrives as 44), Windows all of it.
// A code whose low 8 bits are 0 arrives as a clean exit there, so a remote
// run would take the failure for success: no code of the engine may be one.
inline ::testing::ExitedWithCode ExitCode(int code) {
  if (code != 0 && (code & 0xff) == 0) ADD_FAILURE() << "exit code " << code << " arrives as 0 on POSIX systems";
#ifdef _WIN32
  return ::testing::ExitedWithCode(code);
#else
  return ::testing::ExitedWithCode(code & 0xff);
#endif
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The numbers of each line of a data file that is neither empty nor a
// comment ('#').
inline std::vector<std::vector<double>> DataLines(const fs::path& p) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(ReadFile(p));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream l(line);
    std::vector<double> row;
    double v;
    while (l >> v) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

// The directory of the committed test data, made absolute before any test
// changes the working directory.
inline const fs::path& DataDir() {
  static const fs::path dir = fs::absolute(fs::path(ZOR_ENGINE_TEST_DATA));
  return dir;
}

// Makes an empty working directory for the current test below the
// directory the test program started in, and enters it; returns to the
// start directory on destruction. A death-test child that Windows starts
// afresh (in the directory the program started in, or in the test's own)
// goes through the test again: it enters the directory its parent made and
// keeps it as it is. (Emptying it would pull the files from under the
// parent, which may hold them open: under wine the removal of a folder
// with a file held open goes round for many seconds.)
class ScratchDir {
 public:
  ScratchDir() : start_(fs::current_path()) {
    DataDir();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string leaf = std::string(info->test_suite_name()) + "." + info->name();
    if (start_.filename() == leaf && start_.parent_path().filename() == "scratch") {
      dir_ = start_;
      return;
    }
    dir_ = start_ / "scratch" / leaf;
    if (::testing::internal::InDeathTestChild()) {
      std::error_code ec;
      if (fs::is_directory(dir_, ec)) {
        fs::current_path(dir_);
        return;
      }
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  ~ScratchDir() { fs::current_path(start_); }
  const fs::path& path() const { return dir_; }

 private:
  fs::path start_;
  fs::path dir_;
};

// Runs the zorsim program in this process on a fresh simulation object.
inline int RunEngine(std::vector<std::string> args, std::unique_ptr<Simulation>* keep = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto sim = std::make_unique<Simulation>();
  int rc = RunZorsim(*sim, static_cast<int>(args.size()), argv.data());
  if (keep) *keep = std::move(sim);
  return rc;
}

// Small uniform stand-ins (0.2 e/A^3 on a 2x2x2 grid) for the 3D electron
// density tables that the tests' layers name, in ./Tables/: building a real
// table from isolated-atom densities takes tens of seconds.
inline void WriteStandInDensityTables() {
  fs::create_directories("Tables");
  for (const char* name : {"EDT_B", "EDT_Si", "EDT_GaAs", "EDT_Ga3As", "my.edt"})
    WriteFile(fs::path("Tables") / name, "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n");
}

// Writes name with text in the working directory and runs zorsim on it
// (with stand-in density tables).
inline int RunInput(const std::string& name, const std::string& text,
                    std::unique_ptr<Simulation>* keep = nullptr) {
  WriteStandInDensityTables();
  WriteFile(name, text);
  return RunEngine({"zorsim", name}, keep);
}

// The test program's own standard error while a run's output is held back
// (-1 otherwise).
inline int& HeldBackStandardError() {
  static int fd = -1;
  return fd;
}

// An error that ends a run while its output is held back would end the test
// program without a word (its text goes where the output goes): it is told
// on the program's own standard error before the run exits.
inline void TellFatalErrorHeldBack(int code, const std::string& text) {
  const int fd = HeldBackStandardError();
  if (fd < 0) return;
  const std::string line =
      "[ run ended with error " + std::to_string(code) + " while its output was held back ] " + text;
#ifdef _WIN32
  (void)_write(fd, line.data(), static_cast<unsigned>(line.size()));
#else
  (void)!write(fd, line.data(), line.size());
#endif
}

// RunInput with the run's standard output and error thrown away. (Straight
// to the null device: the test framework's capture goes through a temporary
// file, whose name wine's test programs running side by side in one prefix
// may contend for, and it cannot be nested in a death test.)
inline int RunInputQuietly(const std::string& name, const std::string& text,
                           std::unique_ptr<Simulation>* keep = nullptr) {
  std::fflush(nullptr);
#ifdef _WIN32
  const int null = _open("NUL", _O_WRONLY);
  const int out = _dup(1), err = _dup(2);
  _dup2(null, 1);
  _dup2(null, 2);
#else
  const int null = open("/dev/null", O_WRONLY);
  const int out = dup(1), err = dup(2);
  dup2(null, 1);
  dup2(null, 2);
#endif
  HeldBackStandardError() = err;
  const FatalHook before = SetFatalHook(TellFatalErrorHeldBack);
  const int rc = RunInput(name, text, keep);
  SetFatalHook(before);
  HeldBackStandardError() = -1;
  std::fflush(nullptr);
#ifdef _WIN32
  _dup2(out, 1);
  _dup2(err, 2);
  for (int fd : {null, out, err}) _close(fd);
#else
  dup2(out, 1);
  dup2(err, 2);
  for (int fd : {null, out, err}) close(fd);
#endif
  return rc;
}

// Reads and sets up name with text as a run does (with stand-in density
// tables), without simulating any block.
inline void SetUpInput(const std::string& name, const std::string& text, std::unique_ptr<Simulation>& sim) {
  WriteStandInDensityTables();
  WriteFile(name, text);
  std::string program = "zorsim", input = name;
  char* argv[] = {program.data(), input.data(), nullptr};
  sim = std::make_unique<Simulation>();
  sim->SetDefaults();
  sim->ReadInput(2, argv);
  sim->Setup(2, argv, 1, 1);
}

}  // namespace zortest
