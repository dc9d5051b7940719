// SSH-1 sessions against the scripted SSH-1 server (ssh1_peer.py, served by
// ssh1_spool.sh) as a Windows program, with the stand-in key agent and the
// local ends that forward_peers.sh starts: login with the agent's key (its
// RSA challenge answered by the agent), agent forwarding, local, remote and
// dynamic port forwarding to an echo server, and X11 forwarding to an Xvfb
// display. The connection runs the whole way through the WinSock network
// layer, every socket's events dispatched as the shell does.
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <windows.h>

#include "ssh1_peer_support.h"
#include "ssh_test_harness.h"

#include "../../net/tests/varudiz_process.h"

#include "net/network.h"
#include "transport/ssh1.h"
#include "loopback_client_win.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

using namespace brisca_test;

namespace {

using namespace loopback;

// An empty value means that no server is being run, which is what REQUIRE_SPOOL tests for.
std::string spool() {
    return env("BRISCA_SSH1_SPOOL");
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// leave the test body itself. The do/while makes it one statement that takes a semicolon.
#define REQUIRE_SPOOL()                                                        \
    do {                                                                       \
        if (spool().empty())                                                   \
            GTEST_SKIP() << "not run under ssh1_spool.sh (no SSH-1 server)";   \
    } while (0)

// One run of the server: a directory of the spool with its config; the
// server writes its port and, at the end, its result there.
class Peer {
public:
    // Publishes the config, then polls for the port the server writes in answer. A constructor
    // cannot report failure through ASSERT, so a server that never answers leaves port at 0 and
    // each test checks for that before it goes on.
    explicit Peer(const std::string& config_json) {
        static int count = 0;
        // The process id keeps apart programs that share the spool, the counter the servers within
        // one program: the first is run-<pid>-1.
        dir = spool() + "/run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
        CreateDirectoryA(host_path(dir).c_str(), nullptr);
        {
            // The inner block closes the file before it is renamed. Binary mode keeps the JSON's
            // newlines as they are.
            std::ofstream f(host_path(dir + "/config.tmp"), std::ios::binary);
            f << config_json;
        }
        // The config appears under its final name only once it is completely written, so a reader
        // waiting for config.json cannot pick up half of it.
        MoveFileA(host_path(dir + "/config.tmp").c_str(), host_path(dir + "/config.json").c_str());
        // 600 tries with 50 ms between them, so about 30 seconds at most.
        for (int i = 0; i < 600 && port == 0; i++) {
            std::string p = read_file(host_path(dir + "/port"));
            if (!p.empty())
                port = std::atoi(p.c_str());
            else
                Sleep(50);
        }
    }
    // Waits (bounded) for the server's result record.
    std::string result() {
        // The same bound as for the port, about 30 seconds. After that the empty string is
        // returned, in which a check for the absence of "error" would pass; the tests therefore
        // also look for something that must be present.
        for (int i = 0; i < 600; i++) {
            std::string r = read_file(host_path(dir + "/result.json"));
            if (!r.empty())
                return r;
            Sleep(50);
        }
        return "";
    }
    // For files of the run such as user.key. The tests hand that one to the agent only after
    // checking port, and so rely on the key being there by the time the port is.
    std::string path(const std::string& name) const { return host_path(dir + "/" + name); }

    // Kept in the spool's own form; host_path() is applied at each use, so a path built from dir
    // must go through it too.
    std::string dir;
    // 0 until the server has reported its port.
    int port = 0;
};

// ------------------------------------------------------------ the client

// The connection's sockets report their events to one event object, as the
// shell's sockets do.
HANDLE g_socket_event = nullptr;

using Front = AnsweringRecorder;

// The recording front end with two hooks replaced: prompts are answered from the session's list,
// and sockets are tied to g_socket_event. The table is a static, so the pointer given to
// frontend_install stays valid after the session.
const FrontEndOps* pumping_front_end() {
    static FrontEndOps ops = [] {
        FrontEndOps o = *recording_front_end();
        o.prompt = answer_prompt_from_list;
        // A start of 0 selects no events, which ends the socket's reports. Null means success, as
        // the caller takes any text for an error message. The event is a global because a lambda
        // used as a plain function pointer cannot capture it.
        o.select_socket = [](void*, NetSocket* sock, int start) -> const char* {
            if (socket_event_select(net_socket_handle(sock), g_socket_event, start ? kFdAllEvents : 0) != 0)
                return "WSAEventSelect(): unknown error";
            return nullptr;
        };
        return o;
    }();
    return &ops;
}

// One client connection with the front end it talks to. The connection holds a pointer to front,
// so front is declared before conn and the object must not be moved while the connection lives.
struct Session {
    const FrontEndOps* previous;
    Front front;
    std::unique_ptr<Connection> conn;
    // The order matters: the event, the front end and the answers must be in place before the
    // Connection is made, since connecting may already select sockets or call back into front.
    Session(const SessionConfig& cfg, const Peer& peer, std::vector<std::string> answers = {}) {
        // Auto-reset and unsignalled at first, made once and shared by all later sessions of the
        // program.
        if (!g_socket_event)
            g_socket_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        previous = frontend_install(pumping_front_end());
        front.answers = std::move(answers);
        conn = std::make_unique<Connection>(cfg, peer.port, "127.0.0.1", &front);
        front.ssh = conn->ssh;
    }
    ~Session() {
        // The connection goes first, while its own front end is still installed, because closing
        // it may call back. Left to the members' destruction it would happen after the previous
        // front end was restored.
        conn.reset();
        frontend_install(previous);
    }
    SshConnection* ssh() { return conn->ssh; }
    // Runs the connection's socket events until pred() holds, the
    // connection ends or the time runs out.
    bool pump(const std::function<bool()>& pred, int timeout_ms = 30000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        // The condition is tested before the clock, so one that already holds succeeds whatever
        // the timeout.
        while (!pred()) {
            // No more events can come from an ended connection. The condition is asked once more
            // because a client on another thread may have finished since the loop's test.
            if (!ssh() || ssh()->state == SSH_STATE_CLOSED)
                return pred();
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The wait is short because pred() may depend on a Background thread, which does not
            // signal this event. Its result does not matter: one event serves all sockets and
            // cannot tell which of them has news, so all are asked either way.
            WaitForSingleObject(g_socket_event, 20);
            // The handles are copied out first, since handling an event can open or close sockets
            // and so change the list being walked.
            std::vector<WinSocket> handles;
            WinSocket cursor = kInvalidSocket;
            for (WinSocket h = first_socket(&front, &cursor); h != kInvalidSocket; h = next_socket(&front, &cursor))
                handles.push_back(h);
            for (WinSocket h : handles) {
                uint32_t words[6];
                int mask = 0;
                int n = socket_take_events(h, nullptr, words, &mask);
                for (int k = 0; k < n; k++)
                    handle_socket_event(h, words[k]);
            }
        }
        return true;
    }
    // Waits for the closed state itself, so false means that the time ran out, or that pump()
    // stopped without reaching that state.
    bool run_to_end(int timeout_ms = 60000) {
        return pump([&] { return ssh()->state == SSH_STATE_CLOSED; }, timeout_ms);
    }
    std::string diagnostics() const { return front_end_report(front); }
};

SessionConfig ssh1_config() {
    return ssh1_peer_config("run it");
}

// ------------------------------------------------------------ local clients

// A client of the forwarded ports on a thread of its own, while the test's
// thread runs the connection.
class Background {
public:
    // The thread works on its own copy of f, and done_ is set only after f has returned, so
    // whoever sees done() knows that the client's checks have all been made.
    explicit Background(std::function<void()> f) : t_([this, f] {
        f();
        done_ = true;
    }) {}
    // Blocks until the client returns, even if the pump gave up on it. Nothing runs the connection
    // by then, so a client has to end by itself when its data stops coming.
    ~Background() {
        if (t_.joinable())
            t_.join();
    }
    bool done() const { return done_; }

private:
    // Declared before t_ so that it is initialised before the thread that sets it can start.
    std::atomic<bool> done_{false};
    std::thread t_;
};

// Sends data and reads its echo at the same time.
// ------------------------------------------------------------ tests

TEST(Ssh1PeerAgent, LoginWithTheAgentsKey) {
    REQUIRE_SPOOL();
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured ? "the agent's key is also the configured key file" : "agent only");
        // The server writes a key pair's file into its directory, which the agent then loads: both
        // sides know the same key.
        Peer peer(R"({"write_user_key": {"comment": "agent key"}})");
        ASSERT_NE(0, peer.port);
        varudiz::Process agent({peer.path("user.key")});
        ASSERT_TRUE(agent.ok());
        SessionConfig cfg = ssh1_config();
        if (configured)
            std::snprintf(cfg.PublicKeyFile.path, sizeof cfg.PublicKeyFile.path, "%s", peer.path("user.key").c_str());
        Session s(cfg, peer);
        ASSERT_EQ("", s.conn->error);
        ASSERT_TRUE(s.run_to_end()) << s.diagnostics();
        for (const char* e : {"Varudiz is running. Requesting keys.", "Varudiz has 1 SSH1 keys", "Trying Varudiz key #0",
                              "Received RSA challenge", "Sending Varudiz's response", "Varudiz's response accepted",
                              "Authentication successful", "Server sent command exit status 0"})
            EXPECT_TRUE(s.front.has_event(e)) << e << "\n" << s.diagnostics();
        // The event must appear in the second pass and must be missing in the first.
        EXPECT_EQ(configured, s.front.has_event("This key matches configured key file"));
        // The agent's key was the configured one: the file is not tried again.
        EXPECT_FALSE(s.front.has_event_prefix("Trying public key"));
        // No prompt at all: the agent's key alone was enough to log in.
        EXPECT_TRUE(s.front.prompts.empty());
        std::string res = peer.result();
        EXPECT_TRUE(has(res, "\"method\": \"rsa\", \"known\": true, \"response_ok\": true")) << res;
        EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
    }
}

TEST(Ssh1PeerAgent, AgentWithoutTheServersKeyFallsBackToThePassword) {
    REQUIRE_SPOOL();
    // This server is never connected to. It serves only to produce a key file that the second
    // server does not know.
    Peer other(R"({"write_user_key": {"comment": "not the server's"}})");
    ASSERT_NE(0, other.port);
    Peer peer(R"({"password": "pw", "camouflage_packets": 16})");
    ASSERT_NE(0, peer.port);
    varudiz::Process agent({other.path("user.key")});
    ASSERT_TRUE(agent.ok());
    Session s(ssh1_config(), peer, {"pw"});
    ASSERT_TRUE(s.run_to_end()) << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Varudiz has 1 SSH1 keys")) << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Key refused")) << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Authentication successful")) << s.diagnostics();
    // Exactly one prompt, the password's, which came after the agent's key had been refused.
    EXPECT_EQ(1u, s.front.prompts.size());
    EXPECT_TRUE(has(peer.result(), "\"method\": \"rsa\", \"known\": false")) << peer.result();
}

// The server's agent clients reach the local agent through the forwarded
// channel: a key-list request split over two data packets and a challenge
// for a key the agent does not hold.
TEST(Ssh1PeerAgent, AgentForwarding) {
    REQUIRE_SPOOL();
    // Both requests are written in hex and begin with a four-byte length. Here that is 1, for the
    // type byte 01 alone. The challenge's 00000023 is 35: type 1, bits 4, exponent 3, modulus 4,
    // challenge 3, session id 16 and response type 4.
    const std::string list = "0000000101";
    // bits 16, exponent 3, modulus ffff, challenge 3, session id, type 1.
    const std::string unknown_challenge =
        "00000023" "03" "00000010" "000203" "0010ffff" "000203" + std::string(32, '7') + "00000001";
    Peer peer(R"({"write_user_key": {"comment": "forwarded key"}, "accept_forwarding": true,
                  "agent_requests": [")" + list + "\", \"" + unknown_challenge + "\"]}");
    ASSERT_NE(0, peer.port);
    varudiz::Process agent({peer.path("user.key")});
    ASSERT_TRUE(agent.ok());
    SessionConfig cfg = ssh1_config();
    cfg.AgentFwd = 1;
    Session s(cfg, peer);
    ASSERT_TRUE(s.run_to_end()) << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Requesting agent forwarding")) << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Agent forwarding enabled")) << s.diagnostics();
    EXPECT_TRUE(has(s.front.user_text, "steps done\n")) << s.diagnostics();
    std::string res = peer.result();
    EXPECT_FALSE(has(res, "\"error\"")) << res;
    EXPECT_TRUE(has(res, "\"agent_channel\": \"open\"")) << res;
    // The key list (answer 2) holds one key, the one of the server's key
    // file.
    size_t at = res.find("\"agent_replies\": [\"");
    ASSERT_NE(std::string::npos, at) << res;
    // 19 is the length of the text searched for above, so this takes what lies between the first
    // reply's quotes.
    std::string first = res.substr(at + 19, res.find('"', at + 19) - at - 19);
    // In hex digits, 0 to 7 are the reply's length, 8 and 9 its type and 10 to 17 the number of
    // keys.
    EXPECT_EQ("02", first.substr(8, 2)) << first;
    EXPECT_EQ("00000001", first.substr(10, 8)) << first;
    size_t n_at = res.find("\"user_key_n\": \"");
    ASSERT_NE(std::string::npos, n_at) << res;
    std::string modulus = res.substr(n_at + 15, res.find('"', n_at + 15) - n_at - 15);
    // The size is checked because has() finds an empty string in any text; without it a missing
    // modulus would pass.
    EXPECT_TRUE(modulus.size() > 200 && has(first, modulus)) << first << "\n" << modulus;
    // An unknown key's challenge: the agent's failure message.
    EXPECT_TRUE(has(res, "\", \"0000000105\"]")) << res;
    EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
}

TEST(Ssh1PeerForwarding, LocalRemoteAndDynamic) {
    REQUIRE_SPOOL();
    if (env("BRISCA_ECHO_PORT").empty())
        GTEST_SKIP() << "no echo server (forward_peers.sh)";
    std::vector<int> ports = free_ports();
    ASSERT_EQ(3u, ports.size());
    const int lport = ports[0], rport = ports[1], dport = ports[2];
    const int echo = std::atoi(env("BRISCA_ECHO_PORT").c_str());
    Winsock ws;
    // The server's own open request names a destination that the client was never told to forward
    // to, so it must be rejected. With until_quit the session stays up while the clients below use
    // it.
    Peer peer(R"({"password": "pw", "camouflage_packets": 16, "accept_forwarding": true, "listen_remote": true,
                  "until_quit": true, "timeout": 120,
                  "port_opens": [{"host": "unregistered.example", "port": 9}]})");
    ASSERT_NE(0, peer.port);
    SessionConfig cfg = ssh1_config();
    write_forwardings(cfg.PortForwardings, sizeof cfg.PortForwardings,
                      "L" + std::to_string(lport) + "\t127.0.0.1:" + std::to_string(echo) + "\nR" +
                          std::to_string(rport) + "\t127.0.0.1:" + std::to_string(echo) + "\nD" +
                          std::to_string(dport));
    Session s(cfg, peer, {"pw"});
    ASSERT_EQ("", s.conn->error);
    // This text in the session's output is the sign that the server is through with its scripted
    // steps. The clients start only after it, when the forwardings have been asked for.
    ASSERT_TRUE(s.pump([&] { return has(s.front.user_text, "steps done\n"); })) << s.diagnostics();
    for (const std::string& e :
         {"Local port " + std::to_string(lport) + " forwarding to 127.0.0.1:" + std::to_string(echo),
          "Requesting remote port " + std::to_string(rport) + " forward to 127.0.0.1:" + std::to_string(echo),
          std::string("Remote port forwarding enabled"),
          "Local port " + std::to_string(dport) + " doing SOCKS dynamic forwarding",
          std::string("Rejected remote port open request for unregistered.example:9")})
        EXPECT_TRUE(s.front.has_event(e)) << e << "\n" << s.diagnostics();

    // The client blocks on its sockets in a second thread while this one keeps the connection
    // running; on a single thread each would wait for the other. Only this thread touches the
    // session, and the client's end stops the pump.
    auto through = [&](const char* what, std::function<void()> client) {
        SCOPED_TRACE(what);
        Background b(client);
        EXPECT_TRUE(s.pump([&] { return b.done(); }, 90000)) << s.diagnostics();
    };
    through("local: a mebibyte echoed intact", [&] { check_echoed_through(lport, 1 << 20); });
    through("remote: a connection made on the server's side", [&] { check_echoed_through(rport, 100000); });
    through("SOCKS 4", [&] { check_socks4(dport, echo); });
    through("SOCKS 4A", [&] { check_socks4a(dport, echo); });
    through("SOCKS 5", [&] { check_socks5(dport, echo); });
    through("SOCKS 5 with user and password only", [&] { check_socks5_password_only_refused(dport); });
    through("a destination the server will not reach is refused and closed", [&] {
        // The greeting is version 5 with one method, 0 for no authentication. The request is
        // version 5, connect, a reserved 0, address type 3 for a name, its length 11 for
        // example.org, and the port as two bytes, 0 and 80.
        Client c(dport);
        EXPECT_TRUE(c.ok());
        EXPECT_TRUE(c.send_all(bytes({5, 1, 0})));
        EXPECT_EQ(c.read_exactly(2), bytes({5, 0}));
        EXPECT_TRUE(c.send_all(bytes({5, 1, 0, 3, 11}) + "example.org" + bytes({0, 80})));
        // The second byte, 0, reports success although the server refuses the destination. The
        // client learns of the refusal only by the connection being closed.
        EXPECT_EQ(c.read_exactly(10), bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(c.closed_by_peer());
    });
    EXPECT_TRUE(s.front.has_event("Forwarded connection refused by server")) << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Received remote port open request for 127.0.0.1:" + std::to_string(echo)))
        << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Forwarded port opened successfully")) << s.diagnostics();

    // The session goes on after all of that, to its end.
    s.conn->send("quit\n");
    ASSERT_TRUE(s.run_to_end()) << s.diagnostics();
    EXPECT_TRUE(s.front.fatals.empty()) << s.diagnostics();
    std::string res = peer.result();
    EXPECT_FALSE(has(res, "\"error\"")) << res;
    EXPECT_TRUE(has(res, "\"port_open_results\": [\"refused\"]")) << res;
    // The server was given the name as the SOCKS client sent it, so it was not resolved on the
    // client's side.
    EXPECT_TRUE(has(res, "[\"example.org\", 80]")) << res;
    EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
}

TEST(Ssh1PeerForwarding, X11ClientsReachTheLocalDisplay) {
    REQUIRE_SPOOL();
    if (env("BRISCA_XVFB_DISPLAY").empty())
        GTEST_SKIP() << "no Xvfb display (forward_peers.sh)";
    // Three X clients in turn: the first offers the cookie it was given, the second one that
    // differs, the third one of the wrong length.
    Peer peer(R"({"password": "pw", "camouflage_packets": 16, "accept_forwarding": true,
                  "x11_clients": ["fake", "wrong", "short"]})");
    ASSERT_NE(0, peer.port);
    SessionConfig cfg = ssh1_config();
    cfg.X11Forward = 1;
    cfg.X11AuthType = 1;
    // The .0 is the screen number, which the forwarding request passes on to the server.
    std::snprintf(cfg.X11Display, sizeof cfg.X11Display, "127.0.0.1:%s.0", env("BRISCA_XVFB_DISPLAY").c_str());
    Session s(cfg, peer, {"pw"});
    ASSERT_TRUE(s.run_to_end()) << s.diagnostics();
    for (const char* e : {"Requesting X11 forwarding", "X11 forwarding enabled", "Received X11 connect request",
                          "opening X11 forward connection succeeded", "Opened X11 forward channel",
                          "Forwarded X11 connection terminated"})
        EXPECT_TRUE(s.front.has_event(e)) << e << "\n" << s.diagnostics();
    // The result holds the request's body in hex. 00000012 is 18, the length of the protocol name
    // that follows, and 00000020 is 32, the length of the cookie's text. The comparison stops
    // there, before the cookie's digits.
    std::string res = peer.result();
    EXPECT_FALSE(has(res, "\"error\"")) << res;
    // The request: MIT-MAGIC-COOKIE-1, 32 hex digits, screen 0.
    EXPECT_TRUE(has(res, "\"forwarding\": 34, \"body\": \"000000124d49542d4d414749432d434f4f4b49452d3100000020"))
        << res;
    // The vendor text comes from the display itself, so this client got all the way through.
    EXPECT_TRUE(has(res, "{\"status\": 1, \"vendor\": \"The X.Org Foundation\"}")) << res;
    const std::string mismatch = "ZeZAD X11 proxy: MIT-MAGIC-COOKIE-1 data did not match";
    const std::string length = "ZeZAD X11 proxy: MIT-MAGIC-COOKIE-1 data was wrong length";
    // The units are the reason's length in four-byte words, rounded up. This one has 54
    // characters: (54 + 3) / 4 gives 14 words, or 56 bytes with padding.
    EXPECT_TRUE(has(res, "{\"status\": 0, \"reason\": \"" + mismatch + "\", \"reason_length\": " +
                             std::to_string(mismatch.size()) + ", \"units\": " +
                             std::to_string((mismatch.size() + 3) / 4) + "}"))
        << res;
    // 57 characters here, so (57 + 3) / 4 gives 15 words.
    EXPECT_TRUE(has(res, "{\"status\": 0, \"reason\": \"" + length + "\", \"reason_length\": " +
                             std::to_string(length.size()) + ", \"units\": " + std::to_string((length.size() + 3) / 4) +
                             "}"))
        << res;
    EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
}

// SSH-1 does not say where an X client comes from, which the XDM check
// needs: such clients are refused.
TEST(Ssh1PeerForwarding, XdmClientsAreRefusedWithoutAnAddress) {
    REQUIRE_SPOOL();
    if (env("BRISCA_XVFB_DISPLAY").empty())
        GTEST_SKIP() << "no Xvfb display (forward_peers.sh)";
    Peer peer(R"({"password": "pw", "camouflage_packets": 16, "accept_forwarding": true, "x11_clients": ["xdm"]})");
    ASSERT_NE(0, peer.port);
    SessionConfig cfg = ssh1_config();
    cfg.X11Forward = 1;
    // The value that makes the client ask for XDM-AUTHORIZATION-1, where 1 in the test above asks
    // for the cookie.
    cfg.X11AuthType = 2;
    std::snprintf(cfg.X11Display, sizeof cfg.X11Display, "127.0.0.1:%s", env("BRISCA_XVFB_DISPLAY").c_str());
    Session s(cfg, peer, {"pw"});
    ASSERT_TRUE(s.run_to_end()) << s.diagnostics();
    // The forwarding itself is granted; the refusal comes later, for each client that connects.
    EXPECT_TRUE(s.front.has_event("X11 forwarding enabled")) << s.diagnostics();
    std::string res = peer.result();
    // XDM-AUTHORIZATION-1 and 32 hex digits.
    EXPECT_TRUE(has(res, "\"forwarding\": 34, \"body\": \"0000001358444d2d415554484f52495a4154494f4e2d3100000020"))
        << res;
    EXPECT_TRUE(has(res, "\"reason\": \"ZeZAD X11 proxy: cannot do XDM-AUTHORIZATION-1 without remote address data\""))
        << res;
    EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
}

TEST(Ssh1PeerForwarding, X11OpenWithoutForwardingIsRejected) {
    REQUIRE_SPOOL();
    // The server asks although the client never requested X11 forwarding.
    Peer peer(R"({"password": "pw", "camouflage_packets": 16, "x11_clients": ["fake"]})");
    ASSERT_NE(0, peer.port);
    // The settings are used unchanged, without X11Forward being set, so the client has no display
    // to offer.
    Session s(ssh1_config(), peer, {"pw"});
    ASSERT_TRUE(s.run_to_end()) << s.diagnostics();
    EXPECT_TRUE(s.front.has_event("Rejected X11 connect request")) << s.diagnostics();
    std::string res = peer.result();
    // The closing bracket makes this the whole list: one attempt, refused when its channel was
    // opened. The confirmed exit below shows that the session outlived it.
    EXPECT_TRUE(has(res, "\"x11_answers\": [{\"channel\": \"refused\"}]")) << res;
    EXPECT_TRUE(has(res, "\"exit_confirmed\": true")) << res;
}

}  // namespace
