// The simulation document: everything a user edits about one simulation,
// with the parts it owns. Stored as a ".sim" archive; written for the engine
// as its token input file.
#pragma once

#include <variant>

#include "afx.h"
#include "afxcoll.h"

class CElem;
class CLayer;
class CSubImp;
class CSpecPot;
class CSimRun;
class CResultsList;
class CGraphsList;

// An element's symbol (as text) or its Z.
using CElementValue = std::variant<CString, UINT>;

class CSimulation : public CObject {
    DECLARE_SERIAL(CSimulation)
public:
    CSimulation(int nLayers, int nSubImplants, int nSpecPots, bool bLoadTableLists);
    // A copy of the source as last saved (loaded from its file), unsaved.
    explicit CSimulation(const CSimulation& src);
    ~CSimulation() override;
    void Serialize(CArchive& ar) override;

    // The name from the counter and every scalar field to its default.
    void SetDefaults();

    CString GetTitle() const;
    // The name of its own folder in the workspace's simulations folder:
    // where its results are collected, its standard error kept and, unless
    // the user chose another, its engine runs.
    CString GetFolderName() const;
    CString GetPathName() const { return m_strPath; }
    // Where the token file of this simulation goes: the path with a final
    // ".sim" (any case) replaced by ".in", else with ".in" appended.
    static CString GetEngineInputPath(const CString& simPath);

    int FindElement(LPCTSTR lpszSymbol) const;
    CElementValue GetElementValue(int nPosition, bool bSymbol) const;
    CElem* GetElement(int nPosition) const;

    void DeleteElements();
    void DeleteLayers();
    void DeleteSubImplants();
    void DeleteSpecPots();

    bool Load(LPCTSTR lpszPath);
    bool Save(LPCTSTR lpszPath, bool bDialog, bool bRename);
    // Writes the simulation back to its own file, without any dialog (the
    // same bytes as a save to that path), so that what its runs collected
    // and the graphs made on it are kept without waiting for an explicit
    // save. Writes nothing for a simulation that has no file yet, nor while
    // its run is running: the run's threads are still adding results, and
    // the run's end is the moment to save. False only when writing failed
    // (reported to the user as every failed save is).
    bool SaveInPlace();
    bool WriteEngineInput();
    // The token file's text (with "\r\n" line ends), or an empty string and
    // the reason when a limit of the engine is passed.
    CString BuildEngineInput(CString& error) const;

    // The dialogs of Load and Save, installed by the window layer; each
    // answers the chosen path or an empty string for Cancel.
    typedef CString (*OpenDialogHook)();
    typedef CString (*SaveDialogHook)(const CString& proposed);
    static OpenDialogHook SetOpenDialogHook(OpenDialogHook pfn);
    static SaveDialogHook SetSaveDialogHook(SaveDialogHook pfn);

    // The process-wide name counter (1 at start).
    static int GetNameCounter();
    static void SetNameCounter(int n);

    // The engine's limits that the writer checks.
    static constexpr int kMaxElements = 10;
    static constexpr int kMaxProjectiles = 10;
    static constexpr int kMaxListValues = 5;  // RS0 and dose-distribution places
    static constexpr int kMaxPotentialZ = 99;

    CString m_strPath;
    // Whether the last write of the simulation to its file failed: what the
    // user changed then lives only here until a save succeeds.
    bool m_bUnsaved = false;
    // The user chose to drop those changes: the file on disk stays as it is,
    // even when the simulation is deleted.
    bool m_bDiscardChanges = false;
    CSimRun* m_pRun;
    CResultsList* m_pResults;
    CGraphsList* m_pGraphs;
    CObList m_Elements;    // of owned CElem
    CObList m_Layers;      // of owned CLayer
    CObList m_SubImps;     // of owned CSubImp
    CObList m_SpecPots;    // of owned CSpecPot
    CString m_strName;
    int m_ABC[3];
    int m_FLAT[3];
    double m_dWinA;
    double m_dWinB;
    double m_dImplantationArea;
    double m_dCutTha;
    double m_dCutPhi;
    double m_dRecombination;
    double m_dKinchinPease;
    double m_dAmorphization;
    double m_dDisplacement;
    double m_dCutOff;
    CString m_strPrevDamageFile;
    int m_nStopping;
    int m_nIonization;
    bool m_bVerbose;
    bool m_bPearsonIV;
    bool m_bShowHisto1D;
    bool m_bShowHisto2D;
    CString m_strHSTFile;
    CString m_strGPInit;
    CString m_strGPPlot;
    bool m_bFullDoseOutput;
    bool m_bREShow;
    bool m_bShowDamage;
    CString m_strGPInitDamage;
    CString m_strGPPlotDamage;
    bool m_bASCII;
    int m_nEnergySpread;
    double m_dEnergySigma;
    double m_dEnergyPercentage;
    int m_nDivType;
    bool m_bTempDependence;
    int m_nLevelOfSimulation;
    bool m_bRandomize;
    int m_nSeed1;
    int m_nSeed2;
    double m_POS[3];
    int m_nREThreshold;
    int m_nREInterval;
    int m_nREType;
    double m_dpE;
    double m_dpX;
    double m_dInteractionRadius;
    double m_dThresholdEnergy;
    double m_dGhiLimit;
    double m_dSimultaneousDistance;
    double m_dSD2;
    int m_nMaxIterations;
    double m_dMaxDepth;

protected:
    CSimulation();  // for creation by class name: no parts, no counter

private:
    void CreateOwned();
    void ApplyDefaultValues();
    // Back to a freshly made simulation without parts, keeping the name.
    void ResetAfterFailedLoad(const CString& name);
};
