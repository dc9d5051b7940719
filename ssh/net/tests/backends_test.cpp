// The raw, telnet and rlogin backends over a scripted WinSock: the bytes they
// put on the wire, what reaches the session, and the event-log lines of the
// telnet negotiation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend_settings.h"
#include "fake_winsock.h"
#include "net/backends.h"
#include "net/network.h"
#include "settings/settings.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace {

// The session side: what the backend hands up.
struct Session {
    static Session*& current() {
        static Session* s = nullptr;
        return s;
    }
    std::string delivered;
    std::vector<std::string> pieces;
    std::vector<std::string> log;
    std::vector<std::string> fatal;
    int backlog_answer = 0;  // what deliver_data reports as held
    FrontEndOps ops{};
    const FrontEndOps* previous;

    Session() {
        current() = this;
        ops.deliver_data = [](void*, int, const char* d, int n) {
            current()->delivered.append(d, static_cast<size_t>(n));
            current()->pieces.emplace_back(d, static_cast<size_t>(n));
            return current()->backlog_answer;
        };
        ops.log_event = [](void*, const char* text) { current()->log.emplace_back(text); };
        ops.fatal = [](void*, const char* text) { current()->fatal.emplace_back(text); };
        previous = frontend_install(&ops);
    }
    ~Session() {
        frontend_install(previous);
        current() = nullptr;
    }
    bool logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line)
                return true;
        return false;
    }
};

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

const int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

std::unique_ptr<SessionConfig> settings() { return plain_backend_settings(); }

// One backend over one fake connection (one at a time: every fake hands
// out the same socket handles).
struct Conn {
    FakeWinsock fake;
    FakeBinding binding{fake};
    Session session;
    const BackendOps* ops;
    void* handle = nullptr;
    WinSocket sock = kInvalidSocket;
    const char* error = nullptr;
    size_t seen = 0;  // bytes of the wire already looked at

    Conn(const BackendOps* backend, const SessionConfig& cfg, int port = 23) : ops(backend) {
        char* realhost = nullptr;
        error = ops->init(&session, &handle, &cfg, "127.0.0.1", port, &realhost, 0);
        safe_free(realhost);
        sock = fake.last();
    }
    ~Conn() {
        if (handle)
            ops->free(handle);
    }
    FakeSocket& fs() { return fake.sock(sock); }
    // What went out since the last call.
    std::string wire() {
        std::string all = fs().sent;
        std::string news = all.substr(seen);
        seen = all.size();
        return news;
    }
    // Each read takes at most one receive buffer: read until all is taken
    // (or the socket is frozen and nothing moves).
    void receive(const std::string& data) {
        fs().incoming.push_back(data);
        for (int i = 0; i < 100 && !fs().incoming.empty(); i++)
            handle_socket_event(sock, kFdRead);
    }
    void receive_urgent(const std::string& data) {
        fs().incoming_oob.push_back(data);
        handle_socket_event(sock, kFdOob);
    }
};

// ------------------------------------------------------------------ telnet

TEST(Telnet, ActiveModeAsksForItsOptionsAtOnce) {
    auto cfg = settings();
    Conn c(&telnet_backend, *cfg);
    ASSERT_EQ(c.error, nullptr);
    EXPECT_EQ(c.wire(), bytes({IAC, WILL, 31, IAC, WILL, 32, IAC, WILL, 24, IAC, WILL, 39, IAC, DO, 1, IAC, WILL, 3,
                               IAC, DO, 3}));
    std::vector<std::string> expected = {
        "Looking up host \"127.0.0.1\"", "Connecting to 127.0.0.1 port 23", "client:\tWILL NAWS",
        "client:\tWILL TSPEED",          "client:\tWILL TTYPE",             "client:\tWILL NEW_ENVIRON",
        "client:\tDO ECHO",              "client:\tWILL SGA",               "client:\tDO SGA",
    };
    EXPECT_EQ(c.session.log, expected);
    EXPECT_EQ(c.fs().peer_port, 23);
    EXPECT_EQ(c.ops->ldisc(c.handle, 1), 1);
    EXPECT_EQ(c.ops->ldisc(c.handle, 0), 1);
    EXPECT_EQ(c.ops->exitcode(c.handle), -1);
    EXPECT_EQ(c.ops->sendok(c.handle), 1);
}

TEST(Telnet, NegotiationAnswers) {
    struct Case {
        const char* what;
        std::string server;    // negotiation bytes, in order
        std::string answer;    // what the client sends back
        int echoing, editing;  // line-discipline state afterwards
    } cases[] = {
        {"DO NAWS reports the size", bytes({IAC, DO, 31}), bytes({IAC, SB, 31, 0, 80, 0, 24, IAC, SE}), 1, 1},
        {"DONT NAWS", bytes({IAC, DONT, 31}), "", 1, 1},
        {"DO TTYPE", bytes({IAC, DO, 24}), "", 1, 1},
        {"DONT NEW_ENVIRON offers the old one", bytes({IAC, DONT, 39}), bytes({IAC, WILL, 36}), 1, 1},
        {"DO NEW_ENVIRON then DO OLD_ENVIRON: the old one was refused", bytes({IAC, DO, 39, IAC, DO, 36}),
         bytes({IAC, WONT, 36}), 1, 1},
        {"DO OLD_ENVIRON withdraws the new one", bytes({IAC, DO, 36}), bytes({IAC, WILL, 36, IAC, WONT, 39}), 1, 1},
        {"WILL ECHO: the server echoes", bytes({IAC, WILL, 1}), "", 0, 1},
        {"WILL SGA: no local editing", bytes({IAC, WILL, 3}), "", 1, 0},
        {"WONT ECHO while requested", bytes({IAC, WONT, 1}), "", 1, 1},
        {"WILL ECHO then WONT ECHO", bytes({IAC, WILL, 1, IAC, WONT, 1}), bytes({IAC, DONT, 1}), 1, 1},
        {"DO BINARY", bytes({IAC, DO, 0}), bytes({IAC, WILL, 0}), 1, 1},
        {"WILL BINARY", bytes({IAC, WILL, 0}), bytes({IAC, DO, 0}), 1, 1},
        {"DO BINARY twice answers once", bytes({IAC, DO, 0, IAC, DO, 0}), bytes({IAC, WILL, 0}), 1, 1},
        {"DO STATUS", bytes({IAC, DO, 5}), bytes({IAC, WONT, 5}), 1, 1},
        {"WILL STATUS", bytes({IAC, WILL, 5}), bytes({IAC, DONT, 5}), 1, 1},
        {"DONT STATUS", bytes({IAC, DONT, 5}), bytes({IAC, WONT, 5}), 1, 1},
        {"WILL unknown option 200", bytes({IAC, WILL, 200}), bytes({IAC, DONT, 200}), 1, 1},
        {"DO for a peer-side option is not ours: DO ECHO", bytes({IAC, DO, 1}), bytes({IAC, WONT, 1}), 1, 1},
    };
    auto cfg = settings();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Conn c(&telnet_backend, *cfg);
        c.wire();
        // One byte at a time: the state machine must not care how it is cut.
        for (char ch : k.server)
            c.receive(std::string(1, ch));
        EXPECT_EQ(c.wire(), k.answer);
        EXPECT_EQ(c.ops->ldisc(c.handle, 1), k.echoing);
        EXPECT_EQ(c.ops->ldisc(c.handle, 0), k.editing);
        EXPECT_EQ(c.session.delivered, "");
    }
}

TEST(Telnet, NegotiationIsLogged) {
    auto cfg = settings();
    Conn c(&telnet_backend, *cfg);
    c.session.log.clear();
    c.receive(bytes({IAC, DO, 31, IAC, WILL, 5, IAC, 7, 9}));
    std::vector<std::string> expected = {"server:\tDO NAWS", "client:\tSB NAWS 80,24", "server:\tWILL STATUS",
                                         "client:\tDONT STATUS"};
    EXPECT_EQ(c.session.log, expected);
    EXPECT_STREQ(telnet_option_name(0), "BINARY");
    EXPECT_STREQ(telnet_option_name(4), "NAMS");
    EXPECT_STREQ(telnet_option_name(29), "<unknown>");
    EXPECT_STREQ(telnet_option_name(49), "FORWARD_X");
    EXPECT_STREQ(telnet_option_name(140), "PRAGMA_HEARTBEAT");
    EXPECT_STREQ(telnet_option_name(255), "EXOPL");
}

TEST(Telnet, PassiveModeWaitsForTheServer) {
    auto cfg = settings();
    cfg->PassiveTelnet = 1;
    Conn c(&telnet_backend, *cfg);
    EXPECT_EQ(c.wire(), "");
    c.receive(bytes({IAC, DO, 24}));
    EXPECT_EQ(c.wire(), bytes({IAC, WILL, 24, IAC, DO, 1, IAC, WILL, 3, IAC, DO, 3}));
    c.receive(bytes({IAC, DO, 31}));
    EXPECT_EQ(c.wire(), bytes({IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 24, IAC, SE}));
}

TEST(Telnet, SendEscapesIacAndCarriageReturn) {
    auto cfg = settings();
    Conn c(&telnet_backend, *cfg);
    c.wire();
    c.ops->send(c.handle, "a\xff\rb", 4);
    EXPECT_EQ(c.wire(), bytes({'a', 255, 255, '\r', 0, 'b'}));
    c.ops->send(c.handle, "\r\n", 2);
    EXPECT_EQ(c.wire(), bytes({'\r', 0, '\n'}));
    c.receive(bytes({IAC, DO, 0}));  // our BINARY on
    c.wire();
    c.ops->send(c.handle, "a\xff\rb", 4);
    EXPECT_EQ(c.wire(), bytes({'a', 255, 255, '\r', 'b'}));
}

TEST(Telnet, ReceiveInterpretsTheStream) {
    struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::string delivered;
    } cases[] = {
        {"CR NUL is CR", {bytes({'a', '\r', 0, 'b'})}, "a\rb"},
        {"CR LF stays", {"a\r\nb"}, "a\r\nb"},
        {"CR NUL cut between reads", {"a\r", bytes({0, 'b'})}, "a\rb"},
        {"IAC IAC is one 255", {bytes({'x', IAC, IAC, 'y'})}, bytes({'x', 255, 'y'})},
        {"commands in data vanish", {bytes({'x', IAC, 241, 'y', IAC, 242, 'z'})}, "xyz"},
        {"subnegotiations vanish", {bytes({'x', IAC, SB, 99, 1, 2, IAC, IAC, 3, IAC, SE, 'y'})}, "xy"},
        {"IAC cut between reads", {bytes({'x', IAC}), bytes({IAC, 'y'})}, bytes({'x', 255, 'y'})},
    };
    auto cfg = settings();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Conn c(&telnet_backend, *cfg);
        for (const auto& chunk : k.chunks)
            c.receive(chunk);
        EXPECT_EQ(c.session.delivered, k.delivered);
    }
    // With the peer's BINARY on, a NUL after CR is data.
    Conn c(&telnet_backend, *cfg);
    c.receive(bytes({IAC, WILL, 0}));
    c.receive(bytes({'a', '\r', 0, 'b'}));
    EXPECT_EQ(c.session.delivered, bytes({'a', '\r', 0, 'b'}));
}

TEST(Telnet, UrgentDataDiscardsUntilTheDataMark) {
    auto cfg = settings();
    Conn c(&telnet_backend, *cfg);
    c.receive("before ");
    c.fs().at_mark = 0;  // data before the mark
    c.receive(bytes({'l', 'o', 's', 't', IAC, 242}));
    c.fs().at_mark = 1;
    c.receive("after");
    EXPECT_EQ(c.session.delivered, "before after");
}

TEST(Telnet, Subnegotiations) {
    auto cfg = settings();
    std::snprintf(cfg->UserName, sizeof cfg->UserName, "alice");
    const char env[] = "FOO\tbar\0BAZ\0";
    std::memcpy(cfg->Environment, env, sizeof env);
    Conn c(&telnet_backend, *cfg);
    c.wire();
    c.session.log.clear();

    c.receive(bytes({IAC, SB, 24, 1, IAC, SE}));
    EXPECT_EQ(c.wire(), bytes({IAC, SB, 24, 0}) + "XTERM" + bytes({IAC, SE}));
    c.receive(bytes({IAC, SB, 32, 1, IAC, SE}));
    EXPECT_EQ(c.wire(), bytes({IAC, SB, 32, 0}) + "38400,38400" + bytes({IAC, SE}));
    c.receive(bytes({IAC, SB, 24, 7, IAC, SE}));
    c.receive(bytes({IAC, SB, 32, 1, 1, IAC, SE}));
    EXPECT_EQ(c.wire(), "");
    c.receive(bytes({IAC, SB, 39, 1, IAC, SE}));
    EXPECT_EQ(c.wire(), bytes({IAC, SB, 39, 0, 0}) + "FOO" + bytes({1}) + "bar" + bytes({0}) + "BAZ" + bytes({1, 0}) +
                            "USER" + bytes({1}) + "alice" + bytes({IAC, SE}));
    std::vector<std::string> expected = {
        "server:\tSB TTYPE SEND",          "client:\tSB TTYPE IS XTERM",  "server:\tSB TSPEED SEND",
        "client:\tSB TSPEED IS 38400,38400", "server:\tSB TTYPE <something weird>\r\n",
        "server:\tSB TSPEED <something weird>", "server:\tSB NEW_ENVIRON SEND",
        "client:\tSB NEW_ENVIRON IS <stuff>",
    };
    EXPECT_EQ(c.session.log, expected);

    // Old-style environment: the codes are swapped unless the settings or
    // the request say otherwise.
    c.receive(bytes({IAC, SB, 36, 1, IAC, SE}));
    EXPECT_EQ(c.wire(), bytes({IAC, SB, 36, 0, 1}) + "FOO" + bytes({0}) + "bar" + bytes({1}) + "BAZ" + bytes({0, 1}) +
                            "USER" + bytes({0}) + "alice" + bytes({IAC, SE}));
    c.receive(bytes({IAC, SB, 36, 1, 0, IAC, SE}));
    EXPECT_EQ(c.wire(), bytes({IAC, SB, 36, 0, 0}) + "FOO" + bytes({1}) + "bar" + bytes({0}) + "BAZ" + bytes({1, 0}) +
                            "USER" + bytes({1}) + "alice" + bytes({IAC, SE}));

}

TEST(Telnet, EmptyEnvironmentAnswer) {
    auto bare = settings();
    Conn d(&telnet_backend, *bare);
    d.wire();
    d.session.log.clear();
    d.receive(bytes({IAC, SB, 39, 1, IAC, SE}));
    EXPECT_EQ(d.wire(), bytes({IAC, SB, 39, 0, IAC, SE}));
    EXPECT_TRUE(d.session.logged("client:\tSB NEW_ENVIRON IS <nothing>"));
}

TEST(Telnet, EnvironmentAnswerStaysBounded) {
    auto cfg = settings();
    // Values with IAC bytes are doubled; what does not fit in the answer
    // area is left out instead of overflowing it.
    std::string list;
    for (int i = 0; i < 40; i++)
        list += "V" + std::to_string(i) + "\t" + std::string(60, '\xff') + std::string(1, '\0');
    list.resize(sizeof cfg->Environment - 1, '\0');
    std::memcpy(cfg->Environment, list.data(), list.size());
    cfg->Environment[sizeof cfg->Environment - 1] = 0;
    Conn c(&telnet_backend, *cfg);
    c.wire();
    c.receive(bytes({IAC, SB, 39, 1, IAC, SE}));
    std::string answer = c.wire();
    EXPECT_LE(answer.size(), 2048u);
    EXPECT_GT(answer.size(), 1000u);
    EXPECT_EQ(answer.substr(answer.size() - 2), bytes({IAC, SE}));
    EXPECT_NE(answer.find(bytes({1, IAC, IAC})), std::string::npos);

    // An endless subnegotiation is not held without bound, and the stream
    // goes on after it.
    std::string flood = bytes({IAC, SB, 24});
    flood += std::string(200000, 'x');
    c.receive(flood);
    c.receive(bytes({IAC, SE}) + "ok");
    EXPECT_EQ(c.session.delivered, "ok");
}

TEST(Telnet, WindowSize) {
    auto cfg = settings();
    Conn c(&telnet_backend, *cfg);
    c.ops->size(c.handle, 100, 30);  // NAWS not yet agreed: nothing
    EXPECT_EQ(c.wire().size(), 21u);
    c.receive(bytes({IAC, DO, 31}));
    EXPECT_EQ(c.wire(), bytes({IAC, SB, 31, 0, 100, 0, 30, IAC, SE}));
    c.session.log.clear();
    c.ops->size(c.handle, 255, 511);
    EXPECT_EQ(c.wire(), bytes({IAC, SB, 31, 0, 255, 255, 1, 255, 255, IAC, SE}));
    EXPECT_TRUE(c.session.logged("client:\tSB NAWS 255,511"));
}

TEST(Telnet, SpecialCommands) {
    auto cfg = settings();
    Conn c(&telnet_backend, *cfg);
    c.wire();
    const int simple[][2] = {{0, 246}, {1, 243}, {3, 247},  {4, 248},  {5, 249},  {6, 241},
                             {7, 238}, {8, 245}, {9, 244}, {10, 237}, {11, 239}, {12, 236}};
    for (const auto& s : simple) {
        c.ops->special(c.handle, s[0]);
        EXPECT_EQ(c.wire(), bytes({IAC, s[1]})) << s[0];
    }
    c.ops->special(c.handle, 2);  // Synch
    EXPECT_EQ(c.wire(), bytes({IAC}));
    EXPECT_EQ(c.fs().sent_oob, bytes({242}));
    c.ops->special(c.handle, 15);  // keep-alive only once the server's SGA is on
    EXPECT_EQ(c.wire(), "");
    c.ops->special(c.handle, 16);
    EXPECT_EQ(c.wire(), "\r\n");
    c.ops->special(c.handle, 14);  // ECHO is requested: nothing to ask
    EXPECT_EQ(c.wire(), "");
    c.receive(bytes({IAC, WILL, 3, IAC, WILL, 1, IAC, DO, 0}));
    c.wire();
    c.ops->special(c.handle, 15);
    EXPECT_EQ(c.wire(), bytes({IAC, 241}));
    c.ops->special(c.handle, 16);
    EXPECT_EQ(c.wire(), "\r");
    c.ops->special(c.handle, 13);
    EXPECT_EQ(c.wire(), bytes({IAC, DONT, 1}));
    c.ops->special(c.handle, 13);  // now requested: not again
    EXPECT_EQ(c.wire(), "");
    c.receive(bytes({IAC, WONT, 1}));
    c.ops->special(c.handle, 14);
    EXPECT_EQ(c.wire(), bytes({IAC, DO, 1}));
    c.ops->special(c.handle, 99);
    EXPECT_EQ(c.wire(), "");

    const SpecialCommand* list = c.ops->get_specials(c.handle);
    std::vector<std::string> names;
    for (; list->name; list++)
        names.push_back(std::string(list->name) + "=" + std::to_string(list->code));
    std::vector<std::string> expected = {
        "Are You There=0", "Break=1",          "Synch=2",       "Erase Character=3",     "Erase Line=4",
        "Go Ahead=5",      "No Operation=6",   "=0",            "Abort Process=7",       "Abort Output=8",
        "Interrupt Process=9", "Suspend Process=10", "=0",      "End Of Record=11",      "End Of File=12",
    };
    EXPECT_EQ(names, expected);
}

// ------------------------------------------------------------------ rlogin

TEST(Rlogin, StartUpStringAndWindowSize) {
    auto cfg = settings();
    std::snprintf(cfg->LocalUserName, sizeof cfg->LocalUserName, "localu");
    std::snprintf(cfg->UserName, sizeof cfg->UserName, "remoteu");
    std::snprintf(cfg->TerminalSpeed, sizeof cfg->TerminalSpeed, "9600,9600");
    cfg->TermWidth = 132;
    cfg->TermHeight = 50;
    Conn c(&rlogin_backend, *cfg, -1);
    ASSERT_EQ(c.error, nullptr);
    EXPECT_EQ(c.fs().peer_port, 513);
    EXPECT_EQ(c.fs().bound_port, 1023);  // a privileged source port
    EXPECT_EQ(c.fs().options.count({kWsSolSocket, kWsSoOobInline}), 0u);  // out-of-band data not inline
    EXPECT_EQ(c.wire(), bytes({0}) + "localu" + bytes({0}) + "remoteu" + bytes({0}) + "xterm/9600" + bytes({0}));

    c.receive(bytes({0}) + "Password: ");
    c.receive(bytes({0, 'x'}));  // only the very first zero is skipped
    EXPECT_EQ(c.session.delivered, "Password: " + bytes({0, 'x'}));

    c.receive_urgent(bytes({0x80, 'z'}));
    EXPECT_EQ(c.wire(), bytes({255, 255, 's', 's', 0, 50, 0, 132, 0, 0, 0, 0}));
    c.receive_urgent(bytes({0x02}));
    EXPECT_EQ(c.wire(), "");
    c.ops->size(c.handle, 300, 70);
    EXPECT_EQ(c.wire(), bytes({255, 255, 's', 's', 0, 70, 1, 44, 0, 0, 0, 0}));
    EXPECT_EQ(c.ops->get_specials(c.handle), nullptr);
    EXPECT_EQ(c.ops->ldisc(c.handle, 1), 0);
}

TEST(Rlogin, FirstPieceWithoutZero) {
    auto cfg = settings();
    Conn c(&rlogin_backend, *cfg);
    c.receive("abc");
    c.receive(bytes({0, 'd'}));
    EXPECT_EQ(c.session.delivered, "abc" + bytes({0, 'd'}));
}

// ------------------------------------------------------------------ raw

TEST(Raw, BytesPassUntouchedBothWays) {
    auto cfg = settings();
    Conn c(&raw_backend, *cfg, 7000);
    ASSERT_EQ(c.error, nullptr);
    EXPECT_EQ(c.wire(), "");
    std::string all;
    for (int i = 0; i < 256; i++)
        all += static_cast<char>(i);
    c.ops->send(c.handle, all.data(), static_cast<int>(all.size()));
    EXPECT_EQ(c.wire(), all);
    c.receive(all);
    c.fs().at_mark = 0;
    c.receive("urgent");
    EXPECT_EQ(c.session.delivered, all + "urgent");
    EXPECT_EQ(c.ops->get_specials(c.handle), nullptr);
    c.ops->special(c.handle, 1);
    EXPECT_EQ(c.wire(), "");
    EXPECT_EQ(c.ops->ldisc(c.handle, 1), 1);
    EXPECT_EQ(c.ops->ldisc(c.handle, 0), 1);
    EXPECT_EQ(c.ops->default_port, 1);

    // A clean close: no report, the connection is simply gone.
    EXPECT_EQ(c.ops->exitcode(c.handle), -1);
    c.receive("");
    EXPECT_EQ(c.ops->connected(c.handle), nullptr);
    EXPECT_EQ(c.ops->exitcode(c.handle), 0);
    EXPECT_TRUE(c.session.fatal.empty());
    EXPECT_EQ(c.ops->send(c.handle, "x", 1), 0);
}

TEST(Raw, ErrorsEndTheSession) {
    auto cfg = settings();
    {
        Conn c(&raw_backend, *cfg, 7000);
        handle_socket_event(c.sock, kFdRead | (10054u << 16));
        ASSERT_EQ(c.session.fatal.size(), 1u);
        EXPECT_EQ(c.session.fatal[0], "Network error: Connection reset by peer");
        EXPECT_TRUE(c.session.logged("Network error: Connection reset by peer"));
        EXPECT_EQ(c.ops->connected(c.handle), nullptr);
    }
    for (const BackendOps* ops : {&raw_backend, &telnet_backend, &rlogin_backend}) {
        FakeWinsock fake;
        fake.connect_error = 10061;
        FakeBinding binding(fake);
        Session session;
        void* handle = nullptr;
        char* realhost = nullptr;
        const char* error = ops->init(&session, &handle, cfg.get(), "127.0.0.1", 7000, &realhost, 0);
        ASSERT_NE(error, nullptr);
        EXPECT_STREQ(error, "Network error: Connection refused");
        EXPECT_EQ(ops->connected(handle), nullptr);
        EXPECT_EQ(ops->send(handle, "x", 1), 0);
        ops->free(handle);
        safe_free(realhost);
    }
    {
        FakeWinsock fake;
        FakeBinding binding(fake);
        Session session;
        void* handle = nullptr;
        char* realhost = nullptr;
        const char* error = raw_backend.init(&session, &handle, cfg.get(), "no.such.host", 7000, &realhost, 0);
        EXPECT_STREQ(error, "Host does not exist");
        raw_backend.free(handle);
        safe_free(realhost);
    }
}

TEST(Raw, SessionBacklogFreezesReading) {
    auto cfg = settings();
    Conn c(&raw_backend, *cfg, 7000);
    c.session.backlog_answer = 5000;
    c.receive("one");
    c.receive("two");  // frozen: stays in the socket
    EXPECT_EQ(c.session.delivered, "one");
    c.session.backlog_answer = 0;
    c.ops->unthrottle(c.handle, 4096);
    c.receive("");
    EXPECT_EQ(c.session.delivered, "onetwo");
}

TEST(Backends, OneTablePerProtocol) {
    EXPECT_EQ(plain_backend_for_protocol(PROT_RAW), &raw_backend);
    EXPECT_EQ(plain_backend_for_protocol(PROT_TELNET), &telnet_backend);
    EXPECT_EQ(plain_backend_for_protocol(PROT_RLOGIN), &rlogin_backend);
    EXPECT_EQ(plain_backend_for_protocol(PROT_SSH), nullptr);
    EXPECT_EQ(telnet_backend.default_port, 23);
    EXPECT_EQ(rlogin_backend.default_port, 1);
}

}  // namespace
