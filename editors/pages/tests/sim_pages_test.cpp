// The main and atoms pages' rows without a window: built from a
// simulation, checked with the pages' messages, stored back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AtomsPageRows.h"
#include "Elem.h"
#include "ElemTableBase.h"
#include "Isotop.h"
#include "KivPPropListCore.h"
#include "MainPageRows.h"
#include "PageRefusals.h"
#include "ModelServices.h"
#include "Simulation.h"

namespace {

const char* const kPositive = kPositiveText;

// A grid holding the rows that a page built.
struct Grid : CKivPPropListCore {
    void Add(const std::vector<CSimProp*>& rows) {
        for (CSimProp* p : rows) AddRow(p);
    }
    CSimProp* Row(DWORD_PTR id) { return SimFindRow(*this, id); }
};

// A base path of its own, with an isotope list for silicon.
class TempBase {
public:
    TempBase() {
        m_dir = std::filesystem::temp_directory_path() /
                ("zor_pages_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(m_dir / "data");
        std::ofstream(m_dir / "data" / "isotopes.dat") << "# Z mass name\n14 28.976495 \"Si29\"\n14 29.973770 \"Si30\"\n";
        m_old = ZorGetBasePath();
        ZorSetBasePath((m_dir.string() + "/").c_str());
    }
    ~TempBase() {
        ZorSetBasePath(m_old);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::filesystem::path m_dir;
    CString m_old;
};

}  // namespace

// Every check of the main page, in its order, each on its row.
TEST(MainPage, ChecksNameAndWindowInOrder) {
    struct Case {
        const char* name;
        double winA, winB, area, cutTha;
        DWORD_PTR badRow;  // 0: passes
        const char* text;
    };
    const Case cases[] = {
        {"Sim", 10, 10, 100, 0.5, 0, ""},
        {" ", 10, 10, 100, 0.5, 0, ""},     // only the empty name is refused
        {"Sim", 10, 10, 100, -2, 0, ""},    // cut-off errors are not checked
        {"", 0, 10, 100, 0, MAIN_ROW_NAME, "Debe escribir un nombre para la simulación"},
        {"Sim", 0, 10, 100, 0, MAIN_ROW_WIN_A, kPositive},
        {"Sim", 1e-9, -1, 100, 0, MAIN_ROW_WIN_B, kPositive},
        {"Sim", 1, 1, 0, 0, MAIN_ROW_AREA, kPositive},
        {"a/b", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a:b", 0, 1, 1, 0, MAIN_ROW_NAME, ""},  // the name comes first
        {".sim", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"sim.", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"x\"y", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a\\b", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a*b", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a?b", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a<b", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a>b", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a|b", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"..", 1, 1, 1, 0, MAIN_ROW_NAME, ""},
        {"a\tb", 1, 1, 1, 0, MAIN_ROW_NAME, ""},  // control characters neither
        {"Boro 5keV (2)", 1, 1, 1, 0, 0, ""},
        {"Implantación", 1, 1, 1, 0, 0, ""},  // accented letters are letters
        {"Si.B", 1, 1, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        CSimulation sim(0, 0, 0, false);
        sim.m_strName = c.name;
        sim.m_dWinA = c.winA;
        sim.m_dWinB = c.winB;
        sim.m_dImplantationArea = c.area;
        sim.m_dCutTha = c.cutTha;
        Grid grid;
        grid.Add(MainPageBuildRows(sim));
        SimFault fault = MainPageValidate(grid);
        if (c.badRow == 0) {
            EXPECT_FALSE(fault.IsFault()) << c.name << ": " << static_cast<LPCTSTR>(fault.strText);
            continue;
        }
        ASSERT_TRUE(fault.IsFault()) << c.name;
        EXPECT_EQ(fault.pRow, grid.Row(c.badRow)) << c.name;
        if (c.text == kPositive) EXPECT_EQ(fault.strText, PositiveRefusal(fault.pRow).c_str()) << c.name;
        else if (*c.text) EXPECT_EQ(fault.strText, c.text) << c.name;
        else EXPECT_NE(fault.strText.Find("no puede contener"), -1) << c.name;
    }
}

// The depth and vertical axes as the engine takes them: neither null
// (except a vertical axis the engine completes), and perpendicular. The
// fault is shown on the first row of the axis at fault.
TEST(MainPage, AxesFollowTheEngineRules) {
    const char kDepthZero[] = "El eje de profundidad no puede ser (0, 0, 0)";
    const char kVerticalZero[] =
        "El eje vertical no puede ser (0, 0, 0) salvo con el eje de profundidad (1, 0, 0) o (1, 1, 0)";
    const char kNotPerpendicular[] = "Los ejes de profundidad y vertical han de ser perpendiculares";
    struct Case {
        int depth[3], vertical[3];
        DWORD_PTR badRow;  // 0: passes
        const char* text;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0, ""},
        {{1, 1, 0}, {-1, 1, 0}, 0, ""},
        {{1, 1, 1}, {1, -1, 0}, 0, ""},
        {{1, 0, 0}, {0, 0, 0}, 0, ""},  // the engine takes (0, 1, 0)
        {{1, 1, 0}, {0, 0, 0}, 0, ""},  // the engine takes (0, 0, 1)
        {{0, 0, 0}, {0, 1, 0}, MAIN_ROW_DEPTH_X, kDepthZero},
        {{0, 0, 0}, {0, 0, 0}, MAIN_ROW_DEPTH_X, kDepthZero},
        {{1, 1, 1}, {0, 0, 0}, MAIN_ROW_VERT_X, kVerticalZero},
        {{2, 0, 0}, {0, 0, 0}, MAIN_ROW_VERT_X, kVerticalZero},
        {{1, 0, 0}, {1, 1, 0}, MAIN_ROW_VERT_X, kNotPerpendicular},
        {{1, 1, 0}, {0, 0, 1}, 0, ""},
        {{1, 1, 0}, {1, 1, 0}, MAIN_ROW_VERT_X, kNotPerpendicular},
        {{0, 0, 1}, {0, 0, -1}, MAIN_ROW_VERT_X, kNotPerpendicular},
    };
    for (const Case& c : cases) {
        CSimulation sim(0, 0, 0, false);
        for (int i = 0; i < 3; ++i) sim.m_ABC[i] = c.depth[i], sim.m_FLAT[i] = c.vertical[i];
        Grid grid;
        grid.Add(MainPageBuildRows(sim));
        const std::string which = std::to_string(c.depth[0]) + std::to_string(c.depth[1]) + std::to_string(c.depth[2]) +
                                  "/" + std::to_string(c.vertical[0]) + std::to_string(c.vertical[1]) +
                                  std::to_string(c.vertical[2]);
        SimFault fault = MainPageValidate(grid);
        if (c.badRow == 0) {
            EXPECT_FALSE(fault.IsFault()) << which << ": " << static_cast<LPCTSTR>(fault.strText);
            continue;
        }
        EXPECT_EQ(fault.pRow, grid.Row(c.badRow)) << which;
        EXPECT_EQ(fault.strText, c.text == kPositive ? PositiveRefusal(fault.pRow).c_str() : c.text) << which;
    }
}

// The rows carry the simulation's values, typed values go back into their
// fields, and missing rows leave their fields alone.
TEST(MainPage, RowsRoundTripIntoTheSimulation) {
    CSimulation sim(0, 0, 0, false);
    sim.m_ABC[0] = 1, sim.m_ABC[1] = 0, sim.m_ABC[2] = 0;
    Grid grid;
    grid.Add(MainPageBuildRows(sim));
    ASSERT_EQ(grid.GetPropertyCount(), 3);
    EXPECT_EQ(grid.GetProperty(0)->GetName(), "Generales");
    EXPECT_EQ(grid.GetProperty(1)->GetName(), "Eje de Profundidad");
    EXPECT_EQ(grid.GetProperty(2)->GetName(), "Eje Vertical");
    EXPECT_EQ(grid.GetProperty(0)->GetSubItemsCount(), 6);
    EXPECT_EQ(grid.Row(MAIN_ROW_NAME)->GetDescription(), "Especifica el nombre de la simulación");
    EXPECT_EQ(grid.Row(MAIN_ROW_DEPTH_X)->GetValue().vt, VT_I4);
    EXPECT_EQ(grid.Row(MAIN_ROW_WIN_A)->GetValue().vt, VT_R8);

    ASSERT_TRUE(grid.Row(MAIN_ROW_NAME)->CommitText("Boro 5keV"));
    ASSERT_TRUE(grid.Row(MAIN_ROW_WIN_A)->CommitText("2.5e1"));
    ASSERT_TRUE(grid.Row(MAIN_ROW_AREA)->CommitText("625"));
    ASSERT_TRUE(grid.Row(MAIN_ROW_CUT_PHI)->CommitText("-0.5"));
    ASSERT_TRUE(grid.Row(MAIN_ROW_DEPTH_Z)->CommitText("-1"));
    // (1, 0, -1) and (1, 1, 1): perpendicular, as the engine wants them.
    ASSERT_TRUE(grid.Row(MAIN_ROW_VERT_X)->CommitText("1"));
    ASSERT_TRUE(grid.Row(MAIN_ROW_VERT_Z)->CommitText("1"));
    ASSERT_FALSE(MainPageValidate(grid).IsFault());
    const double winB = sim.m_dWinB;
    grid.Row(MAIN_ROW_WIN_B)->Delete();
    MainPageStore(grid, sim);
    EXPECT_EQ(sim.m_strName, "Boro 5keV");
    EXPECT_DOUBLE_EQ(sim.m_dWinA, 25.0);
    EXPECT_DOUBLE_EQ(sim.m_dWinB, winB);
    EXPECT_DOUBLE_EQ(sim.m_dImplantationArea, 625.0);
    EXPECT_DOUBLE_EQ(sim.m_dCutPhi, -0.5);
    EXPECT_EQ(sim.m_ABC[2], -1);
    EXPECT_EQ(sim.m_FLAT[0], 1);
    EXPECT_EQ(sim.m_FLAT[2], 1);
}

// Elements from the periodic table: two silicon groups are duplicates when
// duplicates are checked, reported on the first one's Debye temperature;
// another isotope of silicon is not.
TEST(AtomsPage, DuplicatesAndNegativeDebyeTemperature) {
    TempBase base;
    CElemTableBase table;
    const CElem* pSi = table.FindElement("Si");
    ASSERT_NE(pSi, nullptr);
    ASSERT_GE(pSi->m_Isotopes.GetSize(), 3) << "the built-in isotope and the two of the file";
    Grid grid;
    CSimProp* pFirst = AtomsBuildElementGroup(CElem(*pSi), table);
    grid.AddRow(pFirst);
    grid.AddRow(AtomsBuildElementGroup(*table.FindElement("B"), table));
    grid.AddRow(AtomsBuildElementGroup(CElem(*pSi), table));
    EXPECT_EQ(SimNumberRows(grid, ATOM_ROW_GROUP, "Elemento", 0, nullptr), 3);

    SimFault fault = AtomsValidate(grid, true);
    ASSERT_TRUE(fault.IsFault());
    EXPECT_EQ(fault.strText, "Elemento ya definido");
    EXPECT_EQ(fault.pRow, pFirst->FindSubItemByData(ATOM_ROW_DEBYE));
    EXPECT_FALSE(AtomsValidate(grid, false).IsFault());
    EXPECT_FALSE(AtomsValidate(grid, true, grid.GetProperty(2)).IsFault()) << "the group left out";

    // The third group becomes silicon 29: no longer the same element.
    EXPECT_TRUE(AtomsApplyIsotope(grid.GetProperty(2)->FindSubItemByData(ATOM_ROW_ISOTOPE), 1, table));
    EXPECT_FLOAT_EQ(grid.GetProperty(2)->FindSubItemByData(ATOM_ROW_MASS)->GetValue().fltVal, 28.976495f);
    EXPECT_FALSE(AtomsValidate(grid, true).IsFault());
    EXPECT_FALSE(AtomsApplyIsotope(grid.GetProperty(2)->FindSubItemByData(ATOM_ROW_ISOTOPE), 9, table));

    // Below zero is refused, zero passes.
    CKivPProp* pDebye = grid.GetProperty(1)->FindSubItemByData(ATOM_ROW_DEBYE);
    ASSERT_TRUE(pDebye->CommitText("-0.1"));
    fault = AtomsValidate(grid, true);
    EXPECT_EQ(fault.strText, PositiveRefusal(pDebye).c_str());
    EXPECT_EQ(fault.pRow, pDebye);
    ASSERT_TRUE(pDebye->CommitText("0"));
    EXPECT_FALSE(AtomsValidate(grid, true).IsFault());
}

// The groups are the simulation's element list after a store, each with the
// isotope shown; the rows that cannot be typed into are read-only.
TEST(AtomsPage, StoreWritesElementsInGridOrder) {
    TempBase base;
    CElemTableBase table;
    CSimulation sim(0, 0, 0, false);
    Grid grid;
    for (const char* symbol : {"B", "Si", "As"}) grid.AddRow(AtomsBuildElementGroup(*table.FindElement(symbol), table));
    CKivPProp* pSi = grid.GetProperty(1);
    EXPECT_FALSE(pSi->FindSubItemByData(ATOM_ROW_SYMBOL)->IsAllowEdit());
    EXPECT_FALSE(pSi->FindSubItemByData(ATOM_ROW_Z)->IsAllowEdit());
    EXPECT_FALSE(pSi->FindSubItemByData(ATOM_ROW_MASS)->IsAllowEdit());
    EXPECT_TRUE(pSi->FindSubItemByData(ATOM_ROW_DEBYE)->IsAllowEdit());
    CSimProp* pIsotope = static_cast<CSimProp*>(pSi->FindSubItemByData(ATOM_ROW_ISOTOPE));
    EXPECT_EQ(pIsotope->GetOptionCount(), 3);
    EXPECT_EQ(pIsotope->GetOptionIndex(TRUE), 0);
    pIsotope->SetOptionIndex(2);
    ASSERT_TRUE(AtomsApplyIsotope(pIsotope, 2, table));
    ASSERT_TRUE(pSi->FindSubItemByData(ATOM_ROW_DEBYE)->CommitText("645"));

    EXPECT_EQ(AtomsElementNumber(grid, pIsotope), 2);
    EXPECT_EQ(AtomsElementNumber(grid, grid.GetProperty(2)), 3);

    AtomsStore(grid, sim);
    ASSERT_EQ(sim.m_Elements.GetCount(), 3);
    EXPECT_EQ(sim.FindElement("Si"), 2);
    const CElem* pStored = sim.GetElement(2);
    EXPECT_EQ(pStored->m_nZ, 14);
    EXPECT_DOUBLE_EQ(pStored->m_dDebyeTemp, 645.0);
    ASSERT_EQ(pStored->m_Isotopes.GetSize(), 1);
    EXPECT_EQ(static_cast<const CIsotop*>(pStored->m_Isotopes[0])->m_strName, "Si30");
    EXPECT_FLOAT_EQ(static_cast<float>(pStored->GetMass()), 29.973770f);
    // The standard isotope is shown in the interface's language and kept in
    // its fixed form.
    const CKivPProp* pBoronIsotope = grid.GetProperty(0)->FindSubItemByData(ATOM_ROW_ISOTOPE);
    EXPECT_EQ(SimVarText(pBoronIsotope->GetValue()), "Est\xE1ndar");
    EXPECT_EQ(pBoronIsotope->GetOption(0), "Est\xE1ndar");
    EXPECT_EQ(static_cast<const CIsotop*>(sim.GetElement(1)->m_Isotopes[0])->m_strName, "Standard");

    // Stored again after a removal: the list follows the grid.
    static_cast<CSimProp*>(grid.GetProperty(0))->Delete();
    AtomsStore(grid, sim);
    EXPECT_EQ(sim.m_Elements.GetCount(), 2);
    EXPECT_EQ(sim.FindElement("As"), 2);
}
