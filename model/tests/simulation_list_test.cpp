// The list of open simulations: one entry per ".sim" file, and
// "workspace.dat", which reopens them at the next start.
#include "ModelTestSupport.h"
#include "ResultsList.h"
#include "SimMessages.h"
#include "SimResult.h"
#include "SimRun.h"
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

namespace {

int g_saveDialogs = 0;
CString CountSaveDialog(const CString&) {
    ++g_saveDialogs;
    return CString();
}

}  // namespace

// What a run collected and the graphs made since are written back to a
// simulation's own file as they change: the bytes an explicit save to that
// path writes. A simulation without a file, one whose file another open
// simulation has too, one that is not open and one whose run is running
// write nothing; a failed write is reported as every failed save is.
TEST_F(SimulationList, SaveInPlaceWritesOnlyASimulationsOwnFile) {
    g_saveDialogs = 0;
    CSimulation::SaveDialogHook oldHook = CSimulation::SetSaveDialogHook(CountSaveDialog);
    const std::filesystem::path file = dir / "sims" / "propia.sim";
    const std::filesystem::path results = dir / "sims" / "propia";
    std::filesystem::create_directories(results);
    WriteBytes(results / "Histo1D.01_01", "1 2\n");

    CSimulationList list;
    CSimulation* own = Sim(file.string());
    ASSERT_TRUE(list.Add(own));
    own->m_pResults->m_strFolder = (results / "").string().c_str();
    own->m_pResults->m_Results.AddTail(new CSimResult("Histo1D.01_01"));
    EXPECT_TRUE(list.SaveInPlace(own));
    const std::string kept = ReadBytes(file);
    {
        CSimulation loaded(0, 0, 0, false);
        ASSERT_TRUE(loaded.Load(file.string().c_str()));
        EXPECT_NE(loaded.m_pResults->FindResult("Histo1D.01_01"), nullptr);
        EXPECT_EQ(loaded.m_pResults->m_strFolder, own->m_pResults->m_strFolder);
        loaded.m_strPath.Empty();
    }
    EXPECT_TRUE(own->Save(CString(), false, false));
    EXPECT_EQ(ReadBytes(file), kept) << "not the bytes of an explicit save";

    // While its run runs, nothing is written.
    own->m_strName = "Cambiada";
    own->m_pRun->m_nState = CSimRun::stateRunning;
    EXPECT_TRUE(list.SaveInPlace(own));
    EXPECT_EQ(ReadBytes(file), kept);
    own->m_pRun->m_nState = CSimRun::stateFinished;

    // Never saved: no file, and no dialog asks for one.
    CSimulation* unsaved = Sim("");
    ASSERT_TRUE(list.Add(unsaved));
    EXPECT_TRUE(list.SaveInPlace(unsaved));
    EXPECT_EQ(g_saveDialogs, 0);

    // Not open: nothing.
    CSimulation stranger(0, 0, 0, false);
    stranger.m_strPath = SimPath("ajena.sim").c_str();
    EXPECT_TRUE(list.SaveInPlace(&stranger));
    EXPECT_FALSE(std::filesystem::exists(dir / "sims" / "ajena.sim"));
    stranger.m_strPath.Empty();

    // A second open simulation saved over the first one's file: neither
    // overwrites the other unasked.
    CSimulation* twin = Sim(SimPath("gemela.sim"));
    ASSERT_TRUE(list.Add(twin));
    twin->m_strPath = SimPath("PROPIA.sim").c_str();
    EXPECT_TRUE(list.SaveInPlace(twin));
    EXPECT_TRUE(list.SaveInPlace(own));
    EXPECT_EQ(ReadBytes(file), kept);
    twin->m_strPath.Empty();

    // Its own file again: the change is written; a write that fails is
    // reported with message 415 and keeps the old file.
    EXPECT_TRUE(recorded().boxes.empty());
    EXPECT_TRUE(list.SaveInPlace(own));
    const std::string changed = ReadBytes(file);
    EXPECT_NE(changed, kept);
    own->m_strName = "Otra vez";
    std::filesystem::create_directory(dir / "sims" / "propia.sim.tmp~");
    EXPECT_FALSE(list.SaveInPlace(own));
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_TRUE(zortest::IsFileError(recorded().boxes[0], file.string().c_str()));
    EXPECT_EQ(ReadBytes(file), changed);
    std::filesystem::remove(dir / "sims" / "propia.sim.tmp~");

    list.DeleteAll();
    CSimulation::SetSaveDialogHook(oldHook);
}
