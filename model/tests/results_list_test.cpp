// The result files list: names compared without regard to case, the
// messages to the main frame, deletion of files and missing files.
#include "ModelTestSupport.h"
#include "ResultsList.h"
#include "SimMessages.h"
#include "SimResult.h"

using zortest::ModelTest;
using zortest::recorded;
using zortest::WriteBytes;

// Adds nothing to ModelTest beyond a name for the tests. They work a CResultsList directly and
// judge it by its entries, by the messages collected in recorded(), and by the files under dir.
class ResultsList : public ModelTest {};

TEST_F(ResultsList, AddFindAndChange) {
    int owner = 0;
    // The address of an int stands in for the simulation. It serves only as an identity that must
    // come back as the WPARAM of the message, so the paths tested here must not look inside it.
    CResultsList list(reinterpret_cast<CSimulation*>(&owner));
    EXPECT_TRUE(list.AddResult("Histo1D.dat"));
    EXPECT_FALSE(list.AddResult("HISTO1D.DAT"));
    // One message for each call: the new name announces itself with WM_SIM_RESULTS, while the same
    // name in capitals returns false and sends WM_SIM_RESULTCHANGED with the existing entry.
    ASSERT_EQ(recorded().messages.size(), 2u);
    EXPECT_EQ(recorded().messages[0].id, static_cast<UINT>(WM_SIM_RESULTS));
    EXPECT_EQ(recorded().messages[0].w, reinterpret_cast<WPARAM>(&owner));
    EXPECT_EQ(recorded().messages[1].id, static_cast<UINT>(WM_SIM_RESULTCHANGED));
    EXPECT_EQ(recorded().messages[1].l, reinterpret_cast<LPARAM>(list.FindResult("histo1d.dat")));
    ASSERT_EQ(list.m_Results.GetCount(), 1);
    // The first spelling is kept; the capitals of the second call do not rename the entry.
    EXPECT_EQ(static_cast<CSimResult*>(list.m_Results.GetHead())->m_strFileName, "Histo1D.dat");

    // Names that are not plain file names are never listed.
    for (const char* bad : {"..", "../x.dat", "a\\b.dat", "C:x", "", "x..y"}) EXPECT_FALSE(list.AddResult(bad)) << bad;
    // Nor are the engine's hidden files (its lock, its partial histograms).
    for (const char* hidden : {".zorsim.lock", ".Histo1D.01_01"}) EXPECT_FALSE(list.AddResult(hidden)) << hidden;
    EXPECT_EQ(list.m_Results.GetCount(), 1);
}

TEST_F(ResultsList, RemoveWithAndWithoutTheFile) {
    CResultsList list(nullptr);
    list.m_strFolder = (dir / "res").string().c_str();
    list.m_strFolder += "/";
    std::filesystem::create_directories(dir / "res");
    WriteBytes(dir / "res" / "a.dat", "1");
    WriteBytes(dir / "res" / "b.dat", "2");
    list.AddResult("a.dat");
    list.AddResult("b.dat");
    // Drops the messages of the two adds, so that index 0 below is the removal's own.
    recorded() = zortest::Recorded();

    CSimResult* a = list.FindResult("a.dat");
    EXPECT_TRUE(list.RemoveResult(a, true));
    ASSERT_EQ(recorded().messages.size(), 1u);
    EXPECT_EQ(recorded().messages[0].id, static_cast<UINT>(WM_SIM_RESULTREMOVED));
    // Only the address is compared; the entry is not read again after its removal.
    EXPECT_EQ(recorded().messages[0].l, reinterpret_cast<LPARAM>(a));
    EXPECT_FALSE(std::filesystem::exists(dir / "res" / "a.dat"));

    // With false the entry goes but its file stays on disk.
    EXPECT_TRUE(list.RemoveResult(list.FindResult("b.dat"), false));
    EXPECT_TRUE(std::filesystem::exists(dir / "res" / "b.dat"));

    // An object that is not in the list but bears the name of a file still on disk. The removal
    // must be refused before any file is deleted.
    CSimResult stranger("b.dat");
    EXPECT_FALSE(list.RemoveResult(&stranger, true));
    EXPECT_FALSE(list.RemoveResult(nullptr, true));
    EXPECT_TRUE(std::filesystem::exists(dir / "res" / "b.dat"));
}

TEST_F(ResultsList, MissingFilesAreDroppedInOrder) {
    CResultsList list(nullptr);
    list.m_strFolder = (dir.string() + "/").c_str();
    const char* names[] = {"r1.dat", "r2.dat", "r3.dat", "r4.dat", "r5.dat"};
    for (const char* n : names) {
        WriteBytes(dir / n, "x");
        list.AddResult(n);
    }
    // Two entries that are not neighbours, so the walk must go on correctly after each removal.
    std::filesystem::remove(dir / "r2.dat");
    std::filesystem::remove(dir / "r4.dat");
    recorded() = zortest::Recorded();
    // Unlike RemoveResult, this drops entries without sending a message.
    list.RemoveMissing();
    EXPECT_TRUE(recorded().messages.empty());
    std::vector<std::string> left;
    for (POSITION pos = list.m_Results.GetHeadPosition(); pos != nullptr;)
        left.push_back(static_cast<CSimResult*>(list.m_Results.GetNext(pos))->m_strFileName.str());
    EXPECT_EQ(left, (std::vector<std::string>{"r1.dat", "r3.dat", "r5.dat"}));
}
