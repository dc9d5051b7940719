// What the simulation sheet may change in a simulation, kept as an archive
// in memory while the sheet is open, so that Cancel leaves the simulation as
// it was when the sheet opened. Pages store into the simulation when they are
// left; without the snapshot a Cancel would keep those values. The run, the
// results and the graphs are not part of it: the sheet never edits them and
// other windows hold pointers into them.
#pragma once

#include <vector>

#include "afx.h"

class CSimulation;

class CSimSnapshot {
public:
    void Take(CSimulation& sim);
    // Puts the taken values back (the simulation's elements, layers,
    // sub-implants and potentials are replaced by copies of the taken ones).
    // False when nothing was taken.
    bool Restore(CSimulation& sim) const;
    bool IsTaken() const { return !m_bytes.empty(); }

    // The simulation's edited parts in the ".sim" archive's own order and
    // encoding.
    static void SerializeEdited(CArchive& ar, CSimulation& sim);

private:
    std::vector<BYTE> m_bytes;
};
