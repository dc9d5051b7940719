// The SSH-1 side fed by hand: the server's public keys and the session-key
// packet that answers them, malformed key packets, and the session loop's
// channel handling (agent messages split and joined, close flags, refused
// opens), its exit status and its protocol failures.
#include "ssh1_fuzz.h"

#include "transport/ssh1.h"

#include "util/sorted_tree.h"

#include <algorithm>

using namespace brisca_test;

namespace {

struct Packet1 {
    int type;
    std::string body;
};

// Unencrypted SSH-1 packets out of a byte stream.
std::vector<Packet1> ssh1_packets(const std::string& stream) {
    std::vector<Packet1> out;
    size_t i = 0;
    while (i + 4 <= stream.size()) {
        uint32_t len = (uint32_t)(unsigned char)stream[i] << 24 | (uint32_t)(unsigned char)stream[i + 1] << 16 |
                       (uint32_t)(unsigned char)stream[i + 2] << 8 | (unsigned char)stream[i + 3];
        size_t pad = 8 - len % 8;
        if (i + 4 + pad + len > stream.size())
            break;
        std::string body = stream.substr(i + 4 + pad, len - 4);
        out.push_back({(unsigned char)body[0], body.substr(1)});
        i += 4 + pad + len;
    }
    return out;
}

SessionConfig ssh1_config() {
    SessionConfig cfg = default_config();
    cfg.SshProt = 0;
    std::snprintf(cfg.UserName, sizeof cfg.UserName, "tester");
    return cfg;
}

TEST(Ssh1Login, PublicKeysAnsweredWithTheSessionKey) {
    Scripted s(ssh1_config());
    s.feed("SSH-1.5-srv\n");
    std::string version = s.take();
    EXPECT_EQ(0u, version.find("SSH-1.5-"));
    s.feed(ssh1_public_key_packet());
    for (const char* e : {"Received public keys", "Host key fingerprint is:", "Encrypted session key",
                          "Trying to enable encryption...", "Installing CRC compensation attack detector"})
        EXPECT_TRUE(s.rec.has_event(e)) << e << "\n" << s.rec.all_events();
    ASSERT_EQ(1u, s.rec.hostkeys.size());
    EXPECT_EQ("server.example", s.rec.hostkeys[0].host);
    EXPECT_EQ(22, s.rec.hostkeys[0].port);
    EXPECT_EQ("rsa", s.rec.hostkeys[0].type);
    EXPECT_EQ(std::string("0x10001,0x") + test_keys::rsa_n, s.rec.hostkeys[0].text);
    EXPECT_EQ(0u, s.rec.hostkeys[0].fingerprint.find("1024 "));

    std::vector<Packet1> out = ssh1_packets(s.take());
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(3, out[0].type);
    const std::string& b = out[0].body;
    // Cipher, cookie, the key as an integer of the host modulus's length
    // (128 bytes: 1024 bits stated), our protocol flags.
    ASSERT_EQ(1u + 8 + 2 + 128 + 4, b.size());
    EXPECT_NE(0, (unsigned char)b[0]);
    EXPECT_EQ("cookie!!", b.substr(1, 8));
    EXPECT_EQ(std::string("\x04\x00", 2), b.substr(9, 2));
    EXPECT_EQ(be32(1), b.substr(b.size() - 4));
    EXPECT_NE(nullptr, s.ssh->cipher);
    EXPECT_NE(nullptr, s.ssh->crcda_ctx);
    EXPECT_TRUE(s.rec.fatals.empty());
}

// The session key goes out under both moduli, the shorter first: each
// layer needs 11 bytes of padding around what it carries, so the longer
// modulus must be 11 bytes longer than the shorter (which, at 512 bits or
// more, always holds the 32 key bytes and their padding).
TEST(Ssh1Login, SessionKeyNeedsRoomInBothModuli) {
    struct Case {
        int server_bytes;  // beside the 128-byte host key
        bool fits;
    } cases[] = {{63, false}, {64, true}, {117, true}, {118, false}, {128, false}, {138, false}, {139, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server_bytes);
        std::string servn = "c3";
        for (int i = 0; i < c.server_bytes - 2; i++)
            servn += "5a";
        servn += "a7";
        std::string p = "cookie!!";
        p += be32((uint32_t)c.server_bytes * 8) + ssh1_mp_hex("10001") + ssh1_mp_hex(servn.c_str());
        p += be32(1024) + ssh1_mp_hex(test_keys::rsa_e) + ssh1_mp_hex(test_keys::rsa_n);
        p += be32(1) + be32(1u << 3) + be32(1u << 3);
        Scripted s(ssh1_config());
        s.feed("SSH-1.5-srv\n");
        s.take();
        s.feed(ssh1_packet(2, p));
        std::vector<Packet1> out = ssh1_packets(s.take());
        if (c.fits) {
            EXPECT_TRUE(s.rec.fatals.empty()) << s.rec.fatals[0];
            ASSERT_EQ(1u, out.size());
            EXPECT_EQ(3, out[0].type);
            // The key as an integer of the longer modulus's length.
            const int longer = c.server_bytes > 128 ? c.server_bytes : 128;
            EXPECT_EQ(1u + 8 + 2 + (size_t)longer + 4, out[0].body.size());
        } else {
            ASSERT_EQ(1u, s.rec.fatals.size());
            EXPECT_EQ(c.server_bytes < 64 ? std::string("Server's public key packet holds no usable server key")
                                          : "Server's host key (128 bytes) and server key (" +
                                                std::to_string(c.server_bytes) +
                                                " bytes) leave no room to encrypt the session key",
                      s.rec.fatals[0]);
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
        }
    }
}

TEST(Ssh1Login, MalformedPublicKeyPacketsFailCleanly) {
    std::string good = ssh1_public_key_packet();
    // The packet's payload, cut at every length.
    size_t len = ((unsigned char)good[2] << 8 | (unsigned char)good[3]) - 5;
    std::string payload = good.substr(4 + 8 - (len + 5) % 8 + 1, len);
    for (size_t cut = 0; cut < payload.size(); cut += 7) {
        Scripted s(ssh1_config());
        s.feed("SSH-1.5-srv\n");
        s.feed(ssh1_packet(2, payload.substr(0, cut)));
        ASSERT_EQ(1u, s.rec.fatals.size()) << cut;
        EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
        EXPECT_TRUE(s.rec.hostkeys.empty());
    }
    Scripted s(ssh1_config());
    s.feed("SSH-1.5-srv\n");
    s.feed(ssh1_packet(14, ""));
    ASSERT_EQ(1u, s.rec.fatals.size());
    EXPECT_EQ("Public key packet not received", s.rec.fatals[0]);
}

// A connection in its session loop, with agent forwarding on. No agent
// runs here (the Windows build holds the agent's test lock), so every whole
// agent message is answered with the agent failure message.
struct Session1 : Scripted {
    Session1() : Scripted(ssh1_config()) {
        feed("SSH-1.5-srv\n");
        take();
        ssh1_enter_session_loop(ssh);
        ssh->agentfwd_enabled = 1;
    }
    std::vector<Packet1> packets() { return ssh1_packets(take()); }
    int channels() { return sorted_tree_count(ssh->channels); }
};

TEST(Ssh1Session, AgentMessagesAreJoinedAndSplit) {
    Session1 s;
    s.feed(ssh1_packet(31, be32(5)));
    std::vector<Packet1> out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(21, out[0].type);
    EXPECT_EQ(be32(5) + be32(256), out[0].body);
    const std::string failure = be32(5) + sshstr(std::string("\0\0\0\x01\x05", 5));

    // One 9-byte message over two data packets: one answer, after the
    // second.
    std::string msg = be32(5) + "\x0b" "abcd";
    s.feed(ssh1_packet(23, be32(256) + sshstr(msg.substr(0, 3))));
    EXPECT_TRUE(s.packets().empty());
    s.feed(ssh1_packet(23, be32(256) + sshstr(msg.substr(3))));
    out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(23, out[0].type);
    EXPECT_EQ(failure, out[0].body);

    // Two messages in one packet are answered one after the other; a third
    // begun in the same packet waits for its rest.
    std::string two = be32(1) + "\x01" + be32(2) + "\x0b" "z" + be32(1);
    s.feed(ssh1_packet(23, be32(256) + sshstr(two)));
    out = s.packets();
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(failure, out[0].body);
    EXPECT_EQ(failure, out[1].body);
    s.feed(ssh1_packet(23, be32(256) + sshstr("\x01")));
    out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(failure, out[0].body);
    EXPECT_TRUE(s.rec.fatals.empty());
}

TEST(Ssh1Session, HugeAgentMessageClosesTheChannel) {
    Session1 s;
    s.feed(ssh1_packet(31, be32(8)));
    s.packets();
    s.feed(ssh1_packet(23, be32(256) + sshstr(be32(0x10000000) + "x")));
    std::vector<Packet1> out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(24, out[0].type);
    EXPECT_EQ(be32(8), out[0].body);
    // Only the close went out: the agent was not asked.
    EXPECT_TRUE(s.rec.has_event("Forwarded agent message of 268435456 bytes refused")) << s.rec.all_events();
    EXPECT_TRUE(s.rec.fatals.empty());
}

TEST(Ssh1Session, CloseFlags) {
    Session1 s;
    // Closed by the server first: our CLOSE answers, its confirmation
    // is answered in kind, and then the channel goes.
    s.feed(ssh1_packet(31, be32(7)));
    s.packets();
    s.feed(ssh1_packet(24, be32(256)));
    std::vector<Packet1> out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(24, out[0].type);
    EXPECT_EQ(be32(7), out[0].body);
    EXPECT_EQ(1, s.channels());
    s.feed(ssh1_packet(25, be32(256)));
    out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(25, out[0].type);
    EXPECT_EQ(0, s.channels());

    // Closed by us first (flag 1): the server's CLOSE is not answered again;
    // its confirmation completes the four flags.
    s.feed(ssh1_packet(31, be32(9)));
    s.packets();
    SshChannel* c = (SshChannel*)sorted_tree_index(s.ssh->channels, 0);
    ASSERT_NE(nullptr, c);
    c->closes = 1;
    s.feed(ssh1_packet(24, be32(c->localid)));
    EXPECT_TRUE(s.packets().empty());
    EXPECT_EQ(5, c->closes);
    s.feed(ssh1_packet(25, be32(256)));
    out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(25, out[0].type);
    EXPECT_EQ(0, s.channels());
    EXPECT_TRUE(s.rec.fatals.empty());
}

TEST(Ssh1Session, RefusalsAndFailures) {
    {
        Session1 s;
        s.feed(ssh1_packet(29, be32(4) + sshstr("intranet") + be32(80)));
        EXPECT_TRUE(s.rec.has_event("Rejected remote port open request for intranet:80"));
        s.feed(ssh1_packet(27, be32(6)));
        EXPECT_TRUE(s.rec.has_event("Received X11 connect request"));
        EXPECT_TRUE(s.rec.has_event("Rejected X11 connect request"));
        s.ssh->agentfwd_enabled = 0;
        s.feed(ssh1_packet(31, be32(3)));
        std::vector<Packet1> out = s.packets();
        ASSERT_EQ(3u, out.size());
        EXPECT_EQ(22, out[0].type);
        EXPECT_EQ(be32(4), out[0].body);
        EXPECT_EQ(be32(6), out[1].body);
        EXPECT_EQ(be32(3), out[2].body);
        // Data for unknown channels and stray success or failure: ignored.
        s.feed(ssh1_packet(23, be32(400) + sshstr("lost")) + ssh1_packet(14, "") + ssh1_packet(15, ""));
        EXPECT_TRUE(s.packets().empty());
        EXPECT_TRUE(s.rec.fatals.empty());
    }
    struct Case {
        std::string packet;
        const char* fatal;
    };
    const Case cases[] = {
        {ssh1_packet(24, be32(300)), "Received CHANNEL_CLOSE for nonexistent channel 300\n"},
        {ssh1_packet(25, be32(301)), "Received CHANNEL_CLOSE_CONFIRMATION for nonexistent channel 301\n"},
        {ssh1_packet(99, ""), "Strange packet received: type 99"},
        {ssh1_packet(29, be32(1) + be32(500) + "ab"), "Received truncated port open request"},
        {ssh1_packet(23, be32(256) + be32(100) + "short"), "Received channel data packet with bogus string length"},
        {ssh1_packet(20, "\x01"), "Received truncated exit status"},
    };
    for (const Case& c : cases) {
        Session1 s;
        s.feed(c.packet);
        ASSERT_EQ(1u, s.rec.fatals.size()) << c.fatal;
        EXPECT_EQ(c.fatal, s.rec.fatals[0]);
        EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
    }
}

// The channel operations that the local ends of forwarded ports use.
TEST(Ssh1Session, ForwardedPortChannels) {
    static std::vector<std::string> calls;
    calls.clear();
    auto closer = [](void* f) { calls.push_back(std::string("close ") + (const char*)f); };
    {
        // Before the session has started no channel can be opened: a local
        // connection accepted then is closed instead.
        Scripted early(ssh1_config());
        early.feed("SSH-1.5-srv\n");
        EXPECT_EQ(nullptr, ssh_create_channel(early.ssh, nullptr));
        EXPECT_TRUE(early.take().find("SSH-1.5-") == 0);
        EXPECT_EQ(nullptr, early.ssh->channels ? sorted_tree_index(early.ssh->channels, 0) : nullptr);
    }
    {
        Session1 s;
        SshChannel* a = ssh_create_channel(s.ssh, nullptr);
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(CHAN_SOCKDATA_DORMANT, a->type);
        ssh_open_forwarded_channel(a, "db.internal", 5432, "forwarding");
        EXPECT_TRUE(s.rec.has_event("Opening forwarded connection to db.internal:5432"));
        std::vector<Packet1> out = s.packets();
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(29, out[0].type);
        EXPECT_EQ(be32(a->localid) + sshstr("db.internal") + be32(5432), out[0].body);
        // Nothing goes out before the server confirms.
        EXPECT_EQ(0, ssh_channel_write(a, "early", 5));
        EXPECT_TRUE(s.packets().empty());

        s.feed(ssh1_packet(21, be32(a->localid) + be32(77)));
        EXPECT_EQ(CHAN_SOCKDATA, a->type);
        EXPECT_EQ(77u, a->remoteid);
        ssh_channel_write(a, "query", 5);
        // Data for a channel whose local end is gone is dropped.
        s.feed(ssh1_packet(23, be32(a->localid) + sshstr("rows")));
        EXPECT_EQ(0, s.ssh->v1_throttle_count);
        // A backed-up channel holds reading from the server until its local
        // end drains.
        a->v1.throttling = 1;
        ssh1_adjust_throttle(s.ssh, 1);
        ssh_channel_unthrottle(a, 40000);
        EXPECT_EQ(1, a->v1.throttling);
        ssh_channel_unthrottle(a, 100);
        EXPECT_EQ(0, a->v1.throttling);
        EXPECT_EQ(0, s.ssh->v1_throttle_count);
        ssh_forwarding_closed(a);
        EXPECT_TRUE(s.rec.has_event("Forwarded port closed"));
        out = s.packets();
        ASSERT_EQ(2u, out.size());
        EXPECT_EQ(be32(77) + sshstr("query"), out[0].body);
        EXPECT_EQ(24, out[1].type);
        EXPECT_EQ(be32(77), out[1].body);
        // Closed: nothing more goes out on it.
        EXPECT_EQ(0, ssh_channel_write(a, "late", 4));
        EXPECT_TRUE(s.packets().empty());

        // Closed before the confirmation: the close follows it.
        SshChannel* b = ssh_create_channel(s.ssh, nullptr);
        ssh_open_forwarded_channel(b, "h", 1, "forwarding");
        s.packets();
        ssh_forwarding_closed(b);
        EXPECT_TRUE(s.packets().empty());
        s.feed(ssh1_packet(21, be32(b->localid) + be32(78)));
        out = s.packets();
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(24, out[0].type);
        EXPECT_EQ(be32(78), out[0].body);

        // Refused by the server: the local end is closed and the channel goes.
        static char third[] = "third";
        SshChannel* c = ssh_create_channel(s.ssh, reinterpret_cast<Socket*>(third));
        c->forward_close = closer;
        ssh_open_forwarded_channel(c, "h", 2, "forwarding");
        int before = s.channels();
        s.feed(ssh1_packet(22, be32(c->localid)));
        EXPECT_TRUE(s.rec.has_event("Forwarded connection refused by server"));
        EXPECT_EQ(before - 1, s.channels());
        EXPECT_TRUE(s.rec.fatals.empty());
    }
    std::vector<std::string> expected = {"close third"};
    EXPECT_EQ(expected, calls);
}

// When the connection ends, the local end of every forwarded connection is
// closed with it, also one still waiting for the server's confirmation
// (left open, its later events would reach a freed channel).
TEST(Ssh1Session, ConnectionEndClosesEveryLocalEnd) {
    static std::vector<std::string> calls;
    calls.clear();
    auto closer = [](void* f) { calls.push_back(std::string("close ") + (const char*)f); };
    Session1 s;
    static char waiting[] = "waiting", open[] = "open";
    SshChannel* a = ssh_create_channel(s.ssh, reinterpret_cast<Socket*>(waiting));
    a->forward_close = closer;
    ssh_open_forwarded_channel(a, "h", 1, "forwarding");
    SshChannel* b = ssh_create_channel(s.ssh, nullptr);
    ssh_open_forwarded_channel(b, "h", 2, "forwarding");
    s.feed(ssh1_packet(21, be32(b->localid) + be32(90)));
    ASSERT_EQ(CHAN_SOCKDATA, b->type);
    b->forward = open;
    b->forward_close = closer;
    ASSERT_EQ(CHAN_SOCKDATA_DORMANT, a->type);
    ssh_close_connection(s.ssh);
    std::sort(calls.begin(), calls.end());
    std::vector<std::string> expected = {"close open", "close waiting"};
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(0, s.channels());
}

TEST(Ssh1Session, InputAndExitStatus) {
    Session1 s;
    std::string input(1300, 'q');
    ssh_backend.send(s.ssh, input.data(), (int)input.size());
    std::vector<Packet1> out = s.packets();
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(16, out[0].type);
    EXPECT_EQ(be32(512) + std::string(512, 'q'), out[0].body);
    EXPECT_EQ(be32(512) + std::string(512, 'q'), out[1].body);
    EXPECT_EQ(be32(276) + std::string(276, 'q'), out[2].body);

    s.feed(ssh1_packet(17, sshstr("out\n")) + ssh1_packet(18, sshstr("err\n")));
    EXPECT_EQ("out\nerr\n", s.rec.user_text);
    s.feed(ssh1_packet(20, be32(42)));
    EXPECT_TRUE(s.rec.has_event("Server sent command exit status 42"));
    out = s.packets();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(33, out[0].type);
    EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
    EXPECT_EQ(42, ssh_backend.exitcode(s.ssh));
    EXPECT_TRUE(s.rec.fatals.empty());
}

}  // namespace
