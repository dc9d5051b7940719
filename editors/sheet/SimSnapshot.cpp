/*
 * Copies the editable part of a simulation into a byte buffer and back, using one archive routine
 * for both directions. Take stores through a memory file and keeps the resulting bytes. Restore
 * empties the four object lists, then loads them and the plain values from a copy of those bytes,
 * so one snapshot can be restored more than once.
 */
#include "SimSnapshot.h"

#include "Cell.h"
#include "Elem.h"
#include "Layer.h"
#include "PairPotential.h"
#include "SerializeHelpers.h"
#include "Simulation.h"
#include "SubImp.h"
#include "afxarch.h"
#include "afxfile.h"

void CSimSnapshot::SerializeEdited(CArchive& ar, CSimulation& s) {
    ZOR_SERIALIZE_OBLIST(ar, s.m_Elements, CElem);
    ZOR_SERIALIZE_OBLIST(ar, s.m_Layers, CLayer);
    ZOR_SERIALIZE_OBLIST(ar, s.m_SubImps, CSubImp);
    ZOR_SERIALIZE_OBLIST(ar, s.m_SpecPots, CSpecPot);
    // Values are written bare, without names or tags, so both branches must list the same fields
    // in the same order; a field added to one alone would shift what is read after it.
    if (ar.IsStoring()) {
        ar << s.m_strName;
        ar << s.m_ABC[0] << s.m_ABC[1] << s.m_ABC[2] << s.m_FLAT[0] << s.m_FLAT[1] << s.m_FLAT[2];
        ar << s.m_dWinA << s.m_dWinB << s.m_dImplantationArea << s.m_dCutTha << s.m_dCutPhi << s.m_dRecombination
           << s.m_dKinchinPease << s.m_dAmorphization << s.m_dDisplacement << s.m_dCutOff;
        ar << s.m_strPrevDamageFile << s.m_nStopping << s.m_nIonization;
        ar << s.m_bVerbose << s.m_bPearsonIV << s.m_bShowHisto1D << s.m_bShowHisto2D;
        ar << s.m_strHSTFile << s.m_strGPInit << s.m_strGPPlot;
        ar << s.m_bFullDoseOutput << s.m_bREShow << s.m_bShowDamage;
        ar << s.m_strGPInitDamage << s.m_strGPPlotDamage << s.m_bASCII;
        ar << s.m_nEnergySpread << s.m_nDivType << s.m_nLevelOfSimulation << s.m_nREType << s.m_nSeed1 << s.m_nSeed2
           << s.m_nREThreshold << s.m_nREInterval;
        ar << s.m_dEnergySigma << s.m_dEnergyPercentage << s.m_POS[0] << s.m_POS[1] << s.m_POS[2];
        ar << s.m_bTempDependence << s.m_bRandomize;
        ar << s.m_dpE << s.m_dpX << s.m_dInteractionRadius << s.m_dThresholdEnergy << s.m_dGhiLimit
           << s.m_dSimultaneousDistance << s.m_dSD2;
        ar << s.m_nMaxIterations << s.m_dMaxDepth;
    } else {
        ar >> s.m_strName;
        ar >> s.m_ABC[0] >> s.m_ABC[1] >> s.m_ABC[2] >> s.m_FLAT[0] >> s.m_FLAT[1] >> s.m_FLAT[2];
        ar >> s.m_dWinA >> s.m_dWinB >> s.m_dImplantationArea >> s.m_dCutTha >> s.m_dCutPhi >> s.m_dRecombination >>
            s.m_dKinchinPease >> s.m_dAmorphization >> s.m_dDisplacement >> s.m_dCutOff;
        ar >> s.m_strPrevDamageFile >> s.m_nStopping >> s.m_nIonization;
        ar >> s.m_bVerbose >> s.m_bPearsonIV >> s.m_bShowHisto1D >> s.m_bShowHisto2D;
        ar >> s.m_strHSTFile >> s.m_strGPInit >> s.m_strGPPlot;
        ar >> s.m_bFullDoseOutput >> s.m_bREShow >> s.m_bShowDamage;
        ar >> s.m_strGPInitDamage >> s.m_strGPPlotDamage >> s.m_bASCII;
        ar >> s.m_nEnergySpread >> s.m_nDivType >> s.m_nLevelOfSimulation >> s.m_nREType >> s.m_nSeed1 >>
            s.m_nSeed2 >> s.m_nREThreshold >> s.m_nREInterval;
        ar >> s.m_dEnergySigma >> s.m_dEnergyPercentage >> s.m_POS[0] >> s.m_POS[1] >> s.m_POS[2];
        ar >> s.m_bTempDependence >> s.m_bRandomize;
        ar >> s.m_dpE >> s.m_dpX >> s.m_dInteractionRadius >> s.m_dThresholdEnergy >> s.m_dGhiLimit >>
            s.m_dSimultaneousDistance >> s.m_dSD2;
        ar >> s.m_nMaxIterations >> s.m_dMaxDepth;
    }
}

void CSimSnapshot::Take(CSimulation& sim) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializeEdited(ar, sim);
        // The archive buffers its output, so it must be closed before the length is taken or the
        // last bytes would be missing.
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    m_bytes.assign(static_cast<size_t>(n), 0);
    // Storing left the file position at the end, where Read would return nothing.
    file.SeekToBegin();
    if (n > 0) file.Read(m_bytes.data(), static_cast<UINT>(n));
}

bool CSimSnapshot::Restore(CSimulation& sim) const {
    // Tested before the deletions, so a snapshot never taken leaves the simulation untouched.
    if (m_bytes.empty()) return false;
    // The listed objects are replaced rather than updated, so pointers to the old ones must be
    // fetched again afterwards.
    sim.DeleteElements();
    sim.DeleteLayers();
    sim.DeleteSubImplants();
    sim.DeleteSpecPots();
    // CMemFile needs a writable buffer, which a const method cannot give from m_bytes. The file
    // does not own the copy, so the copy is declared first and outlives it.
    std::vector<BYTE> copy(m_bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    SerializeEdited(ar, sim);
    ar.Close();
    return true;
}
