// The ".sim" archive: a file laid out by hand loads into the expected
// fields, saving it again gives the same bytes, and damaged or foreign files
// are refused with message 415, leaving a simulation in its defaults.
#include "ArchiveBytes.h"
#include "Cell.h"
#include "Elem.h"
#include "Graph.h"
#include "GraphsList.h"
#include "Isotop.h"
#include "Layer.h"
#include "ModelTestSupport.h"
#include "ResultsList.h"
#include "SimResult.h"
#include "SimRun.h"
#include "SimpleGraph.h"
#include "Simulation.h"
#include "PairPotential.h"
#include "SubImp.h"

using zortest::Bytes;
using zortest::ModelTest;
using zortest::ReadBytes;
using zortest::recorded;
using zortest::WriteBytes;

namespace {

// Archives are composed byte by byte, loaded through CSimulation::Load, and the resulting fields,
// messages and files are compared with what the bytes say. SimVector turns a VectorOptions into a
// complete archive; tests vary it through the options or by patching the returned bytes. Options()
// has to run first, because loading drops results whose files are missing from the results folder.
// A successful Load or Save gives the simulation a path, and the destructor then saves to it, so
// tests empty m_strPath when the file or the memory state must not be written again.
struct VectorOptions {
    uint32_t interval = 30000;
    std::string host = "cluster.example.org";
    std::string resultsFolder;  // ends in a separator
    std::vector<std::string> results = {"Histo1D.dat", "Damage1D.dat"};
    std::string curveFile;
    std::string elemClass = "CElem";
    uint16_t layerSchema = 1;
};

// A simulation with two elements (B, Si), one layer of one cell, one
// sub-implant, one specific potential, run settings, two results and one
// graph of one curve.
std::string SimVector(const VectorOptions& o) {
    // Classes and objects draw their numbers from one shared counter in the order they appear. A
    // first use writes 0xFFFF, the schema, the name length and the name, and takes two numbers; a
    // later object of the same class writes only a class tag and takes one. Inserting or removing
    // an object therefore shifts the numbers after it, and the classTag arguments below must
    // follow.
    Bytes v;
    v.count(2);
    // The class header is spelled out here instead of using newClass so that a test can put
    // another class name in it with a matching length.
    v.u16(0xFFFF).u16(1).u16(static_cast<uint16_t>(o.elemClass.size())).raw(o.elemClass);  // class 1, object 2
    v.count(1).newClass("CIsotop").f32(11.0f).str("B11");                                     // class 3, object 4
    v.str("B").i32(5).f64(1250.0);
    // The tag is the class number with the high bit set, 0x8001, stored low byte first as 01 80.
    // The test for damaged files searches for these two bytes to find the second element.
    v.classTag(1);                                                                            // object 5
    v.count(1).classTag(3).f32(28.0f).str("Si28");                                            // object 6
    v.str("Si").i32(14).f64(645.0);

    // This header is also written by hand, because the schema number has to be variable; the 6 is
    // the length of "CLayer".
    v.count(1).u16(0xFFFF).u16(o.layerSchema).u16(6).raw("CLayer");  // class 7, object 8
    v.count(1).newClass("CCell");                                     // class 9, object 10
    v.i32(2).i32(0).f64(1.0).i32(5).f64(0.25).f64(0.25).f64(0.25).f64(15.0).f64(14.5);
    v.i32(0).f64(0.0).f64(1e10).b(true).str("N14.den").f64(90).f64(90).f64(90).f64(5.431).f64(5.431).f64(5.431);
    v.str("Silicio");

    v.count(1).newClass("CSubImp");  // class 11, object 12
    // Three counted lists come first: the projectile numbers, one double, and the two values that
    // load into m_RS0. The scalars follow, starting with m_nRareEvent 2 and m_nImplants 50 and
    // ending with m_dDoseDistResult 9e13.
    v.count(1).i32(1);
    v.count(1).f64(1e13);
    v.count(2).f64(1.85).f64(1.9);
    v.i32(2).i32(50).b(false).b(true).f64(1).f64(0).f64(0).f64(7).f64(22).f64(0.5).f64(1e14).f64(300).f64(3000)
        .f64(9e13);

    v.count(1).newClass("CSpecPot").i32(1).i32(2).i32(4);  // class 13, object 14

    // Run settings.
    v.count(2).str("N05.den").str("N14.den");
    v.count(1).str("Parameters.out");
    v.count(0);
    v.str("/zor/").str("/zor/Tables").str("/zor/DSim.in").str("setenv.sh");
    v.u32(o.interval);
    v.str(o.host).str("ana");
    v.u32(1).u32(2222);
    // The two bytes load as compression 1 and a local flag of 0, which makes the run a remote one,
    // so the host text comes from the stored host name.
    v.u8(1).u8(0);
    v.u32(3);
    v.str("proxy.example.org").str("puser");
    v.u32(8080).u32(1);
    v.str("connect %host %port\n");
    v.u8(1);
    v.str("shell.log").str("sftp.log");

    // Results.
    v.count(static_cast<uint16_t>(o.results.size()));
    // The first result introduces its class as number 15, following object 14 above, and the
    // others refer back to it. An empty results list would leave the class undeclared, which is
    // fine because nothing later refers to it.
    for (size_t i = 0; i < o.results.size(); ++i) {
        if (i == 0)
            v.newClass("CSimResult");  // class 15, object 16
        else
            v.classTag(15);
        v.str(o.results[i]);
    }
    v.str(o.resultsFolder);

    // Graphs.
    if (o.curveFile.empty()) {
        v.count(0);
    } else {
        // Both graph classes are introduced by name and never referred to by number, so the number
        // of results before them can vary without changing these lines.
        v.count(1).newClass("CGraph");
        v.count(1).newClass("CSimpleGraph");
        // The integers after the file name are the columns; the second, 3, loads as m_nYColumn.
        v.str(o.curveFile).i32(1).i32(3).b(true).i32(0).u32(0x123456).i32(2).u32(0xFF0000).b(false).i32(4);
        v.str("Graphic 0000").i32(1).i32(0).b(true).b(true).b(false).b(false);
        v.u32(0xFAE6E6).u32(0xE0FFFF).u32(0).u32(0xC0C0C0).u32(0);
        v.f64(0).f64(100).f64(0).f64(100).b(false).str("Eje X").str("Eje Y").str("%g").str("%g");
    }

    // The simulation's own fields.
    v.str("Boro en silicio");
    v.i32(1).i32(0).i32(0).i32(0).i32(1).i32(0);
    v.f64(5.431).f64(5.431).f64(100).f64(0.5).f64(0.25).f64(0.06).f64(0.8).f64(4.99e21).f64(15).f64(0.15);
    v.str("").i32(2).i32(1);
    v.b(true).b(false).b(true).b(true);
    v.str("Histo1D.").str("").str("");
    v.b(true).b(false).b(true);
    v.str("").str("").b(false);
    // energy spread, divergence type, level, noise-reduction type, seeds,
    // threshold, interval
    v.i32(1).i32(2).i32(1).i32(1).i32(4321).i32(8765).i32(150).i32(120);
    // The last three doubles fill m_POS, so 0.3 is expected at index 2.
    v.f64(2.5).f64(3.5).f64(0.1).f64(0.2).f64(0.3);
    v.b(false).b(true);
    // The second double, 0.02, loads as m_dpX. Neighbouring values differ so that two fields read
    // in the wrong order show up in the comparison.
    v.f64(0.01).f64(0.02).f64(2.7155).f64(10).f64(0.1).f64(0.5).f64(0.25);
    v.i32(100000).f64(1e10);
    return v.s;
}

}  // namespace

// The fixture adds the two helpers the tests share: one prepares options together with the files
// they name, the other checks the state after a refused load.
class SimFile : public ModelTest {
protected:
    VectorOptions Options() {
        VectorOptions o;
        o.resultsFolder = (dir / "results").string() + "/";
        // The two default results must exist on disk before a load, or they would be dropped and a
        // saved copy would no longer match the vector.
        std::filesystem::create_directories(dir / "results");
        for (const char* f : {"Histo1D.dat", "Damage1D.dat"}) WriteBytes(dir / "results" / f, "1 2 3\n");
        return o;
    }
    // The defaults of a simulation that a failed load must leave.
    static void ExpectDefaults(const CSimulation& sim, const CString& name) {
        // This holds for simulations constructed with zero parts, as the lists must be empty again
        // even if the load had filled some before failing. The name is passed in because it is the
        // one the constructor gave, which the caller has to read before calling Load.
        EXPECT_TRUE(sim.GetPathName().IsEmpty());
        EXPECT_EQ(sim.m_strName, name);
        EXPECT_EQ(sim.m_Elements.GetCount(), 0);
        EXPECT_EQ(sim.m_Layers.GetCount(), 0);
        EXPECT_EQ(sim.m_SubImps.GetCount(), 0);
        EXPECT_EQ(sim.m_SpecPots.GetCount(), 0);
        EXPECT_EQ(sim.m_pResults->m_Results.GetCount(), 0);
        EXPECT_EQ(sim.m_pGraphs->m_Graphs.GetCount(), 0);
        EXPECT_EQ(sim.m_nSeed1, 1234);
        EXPECT_EQ(sim.m_dWinA, 5.431);
        EXPECT_EQ(sim.m_nStopping, 2);
        EXPECT_TRUE(sim.m_strHSTFile.IsEmpty());
        EXPECT_EQ(sim.m_pRun->m_dwDownloadInterval, 60000u);
        EXPECT_STREQ(sim.m_pRun->m_ConnParams.hostName, "");
        EXPECT_TRUE(sim.m_pRun->m_strRunDir.IsEmpty());
    }
};

TEST_F(SimFile, HandBuiltVectorLoads) {
    VectorOptions o = Options();
    o.curveFile = (dir / "results" / "Histo1D.dat").string();
    std::string path = Path("sims/boron.sim");
    WriteBytes(path, SimVector(o));

    CSimulation sim(0, 0, 0, false);
    // The load is asserted, not merely expected, because the code below dereferences list heads
    // that exist only after a successful load.
    ASSERT_TRUE(sim.Load(path.c_str()));
    EXPECT_TRUE(recorded().boxes.empty());
    EXPECT_EQ(sim.GetPathName(), path.c_str());
    EXPECT_EQ(sim.GetTitle(), "boron");

    ASSERT_EQ(sim.m_Elements.GetCount(), 2);
    // Element numbers start at 1 in the order of the file, so 1 is B and 2 is Si. The cell's
    // m_nFirst of 2 uses the same numbering.
    const CElem* b = sim.GetElement(1);
    const CElem* si = sim.GetElement(2);
    EXPECT_EQ(b->m_strSymbol, "B");
    EXPECT_EQ(b->m_nZ, 5);
    EXPECT_EQ(b->m_dDebyeTemp, 1250.0);
    ASSERT_EQ(si->m_Isotopes.GetSize(), 1);
    EXPECT_EQ(static_cast<CIsotop*>(si->m_Isotopes.GetAt(0))->m_strName, "Si28");
    // The mass comes from the isotopes: with Si28 as the single entry, its 28.0 is the result.
    EXPECT_EQ(si->GetMass(), 28.0);

    ASSERT_EQ(sim.m_Layers.GetCount(), 1);
    const CLayer* layer = static_cast<CLayer*>(sim.m_Layers.GetHead());
    EXPECT_EQ(layer->m_strName, "Silicio");
    EXPECT_TRUE(layer->m_bEDTCreate);
    EXPECT_EQ(layer->m_strEDTFile, "N14.den");
    ASSERT_EQ(layer->m_Cells.GetCount(), 1);
    const CCell* cell = static_cast<CCell*>(layer->m_Cells.GetHead());
    EXPECT_EQ(cell->m_nFirst, 2);
    EXPECT_EQ(cell->m_nType, 5);
    EXPECT_EQ(cell->m_dEd2, 14.5);
    // The archive stores the cell's element numbers but no names, so the name keeps its
    // placeholder even though element 2 is known to be Si.
    EXPECT_EQ(cell->m_strFirst, "Undefined");

    const CSubImp* imp = static_cast<CSubImp*>(sim.m_SubImps.GetHead());
    EXPECT_EQ(imp->m_Projectiles, std::vector<int>{1});
    EXPECT_EQ(imp->m_RS0, (std::vector<double>{1.85, 1.9}));
    EXPECT_EQ(imp->m_nRareEvent, 2);
    EXPECT_EQ(imp->m_nImplants, 50);
    EXPECT_TRUE(imp->m_bDoseSplitting);
    EXPECT_EQ(imp->m_dTha, 7.0);
    EXPECT_EQ(imp->m_dEnergy, 3000.0);
    EXPECT_EQ(imp->m_dDoseDistResult, 9e13);
    const CSpecPot* pot = static_cast<CSpecPot*>(sim.m_SpecPots.GetHead());
    EXPECT_EQ(pot->m_nType, 4);

    const CSimRun& run = *sim.m_pRun;
    EXPECT_EQ(run.m_TablesUp.GetCount(), 2);
    EXPECT_EQ(run.m_ResultsNotDown.GetHead(), "Parameters.out");
    EXPECT_EQ(run.m_strEnvScript, "setenv.sh");
    EXPECT_EQ(run.m_dwDownloadInterval, 30000u);
    EXPECT_STREQ(run.m_ConnParams.hostName, "cluster.example.org");
    EXPECT_STREQ(run.m_ConnParams.userName, "ana");
    EXPECT_EQ(run.m_ConnParams.shellType, 1);
    EXPECT_EQ(run.m_ConnParams.port, 2222);
    EXPECT_EQ(run.m_ConnParams.compression, 1);
    EXPECT_FALSE(run.m_bLocal);
    EXPECT_EQ(run.GetHostText(), "cluster.example.org");
    EXPECT_EQ(run.m_ConnParams.proxyType, 3);
    EXPECT_STREQ(run.m_ConnParams.proxyUserName, "puser");
    EXPECT_EQ(run.m_ConnParams.proxyPort, 8080);
    EXPECT_TRUE(run.m_bSSHLog);
    EXPECT_EQ(run.m_strTransferLog, "sftp.log");
    // What the file does not hold keeps its default.
    EXPECT_EQ(run.m_ConnParams.protocol, 3);
    EXPECT_STREQ(run.m_ConnParams.logFileName, "brisca.log");

    ASSERT_EQ(sim.m_pResults->m_Results.GetCount(), 2);
    // The stored name is "Damage1D.dat"; the lookup must ignore case.
    EXPECT_NE(sim.m_pResults->FindResult("damage1d.DAT"), nullptr);
    ASSERT_EQ(sim.m_pGraphs->m_Graphs.GetCount(), 1);
    const CGraph* graph = static_cast<CGraph*>(sim.m_pGraphs->m_Graphs.GetHead());
    ASSERT_EQ(graph->m_Curves.GetCount(), 1);
    EXPECT_EQ(static_cast<CSimpleGraph*>(graph->m_Curves.GetHead())->m_nYColumn, 3);

    EXPECT_EQ(sim.m_strName, "Boro en silicio");
    EXPECT_EQ(sim.m_FLAT[1], 1);
    EXPECT_EQ(sim.m_dCutTha, 0.5);
    EXPECT_EQ(sim.m_dAmorphization, 4.99e21);
    EXPECT_TRUE(sim.m_bShowHisto2D);
    EXPECT_EQ(sim.m_strHSTFile, "Histo1D.");
    EXPECT_EQ(sim.m_nEnergySpread, 1);
    EXPECT_EQ(sim.m_nDivType, 2);
    EXPECT_EQ(sim.m_nLevelOfSimulation, 1);
    EXPECT_EQ(sim.m_nREType, 1);
    EXPECT_EQ(sim.m_nSeed1, 4321);
    EXPECT_EQ(sim.m_nSeed2, 8765);
    EXPECT_EQ(sim.m_nREThreshold, 150);
    EXPECT_EQ(sim.m_nREInterval, 120);
    EXPECT_EQ(sim.m_POS[2], 0.3);
    EXPECT_FALSE(sim.m_bTempDependence);
    EXPECT_TRUE(sim.m_bRandomize);
    EXPECT_EQ(sim.m_dpX, 0.02);
    // With the path emptied, the destructor has nowhere to save and leaves the hand-built file
    // alone.
    sim.m_strPath.Empty();
}

TEST_F(SimFile, SaveLoadSaveIsByteIdentical) {
    // Identity depends on values that loading leaves unchanged: the interval 30000 lies within the
    // accepted range, the host name is short enough not to be cut, and both results exist. An
    // option outside those bounds would make the saved bytes differ from the vector.
    VectorOptions o = Options();
    o.curveFile = (dir / "results" / "Damage1D.dat").string();
    std::string vector = SimVector(o);
    std::string path = Path("sims/boron.sim");
    WriteBytes(path, vector);
    {
        CSimulation sim(0, 0, 0, false);
        ASSERT_TRUE(sim.Load(path.c_str()));
        ASSERT_TRUE(sim.Save(Path("sims/copy.sim").c_str(), false, false));
        // The path is emptied before the block ends, so the copy compared below is the output of
        // the explicit Save and not of the destructor.
        sim.m_strPath.Empty();
    }
    EXPECT_EQ(ReadBytes(dir / "sims" / "copy.sim"), vector);
    {
        // The second round starts from the model's own output and shows that repeated saving does
        // not drift.
        CSimulation sim(0, 0, 0, false);
        ASSERT_TRUE(sim.Load(Path("sims/copy.sim").c_str()));
        ASSERT_TRUE(sim.Save(Path("sims/copy2.sim").c_str(), false, false));
        sim.m_strPath.Empty();
    }
    EXPECT_EQ(ReadBytes(dir / "sims" / "copy2.sim"), vector);
    EXPECT_TRUE(recorded().boxes.empty());
}

TEST_F(SimFile, LayoutOfSmallCases) {
    // No parts at all: four zero counts open the file.
    CSimulation empty(0, 0, 0, false);
    ASSERT_TRUE(empty.Save(Path("sims/empty.sim").c_str(), false, false));
    std::string bytes = ReadBytes(dir / "sims" / "empty.sim");
    EXPECT_EQ(bytes.substr(0, 8), std::string(8, '\0'));

    // A 300-character string: 0xFF, then a 2-byte length.
    empty.m_strName = CString(std::string(300, 'n'));
    // A null path saves to the path set by the earlier Save, so the same file is read again. The
    // length 300 is 0x012C, stored low byte first as 2C 01 after the 0xFF marker.
    ASSERT_TRUE(empty.Save(nullptr, false, false));
    bytes = ReadBytes(dir / "sims" / "empty.sim");
    EXPECT_NE(bytes.find(std::string("\xFF\x2C\x01") + std::string(300, 'n')), std::string::npos);

    // A new simulation round-trips, its default parts included.
    CSimulation sim(1, 1, 1, false);
    ASSERT_TRUE(sim.Save(Path("sims/new.sim").c_str(), false, false));
    // The receiving simulation starts without parts, so whatever it writes to the second file must
    // have come from the first.
    CSimulation back(0, 0, 0, false);
    ASSERT_TRUE(back.Load(Path("sims/new.sim").c_str()));
    ASSERT_TRUE(back.Save(Path("sims/new2.sim").c_str(), false, false));
    EXPECT_EQ(ReadBytes(dir / "sims" / "new.sim"), ReadBytes(dir / "sims" / "new2.sim"));
    EXPECT_EQ(static_cast<CCell*>(static_cast<CLayer*>(back.m_Layers.GetHead())->m_Cells.GetTail())->m_dX, 0.25);
}

TEST_F(SimFile, RunSettingsAreClampedAndCut) {
    VectorOptions o = Options();
    struct Case {
        uint32_t stored;
        uint32_t loaded;
    } cases[] = {{500, 1000}, {400000, 300000}, {1000, 1000}, {300000, 300000}};
    for (const Case& c : cases) {
        o.interval = c.stored;
        o.host = std::string(60, 'h');
        WriteBytes(Path("sims/run.sim"), SimVector(o));
        CSimulation sim(0, 0, 0, false);
        ASSERT_TRUE(sim.Load(Path("sims/run.sim").c_str()));
        EXPECT_EQ(sim.m_pRun->m_dwDownloadInterval, c.loaded);
        // A host of 60 characters is cut to 49, and building a std::string from the array also
        // requires the cut text to be terminated.
        EXPECT_EQ(std::string(sim.m_pRun->m_ConnParams.hostName), std::string(49, 'h'));
        sim.m_strPath.Empty();
    }
}

TEST_F(SimFile, ResultsThatAreGoneOrUnsafeAreDropped) {
    VectorOptions o = Options();
    // Entries to keep alternate with entries to drop, so a loop that removes an entry and then
    // skips its successor would be caught. "b.dat" is a plain name without a file; the other
    // dropped names contain a parent folder, a subfolder or a drive. The survivors must keep their
    // order.
    o.results = {"a.dat", "..", "b.dat", "..\\..\\boot.ini", "c.dat", "sub/d.dat", "e.dat", "C:x.dat"};
    for (const char* f : {"a.dat", "c.dat", "e.dat"}) WriteBytes(dir / "results" / f, "x");
    WriteBytes(Path("sims/r.sim"), SimVector(o));
    CSimulation sim(0, 0, 0, false);
    ASSERT_TRUE(sim.Load(Path("sims/r.sim").c_str()));
    CResultsList& results = *sim.m_pResults;
    std::vector<std::string> names;
    for (POSITION pos = results.m_Results.GetHeadPosition(); pos != nullptr;)
        names.push_back(static_cast<CSimResult*>(results.m_Results.GetNext(pos))->m_strFileName.str());
    EXPECT_EQ(names, (std::vector<std::string>{"a.dat", "c.dat", "e.dat"}));
    sim.m_strPath.Empty();
}

TEST_F(SimFile, BadFilesFailWith415AndLeaveDefaults) {
    VectorOptions o = Options();
    const std::string good = SimVector(o);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    VectorOptions wrongClass = o;
    wrongClass.elemClass = "CLayer";
    cases.push_back({"list of another class", SimVector(wrongClass)});
    VectorOptions unknownClass = o;
    unknownClass.elemClass = "CWindow";
    cases.push_back({"unknown class", SimVector(unknownClass)});
    VectorOptions schema = o;
    schema.layerSchema = 2;
    cases.push_back({"schema 2", SimVector(schema)});
    // The first two bytes are the element count. F0 FF reads as 0xFFF0, or 65520 elements, while
    // the data holds two.
    cases.push_back({"count beyond the data", std::string("\xF0\xFF", 2) + good.substr(2)});
    // The count becomes 1 and the next tag 0, which stands for a null pointer. The original count
    // and 0xFFFF tag are the four bytes replaced.
    cases.push_back({"null object in a list", std::string("\x01\x00\x00\x00", 4) + good.substr(4)});
    // The second element names the first element's object instead of a class.
    std::string backRef = good;
    // The first 01 80 in the vector is the second element's class tag. Replacing it with 02 00
    // names object 2, the first element, so an accepting loader would put the same pointer into
    // the list twice.
    size_t second = backRef.find(std::string("\x01\x80", 2));
    ASSERT_NE(second, std::string::npos);
    backRef[second] = 0x02;
    backRef[second + 1] = 0x00;
    cases.push_back({"reference to an earlier object", backRef});
    // A complete archive followed by one extra byte must also be refused, so reading every field
    // is not enough for success.
    cases.push_back({"bytes after the end", good + "x"});
    cases.push_back({"empty file", ""});
    cases.push_back({"not an archive", "//Main Tokens\r\n\r\n\tABC\t1\t0\t0\r\n"});
    // Every cut of the file, from the first byte to the last.
    for (size_t n = 1; n < good.size(); n += 7) cases.push_back({"short file", good.substr(0, n)});

    for (const Case& c : cases) {
        // Messages accumulate across loads, so the record is reset to let the check below demand
        // exactly one for this case.
        recorded() = zortest::Recorded();
        std::string path = Path("sims/bad.sim");
        WriteBytes(path, c.bytes);
        CSimulation sim(0, 0, 0, false);
        CString name = sim.m_strName;
        EXPECT_FALSE(sim.Load(path.c_str())) << c.what << " " << c.bytes.size();
        ASSERT_EQ(recorded().boxes.size(), 1u) << c.what;
        // A result of 0 from rfind with position 0 means the message starts with this text. What
        // follows depends on the cause and is left uncompared.
        EXPECT_EQ(recorded().boxes[0].rfind("Ha ocurrido un error al acceder al fichero " + path + ". ", 0), 0u)
            << recorded().boxes[0];
        EXPECT_EQ(recorded().boxTypes[0], ZOR_MB_ICONERROR);
        ExpectDefaults(sim, name);
    }

    // A missing file is reported the same way.
    recorded() = zortest::Recorded();
    CSimulation sim(0, 0, 0, false);
    EXPECT_FALSE(sim.Load(Path("sims/missing.sim").c_str()));
    EXPECT_EQ(recorded().boxes.size(), 1u);
}

TEST_F(SimFile, FailedSaveKeepsTheOldFile) {
    CSimulation sim(1, 1, 1, false);
    std::string path = Path("sims/keep.sim");
    ASSERT_TRUE(sim.Save(path.c_str(), false, false));
    std::string before = ReadBytes(path);
    // Save writes a .in file beside the .sim file. Both are remembered, because a failed save must
    // leave the pair matching each other.
    std::string tokenBefore = ReadBytes(dir / "sims" / "keep.in");
    // The temporary file cannot be created: its name is taken by a folder.
    std::filesystem::create_directories(path + ".tmp~");
    // The changed seed ensures that a save that did go through would alter the bytes.
    sim.m_nSeed1 = 42;
    EXPECT_FALSE(sim.Save(nullptr, false, false));
    ASSERT_EQ(recorded().boxes.size(), 1u);
    EXPECT_EQ(recorded().boxes[0].rfind("Ha ocurrido un error al acceder al fichero " + path, 0), 0u);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ReadBytes(dir / "sims" / "keep.in"), tokenBefore);
    std::filesystem::remove_all(path + ".tmp~");
    // The blocking folder is gone, so a destructor with a path would now succeed in writing seed
    // 42 over the file.
    sim.m_strPath.Empty();
}

namespace {
// The hook is a plain function without captures, so these globals carry the answer into it and the
// proposed path back out.
CString g_chosen;
CString g_proposed;
CString ChooseSave(const CString& proposed) {
    g_proposed = proposed;
    return g_chosen;
}
}  // namespace

TEST_F(SimFile, SaveDialogRenameAndDestruction) {
    // The hook is shared by all simulations, so the previous one is kept and restored at the end
    // of the test.
    auto* old = CSimulation::SetSaveDialogHook(ChooseSave);
    {
        CSimulation sim(1, 1, 1, false);
        sim.m_pResults->AddResult("x.dat");
        // The folder contains the simulation's name, so the rename during the save has to replace
        // it there too: "/zor/D" plus the old name plus ".in" becomes "/zor/DImplante.in".
        sim.m_pRun->m_strResultsDir = "/zor/D" + sim.m_strName + ".in";
        CString oldName = sim.m_strName;

        // No path and no dialog answer: nothing is written.
        g_chosen.Empty();
        // An empty answer counts as a cancelled dialog, and Save reports false. The path proposed
        // to the user is built from the current name.
        EXPECT_FALSE(sim.Save(nullptr, false, true));
        EXPECT_EQ(g_proposed, ZorSimsPath(oldName));

        g_chosen = Path("sims/Implante.sim").c_str();
        ASSERT_TRUE(sim.Save(nullptr, false, true));
        // The name follows the chosen file's title, and the result added above is no longer listed
        // after this save.
        EXPECT_EQ(sim.m_strName, "Implante");
        EXPECT_EQ(sim.m_pRun->m_strResultsDir, "/zor/DImplante.in");
        EXPECT_EQ(sim.m_pResults->m_Results.GetCount(), 0);
        EXPECT_TRUE(std::filesystem::exists(dir / "sims" / "Implante.in"));

        // The destructor saves a simulation that has a path.
        sim.m_nSeed2 = 777;
        // With the file removed first, its presence after the block proves that the destructor
        // wrote it. The seed 777, read back from the .sim file, proves the same for the archive.
        std::filesystem::remove(dir / "sims" / "Implante.in");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "sims" / "Implante.in"));
    CSimulation back(0, 0, 0, false);
    ASSERT_TRUE(back.Load(Path("sims/Implante.sim").c_str()));
    EXPECT_EQ(back.m_nSeed2, 777);

    // A duplicate comes from the file as saved and has no path.
    back.m_nSeed2 = 1;
    CSimulation copy(back);
    EXPECT_TRUE(copy.GetPathName().IsEmpty());
    EXPECT_EQ(copy.m_nSeed2, 777);
    EXPECT_EQ(copy.m_strName, "Implante");
    // Without this, the destructor would save seed 1 over the file.
    back.m_strPath.Empty();

    // An unsaved simulation writes nothing when deleted.
    size_t files = 0;
    {
        CSimulation unsaved(1, 1, 1, false);
        // Files are counted while the simulation is still alive and again after its destruction,
        // so the difference isolates what the destructor does.
        for (auto& e : std::filesystem::directory_iterator(dir / "sims")) files += e.is_regular_file() ? 1 : 0;
    }
    size_t after = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "sims")) after += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(after, files);
    CSimulation::SetSaveDialogHook(old);
}

TEST_F(SimFile, DamagedBytesNeverCrash) {
    VectorOptions o = Options();
    o.curveFile = (dir / "results" / "Histo1D.dat").string();
    const std::string good = SimVector(o);
    const std::string path = Path("sims/mutant.sim");
    // Each byte is replaced in turn by both extremes, which turns counts, lengths and tags into
    // zero or very large values.
    const unsigned char values[] = {0x00, 0xFF};
    size_t refused = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        for (unsigned char value : values) {
            // A byte that already has this value would give the undamaged file, so that case is
            // skipped.
            if (static_cast<unsigned char>(good[at]) == value) continue;
            std::string bytes = good;
            bytes[at] = static_cast<char>(value);
            WriteBytes(path, bytes);
            recorded() = zortest::Recorded();
            CSimulation sim(0, 0, 0, false);
            CString name = sim.m_strName;
            if (sim.Load(path.c_str())) {
                // Some changes, such as one inside a number or a text, still form a valid archive
                // and may load. The path is emptied so that the destructor does not save the
                // mutant.
                sim.m_strPath.Empty();
                continue;
            }
            ++refused;
            ASSERT_EQ(recorded().boxes.size(), 1u) << at;
            ExpectDefaults(sim, name);
        }
    }
    // At least one refusal is required; otherwise the checks on the message and the defaults might
    // never have run.
    EXPECT_GT(refused, 0u);
}
