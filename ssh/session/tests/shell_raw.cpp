// The remote shell's machinery (receive thread, events, prompt marker with
// the echo of the prompt command, command waits, interrupt, a dying shell)
// against real bash and tcsh on pseudo-terminals, reached over plain TCP
// through the raw backend (shell_socat.sh starts the shells). Windows program: the shell drives WinSock event selection.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>

#include "net/network.h"
#include "session/SSHShell.h"
#include "settings/settings.h"
#include "transport/ssh.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The library's own raw backend carries the bytes (it is installed for
// PROT_RAW unless a test takes it out).
const BackendOps* const kRawBackend = shell_backend_for_protocol(PROT_RAW);

struct InstallRaw {
    InstallRaw() { shell_install_backend(PROT_RAW, kRawBackend); }
};

// ------------------------------------------------------------------ tests

template <class F>
std::string raised(F f)
{
    try {
        f();
    } catch (CSSHException* e) {
        std::string text = e->GetMessage();
        e->Release();
        return text;
    }
    return "";
}

class Shell : public CSSHShell {
public:
    Shell()
    {
        AddOutputCallback(new ShellOutputCallback(this, std::function<void(int, const char*, int)>(
                                                            [this](int, const char* d, int n) {
                                                                std::lock_guard<std::mutex> g(lock);
                                                                output.append(d, size_t(n));
                                                            })));
        AddCommandDoneCallback(new ShellCommandDoneCallback(this, std::function<void()>([this] { done++; })));
    }
    std::string Output()
    {
        std::lock_guard<std::mutex> g(lock);
        return output;
    }
    void ClearOutput()
    {
        std::lock_guard<std::mutex> g(lock);
        output.clear();
    }
    std::mutex lock;
    std::string output;
    std::atomic<int> done{0};
};

ConnectionParams raw_params(const std::string& port, int shellType)
{
    ConnectionParams p;
    std::snprintf(p.hostName, sizeof p.hostName, "127.0.0.1");
    p.port = std::atoi(port.c_str());
    p.protocol = PROT_RAW;
    p.shellType = shellType;
    return p;
}

#define REQUIRE_PORT(var)                                            \
    do {                                                             \
        if (env(var).empty())                                        \
            GTEST_SKIP() << var " not set (run by shell_socat.sh)"; \
    } while (0)

TEST(RawShell, CommandsRunUpToTheMarker)
{
    REQUIRE_PORT("BRISCA_SHELL_BASH_PORT");
    InstallRaw raw;
    Shell sh;
    ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(raw_params(env("BRISCA_SHELL_BASH_PORT"), 1), 30000)); }), "");
    EXPECT_TRUE(sh.connected);
    // The first prompt after the prompt command was the marker, not the
    // command's echo: exactly one command-done so far.
    EXPECT_EQ(sh.done, 1);
    sh.ClearOutput();
    EXPECT_EQ(sh.SendCommand("echo abc", 20000), 0u);
    EXPECT_NE(sh.Output().find("abc\r\n"), std::string::npos) << sh.Output();
    EXPECT_EQ(sh.done, 2);

    EXPECT_EQ(sh.SendCommand("sleep 30", 2000), unsigned(CSSHShell::kWaitTimeout));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(sh.Interrupt(false));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    Sleep(1000);  // the prompt of the carriage return after Ctrl-C
    sh.ClearOutput();
    EXPECT_EQ(sh.SendCommand("echo next", 20000), 0u);
    EXPECT_NE(sh.Output().find("next\r\n"), std::string::npos) << sh.Output();
    EXPECT_EQ(sh.SendCommand("", 20000), 0u);  // a lone carriage return

    int code = -1;
    EXPECT_TRUE(sh.Disconnect(20000, &code));
    EXPECT_EQ(code, 0);  // a raw connection that ended carries no exit status
    EXPECT_FALSE(sh.connected);
    EXPECT_EQ(sh.backend, nullptr);
}

TEST(RawShell, ShellTypes)
{
    InstallRaw raw;
    struct {
        const char* portVar;
        int type;
        const char* name;
    } cases[] = {
        {"BRISCA_SHELL_BASH_PORT", 1, "bash"},
        {"BRISCA_SHELL_TCSH_PORT", 2, "tcsh"},
        // Type 0 tries "prompt " first, which bash does not know: the
        // prompt comes back without the marker, the wait runs out, and
        // "PS1=" follows.
        {"BRISCA_SHELL_BASH_PORT", 0, "bash"},
    };
    for (auto& c : cases) {
        if (env(c.portVar).empty())
            continue;
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(c.type));
        Shell sh;
        ASSERT_EQ(raised([&] { sh.Connect(raw_params(env(c.portVar), c.type), 90000); }), "");
        sh.ClearOutput();
        EXPECT_EQ(sh.SendCommand("echo $0", 20000), 0u);
        EXPECT_NE(sh.Output().find(c.name), std::string::npos) << sh.Output();
        EXPECT_TRUE(sh.Disconnect(20000, nullptr));
    }
}

TEST(RawShell, Failures)
{
    REQUIRE_PORT("BRISCA_SHELL_BASH_PORT");
    InstallRaw raw;
    {
        Shell sh;
        EXPECT_EQ(raised([&] { sh.Connect(raw_params(env("BRISCA_SHELL_BASH_PORT"), 3), 30000); }),
                  "Unknown shell type");
        EXPECT_FALSE(sh.connected);
        EXPECT_EQ(sh.backend, nullptr);
    }
    {
        Shell sh;
        ASSERT_EQ(raised([&] { sh.Connect(raw_params(env("BRISCA_SHELL_BASH_PORT"), 1), 30000); }), "");
        EXPECT_EQ(raised([&] { sh.SendCommand("kill -9 $$", 20000); }), "Receive thread is down");
        EXPECT_FALSE(sh.connected);
        EXPECT_EQ(sh.backend, nullptr);
    }
    if (!env("BRISCA_CLOSED_PORT").empty()) {
        Shell sh;
        std::string text = raised([&] { sh.Connect(raw_params(env("BRISCA_CLOSED_PORT"), 1), 30000); });
        EXPECT_EQ(text.rfind("SSHELL: Unable to open connection: Network error: ", 0), 0u) << text;
    }
    {
        // No backend for the protocol.
        shell_install_backend(PROT_RAW, nullptr);
        Shell sh;
        std::string text = raised([&] { sh.Connect(raw_params("1", 1), 30000); });
        EXPECT_EQ(text.rfind("SSHELL: Unable to open connection: ", 0), 0u) << text;
        shell_install_backend(PROT_RAW, kRawBackend);
    }
}

}  // namespace
