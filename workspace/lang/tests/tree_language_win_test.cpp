// The simulation tree in the interface language, with the program's own
// texts: strings are looked up as the program does (the English library
// first when English is chosen, then the program's Spanish table). A whole
// branch, opened down to its leaves, shows no Spanish-only text in English,
// and shows its Spanish again when Spanish is chosen.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Elem.h"
#include "Isotop.h"
#include "KivPMDIFrameWnd.h"
#include "ModelServices.h"
#include "ResultsList.h"
#include "SimResult.h"
#include "SimRun.h"
#include "SimTreeCtrl.h"
#include "Simulation.h"
#include "WorkSpaceBar2.h"
#include "afxwin.h"
#include "uiharness.h"
#include "language_hook.h"
#include "windows_path.h"

namespace {

CWinApp theApp("tree_language_win_test");

class TreeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
        ASSERT_TRUE(::InitCommonControlsEx(&icc));
        theApp.SetRegistryKey("Tesmor GUI Tree Language Test");
        UiSetFixedSysColors();
        g_hProgram = ::LoadLibraryExA(zor_windows_path(ZOR_ZORGUI_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        g_hEnglish = ::LoadLibraryExA(zor_windows_path(ZOR_EN_EN_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ZorSetStringHook(LanguageHook);
    }
    void TearDown() override {
        ZorSetStringHook(nullptr);
        if (g_hProgram != nullptr) ::FreeLibrary(g_hProgram);
        if (g_hEnglish != nullptr) ::FreeLibrary(g_hEnglish);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tesmor GUI Tree Language Test");
    }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new TreeEnvironment);

CElem* Element(int z, const char* symbol, float mass) {
    auto* e = new CElem(z, symbol);
    e->m_Isotopes.Add(new CIsotop(symbol, mass));
    return e;
}

// Texts the program has only in Spanish: a string whose English differs and
// that is no English text of any other string either.
std::set<std::string> SpanishOnlyTexts() {
    std::set<std::string> english, spanish;
    for (UINT id = 1; id < 0x10000; id += 16) {
        if (::FindResourceExA(g_hProgram, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), kSpanishLang) == nullptr &&
            ::FindResourceExA(g_hEnglish, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), kEnglishLang) == nullptr)
            continue;
        for (UINT n = id - id % 16; n < id - id % 16 + 16; ++n) {
            const std::string es = StringIn(g_hProgram, n, kSpanishLang);
            const std::string en = StringIn(g_hEnglish, n, kEnglishLang);
            if (!en.empty()) english.insert(en);
            if (!es.empty() && !en.empty() && es != en) spanish.insert(es);
        }
    }
    std::set<std::string> only;
    for (const std::string& s : spanish)
        if (english.count(s) == 0) only.insert(s);
    return only;
}

// The parts of a node's text that come from the string table: the name
// before ": " and the value after it, each without a trailing number.
std::vector<std::string> TextParts(const std::string& text) {
    std::vector<std::string> parts;
    const size_t colon = text.find(": ");
    for (std::string part : {text.substr(0, colon), colon == std::string::npos ? std::string() : text.substr(colon + 2)}) {
        size_t end = part.size();
        while (end > 0 && (isdigit(static_cast<unsigned char>(part[end - 1])) || part[end - 1] == ' ')) --end;
        if (end > 0) parts.push_back(part.substr(0, end));
    }
    return parts;
}

class TreeLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_hProgram, nullptr);
        ASSERT_NE(g_hEnglish, nullptr);
        m_pFrame = new CKivPMDIFrameWnd;
        ASSERT_TRUE(m_pFrame->CreateEx(0, nullptr, "Tesmor GUI", WS_OVERLAPPEDWINDOW, 30, 30, 760, 620, nullptr,
                                       nullptr));
        m_pFrame->ShowWindow(SW_SHOWNORMAL);
        ASSERT_TRUE(m_pFrame->EnableDocking(CBRS_ALIGN_ANY));
        theApp.m_pMainWnd = m_pFrame;
        m_pBar = new CWorkSpaceBar2;
        ASSERT_TRUE(m_pBar->Create("Simulations Tree", m_pFrame, CRect(0, 0, 360, 200), TRUE, 32792, 0x56001440, 0x20,
                                   15));
        m_pBar->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(m_pBar);
        m_pFrame->RecalcLayout();
        UiPump();

        // Two elements, one layer of two cells, a sub-implant, a specific
        // potential, and a result file: every kind of node.
        m_sim = std::make_unique<CSimulation>(1, 1, 1, false);
        m_sim->m_strName = "B in Si";
        m_sim->m_dWinA = 100;
        m_sim->m_Elements.AddTail(Element(5, "B", 11.0093f));
        m_sim->m_Elements.AddTail(Element(14, "Si", 27.9769f));
        m_sim->m_pResults->m_strFolder = "C:\\zor\\sims\\results\\";
        m_sim->m_pResults->m_Results.AddTail(new CSimResult("profile.dat"));
    }

    void TearDown() override {
        g_bEnglish = false;
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd)) m_pFrame->DestroyWindow();
        UiPump();
        theApp.m_pMainWnd = nullptr;
        delete m_pBar;
        if (m_sim) m_sim->m_pRun->m_nState = CSimRun::stateStopped;
    }

    CSimTreeCtrl& Tree() { return m_pBar->GetTree(); }

    // The simulation's branch, made afresh in the language in force, every
    // node's text in order.
    std::vector<std::string> Branch() {
        if (HTREEITEM h = Tree().FindSimulation(m_sim.get())) Tree().DeleteItem(h);
        Tree().AddSimulation(m_sim.get());
        std::vector<std::string> texts;
        Walk(Tree().FindSimulation(m_sim.get()), texts);
        return texts;
    }

    void Walk(HTREEITEM hParent, std::vector<std::string>& out) {
        for (HTREEITEM h = Tree().GetChildItem(hParent); h != nullptr; h = Tree().GetNextSiblingItem(h)) {
            out.push_back(Tree().GetItemText(h).str());
            Walk(h, out);
        }
    }

    void ExpandAll(HTREEITEM hParent) {
        for (HTREEITEM h = Tree().GetChildItem(hParent); h != nullptr; h = Tree().GetNextSiblingItem(h)) {
            Tree().Expand(h, TVE_EXPAND);
            ExpandAll(h);
        }
    }

    std::vector<std::string> Children(const std::vector<std::string>& path) {
        HTREEITEM h = Tree().FindSimulation(m_sim.get());
        for (const std::string& step : path) {
            HTREEITEM hChild = Tree().GetChildItem(h);
            while (hChild != nullptr && Tree().GetItemText(hChild).str() != step) hChild = Tree().GetNextSiblingItem(hChild);
            if (hChild == nullptr) return {"(no node " + step + ")"};
            h = hChild;
        }
        std::vector<std::string> texts;
        for (HTREEITEM c = Tree().GetChildItem(h); c != nullptr; c = Tree().GetNextSiblingItem(c))
            texts.push_back(Tree().GetItemText(c).str());
        return texts;
    }

    CKivPMDIFrameWnd* m_pFrame = nullptr;
    CWorkSpaceBar2* m_pBar = nullptr;
    std::unique_ptr<CSimulation> m_sim;
};

TEST_F(TreeLanguage, EveryNodeInEnglishThenSpanishAgain) {
    const std::set<std::string> spanishOnly = SpanishOnlyTexts();
    // The program's tree texts are among them (the check would pass on
    // nothing otherwise).
    ASSERT_TRUE(spanishOnly.count("Propiedades") && spanishOnly.count("Anchura Ventana") && spanishOnly.count("Capa"));

    g_bEnglish = true;
    const std::vector<std::string> english = Branch();
    EXPECT_EQ(Children({}), (std::vector<std::string>{"Properties", "Output", "Files", "Graphs"}));
    EXPECT_EQ(Children({"Properties"}),
              (std::vector<std::string>{"Main", "Atoms", "Target Material", "Implants", "Damage",
                                        "Stopping and Potentials", "Outputs", "Advanced", "Advanced 2"}));
    EXPECT_EQ(Children({"Properties", "Main"}).front(), "Window Width: 100 \xC5");
    EXPECT_EQ(Children({"Properties", "Target Material"}), (std::vector<std::string>{"Layer 1"}));
    EXPECT_EQ(Children({"Files", "profile.dat"}), (std::vector<std::string>{"View Contents", "Create Graph"}));
    std::vector<std::string> spanishSeen;
    for (const std::string& text : english)
        for (const std::string& part : TextParts(text))
            if (spanishOnly.count(part)) spanishSeen.push_back(text);
    EXPECT_TRUE(spanishSeen.empty()) << "Spanish in the English tree: " << ::testing::PrintToString(spanishSeen);
    EXPECT_GT(english.size(), 60u);

    HTREEITEM hTop = Tree().FindSimulation(m_sim.get());
    Tree().Expand(hTop, TVE_EXPAND);
    ExpandAll(hTop);
    Tree().EnsureVisible(Tree().GetChildItem(hTop));
    UiPump();
    UiCapture(m_pFrame->m_hWnd).SavePng("tree_language_english");

    // The same nodes in Spanish: the branch has the same shape, and its
    // section names are the program's.
    g_bEnglish = false;
    const std::vector<std::string> spanish = Branch();
    EXPECT_EQ(spanish.size(), english.size());
    EXPECT_EQ(Children({}), (std::vector<std::string>{"Propiedades", "Salida", "Ficheros", "Gr\xE1" "ficas"}));
    EXPECT_EQ(Children({"Propiedades", "Principal"}).front(), "Anchura Ventana: 100 \xC5");
}

}  // namespace
