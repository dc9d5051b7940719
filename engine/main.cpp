#include <cstdio>

#include "Driver.h"
#include "Simulation.h"

int main(int argc, char* argv[]) {
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  return RunZorsim(TheSimulation(), argc, argv);
}
