// The results folder that follows the simulation's input, and separators.
#include <gtest/gtest.h>

#include "RunFolders.h"

TEST(RunFolders, ResultsFolderFollowsTheInput) {
    struct Case {
        const char *runDir, *resultsDir, *title, *expected;
    } cases[] = {
        // Empty: derived, as the engine names it.
        {"/zor/", "", "B Si", "/zor/DB Si.in"},
        {"/zor", "", "B", "/zor/DB.in"},
        {"si-boron\\", "", "B", "si-boron\\DB.in"},
        // An earlier input's folder (the simulation was saved under a new
        // name, or the old name was put in front of the run directory).
        {"si-boron\\", "si-boron\\Dsi-boron.in\\", "Implantaci\xf3n B", "si-boron\\DImplantaci\xf3n B.in\\"},
        {"run/", "other/Dold.in", "new", "run/Dnew.in"},
        {"run/", "run/Dnew.in/", "new", "run/Dnew.in/"},
        // The user's own folder stays.
        {"run/", "/data/results/", "new", "/data/results/"},
        {"run/", "run/Dnew.out/", "new", "run/Dnew.out/"},
        {"run/", "run/d.in", "new", "run/d.in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZorResultsDirFor(c.runDir, c.resultsDir, c.title), CString(c.expected)) << c.resultsDir;
}

TEST(RunFolders, SeparatorOfTheShell) {
    EXPECT_EQ(ZorWithSeparator("si-boron\\Dsi-boron.in\\", '/'), CString("si-boron/Dsi-boron.in/"));
    EXPECT_EQ(ZorWithSeparator("/zor/Tables", '\\'), CString("\\zor\\Tables"));
}

// A simulation's own folder in the workspace: its title when its file lies
// in the simulations folder; anywhere else, the title and a tag of the
// file's folder, the same for every spelling of that folder.
TEST(RunFolders, OwnFolderFollowsTheFilesPlace) {
    const CString sims = "C:\\ws\\sims\\";
    struct Case {
        const char* path;
        bool plain;
    } cases[] = {
        {"C:\\ws\\sims\\si-boron.sim", true},
        {"c:/WS/sims//si-boron.sim", true},
        {"C:\\ws\\sims\\sub\\si-boron.sim", false},
        {"D:\\other\\si-boron.sim", false},
        {"si-boron.sim", true},
    };
    for (const Case& c : cases) {
        const CString name = ZorSimFolderName(c.path, sims, "si-boron");
        if (c.plain)
            EXPECT_EQ(name, CString("si-boron")) << c.path;
        else
            EXPECT_EQ(name.Left(9), CString("si-boron-")) << c.path;
    }
    const CString a = ZorSimFolderName("D:\\a\\x.sim", sims, "x");
    EXPECT_EQ(a, ZorSimFolderName("d:/A/x.sim", sims, "x"));
    EXPECT_NE(a, ZorSimFolderName("D:\\b\\x.sim", sims, "x"));
    EXPECT_EQ(a.GetLength(), 1 + 1 + 8);
}

// The run folders stored before simulations had their own: a local run
// leaves the drive's root for the simulation's folder and the workspace's
// tables; any folder the user chose, and every remote folder, stays.
TEST(RunFolders, StoredRootDefaultOfALocalRunMovesIntoTheWorkspace) {
    struct Case {
        const char *runDir, *tablesDir;
        bool local;
        const char *runAfter, *tablesAfter;
    } cases[] = {
        {"/zor/", "/zor/Tables", true, "", "Tables"},
        {"/zor/", "/zor/Tables/", true, "", "Tables"},
        {"\\zor\\", "\\ZOR\\tables\\", true, "", "Tables"},
        {"/zor", "/zor/Tables", true, "", "Tables"},
        // The user's own tables stay where they are.
        {"/zor/", "/data/Tables", true, "", "/data/Tables"},
        {"/zor/", "Tables", true, "", "Tables"},
        // Remote: the login folder's zor.
        {"/zor/", "/zor/Tables", false, "/zor/", "/zor/Tables"},
        // Folders of the user's choosing.
        {"C:\\zor\\", "C:\\zor\\Tables", true, "C:\\zor\\", "C:\\zor\\Tables"},
        {"/zor/run/", "/zor/Tables", true, "/zor/run/", "/zor/Tables"},
        {"zor\\", "zor\\Tables", true, "zor\\", "zor\\Tables"},
        {"si-boron\\", "Tables", true, "si-boron\\", "Tables"},
    };
    for (const Case& c : cases) {
        CString runDir = c.runDir, tablesDir = c.tablesDir;
        EXPECT_EQ(ZorLeaveOldDefaultFolders(runDir, tablesDir, c.local), *c.runAfter == '\0') << c.runDir;
        EXPECT_EQ(runDir, CString(c.runAfter)) << c.runDir << " " << c.tablesDir;
        EXPECT_EQ(tablesDir, CString(c.tablesAfter)) << c.runDir << " " << c.tablesDir;
    }
}
