// The SSH-2 connection layer fed packet by packet: the session channel's
// set-up with its requests and replies, messages that arrive while a reply
// is awaited, the forwardings list, and the session's main loop.
#include "conn_test_util.h"

#include "net/tests/fake_winsock.h"

using namespace brisca_test;

namespace {

// An empty std::function tests false, so calling this with no argument returns default_config()
// unchanged. That configuration asks for a pty, so a test that wants the shell request straight
// after the open must set NoPTY.
SessionConfig config(std::function<void(SessionConfig&)> edit = nullptr) {
    SessionConfig cfg = default_config();
    if (edit)
        edit(cfg);
    return cfg;
}

// A confirmation carries the receiver's channel number first: `ours` is the client's id, 256 for
// the session channel, and `theirs` is the server's, which the client must put in its later
// messages. The default window of 0x200000 bytes is large enough that sending never stalls, so
// tests about windows pass a small one.
std::string confirmation(uint32_t ours, uint32_t theirs, uint32_t window = 0x200000, uint32_t maxpkt = 32768) {
    return msg(91) + be32(ours) + be32(theirs) + be32(window) + be32(maxpkt);
}

// Serves both directions, and `id` belongs to the receiving side: 256 when the packet is fed in as
// the server's, 7 when it is the payload expected from the client. `rest` is appended as it
// stands, so the caller encodes it first.
std::string channel_request(uint32_t id, const std::string& name, bool want_reply, const std::string& rest = "") {
    return msg(98) + be32(id) + sshstr(name) + boolean(want_reply) + rest;
}

// The trailing "blob" string stands for request data that the layer must tolerate for a name it
// does not act on. What the tests vary is want_reply, which alone decides whether a refusal goes
// back.
std::string global_request(const std::string& name, bool want_reply) {
    return msg(80) + sshstr(name) + boolean(want_reply) + sshstr("blob");
}

// Drives a connection through the set-up to an open session running `cmd`.
struct Session : ConnFixture {
    // The configuration is handed on to Scripted, and the fixture's constructor has already
    // exchanged versions and emptied the output, so the first do_ssh2_connection call starts at
    // the channel open.
    explicit Session(const SessionConfig& cfg = config()) : ConnFixture(cfg) {}
    // Each success answers whichever request is pending, so `pty` must agree with the
    // configuration. With NoPTY set the shell request follows the confirmation directly and a
    // single success opens the session; a second one would reach the main loop, where it is fatal.
    // X11 or remote forwardings need further replies that this helper does not give.
    void open(bool pty = true) {
        // The last argument 0 says that no packet is being delivered, so this call starts the
        // layer and makes it send the channel open.
        do_ssh2_connection(ssh, nullptr, 0, 0);
        sent();
        packet(confirmation(256, 7));
        if (pty) {
            sent();
            packet(msg(99) + be32(256));
        }
        sent();
        packet(msg(99) + be32(256));
        // Leaves the output empty, so a test's first sent() returns only what its own steps
        // caused.
        sent();
    }
};

// Walks the whole set-up one reply at a time and checks that the client has exactly one request
// outstanding: open, then pty-req, then shell. The messages slipped in between must neither be
// taken for the reply nor make the layer send the next request early.
TEST(Ssh2Setup, SessionChannelPtyAndShell) {
    Session s;
    do_ssh2_connection(s.ssh, nullptr, 0, 0);
    std::vector<std::string> out = s.sent();
    ASSERT_EQ(1u, out.size());
    // The first channel gets local id 256 and offers a window and a maximum packet of 16384 bytes
    // each. The window tests further down count from this number.
    EXPECT_EQ(msg(90) + sshstr("session") + be32(256) + be32(16384) + be32(16384), out[0]);

    // OpenSSH announces its host keys right after login: neither the
    // announcement nor a request that wants a reply is the channel's answer.
    s.packet(global_request("hostkeys-00@openssh.com", false));
    EXPECT_TRUE(s.sent().empty());
    s.packet(global_request("keepalive@openssh.com", true));
    EXPECT_EQ(std::vector<std::string>{msg(82)}, s.sent());
    EXPECT_TRUE(s.rec.fatals.empty());

    // A small window of 1000 makes the later adjustment easy to see: 1000 + 500 = 1500.
    s.packet(confirmation(256, 7, 1000, 32768));
    EXPECT_TRUE(s.rec.has_event("Opened channel for session"));
    SshChannel* c = s.ssh->mainchan;
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(7u, c->remoteid);
    EXPECT_EQ(1000u, c->v2.remwindow);
    EXPECT_EQ(32768u, c->v2.remmaxpkt);
    out = s.sent();
    ASSERT_EQ(1u, out.size());
    // The terminal type is followed by 80 columns, 24 rows and two zero pixel sizes. The mode list
    // is a string holding a single zero byte, which ends the list, rather than a string of length
    // 0.
    EXPECT_EQ(channel_request(7, "pty-req", true) + sshstr("xterm") + be32(80) + be32(24) + be32(0) + be32(0) +
                  sshstr(std::string(1, '\0')),
              out[0]);
    EXPECT_EQ(SSH_STATE_SETTING_UP, s.ssh->state);

    // A window adjust meanwhile is applied and is not the reply; nor is a
    // window change asked for by the front end sent yet.
    s.packet(msg(93) + be32(256) + be32(500));
    EXPECT_EQ(1500u, c->v2.remwindow);
    // The new size is remembered rather than sent, because the pty is not granted yet. It goes out
    // as the window-change request once the shell has been accepted.
    ssh_backend.size(s.ssh, 132, 43);
    EXPECT_TRUE(s.sent().empty());

    s.packet(msg(99) + be32(256));
    EXPECT_TRUE(s.rec.has_event("Allocated pty"));
    out = s.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(channel_request(7, "shell", true), out[0]);
    // Input stays blocked after the pty is granted; send_ok turns 1 only with the shell's own
    // success.
    EXPECT_EQ(0, s.ssh->send_ok);

    s.packet(msg(99) + be32(256));
    EXPECT_TRUE(s.rec.has_event("Started a shell/command"));
    EXPECT_EQ(SSH_STATE_SESSION_OPEN, s.ssh->state);
    EXPECT_EQ(1, s.ssh->send_ok);
    EXPECT_EQ(0, s.ssh->echoing);
    out = s.sent();
    ASSERT_EQ(1u, out.size());
    // Columns come before rows, as in the size() call, and no reply is asked for, so nothing has
    // to be awaited in the open session.
    EXPECT_EQ(channel_request(7, "window-change", false) + be32(132) + be32(43) + be32(0) + be32(0), out[0]);
    EXPECT_TRUE(s.rec.fatals.empty());
}

// A command ends: its output, exit status and close end the connection
// without a disconnect message.
TEST(Ssh2Setup, CommandToExitStatus) {
    // The pty is still requested here, so the first success below answers pty-req and the second
    // answers exec.
    Session s(config([](SessionConfig& c) { std::strcpy(c.RemoteCommand, "echo hi; exit 3"); }));
    do_ssh2_connection(s.ssh, nullptr, 0, 0);
    s.sent();
    s.packet(confirmation(256, 7));
    s.sent();
    s.packet(msg(99) + be32(256));
    std::vector<std::string> out = s.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(channel_request(7, "exec", true) + sshstr("echo hi; exit 3"), out[0]);
    s.packet(msg(99) + be32(256));

    s.packet(msg(94) + be32(256) + sshstr("hi\n"));
    // Extended data carries a type before its string; type 1 is standard error and reaches the
    // front end as stream 1.
    s.packet(msg(95) + be32(256) + be32(1) + sshstr("warn\n"));
    EXPECT_EQ("hi\n", delivered(0));
    EXPECT_EQ("warn\n", delivered(1));
    // The server's EOF on the session channel brings no answer of ours: the two payloads expected
    // below are the replies to the two requests that follow it.
    s.packet(msg(96) + be32(256));
    // want_reply is set so that the outcome shows on the wire: exit-status is recorded and
    // answered with success (99), while the signal request is answered with failure (100).
    s.packet(channel_request(256, "exit-status", true, be32(3)));
    EXPECT_EQ(3, s.ssh->exitcode);
    EXPECT_TRUE(s.rec.has_event("Server sent command exit status 3"));
    s.packet(channel_request(256, "signal", true, sshstr("TERM")));
    out.clear();
    for (const std::string& p : s.sent())
        if (p[0] != 93)  // the window reopened after each delivery
            out.push_back(p);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(msg(99) + be32(7), out[0]);
    EXPECT_EQ(msg(100) + be32(7), out[1]);

    s.packet(msg(97) + be32(256));
    // The one payload is our own close, addressed to the server's id 7. A disconnect message would
    // appear here as a second element and fail the comparison.
    EXPECT_EQ(std::vector<std::string>{msg(97) + be32(7)}, s.sent());
    EXPECT_TRUE(s.rec.has_event("All channels closed. Disconnecting"));
    EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
    EXPECT_EQ(nullptr, s.ssh->mainchan);
    EXPECT_TRUE(s.rec.fatals.empty());
    EXPECT_EQ(3, ssh_backend.exitcode(s.ssh));
}

// The SFTP client's way: no pty, a subsystem with a fallback command.
TEST(Ssh2Setup, SubsystemFallback) {
    // Static storage lets the lambda name the array without capturing it, and keeps
    // FallbackCommandPtr valid in every copy of the configuration.
    static const char fallback[] = "exec sftp-server";
    SessionConfig cfg = config([](SessionConfig& c) {
        c.NoPTY = 1;
        std::strcpy(c.RemoteCommand, "sftp");
        c.SshSubsystem = 1;
        c.FallbackCommandPtr = fallback;
        // With this 0 the fallback goes out as an "exec" request rather than as a second
        // "subsystem" request.
        c.FallbackSshSubsystem = 0;
    });
    // The first round accepts the fallback and the second refuses it. There is no further command
    // to try after that, so the second refusal is fatal where the first one was only logged.
    for (bool second_refused : {false, true}) {
        Session s(cfg);
        do_ssh2_connection(s.ssh, nullptr, 0, 0);
        s.sent();
        s.packet(confirmation(256, 7));
        std::vector<std::string> out = s.sent();
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(channel_request(7, "subsystem", true) + sshstr("sftp"), out[0]);
        // Without a pty request the state has not moved on to SETTING_UP while the command's reply
        // is awaited, and local echo and editing stay on.
        EXPECT_EQ(SSH_STATE_VERSION_AGREED, s.ssh->state);
        EXPECT_EQ(1, s.ssh->echoing);
        EXPECT_EQ(1, s.ssh->editing);
        s.packet(msg(100) + be32(256));
        EXPECT_TRUE(s.rec.has_event("Primary command failed; attempting fallback"));
        out = s.sent();
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(channel_request(7, "exec", true) + sshstr(fallback), out[0]);
        s.packet(msg(second_refused ? 100 : 99) + be32(256));
        if (second_refused) {
            ASSERT_EQ(1u, s.rec.fatals.size());
            EXPECT_EQ("Server refused to start a shell/command", s.rec.fatals[0]);
            EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
        } else {
            EXPECT_TRUE(s.rec.fatals.empty());
            EXPECT_EQ(SSH_STATE_SESSION_OPEN, s.ssh->state);
        }
    }
}

// Every case ends with the connection closed. The packets are fed in order after the open, so
// their number decides which step fails: with the default pty, one success after the confirmation
// brings the set-up to the shell's reply.
TEST(Ssh2Setup, FailuresOfTheSetUp) {
    struct Case {
        const char* what;
        std::vector<std::string> packets;  // after the open was sent
        // Empty means an orderly end: the connection closes because its last channel has closed,
        // and no fatal error is reported.
        std::string fatal;
    } cases[] = {
        {"open refused", {msg(92) + be32(256) + be32(1) + sshstr("no") + sshstr("")},
         "Server refused to open a session"},
        {"a request answer in place of the open", {msg(99) + be32(256)}, "Server refused to open a session"},
        {"wrong channel", {confirmation(300, 7)}, "Server's channel confirmation cited wrong channel"},
        {"maximum packet 0", {confirmation(256, 7, 1000, 0)},
         "Server gave the session channel a maximum packet size of 0"},
        {"pty answered strangely", {confirmation(256, 7), msg(81)},
         "Unexpected response to pty request: packet type 81"},
        {"shell answered strangely", {confirmation(256, 7), msg(99) + be32(256), msg(82)},
         "Unexpected response to shell/command request: packet type 82"},
        {"shell refused", {confirmation(256, 7), msg(99) + be32(256), msg(100) + be32(256)},
         "Server refused to start a shell/command"},
        {"session closed during set-up",
         {confirmation(256, 7), msg(97) + be32(256)},
         ""},
    };
    for (const Case& k : cases) {
        Session s;
        do_ssh2_connection(s.ssh, nullptr, 0, 0);
        for (const std::string& p : k.packets)
            s.packet(p);
        EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state) << k.what;
        if (k.fatal.empty()) {
            EXPECT_TRUE(s.rec.fatals.empty()) << k.what;
            EXPECT_TRUE(s.rec.has_event("All channels closed. Disconnecting")) << k.what;
        } else {
            // ASSERT rather than EXPECT, because fatals[0] is read next and must exist. The count
            // also shows that one failure is reported once.
            ASSERT_EQ(1u, s.rec.fatals.size()) << k.what;
            EXPECT_EQ(k.fatal, s.rec.fatals[0]) << k.what;
        }
    }
}

// Whatever else the server sends while a request waits for its reply is
// handled as the session would handle it, and the wait goes on: the next
// reply still answers the request.
TEST(Ssh2Setup, OtherMessagesWhileARequestWaits) {
    // `answer` is the exact list of payloads that the side message must cause. An empty list
    // therefore also proves that the pending request was not repeated and that the next one was
    // not sent early.
    struct Side {
        const char* what;
        std::string packet;
        std::vector<std::string> answer;
    } sides[] = {
        {"host-key announcement", global_request("hostkeys-00@openssh.com", false), {}},
        {"global request wanting a reply", global_request("keepalive@openssh.com", true), {msg(82)}},
        {"channel request wanting a reply", channel_request(256, "keepalive@openssh.com", true), {msg(100) + be32(7)}},
        {"channel request without reply", channel_request(256, "keepalive@openssh.com", false), {}},
        {"exit status", channel_request(256, "exit-status", false, be32(0)), {}},
        {"open of an X11 channel", msg(90) + sshstr("x11") + be32(4) + be32(16384) + be32(16384) +
                                       sshstr("127.0.0.1") + be32(6010),
         {msg(92) + be32(4) + be32(2) + sshstr("X11 forwarding is not enabled") + sshstr("en")}},
        {"data for no channel", msg(94) + be32(999) + sshstr("x"), {}},
    };
    for (const Side& k : sides) {
        // The same message is tried at both waits, each time in a new session, so one case cannot
        // leave state behind for the next.
        for (int wait : {0, 1}) {  // the pty request's reply, then the shell's
            SCOPED_TRACE(std::string(k.what) + (wait ? " (shell)" : " (pty)"));
            Session s;
            do_ssh2_connection(s.ssh, nullptr, 0, 0);
            s.packet(confirmation(256, 7));
            if (wait == 1)
                s.packet(msg(99) + be32(256));
            // Removes the open and the requests sent so far, leaving only the answer to the side
            // message for the comparison.
            s.sent();
            s.packet(k.packet);
            EXPECT_EQ(k.answer, s.sent());
            EXPECT_TRUE(s.rec.fatals.empty());
            EXPECT_EQ(SSH_STATE_SETTING_UP, s.ssh->state);
            if (wait == 0) {
                // The success still counts as the reply to pty-req: the shell request comes out
                // now, and the second success below then opens the session.
                s.packet(msg(99) + be32(256));
                EXPECT_TRUE(s.rec.has_event("Allocated pty"));
                EXPECT_EQ(std::vector<std::string>{channel_request(7, "shell", true)}, s.sent());
            }
            s.packet(msg(99) + be32(256));
            EXPECT_TRUE(s.rec.has_event("Started a shell/command"));
            EXPECT_EQ(SSH_STATE_SESSION_OPEN, s.ssh->state);
            EXPECT_TRUE(s.rec.fatals.empty());
        }
    }
}

// A refused pty is not fatal, unlike a refused shell. The user is told on the terminal, and since
// no remote terminal will echo or edit the line, both are switched on locally; with a granted pty,
// echoing is 0.
TEST(Ssh2Setup, PtyRefusedSwitchesToLocalEditing) {
    Session s;
    do_ssh2_connection(s.ssh, nullptr, 0, 0);
    s.packet(confirmation(256, 7));
    s.packet(msg(100) + be32(256));
    EXPECT_EQ("Server refused to allocate pty\r\n", s.rec.user_text);
    EXPECT_EQ(1, s.ssh->echoing);
    EXPECT_EQ(1, s.ssh->editing);
    EXPECT_TRUE(s.rec.fatals.empty());
}

// Typed bytes and an EOF asked for during the set-up go once the session
// is open, in that order.
TEST(Ssh2Setup, InputDuringSetUpWaits) {
    Session s;
    do_ssh2_connection(s.ssh, nullptr, 0, 0);
    s.packet(confirmation(256, 7));
    s.user("ls\n");
    ssh_backend.special(s.ssh, SPECIAL_EOF);
    s.packet(msg(99) + be32(256));
    // Drops the pty and shell requests. Had the typed bytes or the EOF gone out early, they would
    // be dropped here too, and the count of two below would fail.
    s.sent();
    s.packet(msg(99) + be32(256));
    std::vector<std::string> out = s.sent();
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(msg(94) + be32(7) + sshstr("ls\n"), out[0]);
    EXPECT_EQ(msg(96) + be32(7), out[1]);
}

// Checks the x11-req fields one by one, since the cookie's value is not known to the test, and
// then both outcomes of the request. Neither outcome stops the set-up.
TEST(Ssh2Setup, X11AndAgentRequests) {
    Session s(config([](SessionConfig& c) {
        c.X11Forward = 1;
        // The ".2" is the screen number, which must come back as the last field of the request.
        std::strcpy(c.X11Display, "localhost:10.2");
        c.NoPTY = 1;
    }));
    do_ssh2_connection(s.ssh, nullptr, 0, 0);
    s.sent();
    s.packet(confirmation(256, 7));
    EXPECT_TRUE(s.rec.has_event("Requesting X11 forwarding"));
    std::vector<std::string> out = s.sent();
    ASSERT_EQ(1u, out.size());
    Fields r(out[0]);
    EXPECT_EQ(98, r.type());
    EXPECT_EQ(7u, r.u32());
    EXPECT_EQ("x11-req", r.str());
    EXPECT_TRUE(r.boolean());
    // This is the single-connection flag: false allows more than one X11 client over the session.
    EXPECT_FALSE(r.boolean());
    EXPECT_EQ("MIT-MAGIC-COOKIE-1", r.str());
    // The cookie is sent as hexadecimal text, so 32 characters stand for 16 bytes.
    EXPECT_EQ(32u, r.str().size());
    EXPECT_EQ(2u, r.u32());
    EXPECT_TRUE(r.done());
    // The answer comes after a window adjust.
    s.packet(msg(93) + be32(256) + be32(1));
    s.packet(msg(99) + be32(256));
    EXPECT_TRUE(s.rec.has_event("X11 forwarding enabled"));
    EXPECT_EQ(1, ssh2_conn_state(s.ssh)->x11_enabled);
    out = s.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(channel_request(7, "shell", true), out[0]);

    Session refused(config([](SessionConfig& c) { c.X11Forward = 1; }));
    do_ssh2_connection(refused.ssh, nullptr, 0, 0);
    refused.packet(confirmation(256, 7));
    refused.packet(msg(100) + be32(256));
    EXPECT_TRUE(refused.rec.has_event("X11 forwarding refused"));
    // A message that fits no reply makes the set-up name the step it was waiting in. The text "pty
    // request" shows that the refused X11 request was passed over and the pty asked for next.
    refused.packet(msg(6));
    ASSERT_EQ(1u, refused.rec.fatals.size());
    EXPECT_EQ("Unexpected response to pty request: packet type 6", refused.rec.fatals[0]);
}

// ------------------------------------------------------------ forwardings

std::string forwardings(std::initializer_list<std::string> entries) {
    // Builds the stored form of the list: every entry ends in a NUL and one more NUL ends the
    // list. {"D1080"} becomes "D1080\0\0", and no entries at all give a single NUL.
    std::string s;
    for (const std::string& e : entries)
        s += e + std::string(1, '\0');
    return s + std::string(1, '\0');
}

// NoPTY leaves the forwardings as the only requests between the open and the shell, so once the
// list has been worked through the next payload is the shell request.
SessionConfig with_forwardings(const std::string& list, bool accept_all = false) {
    SessionConfig cfg = config([](SessionConfig& c) { c.NoPTY = 1; });
    std::memset(cfg.PortForwardings, 0, sizeof cfg.PortForwardings);
    // memcpy with the string's size, because strcpy would stop at the NUL after the first entry.
    // The length is not checked here, so a list must fit into PortForwardings.
    std::memcpy(cfg.PortForwardings, list.data(), list.size());
    cfg.RemotePortAcceptAll = accept_all;
    return cfg;
}

// Remote forwardings are requested one at a time, since a global success or failure does not say
// which request it answers. The test follows the list entry by entry: 8080 is local and sends
// nothing, the first 2222 is requested, the second is dropped as a duplicate, and the entry with a
// service name comes last.
TEST(Ssh2Forwardings, RemoteRequestsOnePerSourcePort) {
    FakeWinsock ws;  // service names
    ws.services["ssh"] = 22;
    FakeBinding binding(ws);
    for (bool accept_all : {false, true}) {
        Session s(with_forwardings(
            forwardings({"L8080\tlocalhost:80", "R2222\thost:22", "R2222\tother:23", "R10.1.2.3:ssh\tinner:ssh"}),
            accept_all));
        do_ssh2_connection(s.ssh, nullptr, 0, 0);
        s.sent();
        s.packet(confirmation(256, 7));
        EXPECT_TRUE(s.rec.has_event_prefix("Local port 8080 forwarding")) << s.rec.all_events();
        EXPECT_TRUE(s.rec.has_event("Requesting remote port 2222 forward to host:22")) << s.rec.all_events();
        std::vector<std::string> out = s.sent();
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(msg(80) + sshstr("tcpip-forward") + boolean(true) +
                      sshstr(accept_all ? "0.0.0.0" : "127.0.0.1") + be32(2222),
                  out[0]);
        // Whatever else arrives first is not the answer.
        s.packet(global_request("hostkeys-00@openssh.com", false));
        EXPECT_TRUE(s.sent().empty());
        // One success moves the list on past two entries: the duplicate of port 2222 is logged
        // without a request, and the next one is then sent.
        s.packet(msg(81));
        EXPECT_TRUE(s.rec.has_event("Remote port forwarding enabled"));
        EXPECT_TRUE(s.rec.has_event("Duplicate remote port forwarding to other:23"));
        EXPECT_TRUE(s.rec.has_event("Requesting remote port 10.1.2.3:ssh(22) forward to inner:ssh(22)"))
            << s.rec.all_events();
        out = s.sent();
        ASSERT_EQ(1u, out.size());
        // The service name "ssh" has been looked up in the fake's table, so the request carries
        // the number 22.
        EXPECT_EQ(msg(80) + sshstr("tcpip-forward") + boolean(true) + sshstr("10.1.2.3") + be32(22), out[0]);
        // A refusal is logged and the set-up goes on to the shell, so a failed forwarding does not
        // cost the user the session.
        s.packet(msg(82));
        EXPECT_TRUE(s.rec.has_event("Server refused this port forwarding"));
        out = s.sent();
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(channel_request(7, "shell", true), out[0]);
        // Three remote entries leave two records, for ports 2222 and 22: the duplicate adds none,
        // and the refused request still counts.
        EXPECT_EQ(2, sorted_tree_count(s.ssh->rportfwds));
        EXPECT_TRUE(s.rec.fatals.empty());
    }
}

// No services are registered in the fake, so neither name resolves, and "R:" has an empty source
// port. Each bad entry is logged and passed over on its own; the valid D1080 at the end shows that
// the list is read to its end.
TEST(Ssh2Forwardings, EntriesThatAreSkipped) {
    FakeWinsock ws;
    FakeBinding binding(ws);
    Session s(with_forwardings(
        forwardings({"Rnosuchservice-x\thost:22", "R:\thost:22", "R2200\thost:nosuchservice-y", "D1080"})));
    do_ssh2_connection(s.ssh, nullptr, 0, 0);
    s.sent();
    s.packet(confirmation(256, 7));
    EXPECT_TRUE(s.rec.has_event("Service lookup failed for source port \"nosuchservice-x\""));
    EXPECT_TRUE(s.rec.has_event("Service lookup failed for source port \"\""));
    EXPECT_TRUE(s.rec.has_event("Service lookup failed for destination port \"nosuchservice-y\""));
    EXPECT_TRUE(s.rec.has_event_prefix("Local port 1080 ")) << s.rec.all_events();
    // No remote request: straight to the shell.
    std::vector<std::string> out = s.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(channel_request(7, "shell", true), out[0]);
}

// A SOCKS client that has not finished its request when the connection
// ends (closed, or freed with it) belongs to no channel yet: it is closed
// with the connection, and the rest of its request, coming later, finds
// nothing left to call back into.
TEST(Ssh2Forwardings, SocksClientMidRequestEndsWithTheConnection) {
    // The fake network is declared outside the loop and so outlives every Session. The sockets can
    // still be inspected, and sent events, after the connection has been freed.
    FakeWinsock ws;
    FakeBinding binding(ws);
    // In the first round the connection is closed explicitly and the client must be closed at
    // once. In the second nothing is called, and the Session's destructor has to do it.
    for (bool freed : {false, true}) {
        WinSocket client;
        {
            Session s(with_forwardings(forwardings({"D1080"})));
            s.open(false);
            // last() names the newest socket, so it must be read straight after the step that
            // creates it: here the listener for D1080, and after the accept event the client.
            WinSocket listener = ws.last();
            ASSERT_TRUE(ws.sock(listener).listening);
            ws.sock(listener).pending_accepts.push_back(FakeWinsock::quad("127.0.0.1"));
            handle_socket_event(listener, kFdAccept);
            client = ws.last();
            ASSERT_NE(listener, client);
            // These bytes are version 4, command CONNECT and the first half of the port, so the
            // request cannot be complete. The length is given because the string contains a NUL.
            ws.sock(client).incoming.push_back(std::string("\x04\x01\x00", 3));
            handle_socket_event(client, kFdRead);
            EXPECT_FALSE(ws.sock(client).closed);
            if (!freed) {
                ssh_close_connection(s.ssh);
                EXPECT_TRUE(ws.sock(client).closed);
            }
        }
        EXPECT_TRUE(ws.sock(client).closed) << freed;
        ws.sock(client).incoming.push_back(std::string("\x50\x7f\x00\x00\x01u\0", 7));
        EXPECT_EQ(1, handle_socket_event(client, kFdRead)) << freed;
    }
}

// Reads lists directly with ssh2_next_forwarding, without a connection. Expected values join the
// fields with "|", so an absent one shows as nothing between two bars: "D1080" gives "D||1080||".
// A source address of 300 characters is cut to 255, and the fields after it are still read
// correctly.
TEST(Ssh2Forwardings, ReadingTheList) {
    struct Case {
        std::string list;
        std::vector<std::string> expect;  // type|saddr|sport|host|dport per entry
    } cases[] = {
        {forwardings({}), {}},
        {forwardings({"L8080\tlocalhost:80"}), {"L||8080|localhost|80"}},
        {forwardings({"L127.0.0.1:8080\tdb:5432", "D1080", "Rx:\th:1"}),
         {"L|127.0.0.1|8080|db|5432", "D||1080||", "R|x||h|1"}},
        {forwardings({"L" + std::string(300, 'a') + ":1\th:2"}), {"L|" + std::string(255, 'a') + "|1|h|2"}},
        // A list that lost its terminator ends at the buffer's end.
        {"L1\th:2", {"L||1|h|2"}},
    };
    for (const Case& k : cases) {
        std::vector<std::string> got;
        // The offset is the reader's only memory between calls. It starts at 0, each call moves it
        // past one entry, and the loop stops when the function returns zero.
        int offset = 0;
        ForwardingEntry e;
        while (ssh2_next_forwarding(k.list.data(), (int)k.list.size(), &offset, &e))
            got.push_back(std::string(1, e.type) + "|" + e.saddr + "|" + e.sports + "|" + e.host + "|" + e.dports);
        EXPECT_EQ(k.expect, got);
    }
}

// ------------------------------------------------------------ main loop

TEST(Ssh2Loop, WindowReopensAsTheConsumerDrains) {
    // The window is reopened to 16384 less the backlog. For 10000 bytes with 4000 waiting, the
    // data leaves 16384 - 10000 = 6384, the target is 12384, and so 6000 is sent. With a backlog
    // of 16384 or more the target is nothing, no adjustment goes out and 6384 remains.
    struct Case {
        int len, backlog;
        uint32_t adjust, window;  // adjust 0: none sent
    } cases[] = {
        {10000, 0, 10000, 16384},
        {10000, 4000, 6000, 12384},
        {10000, 16384, 0, 6384},
        {10000, 20000, 0, 6384},
        {16384, 0, 16384, 16384},
    };
    for (const Case& k : cases) {
        Session s;
        s.open();
        // Set after open(), since the fixture's constructor resets it to 0. The front end returns
        // this value from the delivery that the next packet causes.
        consumer_backlog() = k.backlog;
        s.packet(msg(94) + be32(256) + sshstr(std::string((size_t)k.len, 'd')));
        std::vector<std::string> out = s.sent();
        if (k.adjust) {
            ASSERT_EQ(1u, out.size()) << k.backlog;
            EXPECT_EQ(msg(93) + be32(7) + be32(k.adjust), out[0]);
        } else {
            EXPECT_TRUE(out.empty()) << k.backlog;
        }
        EXPECT_EQ(k.window, s.ssh->mainchan->v2.locwindow) << k.backlog;
        EXPECT_EQ((size_t)k.len, delivered(0).size());
    }
}

TEST(Ssh2Loop, DataTheLoopDoesNotTake) {
    Session s;
    s.open();
    // Extended data other than standard error is dropped and costs no window.
    s.packet(msg(95) + be32(256) + be32(2) + sshstr("zzzz"));
    // Still the full window, although four bytes arrived: the dropped data was not charged, so no
    // adjustment is needed either.
    EXPECT_EQ(16384u, s.ssh->mainchan->v2.locwindow);
    EXPECT_EQ("", delivered(1));
    // Data for no channel is ignored.
    s.packet(msg(94) + be32(999) + sshstr("x"));
    EXPECT_TRUE(s.sent().empty());
    EXPECT_TRUE(s.rec.fatals.empty());

    // More than the window we gave is a protocol error, not a wrapped window.
    s.packet(msg(94) + be32(256) + sshstr(std::string(16385, 'o')));
    // 16385 is one byte more than the window. Subtracting it from the unsigned window would give a
    // huge value, so the length has to be compared first.
    ASSERT_EQ(1u, s.rec.fatals.size());
    EXPECT_EQ("Server sent 16385 bytes on channel 256 beyond its window of 16384", s.rec.fatals[0]);
    EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
}

// The server grants a window of only 4 bytes, so "abcdef" is split: "abcd" goes out, "ef" stays
// queued and is reported as a backlog of 2. The adjustment releases the rest and, behind it, the
// EOF.
TEST(Ssh2Loop, UserBytesAndWindowAdjusts) {
    Session s;
    do_ssh2_connection(s.ssh, nullptr, 0, 0);
    s.packet(confirmation(256, 7, 4, 32768));
    s.packet(msg(99) + be32(256));
    s.packet(msg(99) + be32(256));
    s.sent();
    s.user("abcdef");
    std::vector<std::string> out = s.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(msg(94) + be32(7) + sshstr("abcd"), out[0]);
    EXPECT_EQ(2, ssh_backend.backlog(s.ssh));
    // The EOF waits behind the queued bytes.
    ssh_backend.special(s.ssh, SPECIAL_EOF);
    EXPECT_TRUE(s.sent().empty());
    s.packet(msg(93) + be32(256) + be32(100));
    out = s.sent();
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(msg(94) + be32(7) + sshstr("ef"), out[0]);
    EXPECT_EQ(msg(96) + be32(7), out[1]);
    EXPECT_EQ(0, ssh_backend.backlog(s.ssh));
}

TEST(Ssh2Loop, GlobalRequestsAndStrangeMessages) {
    Session s;
    s.open();
    s.packet(global_request("keepalive@openssh.com", false));
    EXPECT_TRUE(s.sent().empty());
    s.packet(global_request("keepalive@openssh.com", true));
    EXPECT_EQ(std::vector<std::string>{msg(82)}, s.sent());
    // The same message that moves the set-up forward is fatal once the session is open, because no
    // request is waiting for an answer.
    s.packet(msg(99) + be32(256));
    ASSERT_EQ(1u, s.rec.fatals.size());
    EXPECT_EQ("Strange packet received: type 99", s.rec.fatals[0]);
}

// The server's channel number 44 must be the recipient in either answer. Type names are compared
// in full, so "x11x" is not taken for "x11", and a maximum packet of 0 is refused even where the
// channel type is allowed.
TEST(Ssh2Loop, ChannelOpensFromTheServer) {
    struct Case {
        std::string open;  // after the common head
        bool agent_forwarding;
        std::string refusal;  // empty: accepted
    } cases[] = {
        {sshstr("x11") + be32(44) + be32(1000) + be32(1000) + sshstr("127.0.0.1") + be32(5000), false,
         "X11 forwarding is not enabled"},
        {sshstr("forwarded-tcpip") + be32(44) + be32(1000) + be32(1000) + sshstr("127.0.0.1") + be32(2222) +
             sshstr("10.0.0.9") + be32(40000),
         false, "Remote port is not recognised"},
        {sshstr("auth-agent@openssh.com") + be32(44) + be32(1000) + be32(1000), false,
         "Agent forwarding is not enabled"},
        {sshstr("auth-agent@openssh.com") + be32(44) + be32(1000) + be32(1000), true, ""},
        {sshstr("auth-agent@openssh.com") + be32(44) + be32(1000) + be32(0), true,
         "Maximum packet size of 0 is not usable"},
        {sshstr("session") + be32(44) + be32(1000) + be32(1000), true, "Unsupported channel type requested"},
        {sshstr("x11x") + be32(44) + be32(1000) + be32(1000), true, "Unsupported channel type requested"},
    };
    for (const Case& k : cases) {
        Session s;
        s.open();
        // Set directly in place of an agent request and its reply, so the check made on an
        // incoming open is tested alone.
        s.ssh->agentfwd_enabled = k.agent_forwarding;
        s.packet(msg(90) + k.open);
        std::vector<std::string> out = s.sent();
        ASSERT_EQ(1u, out.size());
        if (k.refusal.empty()) {
            // 257 is the next free local id after the session's 256, and the client offers the
            // same window and packet size as for the session.
            EXPECT_EQ(msg(91) + be32(44) + be32(257) + be32(16384) + be32(16384), out[0]);
            SshChannel* c = s.channel(257);
            ASSERT_NE(nullptr, c);
            EXPECT_EQ(CHAN_AGENT, c->type);
            EXPECT_EQ(44u, c->remoteid);
        } else {
            EXPECT_EQ(msg(92) + be32(44) + be32(2) + sshstr(k.refusal) + sshstr("en"), out[0]);
            // A refused open must leave no channel behind under the id it would have received.
            EXPECT_EQ(nullptr, s.channel(257));
        }
        EXPECT_TRUE(s.rec.fatals.empty());
    }
}

// With the main channel gone and a forwarded one open, typed bytes have
// nowhere to go; closing the last channel ends the connection.
TEST(Ssh2Loop, MainChannelClosesFirst) {
    Session s;
    s.open();
    // The agent channel serves as the second channel because it can be opened by one packet from
    // the server.
    s.ssh->agentfwd_enabled = 1;
    s.packet(msg(90) + sshstr("auth-agent@openssh.com") + be32(44) + be32(1000) + be32(1000));
    s.sent();
    s.packet(msg(97) + be32(256));
    EXPECT_EQ(std::vector<std::string>{msg(97) + be32(7)}, s.sent());
    EXPECT_EQ(nullptr, s.ssh->mainchan);
    // The connection lives as long as any channel does, not as long as the session channel;
    // channel 257 is still open here.
    EXPECT_NE(SSH_STATE_CLOSED, s.ssh->state);
    s.user("lost");
    EXPECT_TRUE(s.sent().empty());
    // The typed bytes are discarded, not queued: without a session channel nothing could ever
    // drain them, and a backlog would hold up the front end.
    EXPECT_EQ(0, ssh_backend.backlog(s.ssh));

    // The agent channel: its EOF closes our side, the server's close ends it.
    s.packet(msg(96) + be32(257));
    EXPECT_EQ(std::vector<std::string>{msg(97) + be32(44)}, s.sent());
    s.packet(msg(97) + be32(257));
    // Our close has already gone out in answer to the EOF, so the server's close gets no second
    // one.
    EXPECT_TRUE(s.sent().empty());
    EXPECT_TRUE(s.rec.has_event("All channels closed. Disconnecting"));
    EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
    EXPECT_TRUE(s.rec.fatals.empty());
}

// How an unknown channel number is treated depends on the message: a close or a channel request is
// fatal, while late adjustments, EOFs, confirmations and open failures are ignored.
TEST(Ssh2Loop, MessagesForChannelsThatDoNotExist) {
    {
        Session s;
        s.open();
        // 7 is the server's own number for the session channel. Incoming messages must carry the
        // client's number, 256, so this one matches no channel.
        s.packet(msg(97) + be32(7));
        ASSERT_EQ(1u, s.rec.fatals.size());
        EXPECT_EQ("Received CHANNEL_CLOSE for nonexistent channel 7\n", s.rec.fatals[0]);
    }
    {
        Session s;
        s.open();
        s.packet(channel_request(9, "exit-status", false, be32(0)));
        std::vector<std::string> out = s.sent();
        ASSERT_EQ(1u, out.size());
        // Here the server is told as well: a disconnect message (1) with reason 11 and the same
        // text that the front end gets.
        EXPECT_EQ(msg(1) + be32(11) + sshstr("Received channel request for nonexistent channel 9") + sshstr("en"),
                  out[0]);
        ASSERT_EQ(1u, s.rec.fatals.size());
        EXPECT_EQ("Received channel request for nonexistent channel 9", s.rec.fatals[0]);
        EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
    }
    {
        // Adjusts, EOFs, confirmations and failures for unknown channels.
        Session s;
        s.open();
        for (const std::string& p :
             {msg(93) + be32(300) + be32(5), msg(96) + be32(300), confirmation(300, 1), confirmation(256, 1),
              msg(92) + be32(300) + be32(2) + sshstr("") + sshstr("")})
            s.packet(p);
        EXPECT_TRUE(s.sent().empty());
        EXPECT_TRUE(s.rec.fatals.empty());
        // One of the packets confirmed channel 256 a second time, with server id 1. The session
        // must keep 7, or everything sent later would go to the wrong channel.
        EXPECT_EQ(7u, s.ssh->mainchan->remoteid);
    }
}

// A forwarded port the client opened: confirmed, refused, or closed by us
// before the server answered.
TEST(Ssh2Loop, ForwardedPortAnswers) {
    // The main channel holds 256, so a, b and c get ids 257, 258 and 259. Nothing is attached to
    // them as a socket; the packets below drive them entirely.
    Session s;
    s.open();
    SshChannel* a = ssh_create_channel(s.ssh, nullptr);
    SshChannel* b = ssh_create_channel(s.ssh, nullptr);
    SshChannel* c = ssh_create_channel(s.ssh, nullptr);
    ssh_open_forwarded_channel(a, "h", 1, "forwarding");
    ssh_open_forwarded_channel(b, "h", 2, "forwarding");
    ssh_open_forwarded_channel(c, "h", 3, "forwarding");
    s.sent();
    // c has no server id yet, so no close can be addressed to the server. It is held back until
    // the confirmation brings id 90 and then goes out at once.
    ssh_forwarding_closed(c);
    EXPECT_TRUE(s.sent().empty());

    s.packet(confirmation(257, 70, 5000, 1000));
    EXPECT_EQ(CHAN_SOCKDATA, a->type);
    EXPECT_EQ(70u, a->remoteid);
    EXPECT_EQ(1000u, a->v2.remmaxpkt);
    s.packet(msg(92) + be32(258) + be32(2) + sshstr("refused") + sshstr("en"));
    EXPECT_TRUE(s.rec.has_event("Forwarded connection refused by server"));
    // Looked up by id rather than through b, because the refusal has removed the channel and the
    // pointer must not be used again.
    EXPECT_EQ(nullptr, s.channel(258));
    s.packet(confirmation(259, 90));
    EXPECT_EQ(std::vector<std::string>{msg(97) + be32(90)}, s.sent());
    // Both sides have now closed, so the channel is removed without another message.
    s.packet(msg(97) + be32(259));
    EXPECT_EQ(nullptr, s.channel(259));
    EXPECT_TRUE(s.sent().empty());

    // Confirming with a maximum packet of 0 is a protocol error.
    SshChannel* d = ssh_create_channel(s.ssh, nullptr);
    // The id is taken from d because removed channels give theirs back: 258 and 259 are free
    // again, and the lowest is used, which is why the error names channel 258.
    s.packet(confirmation(d->localid, 91, 5000, 0));
    ASSERT_EQ(1u, s.rec.fatals.size());
    EXPECT_EQ("Server gave channel 258 a maximum packet size of 0", s.rec.fatals[0]);
}

}  // namespace
