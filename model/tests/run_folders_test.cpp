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
