// Test helpers: a private table directory per test program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

inline void SetEnvVar(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnvVar(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// A fresh directory under the temporary directory; its path ends with '/'.
// Named by the process and a count: two runs of one test program at once
// (two clones' suites on one machine) must not share, nor empty, each
// other's directory, as names drawn at random now and then did.
inline std::string FreshTableDir(const std::string& tag) {
  namespace fs = std::filesystem;
  static int made = 0;
#ifdef _WIN32
  const long process = static_cast<long>(_getpid());
#else
  const long process = static_cast<long>(getpid());
#endif
  fs::path d = fs::temp_directory_path() /
               ("zor_" + tag + "_" + std::to_string(process) + "_" + std::to_string(++made));
  fs::remove_all(d);
  fs::create_directories(d);
  return d.generic_string() + "/";
}

inline long long FileBytes(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<long long>(n);
}

// The status a parent sees for an exit code: POSIX keeps its low 8 bits.
inline int ExitStatus(int code) {
#ifdef _WIN32
  return code;
#else
  return code & 0xff;
#endif
}
