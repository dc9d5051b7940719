// The SSH backend's operations and helpers: states, window size and EOF
// before and after the session opens, specials, exit code, backlog and
// throttling, the typed-answer line and session text for the user.
#include "ssh_test_harness.h"

#include "transport/ssh_version.h"

#include "util/sorted_tree.h"

using namespace brisca_test;

namespace {

// A connection past its version exchange in the given state.
struct Backend : Scripted {
    // Feeding the version line drives the real version exchange for the chosen protocol. take()
    // then discards what the client sent, so each test sees only its own output. The state is
    // forced last because the feed itself moves it. No key exchange is run, which is why later
    // packets can be read in the clear.
    explicit Backend(int version, ConnectionState state, const SessionConfig& cfg = default_config())
        : Scripted(cfg) {
        feed(version == 2 ? "SSH-2.0-srv\r\n" : "SSH-1.5-srv\r\n");
        take();
        ssh->state = state;
    }
    // A main channel as the connection layer would have opened it.
    SshChannel chan{};
    // Remote and local ids differ on purpose: messages to the peer must carry 77, so an accidental
    // 256 would fail the byte comparisons. The ssh object only borrows the channel, which lives
    // inside the fixture.
    void open_main_channel() {
        chan.ssh = ssh;
        chan.remoteid = 77;
        chan.localid = 256;
        chan.type = CHAN_MAINSESSION;
        buffer_chain_init(&chan.v2.outbuffer);
        ssh->mainchan = &chan;
    }
    // Runs before the Scripted base is torn down and before chan goes away, so the ssh object is
    // never left pointing at a dead channel. It also runs when open_main_channel was not called;
    // the clear then works on the zeroed buffer from the initialiser.
    ~Backend() {
        buffer_chain_clear(&chan.v2.outbuffer);
        ssh->mainchan = nullptr;
    }
};

// The size is stored whatever the state. During setup size_needed also records that it must be
// sent later, and with the session open it goes out at once.
TEST(SshBackend, WindowSizeWaitsForTheSession) {
    {
        Backend b(2, SSH_STATE_VERSION_AGREED);
        ssh_backend.size(b.ssh, 100, 30);
        EXPECT_EQ(100, b.ssh->term_width);
        EXPECT_EQ(30, b.ssh->term_height);
        EXPECT_EQ(0, b.ssh->size_needed);
        EXPECT_EQ("", b.take());
    }
    {
        Backend b(2, SSH_STATE_SETTING_UP);
        ssh_backend.size(b.ssh, 100, 30);
        EXPECT_EQ(1, b.ssh->size_needed);
        EXPECT_EQ("", b.take());
    }
    {
        Backend b(2, SSH_STATE_SESSION_OPEN);
        b.open_main_channel();
        ssh_backend.size(b.ssh, 132, 43);
        std::vector<std::string> out = plain_payloads(b.take());
        ASSERT_EQ(1u, out.size());
        // A channel request (98) with want-reply 0, then columns before rows and two zero pixel
        // sizes.
        EXPECT_EQ(std::string(1, (char)98) + be32(77) + sshstr("window-change") + std::string(1, '\0') + be32(132) +
                      be32(43) + be32(0) + be32(0),
                  out[0]);
    }
    {
        SessionConfig cfg = default_config();
        // Without a terminal there is nothing to resize, so even an open session sends no message.
        cfg.NoPTY = 1;
        Backend b(2, SSH_STATE_SESSION_OPEN, cfg);
        b.open_main_channel();
        ssh_backend.size(b.ssh, 132, 43);
        EXPECT_EQ("", b.take());
    }
    {
        Backend b(1, SSH_STATE_SESSION_OPEN);
        ssh_backend.size(b.ssh, 80, 25);
        std::string w = b.take();
        ASSERT_FALSE(w.empty());
        // rows, columns, 0, 0 after the type byte (no cipher: padding 8 - (L mod 8)).
        EXPECT_EQ(be32(25) + be32(80) + be32(0) + be32(0), w.substr(4 + 3 + 1, 16));
        EXPECT_EQ(11, w[4 + 3]);
    }
}

TEST(SshBackend, EndOfInput) {
    {
        Backend b(2, SSH_STATE_SETTING_UP);
        ssh_backend.special(b.ssh, SPECIAL_EOF);
        // An early EOF is only remembered, and the log entry waits until the message is really
        // sent.
        EXPECT_EQ(1, b.ssh->eof_needed);
        EXPECT_EQ("", b.take());
        EXPECT_FALSE(b.rec.has_event("Sent EOF message"));
    }
    {
        Backend b(2, SSH_STATE_SESSION_OPEN);
        b.open_main_channel();
        ssh_backend.special(b.ssh, SPECIAL_EOF);
        std::vector<std::string> out = plain_payloads(b.take());
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(std::string(1, (char)96) + be32(77), out[0]);
        EXPECT_TRUE(b.rec.has_event("Sent EOF message"));
    }
    {
        Backend b(1, SSH_STATE_SESSION_OPEN);
        ssh_backend.special(b.ssh, SPECIAL_EOF);
        std::string w = b.take();
        ASSERT_EQ(12u, w.size());  // L = 5: three padding bytes, the type, the CRC
        EXPECT_EQ(19, w[7]);
        EXPECT_TRUE(b.rec.has_event("Sent EOF message"));
    }
}

TEST(SshBackend, PingAndBreak) {
    {
        Backend b(2, SSH_STATE_VERSION_AGREED);
        ssh_backend.special(b.ssh, SPECIAL_PING);
        std::vector<std::string> out = plain_payloads(b.take());
        ASSERT_EQ(1u, out.size());
        // A ping is an SSH-2 ignore message (2) with an empty string; it needs no open session or
        // channel.
        EXPECT_EQ(std::string(1, (char)2) + sshstr(""), out[0]);
    }
    {
        Backend b(2, SSH_STATE_OPENING);
        ssh_backend.special(b.ssh, SPECIAL_NOP);
        ssh_backend.special(b.ssh, SPECIAL_BREAK);
        EXPECT_EQ("", b.take());
    }
    {
        Backend b(2, SSH_STATE_SESSION_OPEN);
        b.open_main_channel();
        ssh_backend.special(b.ssh, SPECIAL_BREAK);
        std::vector<std::string> out = plain_payloads(b.take());
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(std::string(1, (char)98) + be32(77) + sshstr("break") + std::string(1, '\0') + be32(0), out[0]);
    }
    {
        Backend b(1, SSH_STATE_SESSION_OPEN);
        ssh_backend.special(b.ssh, SPECIAL_BREAK);
        EXPECT_EQ("", b.take());
        EXPECT_TRUE(b.rec.has_event("Unable to send BREAK signal in SSH1"));
        ssh_backend.special(b.ssh, SPECIAL_NOP);
        // L = 1 type + 4 string length + 4 CRC = 9, and 9 mod 8 = 1, so 7 padding bytes put the
        // type at offset 11.
        EXPECT_EQ(32, b.take()[4 + 8 - (4 + 5) % 8]);  // an SSH-1 ignore message
        b.ssh->remote_bugs = BUG_CHOKES_ON_SSH1_IGNORE;
        ssh_backend.special(b.ssh, SPECIAL_NOP);
        EXPECT_EQ("", b.take());
    }
    {
        Backend b(2, SSH_STATE_SESSION_OPEN);
        ssh_backend.special(b.ssh, 99);  // unknown codes are ignored
        EXPECT_EQ("", b.take());
    }
}

// The table is null until the version exchange fixes the protocol. It ends with a null name, and
// the SSH-1 one has no Break entry, matching the refusal to send a break there.
TEST(SshBackend, SpecialsTables) {
    Scripted s;
    EXPECT_EQ(nullptr, ssh_backend.get_specials(s.ssh));
    s.feed("SSH-2.0-srv\r\n");
    const SpecialCommand* t = ssh_backend.get_specials(s.ssh);
    ASSERT_NE(nullptr, t);
    EXPECT_STREQ("Break", t[0].name);
    EXPECT_EQ(1, t[0].code);
    EXPECT_STREQ("IGNORE message", t[1].name);
    EXPECT_EQ(6, t[1].code);
    EXPECT_EQ(nullptr, t[2].name);
    Backend b(1, SSH_STATE_SESSION_OPEN);
    t = ssh_backend.get_specials(b.ssh);
    EXPECT_STREQ("IGNORE message", t[0].name);
    EXPECT_EQ(nullptr, t[1].name);
}

TEST(SshBackend, ExitCode) {
    Backend b(2, SSH_STATE_SESSION_OPEN);
    EXPECT_EQ(-1, ssh_backend.exitcode(b.ssh));  // connected
    ssh_close_connection(b.ssh);
    EXPECT_EQ(-1, ssh_backend.exitcode(b.ssh));  // closed, no status arrived
    // Set after the close to show that a stored status of 0 is told apart from -1, which means no
    // status.
    b.ssh->exitcode = 0;
    EXPECT_EQ(0, ssh_backend.exitcode(b.ssh));
    b.ssh->exitcode = 3;
    EXPECT_EQ(3, ssh_backend.exitcode(b.ssh));
    EXPECT_EQ(SSH_STATE_CLOSED, b.ssh->state);
    EXPECT_EQ(nullptr, ssh_backend.connected(b.ssh));
}

TEST(SshBackend, BacklogAndThrottling) {
    Backend b(2, SSH_STATE_SESSION_OPEN);
    EXPECT_EQ(0, ssh_backend.backlog(b.ssh));
    b.open_main_channel();
    buffer_chain_add(&b.chan.v2.outbuffer, "12345", 5);
    EXPECT_EQ(5, ssh_backend.backlog(b.ssh));
    // Once the channel is closing, its 5 queued bytes no longer count as backlog.
    b.chan.closes = 1;
    EXPECT_EQ(0, ssh_backend.backlog(b.ssh));
    b.chan.closes = 0;

    // Exactly 32768 neither throttles nor unthrottles.
    ssh_throttle_forwardings(b.ssh, 1, 40000);
    // While throttled, the reported socket backlog is added to the channel's own queue; after
    // release only the 5 queued bytes remain.
    EXPECT_EQ(40000 + 5, ssh_backend.backlog(b.ssh));
    b.ssh->plug.ops->sent(&b.ssh->plug, 32768);
    EXPECT_EQ(1, b.ssh->throttled_all);
    b.ssh->plug.ops->sent(&b.ssh->plug, 32767);
    EXPECT_EQ(0, b.ssh->throttled_all);
    EXPECT_EQ(5, ssh_backend.backlog(b.ssh));
}

TEST(SshBackend, UnthrottleOpensTheMainWindow) {
    Backend b(2, SSH_STATE_SESSION_OPEN);
    b.open_main_channel();
    b.chan.v2.locwindow = 1000;
    ssh_backend.unthrottle(b.ssh, 400);
    std::vector<std::string> out = plain_payloads(b.take());
    ASSERT_EQ(1u, out.size());
    // The target window is 16384 - 400 = 15984. With 1000 already open, the adjust message (93)
    // grants the difference, 14984.
    EXPECT_EQ(std::string(1, (char)93) + be32(77) + be32(16384 - 400 - 1000), out[0]);
    EXPECT_EQ(16384u - 400, b.chan.v2.locwindow);
    ssh_backend.unthrottle(b.ssh, 400);  // not larger: nothing
    EXPECT_EQ("", b.take());

    Backend one(1, SSH_STATE_SESSION_OPEN);
    one.ssh->v1_stdout_throttling = 1;
    one.ssh->v1_throttle_count = 1;
    // A large backlog keeps the SSH-1 throttle in place; the small one below clears the flag and
    // also gives back its count.
    ssh_backend.unthrottle(one.ssh, 40000);
    EXPECT_EQ(1, one.ssh->v1_stdout_throttling);
    ssh_backend.unthrottle(one.ssh, 100);
    EXPECT_EQ(0, one.ssh->v1_stdout_throttling);
    EXPECT_EQ(0, one.ssh->v1_throttle_count);
}

TEST(SshBackend, SendBeforeTheProtocolIsKnown) {
    Scripted s;
    EXPECT_EQ(0, ssh_backend.send(s.ssh, "data", 4));  // no protocol handler yet
    EXPECT_EQ(0, ssh_backend.sendok(s.ssh));
    s.ssh->echoing = 1;
    // Option 1 reports the echoing flag; 0 and 7 give 0 even though echoing is set.
    EXPECT_EQ(1, ssh_backend.ldisc(s.ssh, 1));
    EXPECT_EQ(0, ssh_backend.ldisc(s.ssh, 0));
    EXPECT_EQ(0, ssh_backend.ldisc(s.ssh, 7));
    EXPECT_EQ(22, ssh_backend.default_port);
}

TEST(SshBackend, ClosingFreesEveryChannel) {
    Backend b(2, SSH_STATE_SESSION_OPEN);
    b.ssh->channels = sorted_tree_new([](void* a, void* c) {
        uint32_t x = ((SshChannel*)a)->localid, y = ((SshChannel*)c)->localid;
        return x < y ? -1 : x > y ? 1 : 0;
    });
    // Static so that the captureless lambda can reach it and still convert to a plain function
    // pointer; reset separately so a repeated run starts from zero.
    static int closed;
    closed = 0;
    for (int i = 0; i < 4; i++) {
        SshChannel* c = (SshChannel*)safe_malloc(sizeof(SshChannel));
        std::memset(c, 0, sizeof *c);
        c->ssh = b.ssh;
        c->localid = 256 + (uint32_t)i;
        c->type = i % 2 ? CHAN_X11 : CHAN_SOCKDATA;
        c->forward = c;
        c->forward_close = [](void*) { closed++; };
        buffer_chain_init(&c->v2.outbuffer);
        // Unsent data must not keep a channel alive when the connection closes.
        buffer_chain_add(&c->v2.outbuffer, "pending", 7);
        sorted_tree_add(b.ssh->channels, c);
    }
    ssh_close_connection(b.ssh);
    EXPECT_EQ(4, closed);
    EXPECT_EQ(0, sorted_tree_count(b.ssh->channels));
    EXPECT_EQ(SSH_STATE_CLOSED, b.ssh->state);
}

TEST(SshBackend, LineInput) {
    Scripted s;
    char buf[8];
    s.ssh->userpass_input_buffer = buf;
    s.ssh->userpass_input_bufsize = sizeof buf;
    s.ssh->userpass_input_bufpos = 0;
    s.ssh->userpass_input_echo = 1;
    // Returns 0 while the line is incomplete, 1 when it is finished and -1 when the user aborts.
    auto type = [&](const std::string& in) {
        return ssh_line_input(s.ssh, (const unsigned char*)in.data(), (int)in.size());
    };
    EXPECT_EQ(0, type("ab"));
    // The literal is split because c is a hex digit and would otherwise be absorbed into the
    // escape.
    EXPECT_EQ(0, type("\x7f" "c"));
    EXPECT_EQ(0, type(std::string("\x01") + "defghijk"));  // the buffer holds 7
    EXPECT_EQ(1, type("\r"));
    // Delete removed the b, and the control byte is stored though not echoed. With "ac" and that
    // byte in place, only "defg" fits before the terminator; "hijk" is dropped without echo.
    EXPECT_STREQ("ac\x01" "defg", buf);
    // Echo: printable bytes only, and the erase sequence.
    EXPECT_EQ("ab\b \bcdefg", s.rec.user_text);

    s.ssh->userpass_input_bufpos = 0;
    s.rec.user_text.clear();
    EXPECT_EQ(0, type("xyz\x15"));
    // Ctrl-U erases the whole line, one erase sequence per character, so the next answer is just
    // "q".
    EXPECT_EQ("xyz\b \b\b \b\b \b", s.rec.user_text);
    EXPECT_EQ(1, type("q\n"));
    EXPECT_STREQ("q", buf);
    s.ssh->userpass_input_bufpos = 0;
    // Ctrl-C and Ctrl-D abort, whatever was typed before.
    EXPECT_EQ(-1, type("ab\x03"));
    EXPECT_EQ(-1, type("\x04"));
    s.ssh->userpass_input_echo = 0;
    s.rec.user_text.clear();
    s.ssh->userpass_input_bufpos = 0;
    EXPECT_EQ(1, type("secret\r"));
    EXPECT_EQ("", s.rec.user_text);
}

TEST(SshBackend, FilteredTextForTheUser) {
    Scripted s;
    std::string in = "Banner\x1b[31m red\tx\r\nline\n\x07\x01";
    ssh_write_to_user_filtered(s.ssh, in.data(), (int)in.size());
    // Escape, tab and the other control bytes are dropped, leaving "[31m" as harmless text. A
    // carriage return passes through and each newline becomes CR LF, so "\r\n" comes out as
    // "\r\r\n".
    EXPECT_EQ("Banner[31m redx\r\r\nline\r\n", s.rec.user_text);
}

}  // namespace
