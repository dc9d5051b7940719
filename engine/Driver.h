// The zorsim program: one run of one input file on the given simulation.
#pragma once

class Simulation;

// Banner, defaults, input, set-up and the simulation blocks; returns the
// exit code of a completed run (errors exit on their own).
int RunZorsim(Simulation& sim, int argc, char* argv[]);
