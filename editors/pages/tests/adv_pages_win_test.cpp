// The damage, stopping and potentials, outputs and advanced pages in a
// simulation sheet on a real simulation: rows typed into the pages' grids,
// the checks with their messages (the page staying, the row selected), OK,
// and the values in the saved ".sim" and ".in"; the potentials' element
// references as the atoms page removes elements.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/SimSheetFixture.h"
#include "Advanced2PageRows.h"
#include "AdvancedPageRows.h"
#include "AtomsPageRows.h"
#include "DamagePageRows.h"
#include "KivPFileProp.h"
#include "OutputsPageRows.h"
#include "PairPotential.h"
#include "PotentialsPageRows.h"
#include "SimPPg5.h"
#include "SimPPg6.h"
#include "SimPPg7.h"
#include "SimPPg8.h"
#include "SimPPg9.h"
#include "SimRun.h"
#include "simsheet_ids.h"

using namespace simsheet_test;

namespace {

CWinApp theApp("editors_adv_pages_win_test");

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new SheetEnvironment("advpages", "# Z mass name\n"));

const char kFraction[] = "El valor ha de ser entre 0 y 1";
const char kReferenced[] = "Imposible borrar: elemento referenciado en este potencial";

// The simulation sheet with the pages tested here found among its own.
class PagesSheet : public SteppedSheet<PagesSheet> {
public:
    // The pages tested here, in sheet order.
    enum Kind { kDamage, kStopping, kOutputs, kAdvanced, kAdvanced2, kKinds };

    PagesSheet(CSimulation* pSim, int iSelectPage)
        : SteppedSheet(pSim, 3, static_cast<UINT>(iSelectPage), IDS_NEW_SIMULATION) {
        m_pPages[kDamage] = &m_Page5;
        m_pPages[kStopping] = &m_Page6;
        m_pPages[kOutputs] = &m_Page7;
        m_pPages[kAdvanced] = &m_Page8;
        m_pPages[kAdvanced2] = &m_Page9;
    }
    // The sheet index of a page tested here.
    static int Index(Kind kind) {
        CSimPSht probe(nullptr, 0, 0, IDS_SIM_PROPERTIES);
        for (int i = 0; i < probe.GetPageCount(); ++i)
            if (probe.GetPage(i) == &probe.m_Page5) return i + kind;
        return -1;
    }

    CSimPPgX& Page(Kind kind) { return *m_pPages[kind]; }
    CSimPPg6& Stopping() { return *static_cast<CSimPPg6*>(m_pPages[kStopping]); }
    CSimPropList& Grid(Kind kind) { return m_pPages[kind]->m_wndPropList; }
    bool Show(Kind kind) { return SetActivePage(m_pPages[kind]) != FALSE; }
    bool IsActive(Kind kind) { return GetActivePage() == m_pPages[kind]; }

private:
    CSimPPgX* m_pPages[kKinds] = {};
};

CKivPProp* Row(CSimPropList& grid, DWORD_PTR id) { return grid.FindItemByData(id, TRUE); }

void ExpectLine(const std::string& in, const std::string& line) {
    EXPECT_NE(in.find("\t" + line + "\r\n"), std::string::npos) << line;
}

CSpecPot* Potential(int first, int second, int type) {
    CSpecPot* p = new CSpecPot;
    p->m_nFirst = first;
    p->m_nSecond = second;
    p->m_nType = type;
    return p;
}

std::vector<std::vector<int>> Potentials(const CSimulation& sim) {
    std::vector<std::vector<int>> v;
    for (POSITION pos = sim.m_SpecPots.GetHeadPosition(); pos != nullptr;) {
        const CSpecPot* p = static_cast<const CSpecPot*>(sim.m_SpecPots.GetNext(pos));
        v.push_back({p->m_nFirst, p->m_nSecond, p->m_nType});
    }
    return v;
}

CKivPProp* PotentialRow(CSimPropList& grid, int n, DWORD_PTR id) {
    CKivPProp* pScreening = Row(grid, POT_ROW_SCREENING_GROUP);
    if (pScreening == nullptr || n >= pScreening->GetSubItemsCount()) return nullptr;
    return pScreening->GetSubItem(n)->FindSubItemByData(id);
}

}  // namespace

// Every page shown, edited through its grid and left; OK stores the active
// one; the simulation saves the values into its ".sim" (read back by a
// copy) and under the engine's keywords into its ".in".
TEST(AdvPages, EditedValuesReachTheSimAndTheEngineInput) {
    auto sim = NewSimulation({"B", "Si"});
    sim->m_strName = "Paginas";
    PagesSheet sheet(sim.get(), PagesSheet::Index(PagesSheet::kDamage));
    UiMessageBoxReader boxes(IDOK);
    sheet.m_step = [&](PagesSheet& s) {
        EXPECT_GE(s.GetPageCount(), 7);
        const char* const captions[] = {"Dañado", "Frenado y Potenciales", "Salidas", "Avanzado", "Avanzado 2"};
        const int groups[] = {6, 3, 13, 15, 7};
        for (int i = 0; i < 5; ++i) {
            const auto kind = static_cast<PagesSheet::Kind>(i);
            ASSERT_TRUE(s.Show(kind));
            CSimPropList& grid = s.Grid(kind);
            ASSERT_NE(grid.GetSafeHwnd(), nullptr);
            EXPECT_TRUE(grid.IsHeaderCtrl() && grid.IsDescriptionArea());
            ASSERT_EQ(grid.GetPropertyCount(), 1) << captions[i];
            EXPECT_EQ(grid.GetProperty(0)->GetName(), captions[i]);
            EXPECT_EQ(grid.GetProperty(0)->GetSubItemsCount(), groups[i]) << captions[i];
        }

        ASSERT_TRUE(s.Show(PagesSheet::kDamage));
        CSimPropList& damage = s.Grid(PagesSheet::kDamage);
        Shot(s, "advpages_damage");
        TypeInto(damage, Row(damage, DAMAGE_ROW_CUTOFF), "0.3");
        damage.EndEditItem(TRUE);
        TypeInto(damage, Row(damage, DAMAGE_ROW_AMORPHIZATION), "6e22");
        damage.EndEditItem(TRUE);
        TypeInto(damage, Row(damage, DAMAGE_ROW_PREVIOUS_FILE), "prev.dam");

        ASSERT_TRUE(s.Show(PagesSheet::kStopping));
        CSimPropList& stopping = s.Grid(PagesSheet::kStopping);
        Choose(stopping, Row(stopping, POT_ROW_STOPPING), 1);
        Click(s.Stopping(), IDC_ADD_POTENTIAL);
        Click(s.Stopping(), IDC_ADD_POTENTIAL);  // left undefined: dropped
        Choose(stopping, PotentialRow(stopping, 0, POT_ROW_Z1), 2);
        Choose(stopping, PotentialRow(stopping, 0, POT_ROW_Z2), 1);
        Choose(stopping, PotentialRow(stopping, 0, POT_ROW_TYPE), 3);
        Shot(s, "advpages_stopping");

        ASSERT_TRUE(s.Show(PagesSheet::kOutputs));
        CSimPropList& outputs = s.Grid(PagesSheet::kOutputs);
        Choose(outputs, Row(outputs, OUTPUT_ROW_VERBOSE), 0);  // "Sí"
        TypeInto(outputs, Row(outputs, OUTPUT_ROW_GP_PLOT), "plot 'x' w l");
        Shot(s, "advpages_outputs");

        ASSERT_TRUE(s.Show(PagesSheet::kAdvanced));
        CSimPropList& advanced = s.Grid(PagesSheet::kAdvanced);
        Choose(advanced, Row(advanced, ADV_ROW_DIV_TYPE), 2);
        TypeInto(advanced, Row(advanced, ADV_ROW_SEED2), "4242");
        advanced.EndEditItem(TRUE);
        TypeInto(advanced, Row(advanced, ADV_ROW_POS_Z), "-2.5");
        advanced.EndEditItem(TRUE);
        TypeInto(advanced, Row(advanced, ADV_ROW_SURFACE_ENERGY), "1");
        Shot(s, "advpages_advanced");

        ASSERT_TRUE(s.Show(PagesSheet::kAdvanced2));
        CSimPropList& advanced2 = s.Grid(PagesSheet::kAdvanced2);
        TypeInto(advanced2, Row(advanced2, ADV2_ROW_MAX_DEPTH), "3.5e3");
        advanced2.EndEditItem(TRUE);
        TypeInto(advanced2, Row(advanced2, ADV2_ROW_THRESHOLD_ENERGY), "0");
        Shot(s, "advpages_advanced2");
        Click(s, IDOK);  // the editor still open counts
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(sheet.m_bStepRan);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_DOUBLE_EQ(sim->m_dCutOff, 0.3);
    EXPECT_DOUBLE_EQ(sim->m_dAmorphization, 6e22);
    EXPECT_EQ(sim->m_strPrevDamageFile, "prev.dam");
    EXPECT_EQ(sim->m_nStopping, 1);
    EXPECT_EQ(Potentials(*sim), (std::vector<std::vector<int>>{{2, 1, 3}}));
    EXPECT_TRUE(sim->m_bVerbose);
    EXPECT_EQ(sim->m_strGPPlot, "plot 'x' w l");
    EXPECT_EQ(sim->m_nDivType, 2);
    EXPECT_EQ(sim->m_nSeed2, 4242);
    EXPECT_DOUBLE_EQ(sim->m_POS[2], -2.5);
    EXPECT_DOUBLE_EQ(sim->m_dpE, 1.0);
    EXPECT_DOUBLE_EQ(sim->m_dMaxDepth, 3500.0);
    EXPECT_EQ(sim->m_dThresholdEnergy, 0.0);

    const std::filesystem::path simPath = g_base / "sims" / "Paginas.sim";
    ASSERT_TRUE(sim->Save(simPath.string().c_str(), false, false));
    const std::string in = ReadFile(g_base / "sims" / "Paginas.in");
    ExpectLine(in, "CutOffEnergy\t0.3");
    ExpectLine(in, "AmorphizationDensity\t6e+22");
    ExpectLine(in, "PreviousDamageFile[ prev.dam ]");
    ExpectLine(in, "Stopping[ ZBL ]");
    ExpectLine(in, "SpecificPotential\t14\t5\t3");
    ExpectLine(in, "Verbose\t1");
    ExpectLine(in, "GPPlot[ plot 'x' w l ]");
    ExpectLine(in, "DivType\t2");
    ExpectLine(in, "Seed2\t4242");
    ExpectLine(in, "POS\t0\t0\t-2.5");
    ExpectLine(in, "pE\t1");
    ExpectLine(in, "MaxDepth\t3500");
    ExpectLine(in, "ThresholdEnergy\t0");
    CSimulation copy(*sim);
    EXPECT_DOUBLE_EQ(copy.m_dCutOff, 0.3);
    EXPECT_EQ(Potentials(copy), (std::vector<std::vector<int>>{{2, 1, 3}}));
    EXPECT_EQ(copy.m_nSeed2, 4242);
    EXPECT_DOUBLE_EQ(copy.m_dMaxDepth, 3500.0);
    sim->m_strPath.Empty();
}

// The boundaries of every page's checks, typed into the real grids: a
// refused value keeps the page with its row selected and shows the page's
// message; nothing reaches the simulation until the page passes.
TEST(AdvPages, ChecksThroughTheGrid) {
    struct Case {
        PagesSheet::Kind page;
        DWORD_PTR row;
        const char* text;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {PagesSheet::kDamage, DAMAGE_ROW_RECOMBINATION, "0", nullptr},
        {PagesSheet::kDamage, DAMAGE_ROW_KINCHIN_PEASE, "-0.01", kPositive},
        {PagesSheet::kDamage, DAMAGE_ROW_CUTOFF, "-1", kPositive},
        {PagesSheet::kAdvanced, ADV_ROW_SEED1, "-1", kPositive},
        {PagesSheet::kAdvanced, ADV_ROW_RE_INTERVAL, "0", nullptr},
        {PagesSheet::kAdvanced, ADV_ROW_SURFACE_DEPTH, "1", nullptr},
        {PagesSheet::kAdvanced, ADV_ROW_SURFACE_DEPTH, "1.0001", kFraction},
        {PagesSheet::kAdvanced, ADV_ROW_SURFACE_ENERGY, "-0.5", kFraction},
        {PagesSheet::kAdvanced, ADV_ROW_POS_X, "-7", nullptr},
        {PagesSheet::kAdvanced2, ADV2_ROW_INTERACTION_RADIUS, "0", kPositive},
        {PagesSheet::kAdvanced2, ADV2_ROW_GHI_LIMIT, "0", kPositive},
        {PagesSheet::kAdvanced2, ADV2_ROW_THRESHOLD_ENERGY, "0", nullptr},
        {PagesSheet::kAdvanced2, ADV2_ROW_MAX_DEPTH, "-1", kPositive},
        {PagesSheet::kAdvanced2, ADV2_ROW_MAX_ITERATIONS, "-1", kPositive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("page ") + std::to_string(c.page) + " row " + std::to_string(c.row) + " = " + c.text);
        auto sim = NewSimulation({"Si"});
        const double before = sim->m_dKinchinPease;
        PagesSheet sheet(sim.get(), PagesSheet::Index(c.page));
        UiMessageBoxReader boxes(IDOK);
        bool bLeft = false;
        bool bStayed = false;
        DWORD_PTR selected = 0;
        sheet.m_step = [&](PagesSheet& s) {
            CSimPropList& grid = s.Grid(c.page);
            TypeInto(grid, Row(grid, c.row), c.text);
            bLeft = s.SetActivePage(0) != FALSE;
            bStayed = s.IsActive(c.page);
            selected = grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0;
            Click(s, IDCANCEL);
        };
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        if (c.message == nullptr) {
            EXPECT_TRUE(bLeft);
            EXPECT_EQ(boxes.Count(), 0);
            continue;
        }
        EXPECT_FALSE(bLeft);
        EXPECT_TRUE(bStayed);
        EXPECT_EQ(selected, c.row);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(Refusal(boxes.Text(0)), c.message);
        EXPECT_DOUBLE_EQ(sim->m_dKinchinPease, before);
    }
}

// The potentials page's buttons: adding numbers the new potential, the
// second of three goes and the third takes its number, the only one stays
// with a message; a potential without elements is not stored, one with a
// single element is reported on OK.
TEST(AdvPages, PotentialButtons) {
    auto sim = NewSimulation({"B", "Si", "As"});
    PagesSheet sheet(sim.get(), PagesSheet::Index(PagesSheet::kStopping));
    UiMessageBoxReader boxes(IDOK);
    std::vector<CString> names;
    int nAfterOnly = -1, nAfterNoSelection = -1;
    sheet.m_step = [&](PagesSheet& s) {
        CSimPropList& grid = s.Grid(PagesSheet::kStopping);
        CSimPPg6& page = s.Stopping();
        EXPECT_EQ(UiWindowText(page.m_btnAdd.m_hWnd), "Añadir Potencial");
        EXPECT_EQ(UiWindowText(page.m_btnRemove.m_hWnd), "Eliminar Potencial");
        CKivPProp* pScreening = Row(grid, POT_ROW_SCREENING_GROUP);
        ASSERT_NE(pScreening, nullptr);
        EXPECT_EQ(pScreening->GetSubItemsCount(), 0);
        grid.SetCurSel(Row(grid, POT_ROW_STOPPING));
        Click(page, IDC_REMOVE_POTENTIAL);  // nothing to remove
        nAfterNoSelection = pScreening->GetSubItemsCount();
        for (int i = 0; i < 3; ++i) Click(page, IDC_ADD_POTENTIAL);
        Choose(grid, PotentialRow(grid, 2, POT_ROW_Z1), 3);
        grid.SetCurSel(PotentialRow(grid, 1, POT_ROW_TYPE));
        Click(page, IDC_REMOVE_POTENTIAL);
        for (int i = 0; i < pScreening->GetSubItemsCount(); ++i) names.push_back(pScreening->GetSubItem(i)->GetName());
        grid.SetCurSel(pScreening->GetSubItem(0));
        Click(page, IDC_REMOVE_POTENTIAL);
        grid.SetCurSel(PotentialRow(grid, 0, POT_ROW_Z2));
        Click(page, IDC_REMOVE_POTENTIAL);
        nAfterOnly = pScreening->GetSubItemsCount();
        Shot(s, "advpages_potentials");
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(nAfterNoSelection, 0);
    EXPECT_EQ(names, (std::vector<CString>{"Potencial Específico 1", "Potencial Específico 2"}));
    EXPECT_EQ(nAfterOnly, 1);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Text(0), "Al menos debe existir una especificación");
    // The one left names one element only: kept, and the user is told on
    // OK that the engine will not use it.
    EXPECT_EQ(boxes.Text(1),
              "El potencial específico 1 tiene un solo elemento definido: no se usará en la simulación");
    EXPECT_EQ(Potentials(*sim), (std::vector<std::vector<int>>{{3, 0, 0}}));
}

// Elements that a potential names cannot be removed on the atoms page: the
// potentials page, never shown before, comes forward with the row selected
// and says why. An element nothing names goes, and the potentials' numbers
// above it go down: on the page's rows once it has a window, on the
// simulation itself before.
TEST(AdvPages, PotentialsFollowTheElementList) {
    auto sim = NewSimulation({"B", "Si", "As", "Ge"});
    sim->m_SpecPots.AddTail(Potential(1, 3, 2));
    PagesSheet sheet(sim.get(), 1);
    UiMessageBoxReader boxes(IDOK);
    bool bPotentialsShown = false;
    DWORD_PTR selectedAfterRefusal = 0;
    std::vector<std::vector<int>> afterWindowless;
    CString z2Text;
    int nZ2Options = -1;
    sheet.m_step = [&](PagesSheet& s) {
        CSimPPg2& atoms = s.m_Page2;
        ASSERT_EQ(s.Stopping().GetSafeHwnd(), nullptr);
        // Germanium (4): nothing names it; the page has no window.
        RemoveElement(atoms, 3, ATOM_ROW_SYMBOL);
        afterWindowless = Potentials(*sim);
        // Arsenic (3) is named by the potential.
        RemoveElement(atoms, 2, ATOM_ROW_SYMBOL);
        bPotentialsShown = s.IsActive(PagesSheet::kStopping);
        CSimPropList& pots = s.Grid(PagesSheet::kStopping);
        selectedAfterRefusal = pots.GetCurSel() != nullptr ? pots.GetCurSel()->GetData() : 0;
        // Silicon (2) goes while the page is shown.
        ASSERT_TRUE(s.SetActivePage(1));
        RemoveElement(atoms, 1, ATOM_ROW_SYMBOL);
        CKivPProp* pZ2 = PotentialRow(pots, 0, POT_ROW_Z2);
        ASSERT_NE(pZ2, nullptr);
        z2Text = SimVarText(pZ2->GetValue());
        nZ2Options = pZ2->GetOptionCount();
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(afterWindowless, (std::vector<std::vector<int>>{{1, 3, 2}}));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Text(0), kReferenced);
    EXPECT_TRUE(bPotentialsShown);
    EXPECT_EQ(selectedAfterRefusal, static_cast<DWORD_PTR>(POT_ROW_Z2));
    EXPECT_EQ(z2Text, "As");
    EXPECT_EQ(nZ2Options, 3) << "Undefined, B, As";
    EXPECT_EQ(sim->m_Elements.GetCount(), 2);
    EXPECT_EQ(Potentials(*sim), (std::vector<std::vector<int>>{{1, 2, 2}}));
}

// Before the page is ever shown, the simulation's own potentials follow a
// removal.
TEST(AdvPages, PotentialsOfAPageNeverShownFollowARemoval) {
    auto sim = NewSimulation({"B", "Si", "As"});
    sim->m_SpecPots.AddTail(Potential(3, 1, 0));
    PagesSheet sheet(sim.get(), 1);
    sheet.m_step = [&](PagesSheet& s) {
        RemoveElement(s.m_Page2, 1, ATOM_ROW_Z);
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.Stopping().GetSafeHwnd(), nullptr);
    EXPECT_EQ(Potentials(*sim), (std::vector<std::vector<int>>{{2, 1, 0}}));
}

// The previous-damage row opens a file dialog for ".dam" files that must
// exist.
TEST(AdvPages, PreviousDamageRowIsAFileRow) {
    auto sim = NewSimulation({"Si"});
    PagesSheet sheet(sim.get(), PagesSheet::Index(PagesSheet::kDamage));
    CKivPFileProp* pFile = nullptr;
    DWORD dwFlags = 0;
    CString ext, filter;
    sheet.m_step = [&](PagesSheet& s) {
        pFile = dynamic_cast<CKivPFileProp*>(Row(s.Grid(PagesSheet::kDamage), DAMAGE_ROW_PREVIOUS_FILE));
        if (pFile != nullptr) {
            dwFlags = pFile->GetFileDialogFlags();
            ext = pFile->GetDefExt();
            filter = pFile->GetFilter();
            EXPECT_TRUE(pFile->IsOpenFileDialog());
        }
        Click(s, IDCANCEL);
    };
    sheet.DoModal();
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(ext, "dam");
    EXPECT_EQ(filter, "Damage Files (*.dam)|*.dam|All Files (*.*)|*.*||");
    EXPECT_EQ(dwFlags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
}

// On a running simulation the sheet only shows: an element removed on the
// atoms page leaves the potentials of the simulation as they are, and a
// changed page stores nothing when it is left.
TEST(AdvPages, RunningSimulationKeepsItsPotentials) {
    auto sim = NewSimulation({"B", "Si", "As"});
    sim->m_SpecPots.AddTail(Potential(1, 3, 0));
    sim->m_pRun->m_nState = CSimRun::stateRunning;
    const double cutOff = sim->m_dCutOff;
    PagesSheet sheet(sim.get(), PagesSheet::Index(PagesSheet::kStopping));
    UiMessageBoxReader boxes(IDOK);
    sheet.m_step = [&](PagesSheet& s) {
        ASSERT_TRUE(s.Show(PagesSheet::kDamage));
        CSimPropList& damage = s.Grid(PagesSheet::kDamage);
        TypeInto(damage, Row(damage, DAMAGE_ROW_CUTOFF), "-4");  // not even checked
        ASSERT_TRUE(s.SetActivePage(1));
        RemoveElement(s.m_Page2, 1, ATOM_ROW_SYMBOL);
        Click(s, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Potentials(*sim), (std::vector<std::vector<int>>{{1, 3, 0}}));
    EXPECT_EQ(sim->m_Elements.GetCount(), 3);
    EXPECT_DOUBLE_EQ(sim->m_dCutOff, cutOff);
    sim->m_pRun->m_nState = CSimRun::stateStopped;
}
