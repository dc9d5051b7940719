// libFuzzer entry for the engine's keyword input file (built by
// tests/fuzz/run_libfuzzer.sh with clang). The reads run in a folder of
// their own below the system's temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "InputFuzz.h"
#include "fuzz/mutation_fuzz.h"

namespace {
std::filesystem::path g_dir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zor_fuzz::write_fuzz_seeds(zor_fuzz::EngineInputSeeds());
  g_dir = std::filesystem::temp_directory_path() / ("zor-engine-input-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_dir);
  std::filesystem::current_path(g_dir);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::current_path(g_dir.parent_path(), ec);
    std::filesystem::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor_fuzz::FuzzEngineInputOne(data, size);
  return 0;
}
