// What the simulation tree shows of one simulation, without a window: the
// codes its nodes carry, the lines of each property section built from the
// simulation's values, and what a double-click on a node asks of the main
// frame. The tree control inserts these lines and acts on these answers.
#pragma once

#include <vector>

#include "afx.h"

class CSimulation;

// The item data of every node that carries neither a simulation, a result
// nor a graph. A simulation's branch holds each heading code once.
enum SimTreeCode : int {
    kNodeProperties = 1,
    kNodeMain = 2,
    kNodeMainLine = 3,
    kNodeRunState = 4,  // a run-state line: no branch carries one
    kNodeAtoms = 5,
    kNodeElement = 6,
    kNodeElementLine = 7,
    kNodeTarget = 8,
    kNodeLayer = 9,
    kNodeLayerLine = 10,
    kNodeCrystal = 11,
    kNodeCell = 12,
    kNodeCellLine = 13,
    kNodeImplants = 14,
    kNodeSubImplant = 15,
    kNodeSubImplantLine = 16,
    kNodeProjectiles = 17,
    kNodeProjectile = 18,
    kNodeRS0 = 19,
    kNodeRS0Line = 20,
    kNodeDoseDist = 21,
    kNodeDoseDistLine = 22,
    kNodeDamage = 23,
    kNodeDamageLine = 24,
    kNodeStopping = 25,
    kNodeStoppingLine = 26,
    kNodeScreenings = 27,
    kNodePotential = 28,
    kNodePotentialLine = 29,
    kNodeOutputs = 30,
    kNodeOutputsLine = 31,
    kNodeAdvanced = 32,
    kNodeAdvancedLine = 33,
    kNodeAdvanced2 = 34,
    kNodeAdvanced2Line = 35,
    kNodeFiles = 36,
    kNodeViewResult = 37,
    kNodeGraphResult = 38,
    kNodeOutput = 39,
    kNodeStdOut = 40,
    kNodeStdErr = 41,
    kNodeGraphs = 42,
};

// The largest code: item data above it is a pointer (a simulation, a
// result or a graph), never a code.
constexpr DWORD_PTR kLastSimTreeCode = kNodeGraphs;

// A string-table lookup in the interface language.
typedef CString (*SimTreeTextFn)(UINT nID);

// One node to insert, with the nodes that hang from it, in order.
struct SimTreeLine {
    CString text;
    int code = 0;
    std::vector<SimTreeLine> children;
};

// The nine property sections, in the order of the branch.
struct SimTreeSection {
    int code;
    UINT nTitleID;
};
const std::vector<SimTreeSection>& SimTreeSections();

// The heading nodes of a branch beside the sections: "Propiedades",
// "Salida" with its two streams, "Ficheros", "Gráficas", and the two
// children of a result node.
UINT SimTreeTitleID(int code);

// The lines under a section node for the simulation's current values
// (empty for a code that names no section).
std::vector<SimTreeLine> BuildSimTreeSection(const CSimulation& sim, int nSectionCode, SimTreeTextFn text);

// What a double-click on a node asks of the main frame.
struct SimTreeAction {
    enum Kind {
        None,
        Edit,        // WM_SIM_EDIT, param = first page of the sheet
        OpenResult,  // WM_SIM_OPENRESULT with the parent node's result
        NewGraph,    // a graph from the parent node's result file
        ShowOutput,  // WM_SIM_SHOWOUTPUT, param 1 standard output, 2 error
        OpenGraph,   // WM_SIM_OPENGRAPH with the node's graph
    };
    Kind kind = None;
    int param = 0;
};
// dwData: the node's item data; bUnderGraphs: some ancestor of the node is
// "Gráficas" (the node is a graph).
SimTreeAction SimTreeActionFor(DWORD_PTR dwData, bool bUnderGraphs);
