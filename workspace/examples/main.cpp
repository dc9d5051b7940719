// zorgui_examples: puts the simulations of the examples folder into a
// workspace of the desktop program, as ".sim" files under "sims\" and the
// list "data\workspace.dat" that the program reopens at start-up.
//
//   zorgui_examples ENGINE_EXE [--quick | --ions N] [--unix UNIX_ENGINE] [NAME...]
//
// Run in the program's working folder; with names, only those examples. Each simulation carries the
// example's elements, target and implant (with the number of ions of its
// input, or with --quick far fewer, for runs of seconds, or N of them for
// a run that lasts), and runs
// ENGINE_EXE locally; the
// engine is also a version of "data\versions.dat", which the run sheet
// offers; UNIX_ENGINE, a Linux build of the engine, is the version the run
// sheet offers for a remote run through a Unix shell. The catalogues of
// "data\" are written where missing: the stable isotopes ("isotopes.dat",
// made at build time beside this program from a published table, which it
// names), materials beyond the program's built-in ones ("materials.dat") and
// the run defaults: the density tables every run takes to its tables folder
// ("tbldefup.dat") and the engine's files that a run does not collect while
// it goes on ("resdefdw.dat"). The runs' tables folder ("sims\Tables\") gets
// the isolated-atom density tables of every element the engine knows: it
// builds its other tables from them on first use, but cannot run without
// them.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "density/AtomicDensity.h"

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

const Atom kBoron = {"B", 5, 11.009f, 1250.0};
const Atom kArsenic = {"As", 33, 74.9216f, 285.0};
const Atom kPhosphorus = {"P", 15, 30.9738f, 300.0};
const Atom kSilicon = {"Si", 14, 28.0855f, 645.0};
const Atom kOxygen = {"O", 8, 15.9994f, 500.0};

// The implants of the inputs of examples/ (name.in), with their numbers of
// ions and the fewer ions of a quick run (seconds to a minute).
struct Example {
    const char* name;
    const Atom* ion;
    bool oxide;      // a 10 nm amorphous oxide over the substrate
    int layerState;  // of the silicon: 0 crystalline, 2 amorphous
    double energy;   // eV
    int ions;        // as the input has it
    int quickIons;
    double temperature;  // K
    double dose;         // at/cm^2
    bool doseSplitting;
    int level;  // 1 projectiles only, 0 full cascades
};
const Example kExamples[] = {
    {"si-boron", &kBoron, false, 0, 15000.0, 2000, 200, 300.0, 1e14, false, 1},
    {"as-amorphous", &kArsenic, false, 2, 30000.0, 1000, 100, 300.0, 1e14, false, 1},
    {"oxide-si", &kPhosphorus, true, 0, 20000.0, 1000, 100, 300.0, 5e14, false, 1},
    {"damage-lowtemp", &kSilicon, false, 0, 40000.0, 100, 20, 77.0, 1.11e16, true, 0},
};
// The runs' tables folder, under the simulations' folder.
const char* const kTablesDir = "Tables\\";
// The screen oxide: amorphous SiO2 of 2.2 g/cm^3 as a small cubic cell of one
// Si and two O atoms (its orientation is drawn afresh at every step).
const double kOxideCell = 3.56;
const double kOxideThickness = 100.0;  // Angstrom

CElem* NewElement(const Atom& atom) {
    auto* pElem = new CElem(atom.z, atom.symbol);
    pElem->m_dDebyeTemp = atom.debye;
    pElem->m_Isotopes.Add(new CIsotop(atom.symbol, atom.mass));
    return pElem;
}

void SetEngine(CVersion& version, const CString& engine) {
    version.m_strName = "zorsim";
    version.m_strDescription = "Motor local";
    version.m_strArchitecture = "x86";
    version.m_strExecutable = engine;
}

void SetUnixEngine(CVersion& version, const CString& engine) {
    version.m_strName = "zorsim-linux";
    version.m_strDescription = "Motor para Linux x86_64: se sube al host remoto y se ejecuta con una shell Unix";
    version.m_strArchitecture = "Linux x86_64";
    version.m_strExecutable = engine;
}

// The element's position (from 1) in the simulation, added when missing.
int ElementPosition(CSimulation& sim, const Atom& atom) {
    int position = 1;
    for (POSITION pos = sim.m_Elements.GetHeadPosition(); pos != nullptr; ++position)
        if (static_cast<CElem*>(sim.m_Elements.GetNext(pos))->m_strSymbol == atom.symbol) return position;
    sim.m_Elements.AddTail(NewElement(atom));
    return position;
}

void AddCell(CLayer& layer, double x, double y, double z, const Atom& atom, int nType, int nElement) {
    auto* pCell = new CCell(x, y, z, 1.0, atom.symbol, "", nType);
    pCell->m_nFirst = nElement;
    layer.m_Cells.AddTail(pCell);
}

// nIons: the ions of every example (0: the example's own, or its quick
// run's with bQuick).
CSimulation* Build(const Example& example, const CString& engine, bool bQuick, long nIons) {
    auto* pSim = new CSimulation(0, 0, 0, false);
    pSim->m_strName = example.name;
    ElementPosition(*pSim, *example.ion);
    const int nSilicon = ElementPosition(*pSim, kSilicon);
    double depth = 0.0;
    if (example.oxide) {
        const int nOxygen = ElementPosition(*pSim, kOxygen);
        auto* pOxide = new CLayer(kOxideCell, kOxideCell, kOxideCell, 90.0, 90.0, 90.0);
        pOxide->m_strName = "SiO2";
        pOxide->m_nState = 2;
        pOxide->m_dXMin = 0.0;
        pOxide->m_dXMax = kOxideThickness;
        AddCell(*pOxide, 0.0, 0.0, 0.0, kSilicon, 0, nSilicon);
        AddCell(*pOxide, 0.5, 0.5, 0.0, kOxygen, 0, nOxygen);
        AddCell(*pOxide, 0.5, 0.0, 0.5, kOxygen, 0, nOxygen);
        pSim->m_Layers.AddTail(pOxide);
        depth = kOxideThickness;
    }
    auto* pLayer = new CLayer(5.431, 5.431, 5.431, 90.0, 90.0, 90.0);
    pLayer->m_strName = "Si";
    pLayer->m_nState = example.layerState;
    pLayer->m_dXMin = depth;
    for (double at : {0.0, 0.25}) AddCell(*pLayer, at, at, at, kSilicon, 5, nSilicon);
    pSim->m_Layers.AddTail(pLayer);
    const int nLayers = example.oxide ? 2 : 1;
    auto* pImplant = new CSubImp(1, nLayers, 0);
    pImplant->m_Projectiles[0] = 1;
    for (int i = 0; i < nLayers; ++i) pImplant->m_RS0[static_cast<size_t>(i)] = 1.85;
    pImplant->m_dEnergy = example.energy;
    pImplant->m_nImplants = nIons > 0 ? static_cast<int>(nIons) : bQuick ? example.quickIons : example.ions;
    pImplant->m_dTha = 7.0;
    pImplant->m_dPhi = 22.0;
    pImplant->m_dTemperature = example.temperature;
    pImplant->m_dDose = example.dose;
    pImplant->m_dDivergence = 0.5;
    pImplant->m_bDoseSplitting = example.doseSplitting;
    // Split, the dose comes in these pieces, each starting from the damage
    // the ones before left.
    if (example.doseSplitting) pImplant->m_DoseDist = {1e14, 1e15, 1e16};
    pSim->m_SubImps.AddTail(pImplant);
    pSim->m_nLevelOfSimulation = example.level;
    CSimRun* pRun = pSim->m_pRun;
    pRun->m_bLocal = true;
    SetEngine(pRun->m_Version, engine);
    pRun->m_strRunDir = CString(example.name) + "\\";
    pRun->m_strTablesDir = kTablesDir;
    pRun->m_strResultsDir = CString(example.name) + "\\D" + example.name + ".in\\";
    pRun->LoadTableLists();
    return pSim;
}

bool Exists(const CString& path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool WriteText(const CString& path, const std::string& text) {
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// The density tables of every element the engine knows that the tables
// folder lacks (one already there is kept: the engine's own tables next to
// it were built from it), and their names for "tbldefup.dat".
bool WriteDensityTables(const CString& folder, std::string& names) {
    ::CreateDirectoryA(folder, nullptr);
    for (const DhfsFit& fit : DhfsTable()) {
        const std::string name = DensityFileName(fit.Z);
        const std::string path = std::string(static_cast<LPCTSTR>(folder)) + name;
        names += name + "\r\n";
        if (Exists(path.c_str())) continue;
        std::string error;
        if (!WriteDensityFile(fit, path, error)) {
            std::fprintf(stderr, "zorgui_examples: %s was not written (%s)\n", path.c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

// Materials the program does not build in, in the catalogue's stored form
// (lattice "a b c alpha beta gamma", then one line per site: x, y, z,
// ratio, centring type, symbols). Lattice constants at room temperature
// (CRC Handbook of Chemistry and Physics); the silicon nitride sites are
// those of beta-Si3N4 (space group P6_3/m) refined by Gruen, Acta Cryst.
// B35 (1979) 800. None may equal a built-in material: the program would
// drop it with a message at every start.
struct Site {
    double x, y, z;
    const char* symbol;
};
struct Material {
    const char* name;
    double a, c, gamma;  // a = b, alpha = beta = 90
    int type;            // 5: face-centred cubic sites, 0: the sites as listed
    std::vector<Site> sites;
    int state = 0;  // of a layer made of it: 0 crystalline, 2 amorphous
};

std::vector<Material> Materials() {
    auto diamond = [](const char* first, const char* second) {
        return std::vector<Site>{{0, 0, 0, first}, {0.25, 0.25, 0.25, second}};
    };
    // beta-Si3N4: Si on 6h (x, y, 1/4), N on 2c and 6h.
    std::vector<Site> nitride;
    auto six = [&nitride](double x, double y, const char* symbol) {
        const double sites[6][3] = {{x, y, 0.25},      {-y, x - y, 0.25}, {y - x, -x, 0.25},
                                    {-x, -y, 0.75},    {y, y - x, 0.75},  {x - y, x, 0.75}};
        for (const auto& s : sites) nitride.push_back({s[0], s[1], s[2], symbol});
    };
    six(0.1744, 0.7686, "Si");
    nitride.push_back({1.0 / 3.0, 2.0 / 3.0, 0.25, "N"});
    nitride.push_back({2.0 / 3.0, 1.0 / 3.0, 0.75, "N"});
    six(0.3295, 0.0308, "N");
    return {
        {"Germanio", 5.6579, 5.6579, 90.0, 5, diamond("Ge", "Ge")},
        {"Diamante", 3.5668, 3.5668, 90.0, 5, diamond("C", "C")},
        {"Carburo de Silicio 3C", 4.3596, 4.3596, 90.0, 5, diamond("Si", "C")},
        {"Fosfuro de Galio", 5.4505, 5.4505, 90.0, 5, diamond("Ga", "P")},
        {"Arseniuro de Indio", 6.0583, 6.0583, 90.0, 5, diamond("In", "As")},
        {"Nitruro de Silicio beta", 7.6044, 2.9063, 120.0, 0, nitride},
        {"Oxido de Silicio amorfo", kOxideCell, kOxideCell, 90.0, 0,
         {{0, 0, 0, "Si"}, {0.5, 0.5, 0, "O"}, {0.5, 0, 0.5, "O"}},
         2},
    };
}

std::string MaterialsText() {
    std::string text;
    char line[256];
    for (const Material& m : Materials()) {
        text += "\r\n" + std::string(m.name) + "\r\n";
        std::snprintf(line, sizeof line, "%#10.6g %#10.6g %#10.6g %#10.6g %#10.6g %#10.6g", m.a, m.a, m.c, 90.0, 90.0,
                      m.gamma);
        text += line;
        // The state of a material that is not crystalline follows its lattice.
        if (m.state != 0) text += " " + std::to_string(m.state);
        text += "\r\n";
        for (const Site& s : m.sites) {
            std::snprintf(line, sizeof line, "%#10.6g %#10.6g %#10.6g %#10.6g %5i\t%-10s %-10s\r\n", s.x, s.y, s.z,
                          1.0, m.type, s.symbol, "Undefined");
            text += line;
        }
    }
    return text;
}

// The isotope catalogue made at build time beside this program.
bool CopyIsotopes(const CString& dest) {
    char path[MAX_PATH] = "";
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString source(path, static_cast<int>(n < MAX_PATH ? n : 0));
    source = source.Left(source.ReverseFind('\\') + 1) + "isotopes.dat";
    if (!::CopyFileA(source, dest, TRUE)) {
        std::fprintf(stderr, "zorgui_examples: %s was not copied to %s\n", static_cast<LPCTSTR>(source),
                     static_cast<LPCTSTR>(dest));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* engine = argc > 1 ? argv[1] : nullptr;
    const char* unixEngine = nullptr;
    int firstName = 2;
    const bool bQuick = argc > firstName && std::string(argv[firstName]) == "--quick";
    if (bQuick) ++firstName;
    long nIons = 0;
    if (!bQuick && argc > firstName + 1 && std::string(argv[firstName]) == "--ions") {
        nIons = std::strtol(argv[firstName + 1], nullptr, 10);
        if (nIons <= 0) {
            std::fprintf(stderr, "zorgui_examples: --ions takes a positive number\n");
            return 2;
        }
        firstName += 2;
    }
    const bool bUnix = argc > firstName && std::string(argv[firstName]) == "--unix";
    if (bUnix && argc > firstName + 1) {
        unixEngine = argv[firstName + 1];
        firstName += 2;
    }
    if (engine == nullptr || (bUnix && unixEngine == nullptr)) {
        std::fprintf(stderr, "usage: zorgui_examples ENGINE_EXE [--quick | --ions N] [--unix UNIX_ENGINE] [NAME...]\n");
        return 2;
    }
    std::vector<const Example*> chosen;
    for (const Example& example : kExamples) {
        bool wanted = argc == firstName;
        for (int i = firstName; i < argc; ++i) wanted = wanted || std::string(argv[i]) == example.name;
        if (wanted) chosen.push_back(&example);
    }
    if (chosen.size() != (argc == firstName ? std::size(kExamples) : static_cast<size_t>(argc - firstName))) {
        std::fprintf(stderr, "zorgui_examples: no such example among the names given\n");
        return 2;
    }
    ::CreateDirectoryA(ZorSimsPath(""), nullptr);
    ::CreateDirectoryA(ZorDataPath(""), nullptr);
    // The catalogues first: the simulations take their run defaults from them.
    std::string tables;
    if (!WriteDensityTables(ZorSimsPath(kTablesDir), tables)) return 1;
    if (!Exists(ZorDataPath("isotopes.dat")) && !CopyIsotopes(ZorDataPath("isotopes.dat"))) return 1;
    // A run collects the engine's lock file only once it has ended (and the
    // program lists no hidden file among the results).
    const std::pair<const char*, std::string> catalogues[] = {
        {"materials.dat", MaterialsText()},
        {"tbldefup.dat", tables},
        {"tbldefdw.dat", ""},
        {"resdefdw.dat", ".zorsim.lock\r\n"},
    };
    for (const auto& [name, text] : catalogues) {
        const CString path = ZorDataPath(name);
        if (Exists(path)) continue;
        if (!WriteText(path, text)) {
            std::fprintf(stderr, "zorgui_examples: %s was not written\n", static_cast<LPCTSTR>(path));
            return 1;
        }
    }
    CSimulationList list;
    for (const Example* pExample : chosen) {
        const Example& example = *pExample;
        CSimulation* pSim = Build(example, engine, bQuick, nIons);
        if (!pSim->Save(ZorSimsPath(CString(example.name) + ".sim"), false, false) || !list.Add(pSim)) {
            std::fprintf(stderr, "zorgui_examples: %s was not saved\n", example.name);
            delete pSim;
            return 1;
        }
        std::printf("%s\n", static_cast<LPCTSTR>(pSim->GetPathName()));
    }
    CVersionList versions;
    auto* pVersion = new CVersion;
    SetEngine(*pVersion, engine);
    versions.Add(pVersion, true);
    if (unixEngine != nullptr) {
        auto* pUnix = new CVersion;
        SetUnixEngine(*pUnix, unixEngine);
        versions.Add(pUnix, true);
    }
    return list.SaveWorkspace() && versions.SaveVersions() ? 0 : 1;
}
