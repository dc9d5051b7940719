// Sessions against the fixture's OpenSSH server: a command to its exit
// status, a megabyte through cat (also across the key re-exchanges that a
// small RekeyLimit forces), pseudo-terminal, shell, command and subsystem.
#include "conn_test_util.h"
#include "login_support.h"

#include <algorithm>

using namespace brisca_test;

namespace {

// The front end of a logged-in session: prompts answered as LoginScope
// does, data recorded with the backlog the test chooses.
const FrontEndOps* session_front_end() {
    static FrontEndOps ops = [] {
        FrontEndOps o = *LoginScope::ops();
        o.deliver_data = backlog_front_end()->deliver_data;
        return o;
    }();
    return &ops;
}

// A password login of the test user, then the session the settings ask for.
struct SessionRun {
    LoginScope login;
    const FrontEndOps* previous;
    SessionConfig cfg;
    std::unique_ptr<Connection> c;

    explicit SessionRun(std::function<void(SessionConfig&)> edit) {
        previous = frontend_install(session_front_end());
        login.answers = {env("BRISCA_SSHD_PASSWORD")};
        consumer_backlog() = 0;
        delivered(0).clear();
        delivered(1).clear();
        cfg = login_config();
        edit(cfg);
        c = std::make_unique<Connection>(cfg, sshd_port());
    }
    ~SessionRun() {
        c.reset();
        frontend_install(previous);
    }
    SshConnection* ssh() { return c->ssh; }
    bool open() {
        return c->pump_until([&] { return ssh()->state == SSH_STATE_SESSION_OPEN; }, 30000);
    }
    bool until_closed(int ms = 60000) {
        return c->pump_until([&] { return ssh()->state == SSH_STATE_CLOSED; }, ms);
    }
    std::string events() const { return c->rec.all_events() + "fatal: " + (c->rec.fatals.empty() ? "" : c->rec.fatals[0]); }
};

void command(SessionConfig& cfg, const char* cmd) {
    std::snprintf(cfg.RemoteCommand, sizeof cfg.RemoteCommand, "%s", cmd);
    cfg.RemoteCommandPtr = cfg.RemoteCommand;
}

TEST(SshdSession, CommandToExitStatus) {
    BRISCA_REQUIRE_SSHD();
    SessionRun r([](SessionConfig& cfg) {
        cfg.NoPTY = 1;
        command(cfg, "echo hi; exit 3");
    });
    ASSERT_EQ("", r.c->error);
    ASSERT_TRUE(r.until_closed()) << r.events();
    EXPECT_TRUE(r.c->rec.fatals.empty()) << r.events();
    EXPECT_EQ("hi\n", delivered(0));
    const Recorder& rec = r.c->rec;
    for (const char* line : {"Opened channel for session", "Started a shell/command",
                             "Server sent command exit status 3", "All channels closed. Disconnecting"})
        EXPECT_TRUE(rec.has_event(line)) << line << "\n" << r.events();
    // The status is there only once the connection has ended.
    EXPECT_EQ(3, ssh_backend.exitcode(r.ssh()));
    // The server announced its host keys right after login, while the
    // session channel was being opened.
    std::string log = read_file(host_path(env("BRISCA_SSHD_LOG")));
    EXPECT_NE(std::string::npos, log.find("notify_hostkeys: sent")) << "no host-key announcement in the server log";
}

std::string pattern(size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

// A megabyte in and back out again: nothing lost, nothing reordered, the
// EOF after the last byte however small the server's window.
TEST(SshdSession, MegabyteThroughCat) {
    BRISCA_REQUIRE_SSHD();
    SessionRun r([](SessionConfig& cfg) {
        cfg.NoPTY = 1;
        command(cfg, "cat");
    });
    ASSERT_EQ("", r.c->error);
    ASSERT_TRUE(r.open()) << r.events();
    std::string data = pattern(1 << 20);
    for (size_t at = 0; at < data.size(); at += 65536)
        r.c->send(data.substr(at, 65536));
    ssh_backend.special(r.ssh(), SPECIAL_EOF);
    ASSERT_TRUE(r.until_closed(120000)) << r.events() << delivered(0).size();
    EXPECT_TRUE(r.c->rec.fatals.empty()) << r.events();
    ASSERT_EQ(data.size(), delivered(0).size());
    EXPECT_TRUE(data == delivered(0));
    EXPECT_TRUE(r.c->rec.has_event("Sent EOF message"));
    EXPECT_EQ(0, ssh_backend.exitcode(r.ssh()));
    if (server_option("RekeyLimit") == "32K") {
        int rekeys = (int)std::count(r.c->rec.events.begin(), r.c->rec.events.end(),
                                     std::string("Server initiated key re-exchange"));
        EXPECT_GE(rekeys, 2) << r.events();
    }
}

// The consumer holds back: the server may send only what our window allows.
TEST(SshdSession, SlowConsumerHoldsTheServerBack) {
    BRISCA_REQUIRE_SSHD();
    SessionRun r([](SessionConfig& cfg) {
        cfg.NoPTY = 1;
        command(cfg, "head -c 200000 /dev/zero");
    });
    // Full from the start: no window is reopened (the command's first data
    // may come in with the replies that open the session).
    consumer_backlog() = 16384;
    ASSERT_TRUE(r.open()) << r.events();
    r.c->pump_until([] { return false; }, 1500);
    EXPECT_EQ(16384u, delivered(0).size());
    EXPECT_EQ(0u, r.ssh()->mainchan->v2.locwindow);
    consumer_backlog() = 0;
    ssh_backend.unthrottle(r.ssh(), 0);
    ASSERT_TRUE(r.until_closed()) << r.events();
    EXPECT_EQ(200000u, delivered(0).size());
}

TEST(SshdSession, PtyShellAndWindowChange) {
    BRISCA_REQUIRE_SSHD();
    SessionRun r([](SessionConfig&) {});
    ASSERT_TRUE(r.open()) << r.events();
    EXPECT_TRUE(r.c->rec.has_event("Allocated pty"));
    EXPECT_EQ(0, r.ssh()->echoing);
    ssh_backend.size(r.ssh(), 132, 43);
    r.c->send("stty size; tty; echo term=$TERM; exit 7\n");
    ASSERT_TRUE(r.until_closed()) << r.events();
    std::string out = delivered(0);
    EXPECT_NE(std::string::npos, out.find("43 132")) << out;
    EXPECT_NE(std::string::npos, out.find("/dev/pts/")) << out;
    EXPECT_NE(std::string::npos, out.find("term=xterm")) << out;
    EXPECT_EQ(7, ssh_backend.exitcode(r.ssh()));
}

// A subsystem the server has: the SFTP server answers its version packet.
TEST(SshdSession, Subsystem) {
    BRISCA_REQUIRE_SSHD();
    SessionRun r([](SessionConfig& cfg) {
        cfg.NoPTY = 1;
        command(cfg, "sftp");
        cfg.SshSubsystem = 1;
    });
    ASSERT_TRUE(r.open()) << r.events();
    r.c->send(be32(5) + std::string(1, '\1') + be32(3));  // SSH_FXP_INIT, version 3
    ASSERT_TRUE(r.c->pump_until([] { return delivered(0).size() >= 9; })) << r.events();
    EXPECT_EQ(2, delivered(0)[4]);  // SSH_FXP_VERSION
    EXPECT_EQ(3u, get32(delivered(0), 5));
    ssh_backend.special(r.ssh(), SPECIAL_EOF);
    EXPECT_TRUE(r.until_closed()) << r.events();
}

// A subsystem the server lacks: the fallback command runs instead.
TEST(SshdSession, SubsystemFallsBackToCommand) {
    BRISCA_REQUIRE_SSHD();
    static const char fallback[] = "echo fell back";
    SessionRun r([](SessionConfig& cfg) {
        cfg.NoPTY = 1;
        command(cfg, "no-such-subsystem");
        cfg.SshSubsystem = 1;
        cfg.FallbackCommandPtr = fallback;
    });
    ASSERT_TRUE(r.until_closed()) << r.events();
    EXPECT_TRUE(r.c->rec.has_event("Primary command failed; attempting fallback"));
    EXPECT_EQ("fell back\n", delivered(0));
    EXPECT_TRUE(r.c->rec.fatals.empty()) << r.events();
}

}  // namespace
