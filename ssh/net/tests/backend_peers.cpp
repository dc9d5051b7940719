// The raw, telnet and rlogin backends over the real WinSock library against
// real peers on 127.0.0.1 (backend_peers.sh starts them): socat echoing,
// Debian's telnetd running an interactive shell, and a scripted rlogin
// server. The remote shell class also logs in over telnet.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "net/backends.h"
#include "net/network.h"
#include "net/winsock.h"
#include "session/SSHShell.h"
#include "settings/settings.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace {

int env_port(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

#define REQUIRE_PEER(var)                                                  \
    do {                                                                   \
        if (env_port(var) == 0)                                            \
            GTEST_SKIP() << var " not set (run by backend_peers.sh)";      \
    } while (0)

// A session of the test's own: drives the backend's sockets by event
// selection, as the remote shell does, and records what it is told.
struct Session {
    static Session*& current() {
        static Session* s = nullptr;
        return s;
    }
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::string delivered;
    std::vector<std::string> log;
    std::vector<std::string> fatal;
    FrontEndOps ops{};
    const FrontEndOps* previous;

    Session() {
        current() = this;
        ops.deliver_data = [](void*, int, const char* d, int n) {
            current()->delivered.append(d, static_cast<size_t>(n));
            return 0;
        };
        ops.log_event = [](void*, const char* text) { current()->log.emplace_back(text); };
        ops.fatal = [](void*, const char* text) { current()->fatal.emplace_back(text); };
        ops.select_socket = [](void* session, NetSocket* s, int start) -> const char* {
            Session* self = static_cast<Session*>(session);
            int e = socket_event_select(net_socket_handle(s), self->event, start ? kFdAllEvents : 0);
            return e == 0 ? nullptr : "WSAEventSelect(): unknown error";
        };
        previous = frontend_install(&ops);
        const char* error = load_winsock();
        EXPECT_EQ(error, nullptr) << error;
    }
    ~Session() {
        unload_winsock();
        frontend_install(previous);
        CloseHandle(event);
        current() = nullptr;
    }

    // Runs network events until done() holds; false on time-out.
    bool pump(const std::function<bool()>& done, int timeout_ms = 20000) {
        DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > static_cast<DWORD>(timeout_ms))
                return false;
            WaitForSingleObject(event, 50);
            std::vector<WinSocket> handles;
            WinSocket cursor = 0;
            for (WinSocket h = first_socket(this, &cursor); h != kInvalidSocket; h = next_socket(this, &cursor))
                handles.push_back(h);
            for (WinSocket h : handles) {
                std::uint32_t words[6];
                int mask = 0;
                int n = socket_take_events(h, event, words, &mask);
                for (int i = 0; i < n; i++)
                    handle_socket_event(h, words[i]);
            }
        }
        return true;
    }
    bool wait_for(const std::string& text, int timeout_ms = 20000) {
        return pump([&] { return delivered.find(text) != std::string::npos; }, timeout_ms);
    }
    bool logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line)
                return true;
        return false;
    }
};

struct Backend {
    Session& session;
    const BackendOps* ops;
    void* handle = nullptr;
    const char* error = nullptr;
    Backend(Session& s, const BackendOps* backend, const SessionConfig& cfg, int port) : session(s), ops(backend) {
        char* realhost = nullptr;
        error = ops->init(&session, &handle, &cfg, "127.0.0.1", port, &realhost, 1);
        safe_free(realhost);
    }
    ~Backend() {
        if (handle)
            ops->free(handle);
    }
    void send(const std::string& data) { ops->send(handle, data.data(), static_cast<int>(data.size())); }
};

SessionConfig* settings() {
    static SessionConfig cfg;
    load_default_settings("", &cfg);
    std::snprintf(cfg.TerminalType, sizeof cfg.TerminalType, "xterm");
    std::snprintf(cfg.TerminalSpeed, sizeof cfg.TerminalSpeed, "38400,38400");
    cfg.TermWidth = 80;
    cfg.TermHeight = 24;
    cfg.PassiveTelnet = 0;
    cfg.ProxyMethod = 0;
    return &cfg;
}

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return s;
}

TEST(RawPeer, EchoThroughSocat) {
    REQUIRE_PEER("BRISCA_ECHO_PORT");
    Session session;
    Backend b(session, &raw_backend, *settings(), env_port("BRISCA_ECHO_PORT"));
    ASSERT_EQ(b.error, nullptr) << b.error;
    EXPECT_TRUE(session.logged("Connecting to 127.0.0.1 port " + std::to_string(env_port("BRISCA_ECHO_PORT"))));
    std::string data = pattern(300000);
    b.send(data);
    ASSERT_TRUE(session.pump([&] { return session.delivered.size() >= data.size(); }, 60000))
        << session.delivered.size();
    EXPECT_TRUE(session.delivered == data);
    EXPECT_TRUE(session.fatal.empty());
}

TEST(TelnetPeer, NegotiatesWithTelnetd) {
    REQUIRE_PEER("BRISCA_TELNETD_PORT");
    Session session;
    SessionConfig* cfg = settings();
    cfg->TermWidth = 101;
    cfg->TermHeight = 33;
    Backend b(session, &telnet_backend, *cfg, env_port("BRISCA_TELNETD_PORT"));
    ASSERT_EQ(b.error, nullptr) << b.error;
    ASSERT_TRUE(session.wait_for("$ ")) << session.delivered;
    // The server asked for the terminal type and speed and got them; it
    // echoes, and characters go one at a time.
    for (const char* line : {"server:\tDO TTYPE", "client:\tSB TTYPE IS XTERM", "client:\tSB TSPEED IS 38400,38400",
                             "server:\tDO NAWS", "client:\tSB NAWS 101,33", "server:\tWILL ECHO"})
        EXPECT_TRUE(session.logged(line)) << line;
    EXPECT_EQ(b.ops->ldisc(b.handle, 1), 0);
    session.delivered.clear();
    b.send("echo \"T=$TERM S=$(stty size)\"\r");
    ASSERT_TRUE(session.wait_for("T=xterm S=33 101")) << session.delivered;
    // A new size reaches the terminal.
    b.ops->size(b.handle, 90, 20);
    session.delivered.clear();
    b.send("stty size; echo $'\\xff' | od -An -tx1\r");
    ASSERT_TRUE(session.wait_for("20 90")) << session.delivered;
    ASSERT_TRUE(session.wait_for(" ff 0a")) << session.delivered;
    session.delivered.clear();
    b.send("exit\r");
    ASSERT_TRUE(session.pump([&] { return b.ops->connected(b.handle) == nullptr; }));
    EXPECT_EQ(b.ops->exitcode(b.handle), 0);
    EXPECT_TRUE(session.fatal.empty());
}

TEST(RloginPeer, StartUpAndWindowSize) {
    REQUIRE_PEER("BRISCA_RLOGIN_PORT");
    Session session;
    SessionConfig* cfg = settings();
    std::snprintf(cfg->LocalUserName, sizeof cfg->LocalUserName, "alice");
    std::snprintf(cfg->UserName, sizeof cfg->UserName, "bob");
    std::snprintf(cfg->TerminalSpeed, sizeof cfg->TerminalSpeed, "9600");
    cfg->TermWidth = 132;
    cfg->TermHeight = 43;
    Backend b(session, &rlogin_backend, *cfg, env_port("BRISCA_RLOGIN_PORT"));
    ASSERT_EQ(b.error, nullptr) << b.error;
    ASSERT_TRUE(session.wait_for("window ffff7373002b008400000000\r\n")) << session.delivered;
    // The server's zero byte is not delivered; the report starts at once.
    EXPECT_EQ(session.delivered.rfind("start 00616c69636500626f6200787465726d2f3936303000\r\nport ", 0), 0u)
        << session.delivered;
    int source_port = std::atoi(session.delivered.c_str() + session.delivered.find("port ") + 5);
    EXPECT_GT(source_port, 0);
    EXPECT_LT(source_port, 1024);  // rlogin servers trust privileged ports only
    session.delivered.clear();
    b.ops->size(b.handle, 100, 30);
    b.send("ping");
    // The size report goes before the data, and the peer echoes it all.
    std::string report = std::string("\xff\xffss\0\x1e\0\x64\0\0\0\0", 12);
    ASSERT_TRUE(session.wait_for(report + "ping")) << session.delivered;
    EXPECT_TRUE(session.fatal.empty());
}

TEST(TelnetPeer, RemoteShellOverTelnet) {
    REQUIRE_PEER("BRISCA_TELNETD_PORT");
    CSSHShell shell;
    std::mutex lock;
    std::string output;
    shell.AddOutputCallback(new ShellOutputCallback(&shell, std::function<void(int, const char*, int)>(
                                                                [&](int, const char* d, int n) {
                                                                    std::lock_guard<std::mutex> g(lock);
                                                                    output.append(d, size_t(n));
                                                                })));
    ConnectionParams p;
    std::snprintf(p.hostName, sizeof p.hostName, "127.0.0.1");
    p.port = env_port("BRISCA_TELNETD_PORT");
    p.protocol = PROT_TELNET;
    p.shellType = 1;
    std::string error;
    try {
        EXPECT_TRUE(shell.Connect(p, 30000));
        {
            std::lock_guard<std::mutex> g(lock);
            output.clear();
        }
        EXPECT_EQ(shell.SendCommand("echo over telnet $((6*7))", 20000), 0u);
        {
            std::lock_guard<std::mutex> g(lock);
            EXPECT_NE(output.find("over telnet 42"), std::string::npos) << output;
        }
        EXPECT_TRUE(shell.Disconnect(20000, nullptr));
    } catch (CSSHException* e) {
        error = e->GetMessage();
        e->Release();
    }
    EXPECT_EQ(error, "");
}

}  // namespace
