// zorgui_examples: puts the simulations of the examples folder into a
// workspace of the desktop program, as ".sim" files under "sims\" and the
// list "data\workspace.dat" that the program reopens at start-up.
//
//   zorgui_examples ENGINE_EXE [UNIX_ENGINE]
//
// Run in the program's working folder. Each simulation carries the
// example's elements, target and implant, and runs ENGINE_EXE locally; the
// engine is also a version of "data\versions.dat", which the run sheet
// offers. UNIX_ENGINE, a Linux build of the engine, is the version the run
// sheet offers for a remote run through a Unix shell. Empty catalogues stand in for the data files a workspace
// lacks. The runs' tables folder ("sims\Tables\") gets the isolated-atom
// density tables of the examples' elements: the engine builds its other
// tables from them on first use, but cannot run without them.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AtomicDensity.h"

#include "Cell.h"
#include "Elem.h"
#include "Isotop.h"
#include "Layer.h"
#include "ModelServices.h"
#include "SimRun.h"
#include "SimulationList.h"
#include "Simulation.h"
#include "SubImp.h"
#include "Version.h"

namespace {

struct Atom {
    const char* symbol;
    int z;
    float mass;
    double debye;
};

struct Example {
    const char* name;
    Atom ion;
    int layerState;  // 0 crystalline, 2 amorphous
    double energy;   // eV
    int ions;
    double tilt, twist;
};

// The implants of examples/si-boron.in and examples/as-amorphous.in, with
// fewer ions so that a run takes seconds.
const Example kExamples[] = {
    {"si-boron", {"B", 5, 11.009f, 1250.0}, 0, 15000.0, 200, 7.0, 22.0},
    {"as-amorphous", {"As", 33, 74.9216f, 285.0}, 2, 30000.0, 100, 7.0, 22.0},
};
const Atom kSilicon = {"Si", 14, 28.0855f, 645.0};
// The runs' tables folder, under the simulations' folder.
const char* const kTablesDir = "Tables\\";

CElem* NewElement(const Atom& atom) {
    auto* pElem = new CElem(atom.z, atom.symbol);
    pElem->m_dDebyeTemp = atom.debye;
    pElem->m_Isotopes.Add(new CIsotop(atom.symbol, atom.mass));
    return pElem;
}

void SetEngine(CVersion& version, const CString& engine) {
    version.m_strName = "zorsim";
    version.m_strDescription = "Local engine";
    version.m_strArchitecture = "x86";
    version.m_strExecutable = engine;
}

void SetUnixEngine(CVersion& version, const CString& engine) {
    version.m_strName = "zorsim-linux";
    version.m_strDescription = "Motor para Linux x86_64: se sube al host remoto y se ejecuta con una shell Unix";
    version.m_strArchitecture = "Linux x86_64";
    version.m_strExecutable = engine;
}

CSimulation* Build(const Example& example, const CString& engine) {
    auto* pSim = new CSimulation(0, 0, 0, false);
    pSim->m_strName = example.name;
    pSim->m_Elements.AddTail(NewElement(example.ion));
    pSim->m_Elements.AddTail(NewElement(kSilicon));
    auto* pLayer = new CLayer(5.431, 5.431, 5.431, 90.0, 90.0, 90.0);
    pLayer->m_strName = "Si";
    pLayer->m_nState = example.layerState;
    for (double at : {0.0, 0.25}) {
        auto* pCell = new CCell(at, at, at, 1.0, "Si", "", 5);
        pCell->m_nFirst = 2;
        pLayer->m_Cells.AddTail(pCell);
    }
    pSim->m_Layers.AddTail(pLayer);
    auto* pImplant = new CSubImp(1, 1, 0);
    pImplant->m_Projectiles[0] = 1;
    pImplant->m_dEnergy = example.energy;
    pImplant->m_nImplants = example.ions;
    pImplant->m_dTha = example.tilt;
    pImplant->m_dPhi = example.twist;
    pSim->m_SubImps.AddTail(pImplant);
    CSimRun* pRun = pSim->m_pRun;
    pRun->m_bLocal = true;
    SetEngine(pRun->m_Version, engine);
    pRun->m_strRunDir = CString(example.name) + "\\";
    pRun->m_strTablesDir = kTablesDir;
    pRun->m_strResultsDir = CString(example.name) + "\\D" + example.name + ".in\\";
    return pSim;
}

// The density tables of the examples' elements that the tables folder
// lacks; one already there is kept (the engine's own tables next to it were
// built from it).
bool WriteDensityTables(const CString& folder) {
    ::CreateDirectoryA(folder, nullptr);
    std::vector<const Atom*> atoms = {&kSilicon};
    for (const Example& example : kExamples) atoms.push_back(&example.ion);
    for (const Atom* atom : atoms) {
        const DhfsFit* fit = DhfsFind(atom->z);
        const std::string path = std::string(static_cast<LPCTSTR>(folder)) + DensityFileName(atom->z);
        if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        std::string error;
        if (fit == nullptr || !WriteDensityFile(*fit, path, error)) {
            std::fprintf(stderr, "zorgui_examples: %s was not written (%s)\n", path.c_str(),
                         error.empty() ? "no density data" : error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: zorgui_examples ENGINE_EXE [UNIX_ENGINE]\n");
        return 2;
    }
    ::CreateDirectoryA(ZorSimsPath(""), nullptr);
    ::CreateDirectoryA(ZorDataPath(""), nullptr);
    CSimulationList list;
    for (const Example& example : kExamples) {
        CSimulation* pSim = Build(example, argv[1]);
        if (!pSim->Save(ZorSimsPath(CString(example.name) + ".sim"), false, false) || !list.Add(pSim)) {
            std::fprintf(stderr, "zorgui_examples: %s was not saved\n", example.name);
            delete pSim;
            return 1;
        }
        std::printf("%s\n", static_cast<LPCTSTR>(pSim->GetPathName()));
    }
    // The catalogues the program reads from its data folder, empty where
    // none is there yet (the elements keep their standard isotope; runs get
    // no default table or result names): the sheets then open without
    // reporting missing files.
    for (const char* name : {"isotopes.dat", "tbldefup.dat", "tbldefdw.dat", "resdefdw.dat"}) {
        const CString path = ZorDataPath(name);
        if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) continue;
        if (FILE* f = std::fopen(path, "wb")) std::fclose(f);
    }
    if (!WriteDensityTables(ZorSimsPath(kTablesDir))) return 1;
    CVersionList versions;
    auto* pVersion = new CVersion;
    SetEngine(*pVersion, argv[1]);
    versions.Add(pVersion, true);
    if (argc == 3) {
        auto* pUnix = new CVersion;
        SetUnixEngine(*pUnix, argv[2]);
        versions.Add(pUnix, true);
    }
    return list.SaveWorkspace() && versions.SaveVersions() ? 0 : 1;
}
