// The ".sim" archive: loading and saving a simulation.
#include <algorithm>

#include "Cell.h"
#include "Elem.h"
#include "GraphsList.h"
#include "Layer.h"
#include "ModelServices.h"
#include "ResultsList.h"
#include "RunRecord.h"
#include "SafeSave.h"
#include "SerializeHelpers.h"
#include "SimRun.h"
#include "Simulation.h"
#include "PairPotential.h"
#include "SubImp.h"

namespace {
CSimulation::OpenDialogHook g_openDialog = nullptr;
CSimulation::SaveDialogHook g_saveDialog = nullptr;
}  // namespace

// Answers the hook it replaces, so a caller can put it back later. With none installed, a Load
// that needs the dialog returns false.
CSimulation::OpenDialogHook CSimulation::SetOpenDialogHook(OpenDialogHook pfn) {
    OpenDialogHook old = g_openDialog;
    g_openDialog = pfn;
    return old;
}

CSimulation::SaveDialogHook CSimulation::SetSaveDialogHook(SaveDialogHook pfn) {
    SaveDialogHook old = g_saveDialog;
    g_saveDialog = pfn;
    return old;
}

// The order of these calls and fields is the file format, and it differs from the order of
// declaration in the class. The parts are read into the objects the constructor made, while the
// lists get new objects appended. The path and the two flags about unsaved changes are not stored.
void CSimulation::Serialize(CArchive& ar) {
    ZOR_SERIALIZE_OBLIST(ar, m_Elements, CElem);
    ZOR_SERIALIZE_OBLIST(ar, m_Layers, CLayer);
    ZOR_SERIALIZE_OBLIST(ar, m_SubImps, CSubImp);
    ZOR_SERIALIZE_OBLIST(ar, m_SpecPots, CSpecPot);
    m_pRun->Serialize(ar);
    m_pResults->Serialize(ar);
    m_pGraphs->Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strName;
        ar << m_ABC[0] << m_ABC[1] << m_ABC[2] << m_FLAT[0] << m_FLAT[1] << m_FLAT[2];
        ar << m_dWinA << m_dWinB << m_dImplantationArea << m_dCutTha << m_dCutPhi << m_dRecombination
           << m_dKinchinPease << m_dAmorphization << m_dDisplacement << m_dCutOff;
        ar << m_strPrevDamageFile << m_nStopping << m_nIonization;
        ar << m_bVerbose << m_bPearsonIV << m_bShowHisto1D << m_bShowHisto2D;
        ar << m_strHSTFile << m_strGPInit << m_strGPPlot;
        ar << m_bFullDoseOutput << m_bREShow << m_bShowDamage;
        ar << m_strGPInitDamage << m_strGPPlotDamage << m_bASCII;
        ar << m_nEnergySpread << m_nDivType << m_nLevelOfSimulation << m_nREType << m_nSeed1 << m_nSeed2
           << m_nREThreshold << m_nREInterval;
        ar << m_dEnergySigma << m_dEnergyPercentage << m_POS[0] << m_POS[1] << m_POS[2];
        ar << m_bTempDependence << m_bRandomize;
        ar << m_dpE << m_dpX << m_dInteractionRadius << m_dThresholdEnergy << m_dGhiLimit << m_dSimultaneousDistance
           << m_dSD2;
        ar << m_nMaxIterations << m_dMaxDepth;
    } else {
        // Mirrors the storing branch field by field. A new field must go at the same place in
        // both; files written before it would then no longer load, as no version is read here to
        // tell them apart.
        ar >> m_strName;
        ar >> m_ABC[0] >> m_ABC[1] >> m_ABC[2] >> m_FLAT[0] >> m_FLAT[1] >> m_FLAT[2];
        ar >> m_dWinA >> m_dWinB >> m_dImplantationArea >> m_dCutTha >> m_dCutPhi >> m_dRecombination >>
            m_dKinchinPease >> m_dAmorphization >> m_dDisplacement >> m_dCutOff;
        ar >> m_strPrevDamageFile >> m_nStopping >> m_nIonization;
        ar >> m_bVerbose >> m_bPearsonIV >> m_bShowHisto1D >> m_bShowHisto2D;
        ar >> m_strHSTFile >> m_strGPInit >> m_strGPPlot;
        ar >> m_bFullDoseOutput >> m_bREShow >> m_bShowDamage;
        ar >> m_strGPInitDamage >> m_strGPPlotDamage >> m_bASCII;
        ar >> m_nEnergySpread >> m_nDivType >> m_nLevelOfSimulation >> m_nREType >> m_nSeed1 >> m_nSeed2 >>
            m_nREThreshold >> m_nREInterval;
        ar >> m_dEnergySigma >> m_dEnergyPercentage >> m_POS[0] >> m_POS[1] >> m_POS[2];
        ar >> m_bTempDependence >> m_bRandomize;
        ar >> m_dpE >> m_dpX >> m_dInteractionRadius >> m_dThresholdEnergy >> m_dGhiLimit >>
            m_dSimultaneousDistance >> m_dSD2;
        ar >> m_nMaxIterations >> m_dMaxDepth;
    }
}

// Reads straight into this object, and the lists append, so it should hold no elements, layers,
// sub-implants or potentials beforehand. An empty path asks the open dialog, and Cancel returns
// false with nothing changed.
bool CSimulation::Load(LPCTSTR lpszPath) {
    CString path(lpszPath);
    if (path.IsEmpty()) {
        if (g_openDialog == nullptr) return false;
        path = g_openDialog();
        if (path.IsEmpty()) return false;
    }
    // Kept because Serialize may already have overwritten m_strName when a later read throws.
    const CString name = m_strName;
    CFile file;
    CFileException fe;
    // Other programs may still read the file but not write it during the load. A failed open has
    // changed nothing yet, so no reset is needed.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ZorReportException(path, &fe);
        return false;
    }
    try {
        CArchive ar(&file, CArchive::load, 4096);
        // Every object of the file has one owner: a file that names an
        // object twice is damaged, not shared.
        ar.SetBackReferencesAllowed(FALSE);
        Serialize(ar);
        // Bytes after the simulation mean a file of another kind.
        if (!ar.IsBufferEmpty() || file.GetPosition() != file.GetLength())
            AfxThrowArchiveException(CArchiveException::badSchema, path);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        ZorReportException(path, e);
        // MFC exceptions are thrown by pointer, and whoever catches one must delete it.
        e->Delete();
        // Abort closes the file without throwing, which Close could do here outside the try block.
        file.Abort();
        ResetAfterFailedLoad(name);
        return false;
    }
    // Set only once the whole file has been read, so a failed load never makes its file the target
    // of later saves.
    m_strPath = path;
    // How its last run ended, kept beside its results.
    runrecord::Read(m_pResults->m_strFolder, *m_pRun);
    return true;
}

bool CSimulation::SaveInPlace() {
    if (m_strPath.IsEmpty() || m_pRun->m_nState == CSimRun::stateRunning) return true;
    return Save(CString(), false, false);
}

// A given path replaces the current one, and an empty one keeps it. The dialog appears when there
// is still no path or bDialog asks for it; bRename has an effect only after a choice in that
// dialog.
bool CSimulation::Save(LPCTSTR lpszPath, bool bDialog, bool bRename) {
    if (lpszPath != nullptr && *lpszPath != '\0') m_strPath = lpszPath;
    if (m_strPath.IsEmpty() || bDialog) {
        if (g_saveDialog == nullptr) return false;
        CString chosen = g_saveDialog(ZorSimsPath(m_strName));
        if (chosen.IsEmpty()) return false;
        m_strPath = chosen;
        if (bRename) {
            CString oldName = m_strName;
            int slash = std::max(m_strPath.ReverseFind('\\'), m_strPath.ReverseFind('/'));
            CString file = m_strPath.Mid(slash + 1);
            int dot = file.ReverseFind('.');
            if (dot >= 0) file.Replace(CString(file.Mid(dot)), "");
            m_strName = file;
            // Lets the results folder follow the new name: with "old" renamed to "b",
            // "C:\runs\old" becomes "C:\runs\b".
            if (!oldName.IsEmpty()) m_pRun->m_strResultsDir.Replace(oldName, m_strName);
            m_pResults->RemoveAll();
        }
    }
    // Serialize runs on the archive that ZorSafeSave passes to the callback, after any rename, so
    // the file gets the new name.
    bool ok = ZorSafeSave(m_strPath, [this](CArchive& ar) { Serialize(ar); });
    m_bUnsaved = !ok;
    if (!ok) return false;
    // Saved: what is in memory is on disk again, and later changes (a run's
    // results) are kept at the end as every saved simulation's are.
    m_bDiscardChanges = false;
    // Written only after the ".sim" file was saved; its own result does not change what Save
    // answers.
    WriteEngineInput();
    return true;
}
