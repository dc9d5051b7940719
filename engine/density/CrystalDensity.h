// The electron density table of one layer's crystal, prepared at the layer
// set-up.
#pragma once

#include "target/Atom.h"
#include "support/List.h"
#include "input/Records.h"

class Crystal;

// With "EDTCreate" set: reads the isolated-atom densities "N%02i.den" of the
// layer's species and builds the crystal's table (Crystal::MakeDensity).
// Otherwise, when densities are wanted: reads the table named
// crystal.edtName, building it as above when it is missing.
void PrepareLayerDensity(Crystal& crystal, const LayerRecord& layer, const List<Atom>& atoms, int wantDensities);
