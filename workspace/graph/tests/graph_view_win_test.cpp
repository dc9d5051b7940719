// The graph view in a frame with the graph control's stand-in: what it
// plots from result files (read back from the stand-in's dump file), how
// it follows changed and deleted files, its curve list, buttons and name,
// its layout, scrolling and minimum size, the curve columns dialog and the
// control's bitmap command. A picture of a depth profile is kept.
#include <windows.h>

#include <gtest/gtest.h>

#include "windows_path.h"

#include <dlgs.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <richedit.h>
#include <sstream>
#include <string>
#include <vector>

#include "Graph.h"
#include "GraphDoc.h"
#include "GraphPrefs.h"
#include "GraphPreviewDlg.h"
#include "GraphView.h"
#include "GraphsList.h"
#include "KivPMDIFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPToolbarButton.h"
#include "Prefs.h"
#include "SimMessages.h"
#include "SimpleGraph.h"
#include "Simulation.h"
#include "afxarch.h"
#include "afxdisp.h"
#include "afxdlgs.h"
#include "graph_ids.h"
#include "uiharness.h"

namespace {

CWinApp theApp("graph_view_win_test");

std::string g_dumpPath;
std::string g_dir;  // a folder of the test's own, with "sims\\" below it

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Dump() { return ReadFile(g_dumpPath); }

// The dump's lines that begin with the prefix.
std::vector<std::string> DumpLines(const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(Dump());
    for (std::string l; std::getline(in, l);)
        if (l.compare(0, prefix.size(), prefix) == 0) lines.push_back(l);
    return lines;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ViewEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        ASSERT_TRUE(AfxOleInit());
        AfxEnableControlContainer();
        UiSetFixedSysColors();
        HMODULE hOcx = ::LoadLibraryA(zor_windows_path(ZOR_NTGRAPH_OCX).c_str());
        ASSERT_NE(hOcx, nullptr);
        auto reg = reinterpret_cast<HRESULT(WINAPI*)()>(
            reinterpret_cast<void (*)()>(::GetProcAddress(hOcx, "DllRegisterServer")));
        ASSERT_EQ(reg(), S_OK);
        char tmp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, tmp);
        g_dir = std::string(tmp) + "zor_graph_view_test\\";
        ::CreateDirectoryA(g_dir.c_str(), nullptr);
        ::CreateDirectoryA((g_dir + "sims").c_str(), nullptr);
        ::CreateDirectoryA((g_dir + "sims\\Dsi.in").c_str(), nullptr);
        g_dumpPath = g_dir + "ntgraph_dump.txt";
        ::SetEnvironmentVariableA("NTGRAPH_STUB_DUMP", g_dumpPath.c_str());
    }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new ViewEnvironment);

std::string ResultPath(const char* name) { return g_dir + "sims\\Dsi.in\\" + name; }

// Preferences of the test's own, made in its folder (they make their
// "sims" and "data" folders where they start).
CPrefs& TestPrefs() {
    static CPrefs* pPrefs = [] {
        char cwd[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, cwd);
        ::SetCurrentDirectoryA(g_dir.c_str());
        auto* p = new CPrefs;
        ::SetCurrentDirectoryA(cwd);
        return p;
    }();
    return *pPrefs;
}

// Five data lines among comments and blank lines.
const char kFiveLines[] =
    "# Depth profile\r\n"
    "# x    y     z\r\n"
    "1 10 100\r\n"
    "\r\n"
    "2\t20\t200\r\n"
    "   # a comment after blanks\r\n"
    "3 30 300\r\n"
    "  4 40 400\r\n"
    "\t\r\n"
    "5 50 500\r\n";

CSimpleGraph* NewCurve(const std::string& path, int x, int y, COLORREF line = RGB(200, 0, 0)) {
    auto* curve = new CSimpleGraph;
    curve->SetFilePath(path.c_str());
    curve->m_nXColumn = x;
    curve->m_nYColumn = y;
    curve->m_crLine = line;
    return curve;
}

// Answers the next dialogs this thread activates, one step each: a step
// gets the dialog's window (filled by then) and presses what it likes.
class DialogScript {
public:
    explicit DialogScript(std::vector<std::function<void(HWND)>> steps) : m_steps(std::move(steps)) {
        s_self = this;
        m_hook = ::SetWindowsHookExA(WH_CBT, &DialogScript::Hook, nullptr, ::GetCurrentThreadId());
    }
    ~DialogScript() {
        ::UnhookWindowsHookEx(m_hook);
        s_self = nullptr;
    }
    size_t Done() const { return m_next; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        DialogScript* self = s_self;
        if (self != nullptr && code == HCBT_ACTIVATE && self->m_next < self->m_steps.size()) {
            HWND hWnd = reinterpret_cast<HWND>(wParam);
            char cls[16] = {};
            ::GetClassNameA(hWnd, cls, sizeof cls);
            // Dialogs only, and not the message boxes (their text is 0xFFFF).
            if (std::string(cls) == "#32770" && ::GetDlgItem(hWnd, 0xFFFF) == nullptr)
                self->m_steps[self->m_next++](hWnd);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline DialogScript* s_self = nullptr;
    HHOOK m_hook = nullptr;
    std::vector<std::function<void(HWND)>> m_steps;
    size_t m_next = 0;
};

// The columns dialog answered with these texts and OK; the file dialog
// with a file name and OK.
std::function<void(HWND)> Columns(const char* x, const char* y, std::string* pCaption = nullptr) {
    return [=](HWND h) {
        if (pCaption != nullptr) *pCaption = UiWindowText(h);
        ::SetDlgItemTextA(h, IDC_PREVIEW_XCOLUMN, x);
        ::SetDlgItemTextA(h, IDC_PREVIEW_YCOLUMN, y);
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    };
}

std::function<void(HWND)> FileName(const std::string& name) {
    return [=](HWND h) {
        HWND hName = ::GetDlgItem(h, cmb13);
        if (hName == nullptr) hName = ::GetDlgItem(h, edt1);
        ::SetWindowTextA(hName, name.c_str());
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    };
}

// A frame that hands the minimum size to its view, as the program's MDI
// child frame does.
class CTestFrame : public CFrameWnd {
protected:
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
        CFrameWnd::OnGetMinMaxInfo(lpMMI);
        if (CView* pView = GetActiveView()) pView->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(lpMMI));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

// The main window: it hears of renamed graphs.
class CTestMain : public CWnd {
public:
    std::vector<WPARAM> m_graphsPosted;

protected:
    afx_msg LRESULT OnSimGraphs(WPARAM wParam, LPARAM) {
        m_graphsPosted.push_back(wParam);
        return 1;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestMain, CWnd)
    ON_MESSAGE(WM_SIM_GRAPHS, OnSimGraphs)
END_MESSAGE_MAP()

// One graph of a simulation shown in its own frame.
class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::DeleteFileA(g_dumpPath.c_str());
        m_sim.m_strName = "Dsi";
        m_graph = new CGraph;
        m_graph->m_strName = "Graphic 0000";
        m_sim.m_pGraphs->m_Graphs.AddTail(m_graph);
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    nullptr));
        theApp.m_pMainWnd = &m_main;
    }
    void TearDown() override {
        Close();
        theApp.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
        GraphPrefs::Use(nullptr);
    }
    // The document, frame and view as the main frame makes them.
    void Open(CGraph* pGraph, int cx = 900, int cy = 500) {
        m_doc = new CGraphDoc;
        m_doc->m_bAutoDelete = FALSE;
        m_doc->Bind(pGraph, &m_sim);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CGraphView);
        context.m_pCurrentDoc = m_doc;
        m_frame = new CTestFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Dsi - Graphic 0000", WS_OVERLAPPEDWINDOW, CRect(20, 20, 20 + cx, 20 + cy),
                                    nullptr, nullptr, 0, &context));
        m_frame->InitialUpdateFrame(m_doc, TRUE);
        UiPump();
        m_view = static_cast<CGraphView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        ASSERT_TRUE(m_view->IsKindOf(RUNTIME_CLASS(CGraphView)));
    }
    void Close() {
        if (m_frame != nullptr) m_frame->DestroyWindow();
        m_frame = nullptr;
        m_view = nullptr;
        delete m_doc;
        m_doc = nullptr;
        UiPump();
    }
    std::vector<std::string> ListTexts() {
        std::vector<std::string> texts;
        CHScrollCheckListBox& list = m_view->GetCurveList();
        for (int i = 0; i < list.GetCount(); i++) {
            CString s;
            list.GetText(i, s);
            texts.emplace_back(static_cast<LPCTSTR>(s));
        }
        return texts;
    }
    CRect ChildRect(UINT nID) {
        CRect r;
        m_view->GetDlgItem(nID)->GetWindowRect(&r);
        m_view->ScreenToClient(&r);
        return r;
    }
    void Click(UINT nID) {
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_view->GetDlgItem(nID)->m_hWnd));
        UiPump();
    }

    CSimulation m_sim{0, 0, 0, false};
    CGraph* m_graph = nullptr;
    CGraphDoc* m_doc = nullptr;
    CTestFrame* m_frame = nullptr;
    CGraphView* m_view = nullptr;
    CTestMain m_main;
};

}  // namespace

// A graph just made shows its first curve whole: its axes come from the
// data (x 1..5 to 0..5, y 10..50 to 0..50), are kept with the graph and
// reach the control (a stored graph keeps its own: the test below).
TEST_F(GraphViewTest, AGraphJustMadeTakesItsAxesFromItsData) {
    const std::string file = ResultPath("five.dat");
    WriteFile(file, kFiveLines);
    m_graph->m_Curves.AddTail(NewCurve(file, 1, 2, RGB(10, 20, 30)));
    m_graph->m_bFitRange = true;
    Open(m_graph);
    EXPECT_FALSE(m_graph->m_bFitRange);
    EXPECT_EQ(m_graph->m_dXMin, 0);
    EXPECT_EQ(m_graph->m_dXMax, 5);
    EXPECT_EQ(m_graph->m_dYMin, 0);
    EXPECT_EQ(m_graph->m_dYMax, 50);
    EXPECT_TRUE(Has(Dump(), "range 0 5 0 50")) << Dump();
}

// Five data lines among comments and blank lines give five points; x column
// 0 gives the y values against their number; every element property and
// graph setting reaches the control; the list and the labels are filled.
TEST_F(GraphViewTest, FirstDisplayPlotsEveryCurveAndSendsTheSettings) {
    const std::string file = ResultPath("five.dat");
    WriteFile(file, kFiveLines);
    CSimpleGraph* xy = NewCurve(file, 1, 2, RGB(10, 20, 30));
    xy->m_nLineType = 3;
    xy->m_nLineWidth = 2;
    xy->m_crPoint = RGB(1, 2, 3);
    xy->m_bSolidPoints = false;
    xy->m_nPointSymbol = 4;
    CSimpleGraph* yOnly = NewCurve(file, 0, 3);
    yOnly->m_bVisible = false;
    m_graph->m_Curves.AddTail(xy);
    m_graph->m_Curves.AddTail(yOnly);
    m_graph->m_strXTitle = "Profundidad (nm)";
    m_graph->m_strYFormat = "%.1e";
    m_graph->m_dXMax = 6;
    m_graph->m_dYMax = 600;
    m_graph->m_bFlag3 = true;
    m_graph->m_nSettingB = 2;
    Open(m_graph);

    EXPECT_EQ(DumpLines("elements"), std::vector<std::string>{"elements 2 selected 1"});
    EXPECT_EQ(DumpLines("point 0"), (std::vector<std::string>{"point 0 1 10", "point 0 2 20", "point 0 3 30",
                                                              "point 0 4 40", "point 0 5 50"}));
    EXPECT_EQ(DumpLines("point 1"), (std::vector<std::string>{"point 1 0 100", "point 1 1 200", "point 1 2 300",
                                                              "point 1 3 400", "point 1 4 500"}));
    const std::string dump = Dump();
    for (const char* line :
         {"element 0 linecolor 0x1E140A pointcolor 0x030201 linetype 3 pointsymbol 4 width 2 solid 0 show 1 points 5",
          "element 1 linecolor 0x0000C8 pointcolor 0xFF0000 linetype 0 pointsymbol 2 width 1 solid 1 show 0 points 5",
          "Caption \"Graphic 0000\"", "range 0 6 0 600", "\"Profundidad (nm)\"", "\"Eje Y\"", "\"%.1e\"",
          "0xFAE6E6", "0xE0FFFF", "0xC0C0C0"})
        EXPECT_TRUE(Has(dump, line)) << line << "\nin:\n" << dump;
    EXPECT_EQ(m_view->GetGraphCtrl().GetXLog(), TRUE);
    EXPECT_EQ(m_view->GetGraphCtrl().GetYLog(), FALSE);
    EXPECT_EQ(m_view->GetGraphCtrl().GetFrameStyle(), 2);
    EXPECT_EQ(xy->m_nElement, 0);
    EXPECT_EQ(yOnly->m_nElement, 1);

    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Dsi.in\\five.dat [1:2]", "Dsi.in\\five.dat [0:3]"}));
    EXPECT_EQ(m_view->GetCurveList().GetCheck(0), 1);
    EXPECT_EQ(m_view->GetCurveList().GetCheck(1), 0);
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_NAME)->m_hWnd), "Graphic 0000");
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_NAME_LABEL)->m_hWnd), "Nombre");
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_ADD)->m_hWnd), "A\xF1" "adir");
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_DELETE)->m_hWnd), "Eliminar");
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_AXES)->m_hWnd), "Cambiar ejes");
    EXPECT_NE(m_frame->SendMessage(WM_GETICON, ICON_SMALL, 0), 0);
}

// A changed file replots its curves only (they move to the end of the
// control's elements); a deleted one is reported with message 415 and its
// curve leaves the list and the graph. The graph left without curves is
// still stored and is dropped when read back.
TEST_F(GraphViewTest, ChangedAndDeletedFilesAreReplottedOrDropped) {
    const std::string depth = ResultPath("depth.dat"), damage = ResultPath("damage.dat");
    WriteFile(depth, "1 1\n2 2\n");
    WriteFile(damage, "1 5\n2 6\n3 7\n");
    CSimpleGraph* pDepth = NewCurve(depth, 1, 2);
    CSimpleGraph* pDamage = NewCurve(damage, 1, 2);
    m_graph->m_Curves.AddTail(pDepth);
    m_graph->m_Curves.AddTail(pDamage);
    Open(m_graph);

    WriteFile(depth, "1 1\n2 2\n3 3\n4 4\n");
    EXPECT_TRUE(m_doc->FileChanged(depth.c_str()));
    EXPECT_EQ(pDamage->m_nElement, 0);
    EXPECT_EQ(pDepth->m_nElement, 1);
    EXPECT_TRUE(Has(Dump(), "elements 2 "));
    EXPECT_EQ(DumpLines("point 1").size(), 4u);
    EXPECT_EQ(DumpLines("point 0").size(), 3u);

    ::DeleteFileA(damage.c_str());
    {
        UiMessageBoxReader boxes(IDOK);
        EXPECT_TRUE(m_doc->FileChanged(damage.c_str()));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(Has(boxes.Text(), "Ha ocurrido un error al acceder al fichero " + damage + ". "))
            << boxes.Text();
        EXPECT_GT(boxes.Text().size(), std::string("Ha ocurrido un error al acceder al fichero " + damage + ". ").size());
    }
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Dsi.in\\depth.dat [1:2]"});
    ASSERT_EQ(m_graph->m_Curves.GetCount(), 1);
    EXPECT_EQ(pDepth->m_nElement, 0);
    EXPECT_TRUE(Has(Dump(), "elements 1 "));

    ::DeleteFileA(depth.c_str());
    {
        UiMessageBoxReader boxes(IDOK);
        m_doc->FileChanged(depth.c_str());
        EXPECT_EQ(boxes.Count(), 1);
    }
    EXPECT_TRUE(m_graph->m_Curves.IsEmpty());
    EXPECT_EQ(m_view->GetCurveList().GetCount(), 0);

    // Stored with the simulation while its window is open, gone once read.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_sim.m_pGraphs->Serialize(ar);
    }
    EXPECT_EQ(m_sim.m_pGraphs->m_Graphs.GetCount(), 1);
    file.SeekToBegin();
    CGraphsList loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_TRUE(loaded.m_Graphs.IsEmpty());
}

// A stored graph whose first curve's file was deleted on disk before the
// graph is opened: the file is reported once, that curve leaves the graph,
// and the window is whole (its name, labels, the other curve listed and
// plotted), with no error of the control's after the report; so it is
// with its only curve gone.
TEST_F(GraphViewTest, AFileDeletedBeforeTheGraphOpensLeavesAWholeWindow) {
    const std::string gone = ResultPath("gone.dat"), kept = ResultPath("kept.dat");
    WriteFile(kept, "1 5\n2 6\n3 7\n");
    ::DeleteFileA(gone.c_str());
    m_graph->m_Curves.AddTail(NewCurve(gone, 1, 2));
    CSimpleGraph* pKept = NewCurve(kept, 1, 2);
    m_graph->m_Curves.AddTail(pKept);
    {
        UiMessageBoxReader boxes(IDOK);
        Open(m_graph);
        ASSERT_EQ(boxes.Count(), 1) << boxes.Text(boxes.Count() - 1);
        EXPECT_TRUE(Has(boxes.Text(), "Ha ocurrido un error al acceder al fichero " + gone + ". ")) << boxes.Text();
    }
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Dsi.in\\kept.dat [1:2]"});
    ASSERT_EQ(m_graph->m_Curves.GetCount(), 1);
    EXPECT_EQ(pKept->m_nElement, 0);
    EXPECT_EQ(DumpLines("point 0").size(), 3u);
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_NAME)->m_hWnd), "Graphic 0000");
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_AXES)->m_hWnd), "Cambiar ejes");
    EXPECT_TRUE(Has(Dump(), "Caption \"Graphic 0000\"")) << Dump();
    Close();

    ::DeleteFileA(kept.c_str());
    {
        UiMessageBoxReader boxes(IDOK);
        Open(m_graph);
        ASSERT_EQ(boxes.Count(), 1) << boxes.Text(boxes.Count() - 1);
    }
    EXPECT_TRUE(m_graph->m_Curves.IsEmpty());
    EXPECT_EQ(m_view->GetCurveList().GetCount(), 0);
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_NAME)->m_hWnd), "Graphic 0000");
    EXPECT_EQ(UiWindowText(m_view->GetDlgItem(IDC_GRAPH_NAME_LABEL)->m_hWnd), "Nombre");
}

// The check box shows and hides a curve; "Eliminar" removes the selected
// one; the name box renames the graph, its window and the control's
// caption, except with an empty name; a double click reads back what the
// user set in the control. The main window hears of every change (it
// keeps the graph with its simulation), and of nothing that changed
// nothing.
TEST_F(GraphViewTest, CurveListButtonsNameAndReadBack) {
    const std::string file = ResultPath("list.dat");
    WriteFile(file, "1 2 3\n4 5 6\n");
    CSimpleGraph* first = NewCurve(file, 1, 2);
    CSimpleGraph* second = NewCurve(file, 1, 3);
    m_graph->m_Curves.AddTail(first);
    m_graph->m_Curves.AddTail(second);
    Open(m_graph);
    CHScrollCheckListBox& list = m_view->GetCurveList();

    list.SetCheck(0, 0);
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRAPH_CURVES, CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
    EXPECT_FALSE(first->m_bVisible);
    EXPECT_TRUE(Has(Dump(), "element 0 linecolor 0x0000C8 pointcolor 0xFF0000 linetype 0 pointsymbol 2 width 1 solid 1 show 0"));
    UiPump();
    EXPECT_EQ(m_main.m_graphsPosted, std::vector<WPARAM>{reinterpret_cast<WPARAM>(&m_sim)});
    m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRAPH_CURVES, CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
    UiPump();
    EXPECT_EQ(m_main.m_graphsPosted.size(), 1u) << "no check changed";

    list.SetCurSel(0);
    Click(IDC_GRAPH_DELETE);
    ASSERT_EQ(m_graph->m_Curves.GetCount(), 1);
    EXPECT_EQ(m_graph->m_Curves.GetHead(), second);
    EXPECT_EQ(second->m_nElement, 0);
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Dsi.in\\list.dat [1:3]"});
    EXPECT_TRUE(Has(Dump(), "elements 1 "));
    list.SetCurSel(-1);
    Click(IDC_GRAPH_DELETE);  // nothing selected: nothing happens
    EXPECT_EQ(m_graph->m_Curves.GetCount(), 1);
    UiPump();
    EXPECT_EQ(m_main.m_graphsPosted.size(), 2u) << "one removal";
    m_main.m_graphsPosted.clear();

    // A window of its own: GetDlgItem's wrappers go at idle time.
    CWnd name;
    name.Attach(m_view->GetDlgItem(IDC_GRAPH_NAME)->m_hWnd);
    CWnd* pName = &name;
    pName->SetWindowText("Perfil de boro");
    UiPump();
    EXPECT_STREQ(m_graph->m_strName, "Perfil de boro");
    EXPECT_STREQ(m_doc->GetTitle(), "Dsi - Perfil de boro");
    EXPECT_TRUE(Has(Dump(), "Caption \"Perfil de boro\""));
    ASSERT_EQ(m_main.m_graphsPosted.size(), 1u);
    EXPECT_EQ(m_main.m_graphsPosted[0], reinterpret_cast<WPARAM>(&m_sim));
    pName->SetWindowText("");
    UiPump();
    EXPECT_STREQ(m_graph->m_strName, "Perfil de boro");
    EXPECT_EQ(m_main.m_graphsPosted.size(), 1u);
    EXPECT_EQ(pName->SendMessage(EM_GETLIMITTEXT), 30);  // names of at most 30 characters
    name.Detach();

    // What the user changes in the control's own dialog comes back.
    CCustomGraphCtrl& g = m_view->GetGraphCtrl();
    g.SetElementIndex(0);
    g.SetElementLineColor(0x00AA00);
    g.SetElementWidth(4);
    g.SetElementShow(FALSE);
    g.SetPlotAreaColor(0x123456);
    g.SetYLog(TRUE);
    g.SetXLabel("Profundidad");
    g.SetRange(1, 2, 3, 4);
    m_view->SendMessage(WM_GRAPH_DBLCLK);
    EXPECT_EQ(second->m_crLine, 0x00AA00u);
    EXPECT_EQ(second->m_nLineWidth, 4);
    EXPECT_FALSE(second->m_bVisible);
    EXPECT_EQ(list.GetCheck(0), 0);
    EXPECT_EQ(m_graph->m_cr2, 0x123456u);
    EXPECT_TRUE(m_graph->m_bFlag4);
    EXPECT_STREQ(m_graph->m_strXTitle, "Profundidad");
    EXPECT_EQ(m_graph->m_dXMin, 1);
    EXPECT_EQ(m_graph->m_dYMax, 4);
    m_main.m_graphsPosted.clear();
    UiPump();
    // (The name box, emptied above, takes the caption back: a notice too.)
    EXPECT_FALSE(m_main.m_graphsPosted.empty());
    for (WPARAM w : m_main.m_graphsPosted) EXPECT_EQ(w, reinterpret_cast<WPARAM>(&m_sim));
}

std::string Stored(CGraphsList& list) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
    }
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Every setting makes the round trip through the control unchanged: the
// graphs stored after a read-back are the bytes stored before the window
// opened (texts with accents, colours, odd ranges and flags included).
TEST_F(GraphViewTest, ReadingBackUnchangedSettingsKeepsEveryByte) {
    const std::string file = ResultPath("bytes.dat");
    WriteFile(file, "1 2\n");
    CSimpleGraph* curve = NewCurve(file, 1, 2, 0x00FEDCBA);
    curve->m_nLineType = 4;
    curve->m_bSolidPoints = false;
    m_graph->m_Curves.AddTail(curve);
    m_graph->m_strName = "Implantaci\xF3n \xB5m";
    m_graph->m_strYTitle = "Concentraci\xF3n (cm\xB3)";
    m_graph->m_dXMin = -0.1;
    m_graph->m_dYMax = 3.0000000000000004e21;
    m_graph->m_cr4 = 0x00ABCDEF;
    m_graph->m_bFlag2 = false;
    m_graph->m_bFlag5 = true;
    m_graph->m_nSettingA = 0;
    const std::string before = Stored(*m_sim.m_pGraphs);
    Open(m_graph);
    m_view->SendMessage(WM_GRAPH_DBLCLK);
    EXPECT_EQ(Stored(*m_sim.m_pGraphs), before);
}

// "Añadir" asks for a file, then for its columns, and plots the new curve
// checked; "Cambiar Ejes" asks for new columns and plots again under the
// new name; a dialog confirmed without a change replots nothing.
TEST_F(GraphViewTest, AddAndChangeAxesGoThroughTheDialogs) {
    const std::string first = ResultPath("first.dat"), added = ResultPath("added.dat");
    WriteFile(first, "1 2\n");
    WriteFile(added, "# t  a  b\n0 1 10\n1 2 20\n2 3 30\n");
    m_graph->m_Curves.AddTail(NewCurve(first, 1, 2));
    Open(m_graph);

    std::string caption;
    {
        DialogScript script({FileName(added), Columns("1", "2", &caption)});
        Click(IDC_GRAPH_ADD);
        EXPECT_EQ(script.Done(), 2u);
    }
    EXPECT_EQ(caption, "Cambiar ejes: " + added);
    ASSERT_EQ(m_graph->m_Curves.GetCount(), 2);
    auto* curve = static_cast<CSimpleGraph*>(m_graph->m_Curves.GetTail());
    EXPECT_EQ(ListTexts().back(), "Dsi.in\\added.dat [1:2]");
    EXPECT_EQ(m_view->GetCurveList().GetCheck(1), 1);
    EXPECT_EQ(curve->m_nElement, 1);
    EXPECT_EQ(DumpLines("point 1"), (std::vector<std::string>{"point 1 0 1", "point 1 1 2", "point 1 2 3"}));
    UiPump();
    EXPECT_EQ(m_main.m_graphsPosted.size(), 1u) << "the main window hears of the new curve";

    m_view->GetCurveList().SetCurSel(1);
    {
        DialogScript script({Columns("", "3")});
        Click(IDC_GRAPH_AXES);
        EXPECT_EQ(script.Done(), 1u);
    }
    EXPECT_EQ(curve->m_nXColumn, 0);
    EXPECT_EQ(ListTexts().back(), "Dsi.in\\added.dat [0:3]");
    EXPECT_EQ(DumpLines("point 1"), (std::vector<std::string>{"point 1 0 10", "point 1 1 20", "point 1 2 30"}));
    UiPump();
    EXPECT_EQ(m_main.m_graphsPosted.size(), 2u) << "and of the changed columns";
    {
        DialogScript script({Columns("0", "3")});
        Click(IDC_GRAPH_AXES);
        EXPECT_EQ(script.Done(), 1u);
    }
    EXPECT_TRUE(Has(Dump(), "elements 2 "));
    UiPump();
    EXPECT_EQ(m_main.m_graphsPosted.size(), 2u) << "nothing changed";
}

// The curve list keeps to the right edge and the graph fills the rest; the
// frame cannot be made smaller than at first display; a scrolling view
// smaller than its form moves nothing and shows scroll bars, and the
// document's refresh switches between scrolling and fitting.
TEST_F(GraphViewTest, LayoutMinimumSizeAndScrolling) {
    Open(m_graph, 900, 520);
    CRect client;
    m_view->GetClientRect(&client);
    CRect list = ChildRect(IDC_GRAPH_CURVES), graph = ChildRect(IDC_GRAPH_CONTROL), add = ChildRect(IDC_GRAPH_ADD);
    EXPECT_EQ(list.right, client.right - 5);
    EXPECT_EQ(graph.right, list.left - 5);
    EXPECT_EQ(graph.bottom, client.bottom - 5);
    EXPECT_EQ(add.left, list.left);

    CRect frame;
    m_frame->GetWindowRect(&frame);
    MINMAXINFO mmi = {};
    m_frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, frame.Width());
    EXPECT_EQ(mmi.ptMinTrackSize.y, frame.Height());

    m_frame->SetWindowPos(nullptr, 0, 0, 1100, 700, SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    m_view->GetClientRect(&client);
    list = ChildRect(IDC_GRAPH_CURVES);
    EXPECT_EQ(list.right, client.right - 5);
    EXPECT_EQ(ChildRect(IDC_GRAPH_CONTROL).bottom, client.bottom - 5);
    EXPECT_EQ(ChildRect(IDC_GRAPH_AXES).left, list.left);

    // Scrolling: smaller than the form, nothing moves and bars appear.
    m_doc->Refresh(TRUE);
    EXPECT_TRUE(m_view->IsScrolling());
    const CRect before = ChildRect(IDC_GRAPH_CURVES);
    const CSize form = m_view->GetFormSize();
    m_view->SetWindowPos(nullptr, 0, 0, form.cx / 2, form.cy / 2, SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    EXPECT_EQ(ChildRect(IDC_GRAPH_CURVES), before);
    EXPECT_TRUE(m_view->GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(m_view->GetStyle() & WS_VSCROLL);
    // Fitting: no bars, the controls follow the window.
    m_doc->Refresh(FALSE);
    UiPump();
    EXPECT_FALSE(m_view->IsScrolling());
    EXPECT_FALSE(m_view->GetStyle() & WS_HSCROLL);
    m_view->GetClientRect(&client);
    EXPECT_EQ(ChildRect(IDC_GRAPH_CURVES).right, client.right - 5);
}

// The form answers the dialog keys: Tab goes from control to control.
TEST_F(GraphViewTest, TabMovesThroughTheForm) {
    Open(m_graph);
    m_frame->ShowWindow(SW_SHOW);
    m_frame->SetForegroundWindow();
    // The frame's activation comes back from the display late under Wine.
    UiPumpUntil([this] { return ::GetForegroundWindow() == m_frame->m_hWnd; }, 3000);
    HWND hAdd = m_view->GetDlgItem(IDC_GRAPH_ADD)->m_hWnd;
    ::SetFocus(hAdd);
    ASSERT_EQ(::GetFocus(), hAdd);
    UiKey(hAdd, VK_TAB);
    EXPECT_EQ(::GetFocus(), m_view->GetDlgItem(IDC_GRAPH_DELETE)->m_hWnd);
    UiKey(::GetFocus(), VK_TAB, false, true);
    EXPECT_EQ(::GetFocus(), hAdd);
}

// With the preference set, a view opened smaller than its form scrolls.
TEST_F(GraphViewTest, ThePreferenceMakesANewViewScroll) {
    TestPrefs().ScrollGraphView = true;
    GraphPrefs::Use(&TestPrefs());
    Open(m_graph, 400, 250);
    EXPECT_TRUE(m_view->IsScrolling());
    EXPECT_TRUE(m_view->GetStyle() & WS_HSCROLL);
    // The controls stay where the form put them.
    CRect list = ChildRect(IDC_GRAPH_CURVES);
    EXPECT_GT(list.right, 400);
    TestPrefs().ScrollGraphView = false;
}

// A document without a graph shows an empty, disabled form and no command
// or notice reaches a graph.
TEST_F(GraphViewTest, AViewWithoutAGraphDoesNothing) {
    Open(nullptr);
    EXPECT_FALSE(m_view->GetDlgItem(IDC_GRAPH_ADD)->IsWindowEnabled());
    EXPECT_FALSE(m_view->GetDlgItem(IDC_GRAPH_NAME)->IsWindowEnabled());
    Click(IDC_GRAPH_ADD);
    Click(IDC_GRAPH_DELETE);
    Click(IDC_GRAPH_AXES);
    m_view->GetDlgItem(IDC_GRAPH_NAME)->SetWindowText("x");
    m_view->SendMessage(WM_GRAPH_DBLCLK);
    m_doc->Refresh(TRUE);
    m_doc->UpdateAllViews(nullptr, reinterpret_cast<LPARAM>("C:\\x.dat"));
    EXPECT_FALSE(m_doc->FileChanged("C:\\x.dat"));
    EXPECT_TRUE(Has(Dump(), "elements 0 ") || Dump().empty());
    EXPECT_TRUE(m_main.m_graphsPosted.empty());
}

// "Guardar como Bitmap..." asks for a name and writes the plot there.
TEST_F(GraphViewTest, SaveAsBitmapWritesTheFile) {
    const std::string file = ResultPath("bmp.dat");
    WriteFile(file, "0 0\n50 80\n100 20\n");
    m_graph->m_Curves.AddTail(NewCurve(file, 1, 2));
    Open(m_graph);
    const std::string bmp = g_dir + "graph.bmp";
    ::DeleteFileA(bmp.c_str());
    {
        DialogScript script({FileName(bmp)});
        m_view->GetGraphCtrl().SendMessage(WM_COMMAND, ID_GRAPH_SAVEBITMAP);
        EXPECT_EQ(script.Done(), 1u);
    }
    const std::string bytes = ReadFile(bmp);
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    ::DeleteFileA(bmp.c_str());
}

// The context menu is the library's pop-up with the three commands of menu
// 491, in the library's frame; a chosen command reaches the control.
TEST_F(GraphViewTest, ContextMenuIsTheLibrarysPopup) {
    const std::string file = ResultPath("menu.dat");
    WriteFile(file, "0 0\n1 1\n");
    m_graph->m_Curves.AddTail(NewCurve(file, 1, 2));
    Open(m_graph);
    CCustomGraphCtrl& g = m_view->GetGraphCtrl();
    // Outside the library's frame: no menu.
    g.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(g.m_hWnd), MAKELPARAM(100, 100));
    UiPump();
    EXPECT_EQ(CKivPPopupMenu::m_pActivePopupMenu, nullptr);

    auto* pMain = new CKivPMDIFrameWnd;
    ASSERT_TRUE(pMain->Create(nullptr, "Tesmor GUI", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    theApp.m_pMainWnd = pMain;
    g.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(g.m_hWnd), MAKELPARAM(100, 100));
    UiPump();
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    ASSERT_NE(pPopup, nullptr);
    std::vector<std::pair<UINT, std::string>> items;
    for (int i = 0; i < pPopup->GetMenuItemCount(); i++)
        items.emplace_back(pPopup->GetMenuItem(i)->m_nID, static_cast<LPCTSTR>(pPopup->GetMenuItem(i)->m_strText));
    EXPECT_EQ(items, (std::vector<std::pair<UINT, std::string>>{{ID_GRAPH_COPY, "Copiar al Portapapeles"},
                                                                {ID_GRAPH_SAVEBITMAP, "Guardar como Bitmap..."},
                                                                {ID_GRAPH_PRINT, "Imprimir..."}}));
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    EXPECT_TRUE(pPopup->SendCommand(ID_GRAPH_COPY));
    UiPump();
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_DIB));
    if (CKivPPopupMenu::m_pActivePopupMenu != nullptr) CKivPPopupMenu::m_pActivePopupMenu->DestroyWindow();
    UiPump();
    theApp.m_pMainWnd = &m_main;
    pMain->DestroyWindow();
    UiPump();
}

// A depth profile as a user sees it.
TEST_F(GraphViewTest, DepthProfileScreenshot) {
    const std::string file = ResultPath("Histo1D.dat");
    std::string text = "# Boro 2 keV en silicio\r\n# profundidad(nm) concentracion(cm-3) error\r\n";
    char line[96];
    for (int i = 0; i <= 60; i++) {
        const double x = i * 2.5, mu = 45, s = 22;
        const double c = 4e20 * std::exp(-(x - mu) * (x - mu) / (2 * s * s)) + 2e18 * std::exp(-x / 40);
        std::snprintf(line, sizeof line, "%g %g %g\r\n", x, c, c * 0.05);
        text += line;
    }
    WriteFile(file, text);
    m_graph->m_strName = "Perfil de profundidad";
    m_graph->m_strXTitle = "Profundidad (nm)";
    m_graph->m_strYTitle = "Concentraci\xF3n (cm-3)";
    m_graph->m_dXMax = 150;
    m_graph->m_dYMax = 5e20;
    m_graph->m_Curves.AddTail(NewCurve(file, 1, 2, RGB(0, 0, 200)));
    CSimpleGraph* err = NewCurve(file, 1, 3, RGB(200, 0, 0));
    err->m_nPointSymbol = 0;
    m_graph->m_Curves.AddTail(err);
    Open(m_graph, 900, 520);
    m_frame->ShowWindow(SW_SHOW);
    m_frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    UiPump();
    UiCapture shot(m_frame->m_hWnd);
    shot.SavePng("graph_view_depth_profile");
    // The list's right edge lies inside the window and the plot is not blank
    // at the peak of the profile.
    CRect graph = ChildRect(IDC_GRAPH_CONTROL);
    int blue = 0;
    UiCapture plot(m_view->GetGraphCtrl().m_hWnd);
    for (int y = 0; y < plot.Height(); y++)
        for (int x = 0; x < plot.Width(); x++)
            if (plot.Pixel(x, y) == RGB(0, 0, 200)) blue++;
    EXPECT_GT(blue, 50);
    EXPECT_GT(graph.Width(), 400);
}

// The curve columns dialog: the preview shows the first lines (as many as
// the preference says) in a fixed font; a y column outside the file's
// columns or none at all is refused and the dialog stays; an empty x
// column is 0; unusable and missing files never open it.
TEST(GraphPreviewDlg, PreviewColumnsAndRefusals) {
    CPrefs& prefs = TestPrefs();
    prefs.LinesGrpPreview = 4;
    GraphPrefs::Use(&prefs);

    const std::string path = ResultPath("three.dat");
    WriteFile(path, "# x y z\n\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n");
    CSimpleGraph curve;
    curve.SetFilePath(path.c_str());
    {
        CGraphPreviewDlg dlg(&curve);
        ASSERT_TRUE(dlg.ReadPreview());
        EXPECT_EQ(dlg.GetColumns(), 3);
        EXPECT_STREQ(dlg.GetPreviewText(), "# x y z\r\n\r\n1 2 3\r\n4 5 6\r\n");
        ASSERT_TRUE(dlg.Create(IDD_GRAPH_PREVIEW));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(UiWindowText(dlg.m_hWnd), "Cambiar ejes: " + path);
        EXPECT_EQ(UiWindowText(dlg.GetDlgItem(IDC_PREVIEW_XCOLUMN)->m_hWnd), "1");
        EXPECT_EQ(UiWindowText(dlg.GetDlgItem(IDC_PREVIEW_YCOLUMN)->m_hWnd), "2");
        HWND hPreview = dlg.GetDlgItem(IDC_PREVIEW_TEXT)->m_hWnd;
        EXPECT_TRUE(Has(UiWindowText(hPreview), "4 5 6"));
        CHARFORMATA cf = {};
        cf.cbSize = sizeof cf;
        ::SendMessageA(hPreview, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
        EXPECT_STREQ(cf.szFaceName, "Courier New");
        EXPECT_EQ(cf.yHeight, 200);

        struct Case {
            const char *x, *y, *message;
        } refused[] = {{"1", "4", "Las columnas deben estar comprendidas entre 1 y 3"},
                       {"1", "0", "Las columnas deben estar comprendidas entre 1 y 3"},
                       {"1", "", "Debe introducir los ejes"}};
        for (const Case& c : refused) {
            UiMessageBoxReader boxes(IDOK);
            dlg.SetDlgItemText(IDC_PREVIEW_XCOLUMN, c.x);
            dlg.SetDlgItemText(IDC_PREVIEW_YCOLUMN, c.y);
            dlg.SendMessage(WM_COMMAND, IDOK);
            ASSERT_EQ(boxes.Count(), 1) << c.y;
            EXPECT_EQ(boxes.Text(), c.message);
            EXPECT_TRUE(dlg.IsWindowVisible());
            EXPECT_EQ(curve.m_nYColumn, 2);
        }
        dlg.SetDlgItemText(IDC_PREVIEW_XCOLUMN, "");
        dlg.SetDlgItemText(IDC_PREVIEW_YCOLUMN, "3");
        dlg.SendMessage(WM_COMMAND, IDOK);
        EXPECT_EQ(curve.m_nXColumn, 0);
        EXPECT_EQ(curve.m_nYColumn, 3);
        EXPECT_FALSE(dlg.IsWindowVisible());  // ended
        dlg.DestroyWindow();
    }

    // Files the dialog does not open for.
    WriteFile(ResultPath("bad.dat"), "1 2\n3 x\n");
    struct Bad {
        std::string path, message;
    } bad[] = {{ResultPath("bad.dat"), "El fichero no tiene el formato correcto"},
               {ResultPath("missing.dat"), "Ha ocurrido un error al acceder al fichero " + ResultPath("missing.dat")}};
    for (const Bad& b : bad) {
        CSimpleGraph c;
        c.SetFilePath(b.path.c_str());
        UiMessageBoxReader boxes(IDOK);
        EXPECT_FALSE(c.Edit(false));
        ASSERT_EQ(boxes.Count(), 1) << b.path;
        EXPECT_TRUE(Has(boxes.Text(), b.message)) << boxes.Text();
    }
    GraphPrefs::Use(nullptr);
}
