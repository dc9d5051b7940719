// The simulation tree in its docking pane on a library main frame, with
// real simulations: the branch it shows, its updates by kind of change,
// removal and order, and the messages its double-clicks, menu and commands
// give the main frame.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Elem.h"
#include "Graph.h"
#include "GraphsList.h"
#include "Isotop.h"
#include "KivPMDIFrameWnd.h"
#include "KivPPopupMenu.h"
#include "Layer.h"
#include "ResultsList.h"
#include "SimMessages.h"
#include "SimResult.h"
#include "SimRun.h"
#include "SimTreeContent.h"
#include "SimTreeCtrl.h"
#include "SimTreeMessages.h"
#include "SimpleGraph.h"
#include "Simulation.h"
#include "WorkSpaceBar2.h"
#include "WorkSpaceBarX.h"
#include "afxwin.h"
#include "simtree_ids.h"
#include "uiharness.h"

namespace {

// The application object has to exist before AfxWinInit runs in the environment below. The fixture
// points its m_pMainWnd at the frame of the running test.
CWinApp theApp("zorsimtree_win_test");

// Prepares the process once for all tests in this program. It is registered during static
// initialisation, before the tests run, and googletest takes ownership of it.
class TreeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // AfxWinInit takes a writable string, so a literal cannot be passed directly.
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        // The tree-view and bar window classes must be registered before a test creates the pane
        // and the tree inside it.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
        ASSERT_TRUE(::InitCommonControlsEx(&icc));
        // Settings written through the application go under a key of the test's own, which
        // TearDown deletes again with everything below it.
        theApp.SetRegistryKey("Tesmor GUI Tree Test");
        UiSetFixedSysColors();
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Tesmor GUI Tree Test"); }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new TreeEnvironment);

// One recorded window message. Equality covers the id and both parameters, so comparing vectors of
// these checks which messages arrived, in which order and with which objects.
struct Message {
    UINT id;
    WPARAM w;
    LPARAM l;
    bool operator==(const Message& o) const { return id == o.id && w == o.w && l == o.l; }
};

// Lets googletest print a failing comparison in hexadecimal, and switches the stream back to
// decimal afterwards.
std::ostream& operator<<(std::ostream& os, const Message& m) {
    return os << "{0x" << std::hex << m.id << ", 0x" << m.w << ", 0x" << m.l << std::dec << "}";
}

// The main frame as the tree sees it: it records the private messages and
// the new-simulation command.
class CRecordingFrame : public CKivPMDIFrameWnd {
public:
    // Filled by WindowProc and emptied by TakeMessages in the fixture.
    std::vector<Message> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Relies on the private message ids forming one range from WM_SIM_EDIT to
        // WM_GRAPHS_REFRESH. They are recorded and answered with 1 but not passed on, so nothing
        // is really closed, run or deleted, and the tests can go on using the same objects.
        if (message >= WM_SIM_EDIT && message <= WM_GRAPHS_REFRESH) {
            m_messages.push_back({message, wParam, lParam});
            return 1;
        }
        // The low word of wParam is the command id. Other commands fall through to the library
        // frame, which still needs them.
        if (message == WM_COMMAND && LOWORD(wParam) == ID_SIM_NEW) {
            m_messages.push_back({message, wParam, lParam});
            return 0;
        }
        return CKivPMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// The curve columns dialog: confirms or cancels, and remembers the file.
bool g_confirmCurve = false;
std::string g_curveFile;
// The hook is a plain function without access to the fixture, so it talks to the tests through the
// two globals above. SetUp resets both, which makes "cancelled" the starting answer in each test.
bool EditCurve(CSimpleGraph& curve) {
    g_curveFile = curve.m_strFilePath.str();
    return g_confirmCurve;
}

CElem* Element(int z, const char* symbol, float mass) {
    auto* e = new CElem(z, symbol);
    e->m_Isotopes.Add(new CIsotop(symbol, mass));
    return e;
}

// Gives each test a fresh main frame with the tree's pane docked in it, and owns the simulations
// shown there. Tests change the model first and then tell the tree through UpdateSimulation, as
// the tree does not watch the model by itself.
class SimTree : public ::testing::Test {
protected:
    void SetUp() override {
        HMENU hMenu = ::CreateMenu();
        HMENU hWindow = ::CreatePopupMenu();
        ::AppendMenuA(hWindow, MF_STRING, ID_WINDOW_CASCADE, "&Cascada");
        ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hWindow), "&Ventana");
        m_pFrame = new CRecordingFrame;
        ASSERT_TRUE(
            m_pFrame->CreateEx(0, nullptr, "Tesmor GUI", WS_OVERLAPPEDWINDOW, 30, 30, 760, 620, nullptr, hMenu));
        m_pFrame->ShowWindow(SW_SHOWNORMAL);
        // Docking has to be enabled on the frame and on the pane before DockControlBar.
        // RecalcLayout then gives the pane its place and size.
        ASSERT_TRUE(m_pFrame->EnableDocking(CBRS_ALIGN_ANY));
        theApp.m_pMainWnd = m_pFrame;
        m_pBar = new CWorkSpaceBar2;
        ASSERT_TRUE(m_pBar->Create("\xC1rbol de simulaciones", m_pFrame, CRect(0, 0, 320, 200), TRUE, 32792, 0x56001440,
                                   0x20, 15));
        m_pBar->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(m_pBar);
        m_pFrame->RecalcLayout();
        UiPump();
        // Replaces the curve dialog, which would otherwise wait for a user when a test
        // double-clicks "Crear Gráfica".
        CSimpleGraph::SetEditHook(EditCurve);
        g_confirmCurve = false;
        g_curveFile.clear();
    }

    // The order matters: an open pop-up goes first, then the frame with its child windows, and the
    // pane object is deleted only when its window is gone. The simulations come last because the
    // tree's nodes hold their addresses.
    void TearDown() override {
        CSimpleGraph::SetEditHook(nullptr);
        if (CKivPPopupMenu::m_pActivePopupMenu != nullptr) CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
        // SetUp can stop at a failed ASSERT, so the frame may be absent or have no window here.
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd)) m_pFrame->DestroyWindow();
        UiPump();
        theApp.m_pMainWnd = nullptr;
        delete m_pBar;
        // Tests set the run state by hand to imitate a running simulation. It is put back before
        // the objects are destroyed, so none is destroyed while marked as running.
        for (auto& sim : m_sims) sim->m_pRun->m_nState = CSimRun::stateStopped;
        m_sims.clear();
    }

    CSimTreeCtrl& Tree() { return m_pBar->GetTree(); }

    // A simulation of the model with two elements, one layer (two cells),
    // a sub-implant and a specific potential.
    CSimulation* NewSimulation(const char* name) {
        // No code here adds the layer or its cells: they come from the constructor with these
        // arguments, and the first test finds them as "Capa 1" with "Celda 1" and "Celda 2".
        auto sim = std::make_unique<CSimulation>(1, 1, 1, false);
        sim->m_strName = name;
        sim->m_dWinA = 100;
        sim->m_Elements.AddTail(Element(5, "B", 11.0093f));
        sim->m_Elements.AddTail(Element(14, "Si", 27.9769f));
        // The folder ends in a backslash, and the file name is joined straight onto it: with
        // "perfil.dat" the path becomes the one checked against g_curveFile.
        sim->m_pResults->m_strFolder = "C:\\zor\\sims\\resultados\\";
        // The vector holds pointers, so an address returned earlier stays valid when another
        // simulation is added and the vector grows.
        m_sims.push_back(std::move(sim));
        return m_sims.back().get();
    }

    std::string Text(HTREEITEM h) { return Tree().GetItemText(h).str(); }

    // Returns the texts of the direct children in display order. The root level is reached through
    // GetRootItem, as TVI_ROOT is a special value and not a node.
    std::vector<std::string> Children(HTREEITEM hParent) {
        std::vector<std::string> texts;
        for (HTREEITEM h = hParent == TVI_ROOT ? Tree().GetRootItem() : Tree().GetChildItem(hParent); h != nullptr;
             h = Tree().GetNextSiblingItem(h))
            texts.push_back(Text(h));
        return texts;
    }

    // Finds the first direct child with exactly this text, or null. Since it goes by text, a
    // handle has to be looked up again, or by its new name, after an update that replaces or
    // renames nodes.
    HTREEITEM Child(HTREEITEM hParent, const std::string& text) {
        for (HTREEITEM h = Tree().GetChildItem(hParent); h != nullptr; h = Tree().GetNextSiblingItem(h))
            if (Text(h) == text) return h;
        return nullptr;
    }

    // Appends the texts of the nodes below hParent in pre-order, without hParent itself. Tests
    // that compare with GetCount therefore have to add one for the top node.
    void Subtree(HTREEITEM hParent, std::vector<std::string>& out) {
        for (HTREEITEM h = Tree().GetChildItem(hParent); h != nullptr; h = Tree().GetNextSiblingItem(h)) {
            out.push_back(Text(h));
            Subtree(h, out);
        }
    }

    // Double-click through the pane, as the tree's notification reaches it.
    void DoubleClick(HTREEITEM h) {
        // The notification header names the control but no item, so the node has to be selected
        // before it is sent.
        Tree().SelectItem(h);
        NMHDR hdr = {Tree().m_hWnd, CSimTreeCtrl::kID, static_cast<UINT>(NM_DBLCLK)};
        m_pBar->SendMessage(WM_NOTIFY, CSimTreeCtrl::kID, reinterpret_cast<LPARAM>(&hdr));
        UiPump();
    }

    // Pumps first so that posted messages arrive too, then swaps the list out. Each call thus
    // returns only what came in since the previous call.
    std::vector<Message> TakeMessages() {
        UiPump();
        std::vector<Message> m;
        m.swap(m_pFrame->m_messages);
        return m;
    }

    // The frame and the pane are released differently: TearDown destroys the frame's window, but
    // deletes the pane object itself.
    CRecordingFrame* m_pFrame = nullptr;
    CWorkSpaceBar2* m_pBar = nullptr;
    std::vector<std::unique_ptr<CSimulation>> m_sims;
};

WPARAM W(const void* p) { return reinterpret_cast<WPARAM>(p); }
LPARAM L(const void* p) { return reinterpret_cast<LPARAM>(p); }

// Checks the complete shape of a new branch, from the simulation's name down to the cells, and
// that a second simulation is placed after the first.
TEST_F(SimTree, EachSimulationGetsItsBranch) {
    CSimulation* a = NewSimulation("Boro en Si");
    CSimulation* b = NewSimulation("Arsénico");
    Tree().AddSimulation(a);
    Tree().AddSimulation(b);
    EXPECT_EQ(Children(TVI_ROOT), (std::vector<std::string>{"Boro en Si", "Arsénico"}));
    HTREEITEM hA = Tree().FindSimulation(a);
    ASSERT_NE(hA, nullptr);
    // The top node's item data is the simulation's address. That is what leads from a node back to
    // its simulation.
    EXPECT_EQ(Tree().GetItemData(hA), W(a));
    // The returned state is masked again before the check, so that only the bold bit counts.
    EXPECT_NE(Tree().GetItemState(hA, TVIS_BOLD) & TVIS_BOLD, 0u);
    EXPECT_EQ(Children(hA), (std::vector<std::string>{"Propiedades", "Salida", "Ficheros", "Gráficas"}));
    HTREEITEM hProps = Child(hA, "Propiedades");
    EXPECT_EQ(Children(hProps),
              (std::vector<std::string>{"Principal", "Átomos", "Material Blanco", "Implantes", "Dañado",
                                        "Frenado y Potenciales", "Salidas", "Avanzado", "Avanzado 2"}));
    EXPECT_EQ(Children(Child(hA, "Salida")), (std::vector<std::string>{"Standard", "Error"}));
    EXPECT_EQ(Children(Child(hProps, "Principal")).front(), "Anchura Ventana: 100 Å");
    EXPECT_EQ(Children(Child(hProps, "Átomos")),
              (std::vector<std::string>{"B  (Z= 5, M=11.0093)", "Si (Z=14, M=27.9769)"}));
    HTREEITEM hLayer = Tree().GetChildItem(Child(hProps, "Material Blanco"));
    EXPECT_EQ(Text(hLayer), "Capa 1");
    EXPECT_EQ(Children(Child(hLayer, "Cristal")), (std::vector<std::string>{"Celda 1", "Celda 2"}));
    EXPECT_TRUE(Children(Child(hA, "Ficheros")).empty());
    EXPECT_EQ(Tree().GetDlgCtrlID(), 1);
    const DWORD style = Tree().GetStyle();
    // Compares all bits of kStyle, while other styles the window may have are ignored.
    EXPECT_EQ(style & CSimTreeCtrl::kStyle, CSimTreeCtrl::kStyle);

    // What a user sees: the first branch opened down to its main values.
    Tree().Expand(hA, TVE_EXPAND);
    Tree().Expand(hProps, TVE_EXPAND);
    Tree().Expand(Child(hProps, "Principal"), TVE_EXPAND);
    Tree().Expand(Child(hProps, "Material Blanco"), TVE_EXPAND);
    Tree().Expand(hLayer, TVE_EXPAND);
    Tree().Expand(Child(hA, "Salida"), TVE_EXPAND);
    UiPump();
    // Saves a picture for a person to look at; no check depends on it.
    UiCapture(m_pFrame->m_hWnd).SavePng("sim_tree_branch");
}

// An update of everything shows the current values only; a simulation
// without a branch and unknown codes change nothing.
TEST_F(SimTree, UpdateOfEverythingLeavesNoOldLine) {
    CSimulation* sim = NewSimulation("Boro en Si");
    Tree().AddSimulation(sim);
    HTREEITEM hTop = Tree().FindSimulation(sim);
    // Snapshot of the branch as first built, to compare with after the updates that must leave it
    // alone.
    std::vector<std::string> before;
    Subtree(hTop, before);

    // Changes the model in four places without telling the tree: the name, a main value, one
    // element fewer and one layer more.
    sim->m_strName = "Boro 2";
    sim->m_dWinA = 250;
    // RemoveHead only unlinks the element, so the test deletes it. It is the boron, whose lines
    // must be gone after the full update.
    delete static_cast<CElem*>(sim->m_Elements.RemoveHead());
    sim->m_Layers.AddTail(new CLayer(5.65, 5.65, 5.65, 90, 90, 90));
    // Codes 3 and 4 refresh results and graphs, and both lists are empty here. None of the five
    // codes may bring the changed name or values into the tree, as only code 1 updates everything.
    for (int code : {2, 3, 4, 0, 7}) Tree().UpdateSimulation(sim, code);
    std::vector<std::string> unchanged;
    Subtree(hTop, unchanged);
    EXPECT_EQ(unchanged, before);
    EXPECT_EQ(Text(hTop), "Boro en Si");

    // This simulation was never added, so an update for it must not create a branch. The count
    // stays at the old lines plus the top node.
    CSimulation* other = NewSimulation("Sin rama");
    Tree().UpdateSimulation(other, 1);
    EXPECT_EQ(Tree().GetCount(), static_cast<UINT>(before.size() + 1));

    Tree().UpdateSimulation(sim, 1);
    // The handle taken before the update is still good: the top node is kept and renamed in place.
    // The nodes below it are looked up afresh.
    EXPECT_EQ(Text(hTop), "Boro 2");
    HTREEITEM hProps = Child(hTop, "Propiedades");
    EXPECT_EQ(Children(Child(hProps, "Principal")).front(), "Anchura Ventana: 250 Å");
    EXPECT_EQ(Children(Child(hProps, "Átomos")), (std::vector<std::string>{"Si (Z=14, M=27.9769)"}));
    EXPECT_EQ(Children(Child(hProps, "Material Blanco")), (std::vector<std::string>{"Capa 1", "Capa 2"}));
    std::vector<std::string> after;
    Subtree(hTop, after);
    // Looks through the whole branch, not just the place where the line belongs, so an old line
    // left anywhere is found. "Principal" appearing once shows that the sections were replaced and
    // not added a second time.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Anchura Ventana: 100 Å"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Principal"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "B  (Z= 5, M=11.0093)"), 0);
}

// Results and graphs: one node each, sorted by text, gone with their
// object, renamed with it; repeated updates add nothing.
TEST_F(SimTree, ResultsAndGraphsFollowTheirLists) {
    // Code 3 brings the result nodes in line with m_Results and code 4 the graph nodes with
    // m_Graphs. Both match nodes to objects through the address in the item data.
    CSimulation* sim = NewSimulation("Boro en Si");
    Tree().AddSimulation(sim);
    HTREEITEM hTop = Tree().FindSimulation(sim);
    HTREEITEM hFiles = Child(hTop, "Ficheros"), hGraphs = Child(hTop, "Gráficas");
    CObList& results = sim->m_pResults->m_Results;
    auto* profile = new CSimResult("perfil.dat");
    auto* damage = new CSimResult("dañado.dat");
    results.AddTail(profile);
    results.AddTail(damage);
    Tree().UpdateSimulation(sim, 3);
    // The second call has nothing new to add and must not produce duplicates.
    Tree().UpdateSimulation(sim, 3);
    // "perfil.dat" was added first but comes second: the nodes are ordered by text, not by their
    // place in the list.
    EXPECT_EQ(Children(hFiles), (std::vector<std::string>{"dañado.dat", "perfil.dat"}));
    EXPECT_EQ(Children(Child(hFiles, "perfil.dat")), (std::vector<std::string>{"Ver Contenido", "Crear Gráfica"}));
    EXPECT_EQ(Tree().GetItemData(Child(hFiles, "perfil.dat")), W(profile));

    // After the delete, and until the update, a node still carries the old address. The update may
    // therefore only compare that address with the list and must not read through it.
    results.RemoveAt(results.Find(damage));
    delete damage;
    // The same object under a new name has to keep a single node with the new text.
    profile->m_strFileName = "perfil2.dat";
    results.AddTail(new CSimResult("amorfo.dat"));
    Tree().UpdateSimulation(sim, 3);
    EXPECT_EQ(Children(hFiles), (std::vector<std::string>{"amorfo.dat", "perfil2.dat"}));

    CObList& graphs = sim->m_pGraphs->m_Graphs;
    auto* g1 = new CGraph;
    g1->m_strName = "Graphic 0001";
    auto* g0 = new CGraph;
    g0->m_strName = "Graphic 0000";
    graphs.AddTail(g1);
    graphs.AddTail(g0);
    // The full update with code 1 follows the graph update to show that it also leaves one node
    // for each graph and result.
    Tree().UpdateSimulation(sim, 4);
    Tree().UpdateSimulation(sim, 1);
    EXPECT_EQ(Children(hGraphs), (std::vector<std::string>{"Graphic 0000", "Graphic 0001"}));
    EXPECT_EQ(Children(hFiles).size(), 2u);
    // Renames one graph and removes the other in a single update. The remaining node must still
    // carry the address of g1.
    g1->m_strName = "Perfil de boro";
    graphs.RemoveAt(graphs.Find(g0));
    delete g0;
    Tree().UpdateSimulation(sim, 4);
    EXPECT_EQ(Children(hGraphs), (std::vector<std::string>{"Perfil de boro"}));
    EXPECT_EQ(Tree().GetItemData(Tree().GetChildItem(hGraphs)), W(g1));
}

// Removal takes the whole branch; the order follows the list's comparison
// function and key.
TEST_F(SimTree, RemovalAndOrder) {
    CSimulation* a = NewSimulation("Beta");
    CSimulation* b = NewSimulation("alfa");
    CSimulation* c = NewSimulation("Gamma");
    for (CSimulation* s : {a, b, c}) Tree().AddSimulation(s);
    // The three simulations differ only in name, so their branches have the same number of nodes
    // and a third of the total is one branch with its top node.
    const UINT perBranch = Tree().GetCount() / 3;

    struct ByName {
        // The tree passes the item data of two top nodes, which are simulation addresses, and
        // hands the key through unchanged. A key of 100 or more reverses the order. Ignoring case
        // matters here: compared by character code, "Beta" would come before "alfa".
        static int CALLBACK Compare(LPARAM l1, LPARAM l2, LPARAM key) {
            const int r = reinterpret_cast<CSimulation*>(l1)->m_strName.CompareNoCase(
                reinterpret_cast<CSimulation*>(l2)->m_strName);
            return key >= 100 ? -r : r;
        }
    };
    Tree().SortSimulations(ByName::Compare, 0);
    EXPECT_EQ(Children(TVI_ROOT), (std::vector<std::string>{"alfa", "Beta", "Gamma"}));
    Tree().SortSimulations(ByName::Compare, 100);
    EXPECT_EQ(Children(TVI_ROOT), (std::vector<std::string>{"Gamma", "Beta", "alfa"}));
    // Goes from a simulation to one of its deep nodes and back again, which shows that
    // GetSimulationOf climbs to the top of the right branch.
    EXPECT_EQ(Tree().GetSimulationOf(Tree().FindCode(Tree().FindSimulation(b), kNodeStdErr)), b);

    Tree().RemoveSimulation(a);
    // Removing a simulation that has no branch any more, or null, must do nothing. The simulation
    // object is still alive in m_sims, since only its nodes were removed.
    Tree().RemoveSimulation(a);
    Tree().RemoveSimulation(nullptr);
    EXPECT_EQ(Children(TVI_ROOT), (std::vector<std::string>{"Gamma", "alfa"}));
    EXPECT_EQ(Tree().GetCount(), 2 * perBranch);
}

TEST_F(SimTree, DoubleClicksAskTheMainFrame) {
    CSimulation* sim = NewSimulation("Boro en Si");
    NewSimulation("Otra");
    // The other simulation is added first, so the one under test is not the first branch. An
    // action that took the root item instead of the selected node's own branch would name the
    // wrong simulation.
    Tree().AddSimulation(m_sims[1].get());
    Tree().AddSimulation(sim);
    auto* result = new CSimResult("perfil.dat");
    sim->m_pResults->m_Results.AddTail(result);
    auto* graph = new CGraph;
    graph->m_strName = "Graphic 0000";
    sim->m_pGraphs->m_Graphs.AddTail(graph);
    // Code 1 brings in the result and the graph that were put into the lists after the branch was
    // built.
    Tree().UpdateSimulation(sim, 1);
    HTREEITEM hTop = Tree().FindSimulation(sim);
    HTREEITEM hProps = Child(hTop, "Propiedades");
    HTREEITEM hResult = Child(Child(hTop, "Ficheros"), "perfil.dat");

    // A node and the messages its double-click must cause; an empty list means none at all.
    // WM_SIM_EDIT carries the page in wParam and the simulation in lParam, while the others carry
    // the simulation in wParam.
    struct Case {
        HTREEITEM item;
        std::vector<Message> expected;
    };
    const Case cases[] = {
        {Tree().GetChildItem(Child(hProps, "Principal")), {{WM_SIM_EDIT, 0, L(sim)}}},
        {Tree().GetChildItem(Tree().GetChildItem(Child(hProps, "Átomos"))), {{WM_SIM_EDIT, 1, L(sim)}}},
        {Tree().GetChildItem(Tree().GetChildItem(Child(hProps, "Material Blanco"))), {{WM_SIM_EDIT, 2, L(sim)}}},
        {Tree().GetChildItem(Child(hProps, "Avanzado 2")), {{WM_SIM_EDIT, 8, L(sim)}}},
        {Child(Child(hTop, "Salida"), "Standard"), {{WM_SIM_SHOWOUTPUT, W(sim), 1}}},
        {Child(Child(hTop, "Salida"), "Error"), {{WM_SIM_SHOWOUTPUT, W(sim), 2}}},
        {Child(hResult, "Ver Contenido"), {{WM_SIM_OPENRESULT, W(sim), L(result)}}},
        {Tree().GetChildItem(Child(hTop, "Gráficas")), {{WM_SIM_OPENGRAPH, W(sim), L(graph)}}},
        // Headings, the simulation, a result and an element do nothing.
        {hTop, {}},
        {hProps, {}},
        {hResult, {}},
        {Tree().GetChildItem(Child(hProps, "Átomos")), {}},
        {Child(hTop, "Gráficas"), {}},
    };
    for (const Case& c : cases) {
        // A null item means that the lookup by text failed, which would otherwise pass for a node
        // that does nothing.
        ASSERT_NE(c.item, nullptr);
        DoubleClick(c.item);
        EXPECT_EQ(TakeMessages(), c.expected) << Text(c.item);
    }

    // "Crear Gráfica": a graph of the result's file, listed (and kept with
    // the simulation) then opened; cancelled in its dialog, nothing.
    HTREEITEM hMake = Child(hResult, "Crear Gráfica");
    // g_confirmCurve is still false, so this is the cancelled case: the dialog was given the file,
    // yet no graph is listed and no message is sent.
    DoubleClick(hMake);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(g_curveFile, "C:\\zor\\sims\\resultados\\perfil.dat");
    EXPECT_EQ(sim->m_pGraphs->m_Graphs.GetCount(), 1);
    g_confirmCurve = true;
    DoubleClick(hMake);
    ASSERT_EQ(sim->m_pGraphs->m_Graphs.GetCount(), 2);
    // The order is part of the check: the main frame hears of the changed list before it is asked
    // to open the new graph, which is the last one in the list.
    EXPECT_EQ(TakeMessages(), (std::vector<Message>{{WM_SIM_GRAPHS, W(sim), 0},
                                                    {WM_SIM_OPENGRAPH, W(sim), L(sim->m_pGraphs->m_Graphs.GetTail())}}));

    // A result deleted before the tree heard of it is not used.
    sim->m_pResults->m_Results.RemoveAll();
    // The tree is not updated, so the result's node and its two children still exist and lead to
    // an address that is no longer valid. The tree has to find the address in m_Results before
    // using it.
    delete result;
    DoubleClick(Child(hResult, "Ver Contenido"));
    // g_confirmCurve is still true from above, so it is not a cancelled dialog that keeps the
    // graph count at two.
    DoubleClick(hMake);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(sim->m_pGraphs->m_Graphs.GetCount(), 2);
}

// A probe of the enabled state that a command's update handler gives.
class CProbeCmdUI : public CCmdUI {
public:
    // Stays at -1 when no update handler answers the command, which keeps "no handler" apart from
    // "disabled", 0.
    int m_nEnabled = -1;
    void Enable(BOOL bOn) override { m_nEnabled = bOn ? 1 : 0; }
};

// Asks the tree directly through OnCmdMsg, with no menu involved. The result is 1, 0 or -1 as left
// in the probe.
int Enabled(CSimTreeCtrl& tree, UINT nID) {
    CProbeCmdUI ui;
    ui.m_nID = nID;
    tree.OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
    return ui.m_nEnabled;
}

TEST_F(SimTree, CommandsActOnTheSelectedNodesSimulation) {
    CSimulation* sim = NewSimulation("Boro en Si");
    Tree().AddSimulation(sim);
    auto* result = new CSimResult("perfil.dat");
    sim->m_pResults->m_Results.AddTail(result);
    auto* graph = new CGraph;
    graph->m_strName = "Graphic 0000";
    sim->m_pGraphs->m_Graphs.AddTail(graph);
    Tree().UpdateSimulation(sim, 1);
    HTREEITEM hTop = Tree().FindSimulation(sim);
    HTREEITEM hResult = Child(Child(hTop, "Ficheros"), "perfil.dat");
    HTREEITEM hGraph = Tree().GetChildItem(Child(hTop, "Gráficas"));

    // Enabled states: 160 163 166 182 161 162 413 495, per selected node.
    const UINT ids[] = {ID_SIM_PROPERTIES, ID_SIM_REMOVE, ID_SIM_DUPLICATE,   ID_SIM_SAVEAS,
                        ID_SIM_START,      ID_SIM_STOP,   ID_SIM_DELETEGRAPH, ID_SIM_DELETERESULT};
    // The numbers in enabled follow the order of ids above, one for each command.
    struct StateCase {
        HTREEITEM item;
        bool running;
        std::vector<int> enabled;
    };
    // The first four commands need only a selected node within a branch. Start and stop exclude
    // each other by run state. Deleting a graph needs a graph node, and deleting a result works
    // from the result and from its two children, but not from the headings.
    const StateCase states[] = {
        {nullptr, false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {hTop, false, {1, 1, 1, 1, 1, 0, 0, 0}},
        {hTop, true, {1, 1, 1, 1, 0, 1, 0, 0}},
        {hGraph, false, {1, 1, 1, 1, 1, 0, 1, 0}},
        {Child(hTop, "Gráficas"), false, {1, 1, 1, 1, 1, 0, 0, 0}},
        {hResult, false, {1, 1, 1, 1, 1, 0, 0, 1}},
        {Child(hResult, "Ver Contenido"), false, {1, 1, 1, 1, 1, 0, 0, 1}},
        {Child(hResult, "Crear Gráfica"), true, {1, 1, 1, 1, 0, 1, 0, 1}},
        {Child(hTop, "Ficheros"), false, {1, 1, 1, 1, 1, 0, 0, 0}},
    };
    for (const StateCase& s : states) {
        Tree().SelectItem(s.item);
        // The state is set by hand and no run is started; only the value of m_nState matters to
        // the handlers.
        sim->m_pRun->m_nState = s.running ? CSimRun::stateRunning : CSimRun::stateStopped;
        std::vector<int> enabled;
        for (UINT id : ids) enabled.push_back(Enabled(Tree(), id));
        EXPECT_EQ(enabled, s.enabled) << (s.item != nullptr ? Text(s.item) : "no selection") << " running "
                                      << s.running;
    }
    sim->m_pRun->m_nState = CSimRun::stateStopped;

    // Nothing selected: no command does anything (but a new simulation).
    Tree().SelectItem(nullptr);
    // The commands are sent straight to the tree, past the disabled menu entries, so the handlers
    // have to check the selection themselves.
    for (UINT id : {ID_SIM_PROPERTIES, ID_SIM_REMOVE, ID_SIM_DUPLICATE, ID_SIM_START, ID_SIM_STOP, ID_SIM_DELETEGRAPH,
                    ID_SIM_DELETERESULT})
        Tree().SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(TakeMessages().empty());
    // A new simulation needs no selection. The tree passes the command on to the main frame as a
    // WM_COMMAND, where the recording frame catches it.
    Tree().SendMessage(WM_COMMAND, ID_SIM_NEW, 0);
    EXPECT_EQ(TakeMessages(), (std::vector<Message>{{WM_COMMAND, ID_SIM_NEW, 0}}));

    // From a line deep in the branch, the commands name its simulation.
    Tree().SelectItem(Tree().GetChildItem(Child(Child(hTop, "Propiedades"), "Dañado")));
    Tree().SendMessage(WM_COMMAND, ID_SIM_PROPERTIES, 0);
    Tree().SendMessage(WM_COMMAND, ID_SIM_REMOVE, 0);
    Tree().SendMessage(WM_COMMAND, ID_SIM_DUPLICATE, 0);
    Tree().SendMessage(WM_COMMAND, ID_SIM_START, 0);
    Tree().SendMessage(WM_COMMAND, ID_SIM_STOP, 0);          // not running: nothing
    Tree().SendMessage(WM_COMMAND, ID_SIM_DELETEGRAPH, 0);   // not a graph: nothing
    Tree().SendMessage(WM_COMMAND, ID_SIM_DELETERESULT, 0);  // not a result: nothing
    // Seven commands were sent and four messages are expected, in the order sent. Properties opens
    // page 0 although the selected line belongs to the damage section. Edit and close carry the
    // simulation in lParam, copy and run in wParam.
    EXPECT_EQ(
        TakeMessages(),
        (std::vector<Message>{
            {WM_SIM_EDIT, 0, L(sim)}, {WM_SIM_CLOSE, 0, L(sim)}, {WM_SIM_COPY, W(sim), 0}, {WM_SIM_RUN, W(sim), 0}}));
    // The mirror case: now starting does nothing and stopping gets through, so one message is
    // expected from two commands.
    sim->m_pRun->m_nState = CSimRun::stateRunning;
    Tree().SendMessage(WM_COMMAND, ID_SIM_START, 0);  // running: nothing
    Tree().SendMessage(WM_COMMAND, ID_SIM_STOP, 0);
    sim->m_pRun->m_nState = CSimRun::stateStopped;
    EXPECT_EQ(TakeMessages(), (std::vector<Message>{{WM_SIM_STOP, W(sim), 0}}));

    // Deleting a graph names it; deleting a result from one of its two
    // children names the result.
    Tree().SelectItem(hGraph);
    // The tree only asks for the deletion, and the recording frame does not carry it out. That is
    // why the same result can be named twice below.
    Tree().SendMessage(WM_COMMAND, ID_SIM_DELETEGRAPH, 0);
    Tree().SelectItem(Child(hResult, "Crear Gráfica"));
    Tree().SendMessage(WM_COMMAND, ID_SIM_DELETERESULT, 0);
    Tree().SelectItem(hResult);
    Tree().SendMessage(WM_COMMAND, ID_SIM_DELETERESULT, 0);
    EXPECT_EQ(TakeMessages(), (std::vector<Message>{{WM_SIM_DELETEGRAPH, W(sim), L(graph)},
                                                    {WM_SIM_DELETERESULT, W(sim), L(result)},
                                                    {WM_SIM_DELETERESULT, W(sim), L(result)}}));
}

// A right click selects the node under the mouse and opens the whole menu
// of a simulation as the library's pop-up, whose commands come back to
// the tree.
TEST_F(SimTree, ContextMenuOnTheNodeUnderTheMouse) {
    // Covers four ways to the menu: a message with a point on a node, one with a point on empty
    // space, one from the keyboard and a real click. Each leaves no pop-up open for the next.
    CSimulation* sim = NewSimulation("Boro en Si");
    Tree().AddSimulation(sim);
    auto* graph = new CGraph;
    graph->m_strName = "Graphic 0000";
    sim->m_pGraphs->m_Graphs.AddTail(graph);
    Tree().UpdateSimulation(sim, 4);
    HTREEITEM hTop = Tree().FindSimulation(sim);
    HTREEITEM hGraphs = Child(hTop, "Gráficas");
    // A node inside a collapsed parent has no rectangle, so both levels above the graph are opened
    // before GetItemRect is called.
    Tree().Expand(hTop, TVE_EXPAND);
    Tree().Expand(hGraphs, TVE_EXPAND);
    HTREEITEM hGraph = Tree().GetChildItem(hGraphs);
    UiPump();

    CRect rect;
    ASSERT_TRUE(Tree().GetItemRect(hGraph, rect, TRUE));
    CPoint pt = rect.CenterPoint();
    // WM_CONTEXTMENU carries screen coordinates, while GetItemRect returns client ones.
    Tree().ClientToScreen(&pt);
    Tree().SendMessage(WM_CONTEXTMENU, W(Tree().m_hWnd), MAKELPARAM(pt.x, pt.y));
    UiPump();
    EXPECT_EQ(Tree().GetSelectedItem(), hGraph);
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    ASSERT_NE(pPopup, nullptr);
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    // The total is fixed at 13 entries, of which ten are the commands looked up next.
    EXPECT_EQ(pBar->GetCount(), 13);
    for (UINT id : {ID_SIM_PROPERTIES, ID_SIM_START, ID_SIM_STOP, ID_SIM_REMOVE, ID_SIM_NEW, ID_SIM_SAVEAS,
                    ID_SIM_DUPLICATE, ID_SIM_REPLICATE, ID_SIM_DELETERESULT, ID_SIM_DELETEGRAPH})
        EXPECT_GE(pBar->CommandToIndex(id), 0) << id;
    auto disabled = [&](UINT id) { return (pBar->GetButton(pBar->CommandToIndex(id))->m_nStyle & 0x40000) != 0; };
    // Shows that the states follow the node just selected by the right click: a graph is selected,
    // so only the deletion of a graph is offered, and a stopped simulation can be started but not
    // stopped.
    EXPECT_FALSE(disabled(ID_SIM_DELETEGRAPH));
    EXPECT_TRUE(disabled(ID_SIM_DELETERESULT));
    EXPECT_TRUE(disabled(ID_SIM_STOP));
    EXPECT_FALSE(disabled(ID_SIM_START));
    UiPump();  // a capture of the screen hands this thread's painting over itself
    UiCapture(::GetDesktopWindow()).SavePng("sim_tree_context_menu");

    // The chosen command has to travel back from the pop-up to the tree, which turns it into the
    // request with the graph's address for the main frame.
    pPopup->ChooseCommand(ID_SIM_DELETEGRAPH);
    UiPump();
    EXPECT_EQ(TakeMessages(), (std::vector<Message>{{WM_SIM_DELETEGRAPH, W(sim), L(graph)}}));
    if (CKivPPopupMenu::m_pActivePopupMenu != nullptr) CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
    UiPump();

    // Below the last node: no node is selected.
    CRect client;
    Tree().GetClientRect(client);
    // A point near the lower left corner. Only the simulation and its graphs heading were
    // expanded, which leaves the lower part of the pane empty.
    CPoint empty(client.left + 5, client.bottom - 5);
    Tree().ClientToScreen(&empty);
    Tree().SendMessage(WM_CONTEXTMENU, W(Tree().m_hWnd), MAKELPARAM(empty.x, empty.y));
    UiPump();
    EXPECT_EQ(Tree().GetSelectedItem(), nullptr);
    // Only the cleared selection is checked for this case; a pop-up is closed if one was opened.
    if (CKivPPopupMenu::m_pActivePopupMenu != nullptr) CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
    UiPump();

    // From the keyboard (no point): the menu acts on the selected node.
    Tree().SelectItem(hGraph);
    // A position of -1, -1 is the Windows sign for a context menu asked for from the keyboard. It
    // must not be taken for a point on the screen, which would clear the selection.
    Tree().SendMessage(WM_CONTEXTMENU, W(Tree().m_hWnd), MAKELPARAM(-1, -1));
    UiPump();
    EXPECT_EQ(Tree().GetSelectedItem(), hGraph);
    ASSERT_NE(CKivPPopupMenu::m_pActivePopupMenu, nullptr);
    CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
    UiPump();

    // A real right click on the simulation's node: the tree's notification
    // opens the menu where the mouse is.
    Tree().SelectItem(nullptr);
    ASSERT_TRUE(Tree().GetItemRect(hTop, rect, TRUE));
    ::SetCursorPos(pt.x, pt.y);  // anywhere but the node
    // Kept in two forms: client coordinates for the click, and screen coordinates for the cursor
    // and for the comparison with the menu's position.
    CPoint ptTop = rect.CenterPoint();
    CPoint ptTopScreen = ptTop;
    Tree().ClientToScreen(&ptTopScreen);
    ::SetCursorPos(ptTopScreen.x, ptTopScreen.y);
    UiPump();
    UiClick(Tree().m_hWnd, ptTop.x, ptTop.y, true);
    // The menu and the selection may arrive at different moments, so the wait needs both. They are
    // checked again below because the wait can also end by running out of time.
    UiPumpUntil([&] { return CKivPPopupMenu::m_pActivePopupMenu != nullptr && Tree().GetSelectedItem() == hTop; },
                3000);
    EXPECT_EQ(Tree().GetSelectedItem(), hTop);
    ASSERT_NE(CKivPPopupMenu::m_pActivePopupMenu, nullptr);
    CRect rectMenu;
    CKivPPopupMenu::m_pActivePopupMenu->GetWindowRect(rectMenu);
    // Compares only the left edge with the mouse position, allowing two pixels for the menu's
    // border.
    EXPECT_LE(std::abs(rectMenu.left - ptTopScreen.x), 2) << rectMenu.left << " " << ptTopScreen.x;
    CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
    UiPump();
}

// Updates stay inside the simulation's own branch: a branch that lost its
// "Ficheros" node does not fill another simulation's.
TEST_F(SimTree, UpdatesStayInsideTheirBranch) {
    CSimulation* a = NewSimulation("Primera");
    CSimulation* b = NewSimulation("Segunda");
    Tree().AddSimulation(a);
    Tree().AddSimulation(b);
    HTREEITEM hA = Tree().FindSimulation(a), hB = Tree().FindSimulation(b);
    // Takes two nodes out by hand, which leaves the first branch without a place for results and
    // graphs while the second one, right after it, still has its own.
    Tree().DeleteItem(Child(hA, "Ficheros"));
    Tree().DeleteItem(Child(hA, "Gráficas"));
    a->m_pResults->m_Results.AddTail(new CSimResult("perfil.dat"));
    auto* graph = new CGraph;
    graph->m_strName = "Graphic 0000";
    a->m_pGraphs->m_Graphs.AddTail(graph);
    // The full update now has a result and a graph to show for the first simulation but no heading
    // to put them under.
    Tree().UpdateSimulation(a, 1);
    EXPECT_TRUE(Children(Child(hB, "Ficheros")).empty());
    EXPECT_TRUE(Children(Child(hB, "Gráficas")).empty());
    // The search must stop at the end of the branch instead of going on to the next top node,
    // where it would find the other simulation's heading. The update does not create the heading
    // again either.
    EXPECT_EQ(Tree().FindCode(hA, kNodeFiles), nullptr);
    EXPECT_EQ(Tree().FindCode(hA, kNodeRunState), nullptr);
}

// The pane: the tree at (1, 1) with a one-pixel frame of the shadow
// colour around it; the per-simulation pane is a kind of shared pane.
TEST_F(SimTree, PaneHoldsTheTreeInsideAFrame) {
    CRect client, tree;
    m_pBar->GetClientRect(client);
    Tree().GetWindowRect(tree);
    // GetWindowRect gives screen coordinates, which are converted so that they can be compared
    // with the pane's client area.
    m_pBar->ScreenToClient(tree);
    // The right and bottom edges of a rectangle are exclusive. In a client area 320 wide the tree
    // runs from 1 to 319 and covers columns 1 to 318, which leaves columns 0 and 319 for the
    // frame.
    EXPECT_EQ(tree, CRect(1, 1, client.Width() - 1, client.Height() - 1));
    // Paints the pane and its children at once, so that the capture does not see an area still
    // waiting to be drawn.
    m_pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    UiCapture shot(m_pBar->m_hWnd);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // The capture is of the whole window: the client area starts below the
    // caption.
    CPoint origin(0, 0);
    m_pBar->ClientToScreen(&origin);
    CRect window;
    m_pBar->GetWindowRect(window);
    // Offset of the client area inside the window. It is added to the sample points when the
    // capture includes the caption and borders.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    // An equal width means that the capture starts at the client area, so no offset is needed.
    // Either way one pixel is taken halfway down the left edge and one halfway along the top edge.
    if (shot.Width() == client.Width()) {
        EXPECT_EQ(shot.Pixel(0, client.Height() / 2), shadow);
        EXPECT_EQ(shot.Pixel(client.Width() / 2, 0), shadow);
    } else {
        EXPECT_EQ(shot.Pixel(dx, dy + client.Height() / 2), shadow);
        EXPECT_EQ(shot.Pixel(dx + client.Width() / 2, dy), shadow);
    }

    EXPECT_STREQ(RUNTIME_CLASS(CSimTreeCtrl)->m_lpszClassName, "CSimTreeCtrl");
    EXPECT_STREQ(RUNTIME_CLASS(CWorkSpaceBar2)->m_lpszClassName, "CWorkSpaceBar2");
    EXPECT_STREQ(RUNTIME_CLASS(CWorkSpaceBarX)->m_lpszClassName, "CWorkSpaceBarX");
    auto* pX = new CWorkSpaceBarX;
    ASSERT_TRUE(
        pX->Create("\xC1rbol de simulaciones", m_pFrame, CRect(0, 0, 200, 200), TRUE, 32793, 0x56001440, 0x20, 15));
    // The relation holds in one direction only: the per-simulation pane counts as a shared pane,
    // but the shared pane is not a per-simulation one.
    EXPECT_TRUE(pX->IsKindOf(RUNTIME_CLASS(CWorkSpaceBar2)));
    EXPECT_FALSE(m_pBar->IsKindOf(RUNTIME_CLASS(CWorkSpaceBarX)));
    EXPECT_NE(pX->GetTree().GetSafeHwnd(), nullptr);
    // The window is destroyed before the object is deleted, while the frame that is its parent
    // still exists.
    pX->DestroyWindow();
    delete pX;
}

}  // namespace
