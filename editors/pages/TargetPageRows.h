// The target page's rows: one group per layer (state, depth range and its
// material: electron-density table, lattice parameters, cell angles and the
// crystal's cells). Built, checked and stored without a window; CSimPPg3
// shows them and keeps the crystal view.
#pragma once

#include <vector>

#include "SimValues.h"

class CCell;
class CKivPPropListCore;
#include "Layer.h"
class CSimulation;

// Data words of the target page's rows.
enum : DWORD_PTR {
    TARGET_ROW_NONE = 0,  // the lattice and angle groups
    TARGET_ROW_LAYER = 1,
    TARGET_ROW_CRYSTAL = 2,
    TARGET_ROW_CELL = 3,
    TARGET_ROW_STATE = 4,
    TARGET_ROW_XMIN = 5,
    TARGET_ROW_XMAX = 6,
    TARGET_ROW_MATERIAL = 7,
    TARGET_ROW_EDT_CREATE = 8,
    TARGET_ROW_EDT_FILE = 9,
    TARGET_ROW_LATTICE_X = 10,
    TARGET_ROW_LATTICE_Y = 11,
    TARGET_ROW_LATTICE_Z = 12,
    TARGET_ROW_ALPHA = 13,
    TARGET_ROW_BETA = 14,
    TARGET_ROW_GAMMA = 15,
    TARGET_ROW_ATOM1 = 16,
    TARGET_ROW_ATOM2 = 17,
    TARGET_ROW_RATIO = 18,
    TARGET_ROW_CENTRING = 19,
    TARGET_ROW_POS_X = 20,
    TARGET_ROW_POS_Y = 21,
    TARGET_ROW_POS_Z = 22,
    TARGET_ROW_ED1 = 23,
    TARGET_ROW_ED2 = 24,
};

// "Material: <name>", the material group's name.
CString TargetMaterialGroupName(const CString& strMaterial);

// The layer's group (named "Capa"; the caller numbers it), its cells built
// with the element numbers they hold.
CSimProp* TargetBuildLayerGroup(const CLayer& layer, const std::vector<CString>& symbols);
// One cell's group (named "Celda"; the caller numbers it).
CSimProp* TargetBuildCellGroup(const CCell& cell, const std::vector<CString>& symbols);

// The layer a layer group describes (name, state, depths, table, lattice,
// angles and one cell per cell group, with symbols and element numbers).
void TargetBuildLayer(const CKivPProp* pLayerGroup, CLayer& layer);

// The first fault, layer by layer: depths below 0, a first layer that does
// not begin at 0 or a later one that does not begin where the one before
// it ends, a maximum depth not above the minimum, lattice parameters not
// above 0, angles outside (0, 180), then cell by cell a ratio outside
// [0, 1] and displacement energies not above 0.
SimFault TargetValidate(const CKivPPropListCore& grid);

// Replaces the simulation's layers with the grid's layer groups, in order.
void TargetStore(const CKivPPropListCore& grid, CSimulation& sim);

// The layer groups of the grid, in order.
std::vector<CKivPProp*> TargetLayerGroups(const CKivPPropListCore& grid);
// A catalogue's material as the next layer of the grid: its depth range,
// of the material's own thickness, starts where the last layer ends (at 0
// when there is none), so that it follows the layers instead of covering
// them.
CLayer TargetNextLayer(const CKivPPropListCore& grid, const CLayer& material);
// Before the layer group goes: the layers behind it move up into its place,
// each keeping its thickness, so that the layers still follow each other
// from where it began (removing the surface layer leaves the next at 0).
void TargetCloseUpBehind(const CKivPPropListCore& grid, const CKivPProp* pRemoved);
// The crystal group of the row's layer: the crystal group that holds the
// row, else the one of the layer group that holds it; null outside layers.
CKivPProp* TargetCrystalOf(const CKivPProp* pRow);

// The first atom row that names the element, or null.
CKivPProp* TargetFindElementRow(const CKivPPropListCore& grid, int nElement);
// Whether a cell of the simulation's layers names the element.
bool TargetSimUsesElement(const CSimulation& sim, int nElement);
// The simulation's cells after the removal of element nRemoved.
void TargetSimElementRemoved(CSimulation& sim, int nRemoved);
// Every atom row's options rebuilt after a change of the element list.
void TargetGridElementsChanged(const CKivPPropListCore& grid, const std::vector<CString>& symbols, int nRemoved);

// Whether the layer's lattice exists: edges above 0 and angles inside
// (0, 180) degrees.
bool TargetLayerHasLattice(const CLayer& layer);

// Whether a change of the row (by its data word) changes the crystal view:
// lattice, angles, atoms, ratio, centring and position do; depths, table
// and displacement energies do not.
inline bool TargetRowShowsInCrystal(DWORD_PTR dwData) { return dwData >= 10 && dwData <= 22; }
