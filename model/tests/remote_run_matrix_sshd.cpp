// Every way a remote run can end, for every login shell and the run sheet's
// shell type that drives it, against the loopback OpenSSH server of the SSH
// tests (started around this program by ssh/tests/sshd_fixture.sh with the
// authentication set named in ZOR_MATRIX_AUTH). Each cell is one run of the
// run manager with a few ions of the native engine of this build; the walk
// prints a line per cell. A failure never ends "Finalizada" and always
// leaves its reason (the engine's or the connection's) at the end of the
// run's standard error, the program's Error view.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "RemoteErrors.h"
#include "ResultsList.h"
#include "RunTestSupport.h"
#include "sshd_fixture_env.h"
#include "windows_path.h"

namespace {

using namespace runtest;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Login {
    const char* shell;
    const char* userVariable;  // of the fixture's environment
    int shellType;             // the run sheet's type that drives it
    const char* shellTypeName;
};

enum class Ending { success, refused, cut, wrongPassword, notExecutable };

const char* EndingName(Ending e) {
    switch (e) {
        case Ending::success: return "success";
        case Ending::refused: return "engine refuses its input";
        case Ending::cut: return "connection cut";
        case Ending::wrongPassword: return "wrong password";
        case Ending::notExecutable: return "engine not executable";
    }
    return "";
}

// Leaves a watcher in the login shell (any of them: one "sh -c" line reads
// the same in sh and csh) that kills the sshd process serving the shell's
// connection (the login shell's parent) once "cut-now" appears: the server
// drops the connection under the running engine.
const char kCutScript[] =
    "sh -c 'read a b c p r < /proc/$PPID/stat; (while [ ! -e cut-now ]; do sleep 0.2; done; kill -9 $p) "
    ">/dev/null 2>&1 &'\n";

class RemoteRunMatrix : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CreateFrame("ZorRemoteMatrixFrame"); }

    void SetUp() override {
        const std::string why = SshdSkipReason();
        if (!why.empty()) GTEST_SKIP() << why;
        m_engineSource = zor_windows_path(ZOR_NATIVE_ZORSIM);
        if (GetFileAttributesA(m_engineSource.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "no native engine at " << ZOR_NATIVE_ZORSIM;
        m_tag = SshdUniqueTag("zormatrix-");
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        m_base = std::string(tmp) + m_tag + "\\";
        std::filesystem::create_directories(m_base + "sims\\Tables");
        std::filesystem::create_directories(m_base + "data");
        WriteStandInDensity(m_base + "sims\\Tables\\");
        ASSERT_TRUE(CopyFileA(m_engineSource.c_str(), (m_base + m_tag).c_str(), FALSE));
        ZorSetBasePath(m_base.c_str());
        InstallFrameHooks(300);
        ForgetSshdHostKeys(SshdPort());
        std::ofstream(m_base + "sims\\cut.sh", std::ios::binary) << kCutScript;
    }

    void TearDown() override {
        for (CSimulation* s : m_sims) delete s;
        PumpUntil([] { return false; }, 200);
        RemoveFrameHooks();
        std::error_code ec;
        if (!m_base.empty()) std::filesystem::remove_all(m_base, ec);
        for (const std::string& home : m_homes) std::filesystem::remove_all(zor_windows_path(home + m_tag), ec);
    }

    std::string Home(const std::string& user) { return "/home/" + user + "/"; }
    // A file of the cell's remote run directory.
    std::string Remote(const std::string& user, const std::string& dir, const std::string& rel) {
        return zor_windows_path(Home(user) + m_tag + "/" + dir + "/" + rel);
    }

    CSimulation* MakeSim(const std::string& name, const std::string& user, const std::string& dir, int shellType,
                         int implants) {
        auto* sim = new CSimulation(1, 1, 0, false);
        m_sims.push_back(sim);
        MakeBoronIntoSilicon(sim, name.c_str(), implants);
        CSimRun* run = sim->m_pRun;
        run->m_bLocal = false;
        ConnectionParams& p = run->m_ConnParams;
        std::snprintf(p.hostName, sizeof p.hostName, "%s", SshdEnv("BRISCA_SSHD_HOST").c_str());
        std::snprintf(p.userName, sizeof p.userName, "%s", user.c_str());
        std::snprintf(p.password, sizeof p.password, "%s", SshdEnv("BRISCA_SSHD_PASSWORD").c_str());
        p.port = SshdPort();
        p.shellType = shellType;
        run->m_Version.m_strExecutable = (m_base + m_tag).c_str();
        run->m_strRunDir = ("/" + m_tag + "/" + dir + "/").c_str();
        run->m_strTablesDir = ("/" + m_tag + "/" + dir + "/Tables").c_str();
        // Both connections keep a log: no secret may reach it.
        run->m_bSSHLog = true;
        run->m_strShellLog = (m_base + name + "-shell.log").c_str();
        run->m_strTransferLog = (m_base + name + "-sftp.log").c_str();
        EXPECT_TRUE(sim->Save((m_base + "sims\\" + name + ".sim").c_str(), false, false));
        return sim;
    }

    // The engine left in the run directory for the next run, owned by
    // another user (the test runs as root) and not executable: the run
    // cannot send it again nor make it executable. The local one is older,
    // so that the run takes the remote copy for current.
    void LockRemoteEngine(const std::string& user, const std::string& dir) {
        const std::string remote = Remote(user, dir, m_tag);
        std::filesystem::remove(remote);
        ASSERT_TRUE(CopyFileA((m_base + m_tag).c_str(), remote.c_str(), FALSE));
        HANDLE h = CreateFileA((m_base + m_tag).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME old = {0x7d4f0000, 0x01bf53eb};  // 2000
        SetFileTime(h, nullptr, nullptr, &old);
        CloseHandle(h);
    }

    void RestoreLocalEngine() { ASSERT_TRUE(CopyFileA(m_engineSource.c_str(), (m_base + m_tag).c_str(), FALSE)); }

    std::string m_engineSource, m_tag, m_base;
    std::vector<std::string> m_homes;
    std::vector<CSimulation*> m_sims;
};

TEST_F(RemoteRunMatrix, EveryLoginShellAndEnding) {
    const std::string auth = SshdEnv("ZOR_MATRIX_AUTH").empty() ? "password" : SshdEnv("ZOR_MATRIX_AUTH");
    const std::string host = SshdEnv("BRISCA_SSHD_HOST");
    const std::string password = SshdEnv("BRISCA_SSHD_PASSWORD");
    const Login logins[] = {
        {"bash", "BRISCA_BASH_USER", 1, "Unix-Like"},
        {"sh", "BRISCA_SSHD_USER", 1, "Unix-Like"},
        {"tcsh", "BRISCA_TCSH_USER", 2, "Tcsh"},
    };
    // The engine is locked last: the cells before it share its directory.
    const Ending endings[] = {Ending::success, Ending::refused, Ending::cut, Ending::wrongPassword,
                              Ending::notExecutable};
    int walked = 0;
    for (const Login& login : logins) {
        const std::string user = SshdEnv(login.userVariable);
        if (user.empty()) {
            std::printf("[matrix] %-4s | %-9s | (no such user here: skipped)\n", login.shell, login.shellTypeName);
            continue;
        }
        m_homes.push_back(Home(user));
        const std::string dir = login.shell;
        for (Ending ending : endings) {
            SCOPED_TRACE(std::string(login.shell) + " / " + login.shellTypeName + " / " + EndingName(ending) + " / " +
                         auth);
            const std::string name = std::string("M") + login.shell + std::to_string(static_cast<int>(ending));
            CSimulation* sim = MakeSim(name, user, dir, login.shellType, ending == Ending::cut ? 1000000 : 3);
            CSimRun* run = sim->m_pRun;
            {
                std::lock_guard<std::mutex> lock(g_boxLock);
                g_boxes.clear();
            }
            std::string expected;  // the reason, "" for a run that finishes
            switch (ending) {
                case Ending::success:
                    break;
                case Ending::refused: {
                    CSubImp* imp = static_cast<CSubImp*>(sim->m_SubImps.GetHead());
                    imp->m_bDoseSplitting = true;
                    imp->m_DoseDist = {4e13};
                    ASSERT_TRUE(sim->Save(CString(), false, false));
                    // 501, as a shell gives it (modulo 256).
                    expected = "el motor termin\xf3 con el c\xf3" "digo 245";
                    break;
                }
                case Ending::cut:
                    run->m_strEnvScript = "cut.sh";
                    expected = "Se perdi\xf3 la conexi\xf3n con " + host + " durante la ejecuci\xf3n remota";
                    break;
                case Ending::wrongPassword:
                    std::snprintf(run->m_ConnParams.password, sizeof run->m_ConnParams.password, "wrong-%s",
                                  password.c_str());
                    expected = "el servidor " + host + " no acept\xf3 al usuario " + user +
                               ": la contrase\xf1" "a o la clave no son v\xe1lidas";
                    break;
                case Ending::notExecutable:
                    LockRemoteEngine(user, dir);
                    // 126, the status of a program that may not run (the
                    // engine starts through "env" in every Unix shell).
                    expected = "el motor " + m_tag + " no se puede ejecutar en " + host;
                    break;
            }
            const DWORD started = GetTickCount();
            ASSERT_TRUE(run->Start());
            if (ending == Ending::cut) {
                ASSERT_TRUE(PumpUntil([&] { return Text(run->m_StdOut).find("\n      2 ") != std::string::npos; },
                                      240000))
                    << Text(run->m_StdOut);
                std::ofstream(Remote(user, dir, "cut-now")) << "\n";
            }
            ASSERT_TRUE(WaitEnded(sim, 240000)) << Text(run->m_StdOut);
            if (ending == Ending::cut) std::filesystem::remove(Remote(user, dir, "cut-now"));
            if (ending == Ending::notExecutable) RestoreLocalEngine();
            ++walked;
            const std::string state = std::string(run->GetStateText());
            const std::string why = std::string(run->GetFailure());
            std::printf("[matrix] %-4s | %-9s | %-24s | %-24s -> %s%s%s (%lu ms)\n", login.shell, login.shellTypeName,
                        EndingName(ending), auth.c_str(), state.c_str(), why.empty() ? "" : ": ", why.c_str(),
                        static_cast<unsigned long>(GetTickCount() - started));
            std::fflush(stdout);

            const std::string err = ReadAll(m_base + "sims\\" + name + "\\" + name + "_stderr");
            if (expected.empty()) {
                EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << why << "\n" << Text(run->m_StdOut);
                EXPECT_EQ(state, "Finalizada");
                EXPECT_NE(sim->m_pResults->FindResult("Parameters.out"), nullptr);
                EXPECT_EQ(ReadAll(m_base + "sims\\" + name + "\\Parameters.out"),
                          ReadAll(Remote(user, dir, "D" + name + ".in/Parameters.out")));
                // The engine's standard error came to its own file, not
                // into the output, and its output is all there.
                EXPECT_NE(err.find("Tables"), std::string::npos) << err;
                EXPECT_EQ(err.find("fallida"), std::string::npos) << err;
                const std::string out = Text(run->m_StdOut);
                EXPECT_NE(out.find("[ZOR] Tesmor"), std::string::npos) << out;
                EXPECT_EQ(out.find("Tables/BSi.edt"), std::string::npos) << out;
                // Nor the shell's: the echo of the command line, the prompt.
                for (const char* shell : {"EDTDIR", ".:vor-prompt:.#", "ZORSTATUS"})
                    EXPECT_EQ(out.find(shell), std::string::npos) << shell << "\n" << out;
                // The server let the user in by the set's first method.
                const std::string accepted = (auth == "password" ? "Accepted password for "
                                                                 : "Accepted keyboard-interactive/pam for ") + user;
                EXPECT_NE(ReadAll(zor_windows_path(SshdEnv("BRISCA_SSHD_LOG"))).find(accepted), std::string::npos)
                    << accepted;
            } else {
                EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
                EXPECT_EQ(state, "Parada");
                EXPECT_EQ(why, expected);
                // The reason closes the Error view.
                const std::string line = "Ejecuci\xf3n remota fallida: " + expected + "\r\n";
                ASSERT_GE(err.size(), line.size()) << err;
                EXPECT_EQ(err.substr(err.size() - line.size()), line) << err;
            }
            // A connection's failure is also told at once; the engine's is not.
            {
                std::lock_guard<std::mutex> lock(g_boxLock);
                if (ending == Ending::cut || ending == Ending::wrongPassword) {
                    EXPECT_EQ(g_boxes, std::vector<std::string>{expected});
                } else {
                    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
                }
            }
            if (ending == Ending::refused)
                EXPECT_NE(err.find("# Error: Dose distribution greater than specified Dose"), std::string::npos) << err;
            if (ending == Ending::notExecutable) EXPECT_NE(err.find("ermission denied"), std::string::npos) << err;
            // The session logs hold no password.
            for (const char* log : {"-shell.log", "-sftp.log"}) {
                const std::string text = ReadAll(m_base + name + log);
                EXPECT_EQ(text.find(password), std::string::npos) << log;
            }
        }
    }
    std::printf("[matrix] %d cells walked with the authentication set \"%s\"\n", walked, auth.c_str());
    EXPECT_GT(walked, 0);
}

// A tcsh login given the "Unix-Like" type refuses the engine's line (its
// redirection is not tcsh's): the engine never starts, so nothing writes
// the standard error file of the run before. The run ends stopped, and its
// Error view holds its own reason, none of the last run's words.
TEST_F(RemoteRunMatrix, ALineTheLoginRefusesShowsNoneOfTheLastRunsError) {
    const std::string user = SshdEnv("BRISCA_TCSH_USER");
    if (user.empty()) GTEST_SKIP() << "no tcsh user here (run under shell_users.sh)";
    m_homes.push_back(Home(user));
    CSimulation* sim = MakeSim("Mtype", user, "type", 2, 3);
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim, 240000));
    ASSERT_EQ(run->m_nState, CSimRun::stateFinished) << std::string(run->GetFailure());
    const std::string path = m_base + "sims\\Mtype\\Mtype_stderr";
    ASSERT_NE(ReadAll(path).find("Tables"), std::string::npos) << ReadAll(path);

    run->m_ConnParams.shellType = 1;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim, 240000));
    std::printf("[matrix] tcsh | Unix-Like -> %s: %s\n", std::string(run->GetStateText()).c_str(),
                std::string(run->GetFailure()).c_str());
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    const std::string err = ReadAll(path);
    EXPECT_EQ(err.find("Tables"), std::string::npos) << "the last run's words\n" << err;
    EXPECT_EQ(err.rfind("\r\nEjecuci\xf3n remota fallida: ", 0), 0u) << err;
}

// A simulation saved under another name while its engine runs: the engine's
// standard error still has the name the run started with on the host, and
// the renamed simulation's Error view gets what the engine said there (the
// run stopped here, so that it is told after the rename). Also with the
// standard error fetched back to back: the stop then comes during a fetch
// or just as one ends, and the fetch that follows the stop still brings
// the engine's words.
TEST_F(RemoteRunMatrix, ASimulationSavedUnderAnotherNameKeepsItsRunsError) {
    const std::string user = SshdEnv("BRISCA_SSHD_USER");
    m_homes.push_back(Home(user));
    for (DWORD refreshMs : {300u, 1u}) {
        SCOPED_TRACE("standard error fetched every " + std::to_string(refreshMs) + " ms");
        ZorSetStdRefreshTimeOut(refreshMs);
        const std::string before = "Mold" + std::to_string(refreshMs), after = "Mnew" + std::to_string(refreshMs);
        CSimulation* sim = MakeSim(before, user, "renamed", 1, 1000000);
        CSimRun* run = sim->m_pRun;
        ASSERT_TRUE(run->Start());
        ASSERT_TRUE(PumpUntil([&] { return Text(run->m_StdOut).find("\n      2 ") != std::string::npos; }, 240000))
            << Text(run->m_StdOut);
        ASSERT_TRUE(sim->Save((m_base + "sims\\" + after + ".sim").c_str(), false, false));
        ASSERT_EQ(std::string(sim->GetTitle()), after);
        ASSERT_TRUE(run->Stop(false));
        ASSERT_TRUE(WaitEnded(sim, 240000));
        const std::string err = ReadAll(m_base + "sims\\" + after + "\\" + after + "_stderr");
        EXPECT_NE(err.find("Tables"), std::string::npos) << "the engine's words are lost\n" << err;
        // Below them, why the run ended.
        const std::string why = "la ejecuci\xf3n se detuvo a petici\xf3n del usuario";
        EXPECT_EQ(std::string(run->GetFailure()), why);
        EXPECT_LT(err.find("Tables"), err.find(why)) << err;
    }
}

// The English library's text of a string, for a string hook.
HMODULE g_english = nullptr;
CString EnglishString(UINT nID) {
    char text[1024] = "";
    ::LoadStringA(g_english, nID, text, sizeof text);
    return text;
}

// Every reason the SSH library gives is told in the interface's language:
// each of its failure texts becomes a sentence of the program's own, in
// Spanish and, with the English resources, in English, naming the host;
// none carries the library's English words but a text it has no code for.
TEST(RemoteFailureTexts, EveryLibraryReasonInSpanishAndEnglish) {
    g_english = ::LoadLibraryExA(zor_windows_path(ZOR_EN_EN_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(g_english, nullptr) << ZOR_EN_EN_DLL;
    const char* const texts[] = {
        "Receive thread is down",
        "Server unexpectedly closed network connection",
        "SSHELL: Connection aborted",
        "SFTP: The server stopped answering",
        "SSHELL: The server stopped answering",
        "SSHELL: Unable to change prompt",
        "Unable to authenticate",
        "SFTP: ssh_init: Network error: Connection refused",
        "SSHELL: Unable to open connection: Host does not exist",
        "SSHELL: Connection timeout",
        "The host key of h (port 22) differs from the one stored for it; connection abandoned",
        "Connection aborted by user",
        "SFTP: Unable to initialise SFTP: could not connect",
        "Couldn't agree a key exchange algorithm (available: curve25519-sha256)",
        "Network is down",
        "Unknown shell type",
        "SSHELL: Unable to start thread",
        "Incorrect MAC received on packet",
        "Unable to create remote directory: zor/run",
    };
    for (bool english : {false, true}) {
        if (english) ZorSetStringHook(EnglishString);
        for (const char* text : texts) {
            const std::string told(RemoteConnectionErrorText(text, "hostX", "userY", 2222));
            std::printf("[reasons] %s | %-60s -> %s\n", english ? "en" : "es", text, told.c_str());
            EXPECT_FALSE(told.empty()) << text;
            EXPECT_EQ(told.find(text), std::string::npos) << text << " -> " << told;
            // Spanish words in the Spanish sentence, none in the English one.
            bool spanish = false;
            for (const char* word : {" de ", " con ", " la ", " del ", " se ", " el "})
                spanish = spanish || told.find(word) != std::string::npos;
            EXPECT_EQ(spanish, !english) << text << " -> " << told;
            if (std::string(text) != "SSHELL: Connection aborted")
                EXPECT_NE(told.find("hostX"), std::string::npos) << text << " -> " << told;
        }
        ZorSetStringHook(nullptr);
    }
}

// Each login shell driven with a shell type written for another: every
// line in another shell's syntax is refused (csh redirections in sh and
// bash, sh's in tcsh) or its status variable is not the login's. The
// engine never runs; the run ends stopped and says, in the interface's
// language, that the host's shell did not take the line and which type
// the run sheet gave, not a code the engine never returned. The shell's
// own complaint stays in the output. Each such login first costs the
// library's wait for a prompt set in the wrong shell's syntax, so the cells
// run with one authentication set: what the shell does with the line does
// not depend on how the user logged in.
TEST_F(RemoteRunMatrix, AShellTypeThatIsNotTheLoginsIsToldAsSuch) {
    const std::string auth = SshdEnv("ZOR_MATRIX_AUTH");
    if (!auth.empty() && auth != "password") GTEST_SKIP() << "walked with the password set";
    const std::string host = SshdEnv("BRISCA_SSHD_HOST");
    g_english = ::LoadLibraryExA(zor_windows_path(ZOR_EN_EN_DLL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(g_english, nullptr) << ZOR_EN_EN_DLL;
    struct Cell {
        const char* shell;
        const char* userVariable;
        int shellType;
        const char* shellTypeName;
        bool english;
    } cells[] = {
        {"bash", "BRISCA_BASH_USER", 2, "Tcsh", false},   {"bash", "BRISCA_BASH_USER", 0, "Windows", false},
        {"sh", "BRISCA_SSHD_USER", 2, "Tcsh", false},
        {"tcsh", "BRISCA_TCSH_USER", 1, "Unix-Like", false}, {"tcsh", "BRISCA_TCSH_USER", 0, "Windows", false},
        {"bash", "BRISCA_BASH_USER", 2, "Tcsh", true},    {"tcsh", "BRISCA_TCSH_USER", 1, "Unix-Like", true},
    };
    int walked = 0;
    for (const Cell& c : cells) {
        const std::string user = SshdEnv(c.userVariable);
        if (user.empty()) continue;
        SCOPED_TRACE(std::string(c.shell) + " / " + c.shellTypeName + (c.english ? " / English" : " / Spanish"));
        m_homes.push_back(Home(user));
        const std::string name = std::string("W") + c.shell + std::to_string(c.shellType) + (c.english ? "en" : "");
        CSimulation* sim = MakeSim(name, user, "types", c.shellType, 3);
        CSimRun* run = sim->m_pRun;
        {
            std::lock_guard<std::mutex> lock(g_boxLock);
            g_boxes.clear();
        }
        if (c.english) ZorSetStringHook(EnglishString);
        ASSERT_TRUE(run->Start());
        const bool ended = WaitEnded(sim, 240000);
        ZorSetStringHook(nullptr);
        ASSERT_TRUE(ended) << Text(run->m_StdOut);
        ++walked;
        const std::string why = std::string(run->GetFailure());
        std::printf("[matrix] %-4s | %-9s | %s -> %s: %s\n", c.shell, c.shellTypeName,
                    c.english ? "English" : "Spanish", std::string(run->GetStateText()).c_str(), why.c_str());
        std::fflush(stdout);
        EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
        const std::string expected =
            c.english ? "the shell on " + host + " did not accept the engine's command line: check the Shell Type (" +
                            c.shellTypeName + ") on the Connection page"
                      : "la shell de " + host + " no acept\xf3 la orden del motor: compruebe el Tipo de Shell (" +
                            c.shellTypeName + ") en la p\xe1gina Conexi\xf3n";
        EXPECT_EQ(why, expected) << Text(run->m_StdOut);
        // The reason closes the Error view, in the same language.
        const std::string err = ReadAll(m_base + "sims\\" + name + "\\" + name + "_stderr");
        const std::string line =
            (c.english ? "Remote run failed: " : "Ejecuci\xf3n remota fallida: ") + expected + "\r\n";
        EXPECT_TRUE(err.size() >= line.size() && err.compare(err.size() - line.size(), line.size(), line) == 0)
            << err;
        // Nothing of the engine ran, and no result came; what the shell
        // said about the line is there to read, in the output or (a line
        // whose redirection the shell took) before the reason.
        const std::string out = Text(run->m_StdOut);
        EXPECT_EQ(out.find("[ZOR] Tesmor"), std::string::npos) << out;
        const std::string said = out + err.substr(0, err.size() >= line.size() ? err.size() - line.size() : 0);
        EXPECT_NE(said.find_first_not_of(" \r\n"), std::string::npos) << "the shell's words are lost";
        EXPECT_EQ(sim->m_pResults->FindResult("Parameters.out"), nullptr);
        // Told in the Error view, not in a box: the connection was good.
        std::lock_guard<std::mutex> lock(g_boxLock);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }
    ::FreeLibrary(g_english);
    g_english = nullptr;
    if (walked == 0) GTEST_SKIP() << "no login users here (run under shell_users.sh)";
}

// The connection's failures before any login, told with the host: a port
// nobody listens on, and a host whose key is not the stored one.
TEST_F(RemoteRunMatrix, ConnectionFailuresNameTheHost) {
    const std::string host = SshdEnv("BRISCA_SSHD_HOST");
    const std::string closed = SshdEnv("BRISCA_CLOSED_PORT");
    if (closed.empty()) GTEST_SKIP() << "no closed port (run under shell_users.sh)";
    const std::string user = SshdEnv("BRISCA_SSHD_USER");
    m_homes.push_back(Home(user));
    struct Case {
        const char* what;
        std::string expected;
    } cases[] = {
        {"closed port", "el servidor " + host + " no acepta conexiones en el puerto " + closed},
        {"changed host key", "la clave del servidor " + host +
                                 " no es la que se guard\xf3 en la \xfaltima conexi\xf3n: la conexi\xf3n se cancel\xf3 "
                                 "por seguridad"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "F" + std::to_string(n++);
        CSimulation* sim = MakeSim(name, user, "failures", 1, 3);
        CSimRun* run = sim->m_pRun;
        HKEY key = nullptr;
        const std::string stored = "rsa2@" + std::to_string(SshdPort()) + ":" + host;
        if (c.what == std::string("closed port")) {
            run->m_ConnParams.port = std::atoi(closed.c_str());
        } else {
            ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Brisca\\Brisca\\SshHostKeys", &key), 0);
            const char other[] = "0x23,0x9d4b";
            RegSetValueExA(key, stored.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(other), sizeof other);
        }
        {
            std::lock_guard<std::mutex> lock(g_boxLock);
            g_boxes.clear();
        }
        ASSERT_TRUE(run->Start());
        ASSERT_TRUE(WaitEnded(sim, 120000));
        if (key != nullptr) {
            RegDeleteValueA(key, stored.c_str());
            RegCloseKey(key);
        }
        std::printf("[matrix] %-16s -> %s: %s\n", c.what, std::string(run->GetStateText()).c_str(),
                    std::string(run->GetFailure()).c_str());
        EXPECT_EQ(std::string(run->GetStateText()), "Parada");
        EXPECT_EQ(std::string(run->GetFailure()), c.expected);
        {
            std::lock_guard<std::mutex> lock(g_boxLock);
            EXPECT_EQ(g_boxes, std::vector<std::string>{c.expected});
        }
        const std::string err = ReadAll(m_base + "sims\\" + name + "\\" + name + "_stderr");
        EXPECT_NE(err.find("Ejecuci\xf3n remota fallida: " + c.expected), std::string::npos) << err;
    }
}

}  // namespace
