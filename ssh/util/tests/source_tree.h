// Where the tests find the scripts and data kept beside their sources.
#pragma once

#include <cstdlib>
#include <string>

// ctest names the source tree's root in ZOR_SOURCE_DIR. __FILE__ is only the
// fallback for a test program started by hand: a compiler cache may make it
// relative to the build directory.
inline std::string source_tree_path(const std::string &relative)
{
    if (const char *root = std::getenv("ZOR_SOURCE_DIR")) return std::string(root) + "/" + relative;
    const std::string here = __FILE__, self = "ssh/util/tests/source_tree.h";
    return here.substr(0, here.size() - self.size()) + relative;
}
