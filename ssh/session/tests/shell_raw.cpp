// The remote shell's machinery (receive thread, events, prompt marker with
// the echo of the prompt command, command waits, interrupt, a dying shell)
// against real bash and tcsh on pseudo-terminals, reached over plain TCP
// through the raw backend (shell_socat.sh starts the shells). Windows program: the shell drives WinSock event selection.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/network.h"
#include "session/SSHShell.h"
#include "session/tests/recording_shell.h"
#include "settings/settings.h"
#include "transport/ssh.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace {

using namespace shell_test;

// The library's own raw backend carries the bytes (it is installed for
// PROT_RAW unless a test takes it out).
const BackendOps* const kRawBackend = shell_backend_for_protocol(PROT_RAW);

struct InstallRaw {
    InstallRaw() { shell_install_backend(PROT_RAW, kRawBackend); }
};

// ------------------------------------------------------------------ tests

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
    RecordingShell sh;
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
        RecordingShell sh;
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
        RecordingShell sh;
        EXPECT_EQ(raised([&] { sh.Connect(raw_params(env("BRISCA_SHELL_BASH_PORT"), 3), 30000); }),
                  "Unknown shell type");
        EXPECT_FALSE(sh.connected);
        EXPECT_EQ(sh.backend, nullptr);
    }
    {
        RecordingShell sh;
        ASSERT_EQ(raised([&] { sh.Connect(raw_params(env("BRISCA_SHELL_BASH_PORT"), 1), 30000); }), "");
        EXPECT_EQ(raised([&] { sh.SendCommand("kill -9 $$", 20000); }), "Receive thread is down");
        EXPECT_FALSE(sh.connected);
        EXPECT_EQ(sh.backend, nullptr);
    }
    if (!env("BRISCA_CLOSED_PORT").empty()) {
        RecordingShell sh;
        std::string text = raised([&] { sh.Connect(raw_params(env("BRISCA_CLOSED_PORT"), 1), 30000); });
        EXPECT_EQ(text.rfind("SSHELL: Unable to open connection: Network error: ", 0), 0u) << text;
    }
    {
        // No backend for the protocol.
        shell_install_backend(PROT_RAW, nullptr);
        RecordingShell sh;
        std::string text = raised([&] { sh.Connect(raw_params("1", 1), 30000); });
        EXPECT_EQ(text.rfind("SSHELL: Unable to open connection: ", 0), 0u) << text;
        shell_install_backend(PROT_RAW, kRawBackend);
    }
}

// ------------------------------------------------------------------ scripted shell

// A pretend shell on a local port whose output the test cuts into chunks of
// its choosing: a pause between two sends makes them arrive as two reads.
class ScriptedShell {
public:
    explicit ScriptedShell(std::function<void(ScriptedShell&)> script)
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 1);
        int len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        m_thread = std::thread([this, script] {
            m_conn = ::accept(m_listen, nullptr, nullptr);
            if (m_conn == INVALID_SOCKET)
                return;
            BOOL one = TRUE;
            setsockopt(m_conn, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
            script(*this);
            closesocket(m_conn);
        });
    }
    ~ScriptedShell()
    {
        closesocket(m_listen);  // ends a pending accept
        if (m_thread.joinable())
            m_thread.join();
        WSACleanup();
    }

    // Sends one chunk, then pauses so that the next one is a read of its own.
    void Chunk(const std::string& text)
    {
        ::send(m_conn, text.data(), int(text.size()), 0);
        Sleep(300);
    }
    // The next command line the client typed, without its carriage return.
    std::string Line()
    {
        std::string line;
        char c;
        while (::recv(m_conn, &c, 1, 0) == 1 && c != '\r')
            line += c;
        std::lock_guard<std::mutex> g(lock);
        lines.push_back(line);
        return line;
    }

    int port = 0;
    std::mutex lock;
    std::vector<std::string> lines;

private:
    SOCKET m_listen = INVALID_SOCKET;
    SOCKET m_conn = INVALID_SOCKET;
    std::thread m_thread;
};

// A connection that ends before the prompt is set fails the connect with
// its own text, however early the end is seen: never a shell that claims
// to be connected. A few rounds each, since the end races the prompt
// command.
TEST(RawShell, ConnectionEndingBeforeThePromptFailsTheConnect)
{
    InstallRaw raw;
    struct {
        const char* what;
        bool refused;
    } cases[] = {{"closed at once", false}, {"refused", true}};
    for (auto& c : cases) {
        if (c.refused && env("BRISCA_CLOSED_PORT").empty()) {
            ADD_FAILURE() << "no closed port (shell_socat.sh)";
            continue;
        }
        for (int round = 0; round < 5; round++) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(round));
            std::unique_ptr<ScriptedShell> server;
            std::string port = env("BRISCA_CLOSED_PORT");
            if (!c.refused) {
                server = std::make_unique<ScriptedShell>([](ScriptedShell&) {});  // accepts, then closes
                port = std::to_string(server->port);
            }
            RecordingShell sh;
            bool result = false;
            std::string text = raised([&] { result = sh.Connect(raw_params(port, 1), 30000); });
            if (c.refused)
                EXPECT_EQ(text.rfind("SSHELL: Unable to open connection: Network error: ", 0), 0u) << text;
            else
                EXPECT_EQ(text, "Receive thread is down");
            EXPECT_FALSE(result);
            EXPECT_FALSE(sh.connected);
            EXPECT_EQ(sh.backend, nullptr);
        }
    }
}

TEST(RawShell, MarkerAcrossChunksAndTheEchoOfThePromptCommand)
{
    InstallRaw raw;
    ScriptedShell server([](ScriptedShell& s) {
        s.Chunk("$ ");
        std::string command = s.Line();
        // The terminal's echo of the prompt command comes alone; the new
        // prompt follows, cut after its first eight characters.
        s.Chunk(command + "\r\n");
        s.Chunk(".:vor-pr");
        s.Chunk("ompt:.#");
        s.Line();
        s.Chunk("echo abc\r\nabc\r\n.:vor-pr");
        s.Chunk("ompt:.#");
        // A beginning of the marker that the next chunk does not go on with.
        s.Line();
        s.Chunk("partial\r\n.:vor-pr");
        s.Chunk("XXompt:.#\r\n");
        s.Line();  // "exit"
    });
    RecordingShell sh;
    ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(raw_params(std::to_string(server.port), 1), 30000)); }), "");
    Sleep(500);  // anything still on its way arrives
    EXPECT_EQ(sh.done, 1);  // the echo alone was not the prompt
    sh.ClearOutput();

    EXPECT_EQ(sh.SendCommand("echo abc", 20000), 0u);
    EXPECT_NE(sh.Output().find("abc\r\n.:vor-prompt:.#"), std::string::npos) << sh.Output();
    EXPECT_EQ(sh.done, 2);

    EXPECT_EQ(sh.SendCommand("partial", 1500), unsigned(CSSHShell::kWaitTimeout));
    EXPECT_EQ(sh.done, 2);

    EXPECT_TRUE(sh.Disconnect(20000, nullptr));
    std::lock_guard<std::mutex> g(server.lock);
    EXPECT_EQ(server.lines, std::vector<std::string>({"PS1=.:vor-''prompt:.#", "echo abc", "partial", "exit"}));
}

}  // namespace
