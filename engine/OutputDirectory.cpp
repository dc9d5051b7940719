#include "OutputDirectory.h"

#include <filesystem>
#include <system_error>

#include "Fatal.h"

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
