// The remote shell and the SFTP client against the fixture's OpenSSH server
// on 127.0.0.1, as a Windows program (the classes drive WinSock).
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "session/SFTPClient.h"
#include "session/SSHShell.h"
#include "session/ssh_failures.h"
#include "session/tests/file_bytes.h"
#include "session/tests/recording_shell.h"
#include "tests/silent_host.h"

namespace {

using namespace shell_test;

// wine's view of a Unix path.
std::string host_path(const std::string& unix_path)
{
    return "Z:" + unix_path;
}

ConnectionParams params_for(const std::string& user, int shellType = 1)
{
    ConnectionParams p;
    std::snprintf(p.hostName, sizeof p.hostName, "%s", env("BRISCA_SSHD_HOST").c_str());
    std::snprintf(p.userName, sizeof p.userName, "%s", user.c_str());
    std::snprintf(p.password, sizeof p.password, "%s", env("BRISCA_SSHD_PASSWORD").c_str());
    p.port = std::atoi(env("BRISCA_SSHD_PORT").c_str());
    p.shellType = shellType;
    return p;
}

TEST(RemoteShell, RunsCommandsUpToTheMarker)
{
    BRISCA_REQUIRE_SSHD();
    SshdShell sh;
    ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(params_for(bash_user(), 1), 30000)); }), "");
    sh.ClearOutput();
    int before = sh.done;
    EXPECT_EQ(sh.SendCommand("echo abc", 20000), 0u);
    EXPECT_NE(sh.Output().find("abc\r\n"), std::string::npos) << sh.Output();
    EXPECT_EQ(sh.done - before, 1);

    // A command that outlives its wait, then Ctrl-C, then the next command.
    EXPECT_EQ(sh.SendCommand("sleep 30", 2000), unsigned(CSSHShell::kWaitTimeout));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(sh.Interrupt(false));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    // Ctrl-C and the carriage return after it each bring a prompt; let the
    // second one pass before the next command waits for its own.
    Sleep(1000);
    sh.ClearOutput();
    EXPECT_EQ(sh.SendCommand("echo next", 20000), 0u);
    EXPECT_NE(sh.Output().find("next\r\n"), std::string::npos) << sh.Output();

    // An empty command is a lone carriage return and brings the prompt back.
    EXPECT_EQ(sh.SendCommand("", 20000), 0u);

    EXPECT_EQ(sh.SendCommand("(exit 5)", 20000), 0u);
    int code = -1;
    EXPECT_TRUE(sh.Disconnect(50000, &code));
    EXPECT_EQ(code, 5);
    EXPECT_FALSE(sh.connected);
}

// A packet log of a login holds the password request with the password's
// bytes blanked, and the password nowhere.
// A new zsh account (no startup files) shows zsh's first-login menu, which
// takes one key from what the program typed ahead: the login still ends
// with the marker prompt, and commands run.
TEST(RemoteShell, NewZshAccountWithoutStartupFiles)
{
    BRISCA_REQUIRE_SSHD();
    const std::string user = env("BRISCA_ZSH_USER");
    if (user.empty()) {
        ADD_FAILURE() << "no zsh user (made by shell_users.sh; is zsh installed?)";
        return;
    }
    SshdShell sh;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(params_for(user, 1), 60000)); }), "") << sh.Output();
    std::printf("zsh login with its first-login menu: %lld ms\n",
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                    .count());
    sh.ClearOutput();
    EXPECT_EQ(sh.SendCommand("echo shell=$ZSH_NAME", 20000), 0u);
    EXPECT_NE(sh.Output().find("shell=zsh"), std::string::npos) << sh.Output();
    sh.ClearOutput();
    EXPECT_EQ(sh.SendCommand("cd /tmp && pwd", 20000), 0u);
    EXPECT_NE(sh.Output().find("/tmp\r\n"), std::string::npos) << sh.Output();
    EXPECT_TRUE(sh.Disconnect(50000));
}

// An abort from another thread ends a command's wait, however long it was
// given, and the close that follows does not wait for the server.
TEST(RemoteShell, AbortEndsTheWaitsOfTheShell)
{
    BRISCA_REQUIRE_SSHD();
    SshdShell sh;
    ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(params_for(bash_user(), 1), 30000)); }), "");
    std::thread aborter([&] {
        Sleep(1000);
        sh.Abort();
    });
    auto t0 = std::chrono::steady_clock::now();
    unsigned r = 0;
    EXPECT_EQ(raised([&] { r = sh.SendCommand("sleep 60", CSSHShell::kInfinite); }), "");
    aborter.join();
    EXPECT_EQ(r, unsigned(CSSHShell::kAborted));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    // Every later wait ends at once too.
    EXPECT_EQ(sh.SendCommand("echo x", 20000), unsigned(CSSHShell::kAborted));
    t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(sh.Disconnect(50000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15));
    EXPECT_EQ(sh.backend, nullptr);
}

// A keep-alive request is answered by a live server while a command runs
// silently (so a stalled host can be told from a quiet engine), and the
// answer disturbs neither the command nor the shell.
TEST(RemoteShell, KeepAliveIsAnsweredWhileACommandRunsSilently)
{
    BRISCA_REQUIRE_SSHD();
    SshdShell sh;
    ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(params_for(bash_user(), 1), 30000)); }), "");
    EXPECT_EQ(sh.SendCommand("sleep 3; echo slept", 0), unsigned(CSSHShell::kWaitTimeout));
    for (int i = 0; i < 2; i++) {
        Sleep(1200);
        EXPECT_GE(sh.MsSinceServerSpoke(), 1000u);
        ASSERT_TRUE(sh.SendKeepAlive());
        auto t0 = std::chrono::steady_clock::now();
        while (sh.MsSinceServerSpoke() >= 500 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10))
            Sleep(20);
        EXPECT_LT(sh.MsSinceServerSpoke(), 500u) << "no answer to the keep-alive";
    }
    // The command's own prompt comes before the next command goes.
    Sleep(2500);
    sh.ClearOutput();
    EXPECT_EQ(raised([&] { EXPECT_EQ(sh.SendCommand("echo after", 20000), 0u); }), "");
    EXPECT_NE(sh.Output().find("after\r\n"), std::string::npos) << sh.Output();
    EXPECT_TRUE(sh.Disconnect(50000));
}

TEST(RemoteShell, PacketLogBlanksThePassword)
{
    BRISCA_REQUIRE_SSHD();
    const std::string log = "/tmp/zor-packet-log-" + std::to_string(GetCurrentProcessId()) + ".log";
    ConnectionParams p = params_for(bash_user(), 1);
    std::snprintf(p.logFileName, sizeof p.logFileName, "%s", host_path(log).c_str());
    p.logType = 3;
    p.logFileClash = 1;
    {
        SshdShell sh;
        ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(p, 30000)); }), "");
        EXPECT_TRUE(sh.Disconnect(50000));
    }
    std::ifstream in(host_path(log), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::remove(host_path(log).c_str());
    const std::string dump = text.str();
    const size_t request = dump.find("Outgoing packet type 50 ");
    ASSERT_NE(request, std::string::npos) << dump.substr(0, 2000);
    // Its password in the hex and the text columns.
    EXPECT_NE(dump.find("XX XX XX", request), std::string::npos);
    EXPECT_EQ(dump.find(env("BRISCA_SSHD_PASSWORD")), std::string::npos);
    // Nothing but the secret is blanked: the method's name is there.
    EXPECT_NE(dump.find("password", request), std::string::npos);
}

TEST(RemoteShell, ShellTypesOfBashAndTcsh)
{
    BRISCA_REQUIRE_SSHD();
    struct {
        std::string user;
        int type;
    } cases[] = {{bash_user(), 1}, {env("BRISCA_TCSH_USER"), 2}};
    for (auto& c : cases) {
        if (c.user.empty()) {
            ADD_FAILURE() << "no user of this shell (made by shell_users.sh; is tcsh installed?)";
            continue;
        }
        SCOPED_TRACE(c.user);
        SshdShell sh;
        ASSERT_EQ(raised([&] { sh.Connect(params_for(c.user, c.type), 30000); }), "");
        sh.ClearOutput();
        EXPECT_EQ(sh.SendCommand("echo $0", 20000), 0u);
        EXPECT_NE(sh.Output().find(c.type == 2 ? "tcsh" : "sh"), std::string::npos) << sh.Output();
        int code = -1;
        EXPECT_TRUE(sh.Disconnect(50000, &code));
        EXPECT_EQ(code, 0);
    }
}

TEST(RemoteShell, Failures)
{
    BRISCA_REQUIRE_SSHD();
    {
        SshdShell sh;
        EXPECT_EQ(raised([&] { sh.Connect(params_for(bash_user(), 3), 30000); }), "Unknown shell type");
        EXPECT_FALSE(sh.connected);
        EXPECT_EQ(sh.backend, nullptr);
    }
    {
        SshdShell sh;
        ASSERT_EQ(raised([&] { sh.Connect(params_for(bash_user(), 1), 30000); }), "");
        EXPECT_EQ(raised([&] { sh.SendCommand("kill -9 $$", 20000); }), "Receive thread is down");
        EXPECT_FALSE(sh.connected);
    }
}

// The exit status a caller gets when the command was waited for by the
// caller itself (as the remote run waits for its engine): the server's
// status when one came; a command whose connection the server cut (its
// sshd process killed mid-command) must not read as one that ended well.
TEST(RemoteShell, ExitStatusOfACommandThatEndsOrIsCutOff)
{
    BRISCA_REQUIRE_SSHD();
    struct {
        const char* command;
        bool cutOff;
        int code;  // from Disconnect
    } cases[] = {
        {"true", false, 0},
        {"(exit 3)", false, 3},
        // $PPID of the login shell is the sshd process serving this
        // connection; killed, it takes the connection with it and no exit
        // status is ever sent.
        {"kill -9 $PPID; sleep 30", true, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.command);
        SshdShell sh;
        ASSERT_EQ(raised([&] { sh.Connect(params_for(bash_user(), 1), 30000); }), "");
        if (!c.cutOff) {
            EXPECT_EQ(sh.SendCommand(c.command, 20000), 0u);
        } else {
            // Asked at once, the command still runs; on a busy machine the
            // cut may have come already, and then that is the error.
            unsigned w = 0;
            const std::string text = raised([&] { w = sh.SendCommand(c.command, 0); });
            EXPECT_TRUE(text.empty() ? w == unsigned(CSSHShell::kWaitTimeout) : text == "Receive thread is down")
                << "[" << text << "] " << w;
            // The client sees the connection go well before the command's
            // own end.
            ASSERT_EQ(WaitForSingleObject(static_cast<HANDLE>(sh.receiveThread), 15000), WAIT_OBJECT_0);
            EXPECT_EQ(sh.BackendExitCode(), -1) << "no exit status arrived";
        }
        int code = -2;
        EXPECT_TRUE(sh.Disconnect(50000, &code));
        EXPECT_EQ(code, c.code);
    }
}

TEST(RemoteShell, ClosedPort)
{
    BRISCA_REQUIRE_SSHD();
    int port = std::atoi(env("BRISCA_CLOSED_PORT").c_str());
    if (!port)
        GTEST_SKIP() << "no closed port";
    SshdShell sh;
    ConnectionParams p = params_for(bash_user(), 1);
    p.port = port;
    std::string text = raised([&] { sh.Connect(p, 30000); });
    EXPECT_EQ(text.rfind("SSHELL: Unable to open connection: ", 0), 0u) << "[" << text << "]";
    EXPECT_GT(text.size(), std::strlen("SSHELL: Unable to open connection: "));
    EXPECT_FALSE(sh.connected);
    EXPECT_EQ(sh.backend, nullptr);
}

// ------------------------------------------------------------------ SFTP

class Sftp : public CSFTPClient {
public:
    Sftp()
    {
        AddHostKeyCallback(new HostKeyCallback(&keys, &AcceptHostKeys::Answer));
        AddDoneCallback(new SftpDoneCallback(this, std::function<void(int)>([this](int r) { done.push_back(r); })));
    }
    std::vector<std::string> lines;
    std::vector<int> done;
    AcceptHostKeys keys;

    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }

protected:
    void LogLine(const char* text) override
    {
        lines.push_back(text);
        CSFTPClient::LogLine(text);
    }
};

// A fresh directory on the server's side (the fixture's, under wine's Z:)
// and one for local files.
struct SftpDirs {
    SftpDirs()
    {
        unixRemote = env("BRISCA_SSHD_DIR") + "/sftp-remote";
        remote = host_path(unixRemote);
        local = host_path(env("BRISCA_SSHD_DIR") + "/sftp-local");
        CreateDirectoryA(remote.c_str(), nullptr);
        CreateDirectoryA(local.c_str(), nullptr);
    }
    std::string unixRemote, remote, local;
};

TEST(SftpClient, ConnectsAndRunsTheCommands)
{
    BRISCA_REQUIRE_SSHD();
    SftpDirs d;
    Sftp c;
    ASSERT_EQ(raised([&] { EXPECT_TRUE(c.Connect(params_for(env("BRISCA_SSHD_USER")))); }), "");
    EXPECT_TRUE(c.connected);
    ASSERT_NE(c.homeDir, nullptr);
    EXPECT_TRUE(c.Has(std::string("SFTP: Remote working directory is ") + c.homeDir + "\n"));

    ASSERT_TRUE(c.ChangeDir(d.unixRemote.c_str()));
    EXPECT_TRUE(c.MakeDir("run"));
    EXPECT_EQ(c.lines.back(), "SFTP: mkdir " + d.unixRemote + "/run: directory created\n");
    EXPECT_TRUE(c.ChangeDir("run"));
    EXPECT_FALSE(c.ChangeDir("nope"));
    EXPECT_EQ(c.lines.back(), "SFTP: Directory " + d.unixRemote + "/run/nope: no such file or directory\n");
    ASSERT_TRUE(c.LocalChangeDir(d.local.c_str()));

    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(16385), size_t(1) << 20}) {
        SCOPED_TRACE(size);
        std::string data = random_bytes(size, unsigned(size));
        spit(d.local + "\\up.bin", data);
        c.done.clear();
        ASSERT_TRUE(c.StartPut("up.bin", nullptr, false));
        ASSERT_TRUE(c.StartGet("up.bin", "down.bin", false));
        EXPECT_EQ(c.done, std::vector<int>({1, 1}));
        EXPECT_EQ(slurp(d.remote + "/run/up.bin"), data);
        EXPECT_EQ(slurp(d.local + "\\down.bin"), data);
    }

    // Restart of an interrupted download and upload.
    std::string data = random_bytes(300000, 77);
    spit(d.remote + "/run/r.bin", data);
    spit(d.local + "\\r.bin", data.substr(0, 70000));
    ASSERT_TRUE(c.StartGet("r.bin", nullptr, true));
    EXPECT_TRUE(c.Has("SFTP: reget: restarting at file position 70000\n"));
    EXPECT_EQ(slurp(d.local + "\\r.bin"), data);
    spit(d.local + "\\p.bin", data.substr(0, 12345));
    ASSERT_TRUE(c.StartPut("p.bin", nullptr, false));  // the server's user owns it
    spit(d.local + "\\p.bin", data);
    ASSERT_TRUE(c.StartPut("p.bin", nullptr, true));
    EXPECT_TRUE(c.Has("SFTP: reput: restarting at file position 12345\n"));
    EXPECT_EQ(slurp(d.remote + "/run/p.bin"), data);

    EXPECT_TRUE(c.ChangeMode("p.bin", "u+x"));
    EXPECT_TRUE(c.Rename("p.bin", "s.bin"));
    EXPECT_EQ(c.lines.back(), "SFTP: " + d.unixRemote + "/run/p.bin -> " + d.unixRemote + "/run/s.bin\n");
    EXPECT_TRUE(c.List(nullptr));
    EXPECT_TRUE(c.Remove("s.bin"));
    EXPECT_EQ(c.lines.back(), "SFTP: rm " + d.unixRemote + "/run/s.bin: file removed\n");

    // A failed open releases the caller.
    c.done.clear();
    EXPECT_FALSE(c.StartGet("missing", nullptr, false));
    EXPECT_EQ(c.done, std::vector<int>{0});
    EXPECT_FALSE(c.busy);

    EXPECT_TRUE(c.Disconnect());
    EXPECT_FALSE(c.connected);
    EXPECT_FALSE(c.MakeDir("x"));
    EXPECT_EQ(c.lines.back(), "SFTP: Not connected to a host\n");
}

TEST(SftpClient, AbortFromAnotherThread)
{
    BRISCA_REQUIRE_SSHD();
    SftpDirs d;
    std::string data = random_bytes(20u << 20, 5);
    spit(d.remote + "/big.bin", data);
    Sftp c;
    ASSERT_EQ(raised([&] { c.Connect(params_for(env("BRISCA_SSHD_USER"))); }), "");
    ASSERT_TRUE(c.ChangeDir(d.unixRemote.c_str()));
    ASSERT_TRUE(c.LocalChangeDir(d.local.c_str()));
    std::thread stopper([&] {
        for (int i = 0; i < 6000; i++) {
            WIN32_FILE_ATTRIBUTE_DATA a;
            if (GetFileAttributesExA((d.local + "\\big.bin").c_str(), GetFileExInfoStandard, &a) &&
                a.nFileSizeLow > (1u << 20))
                break;
            Sleep(5);
        }
        c.abort = true;
    });
    EXPECT_FALSE(c.StartGet("big.bin", nullptr, false));
    stopper.join();
    EXPECT_TRUE(c.Has("\nSFTP: Transfer aborted:big.bin\n"));
    EXPECT_EQ(c.done, std::vector<int>{0});
    // The next command works, and the download restarts where it stopped.
    EXPECT_TRUE(c.List(nullptr));
    ASSERT_TRUE(c.StartGet("big.bin", nullptr, true));
    EXPECT_EQ(slurp(d.local + "\\big.bin"), data);
}

// The run manager's way: transfers on the client's own thread, awaited
// through the done report, aborted by the waiting thread.
TEST(SftpClient, AsynchronousTransfers)
{
    BRISCA_REQUIRE_SSHD();
    SftpDirs d;
    std::string data = random_bytes(8u << 20, 9);
    spit(d.local + "\\a.bin", data);
    Sftp c;
    HANDLE doneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> result{-1};
    c.AddDoneCallback(new SftpDoneCallback(&result, std::function<void(int)>([&](int r) {
        result = r;
        SetEvent(doneEvent);
    })));
    ASSERT_EQ(raised([&] { c.Connect(params_for(env("BRISCA_SSHD_USER"))); }), "");
    c.synchronous = false;
    ASSERT_TRUE(c.ChangeDir(d.unixRemote.c_str()));
    ASSERT_TRUE(c.LocalChangeDir(d.local.c_str()));

    ASSERT_TRUE(c.StartPut("a.bin", nullptr, false));
    EXPECT_FALSE(c.StartGet("a.bin", "b.bin", false));  // one at a time
    ASSERT_EQ(WaitForSingleObject(doneEvent, 120000), WAIT_OBJECT_0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(slurp(d.remote + "/a.bin"), data);

    ASSERT_TRUE(c.StartGet("a.bin", "b.bin", false));
    c.abort = true;
    ASSERT_EQ(WaitForSingleObject(doneEvent, 120000), WAIT_OBJECT_0);
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(c.StartGet("a.bin", "b.bin", true));
    ASSERT_EQ(WaitForSingleObject(doneEvent, 120000), WAIT_OBJECT_0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(slurp(d.local + "\\b.bin"), data);

    // Disconnecting during a transfer stops it and waits for its thread.
    ASSERT_TRUE(c.StartGet("a.bin", "c.bin", false));
    EXPECT_TRUE(c.Disconnect());
    EXPECT_EQ(WaitForSingleObject(doneEvent, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(c.busy);
    CloseHandle(doneEvent);
}

TEST(SftpClient, ClosedPort)
{
    BRISCA_REQUIRE_SSHD();
    int port = std::atoi(env("BRISCA_CLOSED_PORT").c_str());
    if (!port)
        GTEST_SKIP() << "no closed port";
    Sftp c;
    ConnectionParams p = params_for(env("BRISCA_SSHD_USER"));
    p.port = port;
    std::string text = raised([&] { c.Connect(p); });
    EXPECT_EQ(text.rfind("SFTP: ssh_init: ", 0), 0u) << text;
    EXPECT_FALSE(c.connected);
    EXPECT_EQ(c.backend, nullptr);
}

// Registered against a server that has no "sftp" subsystem.
TEST(SftpFallback, StartsTheServerProgramByCommand)
{
    BRISCA_REQUIRE_SSHD();
    Sftp c;
    std::vector<std::string> events;
    c.AddLogEventCallback(new EventLogCallback(&events, std::function<void(const char*)>(
                                                            [&](const char* e) { events.push_back(e); })));
    ASSERT_EQ(raised([&] { c.Connect(params_for(env("BRISCA_SSHD_USER"))); }), "");
    EXPECT_TRUE(c.connected);
    bool fellBack = false;
    for (const std::string& e : events)
        fellBack = fellBack || e == "Primary command failed; attempting fallback";
    EXPECT_TRUE(fellBack);
    EXPECT_TRUE(c.List(nullptr));
    EXPECT_TRUE(c.Disconnect());
}

}  // namespace

namespace {

ConnectionParams silent_params(int port)
{
    ConnectionParams p;
    std::snprintf(p.hostName, sizeof p.hostName, "127.0.0.1");
    std::snprintf(p.userName, sizeof p.userName, "nobody");
    std::snprintf(p.password, sizeof p.password, "x");
    p.port = port;
    p.shellType = 1;
    return p;
}

long long ms_since(std::chrono::steady_clock::time_point t0)
{
    return (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
        .count();
}

}  // namespace

// A host that keeps the connection open and sends nothing: the file
// transfer's connect fails once the server has been silent for the reply
// bound, or at once on an abort from another thread; the shell's connect
// ends on an abort long before its own bound. Each reason has its code.
TEST(Stalls, SilentHostEndsEveryConnectWithItsReason)
{
    SilentHost host;
    ASSERT_NE(host.port, 0);
    {
        CSFTPClient client;
        client.replyTimeoutMs = 1500;
        auto t0 = std::chrono::steady_clock::now();
        std::string why = raised([&] { client.Connect(silent_params(host.port)); });
        std::printf("silent server, file transfer: \"%s\" after %lld ms\n", why.c_str(), ms_since(t0));
        EXPECT_EQ(ssh_failure_code(why.c_str()), kSshFailureSilent) << why;
        EXPECT_LT(ms_since(t0), 15000);
        EXPECT_EQ(client.backend, nullptr);
    }
    struct {
        const char* what;
        bool shell;
    } cases[] = {{"file transfer", false}, {"shell", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSFTPClient client;
        CSSHShell shell;
        CSSHSession* session = c.shell ? static_cast<CSSHSession*>(&shell) : static_cast<CSSHSession*>(&client);
        std::thread aborter([&] {
            Sleep(500);
            session->Abort();
        });
        auto t0 = std::chrono::steady_clock::now();
        std::string why = raised([&] {
            if (c.shell)
                shell.Connect(silent_params(host.port), 60000);
            else
                client.Connect(silent_params(host.port));
        });
        aborter.join();
        std::printf("silent server, %s aborted: \"%s\" after %lld ms\n", c.what, why.c_str(), ms_since(t0));
        EXPECT_EQ(ssh_failure_code(why.c_str()), kSshFailureAborted) << why;
        EXPECT_LT(ms_since(t0), 10000);
        EXPECT_EQ(session->backend, nullptr);
    }
}

// A host whose TCP handshake never completes (its listener's queue is full,
// so the system drops the new connection's first packet and the connect
// waits for the system's own time-out, minutes): the file transfer's
// connect ends on an abort from another thread, at once.
TEST(Stalls, AbortEndsAConnectThatNeverCompletes)
{
    SilentHost host(0);
    ASSERT_NE(host.port, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<u_short>(host.port));
    // Connections nobody accepts fill the queue.
    std::vector<SOCKET> fillers;
    for (int i = 0; i < 4; i++) {
        SOCKET f = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long nonBlocking = 1;
        ::ioctlsocket(f, FIONBIO, &nonBlocking);
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    Sleep(300);
    {
        CSFTPClient client;
        std::thread aborter([&] {
            Sleep(1000);
            client.Abort();
        });
        auto t0 = std::chrono::steady_clock::now();
        std::string why = raised([&] { client.Connect(silent_params(ntohs(a.sin_port))); });
        aborter.join();
        std::printf("connect never completes, file transfer aborted: \"%s\" after %lld ms\n", why.c_str(),
                    ms_since(t0));
        EXPECT_EQ(ssh_failure_code(why.c_str()), kSshFailureAborted) << why;
        EXPECT_LT(ms_since(t0), 10000);
        EXPECT_EQ(client.backend, nullptr);
    }
    for (SOCKET f : fillers) ::closesocket(f);
}
