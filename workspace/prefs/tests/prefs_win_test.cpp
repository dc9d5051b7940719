// The preferences in the registry, under a key of the test's own: what a
// first start writes, what stored values load as, and the base folder of a
// drive root.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ModelServices.h"
#include "Prefs.h"
#include "afxwin.h"

namespace {

// Everything under this key is deleted before and after each test, so it must be a name that no
// real program uses. Together with kApp it makes the path that Section builds.
const char kKey[] = "Tesmor GUI Test";
const char kApp[] = "zorprefs_win_test";

// MFC expects the one application object to exist before AfxWinInit runs, hence a global.
CWinApp theApp(kApp);

class PrefsRegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // AfxWinInit takes the command line as a non-const string, so a literal cannot be passed
        // directly.
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_HIDE));
        theApp.SetRegistryKey(kKey);
    }
    // The key is deleted here as well as in TearDown, so that each test meets the registry of a
    // first start even after a run that was cut off.
    void SetUp() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        // GetTempPathA ends its result with a backslash, so the name follows directly.
        m_dir = std::string(dir) + "zor_prefs_win";
        ::CreateDirectoryA(m_dir.c_str(), nullptr);
        ::GetCurrentDirectoryA(MAX_PATH, m_old);
        ASSERT_TRUE(::SetCurrentDirectoryA(m_dir.c_str()));
    }
    void TearDown() override {
        ::SetCurrentDirectoryA(m_old);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
    }
    static std::string Section(const char* section) {
        return std::string("Software\\") + kKey + "\\" + kApp + "\\" + section;
    }
    // Any type is let through and then compared, so a value of the right size stored as something
    // other than REG_DWORD counts as not found.
    static bool ReadDword(const char* section, const char* name, DWORD& value) {
        DWORD type = 0, size = sizeof value;
        return ::RegGetValueA(HKEY_CURRENT_USER, Section(section).c_str(), name, RRF_RT_ANY, &type, &value, &size) ==
                   ERROR_SUCCESS &&
               type == REG_DWORD;
    }
    static void WriteDword(const char* name, DWORD value) {
        HKEY h;
        // Opens the section or creates it with the keys above it. A failed ASSERT leaves only this
        // helper; the calling test goes on and fails at its own checks.
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, Section("Preferencias").c_str(), 0, nullptr, 0, KEY_WRITE,
                                    nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        ::RegCloseKey(h);
    }

    std::string m_dir;
    char m_old[MAX_PATH] = "";
};

TEST_F(PrefsRegistryTest, FirstStartWritesTheDefaultsUnderPreferencias) {
    CPrefs prefs;
    prefs.LoadPrefs();
    // The load finds nothing and leaves the defaults in place, and the save writes them out.
    prefs.SavePrefs();
    struct Value {
        const char* name;
        DWORD want;
    } values[] = {{"StdRefreshTimeOut", 5000}, {"LinesGrpPreview", 15}, {"AppLook", 2}, {"Lang", 1},
                  {"OutlookTabs", 0},          {"ScrollGraphView", 0},  {"LoadWsp", 1}, {"OneNoteTabsView", 1}};
    for (const Value& v : values) {
        // None of the expected values, so a read that left it untouched cannot pass; the 99 below
        // serves the same purpose.
        DWORD got = 0xDEAD;
        EXPECT_TRUE(ReadDword("Preferencias", v.name, got)) << v.name;
        EXPECT_EQ(got, v.want) << v.name;
    }
    DWORD sortItem = 99;
    EXPECT_TRUE(ReadDword("Preferencias\\Tabla Simulaciones", "SortItem", sortItem));
    EXPECT_EQ(sortItem, 0u);
    // Larger than the value needs, so that size comes back as the stored length: 11 columns of 2
    // bytes.
    BYTE widths[64];
    DWORD type = 0, size = sizeof widths;
    ASSERT_EQ(::RegGetValueA(HKEY_CURRENT_USER, Section("Preferencias\\Tabla Simulaciones").c_str(), "ColumnWidths",
                             RRF_RT_ANY, &type, widths, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 22u);
}

TEST_F(PrefsRegistryTest, StoredValuesOutOfRangeLoadClamped) {
    struct Case {
        DWORD refresh, preview;
        int wantRefresh, wantPreview;
    } cases[] = {{500, 0, 1000, 3}, {99999, 50, 30000, 20}};
    for (const Case& c : cases) {
        WriteDword("StdRefreshTimeOut", c.refresh);
        WriteDword("LinesGrpPreview", c.preview);
        CPrefs prefs;
        prefs.LoadPrefs();
        EXPECT_EQ(prefs.StdRefreshTimeOut, c.wantRefresh);
        EXPECT_EQ(prefs.LinesGrpPreview, c.wantPreview);
    }
}

// Language 0 gives US English (1033) and 5 gives Spanish (3082). The first block leaves the thread
// on 1033, so the last check sees a change made by the second load. The 5 itself stays in force as
// stored.
TEST_F(PrefsRegistryTest, LanguageSetsTheThreadLocale) {
    WriteDword("Lang", 0);
    {
        CPrefs prefs;
        prefs.LoadPrefs();
        EXPECT_EQ(prefs.LangInForce, 0);
        EXPECT_EQ(LANGIDFROMLCID(::GetThreadLocale()), 1033);
    }
    WriteDword("Lang", 5);
    CPrefs prefs;
    prefs.LoadPrefs();
    EXPECT_EQ(prefs.LangInForce, 5);
    EXPECT_EQ(LANGIDFROMLCID(::GetThreadLocale()), 3082);
}

TEST_F(PrefsRegistryTest, DriveRootGivesOneBackslash) {
    // The current directory of a drive root already ends in a backslash, unlike that of other
    // folders. No load follows: constructing the preferences is enough to set the base folder.
    ASSERT_TRUE(::SetCurrentDirectoryA("C:\\"));
    CPrefs prefs;
    EXPECT_STREQ(prefs.GetPath(), "C:\\");
    EXPECT_STREQ(ZorGetBasePath(), "C:\\");
}

}  // namespace
