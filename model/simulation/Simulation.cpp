/*
 * Builds, resets and tears down a simulation, and answers lookups on its title and elements.
 * Construction makes the run, results and graphs parts first, since loading, resetting and saving
 * all reach through them, and then sets the scalar defaults. The four object lists own their
 * entries, which the Delete methods free. The destructor saves a simulation that has a file before
 * it frees anything, because the save still writes those lists and parts.
 */
#include "Simulation.h"

#include <algorithm>

#include "Cell.h"
#include "Elem.h"
#include "GraphsList.h"
#include "Layer.h"
#include "ModelServices.h"
#include "ResultsList.h"
#include "RunFolders.h"
#include "SerializeHelpers.h"
#include "SimRun.h"
#include "PairPotential.h"
#include "SubImp.h"

IMPLEMENT_SERIAL(CSimulation, CObject, 1)

namespace {
// The number the next default name takes: at 1, SetDefaults formats the name with 1 and leaves 2
// here.
int g_nameCounter = 1;

CLayer* NewDefaultLayer() {
    CLayer* layer = new CLayer(5.431, 5.431, 5.431, 90.0, 90.0, 90.0);
    layer->m_Cells.AddTail(new CCell(0.0, 0.0, 0.0, 1.0, "Si", "", 5));
    layer->m_Cells.AddTail(new CCell(0.25, 0.25, 0.25, 1.0, "Si", "", 5));
    return layer;
}
}  // namespace

int CSimulation::GetNameCounter() { return g_nameCounter; }
void CSimulation::SetNameCounter(int n) { g_nameCounter = n; }

// Must run before anything uses the parts: the three pointers have no initial value, and the
// destructor calls through m_pRun and deletes all three.
void CSimulation::CreateOwned() {
    m_pRun = new CSimRun(this);
    m_pResults = new CResultsList(this);
    m_pGraphs = new CGraphsList(this);
}

CSimulation::CSimulation(int nLayers, int nSubImplants, int nSpecPots, bool bLoadTableLists) {
    CreateOwned();
    SetDefaults();
    for (int i = 0; i < nLayers; ++i) m_Layers.AddTail(NewDefaultLayer());
    for (int i = 0; i < nSubImplants; ++i) m_SubImps.AddTail(new CSubImp(1, 1, 0));
    for (int i = 0; i < nSpecPots; ++i) m_SpecPots.AddTail(new CSpecPot);
    if (bLoadTableLists) m_pRun->LoadTableLists();
}

CSimulation::CSimulation() : CSimulation(0, 0, 0, false) {}

// Edits the source has not yet saved are left out, and a source without a file passes on its name
// alone. ApplyDefaultValues is called instead of SetDefaults so that no number is taken from the
// name counter.
CSimulation::CSimulation(const CSimulation& src) : CObject() {
    CreateOwned();
    ApplyDefaultValues();
    m_strName = src.m_strName;
    if (!src.m_strPath.IsEmpty()) Load(src.m_strPath);
    // Load has set the path to the source's file; if it stayed, the destructor would save this
    // copy over that file.
    m_strPath.Empty();
}

CSimulation::~CSimulation() {
#ifdef _WIN32
    // Its run's threads use every part of it.
    m_pRun->Stop(true);
#endif
    // A saved simulation leaves its files up to date.
    if (!m_strPath.IsEmpty() && !m_bDiscardChanges) Save(CString(), false, false);
    DeleteElements();
    DeleteLayers();
    DeleteSubImplants();
    DeleteSpecPots();
    delete m_pRun;
    m_pRun = nullptr;
    delete m_pResults;
    m_pResults = nullptr;
    delete m_pGraphs;
    m_pGraphs = nullptr;
}

void CSimulation::SetDefaults() {
    m_strName.Format(ZorLoadString(IDS_NEW_SIMULATION_NAME), g_nameCounter++);
    ApplyDefaultValues();
}

// Sets scalar fields only and leaves strings, lists and parts alone. The class gives these fields
// no initial values, so a new one needs its default here.
void CSimulation::ApplyDefaultValues() {
    m_ABC[0] = 1, m_ABC[1] = 0, m_ABC[2] = 0;
    m_FLAT[0] = 0, m_FLAT[1] = 1, m_FLAT[2] = 0;
    m_dWinA = 5.431;
    m_dWinB = 5.431;
    m_dImplantationArea = 100.0;
    m_dCutTha = 0.0;
    m_dCutPhi = 0.0;
    m_dRecombination = 0.06;
    m_dKinchinPease = 0.8;
    m_dAmorphization = 4.99e21;
    m_dDisplacement = 15.0;
    m_dCutOff = 0.15;
    m_nStopping = 2;
    m_nIonization = 1;
    m_bVerbose = false;
    m_bPearsonIV = false;
    m_bShowHisto1D = true;
    m_bShowHisto2D = false;
    m_bFullDoseOutput = true;
    m_bREShow = false;
    m_bShowDamage = false;
    m_bASCII = false;
    m_nEnergySpread = 0;
    m_dEnergySigma = 0.0;
    m_dEnergyPercentage = 0.0;
    m_nDivType = 0;
    m_bTempDependence = true;
    m_nLevelOfSimulation = 0;
    m_bRandomize = true;
    m_nSeed1 = 1234;
    m_nSeed2 = 5678;
    m_POS[0] = m_POS[1] = m_POS[2] = 0.0;
    m_nREThreshold = 100;
    m_nREInterval = 100;
    m_nREType = 0;
    m_dpE = 0.0;
    m_dpX = 0.0;
    m_dInteractionRadius = 2.7155;
    m_dThresholdEnergy = 10.0;
    m_dGhiLimit = 0.1;
    m_dSimultaneousDistance = 0.5;
    m_dSD2 = 0.25;
    m_nMaxIterations = 100000;
    m_dMaxDepth = 1e10;
}

// A load that throws part way leaves lists half filled and fields partly overwritten, so
// everything read is dropped, not just the lists.
void CSimulation::ResetAfterFailedLoad(const CString& name) {
    DeleteElements();
    DeleteLayers();
    DeleteSubImplants();
    DeleteSpecPots();
    ApplyDefaultValues();
    m_strName = name;
    m_strPrevDamageFile.Empty();
    m_strHSTFile.Empty();
    m_strGPInit.Empty();
    m_strGPPlot.Empty();
    m_strGPInitDamage.Empty();
    m_strGPPlotDamage.Empty();
    m_pRun->ResetSettings();
    m_pResults->RemoveAll();
    m_pResults->m_strFolder.Empty();
    m_pGraphs->RemoveAll();
}

// Only the last extension goes: "C:\sims\a.b.sim" gives "a.b". Without a separator both searches
// give -1, and Mid(0) keeps the whole path.
CString CSimulation::GetTitle() const {
    int slash = std::max(m_strPath.ReverseFind('\\'), m_strPath.ReverseFind('/'));
    CString file = m_strPath.Mid(slash + 1);
    int dot = file.ReverseFind('.');
    return dot >= 0 ? file.Left(dot) : file;
}

CString CSimulation::GetFolderName() const { return ZorSimFolderName(m_strPath, ZorSimsPath(""), GetTitle()); }

CString CSimulation::GetEngineInputPath(const CString& simPath) {
    int n = simPath.GetLength();
    if (n >= 4 && simPath.Right(4).CompareNoCase(".sim") == 0) return simPath.Left(n - 4) + ".in";
    return simPath + ".in";
}

// Positions count from 1, so 0 can mean not found; the comparison is case-sensitive and the first
// match wins.
int CSimulation::FindElement(LPCTSTR lpszSymbol) const {
    int i = 1;
    for (POSITION pos = m_Elements.GetHeadPosition(); pos != nullptr; ++i)
        if (static_cast<const CElem*>(m_Elements.GetNext(pos))->m_strSymbol == lpszSymbol) return i;
    return 0;
}

// Takes the 1-based positions FindElement returns, hence the minus 1 for FindIndex; 0 or a
// position past the end gives null.
CElem* CSimulation::GetElement(int nPosition) const {
    if (nPosition < 1 || nPosition > m_Elements.GetCount()) return nullptr;
    return static_cast<CElem*>(m_Elements.GetAt(m_Elements.FindIndex(nPosition - 1)));
}

// bSymbol alone decides which alternative the variant holds, even for a position without an
// element: an empty string or an unsigned 0.
CElementValue CSimulation::GetElementValue(int nPosition, bool bSymbol) const {
    const CElem* e = GetElement(nPosition);
    if (bSymbol) return e != nullptr ? e->m_strSymbol : CString();
    return e != nullptr ? static_cast<UINT>(e->m_nZ) : 0u;
}

void CSimulation::DeleteElements() { ZorDeleteAll<CElem>(m_Elements); }
void CSimulation::DeleteLayers() { ZorDeleteAll<CLayer>(m_Layers); }
void CSimulation::DeleteSubImplants() { ZorDeleteAll<CSubImp>(m_SubImps); }
void CSimulation::DeleteSpecPots() { ZorDeleteAll<CSpecPot>(m_SpecPots); }
