// The graph document: bound to a graph of a simulation it takes the graph's
// name as its path, tells its views about changed result files the graph
// plots (and only those), and saves nothing of its own. Once a new run of
// its simulation has started, its title says its files are an earlier
// run's until one of them comes again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graph.h"
#include "GraphDoc.h"
#include "SimpleGraph.h"

namespace {

class CRecordingView : public CView {
public:
    std::vector<LPARAM> m_hints;
    std::vector<std::string> m_files;

protected:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override {
        m_hints.push_back(lHint);
        if (lHint != CGraphDoc::kHintRefreshScroll && lHint != CGraphDoc::kHintRefreshScale && lHint != 0)
            m_files.emplace_back(reinterpret_cast<LPCTSTR>(lHint));
    }
};

TEST(GraphDoc, ViewsHearOfTheGraphsFilesOnly) {
    CGraph graph;
    graph.m_strName = "Graphic 0003";
    auto* curve = new CSimpleGraph;
    curve->SetFilePath("C:\\sims\\Dsi.in\\Depth.dat");
    graph.m_Curves.AddTail(curve);

    CGraphDoc doc;
    doc.m_bAutoDelete = FALSE;  // on the stack: losing its last view must not delete it
    EXPECT_TRUE(doc.Bind(&graph, nullptr));
    EXPECT_STREQ(doc.GetPathName(), "Graphic 0003");
    EXPECT_STREQ(doc.GetTitle(), "Graphic 0003");
    CRecordingView view;
    doc.AddView(&view);

    EXPECT_FALSE(doc.FileChanged("C:\\sims\\Dsi.in\\damage.dat"));
    EXPECT_TRUE(view.m_hints.empty());
    EXPECT_TRUE(doc.FileChanged("c:\\SIMS\\dsi.in\\depth.dat"));  // paths compare without letter case
    ASSERT_EQ(view.m_files.size(), 1u);
    EXPECT_EQ(view.m_files[0], "c:\\SIMS\\dsi.in\\depth.dat");

    doc.Refresh(TRUE);
    doc.Refresh(FALSE);
    EXPECT_EQ(view.m_hints.back(), CGraphDoc::kHintRefreshScale);
    EXPECT_EQ(view.m_hints[view.m_hints.size() - 2], CGraphDoc::kHintRefreshScroll);

    // Nothing to save and nothing to ask.
    doc.SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(doc.OnSaveDocument("Graphic 0003"));
    EXPECT_FALSE(doc.IsModified());

    // Unbound, it guards against the missing graph.
    CGraphDoc empty;
    EXPECT_FALSE(empty.FileChanged("C:\\sims\\Dsi.in\\Depth.dat"));
    doc.RemoveView(&view);
}

// The title's mark follows the run: set when a run starts, kept through a
// rename of the simulation (made from the shown title) and through changes
// of the graph's files (a stopped run may bring an earlier run's copies),
// ended when the run has finished.
TEST(GraphDoc, ARunMarksTheTitleUntilItHasFinished) {
    // The string table of this program, as the application's start sets it.
    static char cmdLine[] = "";
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_HIDE));
    const std::string mark = " (de una ejecución anterior)";
    CGraph graph;
    graph.m_strName = "Gráfica 0000";
    auto* curve = new CSimpleGraph;
    curve->SetFilePath("C:\\sims\\Dsi.in\\Histo1D.01_01");
    graph.m_Curves.AddTail(curve);
    CGraphDoc doc;
    doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc.Bind(&graph, nullptr));
    doc.SetTitle("si - Gráfica 0000");
    EXPECT_FALSE(doc.IsEarlierRun());

    doc.SetEarlierRun(true);
    EXPECT_TRUE(doc.IsEarlierRun());
    EXPECT_EQ(std::string(doc.GetTitle()), "si - Gráfica 0000" + mark);
    doc.SetEarlierRun(true);
    EXPECT_EQ(std::string(doc.GetTitle()), "si - Gráfica 0000" + mark) << "marked twice";

    // Renamed as the main frame renames a simulation's windows.
    const CString shown = doc.GetTitle();
    doc.SetTitle(CString("boro") + shown.Mid(2));
    EXPECT_EQ(std::string(doc.GetTitle()), "boro - Gráfica 0000" + mark);

    EXPECT_TRUE(doc.FileChanged("C:\\sims\\Dsi.in\\Histo1D.01_01"));
    EXPECT_EQ(std::string(doc.GetTitle()), "boro - Gráfica 0000" + mark) << "a file of the graph came again";

    doc.SetEarlierRun(false);
    EXPECT_FALSE(doc.IsEarlierRun());
    EXPECT_EQ(std::string(doc.GetTitle()), "boro - Gráfica 0000");
}

}  // namespace
