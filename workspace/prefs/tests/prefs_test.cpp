// The preferences against a store in memory: defaults of a first start, the
// clamps, the base folder, and which stored table layouts are used.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ModelServices.h"
#include "Prefs.h"
#include "PrefsRules.h"
#include "PrefsStore.h"
#include "SimMessages.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh current directory, which the preferences take
// as the program's base folder.
class PrefsTest : public ::testing::Test {
protected:
    // The folder carries the running test's name, so tests of this fixture do not meet in one. It
    // is removed first because a run that was cut off may have left it filled, and the current
    // directory is noted before it changes so that TearDown can return to it.
    void SetUp() override {
        m_old = fs::current_path();
        m_dir = fs::temp_directory_path() /
                ("zor_prefs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        fs::current_path(m_dir);
    }
    void TearDown() override {
        // Out of the folder first: Windows does not remove a directory that is a process's current
        // one.
        fs::current_path(m_old);
        fs::remove_all(m_dir);
    }
    // Writes the three layout values straight into the store, past CPrefs, so that a test can
    // store a layout of its own making. SortItem and SortAscending stay as the store has them.
    void StoreTable(const std::vector<int>& order, const std::vector<WORD>& widths, const std::vector<int>& hidden) {
        auto o = ZorEncodeInts(order.data(), static_cast<int>(order.size()));
        auto w = ZorEncodeWords(widths.data(), static_cast<int>(widths.size()));
        auto h = ZorEncodeInts(hidden.data(), static_cast<int>(hidden.size()));
        m_store.WriteBinary(kPrefsTableSection, "ColumnOrder", o.data(), static_cast<UINT>(o.size()));
        m_store.WriteBinary(kPrefsTableSection, "ColumnWidths", w.data(), static_cast<UINT>(w.size()));
        m_store.WriteBinary(kPrefsTableSection, "ColumnHidden", h.data(), static_cast<UINT>(h.size()));
    }

    // The lookup inserts an empty entry for a name that was not stored, so a missing value shows
    // as size 0 in the checks.
    const std::vector<BYTE>& Binary(const char* name) { return m_store.m_binaries[{kPrefsTableSection, name}]; }

    fs::path m_old, m_dir;
    // As a member of the fixture the store outlives the CPrefs objects of a test body, which are
    // handed its address.
    CMemoryPrefsStore m_store;
};

// A valid layout for the table's 11 columns; the cases below spoil one part of it at a time.
const std::vector<int> kIdentity = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const std::vector<WORD> kWidths = {80, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
const std::vector<int> kNoneHidden(11, 0);

TEST_F(PrefsTest, FirstStartTakesTheDefaultsAndMakesTheFolders) {
    CPrefs prefs;
    prefs.SetStore(&m_store);
    prefs.LoadPrefs();
    EXPECT_EQ(prefs.Lang, 1);
    EXPECT_EQ(prefs.LangInForce, 1);
    EXPECT_EQ(prefs.StdRefreshTimeOut, 5000);
    EXPECT_EQ(prefs.LinesGrpPreview, 15);
    EXPECT_EQ(prefs.AppLook, 2);
    EXPECT_FALSE(prefs.OutlookTabs);
    EXPECT_FALSE(prefs.ScrollGraphView);
    for (bool b : {prefs.LoadWsp, prefs.ConfirmExit, prefs.CheckDupeAtoms, prefs.MultipleSimTree, prefs.InitMaximized,
                   prefs.AutoScrollText, prefs.AutocolorProp, prefs.AutocolorView, prefs.AutocolorCB,
                   prefs.OneNoteTabsProp, prefs.OneNoteTabsView})
        EXPECT_TRUE(b);
    EXPECT_TRUE(prefs.SortAscending);
    EXPECT_EQ(prefs.SortItem, 0);
    // All zeros means that no layout is stored. A real one cannot look like this: its order would
    // name column 0 eleven times, and a width of 0 is below the smallest one taken.
    for (int i = 0; i < CPrefs::kColumns; ++i) {
        EXPECT_EQ(prefs.ColumnOrder[i], 0);
        EXPECT_EQ(prefs.ColumnWidths[i], 0);
        EXPECT_EQ(prefs.ColumnHidden[i], 0);
    }
    EXPECT_TRUE(prefs.Versions.m_Versions.IsEmpty());
    // Loading also hands the time-out to the model services, where code without a CPrefs at hand
    // reads it.
    EXPECT_EQ(ZorGetStdRefreshTimeOut(), 5000u);

    CString expected = ZorFolderWithOneBackslash(m_dir.string().c_str());
    EXPECT_STREQ(prefs.GetPath(), expected);
    EXPECT_STREQ(ZorGetBasePath(), expected);
    // SetUp left the folder empty, so both subfolders were made by the preferences.
    EXPECT_TRUE(fs::is_directory(m_dir / "sims"));
    EXPECT_TRUE(fs::is_directory(m_dir / "data"));
}

// Each value set here differs from its default, so one that is lost on the way shows up as the
// default after loading.
TEST_F(PrefsTest, SaveWritesEverySettingAndLoadReadsItBack) {
    {
        CPrefs prefs;
        prefs.SetStore(&m_store);
        prefs.Lang = 0;
        prefs.OutlookTabs = true;
        prefs.ConfirmExit = false;
        prefs.StdRefreshTimeOut = 2500;
        prefs.AppLook = 1;
        prefs.OneNoteTabsView = false;
        prefs.SortItem = 4;
        prefs.SortAscending = false;
        // The order runs from 10 down to 0 and the widths from 30 to 40: a permutation with usable
        // widths, which the load needs to take it, and with a different value in each column, so
        // that a shifted index is noticed.
        for (int i = 0; i < CPrefs::kColumns; ++i) {
            prefs.ColumnOrder[i] = CPrefs::kColumns - 1 - i;
            prefs.ColumnWidths[i] = static_cast<WORD>(30 + i);
        }
        prefs.ColumnHidden[3] = 1;
        prefs.SavePrefs();
    }
    EXPECT_EQ(m_store.m_ints.size(), 18u);  // the 17 settings and SortItem
    // Eleven ints of 4 bytes make 44, eleven WORDs of 2 bytes make 22, and the sort direction is a
    // single byte.
    EXPECT_EQ(Binary("ColumnOrder").size(), 44u);
    EXPECT_EQ(Binary("ColumnWidths").size(), 22u);
    EXPECT_EQ(Binary("SortAscending"), std::vector<BYTE>(1, 0));
    // Little-endian, column by column.
    EXPECT_EQ(Binary("ColumnWidths")[2], 31);

    // A second object on the same store: it can know the values only by reading them.
    CPrefs prefs;
    prefs.SetStore(&m_store);
    prefs.LoadPrefs();
    EXPECT_EQ(prefs.Lang, 0);
    EXPECT_EQ(prefs.LangInForce, 0);
    EXPECT_TRUE(prefs.OutlookTabs);
    EXPECT_FALSE(prefs.ConfirmExit);
    EXPECT_EQ(prefs.StdRefreshTimeOut, 2500);
    EXPECT_EQ(prefs.AppLook, 1);
    EXPECT_FALSE(prefs.OneNoteTabsView);
    EXPECT_EQ(prefs.SortItem, 4);
    EXPECT_FALSE(prefs.SortAscending);
    EXPECT_EQ(prefs.ColumnOrder[0], 10);
    EXPECT_EQ(prefs.ColumnWidths[10], 40);
    EXPECT_EQ(prefs.ColumnHidden[3], 1);
}

// The time-out is held to 1000..30000 and the preview lines to 3..20. The pair 99999 and 50 loads
// as 30000 and 20, the limits themselves pass unchanged, and negative numbers end at the lower
// limit.
TEST_F(PrefsTest, StoredValuesOutOfRangeAreClamped) {
    struct Case {
        int refresh, preview, wantRefresh, wantPreview;
    } cases[] = {
        {500, 0, 1000, 3}, {99999, 50, 30000, 20}, {1000, 3, 1000, 3}, {30000, 20, 30000, 20}, {-5, -1, 1000, 3},
    };
    for (const Case& c : cases) {
        m_store.WriteInt(kPrefsSection, "StdRefreshTimeOut", c.refresh);
        m_store.WriteInt(kPrefsSection, "LinesGrpPreview", c.preview);
        CPrefs prefs;
        prefs.SetStore(&m_store);
        prefs.LoadPrefs();
        EXPECT_EQ(prefs.StdRefreshTimeOut, c.wantRefresh) << c.refresh;
        EXPECT_EQ(prefs.LinesGrpPreview, c.wantPreview) << c.preview;
        // The model services get the clamped number, not the stored one.
        EXPECT_EQ(ZorGetStdRefreshTimeOut(), static_cast<DWORD>(c.wantRefresh));
    }
}

// Each stored value is the opposite of the flag's default: the first two are false on a first
// start and LoadWsp is true. A load that ignored the store would fail all three checks.
TEST_F(PrefsTest, AnyNonZeroIntegerLoadsAsTrue) {
    m_store.WriteInt(kPrefsSection, "OutlookTabs", 7);
    m_store.WriteInt(kPrefsSection, "ScrollGraphView", -1);
    m_store.WriteInt(kPrefsSection, "LoadWsp", 0);
    CPrefs prefs;
    prefs.SetStore(&m_store);
    prefs.LoadPrefs();
    EXPECT_TRUE(prefs.OutlookTabs);
    EXPECT_TRUE(prefs.ScrollGraphView);
    EXPECT_FALSE(prefs.LoadWsp);
}

// Slashes of both kinds at the end give way to one backslash, while those further in stay:
// "/tmp/zor" only gains its ending, and the leading pair of a server path is kept. An empty folder
// becomes a lone backslash.
TEST(PrefsRules, BaseFolderEndsInExactlyOneBackslash) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\", "C:\\"},          {"C:", "C:\\"},
        {"C:\\zor\\\\/", "C:\\zor\\"}, {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"/tmp/zor", "/tmp/zor\\"}, {"", "\\"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ZorFolderWithOneBackslash(c.in), c.out) << c.in;
}

// A stored layout is all or nothing: order, widths and hidden flags are
// taken together, or the table keeps its defaults.
TEST_F(PrefsTest, OnlyAPermutationWithUsableWidthsIsTaken) {
    struct Case {
        const char* what;
        std::vector<int> order;
        std::vector<WORD> widths;
        bool taken;
    } cases[] = {
        {"identity", kIdentity, kWidths, true},
        {"reversed", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, kWidths, true},
        {"all zero", std::vector<int>(11, 0), kWidths, false},
        {"repeated", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, kWidths, false},
        {"out of range", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, kWidths, false},
        {"negative", {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, kWidths, false},
        {"width 1", kIdentity, {80, 60, 60, 1, 60, 60, 60, 60, 60, 60, 60}, false},
        {"width 2", kIdentity, {80, 60, 60, 2, 60, 60, 60, 60, 60, 60, 60}, true},
    };
    for (const Case& c : cases) {
        std::vector<int> hidden(11, 0);
        // One flag that is not 0, so that taken flags differ from the default ones.
        hidden[5] = 1;
        StoreTable(c.order, c.widths, hidden);
        CPrefs prefs;
        prefs.SetStore(&m_store);
        prefs.LoadTableState();
        // For the identity order this first check cannot tell taken from refused, since both give
        // 0; the width of column 3 and the flag of column 5 decide there. Column 3 is also the one
        // whose width the last two cases change: 1 refuses the whole layout, 2 is still taken.
        EXPECT_EQ(prefs.ColumnOrder[0], c.taken ? c.order[0] : 0) << c.what;
        EXPECT_EQ(prefs.ColumnWidths[3], c.taken ? c.widths[3] : 0) << c.what;
        EXPECT_EQ(prefs.ColumnHidden[5], c.taken ? 1 : 0) << c.what;
    }
}

TEST_F(PrefsTest, ShortTableValuesCountAsAbsent) {
    StoreTable(kIdentity, kWidths, kNoneHidden);
    // Eleven widths need 22 bytes and 20 hold only ten. The order and the flags are complete but
    // are dropped with them.
    m_store.m_binaries[{kPrefsTableSection, "ColumnWidths"}].resize(20);
    // An empty value has no byte to read, so the direction falls back to ascending.
    m_store.m_binaries[{kPrefsTableSection, "SortAscending"}].clear();
    m_store.WriteInt(kPrefsTableSection, "SortItem", 3);
    CPrefs prefs;
    prefs.SetStore(&m_store);
    prefs.LoadTableState();
    // The stored order has 10 in this place, so a 0 shows that it was not taken.
    EXPECT_EQ(prefs.ColumnOrder[10], 0);
    EXPECT_EQ(prefs.ColumnWidths[0], 0);
    EXPECT_TRUE(prefs.SortAscending);
    // The sort column is read apart from the layout and survives the layout's refusal.
    EXPECT_EQ(prefs.SortItem, 3);

    // A sort column the table does not have sorts by the first.
    m_store.WriteInt(kPrefsTableSection, "SortItem", 11);
    // 11 is one past the last column. The object still holds 3 from the load before, so the 0
    // comes from this load.
    prefs.LoadTableState();
    EXPECT_EQ(prefs.SortItem, 0);
}

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// The hook is a plain function without a context argument, so what it records has to live outside
// the test. It stays from one test to the next and must be cleared before use.
std::vector<Posted> g_posted;
// Stands in for the real post: the message is only noted, and TRUE tells the caller that it was
// accepted.
BOOL RecordPost(UINT message, WPARAM wParam, LPARAM lParam) {
    g_posted.push_back({message, wParam, lParam});
    return TRUE;
}

// The flag starts as false, so of the four calls only the second and the fourth change it. Each
// posts one message with the new state in wParam: 1, then 0.
TEST_F(PrefsTest, ScrollGraphViewPostsOnlyAChange) {
    g_posted.clear();
    ZOR_POSTMESSAGE_HOOK old = ZorSetPostMessageHook(RecordPost);
    CPrefs prefs;
    prefs.SetScrollGraphView(false);
    prefs.SetScrollGraphView(true);
    prefs.SetScrollGraphView(true);
    prefs.SetScrollGraphView(false);
    // Put back before the first ASSERT, which leaves the test at once when it fails and would keep
    // the hook in place for later tests.
    ZorSetPostMessageHook(old);
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[0].message, static_cast<UINT>(WM_GRAPHS_REFRESH));
    EXPECT_EQ(g_posted[0].wParam, 1u);
    EXPECT_EQ(g_posted[1].wParam, 0u);
    EXPECT_EQ(g_posted[1].lParam, 0);
    EXPECT_FALSE(prefs.ScrollGraphView);
}

}  // namespace
