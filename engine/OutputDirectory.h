// The run's output directory: "D" + the input file's name.
#pragma once

#include <string>

// "D" + the part of inputPath after its last path separator.
std::string OutputDirectoryName(const std::string& inputPath);
// Creates the directory in the working directory (an existing one is
// fine); a directory that cannot be made stops the run (301).
void CreateOutputDirectory(const std::string& name);
