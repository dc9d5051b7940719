// Version exchange and server bug detection, with the test playing the
// server.
#include "ssh_test_harness.h"

#include "transport/ssh_version.h"

using namespace brisca_test;

namespace {

// What the client claims for protocol 2, without a line end. This is the form that enters the
// exchange hash; on the wire a line feed follows.
const std::string kClientV2 = "SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00";

// One run of the version exchange. claimed has two uses, told apart by version: a line the client
// sends, or the fatal text when version is 0.
struct ExchangeCase {
    const char* server;  // everything the server sends first
    int sshprot;
    int version;          // 0: the exchange fails
    const char* claimed;  // the client's line without its line feed, or the fatal text
};

TEST(VersionExchange, ProtocolChoiceAndClientLine) {
    // SshProt 0 and 3 insist on protocol 1 and 2, while 1 and 2 merely prefer them and accept the
    // other. A server at 1.99 speaks both, so there the setting decides. For protocol 1 the client
    // claims the lower of 1.5 and the server's version: 1.3 is answered with 1.3, 1.99 with 1.5.
    const ExchangeCase cases[] = {
        {"SSH-2.0-OpenSSH_9.2\r\n", 2, 2, "SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"Hello there\r\nSSH is here\r\nSSH-2.0-srv\r\n", 3, 2, "SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSSH-2.0-srv\n", 2, 2, "SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSH-1.99-srv\r\n", 2, 2, "SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSH-1.99-srv\r\n", 3, 2, "SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSH-1.99-srv\r\n", 1, 1, "SSH-1.5-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSH-1.99-srv\r\n", 0, 1, "SSH-1.5-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSH-1.5-srv\r\n", 3, 0, "SSH protocol version 2 required by user but not provided by server"},
        {"SSH-2.0-srv\r\n", 0, 0, "SSH protocol version 1 required by user but not provided by server"},
        {"SSH-2.0-srv\r\n", 1, 2, "SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSH-1.3-srv\r\n", 2, 1, "SSH-1.3-ZeZAD-Local: Nov 12 2004 11:50:00"},
        {"SSH-1.5-srv\r\n", 2, 1, "SSH-1.5-ZeZAD-Local: Nov 12 2004 11:50:00"},
    };
    for (const ExchangeCase& c : cases) {
        // Several cases share a server line, so a failure message needs the setting as well to
        // tell them apart.
        SCOPED_TRACE(std::string(c.server) + " SshProt " + std::to_string(c.sshprot));
        SessionConfig cfg = default_config();
        cfg.SshProt = c.sshprot;
        Scripted s(cfg);
        s.feed(c.server);
        std::string sent = s.take();
        if (c.version == 0) {
            // The protocol check comes before the client's own line is sent.
            EXPECT_EQ("", sent);  // nothing reaches the server
            ASSERT_EQ(1u, s.rec.fatals.size());
            EXPECT_EQ(c.claimed, s.rec.fatals[0]);
            EXPECT_EQ(SSH_STATE_CLOSED, s.ssh->state);
            continue;
        }
        EXPECT_EQ(std::string(c.claimed) + "\n", sent);  // a line feed alone ends it
        EXPECT_EQ(c.version, s.ssh->version);
        EXPECT_EQ(SSH_STATE_VERSION_AGREED, s.ssh->state);
        EXPECT_TRUE(s.rec.has_event(std::string("We claim version: ") + c.claimed));
        EXPECT_TRUE(s.rec.has_event("Using SSH protocol version " + std::to_string(c.version)));
        EXPECT_TRUE(s.rec.fatals.empty());
    }
}

TEST(VersionExchange, LogsTheLineAndSeedsTheExchangeHash) {
    Scripted s;
    s.feed("SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n");
    EXPECT_TRUE(s.rec.has_event("Server version: SSH-2.0-OpenSSH_9.2p1 Debian-2"));
    // The hash holds both lines as strings, without their line ends.
    Sha1State want;
    // Rebuilds the expected start of the hash: the client's line first, then the server's, each
    // with its length in front. Swapping the two would change the digest, and server and client
    // would then disagree on the exchange hash.
    sha1_init(&want);
    hash_add_string(&want, kClientV2.data(), (int)kClientV2.size());
    std::string server = "SSH-2.0-OpenSSH_9.2p1 Debian-2";
    hash_add_string(&want, server.data(), (int)server.size());
    unsigned char a[20], b[20];
    // A copy, because sha1_final uses up the state it is given and the connection's own must stay
    // open for the rest of the key exchange.
    Sha1State got = s.ssh->exhashbase;
    sha1_final(&got, a);
    sha1_final(&want, b);
    EXPECT_EQ(0, std::memcmp(a, b, 20));
}

TEST(VersionExchange, BytesAfterTheLineReachThePacketReader) {
    Scripted s;
    // The identification line and the server's first packet in one piece:
    // the key exchange starts on it.
    s.feed("SSH-2.0-srv\r\n" +
           plain_packet(kexinit_payload("diffie-hellman-group1-sha1", "ssh-rsa", "aes128-cbc", "hmac-sha1")));
    EXPECT_EQ(2, s.ssh->version);
    // The text after << is evaluated only when the check fails, so fatals[0] is not touched while
    // the list is empty.
    EXPECT_TRUE(s.rec.fatals.empty()) << s.rec.fatals[0];
    std::string sent = s.take();
    // The identification line has to come before any packet; the one extra byte skipped below is
    // its line feed.
    ASSERT_EQ(0u, sent.find(kClientV2 + "\n"));
    std::vector<std::string> packets = plain_payloads(sent.substr(kClientV2.size() + 1));
    // Both go out without further input: the named group is a fixed one, so the client can send
    // its Diffie-Hellman value as soon as the server's proposal is known.
    ASSERT_EQ(2u, packets.size());
    EXPECT_EQ(20, packets[0][0]);  // our KEXINIT
    EXPECT_EQ(30, packets[1][0]);  // and the Diffie-Hellman init
}

TEST(VersionExchange, LongVersionTextIsCutForTheComparisonOnly) {
    Scripted s;
    s.feed("SSH-2.000000000001-srv\r\n");  // compares as "2.0000000"
    EXPECT_EQ(2, s.ssh->version);
    // The log gets the line as it was received, not the shortened version.
    EXPECT_TRUE(s.rec.has_event("Server version: SSH-2.000000000001-srv"));
}

struct BugCase {
    const char* line;
    unsigned bits;
};

TEST(ServerBugs, AutomaticDetection) {
    // The rules look at the software text after the second dash. Many rows are pairs on either
    // side of a limit: 1.2.22 has the ignore bug and 1.2.23 does not, OpenSSH_3.2.3 has the
    // padding bug and 3.3 does not. The VShell row carries a version that would match by number
    // but is exempt by name. A line without software text matches nothing.
    const BugCase cases[] = {
        {"SSH-2.0-2.0.13 test", BUG_SSH2_HMAC},
        {"SSH-2.0-2.0.13 VShell", 0},
        {"SSH-2.0-2.0.10 F-Secure", BUG_SSH2_HMAC | BUG_SSH2_DERIVEKEY},
        {"SSH-2.0-2.0.0 x", BUG_SSH2_HMAC | BUG_SSH2_DERIVEKEY},
        {"SSH-2.0-2.1.0", BUG_SSH2_HMAC},
        {"SSH-2.0-2.1 x", BUG_SSH2_HMAC},
        {"SSH-2.0-2.2.0 x", BUG_SSH2_HMAC},
        {"SSH-2.0-2.3.0 x", BUG_SSH2_HMAC},
        {"SSH-2.0-2.1.1", 0},
        {"SSH-2.0-2.4.0", 0},
        {"SSH-1.5-1.2.18", BUG_CHOKES_ON_SSH1_IGNORE},
        {"SSH-1.5-1.2.22", BUG_CHOKES_ON_SSH1_IGNORE},
        {"SSH-1.5-1.2.23", 0},
        {"SSH-1.5-Cisco-1.25", BUG_CHOKES_ON_SSH1_IGNORE | BUG_NEEDS_SSH1_PLAIN_PASSWORD | BUG_CHOKES_ON_RSA},
        {"SSH-1.5-OSU_1.4alpha3", BUG_CHOKES_ON_SSH1_IGNORE | BUG_NEEDS_SSH1_PLAIN_PASSWORD},
        {"SSH-2.0-OpenSSH_2.5.1", BUG_SSH2_RSA_PADDING},
        {"SSH-2.0-OpenSSH_3.2.3", BUG_SSH2_RSA_PADDING},
        {"SSH-2.0-OpenSSH_3.3", 0},
        {"SSH-2.0-OpenSSH_2.1.1", BUG_SSH2_PK_SESSIONID},
        {"SSH-2.0-OpenSSH_2.3.0", 0},
        {"SSH-2.0-OpenSSH_9.2p1 Debian-2", 0},
        {"SSH-2.0-", 0},
        {"SSH-2.0", 0},
        {"SSH-2.0-openssh_2.5", 0},  // case matters
    };
    for (const BugCase& c : cases) {
        // A new connection for each line, so that neither bug bits nor log entries carry over from
        // the row before.
        Scripted s;
        detect_server_bugs(s.ssh, c.line);
        EXPECT_EQ(c.bits, s.ssh->remote_bugs) << c.line;
        int lines = 0;
        for (auto& e : s.rec.events)
            lines += e.rfind("We believe remote version", 0) == 0;
        // One log line for each bit set: the row with three flags must give three lines, and a row
        // with none must stay silent.
        EXPECT_EQ(__builtin_popcount(c.bits), lines) << c.line;
    }
}

TEST(ServerBugs, SettingsForceOrSuppress) {
    // In these settings 0 means that the bug is assumed, 1 that it is ruled out and 2 that the
    // server's version decides.
    SessionConfig cfg = default_config();
    cfg.BugIgnore1 = 0;     // forced on
    cfg.BugRSAPad2 = 1;     // forced off
    cfg.BugDHGEx2 = 0;      // forced on (there is no automatic rule)
    Scripted s(cfg);
    // By its version this server would get the RSA padding flag, so its absence below shows that
    // the setting overrides the detection.
    detect_server_bugs(s.ssh, "SSH-2.0-OpenSSH_2.5.2");
    EXPECT_EQ((unsigned)(BUG_CHOKES_ON_SSH1_IGNORE | BUG_SSH2_DH_GEX), s.ssh->remote_bugs);
    EXPECT_TRUE(s.rec.has_event("We believe remote version has SSH1 ignore bug"));
    EXPECT_TRUE(s.rec.has_event("We believe remote version has SSH2 DH group exchange bug"));

    SessionConfig automatic = default_config();
    // Left to detection, a bug without a rule of its own is not assumed for any version text, so
    // the result is no flags at all.
    automatic.BugDHGEx2 = 2;
    Scripted t(automatic);
    detect_server_bugs(t.ssh, "SSH-2.0-anything");
    EXPECT_EQ(0u, t.ssh->remote_bugs);
}

}  // namespace
