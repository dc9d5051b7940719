// The list of open simulations: one entry per ".sim" file, and
// "workspace.dat", which reopens them at the next start.
#include "ModelTestSupport.h"
#include "SimMessages.h"
#include "Simulation.h"
#include "SimulationList.h"

using zortest::ModelTest;
using zortest::ReadBytes;
using zortest::recorded;
using zortest::WriteBytes;

namespace {

// The paths the main frame was asked to open, copied while each message is
// handled (the text lives only that long).
std::vector<std::string>& opened() {
    static std::vector<std::string> v;
    return v;
}

LRESULT RecordOpen(UINT message, WPARAM wParam, LPARAM lParam) {
    EXPECT_EQ(message, static_cast<UINT>(WM_SIM_OPENFILE));
    EXPECT_EQ(lParam, 0);
    opened().push_back(reinterpret_cast<LPCTSTR>(wParam));
    return 0;
}

}  // namespace

class SimulationList : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        opened().clear();
    }
    // An unsaved simulation that will be saved to this path when deleted.
    CSimulation* Sim(const std::string& path) {
        CSimulation* s = new CSimulation(1, 1, 1, false);
        s->m_strPath = path.c_str();
        return s;
    }
    std::string SimPath(const std::string& name) { return (dir / "sims" / name).string(); }
};

TEST_F(SimulationList, SamePathIsRefusedWhateverTheLetterCase) {
    CSimulationList list;
    CSimulation* a = Sim(SimPath("uno.sim"));
    ASSERT_TRUE(list.Add(a));
    EXPECT_TRUE(list.Add(Sim(SimPath("dos.sim"))));

    // Refusals leave the simulation to the caller, with message 465.
    for (const std::string& twin : {SimPath("UNO.SIM"), SimPath("Uno.sim"), SimPath("dos.SIM")}) {
        CSimulation* s = Sim(twin);
        recorded() = zortest::Recorded();
        EXPECT_FALSE(list.Add(s)) << twin;
        ASSERT_EQ(recorded().boxes.size(), 1u);
        EXPECT_EQ(recorded().boxes[0], "No se puede a\xF1" "adir la misma simulaci\xF3n mas de una vez");
        EXPECT_EQ(recorded().boxTypes[0], ZOR_MB_ICONEXCLAMATION);
        s->m_strPath.Empty();
        delete s;
    }
    EXPECT_EQ(list.GetCount(), 2);

    // Two simulations without a file have the same (empty) path.
    CSimulation* unsaved = Sim("");
    EXPECT_TRUE(list.Add(unsaved));
    CSimulation* unsaved2 = Sim("");
    EXPECT_FALSE(list.Add(unsaved2));
    delete unsaved2;

    // Removing one deletes it, which saves its file; a stranger is left alone.
    CSimulation stranger(0, 0, 0, false);
    list.Remove(&stranger);
    EXPECT_EQ(list.GetCount(), 3);
    list.Remove(a);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "sims" / "uno.sim"));
    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(dir / "sims" / "dos.sim"));
}

TEST_F(SimulationList, SamePathComparisonTable) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Sims\\a.sim", "c:\\sims\\A.SIM", true},
        {"C:\\Sims\\Espa\xF1" "a.sim", "C:\\Sims\\ESPA\xD1" "A.sim", true},  // ñ and Ñ
        {"C:\\Sims\\\xC9tude.sim", "C:\\Sims\\\xE9tude.sim", true},          // É and é
        {"C:\\Sims\\a.sim", "C:\\Sims\\a.sim ", false},
        {"C:\\Sims\\a.sim", "C:\\Sims\\b.sim", false},
        {"C:\\Sims\\stra\xDF" "e.sim", "C:\\Sims\\STRASSE.sim", false},  // ß is no "ss"
        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(ZorSamePath(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST_F(SimulationList, WorkspaceReopensItsPathsInOrderAndSavesThemBack) {
    std::string paths[] = {SimPath("uno.sim"), SimPath("Dos con espacios.sim"), "D:\\otros\\tres.sim"};
    WriteBytes(dir / "data" / "workspace.dat", paths[0] + "\r\n" + paths[1] + "\r\n\r\n   \r\n" + paths[2] + "\r\n");
    LoadWorkspace(RecordOpen);
    ASSERT_EQ(opened().size(), 3u);  // the blank lines open nothing
    for (int i = 0; i < 3; ++i) EXPECT_EQ(opened()[static_cast<size_t>(i)], paths[i]);
    EXPECT_TRUE(recorded().boxes.empty());

    // Without a sender the messages go to the main frame.
    ZorSetSendMessageHook(RecordOpen);
    opened().clear();
    CSimulationList::LoadWorkspace();
    EXPECT_EQ(opened().size(), 3u);

    // Saving writes the list in its order; an unsaved simulation writes no
    // line.
    CSimulationList list;
    for (const std::string& p : paths) {
        ASSERT_TRUE(list.Add(Sim(p)));
        if (&p == &paths[0]) {
            ASSERT_TRUE(list.Add(Sim("")));
        }
    }
    ASSERT_TRUE(list.SaveWorkspace());
    EXPECT_EQ(ReadBytes(dir / "data" / "workspace.dat"), paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + "\r\n");
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        static_cast<CSimulation*>(list.GetNext(pos))->m_strPath.Empty();  // nothing to save at deletion
    list.DeleteAll();

    // An empty list writes an empty file.
    ASSERT_TRUE(list.SaveWorkspace());
    EXPECT_EQ(ReadBytes(dir / "data" / "workspace.dat"), "");
    opened().clear();
    LoadWorkspace(RecordOpen);
    EXPECT_TRUE(opened().empty());
}

TEST_F(SimulationList, MissingWorkspaceOpensAndShowsNothing) {
    LoadWorkspace(RecordOpen);
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(recorded().boxes.empty());
}

TEST_F(SimulationList, FailedSaveKeepsTheOldWorkspace) {
    WriteBytes(dir / "data" / "workspace.dat", "C:\\viejo.sim\r\n");
    CSimulationList list;
    ASSERT_TRUE(list.Add(Sim("C:\\nuevo.sim")));
    // A folder where the temporary file should go: nothing can be written.
    std::filesystem::create_directory(dir / "data" / "workspace.dat.tmp~");
    EXPECT_FALSE(list.SaveWorkspace());
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_TRUE(zortest::IsFileError(recorded().boxes[0], CSimulationList::GetWorkspacePath()));
    EXPECT_EQ(recorded().boxTypes[0], ZOR_MB_ICONERROR);
    EXPECT_EQ(ReadBytes(dir / "data" / "workspace.dat"), "C:\\viejo.sim\r\n");
    static_cast<CSimulation*>(list.GetHead())->m_strPath.Empty();
    list.DeleteAll();
}
