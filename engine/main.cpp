#include <cstdio>

#include "Driver.h"
#include "Simulation.h"
#include "support/ProcessLockFile.h"

int main(int argc, char* argv[]) {
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  // A run stopped by a signal (the remote run's stop, Ctrl+C, a hang-up)
  // or ended by an abort leaves no lock file in the shared table folder.
  ProcessLockFile::ReleaseAllOnSignals();
  return RunZorsim(TheSimulation(), argc, argv);
}
