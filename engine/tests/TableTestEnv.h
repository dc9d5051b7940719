// Test helpers: a private table directory per test program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
inline std::string FreshTableDir(const std::string& tag) {
  namespace fs = std::filesystem;
  fs::path d = fs::temp_directory_path() / ("zor_" + tag + "_" + std::to_string(std::rand()) + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(&tag) & 0xfffff));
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
