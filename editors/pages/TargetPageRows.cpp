/*
 * Turns the layers of a simulation into a tree of property rows and back, and checks that tree. A
 * layer group holds the state, the depths and a material group, under which lie the lattice, the
 * angles and the crystal with its cells. Values are found again by row id, except the material's
 * name, which is cut out of its group's caption. TargetStore replaces the simulation's layers
 * without checking them, so TargetValidate has to run first. The other functions keep the layers
 * contiguous and the atoms' element positions right when layers or elements change.
 */
#include "TargetPageRows.h"

#include <algorithm>

#include "Cell.h"
#include "ElementChoiceRows.h"
#include "KivPPropListCore.h"
#include "SimPageTexts.h"
#include "Layer.h"
#include "ModelServices.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"
#include "targetimplant_ids.h"

#ifdef _WIN32
#include "KivPFileProp.h"
#endif

namespace {

// TargetMaterialGroupName joins these two in front of the material's name and TargetBuildLayer
// strips them again, so both must go on using the same pair.
const char kMaterial[] = "Material";
const char kSeparator[] = ": ";

// The index in each array is the number kept in the layer or cell (2 is "Amorfo"), so reordering
// the texts would change the meaning of stored data. The counts 3 and 6 are written out where the
// rows are built and read, and must follow the arrays.
const char* const kStates[] = {"Cristalino", "Policristalino", "Amorfo"};
const char* const kCentrings[] = {"Primitivo",      "Centrado de cuerpo", "Centrado fin A",
                                  "Centrado fin B", "Centrado fin C",     "Centrado de cara"};

// The row starts with the first option's text, so there must be at least one option;
// SetOptionIndex then picks the real one. Free typing is off, which limits the value to the list.
CSimProp* OptionRow(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, const char* const* options, int nOptions,
                    int nChosen) {
    CSimProp* pRow = SimTextRow(lpszName, SimPageText(options[0]), lpszDescr, dwData);
    pRow->AllowEdit(FALSE);
    for (int i = 0; i < nOptions; ++i) pRow->AppendOption(SimPageText(options[i]), FALSE);
    pRow->SetOptionIndex(nChosen);
    return pRow;
}

// Falls back to option 0 when the row is missing or its choice lies outside 0 to nCount - 1: with
// nCount 3, both -1 and 3 give 0.
int OptionOf(const CKivPProp* pGroup, DWORD_PTR id, int nCount) {
    const CKivPProp* p = SimGroupRow(pGroup, id);
    if (p == nullptr) return 0;
    int n = SimChosenOption(p);
    return n >= 0 && n < nCount ? n : 0;
}

// The cell groups of a layer group's crystal, in order.
std::vector<CKivPProp*> CellGroups(const CKivPProp* pLayerGroup) {
    std::vector<CKivPProp*> cells;
    const CKivPProp* pCrystal = SimGroupRow(pLayerGroup, TARGET_ROW_CRYSTAL);
    // A layer group without a crystal counts as one without cells, so callers need no test of
    // their own.
    if (pCrystal == nullptr) return cells;
    for (int i = 0; i < pCrystal->GetSubItemsCount(); ++i)
        if (pCrystal->GetSubItem(i)->GetData() == TARGET_ROW_CELL) cells.push_back(pCrystal->GetSubItem(i));
    return cells;
}

// Every atom row of the grid, layer by layer and cell by cell.
template <class F>
void ForEachAtomRow(const CKivPPropListCore& grid, F f) {
    // The callback returns false to end the whole walk, not just the current cell, and true to go
    // on. Missing atom rows are skipped.
    for (CKivPProp* pLayer : TargetLayerGroups(grid))
        for (CKivPProp* pCell : CellGroups(pLayer))
            for (DWORD_PTR id : {TARGET_ROW_ATOM1, TARGET_ROW_ATOM2})
                if (CKivPProp* p = SimGroupRow(pCell, id))
                    if (!f(static_cast<CSimProp*>(p))) return;
}


}  // namespace

CString TargetMaterialGroupName(const CString& strMaterial) {
    return SimPageText(kMaterial) + kSeparator + strMaterial;
}

// The atoms are given as positions in symbols. The plain caption is for a single cell;
// TargetBuildLayerGroup replaces it with a numbered one.
CSimProp* TargetBuildCellGroup(const CCell& cell, const std::vector<CString>& symbols) {
    CSimProp* pCell = new CSimProp("Celda", TARGET_ROW_CELL);
    pCell->AddSubItem(SimElementRow("Átomo 1", "Átomo 1", TARGET_ROW_ATOM1, cell.m_nFirst, symbols));
    pCell->AddSubItem(SimElementRow("Átomo 2", "Átomo 2", TARGET_ROW_ATOM2, cell.m_nSecond, symbols));
    pCell->AddSubItem(SimDoubleRow("Ratio Átomo", cell.m_dRatio, "Ratio Átomo (1/total)", TARGET_ROW_RATIO));
    pCell->AddSubItem(OptionRow("Centrado", "Tipo de centrado", TARGET_ROW_CENTRING, kCentrings, 6, cell.m_nType));
    pCell->AddSubItem(SimDoubleRow("X", cell.m_dX, "Coordenada X", TARGET_ROW_POS_X));
    pCell->AddSubItem(SimDoubleRow("Y", cell.m_dY, "Coordenada Y", TARGET_ROW_POS_Y));
    pCell->AddSubItem(SimDoubleRow("Z", cell.m_dZ, "Coordenada Z", TARGET_ROW_POS_Z));
    pCell->AddSubItem(
        SimDoubleRow("Energía Desp.1", cell.m_dEd1, "Energía de desplazamiento átomo 1", TARGET_ROW_ED1));
    pCell->AddSubItem(
        SimDoubleRow("Energía Desp.2", cell.m_dEd2, "Energía de desplazamiento átomo 2", TARGET_ROW_ED2));
    return pCell;
}

// Returns a new group that belongs to no grid yet; the caller has to insert it. The ids given here
// are the ones TargetBuildLayer and TargetValidate look for, so a row added here is stored only if
// it is also read there.
CSimProp* TargetBuildLayerGroup(const CLayer& layer, const std::vector<CString>& symbols) {
    CSimProp* pLayer = new CSimProp("Capa", TARGET_ROW_LAYER);
    pLayer->AddSubItem(OptionRow("Estado", "Cristalino, Policristalino, Amorfo", TARGET_ROW_STATE, kStates, 3,
                                 layer.m_nState));
    pLayer->AddSubItem(SimDoubleRow("XMin", layer.m_dXMin, "X Mínimo", TARGET_ROW_XMIN, "%le", "%le"));
    pLayer->AddSubItem(SimDoubleRow("XMax", layer.m_dXMax, "X Máximo", TARGET_ROW_XMAX, "%le", "%le"));

    CSimProp* pMaterial = new CSimProp(TargetMaterialGroupName(layer.m_strName), TARGET_ROW_MATERIAL);
    pMaterial->AddSubItem(new CSimProp("EDTCreate", KivPBoolValue(layer.m_bEDTCreate), "Crear densidad electrónica",
                                       TARGET_ROW_EDT_CREATE));
#ifdef _WIN32
    // Both branches use the same id, so TargetBuildLayer reads the file name in the same way
    // whichever kind of row was built.
    pMaterial->AddSubItem(new CKivPFileProp(
        "EDTFile", TRUE, layer.m_strEDTFile, "dat", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
        "3D Density Files (*.dat; *.lit; *.big)|*.dat;*.lit;*.big|All Files (*.*)|*.*||",
        SimPageText("Fichero de densidad electrónica"), TARGET_ROW_EDT_FILE));
#else
    pMaterial->AddSubItem(SimTextRow("EDTFile", layer.m_strEDTFile, "Fichero de densidad electrónica",
                                     TARGET_ROW_EDT_FILE));
#endif
    // The lattice and angle groups only arrange the display: their values are looked up by id from
    // the layer group. The ids also tell these X, Y and Z rows from the cell rows with the same
    // names.
    CSimProp* pLattice = new CSimProp("Parámetro de red", TARGET_ROW_NONE);
    pLattice->AddSubItem(SimDoubleRow("X", layer.m_dA, "Coordenada X", TARGET_ROW_LATTICE_X));
    pLattice->AddSubItem(SimDoubleRow("Y", layer.m_dB, "Coordenada Y", TARGET_ROW_LATTICE_Y));
    pLattice->AddSubItem(SimDoubleRow("Z", layer.m_dC, "Coordenada Z", TARGET_ROW_LATTICE_Z));
    pMaterial->AddSubItem(pLattice);
    CSimProp* pAngles = new CSimProp("Ángulos de la celda básica", TARGET_ROW_NONE);
    pAngles->AddSubItem(SimDoubleRow("Alpha", layer.m_dAlpha, "Ángulo Alpha", TARGET_ROW_ALPHA));
    pAngles->AddSubItem(SimDoubleRow("Beta", layer.m_dBeta, "Ángulo Beta", TARGET_ROW_BETA));
    pAngles->AddSubItem(SimDoubleRow("Gamma", layer.m_dGamma, "Ángulo Gamma", TARGET_ROW_GAMMA));
    pMaterial->AddSubItem(pAngles);
    CSimProp* pCrystal = new CSimProp("Cristal", TARGET_ROW_CRYSTAL);
    int n = 0;
    for (POSITION pos = layer.m_Cells.GetHeadPosition(); pos != nullptr;) {
        CSimProp* pCell = TargetBuildCellGroup(*static_cast<const CCell*>(layer.m_Cells.GetNext(pos)), symbols);
        CString strName;
        // Numbering starts at 1 in list order, so the first cell reads "Celda 1" in Spanish. The
        // text is already translated here because the finished name is not a text of the table.
        strName.Format("%s %i", static_cast<LPCTSTR>(SimPageText("Celda")), ++n);
        pCell->SetName(strName, FALSE);
        pCrystal->AddSubItem(pCell);
    }
    pMaterial->AddSubItem(pCrystal);
    pLayer->AddSubItem(pMaterial);
    return pLayer;
}

// Most values keep what the layer already holds when their row is missing, but the state falls
// back to 0 and the cells are always rebuilt from the rows.
void TargetBuildLayer(const CKivPProp* pLayerGroup, CLayer& layer) {
    const CKivPProp* pMaterial = SimGroupRow(pLayerGroup, TARGET_ROW_MATERIAL);
    CString strName = pMaterial != nullptr ? pMaterial->GetName() : CString();
    const CString strMaterial = SimPageText(kMaterial);
    const CString strPrefix = strMaterial + kSeparator;
    // Where the interface word is "Material", the caption "Material: Si" loses its first 10
    // characters and leaves "Si". A caption with the word but not the full separator loses only
    // the word, and any other caption is taken whole. The word is looked up in the interface
    // language, so it has to be the same one the caption was built with.
    if (strName.Left(strPrefix.GetLength()) == strPrefix) strName = strName.Mid(strPrefix.GetLength());
    else if (strName.Left(strMaterial.GetLength()) == strMaterial) strName = strName.Mid(strMaterial.GetLength());
    layer.m_strName = strName;
    layer.m_nState = OptionOf(pLayerGroup, TARGET_ROW_STATE, 3);
    layer.m_dXMin = SimGroupDouble(pLayerGroup, TARGET_ROW_XMIN, layer.m_dXMin);
    layer.m_dXMax = SimGroupDouble(pLayerGroup, TARGET_ROW_XMAX, layer.m_dXMax);
    if (const CKivPProp* p = SimGroupRow(pLayerGroup, TARGET_ROW_EDT_CREATE)) layer.m_bEDTCreate = SimVarLong(p->GetValue()) != 0;
    if (const CKivPProp* p = SimGroupRow(pLayerGroup, TARGET_ROW_EDT_FILE)) layer.m_strEDTFile = SimVarText(p->GetValue());
    layer.m_dA = SimGroupDouble(pLayerGroup, TARGET_ROW_LATTICE_X, layer.m_dA);
    layer.m_dB = SimGroupDouble(pLayerGroup, TARGET_ROW_LATTICE_Y, layer.m_dB);
    layer.m_dC = SimGroupDouble(pLayerGroup, TARGET_ROW_LATTICE_Z, layer.m_dC);
    layer.m_dAlpha = SimGroupDouble(pLayerGroup, TARGET_ROW_ALPHA, layer.m_dAlpha);
    layer.m_dBeta = SimGroupDouble(pLayerGroup, TARGET_ROW_BETA, layer.m_dBeta);
    layer.m_dGamma = SimGroupDouble(pLayerGroup, TARGET_ROW_GAMMA, layer.m_dGamma);
    // The old cells must go first, or the ones read from the rows would be appended behind them.
    layer.DeleteCells();
    for (CKivPProp* pGroup : CellGroups(pLayerGroup)) {
        CCell* pCell = new CCell;
        if (const CKivPProp* p = SimGroupRow(pGroup, TARGET_ROW_ATOM1)) {
            // Symbol and position are both taken from the same row, so that they name the same
            // element.
            pCell->m_strFirst = ZorStoredSymbol(SimVarText(p->GetValue()));
            pCell->m_nFirst = SimElementOf(p);
        }
        if (const CKivPProp* p = SimGroupRow(pGroup, TARGET_ROW_ATOM2)) {
            pCell->m_strSecond = ZorStoredSymbol(SimVarText(p->GetValue()));
            pCell->m_nSecond = SimElementOf(p);
        }
        // Ratio and displacement energies fall back to a new cell's own values when their row is
        // missing; the coordinates pass no such fallback.
        pCell->m_dRatio = SimGroupDouble(pGroup, TARGET_ROW_RATIO, pCell->m_dRatio);
        pCell->m_nType = OptionOf(pGroup, TARGET_ROW_CENTRING, 6);
        pCell->m_dX = SimGroupDouble(pGroup, TARGET_ROW_POS_X);
        pCell->m_dY = SimGroupDouble(pGroup, TARGET_ROW_POS_Y);
        pCell->m_dZ = SimGroupDouble(pGroup, TARGET_ROW_POS_Z);
        pCell->m_dEd1 = SimGroupDouble(pGroup, TARGET_ROW_ED1, pCell->m_dEd1);
        pCell->m_dEd2 = SimGroupDouble(pGroup, TARGET_ROW_ED2, pCell->m_dEd2);
        layer.m_Cells.AddTail(pCell);
    }
}

// Returns the first fault found, tied to its row, going layer by layer from the surface down; a
// default SimFault means that all checks passed. Missing rows are skipped, and a grid without
// layers gives no fault.
SimFault TargetValidate(const CKivPPropListCore& grid) {
    bool bFirst = true;
    double dBeforeEnds = 0.0;
    for (CKivPProp* pLayer : TargetLayerGroups(grid)) {
        for (DWORD_PTR id : {TARGET_ROW_XMIN, TARGET_ROW_XMAX})
            if (CKivPProp* p = SimGroupRow(pLayer, id))
                if (SimRowDouble(p) < 0.0) return SimPositiveFault(p);
        // The ion enters at depth 0 and the engine refuses a target with
        // nothing there, a gap between two layers or two layers over one
        // depth: the layers, surface first, begin at 0 and each where the
        // one before it ends.
        CKivPProp* pXMin = SimGroupRow(pLayer, TARGET_ROW_XMIN);
        CKivPProp* pXMax = SimGroupRow(pLayer, TARGET_ROW_XMAX);
        if (pXMin != nullptr && pXMax != nullptr) {
            const double dXMin = SimRowDouble(pXMin), dXMax = SimRowDouble(pXMax);
            // The comparisons are exact, with no tolerance. Layers 0 to 100 and 100 to 250 pass,
            // whereas 0 to 100 and 120 to 250 give a fault on the second layer's XMin.
            if (bFirst && dXMin != 0.0)
                return SimMakeFault(pXMin, IDS_MSG_LAYER_SURFACE,
                                    "La primera capa ha de empezar en la superficie (X Mínimo 0)");
            if (!bFirst && dXMin != dBeforeEnds)
                return SimMakeFault(pXMin, IDS_MSG_LAYER_GAP,
                                    "La capa ha de empezar donde acaba la anterior (su X Máximo)");
            // Written as a negation so that a NaN is refused too; equal depths, a layer of no
            // thickness, are refused as well.
            if (!(dXMax > dXMin))
                return SimMakeFault(pXMax, IDS_MSG_LAYER_DEPTHS, "X Máximo ha de ser mayor que X Mínimo");
            // Carries this layer's end to the next one; the value is meaningful only once bFirst
            // is false.
            dBeforeEnds = dXMax;
            bFirst = false;
        }
        for (DWORD_PTR id : {TARGET_ROW_LATTICE_X, TARGET_ROW_LATTICE_Y, TARGET_ROW_LATTICE_Z})
            if (CKivPProp* p = SimGroupRow(pLayer, id))
                if (!(SimRowDouble(p) > 0.0)) return SimPositiveFault(p);
        // A cell angle of 0 or 180 degrees or more admits no lattice: the
        // crystal and the engine would divide by its sine.
        for (DWORD_PTR id : {TARGET_ROW_ALPHA, TARGET_ROW_BETA, TARGET_ROW_GAMMA}) {
            CKivPProp* p = SimGroupRow(pLayer, id);
            if (p == nullptr) continue;
            const double d = SimRowDouble(p);
            // A negative angle gets the message about positive values. 0, 180 and anything above
            // get the range message, while 179.9 passes.
            if (d < 0.0) return SimPositiveFault(p);
            if (!(d > 0.0 && d < 180.0)) return SimMakeFault(p, IDS_MSG_ANGLE, "El ángulo ha de estar entre 0 y 180");
        }
        for (CKivPProp* pCell : CellGroups(pLayer)) {
            if (CKivPProp* p = SimGroupRow(pCell, TARGET_ROW_RATIO)) {
                const double d = SimRowDouble(p);
                // Both ends are allowed: a ratio of exactly 0 or 1 is valid.
                if (!(d >= 0.0 && d <= 1.0)) return SimMakeFault(p, IDS_MSG_RATIO, "El Ratio ha de estar entre 0.0 y 1.0");
            }
            for (DWORD_PTR id : {TARGET_ROW_ED1, TARGET_ROW_ED2})
                if (CKivPProp* p = SimGroupRow(pCell, id))
                    if (!(SimRowDouble(p) > 0.0)) return SimPositiveFault(p);
        }
    }
    return SimFault();
}

// Applies to a layer the same limits that TargetValidate applies to the lattice and angle rows:
// lengths above 0, and angles strictly between 0 and 180. The two must change together.
bool TargetLayerHasLattice(const CLayer& layer) {
    for (double d : {layer.m_dA, layer.m_dB, layer.m_dC})
        if (!(d > 0.0)) return false;
    for (double d : {layer.m_dAlpha, layer.m_dBeta, layer.m_dGamma})
        if (!(d > 0.0 && d < 180.0)) return false;
    return true;
}

// The simulation's layers are discarded first and rebuilt from new ones in grid order, so the grid
// must hold the complete target; an empty grid leaves no layers. Whatever has no row is not
// carried over from the old layers.
void TargetStore(const CKivPPropListCore& grid, CSimulation& sim) {
    sim.DeleteLayers();
    for (CKivPProp* pGroup : TargetLayerGroups(grid)) {
        CLayer* pLayer = new CLayer(0);
        TargetBuildLayer(pGroup, *pLayer);
        sim.m_Layers.AddTail(pLayer);
    }
}

// Looks only at the top level of the grid and keeps its order, which the callers take as the order
// in depth, surface first.
std::vector<CKivPProp*> TargetLayerGroups(const CKivPPropListCore& grid) {
    std::vector<CKivPProp*> groups;
    for (int i = 0; i < grid.GetPropertyCount(); ++i)
        if (grid.GetProperty(i)->GetData() == TARGET_ROW_LAYER) groups.push_back(grid.GetProperty(i));
    return groups;
}

// Places a copy of the material under the last layer and keeps its thickness: a material from 0 to
// 50 added below a layer that ends at 300 runs from 300 to 350. In an empty grid it keeps its own
// depths.
CLayer TargetNextLayer(const CKivPPropListCore& grid, const CLayer& material) {
    CLayer layer(material);
    const std::vector<CKivPProp*> groups = TargetLayerGroups(grid);
    if (groups.empty()) return layer;
    const double thickness = material.m_dXMax - material.m_dXMin;
    layer.m_dXMin = SimGroupDouble(groups.back(), TARGET_ROW_XMAX);
    layer.m_dXMax = layer.m_dXMin + thickness;
    return layer;
}

// Must be called while the removed group is still in the grid, because its place and its XMin are
// read from there; otherwise nothing moves. With layers 0 to 100, 100 to 250 and 250 to 300,
// removing the second starts dBegins at 100 and moves the third to 100 to 150.
void TargetCloseUpBehind(const CKivPPropListCore& grid, const CKivPProp* pRemoved) {
    const std::vector<CKivPProp*> groups = TargetLayerGroups(grid);
    auto at = std::find(groups.begin(), groups.end(), pRemoved);
    if (at == groups.end()) return;
    double dBegins = SimGroupDouble(pRemoved, TARGET_ROW_XMIN);
    for (++at; at != groups.end(); ++at) {
        CKivPProp* pXMin = SimGroupRow(*at, TARGET_ROW_XMIN);
        CKivPProp* pXMax = SimGroupRow(*at, TARGET_ROW_XMAX);
        // Without both depths the thickness is unknown, so closing up ends here and the layers
        // further down keep their values.
        if (pXMin == nullptr || pXMax == nullptr) return;
        // Set, not shifted: a layer begins exactly where the one before it
        // now ends, whatever the rounding of a difference would give.
        const double dThickness = SimRowDouble(pXMax) - SimRowDouble(pXMin);
        // The thickness has to be read before XMin is overwritten. One variable supplies this
        // layer's end and the next one's beginning, which is what the exact comparison in
        // TargetValidate needs.
        pXMin->SetValue(SimDoubleValue(dBegins));
        dBegins += dThickness;
        pXMax->SetValue(SimDoubleValue(dBegins));
    }
}

// A row under a crystal gives that crystal; for other rows of a layer the search climbs to the
// layer group and looks down from there. A null row gives null.
CKivPProp* TargetCrystalOf(const CKivPProp* pRow) {
    const CSimProp* p = static_cast<const CSimProp*>(pRow);
    if (p == nullptr) return nullptr;
    if (CSimProp* pCrystal = p->FindParentGroup(TARGET_ROW_CRYSTAL)) return pCrystal;
    return SimGroupRow(p->FindParentGroup(TARGET_ROW_LAYER), TARGET_ROW_CRYSTAL);
}

// Gives the first atom row, in grid order, that names the element, or null when none does;
// returning false from the callback ends the search at that row.
CKivPProp* TargetFindElementRow(const CKivPPropListCore& grid, int nElement) {
    CKivPProp* pFound = nullptr;
    ForEachAtomRow(grid, [&](CSimProp* p) {
        if (SimElementOf(p) != nElement) return true;
        pFound = p;
        return false;
    });
    return pFound;
}

// Asks the same question of the stored layers, so changes still waiting in the rows are not seen
// here.
bool TargetSimUsesElement(const CSimulation& sim, int nElement) {
    for (POSITION pos = sim.m_Layers.GetHeadPosition(); pos != nullptr;) {
        const CLayer* pLayer = static_cast<const CLayer*>(sim.m_Layers.GetNext(pos));
        for (POSITION c = pLayer->m_Cells.GetHeadPosition(); c != nullptr;) {
            const CCell* pCell = static_cast<const CCell*>(pLayer->m_Cells.GetNext(c));
            if (pCell->m_nFirst == nElement || pCell->m_nSecond == nElement) return true;
        }
    }
    return false;
}

// Adjusts the positions of both atoms in every stored cell; the stored symbols are left as they
// are. A negative nRemoved means no element was removed and changes nothing.
void TargetSimElementRemoved(CSimulation& sim, int nRemoved) {
    if (nRemoved < 0) return;
    for (POSITION pos = sim.m_Layers.GetHeadPosition(); pos != nullptr;) {
        CLayer* pLayer = static_cast<CLayer*>(sim.m_Layers.GetNext(pos));
        for (POSITION c = pLayer->m_Cells.GetHeadPosition(); c != nullptr;) {
            CCell* pCell = static_cast<CCell*>(pLayer->m_Cells.GetNext(c));
            pCell->m_nFirst = SimShiftElement(pCell->m_nFirst, nRemoved);
            pCell->m_nSecond = SimShiftElement(pCell->m_nSecond, nRemoved);
        }
    }
}

// Does for the rows what TargetSimElementRemoved does for the stored cells, and also renews the
// choices each atom row offers. The callback always returns true, so no atom row is left with the
// old list.
void TargetGridElementsChanged(const CKivPPropListCore& grid, const std::vector<CString>& symbols, int nRemoved) {
    ForEachAtomRow(grid, [&](CSimProp* p) {
        SimSetElementOptions(p, symbols, nRemoved);
        return true;
    });
}
