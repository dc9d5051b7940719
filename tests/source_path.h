// Paths into the source tree for test programs. The tree's place is
// compiled into one small library of each build tree (see
// cmake/ZorTesting.cmake) rather than into every test, so that the compiler
// cache serves the tests of one clone to another.
#pragma once

#include <string>

const char* zor_source_dir();

// The absolute path of `relative`, a path from the source tree's root.
inline std::string zor_source_path(const char* relative) {
  return std::string(zor_source_dir()) + "/" + relative;
}
