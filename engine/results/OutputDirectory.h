// The run's output directory: "D" + the input file's name.
#pragma once

#include <memory>
#include <string>

// "D" + the part of inputPath after its last path separator.
std::string OutputDirectoryName(const std::string& inputPath);
// Creates the directory in the working directory (an existing one is
// fine); a directory that cannot be made stops the run (301).
void CreateOutputDirectory(const std::string& name);

// The hold of one run on its output directory, through the lock file
// ".zorsim.lock" in it. The system releases the hold when the process ends,
// however it ends; releasing it in the run (at its normal end) also removes
// the lock file. Simulations of one process share the hold on a folder.
class OutputDirectoryHold;

// Holds the directory for this run: a directory that another live run holds
// stops this one (303); one left by a run that died is taken over, and the
// temporaries of result files it was writing are removed.
std::shared_ptr<OutputDirectoryHold> HoldOutputDirectory(const std::string& name);
