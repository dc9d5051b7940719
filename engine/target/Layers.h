// The target's layers: crystals, depth bounds and density table names.
#pragma once

#include <string>

#include "target/Atom.h"
#include "support/List.h"
#include "input/Records.h"

// Greatest common divisor; gcd(a, 0) = a.
int GreatestCommonDivisor(int a, int b);

// The electron density table of a layer: its "EDTFile[" without the ending
// blank when given, else "EDT_" and each species present with its share of
// the crystal entries when above 1 ("EDT_Si", "EDT_Ga2As").
std::string DensityTableName(const LayerRecord& layer, const List<Atom>& atoms);

// The entries of a diamond lattice of element 1 with site energies of 15 eV:
// what a layer without crystal entries is made of.
void AddDiamondEntries(LayerRecord& layer);
