// The 84 keywords of the engine's input file, in the order of the echo.
#pragma once

#include "input/Input.h"
#include "input/Records.h"

class Simulation;

// Adds every keyword to input: run values go to sim, block values to block,
// layer values to sim.currentLayer.
void BuildKeywordTable(Input& input, Simulation& sim, SimulationBlock& block);
