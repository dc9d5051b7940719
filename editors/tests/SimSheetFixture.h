// What the window tests of the simulation sheet share: the process set-up
// with a base folder of its own, a sheet that runs the test's step inside
// its modal loop, and the helpers the steps type, choose and read with.
// Each test program includes it once and says `using namespace
// simsheet_test;`.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <direct.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Elem.h"
#include "ElemTableBase.h"
#include "ElementChoiceRows.h"
#include "ModelServices.h"
#include "SimPSht.h"
#include "Simulation.h"
#include "SubImp.h"
#include "afxwin.h"
#include "uiharness.h"

namespace simsheet_test {

inline constexpr char kPositive[] = "El parámetro ha de ser positivo";
// A box's text with the row it names taken off when it is the refusal of a
// value below zero ("Implantes / Dosis: El parámetro ..."): kPositive then,
// else the text as it is, so that a refusal that names no row shows.
inline std::string Refusal(const std::string& shown) {
    const std::string tail = std::string(": ") + kPositive;
    const bool named = shown.size() > tail.size() && shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0;
    return named ? std::string(kPositive) : shown;
}

// The test program's base folder (data\ and sims\ below it), and the name
// its pictures of a sheet that would not close start with.
inline std::filesystem::path g_base;
inline std::string g_name;

// The library and the common controls, fixed system colours, and a base
// folder of the program's own in the temporary folder as the current
// directory; the folder goes at the end. Programs that need more derive
// and call these first.
class SheetEnvironment : public ::testing::Environment {
public:
    // name: the base folder is "zor_<name>_<process id>"; isotopes: what
    // data\isotopes.dat holds, or null for no such file.
    SheetEnvironment(const char* name, const char* isotopes) : m_pszIsotopes(isotopes) { g_name = name; }

    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        ASSERT_TRUE(::InitCommonControlsEx(&icc));
        UiSetFixedSysColors();
        char tmp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, tmp);
        g_base = std::filesystem::path(tmp) / ("zor_" + g_name + "_" + std::to_string(::GetCurrentProcessId()));
        std::filesystem::create_directories(g_base / "data");
        std::filesystem::create_directories(g_base / "sims");
        if (m_pszIsotopes != nullptr) std::ofstream(g_base / "data" / "isotopes.dat") << m_pszIsotopes;
        ZorSetBasePath((g_base.string() + "\\").c_str());
        ASSERT_EQ(_chdir(g_base.string().c_str()), 0);
    }
    void TearDown() override {
        _chdir("\\");
        std::error_code ec;
        std::filesystem::remove_all(g_base, ec);
    }

private:
    const char* m_pszIsotopes;
};

const UINT WM_TESTSTEP = WM_APP + 0x178;
const UINT WM_TESTEND = WM_TESTSTEP + 1;

// The simulation sheet with a step that runs inside its modal loop. TSheet
// is the test's own sheet class, the one the step is handed.
template <class TSheet>
class SteppedSheet : public CSimPSht {
public:
    SteppedSheet(CSimulation* pSim, int nLook, UINT iSelectPage, UINT nIDCaption)
        : CSimPSht(pSim, nLook, iSelectPage, nIDCaption) {}

    std::function<void(TSheet&)> m_step;
    bool m_bStepRan = false;

    BOOL OnInitDialog() override {
        BOOL b = CSimPSht::OnInitDialog();
        PostMessage(WM_TESTSTEP);
        return b;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TESTSTEP) {
            m_bStepRan = true;
            if (m_step) m_step(static_cast<TSheet&>(*this));
            // A step stopped by a failed assertion would leave the loop
            // running for ever.
            if (::testing::Test::HasFatalFailure() && GetSafeHwnd() != nullptr) EndDialog(-2);
            else PostMessage(WM_TESTEND);
            return 0;
        }
        if (message == WM_TESTEND) {
            // Every step ends with OK or Cancel, and what they post comes
            // first: a sheet still open here refused to close (a page's
            // check or a message the case did not expect).
            ADD_FAILURE() << "the sheet stayed open on page " << GetActiveIndex();
            UiCapture(m_hWnd).SavePng((g_name + "_stayed_open").c_str());
            EndDialog(-3);
            return 0;
        }
        return CSimPSht::WindowProc(message, wParam, lParam);
    }
};

// Clicks the button as a user does (OK, Cancel, a page's own buttons).
inline void Click(CWnd& wnd, int id) { ::SendMessageA(::GetDlgItem(wnd.m_hWnd, id), BM_CLICK, 0, 0); }

// Types the text into the row's in-place editor and leaves it open, as a
// user who has not pressed Enter yet.
inline void TypeInto(CSimPropList& grid, CKivPProp* pRow, const char* text) {
    ASSERT_NE(pRow, nullptr);
    grid.SetCurSel(pRow);
    ASSERT_TRUE(grid.EditItem(pRow));
    ASSERT_NE(pRow->GetInPlaceWnd(), nullptr);
    pRow->GetInPlaceWnd()->SetWindowText(text);
}

// Types and confirms, as Enter does.
inline void Enter(CSimPropList& grid, CKivPProp* pRow, const char* text) {
    TypeInto(grid, pRow, text);
    grid.EndEditItem(TRUE);
    UiPump();
}

// Chooses the option as a user does in the row's drop-down list.
inline void Choose(CSimPropList& grid, CKivPProp* pRow, int nIndex) {
    ASSERT_NE(pRow, nullptr);
    grid.SetCurSel(pRow);
    ASSERT_TRUE(grid.EditItem(pRow));
    CComboBox* pCombo = pRow->GetComboWnd();
    ASSERT_NE(pCombo, nullptr);
    pCombo->SetCurSel(nIndex);
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_PROPLIST_ID_INPLACE, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(pCombo->m_hWnd));
    UiPump();
    grid.EndEditItem(TRUE);
}

// Removes the atoms page's element group nGroup (0 the first) as a user
// does: one of its rows selected, then the page's removal.
inline void RemoveElement(CSimPPg2& atoms, int nGroup, DWORD_PTR row) {
    CSimPropList& grid = atoms.m_wndPropList;
    grid.SetCurSel(grid.GetProperty(nGroup)->FindSubItemByData(row));
    atoms.RemoveSelectedElement();
}

// The sheet painted and saved as a PNG among the test artefacts.
inline void Shot(CWnd& sheet, const char* name) {
    sheet.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UiPump();
    UiCapture(sheet.m_hWnd).SavePng(name);
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A simulation with the table's copies of the given elements, one layer and
// one sub-implant whose projectile is the first element: complete enough
// for OK to close the sheet.
inline std::unique_ptr<CSimulation> NewSimulation(std::initializer_list<const char*> symbols) {
    auto sim = std::make_unique<CSimulation>(1, 1, 0, false);
    CElemTableBase table;
    for (const char* s : symbols) sim->m_Elements.AddTail(new CElem(*table.FindElement(s)));
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_Projectiles = {1};
    return sim;
}

inline std::vector<CString> Symbols(const CSimulation& sim) { return SimElementSymbols(sim); }

}  // namespace simsheet_test
