/*
 * Collects the atom density tables a simulation needs by walking its layers, their cells and the
 * two element positions in each cell. Positions are looked up in the simulation's element list,
 * and the atomic number found there gives the file name.
 */
#include "RunTables.h"

#include "Cell.h"
#include "Elem.h"
#include "Layer.h"
#include "Simulation.h"

namespace {

// The element at a 1-based position of the simulation's list, or null.
const CElem* SimElementAt(const CSimulation& sim, int nPosition) {
    // Cells count elements from 1 and the list from 0. A position outside the list gives null,
    // which the caller skips.
    if (nPosition < 1 || nPosition > sim.m_Elements.GetCount()) return nullptr;
    POSITION pos = sim.m_Elements.FindIndex(nPosition - 1);
    return pos != nullptr ? static_cast<const CElem*>(sim.m_Elements.GetAt(pos)) : nullptr;
}

}  // namespace

std::vector<CString> ZorElementTableNames(const CSimulation& sim,
                                          const std::function<bool(const CString&)>& available) {
    const int kAmorphous = 2;
    std::vector<CString> names;
    for (POSITION lp = sim.m_Layers.GetHeadPosition(); lp != nullptr;) {
        const CLayer* layer = static_cast<const CLayer*>(sim.m_Layers.GetNext(lp));
        if (layer->m_nState == kAmorphous) continue;
        // The layer's own table replaces the atom densities only if it isn't to be created, is
        // named and is at hand; failing one of these, the cells are walked.
        if (!layer->m_bEDTCreate && !layer->m_strEDTFile.IsEmpty() && available(layer->m_strEDTFile)) continue;
        for (POSITION cp = layer->m_Cells.GetHeadPosition(); cp != nullptr;) {
            const CCell* cell = static_cast<const CCell*>(layer->m_Cells.GetNext(cp));
            for (int position : {cell->m_nFirst, cell->m_nSecond}) {
                const CElem* elem = SimElementAt(sim, position);
                if (elem == nullptr || elem->m_nZ < 1) continue;
                CString name;
                // Two digits at least: atomic number 6 gives "N06.den" and 14 gives "N14.den".
                name.Format("N%02d.den", elem->m_nZ);
                bool known = false;
                for (const CString& n : names) known = known || n == name;
                if (!known) names.push_back(name);
            }
        }
    }
    return names;
}
