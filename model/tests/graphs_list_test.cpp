// The graphs of a simulation in its archive: curve-less graphs are written
// and kept after storing (a graph window may still show one) and dropped
// when read back; curves of deleted result files go on loading; what loads
// stores again byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Graph.h"
#include "GraphsList.h"
#include "SimpleGraph.h"
#include "afxarch.h"
#include "afxfile.h"

namespace {

namespace fs = std::filesystem;

// Checks how graphs and their curves go through an archive and how new ones are created. Store and
// Load run CGraphsList::Serialize over a memory file in each direction, so a test can save a list,
// change the result files on disk and see what a second list makes of the same bytes. The last
// test leaves the archive aside and replaces the curve dialog with AnswerDialog, steered by two
// globals that the test sets as it goes.
std::vector<BYTE> Store(CGraphsList& list) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar);
        // Closing flushes what the archive still buffers; the length taken below could otherwise
        // fall short.
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The bytes come by value because CMemFile works on the buffer it is given, which must outlive the
// archive; the caller's vector stays as it was.
void Load(CGraphsList& list, std::vector<BYTE> bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    list.Serialize(ar);
    ar.Close();
}

CGraph* AddGraph(CGraphsList& list, const char* name, const std::vector<std::string>& files) {
    auto* graph = new CGraph;
    graph->m_strName = name;
    for (const std::string& f : files) {
        auto* curve = new CSimpleGraph;
        curve->SetFilePath(f.c_str());
        curve->m_crLine = 0x123456;  // not the random default: bytes must repeat
        curve->m_nYColumn = 3;
        graph->m_Curves.AddTail(curve);
    }
    list.m_Graphs.AddTail(graph);
    return graph;
}

class GraphsListArchive : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / "zor_graphs_list_test";
        fs::create_directories(m_dir);
        // The files must exist for their curves to survive a load; what is in them isn't compared.
        for (const char* name : {"depth.dat", "damage.dat"}) std::ofstream(m_dir / name) << "1 2 3\n";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string File(const char* name) const { return (m_dir / name).string(); }
    fs::path m_dir;
};

TEST_F(GraphsListArchive, AGraphWithoutCurvesIsKeptAfterStoringAndDroppedOnLoad) {
    CGraphsList list;
    AddGraph(list, "Graphic 0000", {File("depth.dat")});
    CGraph* empty = AddGraph(list, "Graphic 0001", {});
    std::vector<BYTE> bytes = Store(list);
    ASSERT_EQ(list.m_Graphs.GetCount(), 2);
    EXPECT_NE(list.m_Graphs.Find(empty), nullptr);

    CGraphsList loaded;
    Load(loaded, bytes);
    ASSERT_EQ(loaded.m_Graphs.GetCount(), 1);
    EXPECT_STREQ(static_cast<CGraph*>(loaded.m_Graphs.GetHead())->m_strName, "Graphic 0000");
}

TEST_F(GraphsListArchive, CurvesOfDeletedFilesAndTheGraphsTheyEmptyGoOnLoad) {
    CGraphsList list;
    AddGraph(list, "both", {File("depth.dat"), File("damage.dat")});
    AddGraph(list, "damage only", {File("damage.dat")});
    std::vector<BYTE> bytes = Store(list);
    // Both graphs were stored with "damage.dat". Its loss takes one curve from "both" and the only
    // curve from "damage only", which then goes as a graph without curves.
    fs::remove(m_dir / "damage.dat");

    CGraphsList loaded;
    Load(loaded, bytes);
    ASSERT_EQ(loaded.m_Graphs.GetCount(), 1);
    auto* graph = static_cast<CGraph*>(loaded.m_Graphs.GetHead());
    EXPECT_STREQ(graph->m_strName, "both");
    ASSERT_EQ(graph->m_Curves.GetCount(), 1);
    EXPECT_STREQ(static_cast<CSimpleGraph*>(graph->m_Curves.GetHead())->m_strFilePath, File("depth.dat").c_str());
}

TEST_F(GraphsListArchive, WhatLoadsStoresAgainByteForByte) {
    CGraphsList list;
    CGraph* graph = AddGraph(list, "profile", {File("depth.dat"), File("damage.dat")});
    graph->m_dXMax = 2500.5;
    graph->m_strXTitle = "Profundidad (A)";
    graph->m_bFlag5 = true;
    std::vector<BYTE> bytes = Store(list);
    CGraphsList loaded;
    Load(loaded, bytes);
    // This relies on both result files still being there: a dropped curve would change the bytes.
    EXPECT_EQ(Store(loaded), bytes);
}

}  // namespace

namespace {

// The curve columns dialog as the tests answer it.
bool g_confirm = true;
int g_newY = 0;
bool AnswerDialog(CSimpleGraph& curve) {
    if (g_newY != 0) curve.m_nYColumn = g_newY;
    return g_confirm;
}

TEST(GraphsList, NewGraphsAreNumberedAndACancelledFirstCurveAddsNothing) {
    CSimpleGraph::EditHook old = CSimpleGraph::SetEditHook(AnswerDialog);
    CGraphsList list;
    g_confirm = true;
    g_newY = 0;
    CGraph* first = list.NewGraph("C:\\sims\\Dsi.in\\depth.dat");
    ASSERT_NE(first, nullptr);
    // The literal is split because a hex escape takes in all hex digits that follow, and the "f"
    // of "fica" is one.
    EXPECT_STREQ(first->m_strName, "Gr\xE1" "fica 0000");
    ASSERT_EQ(first->m_Curves.GetCount(), 1);
    EXPECT_STREQ(static_cast<CSimpleGraph*>(first->m_Curves.GetHead())->GetDisplayName(), "Dsi.in\\depth.dat [1:2]");
    EXPECT_STREQ(list.NewGraph("b.dat")->m_strName, "Gr\xE1" "fica 0001");

    g_confirm = false;
    // A refused dialog leaves nothing behind: no graph joins the list, and likewise no curve joins
    // an existing graph below.
    EXPECT_EQ(list.NewGraph("c.dat"), nullptr);
    EXPECT_EQ(list.m_Graphs.GetCount(), 2);
    EXPECT_EQ(first->AddCurve("d.dat"), nullptr);
    EXPECT_EQ(first->m_Curves.GetCount(), 1);

    // Editing with a required change: confirmed without one counts as no.
    g_confirm = true;
    CSimpleGraph* curve = static_cast<CSimpleGraph*>(first->m_Curves.GetHead());
    // g_newY is still 0, so the dialog says yes without changing the column, and that isn't enough
    // when a change is required.
    EXPECT_FALSE(curve->Edit(true));
    g_newY = 4;
    EXPECT_TRUE(curve->Edit(true));
    EXPECT_EQ(curve->m_nYColumn, 4);

    CSimpleGraph::SetEditHook(nullptr);
    EXPECT_FALSE(curve->Edit(false));
    CSimpleGraph::SetEditHook(old);
}

}  // namespace
