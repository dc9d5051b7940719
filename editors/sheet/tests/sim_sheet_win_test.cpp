// The simulation sheet on a real simulation: values typed into the pages'
// grids, the pages' checks with their messages, OK and Cancel, the saved
// ".sim" and ".in", the element list of the atoms page, and the sheet of a
// running simulation.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tests/SimSheetFixture.h"
#include "AtomsPageRows.h"
#include "Cell.h"
#include "ImplantsPageRows.h"
#include "Layer.h"
#include "TargetPageRows.h"
#include "MainPageRows.h"
#include "Prefs.h"
#include "SimRun.h"
#include "SimSheetRules.h"
#include "simsheet_ids.h"

using namespace simsheet_test;

namespace {

CWinApp theApp("editors_sim_sheet_win_test");

// A base folder of its own, with silicon's isotopes for the table.
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new SheetEnvironment("simsheet", "14 28.976495 \"Si29\"\n14 29.973770 \"Si30\"\n"));

// The sheet with a step that runs inside its modal loop.
class StepSheet : public SteppedSheet<StepSheet> {
public:
    using SteppedSheet::SteppedSheet;
};

CSubImp& FirstSubImplant(CSimulation& sim) { return *static_cast<CSubImp*>(sim.m_SubImps.GetHead()); }
CCell& FirstCell(CSimulation& sim) {
    return *static_cast<CCell*>(static_cast<CLayer*>(sim.m_Layers.GetHead())->m_Cells.GetHead());
}

// Records what the atoms page tells its listeners.
struct ElementSpy {
    std::vector<int> changed;
    int OnChanged(int n) {
        changed.push_back(n);
        return 0;  // the sheet's listener is asked too
    }
};

}  // namespace

// A window width of 0 keeps the sheet open on the main page with the row
// selected; the value typed last, its editor still open, counts on OK; the
// simulation then saves the values into its ".sim" and ".in".
TEST(SimSheet, MainPageChecksThenOKStoresAndSaves) {
    auto sim = NewSimulation({"Si"});
    const double winA = sim->m_dWinA, winB = sim->m_dWinB;
    StepSheet sheet(sim.get(), 3, 0, IDS_NEW_SIMULATION);
    UiMessageBoxReader boxes(IDOK);
    CKivPProp* pSelectedOnFault = nullptr;
    bool bOpenAfterFault = false;
    sheet.m_step = [&](StepSheet& s) {
        EXPECT_EQ(UiWindowText(s.m_hWnd), "Nueva Simulación");
        EXPECT_EQ(s.GetPageCount(), 9);
        EXPECT_EQ(s.GetLook(), CKivPPropertySheet::PropSheetLook_OneNoteTabs);
        EXPECT_TRUE(s.GetTab().IsAutoColor());
        CSimPropList& grid = s.m_Page1.m_wndPropList;
        ASSERT_NE(grid.GetSafeHwnd(), nullptr);
        ASSERT_EQ(grid.GetPropertyCount(), 3);
        EXPECT_TRUE(grid.IsHeaderCtrl() && grid.IsDescriptionArea() && grid.IsAlternateLook());
        Shot(s, "simsheet_main");

        TypeInto(grid, SimFindRow(grid, MAIN_ROW_WIN_A), "0");
        Click(s, IDOK);
        bOpenAfterFault = ::IsWindow(s.m_hWnd) && s.IsWindowVisible();
        pSelectedOnFault = grid.GetCurSel();
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_DOUBLE_EQ(sim->m_dWinA, winA) << "nothing stored yet";

        TypeInto(grid, SimFindRow(grid, MAIN_ROW_WIN_A), "2.5e1");
        grid.EndEditItem(TRUE);
        TypeInto(grid, SimFindRow(grid, MAIN_ROW_NAME), "Boro 5keV");
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(sheet.m_bStepRan);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Refusal(boxes.Text(0)), kPositive);
    EXPECT_TRUE(bOpenAfterFault);
    EXPECT_NE(pSelectedOnFault, nullptr);
    EXPECT_EQ(sim->m_strName, "Boro 5keV");
    EXPECT_DOUBLE_EQ(sim->m_dWinA, 25.0);
    EXPECT_DOUBLE_EQ(sim->m_dWinB, winB);

    const std::filesystem::path simPath = g_base / "sims" / "Boro 5keV.sim";
    ASSERT_TRUE(sim->Save(simPath.string().c_str(), false, false));
    const std::string in = ReadFile(g_base / "sims" / "Boro 5keV.in");
    EXPECT_NE(in.find("\tWinA\t25\r\n"), std::string::npos) << in;
    CSimulation copy(*sim);
    EXPECT_EQ(copy.m_strName, "Boro 5keV");
    EXPECT_DOUBLE_EQ(copy.m_dWinA, 25.0);
    sim->m_strPath.Empty();
}

// A number not typed whole is refused where it is typed: OK keeps the sheet
// open on that row, its editor still holding the text, with a message that
// names the row; leaving the page is refused the same way. Nothing of it
// reaches the simulation.
TEST(SimSheet, BadNumberKeepsTheSheetOnItsRow) {
    auto sim = NewSimulation({"Si"});
    const double winA = sim->m_dWinA;
    StepSheet sheet(sim.get(), 3, 0, IDS_NEW_SIMULATION);
    UiMessageBoxReader boxes(IDOK);
    bool bOpenAfterOK = false, bLeftWithBadInteger = true;
    int nActiveAfterOK = -1;
    CKivPProp *pSelectedAfterOK = nullptr, *pWinA = nullptr;
    std::string editorAfterOK;
    sheet.m_step = [&](StepSheet& s) {
        CSimPropList& grid = s.m_Page1.m_wndPropList;
        pWinA = SimFindRow(grid, MAIN_ROW_WIN_A);
        TypeInto(grid, pWinA, "2,5");
        Click(s, IDOK);
        bOpenAfterOK = ::IsWindow(s.m_hWnd) && s.IsWindowVisible();
        nActiveAfterOK = s.GetActiveIndex();
        pSelectedAfterOK = grid.GetCurSel();
        if (pWinA->GetInPlaceWnd() != nullptr) editorAfterOK = UiWindowText(pWinA->GetInPlaceWnd()->m_hWnd);
        Shot(s, "simsheet_bad_number");

        TypeInto(grid, SimFindRow(grid, MAIN_ROW_VERT_Z), "1x");
        bLeftWithBadInteger = s.SetActivePage(3) != FALSE;
        TypeInto(grid, SimFindRow(grid, MAIN_ROW_VERT_Z), " 0 ");
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(sheet.m_bStepRan);
    EXPECT_TRUE(bOpenAfterOK);
    EXPECT_EQ(nActiveAfterOK, 0);
    EXPECT_EQ(pSelectedAfterOK, pWinA);
    EXPECT_EQ(editorAfterOK, "2,5") << "the text stays to be mended";
    EXPECT_FALSE(bLeftWithBadInteger);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Text(0).rfind("Generales / Anchura Ventana: \"2,5\" no es un número válido", 0), 0u)
        << boxes.Text(0);
    EXPECT_EQ(boxes.Text(1), "Eje Vertical / Z: \"1x\" no es un número entero válido");
    EXPECT_DOUBLE_EQ(sim->m_dWinA, winA);
    EXPECT_EQ(sim->m_FLAT[2], 0);
    sim->m_strPath.Empty();
}

// The main page's checks, each on its own row, and a name that cannot be a
// file name; Cancel afterwards leaves the simulation as it was even though
// the page had stored a valid value when it was left.
TEST(SimSheet, CancelRestoresWhatLeftPagesStored) {
    auto sim = NewSimulation({"Si"});
    const CString name = sim->m_strName;
    const double area = sim->m_dImplantationArea;
    StepSheet sheet(sim.get(), 3, 0, IDS_SIM_PROPERTIES);
    UiMessageBoxReader boxes(IDOK);
    std::vector<std::pair<DWORD_PTR, DWORD_PTR>> selected;  // (row with the fault, row selected)
    sheet.m_step = [&](StepSheet& s) {
        CSimPropList& grid = s.m_Page1.m_wndPropList;
        const struct {
            DWORD_PTR row;
            const char* text;
        } faults[] = {{MAIN_ROW_NAME, ""}, {MAIN_ROW_NAME, "sims\\x"}, {MAIN_ROW_WIN_B, "-1"}, {MAIN_ROW_AREA, "0"}};
        for (const auto& f : faults) {
            TypeInto(grid, SimFindRow(grid, f.row), f.text);
            EXPECT_FALSE(s.SetActivePage(1)) << f.text;
            selected.push_back({f.row, grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0});
            TypeInto(grid, SimFindRow(grid, f.row), f.row == MAIN_ROW_NAME ? "Valida" : "3");
            grid.EndEditItem(TRUE);
        }
        EXPECT_TRUE(s.SetActivePage(1));
        EXPECT_EQ(sim->m_strName, "Valida") << "the page stored when it was left";
        Click(s, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.Count(), 4);
    EXPECT_EQ(boxes.Text(0), "Debe escribir un nombre para la simulación");
    EXPECT_NE(boxes.Text(1).find("no puede contener"), std::string::npos) << boxes.Text(1);
    EXPECT_EQ(Refusal(boxes.Text(2)), kPositive);
    EXPECT_EQ(Refusal(boxes.Text(3)), kPositive);
    for (const auto& [row, sel] : selected) EXPECT_EQ(sel, row);
    EXPECT_EQ(sim->m_strName, name);
    EXPECT_DOUBLE_EQ(sim->m_dImplantationArea, area);
}

// Silicon added twice is refused on the first silicon's Debye temperature
// and the simulation keeps one; removing the duplicate passes; removing
// element 2 of 3 renumbers the groups, stores and tells the listeners 2.
TEST(SimSheet, AtomsPageAddsAndRemovesElements) {
    auto sim = NewSimulation({"B", "Si", "As"});
    StepSheet sheet(sim.get(), 3, 1, IDS_SIM_PROPERTIES);
    ElementSpy spy;
    sheet.m_Page2.m_ChangedListeners.Add(new CSimElementCallback(&spy, &ElementSpy::OnChanged));
    UiMessageBoxReader boxes(IDOK);
    std::vector<CString> afterDuplicate, afterRemovals;
    CString thirdName;
    sheet.m_step = [&](StepSheet& s) {
        CSimPPg2& page = s.m_Page2;
        CSimPropList& grid = page.m_wndPropList;
        ASSERT_EQ(s.GetActiveIndex(), 1);
        ASSERT_EQ(grid.GetPropertyCount(), 3);
        EXPECT_EQ(grid.GetProperty(2)->GetName(), "Elemento 3");
        EXPECT_EQ(UiWindowText(page.m_btnAdd.m_hWnd), "Añadir Elemento");
        EXPECT_EQ(UiWindowText(page.m_btnRemove.m_hWnd), "Eliminar Elemento");
        Shot(s, "simsheet_atoms");

        CKivPProp* pFirstSi = grid.GetProperty(1);
        page.AddElement(*page.m_ElemTable.FindElement("Si"));
        EXPECT_EQ(grid.GetPropertyCount(), 4) << "the grid keeps both";
        EXPECT_EQ(grid.GetCurSel(), pFirstSi->FindSubItemByData(ATOM_ROW_DEBYE));
        afterDuplicate = Symbols(*sim);

        // Removing the duplicate: the page passes without it.
        RemoveElement(page, 3, ATOM_ROW_Z);
        EXPECT_EQ(grid.GetPropertyCount(), 3);
        // Element 2 of 3.
        RemoveElement(page, 1, ATOM_ROW_SYMBOL);
        ASSERT_EQ(grid.GetPropertyCount(), 2);
        thirdName = grid.GetProperty(1)->GetName();
        afterRemovals = Symbols(*sim);
        Shot(s, "simsheet_atoms_removed");
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Text(0), "Elemento ya definido");
    EXPECT_EQ(afterDuplicate, (std::vector<CString>{"B", "Si", "As"}));
    EXPECT_EQ(thirdName, "Elemento 2");
    EXPECT_EQ(afterRemovals, (std::vector<CString>{"B", "As"}));
    EXPECT_EQ(spy.changed, (std::vector<int>{4, 2})) << "the refused addition is not announced";
    EXPECT_EQ(Symbols(*sim), (std::vector<CString>{"B", "As"}));
}

// Removing an element while the page holds an unfixed fault elsewhere is
// refused, and a Cancel gives the simulation its elements back.
TEST(SimSheet, RemovalRefusedWhileThePageFailsItsCheck) {
    auto sim = NewSimulation({"B", "Si"});
    StepSheet sheet(sim.get(), 0, 1, IDS_SIM_PROPERTIES);
    ElementSpy spy;
    sheet.m_Page2.m_ChangedListeners.Add(new CSimElementCallback(&spy, &ElementSpy::OnChanged));
    UiMessageBoxReader boxes(IDOK);
    int nGroupsAfter = -1;
    sheet.m_step = [&](StepSheet& s) {
        CSimPropList& grid = s.m_Page2.m_wndPropList;
        TypeInto(grid, grid.GetProperty(0)->FindSubItemByData(ATOM_ROW_DEBYE), "-5");
        grid.EndEditItem(TRUE);
        RemoveElement(s.m_Page2, 1, ATOM_ROW_SYMBOL);
        nGroupsAfter = grid.GetPropertyCount();
        TypeInto(grid, grid.GetProperty(0)->FindSubItemByData(ATOM_ROW_DEBYE), "1200");
        grid.EndEditItem(TRUE);
        RemoveElement(s.m_Page2, 1, ATOM_ROW_SYMBOL);
        Click(s, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Refusal(boxes.Text(0)), kPositive);
    EXPECT_EQ(nGroupsAfter, 2);
    EXPECT_EQ(spy.changed, (std::vector<int>{2}));
    EXPECT_EQ(Symbols(*sim), (std::vector<CString>{"B", "Si"})) << "Cancel gives it back";
    EXPECT_NE(static_cast<const CElem*>(sim->m_Elements.GetHead())->m_dDebyeTemp, 1200.0);
}

// On a running simulation the sheet only shows: "Cerrar" is its one closing
// button and the default, and leaving a page stores nothing.
TEST(SimSheet, RunningSimulationIsShownOnly) {
    auto sim = NewSimulation({"Si"});
    sim->m_pRun->m_nState = CSimRun::stateRunning;
    const CString name = sim->m_strName;
    StepSheet sheet(sim.get(), 3, 0, IDS_SIM_PROPERTIES);
    EXPECT_TRUE(sheet.IsReadOnly());
    UiMessageBoxReader boxes(IDOK);
    sheet.m_step = [&](StepSheet& s) {
        CWnd* pOK = s.GetDlgItem(IDOK);
        CWnd* pApply = s.GetDlgItem(0x3021);
        CWnd* pCancel = s.GetDlgItem(IDCANCEL);
        ASSERT_NE(pCancel, nullptr);
        EXPECT_TRUE(pOK == nullptr || !pOK->IsWindowVisible());
        EXPECT_TRUE(pApply == nullptr || !pApply->IsWindowVisible());
        EXPECT_EQ(UiWindowText(pCancel->m_hWnd), "Cerrar");
        EXPECT_EQ(LOWORD(s.SendMessage(DM_GETDEFID)), IDCANCEL);
        CSimPropList& grid = s.m_Page1.m_wndPropList;
        TypeInto(grid, SimFindRow(grid, MAIN_ROW_NAME), "");  // not even checked
        EXPECT_TRUE(s.SetActivePage(1));
        Shot(s, "simsheet_running");
        Click(s, IDCANCEL);
    };
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(sim->m_strName, name);
    sim->m_pRun->m_nState = CSimRun::stateStopped;
}

// The preferences choose the look: the caller's look only with
// "OneNoteTabsProp", automatic tab colours only with "AutocolorProp" too.
TEST(SimSheet, PreferencesChooseTheLook) {
    auto sim = NewSimulation({"Si"});
    CPrefs prefs;
    SimSheetSetPrefs(&prefs);
    struct Case {
        bool oneNote, autocolor;
        int look;
        bool autoColorOn;
    } cases[] = {{false, true, 0, false}, {true, false, 3, false}, {true, true, 3, true}};
    for (const Case& c : cases) {
        prefs.OneNoteTabsProp = c.oneNote;
        prefs.AutocolorProp = c.autocolor;
        StepSheet sheet(sim.get(), 3, 0, IDS_SIM_PROPERTIES);
        EXPECT_EQ(sheet.GetLook(), c.look);
        EXPECT_EQ(sheet.GetTab().IsAutoColor() != FALSE, c.autoColorOn);
    }
    SimSheetSetPrefs(nullptr);
}

// Removing an element that a cell of a target page never shown refers to:
// the target page becomes active and names the cell, and the element stays.
// An element nothing refers to goes, and the cell and the projectile that
// name later elements follow.
TEST(SimSheet, ElementReferencedOnAnotherPageStays) {
    auto sim = NewSimulation({"B", "Si", "As"});
    FirstCell(*sim).m_nFirst = 2;
    FirstCell(*sim).m_strFirst = "Si";
    FirstSubImplant(*sim).m_Projectiles = {3};
    StepSheet sheet(sim.get(), 0, 1, IDS_SIM_PROPERTIES);
    UiMessageBoxReader boxes(IDOK);
    int nActiveAfterRefusal = -1, nGroupsAfterRefusal = -1;
    DWORD_PTR selectedOnRefusal = 0;
    sheet.m_step = [&](StepSheet& s) {
        CSimPPg2& page = s.m_Page2;
        CSimPropList& grid = page.m_wndPropList;
        ASSERT_EQ(s.m_Page3.GetSafeHwnd(), nullptr);
        RemoveElement(page, 1, ATOM_ROW_DEBYE);
        nActiveAfterRefusal = s.GetActiveIndex();
        nGroupsAfterRefusal = grid.GetPropertyCount();
        CKivPProp* pSel = s.m_Page3.m_wndPropList.GetSafeHwnd() != nullptr ? s.m_Page3.m_wndPropList.GetCurSel() : nullptr;
        selectedOnRefusal = pSel != nullptr ? pSel->GetData() : 0;
        ASSERT_TRUE(s.SetActivePage(1));
        RemoveElement(page, 0, ATOM_ROW_Z);
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Text(0), "Imposible borrar: elemento referenciado en esta celda");
    EXPECT_EQ(nActiveAfterRefusal, 2);
    EXPECT_EQ(nGroupsAfterRefusal, 3);
    EXPECT_EQ(selectedOnRefusal, static_cast<DWORD_PTR>(TARGET_ROW_ATOM1));
    EXPECT_EQ(Symbols(*sim), (std::vector<CString>{"Si", "As"}));
    EXPECT_EQ(FirstCell(*sim).m_nFirst, 1);
    EXPECT_EQ(FirstSubImplant(*sim).m_Projectiles, (std::vector<int>{2}));
}

// OK while another page is active, on a simulation whose implants page was
// never shown and whose sub-implant's projectile names no element: that
// page is shown and checks itself, and the sheet stays open until it
// passes.
TEST(SimSheet, OKShowsTheImplantsPageOfAnIncompleteSubImplant) {
    auto sim = NewSimulation({"Si"});
    FirstSubImplant(*sim).m_Projectiles = {0};
    ASSERT_EQ(SimFirstIncompleteSubImplant(*sim), 0);
    StepSheet sheet(sim.get(), 0, 1, IDS_SIM_PROPERTIES);
    UiMessageBoxReader boxes(IDOK);
    int nActiveAfterOK = -1;
    bool bOpenAfterOK = false;
    sheet.m_step = [&](StepSheet& s) {
        Click(s, IDOK);
        UiPump();  // the Apply the sheet posts to itself
        bOpenAfterOK = ::IsWindow(s.m_hWnd) != FALSE;
        nActiveAfterOK = s.GetActiveIndex();
        CSimProp* pProjectile = SimFindRow(s.m_Page4.m_wndPropList, IMPLANT_ROW_PROJECTILE);
        ASSERT_NE(pProjectile, nullptr);
        pProjectile->SetOptionIndex(1);
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(bOpenAfterOK);
    EXPECT_EQ(nActiveAfterOK, 3);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Text(0), "Al menos debe haber un proyectil definido");
    EXPECT_EQ(FirstSubImplant(*sim).m_Projectiles, (std::vector<int>{1}));
}

// OK with a fault on the active page and an incomplete sub-implant: the
// active page keeps the sheet and says why, once; fixed, the implants page
// comes forward with its own message; fixed too, OK closes.
TEST(SimSheet, OKNamesOneFaultAtATime) {
    auto sim = NewSimulation({"Si"});
    FirstSubImplant(*sim).m_Projectiles = {0};
    StepSheet sheet(sim.get(), 0, 0, IDS_SIM_PROPERTIES);
    UiMessageBoxReader boxes(IDOK);
    std::vector<int> active;
    std::vector<int> boxesSoFar;
    sheet.m_step = [&](StepSheet& s) {
        CSimPropList& grid = s.m_Page1.m_wndPropList;
        TypeInto(grid, SimFindRow(grid, MAIN_ROW_WIN_A), "0");
        Click(s, IDOK);
        UiPump();  // the Apply the sheet posts to itself
        active.push_back(s.GetActiveIndex());
        boxesSoFar.push_back(boxes.Count());
        TypeInto(grid, SimFindRow(grid, MAIN_ROW_WIN_A), "5");
        grid.EndEditItem(TRUE);
        Click(s, IDOK);
        UiPump();
        active.push_back(s.GetActiveIndex());
        boxesSoFar.push_back(boxes.Count());
        CSimProp* pProjectile = SimFindRow(s.m_Page4.m_wndPropList, IMPLANT_ROW_PROJECTILE);
        ASSERT_NE(pProjectile, nullptr);
        pProjectile->SetOptionIndex(1);
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(active, (std::vector<int>{0, 3}));
    EXPECT_EQ(boxesSoFar, (std::vector<int>{1, 2}));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(Refusal(boxes.Text(0)), kPositive);
    EXPECT_EQ(boxes.Text(1), "Al menos debe haber un proyectil definido");
    EXPECT_DOUBLE_EQ(sim->m_dWinA, 5.0);
    EXPECT_EQ(FirstSubImplant(*sim).m_Projectiles, (std::vector<int>{1}));
}

// The grid as a user types: Enter stores and steps down, Enter without an
// editor stays; a double click steps through the isotopes (the mass
// follows) and so does a choice in the drop-down list; resizing the page
// ends an edit keeping what was typed.
TEST(SimSheet, GridKeysDoubleClickAndListChoice) {
    auto sim = NewSimulation({"Si"});
    StepSheet sheet(sim.get(), 0, 0, IDS_SIM_PROPERTIES);
    float massAfterDblClk = 0, massAfterCombo = 0;
    int indexAfterDblClk = -1, indexAfterCombo = -1;
    CString nameAfterEnter, debyeAfterSize;
    DWORD_PTR selAfterEnter = 0, selAfterPlainEnter = 0;
    bool bEditorAfterSize = true;
    sheet.m_step = [&](StepSheet& s) {
        CSimPropList& grid = s.m_Page1.m_wndPropList;
        TypeInto(grid, SimFindRow(grid, MAIN_ROW_NAME), "Tecleado");
        UiKey(SimFindRow(grid, MAIN_ROW_NAME)->GetInPlaceWnd()->m_hWnd, VK_RETURN);
        UiPump();
        nameAfterEnter = SimVarText(SimFindRow(grid, MAIN_ROW_NAME)->GetValue());
        selAfterEnter = grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0;
        grid.EndEditItem(TRUE);
        grid.SetCurSel(SimFindRow(grid, MAIN_ROW_AREA));
        grid.SetFocus();
        UiKey(grid.m_hWnd, VK_RETURN);
        UiPump();
        grid.EndEditItem(FALSE);
        selAfterPlainEnter = grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0;

        ASSERT_TRUE(s.SetActivePage(1));
        CSimPropList& atoms = s.m_Page2.m_wndPropList;
        CSimProp* pIsotope = static_cast<CSimProp*>(atoms.GetProperty(0)->FindSubItemByData(ATOM_ROW_ISOTOPE));
        CKivPProp* pMass = atoms.GetProperty(0)->FindSubItemByData(ATOM_ROW_MASS);
        ASSERT_EQ(pIsotope->GetOptionCount(), 3);
        pIsotope->SetOptionIndex(2);
        atoms.SetCurSel(pIsotope);
        ASSERT_TRUE(atoms.EditItem(pIsotope));
        pIsotope->OnDblClick(CPoint(-1, -1));
        UiPump();
        indexAfterDblClk = pIsotope->GetOptionIndex(FALSE);
        massAfterDblClk = pMass->GetValue().fltVal;

        CComboBox* pCombo = pIsotope->GetComboWnd();
        ASSERT_NE(pCombo, nullptr);
        pCombo->SetCurSel(1);
        atoms.SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_PROPLIST_ID_INPLACE, CBN_SELENDOK),
                          reinterpret_cast<LPARAM>(pCombo->m_hWnd));
        UiPump();
        indexAfterCombo = pIsotope->GetOptionIndex(FALSE);
        massAfterCombo = pMass->GetValue().fltVal;
        atoms.EndEditItem(TRUE);

        CKivPProp* pDebye = atoms.GetProperty(0)->FindSubItemByData(ATOM_ROW_DEBYE);
        TypeInto(atoms, pDebye, "700");
        CRect rect;
        s.m_Page2.GetClientRect(rect);
        s.m_Page2.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
        bEditorAfterSize = pDebye->IsInPlaceEditing() != FALSE;
        debyeAfterSize = SimVarText(pDebye->GetValue());
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(nameAfterEnter, "Tecleado");
    EXPECT_EQ(selAfterEnter, static_cast<DWORD_PTR>(MAIN_ROW_WIN_A)) << "the next row";
    EXPECT_EQ(selAfterPlainEnter, static_cast<DWORD_PTR>(MAIN_ROW_AREA));
    EXPECT_EQ(indexAfterDblClk, 0) << "after the last comes the first";
    EXPECT_FLOAT_EQ(massAfterDblClk, static_cast<float>(CElemTableBase().FindElement("Si")->GetMass()));
    EXPECT_EQ(indexAfterCombo, 1);
    EXPECT_FLOAT_EQ(massAfterCombo, 28.976495f);
    EXPECT_FALSE(bEditorAfterSize);
    EXPECT_EQ(debyeAfterSize, "700");
    EXPECT_EQ(sim->m_strName, "Tecleado");
    EXPECT_FLOAT_EQ(static_cast<float>(static_cast<const CElem*>(sim->m_Elements.GetHead())->GetMass()), 28.976495f);
}

// The target page asks for the element of a cell atom through the sheet:
// appended to the simulation while the atoms page has no window, added as a
// group (and stored) once it has one; known or unknown symbols change
// nothing. Every addition is announced with -1.
TEST(SimSheet, CellAtomsAddTheirElements) {
    auto sim = NewSimulation({"Si"});
    StepSheet sheet(sim.get(), 0, 0, IDS_SIM_PROPERTIES);
    ElementSpy spy;
    sheet.m_Page2.m_ChangedListeners.Add(new CSimElementCallback(&spy, &ElementSpy::OnChanged));
    std::vector<CString> withoutWindow;
    int nGroups = -1;
    sheet.m_step = [&](StepSheet& s) {
        for (const char* symbol : {"Ge", "Si", "Xx"})
            EXPECT_EQ(s.SendMessage(WM_PAGE_ADDATOM, reinterpret_cast<WPARAM>(symbol)), 0);
        withoutWindow = Symbols(*sim);
        ASSERT_TRUE(s.SetActivePage(1));
        s.SendMessage(WM_PAGE_ADDATOM, reinterpret_cast<WPARAM>("B"));
        nGroups = s.m_Page2.m_wndPropList.GetPropertyCount();
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(withoutWindow, (std::vector<CString>{"Si", "Ge"}));
    EXPECT_EQ(nGroups, 3);
    EXPECT_EQ(Symbols(*sim), (std::vector<CString>{"Si", "Ge", "B"}));
    EXPECT_EQ(spy.changed, (std::vector<int>{-1, -1}));
}
