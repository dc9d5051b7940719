// What the library writes lands in the real registry where other tools see
// it: read back with reg.exe.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "settings/registry.h"
#include "settings/settings.h"

namespace {

// Returns what the command printed on its standard output, gathered in pieces of at most 511
// characters. A pipe that cannot be opened gives an empty string, which the find checks below then
// report as a missing value.
std::string run(const std::string& cmd)
{
    std::string out;
    FILE* p = _popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    _pclose(p);
    return out;
}

TEST(Registry, HostKeyIsAStringValueUnderTheLibraryKey)
{
    // The leading dot and the space are stored as %2E and %20, so the query has to name the value
    // in its escaped form.
    host_key_cache_store(".readback host", 2022, "rsa2", "0x23,0xc0ffee");
    std::string out = run(
        "reg query \"HKCU\\Software\\Brisca\\Brisca\\SshHostKeys\" /v \"rsa2@2022:%2Ereadback%20host\"");
    EXPECT_NE(out.find("REG_SZ"), std::string::npos) << out;
    EXPECT_NE(out.find("0x23,0xc0ffee"), std::string::npos) << out;

    RegistryKey* k = registry_open_key(nullptr, "Software\\Brisca\\Brisca\\SshHostKeys");
    ASSERT_NE(k, nullptr);
    registry_delete_value(k, "rsa2@2022:%2Ereadback%20host");
    registry_close_key(k);
}

TEST(Registry, ValuesWrittenByRegExeAreLoaded)
{
    // The key is created under the escaped name, while load_default_settings is given the plain
    // one with a space.
    run("reg add \"HKCU\\Software\\Brisca\\Brisca\\Sessions\\regexe%20test\" /v TermWidth /t "
        "REG_DWORD /d 101 /f");
    run("reg add \"HKCU\\Software\\Brisca\\Brisca\\Sessions\\regexe%20test\" /v UserName /t "
        "REG_SZ /d juan /f");
    SessionConfig* c = new SessionConfig;
    load_default_settings("regexe test", c);
    EXPECT_EQ(c->TermWidth, 101);
    EXPECT_STREQ(c->UserName, "juan");
    delete c;
    registry_delete_tree("Software\\Brisca\\Brisca\\Sessions\\regexe%20test");
}

}  // namespace
