// How a run ended, kept beside its results: back after the simulation is
// loaded again; a record that names a run going on, or no record, changes
// nothing.
#include "ModelTestSupport.h"
#include "ResultsList.h"
#include "RunRecord.h"
#include "SimRun.h"
#include "Simulation.h"

using zortest::ModelTest;
using zortest::WriteBytes;

// Adds nothing to ModelTest. One test takes a record through the disk, from an ended run to a
// newly loaded simulation; the other passes record texts straight to runrecord and checks which
// are accepted.
class RunRecord : public ModelTest {};

TEST_F(RunRecord, AFinishedRunIsFinishedAgainWhenItsSimulationIsLoaded) {
    const std::string simPath = Path("sims/Implantaci\xF3n B.sim");
    const std::string folder = Path("sims/Implantaci\xF3n B/");
    std::filesystem::create_directories(folder);
    {
        // This simulation is gone before the next one loads, so whatever the second knows about
        // the run came from disk.
        CSimulation sim(0, 0, 0, false);
        // The record is kept in the results folder, so it has to be set before the run ends and
        // the simulation is saved.
        sim.m_pResults->m_strFolder = folder.c_str();
        CSimRun& run = *sim.m_pRun;
        run.m_Version.m_strName = "zorsim";
        run.m_Version.m_strNumber = "1.2";
        run.m_Version.m_strExecutable = "C:\\zor\\zorsim.exe";
        run.m_tStart = 1700000000;
        // The test sets only the start time; the state, the end and the elapsed time checked below
        // follow from this call.
        run.SetEnded(true);
        ASSERT_TRUE(sim.Save(simPath.c_str(), false, false));
    }
    CSimulation sim(0, 0, 0, false);
    ASSERT_TRUE(sim.Load(simPath.c_str()));
    const CSimRun& run = *sim.m_pRun;
    EXPECT_EQ(run.m_nState, CSimRun::stateFinished);
    EXPECT_EQ(run.GetStateText(), "Finalizada");
    EXPECT_EQ(run.m_tStart, 1700000000);
    EXPECT_GT(run.m_tEnd, run.m_tStart);
    EXPECT_EQ(run.m_tElapsed, run.m_tEnd - run.m_tStart);
    EXPECT_EQ(run.m_Version.m_strName, "zorsim");
    EXPECT_EQ(run.m_Version.m_strNumber, "1.2");
    EXPECT_EQ(run.m_Version.m_strExecutable, "C:\\zor\\zorsim.exe");
    // The record is hidden: no result of the run.
    EXPECT_FALSE(sim.m_pResults->AddResult(runrecord::kFileName));
}

TEST_F(RunRecord, OnlyAnEndedRunsRecordApplies) {
    CSimulation source(0, 0, 0, false);
    source.m_pRun->m_nState = CSimRun::stateStopped;
    source.m_pRun->m_tStart = 10;
    source.m_pRun->m_tEnd = 25;
    source.m_pRun->m_tElapsed = 15;
    // The record holds one value to a line, so a line break inside a value cannot stay. CR and LF
    // each become a space, which gives the two spaces expected below.
    source.m_pRun->m_Version.m_strDescription = "two\r\nlines";
    CString text = runrecord::Text(*source.m_pRun);
    text.Replace("\n", "\r\n");  // as an editor on Windows may leave it

    CSimulation sim(0, 0, 0, false);
    // Starts from another state, so that stateStopped afterwards can only come from the record.
    sim.m_pRun->m_nState = CSimRun::stateFinished;
    ASSERT_TRUE(runrecord::Apply(text, *sim.m_pRun));
    EXPECT_EQ(sim.m_pRun->m_nState, CSimRun::stateStopped);
    EXPECT_EQ(sim.m_pRun->m_tElapsed, 15);
    EXPECT_EQ(sim.m_pRun->m_Version.m_strDescription, "two  lines");

    // An empty text, states that are not accepted, one that is no number, and a text without a
    // state. The second and the last also carry a start of 5, yet m_tStart must stay 42: nothing
    // is stored until the record is accepted.
    const char* refused[] = {"", "state 1\nstart 5\n", "state 7\n", "state x\n", "start 5\nend 6\n"};
    for (const char* bad : refused) {
        CSimulation other(0, 0, 0, false);
        other.m_pRun->m_tStart = 42;
        EXPECT_FALSE(runrecord::Apply(bad, *other.m_pRun)) << bad;
        EXPECT_EQ(other.m_pRun->m_tStart, 42) << bad;
        EXPECT_EQ(other.m_pRun->m_nState, CSimRun::stateStopped) << bad;
    }
    // No folder, no record.
    EXPECT_FALSE(runrecord::Write(CString(), *sim.m_pRun));
    EXPECT_FALSE(runrecord::Read(CString(), *sim.m_pRun));
    // Here the file exists but its content is no record, so Read fails on the text and not on the
    // folder.
    WriteBytes(dir / runrecord::kFileName, "\x01\x02 state\n");
    EXPECT_FALSE(runrecord::Read((dir.string() + "/").c_str(), *sim.m_pRun));
}
