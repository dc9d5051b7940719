// Run settings: defaults, state texts, the default table lists, the
// standard-error file and the file-name list search.
#include <cstring>

#include "ModelTestSupport.h"
#include "SimRun.h"
#include "Simulation.h"

using zortest::ModelTest;
using zortest::recorded;
using zortest::WriteBytes;

// These tests build CSimulation objects and examine the run object reached through m_pRun. Some
// values are there from construction, while others depend on list files in the data folder or on
// the title that a save gives the simulation. The ModelTest fixture supplies the folder dir and
// Path(), and recorded() holds the message boxes shown. A simulation that still has a path touches
// files when it is destroyed, so the order of saving, loading and deletion matters.
class RunSettings : public ModelTest {};

TEST_F(RunSettings, DefaultsAndTexts) {
    CSimulation sim(1, 1, 1, false);
    const CSimRun& run = *sim.m_pRun;
    EXPECT_EQ(run.m_pOwner, &sim);
    EXPECT_TRUE(run.m_bLocal);
    EXPECT_EQ(run.m_nState, CSimRun::stateStopped);
    // No folder until the first start names the simulation's own.
    EXPECT_TRUE(run.m_strRunDir.IsEmpty());
    EXPECT_EQ(run.m_strTablesDir, "Tables");
    EXPECT_TRUE(run.m_strResultsDir.IsEmpty());
    EXPECT_EQ(run.m_dwDownloadInterval, 60000u);
    EXPECT_EQ(run.m_ConnParams.port, 22);
    EXPECT_EQ(run.GetHostText(), "Local");

    CSimRun& r = *sim.m_pRun;
    struct Case {
        BYTE state;
        const char* text;
    } cases[] = {{1, "Simulando"}, {2, "Parada"}, {3, "Finalizada"}, {0, "Desconocido"}, {9, "Desconocido"}};
    // States 0 and 9 lie outside 1 to 3 and must give the fallback text.
    for (const Case& c : cases) {
        r.m_nState = c.state;
        EXPECT_EQ(r.GetStateText(), c.text);
    }
    r.m_bLocal = false;
    std::strcpy(r.m_ConnParams.hostName, "calc.example.org");
    EXPECT_EQ(r.GetHostText(), "calc.example.org");
}

TEST_F(RunSettings, DefaultTableListsAreRead) {
    // The files must exist before the constructor runs. One ends in a line break and the other
    // does not, yet they give two entries and one: a final break adds no empty entry, and an
    // unended last line still counts.
    WriteBytes(dir / "data" / "tbldefup.dat", "N05.den\r\nN14.den\r\n");
    WriteBytes(dir / "data" / "tbldefdw.dat", "N14.den");
    // "resdefdw.dat" is missing: reported, the others still read.
    CSimulation sim(1, 1, 1, true);
    CSimRun& run = *sim.m_pRun;
    ASSERT_EQ(run.m_TablesUp.GetCount(), 2);
    EXPECT_EQ(run.m_TablesUp.GetTail(), "N14.den");
    EXPECT_EQ(run.m_TablesDown.GetCount(), 1);
    EXPECT_EQ(run.m_ResultsNotDown.GetCount(), 0);
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_NE(recorded().boxes[0].find("resdefdw.dat"), std::string::npos);

    POSITION found = run.m_TablesUp.Find("n14.DEN");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(run.m_TablesUp.GetAt(found), "N14.den");
    // The search includes its starting position, so a caller looking for the next match must step
    // past the found one first.
    EXPECT_EQ(run.m_TablesUp.Find("N14.den", found), found);
    EXPECT_EQ(run.m_TablesUp.Find("N99.den"), nullptr);
}

TEST_F(RunSettings, StandardErrorFileFollowsTheTitle) {
    CSimulation sim(1, 1, 1, false);
    EXPECT_TRUE(sim.m_pRun->GetStderrPath().IsEmpty());
    sim.m_pRun->ClearStderrFile(false);  // no title: touches nothing

    ASSERT_TRUE(sim.Save(Path("sims/Boro.sim").c_str(), false, false));
    std::filesystem::create_directories(dir / "sims" / "Boro");
    auto file = dir / "sims" / "Boro" / "Boro_stderr";
    WriteBytes(file, "error text");
    sim.m_pRun->ClearStderrFile(true);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    std::filesystem::remove(file);
    sim.m_pRun->ClearStderrFile(true);  // a missing file stays missing
    EXPECT_FALSE(std::filesystem::exists(file));

    WriteBytes(file, "error text");
    {
        // Deleting a second simulation loaded from the same file removes the error file, because
        // its path leads to the same Boro folder.
        CSimulation* doomed = new CSimulation(0, 0, 0, false);
        ASSERT_TRUE(doomed->Load(Path("sims/Boro.sim").c_str()));
        delete doomed;
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    sim.m_strPath.Empty();
}
