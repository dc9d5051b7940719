// The run sheet's rules: which connection fields a run needs and what is
// stored when one is missing, the folders that follow the run folder, the
// download interval and the file-list search.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RunSheetRules.h"
#include "SimRun.h"
#include "Version.h"

namespace {

CVersion MakeVersion(const char* name) {
    CVersion v;
    v.m_strName = name;
    v.m_strDescription = "build";
    v.m_strNumber = "1.0";
    v.m_strArchitecture = "x86";
    v.m_strExecutable = "zorsim";
    return v;
}

// A complete remote connection through no proxy.
RunConnectionInput Remote(const CVersion& version) {
    // Tests start from this input and spoil or add single fields. Shell type, proxy and logs keep
    // their defaults.
    RunConnectionInput in;
    in.bLocal = false;
    in.strHost = "calc.example.org";
    in.strPort = "22";
    in.strUser = "ana";
    in.strPassword = "secreto";
    // Only the address is kept, so the caller's version must outlive the returned input.
    in.pVersion = &version;
    return in;
}

}  // namespace

TEST(RunConnection, LocalRunNeedsOnlyAVersion) {
    CSimRun run(nullptr);
    const CVersion v = MakeVersion("v1");
    RunConnectionInput in;  // local, every remote field empty
    in.pVersion = &v;
    in.strScript = "env.sh";
    EXPECT_TRUE(ZorStoreConnection(run, in));
    EXPECT_TRUE(run.m_bLocal);
    EXPECT_EQ(run.m_Version.m_strName, "v1");
    EXPECT_EQ(run.m_strEnvScript, "env.sh");
    // The empty host was accepted because a local run checks none of the remote fields.
    EXPECT_STREQ(run.m_ConnParams.hostName, "");

    in.pVersion = nullptr;  // the version is required for a local run too
    EXPECT_FALSE(ZorStoreConnection(run, in));
    EXPECT_EQ(run.m_Version.m_strName, "v1") << "the last version chosen stays";
}

// Each required field missing on its own: refused, that field left as the
// run had it, the complete ones stored; the field is named for the page to
// show.
TEST(RunConnection, RemoteRunRefusesEachMissingField) {
    const CVersion v = MakeVersion("v1");
    // The port cases stand on both sides of the valid range 1 to 65535, plus one that is no
    // number. The proxy cases each give one half of the host and port pair, and a proxy type other
    // than 0 needs both.
    struct Case {
        const char* what;
        void (*spoil)(RunConnectionInput&);
        RunField first;  // the field the page shows
    } cases[] = {
        {"host", [](RunConnectionInput& in) { in.strHost.Empty(); }, RunField::Host},
        {"port", [](RunConnectionInput& in) { in.strPort.Empty(); }, RunField::Port},
        {"port 0", [](RunConnectionInput& in) { in.strPort = "0"; }, RunField::Port},
        {"port 65536", [](RunConnectionInput& in) { in.strPort = "65536"; }, RunField::Port},
        {"port text", [](RunConnectionInput& in) { in.strPort = "ssh"; }, RunField::Port},
        {"user", [](RunConnectionInput& in) { in.strUser.Empty(); }, RunField::User},
        {"password", [](RunConnectionInput& in) { in.strPassword.Empty(); }, RunField::Password},
        {"version", [](RunConnectionInput& in) { in.pVersion = nullptr; }, RunField::Version},
        {"HTTP proxy port", [](RunConnectionInput& in) { in.nProxyType = 3; in.strProxyHost = "proxy"; },
         RunField::ProxyPort},
        {"SOCKS proxy host", [](RunConnectionInput& in) { in.nProxyType = 1; in.strProxyPort = "1080"; },
         RunField::ProxyHost},
        // Several missing: the first in the page's order is the one shown.
        {"password and version", [](RunConnectionInput& in) { in.strPassword.Empty(); in.pVersion = nullptr; },
         RunField::Password},
    };
    // Each case gets a fresh run holding old values that differ from the input's. A field left
    // alone can then be told from one that was stored, and nothing carries over from the case
    // before.
    for (const Case& c : cases) {
        CSimRun run(nullptr);
        std::strcpy(run.m_ConnParams.hostName, "old.example.org");
        std::strcpy(run.m_ConnParams.password, "oldpw");
        run.m_ConnParams.port = 2222;
        RunConnectionInput in = Remote(v);
        c.spoil(in);
        // Starts as None, so a refusal that failed to name its field would show up in the
        // comparison.
        RunField first = RunField::None;
        EXPECT_FALSE(ZorStoreConnection(run, in, &first)) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_FALSE(run.m_bLocal) << c.what;
        const std::string what = c.what;
        // The case's name decides what is expected here, so renaming a case can change its
        // meaning. Only "host" keeps the old host, and names that begin with "password" or "port"
        // keep the old password or port. "HTTP proxy port" does not begin with "port", so there
        // the new port 22 must have been stored.
        EXPECT_STREQ(run.m_ConnParams.hostName, what == "host" ? "old.example.org" : "calc.example.org") << c.what;
        EXPECT_STREQ(run.m_ConnParams.password, what.rfind("password", 0) == 0 ? "oldpw" : "secreto") << c.what;
        EXPECT_EQ(run.m_ConnParams.port, what.rfind("port", 0) == 0 ? 2222 : 22) << c.what;
    }
}

TEST(RunConnection, RemoteRunStoresEveryField) {
    CSimRun run(nullptr);
    const CVersion v = MakeVersion("v2");
    RunConnectionInput in = Remote(v);
    // The texts given here all differ, as do ports 22 and 23, so a value stored in the wrong field
    // would be noticed.
    in.nShellType = 2;
    in.bCompression = true;
    in.nProxyType = 4;
    in.nProxyDNS = 2;
    in.strProxyHost = "gate";
    in.strProxyPort = "23";
    in.strProxyUser = "pu";
    in.strProxyPassword = "pp";
    in.strTelnetCommand = "connect %host %port";
    in.bLog = true;
    in.strShellLog = "ssh.log";
    in.strTransferLog = "sftp.log";
    ASSERT_TRUE(ZorStoreConnection(run, in));
    const ConnectionParams& p = run.m_ConnParams;
    EXPECT_STREQ(p.hostName, "calc.example.org");
    EXPECT_EQ(p.port, 22);
    EXPECT_STREQ(p.userName, "ana");
    EXPECT_STREQ(p.password, "secreto");
    EXPECT_EQ(p.shellType, 2);
    EXPECT_EQ(p.compression, 1);
    EXPECT_EQ(p.proxyType, 4);
    EXPECT_EQ(p.proxyDNS, 2);
    EXPECT_STREQ(p.proxyHost, "gate");
    EXPECT_EQ(p.proxyPort, 23);
    EXPECT_STREQ(p.proxyUserName, "pu");
    EXPECT_STREQ(p.proxyPassword, "pp");
    // The placeholders are stored as typed and not filled in at this stage.
    EXPECT_STREQ(p.proxyTelnetCommand, "connect %host %port");
    EXPECT_TRUE(run.m_bSSHLog);
    EXPECT_EQ(run.m_strShellLog, "ssh.log");
    EXPECT_EQ(run.m_strTransferLog, "sftp.log");
    EXPECT_EQ(run.m_Version.m_strExecutable, "zorsim");

    // With no proxy the proxy fields may be empty.
    in.nProxyType = 0;
    // Clearing both would be refused with a proxy type set, as the single-field cases show. Type 0
    // lifts that requirement.
    in.strProxyHost.Empty();
    in.strProxyPort.Empty();
    EXPECT_TRUE(ZorStoreConnection(run, in));
}

// Texts longer than the record's fields are cut to 49 characters and stay
// terminated; the fields after them are untouched.
TEST(RunConnection, LongTextsFitTheFixedFields) {
    CSimRun run(nullptr);
    const CVersion v = MakeVersion("v1");
    RunConnectionInput in = Remote(v);
    // Sixty characters are eleven more than the record keeps. The expected 49 and the terminator
    // make 50 bytes.
    const CString sixty(std::string(60, 'h').c_str());
    in.strHost = sixty;
    in.strTelnetCommand = sixty;
    ASSERT_TRUE(ZorStoreConnection(run, in));
    EXPECT_EQ(std::string(run.m_ConnParams.hostName), std::string(49, 'h'));
    EXPECT_EQ(std::string(run.m_ConnParams.proxyTelnetCommand), std::string(49, 'h'));
    // The input leaves the shell type at its default, so 0 also shows that no long text spilled
    // into it.
    EXPECT_EQ(run.m_ConnParams.shellType, 0);
}

// While a run is in progress, a change between local and remote is ignored, yet the call still
// succeeds. The same input takes effect once the state is stopped, which shows that the state
// alone held it back.
TEST(RunConnection, RunningRunKeepsItsPlace) {
    CSimRun run(nullptr);
    const CVersion v = MakeVersion("v1");
    run.m_nState = CSimRun::stateRunning;
    run.m_bLocal = true;
    RunConnectionInput in = Remote(v);  // the check box unchecked
    EXPECT_TRUE(ZorStoreConnection(run, in));
    EXPECT_TRUE(run.m_bLocal);
    run.m_nState = CSimRun::stateStopped;
    EXPECT_TRUE(ZorStoreConnection(run, in));
    EXPECT_FALSE(run.m_bLocal);
}

TEST(RunFolders, EndingsFollowTheRunFolder) {
    struct Case {
        const char* dir;
        const char* ending;
    } endings[] = {{"/zor/Tables/", "Tables"}, {"/zor/Tables", "Tables"}, {"Tables", "Tables"},
                   {"\\zor\\res\\", "res"},    {"/", ""},                 {"", ""},
                   {"//a//b//", "b"}};
    // The ending is the last folder name, whichever separator is used. Trailing and doubled
    // separators are skipped, so "//a//b//" gives "b", and a path of separators only gives an
    // empty ending.
    for (const Case& c : endings) EXPECT_EQ(ZorRemoteDirEnding(c.dir), c.ending) << c.dir;

    // Exactly one "/" joins the two parts, whether or not the run folder already ends in one. An
    // empty run folder adds none, since "/Tables" would turn a relative folder into an absolute
    // one.
    EXPECT_EQ(ZorLockedDir("/data/run/", "Tables"), "/data/run/Tables");
    EXPECT_EQ(ZorLockedDir("/data/run", "Tables"), "/data/run/Tables");
    EXPECT_EQ(ZorLockedDir("run", "res"), "run/res");
    EXPECT_EQ(ZorLockedDir("", "Tables"), "Tables");
}

TEST(RunFolders, DownloadIntervalIsClamped) {
    struct Case {
        const char* text;
        DWORD ms;
    } cases[] = {{"500", 1000},     {"1000", 1000},     {"60000", 60000}, {"300000", 300000},
                 {"400000", 300000}, {"abc", 1000},      {"", 1000},       {"99999999999999999999", 300000},
                 {"-5", 1000},       {" 2500 ", 2500}};
    // Values are held between 1000 and 300000. Text without a number gives the lower bound, and so
    // does "-5", which must not wrap into a huge unsigned value. Twenty nines overflow and give
    // the upper bound, and blanks around "2500" do no harm.
    for (const Case& c : cases) EXPECT_EQ(ZorParseDownloadInterval(c.text), c.ms) << c.text;
}

TEST(RunFiles, ExactNamesOnlyAreFoundIgnoringCase) {
    // The last name begins with an accented capital, and the search below uses its small form, so
    // ignoring case has to reach beyond ASCII.
    const std::vector<CString> names = {"Si.dat", "Tables.tbl", "\xC1tomo.dat"};
    EXPECT_EQ(ZorFindNameNoCase(names, "tables.TBL"), 1);
    EXPECT_EQ(ZorFindNameNoCase(names, "Tab"), -1) << "a beginning is another name";
    EXPECT_EQ(ZorFindNameNoCase(names, "\xE1tomo.dat"), 2);
    // An empty list gives -1 as well, the same answer as for a name not found.
    EXPECT_EQ(ZorFindNameNoCase({}, "x"), -1);
}
