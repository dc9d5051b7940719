// Key exchange against the fixture's OpenSSH server and the paramiko peer:
// the negotiated algorithms, the event log, the host key, and the server
// accepting the authentication service under the new keys.
#include "ssh_test_harness.h"

#include "session/SSHSession.h"
#include "settings/registry.h"

#include <cstring>

using namespace brisca_test;

namespace {

std::string display_name(const std::string& cipher) {
    if (cipher == "aes256-cbc") return "AES-256";
    if (cipher == "aes192-cbc") return "AES-192";
    if (cipher == "aes128-cbc") return "AES-128";
    if (cipher == "3des-cbc") return "triple-DES";
    return "?";
}

bool service_accepted(SshConnection* ssh) {
    return ssh->do_ssh2_authconn_crstate == 2;
}

// A server restricted to one choice (the test is registered once per
// combination with the server options in front): the client must agree on
// exactly that choice, log the exchange and reach the authentication
// service under the new keys.
TEST(SshdKex, AgreesWithTheServer) {
    BRISCA_REQUIRE_SSHD();
    FrontEndScope fe;
    std::string ciphers = server_option("Ciphers");
    std::string macs = server_option("MACs");
    std::string hostkeys = server_option("HostKeyAlgorithms");
    std::string kexes = server_option("KexAlgorithms");
    std::string cipher = ciphers.empty() || ciphers[0] == '+' ? "aes256-cbc" : ciphers;
    std::string mac = macs.empty() || macs[0] == '+' ? "hmac-sha1" : macs;
    std::string hostkey = hostkeys.empty() || hostkeys[0] == '+' ? "ssh-rsa" : hostkeys;
    std::string kex = kexes.empty() || kexes[0] == '+' ? "diffie-hellman-group1-sha1" : kexes;
    bool groupExchange = kex == "diffie-hellman-group-exchange-sha1";

    Connection c(default_config(), std::atoi(env("BRISCA_SSHD_PORT").c_str()));
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return service_accepted(c.ssh); })) << c.rec.all_events();
    EXPECT_TRUE(c.rec.fatals.empty());

    const Recorder& r = c.rec;
    ASSERT_FALSE(r.events.empty());
    EXPECT_TRUE(r.has_event_prefix("Server version: SSH-2.0-OpenSSH_")) << r.all_events();
#if defined(_WIN32)
    // The whole road: name lookup and connection through the network layer.
    EXPECT_EQ("Looking up host \"127.0.0.1\"", r.events[0]);
    EXPECT_EQ("Connecting to 127.0.0.1 port " + env("BRISCA_SSHD_PORT"), r.events[1]);
#endif
    EXPECT_TRUE(r.has_event("We claim version: SSH-2.0-ZeZAD-Local: Nov 12 2004 11:50:00")) << r.all_events();
    EXPECT_TRUE(r.has_event("Using SSH protocol version 2"));
    EXPECT_TRUE(r.has_event("Doing Diffie-Hellman key exchange"));
    EXPECT_EQ(groupExchange, r.has_event("Doing Diffie-Hellman group exchange")) << r.all_events();
    EXPECT_TRUE(r.has_event("Host key fingerprint is:"));
    EXPECT_TRUE(r.has_event("Initialised " + display_name(cipher) + " client->server encryption")) << r.all_events();
    EXPECT_TRUE(r.has_event("Initialised " + display_name(cipher) + " server->client encryption"));

    ASSERT_EQ(1u, r.hostkeys.size());
    const Recorder::HostKey& k = r.hostkeys[0];
    EXPECT_EQ("127.0.0.1", k.host);
    EXPECT_EQ(std::atoi(env("BRISCA_SSHD_PORT").c_str()), k.port);
    if (hostkey == "ssh-rsa") {
        EXPECT_EQ("rsa2", k.type);
        EXPECT_EQ("ssh-rsa 2048 " + env("BRISCA_SSHD_HOSTKEY_RSA_MD5"), k.fingerprint);
    } else {
        EXPECT_EQ("dss", k.type);
        EXPECT_EQ("ssh-dss 1024 " + env("BRISCA_SSHD_HOSTKEY_DSA_MD5"), k.fingerprint);
    }
    EXPECT_TRUE(r.has_event(k.fingerprint));

    // What the server says it agreed.
    std::string log = read_file(host_path(env("BRISCA_SSHD_LOG")));
    if (!log.empty()) {
        EXPECT_NE(std::string::npos,
                  log.find("kex: client->server cipher: " + cipher + " MAC: " + mac + " compression: none"))
            << "server log lacks the agreed algorithms";
        EXPECT_NE(std::string::npos, log.find("kex: host key algorithm: " + hostkey));
        EXPECT_NE(std::string::npos, log.find("kex: algorithm: " + kex)) << "server log lacks " << kex;
    }
}

// Registered with "Ciphers aes128-ctr" in front of the server's options.
TEST(SshdKex, NoCommonCipher) {
    BRISCA_REQUIRE_SSHD();
    FrontEndScope fe;
    Connection c(default_config(), std::atoi(env("BRISCA_SSHD_PORT").c_str()));
    ASSERT_EQ("", c.error);
    c.pump_until([&] { return c.ssh->state == SSH_STATE_CLOSED; });
    ASSERT_EQ(1u, c.rec.fatals.size()) << c.rec.all_events();
    EXPECT_EQ("Couldn't agree a client-to-server cipher (available: aes128-ctr)", c.rec.fatals[0]);
    EXPECT_EQ(SSH_STATE_CLOSED, c.ssh->state);
    EXPECT_EQ(nullptr, c.ssh->s);
}

// The same stream delivered one byte per TCP segment, and on top of that one
// byte per receive call where the test feeds the connection itself.
TEST(SshdKex, OneBytePerSegment) {
    BRISCA_REQUIRE_SSHD();
    if (env("BRISCA_RELAY_PORT").empty())
        GTEST_SKIP() << "no relay";
    FrontEndScope fe;
    Connection c(default_config(), std::atoi(env("BRISCA_RELAY_PORT").c_str()));
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return service_accepted(c.ssh); }, 120000, 1)) << c.rec.all_events();
    EXPECT_TRUE(c.rec.fatals.empty());
    EXPECT_TRUE(c.rec.has_event("Host key fingerprint is:"));
}

// A session as the library's own classes have it: host keys go through the
// session's store.
class StoreSession : public CSSHSession {
public:
    SshConnection* ssh = nullptr;
    int OnServerData(int, const char*, int) override { return 0; }
    const char* SelectSocketEvents(WinSocket, int) override { return nullptr; }
    bool CloseAfterError() override {
        if (ssh)
            ssh_close_connection(ssh);
        return true;
    }
};

class HostKeyStore : public ::testing::Test {
protected:
    void SetUp() override { registry_delete_tree("Software\\Brisca\\Brisca\\SshHostKeys"); }
    void TearDown() override { registry_delete_tree("Software\\Brisca\\Brisca\\SshHostKeys"); }

    // Runs one connection with the session as front end; returns the text
    // of the exception it raised, or "" when the service was accepted.
    std::string connect(StoreSession& session) {
        Connection c(default_config(), std::atoi(env("BRISCA_SSHD_PORT").c_str()), "127.0.0.1", &session);
        session.ssh = c.ssh;
        if (!c.error.empty())
            return c.error;
        try {
            if (!c.pump_until([&] { return service_accepted(c.ssh); }))
                return "no service";
        } catch (CSSHException* e) {
            std::string text = e->GetMessage();
            e->Release();
            return text;
        }
        return "";
    }
};

TEST_F(HostKeyStore, NewKeyIsStoredAndAChangedOneRefused) {
    BRISCA_REQUIRE_SSHD();
    int port = std::atoi(env("BRISCA_SSHD_PORT").c_str());
    std::string keytext;
    {
        StoreSession s;
        s.AddHostKeyCallback(new HostKeyCallback(&s, [&](int result, const char*, const char* text, const char*) {
            EXPECT_EQ(1, result);  // not known yet
            keytext = text;
            return 0;
        }));
        EXPECT_EQ("", connect(s));
    }
    ASSERT_FALSE(keytext.empty());
    EXPECT_EQ(0, host_key_cache_check("127.0.0.1", port, "rsa2", keytext.c_str()));

    // Known and equal: goes on without a word.
    {
        StoreSession s;
        EXPECT_EQ("", connect(s));
    }

    // Another key under the same name, and nobody to ask: refused.
    host_key_cache_store("127.0.0.1", port, "rsa2", "0x23,0x8f1d");
    {
        StoreSession s;
        std::string err = connect(s);
        EXPECT_NE(std::string::npos, err.find("differs from the one stored")) << err;
    }
    // The stored key is left as it was.
    EXPECT_EQ(0, host_key_cache_check("127.0.0.1", port, "rsa2", "0x23,0x8f1d"));

    // A listener that accepts the change replaces it.
    {
        StoreSession s;
        s.AddHostKeyCallback(new HostKeyCallback(&s, [&](int result, const char*, const char*, const char*) {
            EXPECT_EQ(2, result);
            return 0;
        }));
        EXPECT_EQ("", connect(s));
    }
    EXPECT_EQ(0, host_key_cache_check("127.0.0.1", port, "rsa2", keytext.c_str()));

    // A listener that answers 2 aborts.
    {
        StoreSession s;
        s.AddHostKeyCallback(new HostKeyCallback(&s, [](int, const char*, const char*, const char*) { return 2; }));
        EXPECT_EQ("Connection aborted by user", connect(s));
    }
}

TEST_F(HostKeyStore, UnknownKeyWithoutListenerIsStored) {
    BRISCA_REQUIRE_SSHD();
    {
        StoreSession s;
        EXPECT_EQ("", connect(s));
    }
    // Stored: the next connection finds it known and equal.
    StoreSession s2;
    int seen = -1;
    s2.AddHostKeyCallback(new HostKeyCallback(&s2, [&](int result, const char*, const char*, const char*) {
        seen = result;
        return 0;
    }));
    EXPECT_EQ("", connect(s2));
    EXPECT_EQ(0, seen);
}

// ------------------------------------------------------------ paramiko

#define BRISCA_REQUIRE_PEER(scenario)                                  \
    do {                                                               \
        BRISCA_REQUIRE_SSHD();                                         \
        if (!peer_port(scenario))                                      \
            GTEST_SKIP() << "the paramiko peer does not run";          \
    } while (0)

TEST(PeerKex, GroupExchange) {
    BRISCA_REQUIRE_PEER("gex");
    FrontEndScope fe;
    Connection c(default_config(), peer_port("gex"));
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return service_accepted(c.ssh); }, 60000)) << c.rec.all_events();
    EXPECT_TRUE(c.rec.has_event("Doing Diffie-Hellman group exchange")) << c.rec.all_events();
    EXPECT_TRUE(c.rec.has_event("Doing Diffie-Hellman key exchange"));
    EXPECT_TRUE(c.rec.fatals.empty());
}

TEST(PeerKex, ZlibBothWays) {
    BRISCA_REQUIRE_PEER("zlib");
    FrontEndScope fe;
    SessionConfig cfg = default_config();
    cfg.Compression = 1;
    Connection c(cfg, peer_port("zlib"));
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return service_accepted(c.ssh); })) << c.rec.all_events();
    EXPECT_TRUE(c.rec.has_event("Initialised zlib (RFC1950) compression")) << c.rec.all_events();
    EXPECT_TRUE(c.rec.has_event("Initialised zlib (RFC1950) decompression"));
}

// The layer above, as the test sees it: packets after the first exchange
// and the user data that reached it. It goes as far as the accepted
// authentication service and no further, so that the login that follows
// does not end the connection while the transport is under test.
struct UpperLayer {
    static UpperLayer* current;
    std::string data;
    std::vector<int> packets;
    static void entry(SshConnection* ssh, const unsigned char* d, int len, int ispkt) {
        if (ispkt) {
            if (current)
                current->packets.push_back(ssh->pktin.type);
            if (!service_accepted(ssh))
                do_ssh2_authconn(ssh, d, len, ispkt);
        } else if (len > 0 && current) {
            current->data.append((const char*)d, (size_t)len);
        }
    }
};
UpperLayer* UpperLayer::current = nullptr;

int count_events(const Recorder& r, const std::string& e) {
    int n = 0;
    for (auto& x : r.events)
        n += x == e;
    return n;
}

TEST(PeerKex, ReExchangeKeepsUserDataAndSessionId) {
    BRISCA_REQUIRE_PEER("rekey");
    FrontEndScope fe;
    UpperLayer upper;
    UpperLayer::current = &upper;
    Connection c(default_config(), peer_port("rekey"));
    ASSERT_EQ("", c.error);
    c.ssh->ssh2_upper = UpperLayer::entry;
    ASSERT_TRUE(c.pump_until([&] { return service_accepted(c.ssh); })) << c.rec.all_events();
    unsigned char sid[20];
    std::memcpy(sid, c.ssh->v2_session_id, 20);

    c.send("before ");
    EXPECT_EQ("before ", upper.data);

    // Data offered while the server's re-exchange runs waits for the new keys.
    ASSERT_TRUE(c.pump_until([&] { return c.ssh->kex_in_progress != 0; })) << c.rec.all_events();
    c.send("during");
    EXPECT_EQ("before ", upper.data);
    ASSERT_TRUE(c.pump_until([&] { return !c.ssh->kex_in_progress; }));
    EXPECT_EQ("before during", upper.data);

    // A second re-exchange, then the new keys carry a request both ways.
    ASSERT_TRUE(c.pump_until([&] { return count_events(c.rec, "Server initiated key re-exchange") == 2 &&
                                          !c.ssh->kex_in_progress; }))
        << c.rec.all_events();
    EXPECT_EQ(0, std::memcmp(sid, c.ssh->v2_session_id, 20));
    EXPECT_EQ(1, count_events(c.rec, "Host key fingerprint is:"));
    ssh2_packet_init(c.ssh, 50);  // a "none" authentication request
    ssh2_packet_add_string(c.ssh, "brisca");
    ssh2_packet_add_string(c.ssh, "ssh-connection");
    ssh2_packet_add_string(c.ssh, "none");
    ssh2_send_now(c.ssh);
    ASSERT_TRUE(c.pump_until([&] { return !upper.packets.empty() && upper.packets.back() == 51; }))
        << c.rec.all_events();
    EXPECT_TRUE(c.rec.fatals.empty());
}

TEST(PeerKex, UnknownMessagesDoNotEndTheSession) {
    BRISCA_REQUIRE_PEER("junk");
    FrontEndScope fe;
    UpperLayer upper;
    UpperLayer::current = &upper;
    Connection c(default_config(), peer_port("junk"));
    ASSERT_EQ("", c.error);
    c.ssh->ssh2_upper = UpperLayer::entry;
    ASSERT_TRUE(c.pump_until([&] { return count_events(c.rec, "Server initiated key re-exchange") == 1 &&
                                          !c.ssh->kex_in_progress; }))
        << c.rec.all_events();
    EXPECT_TRUE(c.rec.has_event("Remote debug message: remote debug text")) << c.rec.all_events();
    EXPECT_TRUE(c.rec.fatals.empty());
    EXPECT_NE(SSH_STATE_CLOSED, c.ssh->state);
}

}  // namespace
