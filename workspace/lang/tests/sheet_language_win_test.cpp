// The simulation sheet, the graph's context menu and its curve columns
// dialog in the interface language, with the program's own texts: the
// strings are looked up as the program does (the English library first when
// English is chosen, then the program's Spanish table). Every page is shown
// in English, then in Spanish again.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../../editors/tests/SimSheetFixture.h"
#include "AtomsPageRows.h"
#include "Cell.h"
#include "Layer.h"
#include "PairPotential.h"
#include "SimPageTexts.h"
#include "SimRun.h"
#include "TargetPageRows.h"
#include "simsheet_ids.h"
#include "language_hook.h"
#include "windows_path.h"

using namespace simsheet_test;

namespace {

// Defined ahead of kEnv, so it is constructed first: objects at namespace scope in one file are
// initialised in the order in which they are written.
CWinApp theApp("sheet_language_win_test");

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new SheetEnvironment("sheetlang", "14 28.976495 \"Si29\"\n5 10.012937 \"B10\"\n"));

// Both modules and the string hook are shared by the whole suite. The tests differ only in
// g_bEnglish, which LanguageHook reads at each lookup, so a test changes language by setting the
// flag and needs no new hook. The flag is global and outlives a test; each test here leaves it
// false.
class SheetLanguage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loaded as data files: resources can be read from both modules, but none of their code
        // runs, not even that of the program's exe.
        g_hProgram = ::LoadLibraryExA(zor_windows_path(ZOR_ZORGUI_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        g_hEnglish = ::LoadLibraryExA(zor_windows_path(ZOR_EN_EN_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ZorSetStringHook(LanguageHook);
    }
    static void TearDownTestSuite() {
        // The hook goes first because LanguageHook reads through both handles; a lookup after
        // FreeLibrary would use a module that is no longer loaded.
        ZorSetStringHook(nullptr);
        if (g_hProgram != nullptr) ::FreeLibrary(g_hProgram);
        if (g_hEnglish != nullptr) ::FreeLibrary(g_hEnglish);
    }
    // Runs before each test, and a fatal failure here skips the test's body. A module that did not
    // load is thus reported as such and not as a long list of missing texts.
    void SetUp() override {
        ASSERT_NE(g_hProgram, nullptr);
        ASSERT_NE(g_hEnglish, nullptr);
    }
};

// The class passes itself to its base as template argument, which is why the m_step callbacks
// below take a StepSheet&. The constructors are inherited unchanged.
class StepSheet : public SteppedSheet<StepSheet> {
public:
    using SteppedSheet::SteppedSheet;
};

// Silicon and boron, a layer with a two-atom cell, boron implanted, and a
// silicon-boron potential: every page has its repeated groups.
std::unique_ptr<CSimulation> FullSimulation() {
    // The order of the symbols matters: the atoms, projectiles and potentials below refer to
    // elements by their place in this list counted from 1, so silicon is 1 and boron 2.
    auto sim = NewSimulation({"Si", "B"});
    // GetHead needs a list that is not empty, so this relies on NewSimulation supplying a layer,
    // and further down a sub-implant as well.
    CLayer* pLayer = static_cast<CLayer*>(sim->m_Layers.GetHead());
    pLayer->m_strName = "Si";
    // A cell is added only when the layer has none, so the head cell exists either way. Its two
    // atoms are then set in both cases.
    if (pLayer->m_Cells.IsEmpty()) pLayer->m_Cells.AddTail(new CCell(0, 0, 0, 1.0, "Si", "B", 5));
    CCell* pCell = static_cast<CCell*>(pLayer->m_Cells.GetHead());
    pCell->m_nFirst = 1;
    pCell->m_nSecond = 2;
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_Projectiles = {2};
    // An existing potential is reused and a new one appended only to an empty list, so the first
    // one is the silicon-boron pair in either case.
    CSpecPot* pPot = sim->m_SpecPots.IsEmpty() ? nullptr : static_cast<CSpecPot*>(sim->m_SpecPots.GetHead());
    if (pPot == nullptr) {
        pPot = new CSpecPot;
        sim->m_SpecPots.AddTail(pPot);
    }
    pPot->m_nFirst = 1;
    pPot->m_nSecond = 2;
    return sim;
}

// Walks depth first and puts a row's name before those of its sub-items. It appends without
// clearing, so the caller passes a fresh vector for each page.
void CollectNames(CKivPProp* p, std::vector<std::string>& names) {
    names.push_back(static_cast<LPCTSTR>(p->GetName()));
    for (int i = 0; i < p->GetSubItemsCount(); ++i) CollectNames(p->GetSubItem(i), names);
}

// What one showing of the sheet gives: per page, its tab caption and every
// row's name, and the option texts of some rows.
struct SheetTexts {
    std::string title;
    std::vector<std::string> captions;
    // Indexed by page like captions, with the rows of every depth in one flat list per page.
    std::vector<std::vector<std::string>> names;
    std::string grid0Header;
    // This and the fields below stay empty when their row is not found, so a lost row shows up as
    // a failed comparison in the test.
    std::string layerState;
    std::vector<std::string> centringOptions;
    std::string standardIsotope, noElement;
};

// DoModal blocks until the sheet closes, so all reading is done in the m_step callback, which runs
// while the sheet is open and ends by cancelling it. The texts are gathered in t by reference and
// returned after the sheet has gone.
SheetTexts ShowEveryPage(CSimulation& sim) {
    SheetTexts t;
    StepSheet sheet(&sim, 3, 0, IDS_SIM_PROPERTIES);
    sheet.m_step = [&](StepSheet& s) {
        t.title = UiWindowText(s.m_hWnd);
        for (int i = 0; i < s.GetPageCount(); ++i) {
            // Each page is made active before its grid is read, because a property sheet normally
            // creates a page's window only when it is first shown.
            ASSERT_TRUE(s.SetActivePage(i)) << i;
            UiPump();
            CSimPPgX* pPage = static_cast<CSimPPgX*>(s.GetPage(i));
            CString strLabel;
            s.GetTab().GetTabLabel(i, strLabel);
            t.captions.push_back(static_cast<LPCTSTR>(strLabel));
            std::vector<std::string> names;
            CSimPropList& grid = pPage->m_wndPropList;
            for (int r = 0; r < grid.GetPropertyCount(); ++r) CollectNames(grid.GetProperty(r), names);
            t.names.push_back(names);
            // Rows are found by their data number and not by name, so the same code reads the
            // sheet in either language. Page numbers count from 0 here: 1 is the atoms page, 2 the
            // target material.
            if (i == 1)
                if (CKivPProp* p = grid.FindItemByData(ATOM_ROW_ISOTOPE, TRUE))
                    t.standardIsotope = static_cast<LPCTSTR>(SimVarText(p->GetValue()));
            if (i == 2) {
                // Option 0 of the atom's list is the entry for no element, "Undefined" or
                // "Indefinido".
                if (CKivPProp* p = grid.FindItemByData(TARGET_ROW_ATOM1, TRUE))
                    t.noElement = static_cast<LPCTSTR>(p->GetOption(0));
                if (CKivPProp* p = grid.FindItemByData(TARGET_ROW_STATE, TRUE))
                    t.layerState = static_cast<LPCTSTR>(SimVarText(p->GetValue()));
                if (CKivPProp* p = grid.FindItemByData(TARGET_ROW_CENTRING, TRUE))
                    for (int o = 0; o < p->GetOptionCount(); ++o)
                        t.centringOptions.push_back(static_cast<LPCTSTR>(p->GetOption(o)));
            }
        }
        // The loop has ended, so the last page is the one showing. The name depends on the
        // language, which keeps the two showings' pictures apart.
        Shot(s, g_bEnglish ? "sheetlang_english_last_page" : "sheetlang_spanish_last_page");
        Click(s, IDCANCEL);
    };
    sheet.DoModal();
    // Without this check a sheet that closed before its step ran would only be seen as a set of
    // empty texts.
    EXPECT_TRUE(sheet.m_bStepRan);
    return t;
}

// Compares whole names, case included: "Layer" is not found in a list that holds only "Layer 1".
bool Has(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return true;
    return false;
}

// The menu's item texts, in order, of its first popup.
std::vector<std::string> MenuItems(HMODULE h) {
    // An empty list stands for a missing menu or popup, which then fails the caller's comparison
    // with the expected items.
    std::vector<std::string> items;
    HRSRC res = ::FindResourceA(h, MAKEINTRESOURCEA(491), RT_MENU);
    if (res == nullptr) return items;
    // The menu is built from the resource's bytes. That memory belongs to the module and is not
    // freed here, but the menu made from it is a new object that has to be destroyed.
    HMENU hMenu = ::LoadMenuIndirectA(::LockResource(::LoadResource(h, res)));
    HMENU hPopup = hMenu != nullptr ? ::GetSubMenu(hMenu, 0) : nullptr;
    for (int i = 0; hPopup != nullptr && i < ::GetMenuItemCount(hPopup); ++i) {
        // Starts as an empty string, so an item without text, such as a separator, would be listed
        // as "". Longer texts are cut at 255 characters.
        char text[256] = "";
        ::GetMenuStringA(hPopup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.push_back(text);
    }
    // Destroys the popup too, since a menu's submenus go with it; hPopup needs no call of its own.
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    return items;
}

// Returning FALSE leaves every message to the dialog manager's default handling, which is enough
// for a dialog that is only created, read and destroyed.
INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The curve columns dialog made from the module's template: its caption and
// the texts of its labels and buttons.
std::map<int, std::string> DialogTexts(HMODULE h) {
    // Keyed by control id, with the caption under 0, which none of the controls read here uses.
    // After a failure the map is empty, and the caller's dialog[id] then yields "".
    std::map<int, std::string> texts;
    HRSRC res = ::FindResourceA(h, MAKEINTRESOURCEA(411), RT_DIALOG);
    if (res == nullptr) return texts;
    ::LoadLibraryA("riched20.dll");
    // Creation fails if the template names a window class that is not registered, so the rich edit
    // library has to be loaded before this call. The instance is the test's own module, as h is
    // only mapped as data; the texts come from the template itself.
    HWND hDlg = ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr),
                                             static_cast<LPCDLGTEMPLATEA>(::LockResource(::LoadResource(h, res))),
                                             nullptr, NoDialogProc, 0);
    if (hDlg == nullptr) return texts;
    texts[0] = UiWindowText(hDlg);
    for (int id : {1130, 1131, IDOK, IDCANCEL}) texts[id] = UiWindowText(::GetDlgItem(hDlg, id));
    ::DestroyWindow(hDlg);
    return texts;
}

}  // namespace

TEST_F(SheetLanguage, PagesGraphMenuAndCurveDialogInEnglishThenSpanishAgain) {
    // Set before the simulation is built, so that texts looked up during its construction are in
    // English as well.
    g_bEnglish = true;
    auto english = FullSimulation();
    const SheetTexts en = ShowEveryPage(*english);
    EXPECT_EQ(en.title, "Simulation Properties");
    EXPECT_EQ(en.captions, (std::vector<std::string>{"Main", "Atoms", "Target Material", "Implants", "Damage",
                                                     "Stopping and Potentials", "Outputs", "Advanced", "Advanced 2"}));
    // Fatal, because the page-by-page checks below mean nothing if a page is missing or extra.
    ASSERT_EQ(en.names.size(), 9u);
    // One list per page, in tab order. These are names that must be present, not the full
    // contents: their order is not checked and further rows are allowed.
    const std::vector<std::vector<std::string>> expected = {
        {"General", "Name", "Window Width", "Implantation Area", "Depth Axis", "Vertical Axis", "X"},
        {"Element 1", "Element 2", "Chemical Symbol", "Atomic Number", "Debye Temp", "Atomic Mass", "Isotope"},
        {"Layer 1", "State", "XMin", "Material: Si", "Lattice Parameter", "Unit Cell Angles", "Crystal", "Cell 1",
         "Atom 1", "Atom Ratio", "Centring", "Displ. Energy 1"},
        {"Sub-Implant 1", "Energy", "Use Miller", "Projectiles", "Projectile 1", "Direction (Miller Indices)",
         "Direction (Angles)", "Azimuthal", "Divergence", "Number of Ions", "Dose", "Temperature", "Noise",
         "Dose Splitting", "RS0 1", "Dose Distribution", "Resulting Dose Distrib."},
        {"Damage", "Recombination", "Kinchin-Pease", "Critical Density", "Displacement Energy", "Cut-off Energy",
         "Previous Damage"},
        {"Stopping and Potentials", "Stopping Model", "Ionization Curve", "Screenings", "Specific Potential 1", "Z1",
         "Type"},
        {"Outputs", "1D Histogram", "2D Histogram", "Output File", "Scaled Output", "Depths File", "Damage File",
         "GPInit Damage", "ASCII Histograms"},
        {"Advanced", "Energy Spread", "Percentage", "Beam Divergence", "Temperature Dependence", "Simulation Level",
         "Randomize", "Seed", "Starting Position", "Noise Reduction Threshold", "Surface NR Depth Percentage"},
        {"Advanced 2", "Interaction Radius", "Threshold Energy", "GHI Limit", "Simultaneous Distance",
         "Maximum Iterations", "Maximum Depth"},
    };
    for (size_t page = 0; page < expected.size() && page < en.names.size(); ++page) {
        for (const std::string& name : expected[page])
            EXPECT_TRUE(Has(en.names[page], name)) << "page " << page + 1 << " lacks \"" << name << "\"";
        // No row left in Spanish: a name the table knows as Spanish text
        // (its number, if any, aside) is shown in English.
        for (std::string name : en.names[page]) {
            // Strips a trailing number, since the table holds the text without it: "Element 2"
            // becomes "Element". "1D Histogram" stays whole, as what follows its last space is not
            // all digits. The loop variable is a copy, so en.names keeps the full name.
            const size_t space = name.find_last_of(' ');
            if (space != std::string::npos && name.find_first_not_of("0123456789", space + 1) == std::string::npos)
                name = name.substr(0, space);
            const UINT id = SimPageTextID(name.c_str());
            // Zero means that the name is not one of the table's Spanish texts, as with a properly
            // translated row.
            if (id == 0) continue;
            const std::string english = StringIn(g_hEnglish, id, kEnglishLang);
            // Equal texts are accepted because some words read the same in both languages. An id
            // with no English text is passed over here and caught by
            // EveryPageTextIsInBothLanguages.
            EXPECT_TRUE(english.empty() || english == name) << "page " << page + 1 << ": \"" << name << "\" in Spanish";
        }
    }
    EXPECT_EQ(en.layerState, "Crystalline");
    // Names the files keep in one form, shown in the language.
    EXPECT_EQ(en.standardIsotope, "Standard");
    EXPECT_EQ(en.noElement, "Undefined");
    // Compared as a whole, so the order of the options counts too.
    EXPECT_EQ(en.centringOptions, (std::vector<std::string>{"Primitive", "Body centred", "A end centred",
                                                            "B end centred", "C end centred", "Face centred"}));
    EXPECT_EQ(MenuItems(g_hEnglish), (std::vector<std::string>{"Copy to Clipboard", "Save as Bitmap...", "Print..."}));
    std::map<int, std::string> dialog = DialogTexts(g_hEnglish);
    EXPECT_EQ(dialog[0], "Change axes");
    EXPECT_EQ(dialog[1130], "X axis");
    EXPECT_EQ(dialog[1131], "Y axis");
    EXPECT_EQ(dialog[IDOK], "OK");
    EXPECT_EQ(dialog[IDCANCEL], "Cancel");
    // The dialog's caption and labels as the program sets them.
    EXPECT_EQ(LanguageHook(417), "Change axes");
    EXPECT_EQ(LanguageHook(418), "X axis");
    // The names of new simulations and graphs.
    EXPECT_EQ(LanguageHook(IDS_NEW_SIMULATION_NAME), "Simulation%04i");
    // The raw format is compared, before any number is put in: with 7 it would give "Graphic
    // 0007".
    EXPECT_EQ(LanguageHook(IDS_NEW_GRAPH_NAME), "Graphic %04i");

    // Back to Spanish.
    g_bEnglish = false;
    // A second simulation is built after the switch, so nothing that the English showing did to
    // the first one can reach the Spanish texts.
    auto spanish = FullSimulation();
    const SheetTexts es = ShowEveryPage(*spanish);
    EXPECT_EQ(es.title, "Propiedades de la Simulación");
    EXPECT_EQ(es.captions, (std::vector<std::string>{"Principal", "Átomos", "Material Blanco", "Implantes", "Dañado",
                                                     "Frenado y Potenciales", "Salidas", "Avanzado", "Avanzado 2"}));
    ASSERT_EQ(es.names.size(), 9u);
    // A shorter sample per page than the English lists, matched by page index in the same way.
    const std::vector<std::vector<std::string>> spanishNames = {
        {"Generales", "Anchura Ventana", "Eje de Profundidad"},
        {"Elemento 1", "Símbolo Químico", "Isótopo"},
        {"Capa 1", "Estado", "Material: Si", "Cristal", "Celda 1", "Átomo 1", "Centrado"},
        {"Sub-Implante 1", "Energía", "Proyectil 1", "Número Iones", "Distrib.Dosis Res."},
        {"Dañado", "Recombinación", "Densidad Crítica"},
        {"Modelo de Frenado", "Apantallamientos", "Potencial Específico 1"},
        {"Histograma 1D", "Fichero de salida"},
        {"Dispersión Energía", "Semilla", "Posición de Partida"},
        {"Radio Interacción", "Máxima Profundidad"},
    };
    for (size_t page = 0; page < spanishNames.size() && page < es.names.size(); ++page)
        for (const std::string& name : spanishNames[page])
            EXPECT_TRUE(Has(es.names[page], name)) << "page " << page + 1 << " lacks \"" << name << "\"";
    EXPECT_EQ(es.layerState, "Cristalino");
    EXPECT_EQ(es.standardIsotope, "Estándar");
    EXPECT_EQ(es.noElement, "Indefinido");
    EXPECT_EQ(MenuItems(g_hProgram),
              (std::vector<std::string>{"Copiar al Portapapeles", "Guardar como Bitmap...", "Imprimir..."}));
    // Replaces the whole map, so no English text from the first reading can satisfy the check that
    // follows.
    dialog = DialogTexts(g_hProgram);
    EXPECT_EQ(dialog[IDOK], "Aceptar");
    EXPECT_EQ(LanguageHook(417), "Cambiar ejes");
    // The lookup returns single-byte text (library_texts_win_test.cpp writes its ó as \xf3), and
    // the comparison is byte by byte. The accented literals must therefore compile to that code
    // page; as UTF-8 they would not match.
    EXPECT_EQ(LanguageHook(IDS_NEW_GRAPH_NAME), "Gráfica %04i");  // the program's own string table
}

// Every row text of the pages has its Spanish text in the program under its
// number and an English one in the English library.
TEST_F(SheetLanguage, EveryPageTextIsInBothLanguages) {
    size_t nCount = 0;
    const SimPageTextEntry* pTable = SimPageTextTable(nCount);
    // Keeps the loop from passing on an empty or truncated table. The count is filled in by the
    // call above.
    ASSERT_GT(nCount, 150u);
    std::set<UINT> ids;
    for (size_t i = 0; i < nCount; ++i) {
        const SimPageTextEntry& e = pTable[i];
        // insert reports false in second when the number is already in the set, so a number used
        // by two entries is caught.
        EXPECT_TRUE(ids.insert(e.nID).second) << e.nID << " twice";
        // The Spanish must match the table exactly, while the English only has to exist; its
        // wording is checked, in part, by the test above.
        EXPECT_EQ(StringIn(g_hProgram, e.nID, kSpanishLang), e.pszSpanish) << e.nID;
        EXPECT_FALSE(StringIn(g_hEnglish, e.nID, kEnglishLang).empty()) << e.nID << " " << e.pszSpanish;
    }
}

// A running simulation's sheet only shows, with one closing button: its
// text is the interface language's.
TEST_F(SheetLanguage, RunningSimulationsCloseButtonInEitherLanguage) {
    for (bool english : {true, false}) {
        g_bEnglish = english;
        auto sim = NewSimulation({"Si"});
        // Only the state is set and no run is started. It is done before the sheet is constructed,
        // so the sheet sees a running simulation from the outset.
        sim->m_pRun->m_nState = CSimRun::stateRunning;
        std::string closeText;
        StepSheet sheet(sim.get(), 3, 0, IDS_SIM_PROPERTIES);
        sheet.m_step = [&](StepSheet& s) {
            // The single closing button carries the IDCANCEL id, so the same id serves to read its
            // text and to close the sheet.
            closeText = UiWindowText(::GetDlgItem(s.m_hWnd, IDCANCEL));
            Click(s, IDCANCEL);
        };
        sheet.DoModal();
        EXPECT_TRUE(sheet.m_bStepRan);
        EXPECT_EQ(closeText, english ? "Close" : "Cerrar");
        // Put back before sim is destroyed at the end of the pass, so no simulation is torn down
        // while marked as running.
        sim->m_pRun->m_nState = CSimRun::stateStopped;
    }
    // The last pass already leaves the flag false; this keeps it so if the order of the languages
    // is changed.
    g_bEnglish = false;
}
