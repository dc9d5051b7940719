// The token file as the engine reads it: byte layout against a file derived
// by hand, the order of values that the reader takes, the separators, the
// strings, the limits of the engine and the locale.
#include <clocale>
#include <cstring>
#include <functional>

#include "Cell.h"
#include "Elem.h"
#include "Isotop.h"
#include "Layer.h"
#include "ModelTestSupport.h"
#include "Simulation.h"
#include "PairPotential.h"
#include "SubImp.h"
#include "source_path.h"

using zortest::ModelTest;
using zortest::ReadBytes;
using zortest::recorded;

namespace {

// Checks the text that CSimulation::BuildEngineInput produces and how it reaches the disk. Several
// tests build a small simulation in memory, take its text through Text, which also demands an
// empty error, and look for exact lines with their tabs and CRLF ends; one compares the whole text
// with a stored file. Others cover the writing side: Save and WriteEngineInput put the text in a
// ".in" file beside the ".sim" one, and a simulation beyond the engine's limits must leave that
// file as it was.
std::string Golden(const char* name) { return ReadBytes(std::string(ZOR_MODEL_TEST_DATA) + "/" + name); }

std::string Text(const CSimulation& sim) {
    CString error;
    CString text = sim.BuildEngineInput(error);
    EXPECT_TRUE(error.IsEmpty()) << error.str();
    return text.str();
}

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    // The search resumes one character on, so a hit inside a longer word counts too: "XTal" is
    // also found in "XTal2".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

CElem* NewElem(int z, const char* symbol, float mass, double debye) {
    CElem* e = new CElem(z, symbol);
    e->m_dDebyeTemp = debye;
    e->m_Isotopes.Add(new CIsotop(symbol, mass));
    return e;
}

// GetHead needs a list that isn't empty, so the simulation must be built with at least one layer,
// or one implant for the function below.
CLayer& FirstLayer(CSimulation& sim) { return *static_cast<CLayer*>(sim.m_Layers.GetHead()); }
CSubImp& FirstImplant(CSimulation& sim) { return *static_cast<CSubImp*>(sim.m_SubImps.GetHead()); }

}  // namespace

class EngineInput : public ModelTest {};

TEST_F(EngineInput, NewSimulationMatchesHandWrittenFile) {
    CSimulation sim(1, 1, 1, false);
    std::string expected = Golden("new-simulation.in");
    EXPECT_EQ(Text(sim), expected);

    // Saving writes it beside the ".sim" file, with the same bytes.
    ASSERT_TRUE(sim.Save(Path("sims/new.sim").c_str(), false, false));
    EXPECT_EQ(ReadBytes(dir / "sims" / "new.in"), expected);
    EXPECT_TRUE(recorded().boxes.empty());
}

TEST_F(EngineInput, NumbersKeepAPointUnderADecimalCommaLocale) {
    CSimulation sim(1, 1, 1, false);
    sim.m_Elements.AddTail(NewElem(14, "Si", 28.0855f, 645.0));
    FirstLayer(sim).m_dA = 5.431;
    const char* names[] = {"de_DE.UTF-8", "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE", "es_ES", "German", "Spanish"};
    const char* chosen = nullptr;
    for (const char* n : names)
        if (std::setlocale(LC_ALL, n)) {
            chosen = n;
            break;
        }
    if (chosen == nullptr) GTEST_SKIP() << "no decimal-comma locale on this machine";
    char probe[32];
    std::snprintf(probe, sizeof probe, "%g", 5.431);
    std::string text = Text(sim);
    // Back to "C" before any check or skip can leave the test, as the locale belongs to the whole
    // process and would carry over into later tests.
    std::setlocale(LC_ALL, "C");
    if (std::strchr(probe, ',') == nullptr) GTEST_SKIP() << chosen << " does not use a decimal comma here";
    EXPECT_TRUE(Contains(text, "\tAtom\tSi\t14\t28.085500\t645\r\n"));
    EXPECT_TRUE(Contains(text, "\tLatticeParameter\t5.431\t5.431\t5.431\r\n"));
    EXPECT_FALSE(Contains(text, ",")) << text;
}

TEST_F(EngineInput, CellLinesInTheReadersOrder) {
    CSimulation sim(1, 1, 0, false);
    sim.m_Elements.AddTail(NewElem(5, "B", 11.0f, 1250.0));
    sim.m_Elements.AddTail(NewElem(14, "Si", 28.0f, 645.0));
    sim.m_Elements.AddTail(NewElem(32, "Ge", 72.5f, 374.0));
    CLayer& layer = FirstLayer(sim);
    layer.DeleteCells();
    // The last argument is stored from 0 and written from 1: type 5 appears as 6 in the XTal2
    // line, 0 as 1 and 2 as 3 in the two XTal lines.
    CCell* both = new CCell(0.0, 0.25, 0.5, 0.75, "Si", "Ge", 5);
    // Species are given as positions in m_Elements counted from 1: B is 1, Si 2 and Ge 3.
    both->m_nFirst = 2;
    both->m_nSecond = 3;
    both->m_dEd1 = 15.0;
    both->m_dEd2 = 12.5;
    CCell* first = new CCell(0.25, 0.25, 0.25, 1.0, "Si", "", 0);
    first->m_nFirst = 2;
    first->m_dEd1 = 14.0;
    // A value for the species this cell lacks: 99 in the text would mean that the wrong energy was
    // picked.
    first->m_dEd2 = 99.0;
    CCell* second = new CCell(0.5, 0.5, 0.5, 0.4, "", "Ge", 2);
    second->m_nSecond = 3;
    second->m_dEd1 = 99.0;
    second->m_dEd2 = 13.0;
    CCell* none = new CCell;
    layer.m_Cells.AddTail(both);
    layer.m_Cells.AddTail(first);
    layer.m_Cells.AddTail(second);
    layer.m_Cells.AddTail(none);
    std::string text = Text(sim);
    // XTal2: first, second, ratio, type, x, y, z, both energies.
    EXPECT_TRUE(Contains(text, "\tXTal2\t2\t3\t0.75\t6\t0\t0.25\t0.5\t15\t12.5\r\n")) << text;
    // XTal: position, type, x, y, z and the energy of the species set.
    EXPECT_TRUE(Contains(text, "\tXTal\t2\t1\t0.25\t0.25\t0.25\t14\r\n")) << text;
    EXPECT_TRUE(Contains(text, "\tXTal\t3\t3\t0.5\t0.5\t0.5\t13\r\n")) << text;
    // One XTal2 and two XTal lines make 3, so the default cell, with no species, wrote nothing.
    EXPECT_EQ(Count(text, "XTal"), 3u);
    EXPECT_TRUE(Contains(text, "\tAtom\tB\t5\t11.000000\t1250\r\n\tAtom\tSi\t14\t28.000000\t645\r\n"));
}

TEST_F(EngineInput, SeparatorsOnlyBetweenEntries) {
    CSimulation one(1, 1, 0, false);
    std::string text = Text(one);
    EXPECT_EQ(Count(text, "NextLayer"), 0u);
    EXPECT_EQ(Count(text, "NextSimulation"), 0u);

    // The first two arguments count layers and implants: three layers need two separators, two
    // implants need one.
    CSimulation sim(3, 2, 0, false);
    text = Text(sim);
    EXPECT_EQ(Count(text, "\r\n\tNextLayer\r\n\r\n"), 2u);
    EXPECT_EQ(Count(text, "\r\n\tNextSimulation\r\n\r\n"), 1u);
    // The last layer and block are closed by the end of the file.
    EXPECT_LT(text.rfind("NextLayer"), text.rfind("\tAmorphous"));
    // rfind gives npos, the largest size_t, when nothing is found, so these comparisons also fail
    // if the separator is missing.
    EXPECT_LT(text.rfind("NextSimulation"), text.rfind("\tProjectiles"));
}

TEST_F(EngineInput, ListsStringsAndModels) {
    CSimulation sim(1, 1, 2, false);
    sim.m_Elements.AddTail(NewElem(5, "B", 11.0f, 1250.0));
    sim.m_Elements.AddTail(NewElem(14, "Si", 28.0f, 645.0));
    CSubImp& imp = FirstImplant(sim);
    imp.m_Projectiles = {1, 2};
    imp.m_RS0 = {1.85, 2.5};
    imp.m_DoseDist = {1e13, 2e13};
    imp.m_dDoseDistResult = 5e13;
    CSpecPot* pot = static_cast<CSpecPot*>(sim.m_SpecPots.GetHead());
    // These are positions in m_Elements, but the line carries atomic numbers: 1 and 2 come out as
    // 5 and 14. Projectiles, by contrast, are written as positions.
    pot->m_nFirst = 1;
    pot->m_nSecond = 2;
    pot->m_nType = 3;  // the second potential keeps its zeros: no line
    sim.m_strHSTFile = "histo,1.hst";
    sim.m_strGPPlot = "plot 'a,b'";
    sim.m_strPrevDamageFile = "old,damage.dat";
    FirstLayer(sim).m_strEDTFile = "N14,x.den";
    sim.m_nStopping = 7;
    sim.m_nIonization = 3;
    std::string text = Text(sim);
    EXPECT_TRUE(Contains(text, "\tProjectiles\t\t1\t2\t0\r\n"));
    // A projectile that names no element is left out: the engine's list
    // ends at the first 0 and would hide the ones after it.
    imp.m_Projectiles = {0, 2, 0, 1};
    EXPECT_TRUE(Contains(Text(sim), "\tProjectiles\t\t2\t1\t0\r\n")) << Text(sim);
    imp.m_Projectiles = {1, 2};
    EXPECT_TRUE(Contains(text, "\tRS0\t\t1.85\t2.5\t0.0\r\n"));
    // m_dDoseDistResult follows the listed doses, before the closing 0.0, so the line takes one
    // value more than m_DoseDist holds.
    EXPECT_TRUE(Contains(text, "\tDoseDistribution\t1e+13\t2e+13\t5e+13\t0.0\r\n"));
    EXPECT_TRUE(Contains(text, "\tSpecificPotential\t5\t14\t3\r\n"));
    EXPECT_EQ(Count(text, "SpecificPotential"), 1u);
    // Strings reach the file as stored, commas included.
    EXPECT_TRUE(Contains(text, "\tHSTFile[ histo,1.hst ]\r\n"));
    EXPECT_TRUE(Contains(text, "\tGPPlot[ plot 'a,b' ]\r\n"));
    EXPECT_TRUE(Contains(text, "\tPreviousDamageFile[ old,damage.dat ]\r\n"));
    EXPECT_TRUE(Contains(text, "\tEDTFile[ N14,x.den ]\r\n"));
    EXPECT_FALSE(Contains(text, "GPInit["));
    EXPECT_TRUE(Contains(text, "\tStopping[  ]\r\n\tIonization[ MP ]\r\n"));
}

TEST_F(EngineInput, TokenFileNameNeverTheSimFile) {
    struct Case {
        const char* sim;
        const char* in;
    } cases[] = {
        {"a.sim", "a.in"},
        {"C:\\sims\\Run.SIM", "C:\\sims\\Run.in"},
        {"x.sim.bak", "x.sim.bak.in"},
        {"dir.sim\\file.sim", "dir.sim\\file.in"},
        {"noext", "noext.in"},
        {".sim", ".in"},
    };
    // Only a ".sim" at the very end is replaced, in either case; otherwise ".in" is appended, so
    // the result differs from the given name even without an extension.
    for (const Case& c : cases) EXPECT_EQ(CSimulation::GetEngineInputPath(c.sim), c.in) << c.sim;
}

TEST_F(EngineInput, LimitsOfTheEngineAreRefusedBeforeWriting) {
    struct Case {
        const char* what;
        std::function<void(CSimulation&)> change;
    } cases[] = {
        {"11 elementos",
         [](CSimulation& s) {
             for (int i = 0; i < 11; ++i) s.m_Elements.AddTail(NewElem(14, "Si", 28.0f, 645.0));
         }},
        {"11 proyectiles", [](CSimulation& s) { FirstImplant(s).m_Projectiles.assign(11, 1); }},
        {"6 valores RS0", [](CSimulation& s) { FirstImplant(s).m_RS0.assign(6, 1.85); }},
        {"6 valores de DoseDistribution", [](CSimulation& s) { FirstImplant(s).m_DoseDist.assign(5, 1e13); }},
        {"Z hasta 99",
         [](CSimulation& s) {
             // Z 100 is one over the limit, and the potential below refers to this element by its
             // position, 1.
             s.m_Elements.AddTail(NewElem(100, "Fm", 257.0f, 300.0));
             s.m_Elements.AddTail(NewElem(14, "Si", 28.0f, 645.0));
             CSpecPot* p = static_cast<CSpecPot*>(s.m_SpecPots.GetHead());
             p->m_nFirst = 1;
             p->m_nSecond = 2;
         }},
    };
    for (const Case& c : cases) {
        // The recorder is emptied for each case, so that the single box expected below can only
        // come from this one.
        recorded() = zortest::Recorded();
        CSimulation sim(1, 1, 1, false);
        std::string sim_path = Path("sims/limit.sim");
        // Saving while the simulation is still valid gives it a path and leaves a good "limit.in"
        // to compare with after the refusal.
        ASSERT_TRUE(sim.Save(sim_path.c_str(), false, false));
        std::string before = ReadBytes(dir / "sims" / "limit.in");
        c.change(sim);
        EXPECT_FALSE(sim.WriteEngineInput()) << c.what;
        ASSERT_EQ(recorded().boxes.size(), 1u) << c.what;
        EXPECT_TRUE(Contains(recorded().boxes[0], c.what)) << recorded().boxes[0];
        EXPECT_EQ(ReadBytes(dir / "sims" / "limit.in"), before) << c.what;
        sim.m_strPath.Empty();  // no save on destruction
    }

    // At the limits themselves the file is written.
    CSimulation sim(1, 1, 0, false);
    for (int i = 0; i < 10; ++i) sim.m_Elements.AddTail(NewElem(14, "Si", 28.0f, 645.0));
    FirstImplant(sim).m_Projectiles.assign(10, 1);
    FirstImplant(sim).m_RS0.assign(5, 1.85);
    // Four doses plus the result make the five values allowed; the five doses in the case above
    // make six, as its message says.
    FirstImplant(sim).m_DoseDist.assign(4, 1e13);
    CString error;
    EXPECT_FALSE(sim.BuildEngineInput(error).IsEmpty());
    EXPECT_TRUE(error.IsEmpty()) << error.str();
}
