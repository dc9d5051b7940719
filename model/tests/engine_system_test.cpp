// Which engine versions a run may use, by where it runs.
#include <gtest/gtest.h>

#include "EngineSystem.h"
#include "Version.h"

namespace {

// Checks how a version's architecture and executable texts are sorted into a system, and which
// kinds of run that system then allows. Make builds a version from the two texts, and a table of
// cases puts each one through ZorEngineSystem and then through ZorVersionFitsRun, for a local run
// and for three shell types.
CVersion Make(const char* arch, const char* exe) {
    CVersion v;
    v.m_strName = "v";
    v.m_strArchitecture = arch;
    v.m_strExecutable = exe;
    return v;
}

TEST(EngineSystem, VersionsFitTheirSystemOnly) {
    struct Case {
        const char *arch, *exe;
        EngineSystem system;
        bool local, windowsShell, unixShell, tcsh;
    } cases[] = {
        {"x86", "C:\\zor\\zorsim.exe", EngineSystem::windows, true, true, false, false},
        {"Windows x86_64", "zorsim", EngineSystem::windows, true, true, false, false},
        {"Linux x86_64", "zorsim", EngineSystem::unixLike, false, false, true, true},
        {"x86_64-linux-gnu", "/opt/zor/zorsim", EngineSystem::unixLike, false, false, true, true},
        {"FreeBSD amd64", "zorsim", EngineSystem::unixLike, false, false, true, true},
        // Nothing said: offered everywhere.
        {"", "zorsim", EngineSystem::unknown, true, true, true, true},
        {"x86", "Z:\\build\\native\\engine\\zorsim", EngineSystem::unknown, true, true, true, true},
    };
    for (const Case& c : cases) {
        const CVersion v = Make(c.arch, c.exe);
        EXPECT_EQ(ZorEngineSystem(v), c.system) << c.arch << " " << c.exe;
        // Shell type 1 is the Unix one in the calls below, yet a Windows version must still pass
        // here: a local run isn't judged by its shell.
        EXPECT_EQ(ZorVersionFitsRun(v, true, 1), c.local) << c.arch;
        EXPECT_EQ(ZorVersionFitsRun(v, false, 0), c.windowsShell) << c.arch;
        EXPECT_EQ(ZorVersionFitsRun(v, false, 1), c.unixShell) << c.arch;
        EXPECT_EQ(ZorVersionFitsRun(v, false, 2), c.tcsh) << c.arch;
    }
}

}  // namespace
