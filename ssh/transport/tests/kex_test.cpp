// SSH-2 key exchange with the test playing the server: our KEXINIT, the
// negotiation, the group exchange request, key derivation and the failures
// on unexpected or hostile answers.
#include "ssh_test_harness.h"

#include "transport/ssh_version.h"
#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/mac.h"
#include "crypto/pubkey.h"

using namespace brisca_test;

namespace {

// Each test drives a client connection by feeding it bytes, then checks what it sent, which
// algorithms it settled on and what the recorder noted. The server's identification line has to go
// in first; only then are binary packets understood, and they are built unencrypted because no
// exchange here gets as far as new keys. The payload builders and the list parser turn both
// directions into plain strings. Key derivation and the name list search are called directly,
// without an exchange.
const char* kGroup1 = "diffie-hellman-group1-sha1";
const char* kGex = "diffie-hellman-group-exchange-sha1";

// A scripted connection that has read the server's line and sent its own.
struct Kex : Scripted {
    explicit Kex(const SessionConfig& cfg = default_config(), const char* server = "SSH-2.0-srv\r\n")
        : Scripted(cfg) {
        feed(server);
        // Drops our identification line, which is text and not a packet. Our KEXINIT goes out only
        // once the server's first packet arrives, so packets() later finds it at index 0.
        take();
    }
    std::vector<std::string> packets() { return plain_payloads(take()); }
    // The choice is zeroed before it is filled in, so a test can check a pointer for null before
    // following it.
    Ssh2KexChoice choice() {
        Ssh2KexChoice c{};
        ssh2_kex_choice(ssh, &c);
        return c;
    }
};

// The name lists of a KEXINIT payload.
std::vector<std::string> name_lists(const std::string& payload) {
    std::vector<std::string> lists;
    // Skips the message type byte and the 16-byte cookie.
    size_t at = 17;
    // A KEXINIT carries ten lists: key exchange, host key, then cipher, MAC, compression and
    // language, two of each. A payload that ends early gives fewer lists, so callers check the
    // count before indexing.
    for (int i = 0; i < 10 && at + 4 <= payload.size(); i++) {
        // Each byte goes through unsigned char so that values from 0x80 up are not sign-extended,
        // and the top ones are widened before the shift.
        uint32_t n = (uint32_t)(unsigned char)payload[at] << 24 | (uint32_t)(unsigned char)payload[at + 1] << 16 |
                     (uint32_t)(unsigned char)payload[at + 2] << 8 | (unsigned char)payload[at + 3];
        lists.push_back(payload.substr(at + 4, n));
        // Steps over the length and the text: a list "none" at 17 puts the next one at 17 + 4 + 4
        // = 25.
        at += 4 + n;
    }
    return lists;
}

TEST(KexInit, OurOffer) {
    struct Case {
        // The preference order by number. The expected lists show 3 standing for the AES names, 2
        // for blowfish, 1 for 3des and 4 for des; 0 is the warning marker and adds no name. Number
        // 4 yields a name only when des is set, so the first case offers no des-cbc although 4 is
        // in its order.
        std::vector<int> order;
        int des;
        int compression;
        unsigned bugs;
        const char* kex;
        const char* ciphers;
        // The preferred method is put in front of the fixed "zlib,none", which is why one name
        // appears twice.
        const char* comp;
    } cases[] = {
        {{3, 2, 1, 0, 4}, 0, 0, 0, "diffie-hellman-group-exchange-sha1,diffie-hellman-group1-sha1",
         "aes256-cbc,rijndael256-cbc,rijndael-cbc@lysator.liu.se,aes192-cbc,rijndael192-cbc,aes128-cbc,"
         "rijndael128-cbc,blowfish-cbc,3des-cbc",
         "none,zlib,none"},
        {{1, 4, 0, 3, 2}, 1, 1, BUG_SSH2_DH_GEX, "diffie-hellman-group1-sha1",
         "3des-cbc,des-cbc,aes256-cbc,rijndael256-cbc,rijndael-cbc@lysator.liu.se,aes192-cbc,rijndael192-cbc,"
         "aes128-cbc,rijndael128-cbc,blowfish-cbc",
         "zlib,zlib,none"},
    };
    for (const Case& c : cases) {
        SessionConfig cfg = default_config();
        for (int i = 0; i < 5; i++)
            cfg.Cipher[i] = c.order[i];
        cfg.SSH2DES = c.des;
        cfg.Compression = c.compression;
        // Setting 0 makes the connection treat the server as having the bug, and group exchange
        // drops out of the offer; 2 keeps it in.
        cfg.BugDHGEx2 = c.bugs & BUG_SSH2_DH_GEX ? 0 : 2;
        Kex k(cfg);
        k.feed(plain_packet(kexinit_payload(kGroup1, "ssh-rsa", "3des-cbc", "hmac-sha1")));
        std::vector<std::string> out = k.packets();
        ASSERT_GE(out.size(), 1u);
        ASSERT_EQ(20, out[0][0]);
        std::vector<std::string> l = name_lists(out[0]);
        ASSERT_EQ(10u, l.size());
        EXPECT_EQ(c.kex, l[0]);
        EXPECT_EQ("ssh-rsa,ssh-dss", l[1]);
        EXPECT_EQ(c.ciphers, l[2]);
        EXPECT_EQ(c.ciphers, l[3]);
        EXPECT_EQ("hmac-sha1,hmac-md5,none", l[4]);
        EXPECT_EQ(l[4], l[5]);
        EXPECT_EQ(c.comp, l[6]);
        EXPECT_EQ(c.comp, l[7]);
        EXPECT_EQ("", l[8]);
        EXPECT_EQ("", l[9]);
        // After the lists come a false "first packet follows" flag and a reserved zero word, five
        // zero bytes in all.
        EXPECT_EQ(std::string(1, '\0') + be32(0), out[0].substr(out[0].size() - 5));
    }
}

// Our order is walked until a cipher the server has turns up. If the marker 0 was passed on the
// way, the user is asked. With {1, 0, 3, 2, 4} against "aes192-cbc", 3des is not on offer, the
// marker is passed, and aes192 is found behind it: chosen, but only after confirmation.
TEST(KexNegotiation, CipherWalkAndWarning) {
    struct Case {
        std::vector<int> order;
        int des;
        const char* server;
        const char* chosen;
        bool confirm;
    } cases[] = {
        {{3, 2, 1, 0, 4}, 0, "3des-cbc", "3des-cbc", false},
        {{3, 2, 1, 0, 4}, 1, "des-cbc", "des-cbc", true},
        {{3, 2, 1, 4, 0}, 1, "des-cbc", "des-cbc", false},  // the marker last: never asked
        {{3, 2, 1, 0, 4}, 0, "blowfish-cbc,aes128-cbc", "aes128-cbc", false},
        {{1, 0, 3, 2, 4}, 0, "aes192-cbc,3des-cbc", "3des-cbc", false},
        {{1, 0, 3, 2, 4}, 0, "aes192-cbc", "aes192-cbc", true},
        {{3, 2, 1, 0, 4}, 0, "rijndael-cbc@lysator.liu.se", "rijndael-cbc@lysator.liu.se", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        SessionConfig cfg = default_config();
        for (int i = 0; i < 5; i++)
            cfg.Cipher[i] = c.order[i];
        cfg.SSH2DES = c.des;
        Kex k(cfg);
        k.feed(plain_packet(kexinit_payload(kGroup1, "ssh-dss", c.server, "hmac-md5")));
        // The streamed text is evaluated only when the assertion fails, so fatals[0] is not
        // touched while the list is empty.
        ASSERT_TRUE(k.rec.fatals.empty()) << k.rec.fatals[0];
        Ssh2KexChoice ch = k.choice();
        ASSERT_NE(nullptr, ch.cscipher);
        EXPECT_STREQ(c.chosen, ch.cscipher->name);
        EXPECT_STREQ(c.chosen, ch.sccipher->name);
        EXPECT_EQ(&mac_hmac_md5, ch.csmac);
        if (c.confirm) {
            // The two directions are negotiated separately, so the same cipher is confirmed twice,
            // with direction 1 before direction 2.
            ASSERT_EQ(2u, k.rec.confirmations.size());
            EXPECT_EQ(std::make_pair(std::string(c.chosen), 1), k.rec.confirmations[0]);
            EXPECT_EQ(std::make_pair(std::string(c.chosen), 2), k.rec.confirmations[1]);
        } else {
            EXPECT_TRUE(k.rec.confirmations.empty());
        }
    }
}

TEST(KexNegotiation, RefusedCipherEndsTheConnection) {
    SessionConfig cfg = default_config();
    // The marker comes straight after 3des, so the server's only cipher, aes128, lies behind it
    // and has to be confirmed.
    int order[5] = {1, 0, 3, 2, 4};
    std::copy(order, order + 5, cfg.Cipher);
    Kex k(cfg);
    // Must be set before the feed, because the question is asked while the server's KEXINIT is
    // being processed.
    k.rec.accept_cipher = [](const std::string&, int) { return false; };
    k.feed(plain_packet(kexinit_payload(kGroup1, "ssh-rsa", "aes128-cbc", "hmac-sha1")));
    EXPECT_EQ(SSH_STATE_CLOSED, k.ssh->state);
    ASSERT_EQ(1u, k.rec.confirmations.size());  // the second direction is never asked
}

TEST(KexNegotiation, NothingInCommon) {
    struct Case {
        std::string payload;
        const char* fatal;
    } cases[] = {
        {kexinit_payload(kGroup1, "ssh-rsa", "aes128-ctr,chacha20-poly1305@openssh.com", "hmac-sha1"),
         "Couldn't agree a client-to-server cipher (available: aes128-ctr,chacha20-poly1305@openssh.com)"},
        {kexinit_payload(kGroup1, "ecdsa-sha2-nistp256", "aes128-cbc", "hmac-sha1"),
         "Couldn't agree a host key algorithm (available: ecdsa-sha2-nistp256)"},
        {kexinit_payload(kGroup1, "ssh-rsa", "aes128-cbc", "umac-64@openssh.com"),
         "Couldn't agree a client-to-server MAC (available: umac-64@openssh.com)"},
        {kexinit_payload(kGroup1, "ssh-rsa", "aes128-cbc", "hmac-sha1", "zlib@openssh.com"),
         "Couldn't agree a client-to-server compression method (available: zlib@openssh.com)"},
        {std::string(1, (char)20) + std::string(16, 'c') + sshstr(kGroup1) + sshstr("ssh-rsa"),
         "Couldn't agree a client-to-server cipher (available: (null))"},
        {std::string(1, (char)21), "expected key exchange packet from server"},
    };
    for (const Case& c : cases) {
        Kex k;
        k.feed(plain_packet(c.payload));
        ASSERT_EQ(1u, k.rec.fatals.size()) << c.fatal;
        EXPECT_EQ(c.fatal, k.rec.fatals[0]);
        EXPECT_EQ(SSH_STATE_CLOSED, k.ssh->state);
    }
}

TEST(KexNegotiation, ServerPrefersNothingItListsFirst) {
    // Our order decides, not the server's; the first of our MACs the server
    // has wins; "zlib" is taken from a server that insists on it.
    Kex k;
    // The unknown curve25519 name in front is passed over, and each list the server orders
    // differently from ours shows whose order wins.
    k.feed(plain_packet(kexinit_payload("curve25519-sha256," + std::string(kGroup1), "ssh-dss,ssh-rsa",
                                        "3des-cbc,aes128-cbc", "hmac-md5,hmac-sha1", "zlib")));
    ASSERT_TRUE(k.rec.fatals.empty());
    Ssh2KexChoice ch = k.choice();
    EXPECT_STREQ("aes128-cbc", ch.cscipher->name);
    EXPECT_EQ(&mac_hmac_sha1, ch.csmac);
    EXPECT_EQ(&ssh_zlib, ch.cscomp);
    EXPECT_EQ(&rsa_algorithm, k.ssh->hostkey);
    EXPECT_EQ(&kex_dh_group1_sha1, k.ssh->kex);
    std::vector<std::string> out = k.packets();
    // Our KEXINIT and the first message of the exchange, which follows without waiting for more
    // from the server.
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(30, out[1][0]);  // KEXDH_INIT
    EXPECT_TRUE(k.rec.has_event("Doing Diffie-Hellman key exchange"));
}

TEST(KexNegotiation, HmacBugListIsUsed) {
    // The identification line alone turns the workaround on, so it has to be passed to the
    // constructor. The name on the wire stays hmac-sha1; only the implementation behind it
    // changes.
    Kex k(default_config(), "SSH-2.0-2.1.0 buggy\r\n");
    k.feed(plain_packet(kexinit_payload(kGroup1, "ssh-rsa", "aes128-cbc", "hmac-sha1")));
    EXPECT_EQ(&mac_hmac_sha1_short_key, k.choice().csmac);
}

TEST(KexGroupExchange, RequestSizeFollowsTheCipher) {
    struct Case {
        const char* cipher;
        int des;
        // The preferred group size expected in the request; the minimum and maximum sent are the
        // same for every cipher.
        uint32_t bits;
    } cases[] = {
        {"aes256-cbc", 0, 2048},
        {"3des-cbc", 0, 2048},
        {"aes128-cbc", 0, 1024},
        {"blowfish-cbc", 0, 1024},
        // A 56-bit cipher would want 512 bits: raised to the minimum sent.
        {"des-cbc", 1, 1024},
    };
    for (const Case& c : cases) {
        SessionConfig cfg = default_config();
        cfg.SSH2DES = c.des;
        Kex k(cfg);
        k.feed(plain_packet(kexinit_payload(kGex + std::string(",") + kGroup1, "ssh-rsa", c.cipher, "hmac-sha1")));
        std::vector<std::string> out = k.packets();
        ASSERT_EQ(2u, out.size()) << c.cipher;
        EXPECT_TRUE(k.rec.has_event("Doing Diffie-Hellman group exchange"));
        // The form with minimum, preferred and maximum sizes.
        EXPECT_EQ(std::string(1, (char)34) + be32(1024) + be32(c.bits) + be32(8192), out[1]) << c.cipher;
        // Message 31 is the group under group exchange but the final reply under group 1, so
        // exactly one of the two context flags may be set for a packet to be read correctly.
        EXPECT_EQ(SSH2_PKTCTX_DHGEX, k.ssh->pkt_ctx & (SSH2_PKTCTX_DHGEX | SSH2_PKTCTX_DHGROUP1));
    }
}

TEST(KexGroupExchange, NotOfferedToBuggyServers) {
    SessionConfig cfg = default_config();
    cfg.BugDHGEx2 = 0;
    Kex k(cfg);
    // The server lists group exchange first, yet group 1 is taken because we did not offer the
    // other.
    k.feed(plain_packet(kexinit_payload(kGex + std::string(",") + kGroup1, "ssh-rsa", "aes128-cbc", "hmac-sha1")));
    EXPECT_EQ(&kex_dh_group1_sha1, k.ssh->kex);
    // A server listing only group exchange gets group 1 all the same.
    Kex g;
    // This name matches neither of our methods. Unlike a cipher list without a match, it leaves
    // group 1 selected.
    g.feed(plain_packet(kexinit_payload("something-else", "ssh-rsa", "aes128-cbc", "hmac-sha1")));
    EXPECT_EQ(&kex_dh_group1_sha1, g.ssh->kex);
}

TEST(KexFailures, UnexpectedOrHostileAnswers) {
    std::string kexinit_gex = plain_packet(kexinit_payload(kGex, "ssh-rsa", "aes128-cbc", "hmac-sha1"));
    std::string kexinit_g1 = plain_packet(kexinit_payload(kGroup1, "ssh-rsa", "aes128-cbc", "hmac-sha1"));
    // A 32-bit modulus, far below the 1024 bits we ask for. The leading zero keeps the number
    // positive, and the explicit length is needed because the literal starts with a zero byte.
    std::string small_p = sshstr(std::string("\x00\xff\xff\xff\xff", 5));
    // A modulus of 1024 one bits, paired below with a generator of 0, so that its size is not what
    // gets the group refused.
    std::string big_p = sshstr(std::string(1, '\0') + std::string(128, '\xff'));
    struct Case {
        // The server's KEXINIT and its bad answer in one piece. For group 1 the answers test the
        // server's public value: 1, empty and absent are rejected as invalid. 0x123456 is accepted
        // as a value, so that exchange fails later, at the signature. 0x8001 has its top bit set,
        // which makes it a negative mpint and ends in a different error.
        std::string stream;
        const char* fatal;
    } cases[] = {
        {kexinit_gex + plain_packet(std::string(1, (char)33)), "expected key exchange group packet from server"},
        {kexinit_gex + plain_packet(std::string(1, (char)31) + small_p + sshstr("\x02")),
         "Server sent an unusable Diffie-Hellman group"},
        {kexinit_gex + plain_packet(std::string(1, (char)31) + big_p + sshstr(std::string(1, '\0'))),
         "Server sent an unusable Diffie-Hellman group"},
        {kexinit_g1 + plain_packet(std::string(1, (char)21)), "expected key exchange reply packet from server"},
        {kexinit_g1 + plain_packet(std::string(1, (char)31) + sshstr("blob") + sshstr("\x01") + sshstr("sig")),
         "Server sent an invalid Diffie-Hellman value"},
        {kexinit_g1 + plain_packet(std::string(1, (char)31) + sshstr("blob") + sshstr("") + sshstr("sig")),
         "Server sent an invalid Diffie-Hellman value"},
        {kexinit_g1 + plain_packet(std::string(1, (char)31) + sshstr("blob")),
         "Server sent an invalid Diffie-Hellman value"},
        {kexinit_g1 + plain_packet(std::string(1, (char)31) + sshstr("not a key") + sshstr("\x12\x34\x56") +
                                   sshstr("sig")),
         "Server's host key did not match the signature supplied"},
        {kexinit_g1 + plain_packet(std::string(1, (char)31) + sshstr("blob") + sshstr("\x80\x01") + sshstr("s")),
         "internal error: Can't handle negative mpints"},
    };
    for (const Case& c : cases) {
        Kex k;
        k.feed(c.stream);
        ASSERT_EQ(1u, k.rec.fatals.size()) << c.fatal;
        EXPECT_EQ(c.fatal, k.rec.fatals[0]);
        EXPECT_EQ(SSH_STATE_CLOSED, k.ssh->state);
        // No host key may reach the user or the store before its signature has been verified.
        EXPECT_TRUE(k.rec.hostkeys.empty());
    }
}

TEST(KexDerivation, KeyLettersAndTheDerivationBug) {
    Scripted s;
    unsigned char H[20], sid[20];
    for (int i = 0; i < 20; i++) {
        // H runs from 0 to 19 and the session id from 100 to 119, so mixing the two up would
        // change the hash.
        H[i] = (unsigned char)i;
        sid[i] = (unsigned char)(100 + i);
    }
    // No exchange runs here, so the session id that derivation reads from the connection is put
    // there by hand.
    std::memcpy(s.ssh->v2_session_id, sid, 20);
    // The top bit of 0x81 is set, so as an mpint K needs a zero byte in front: length 4, then 00
    // 81 02 03. Leaving that byte out would give a different key.
    unsigned char kb[3] = {0x81, 0x02, 0x03};
    Bignum K = bignum_from_big_endian(kb, 3);

    // Room for two SHA-1 blocks of 20 bytes, which is how much one call to ssh2_derive_key is
    // checked for.
    unsigned char a[40], b[40], c[40];
    ssh2_derive_key(s.ssh, K, H, 'A', a);
    ssh2_derive_key(s.ssh, K, H, 'B', b);
    EXPECT_NE(0, std::memcmp(a, b, 40));
    // The first block by the book: SHA-1(mpint K, H, letter, session id).
    Sha1State h;
    sha1_init(&h);
    std::string mp = sshstr(std::string("\x00\x81\x02\x03", 4));
    sha1_update(&h, mp.data(), mp.size());
    sha1_update(&h, H, 20);
    sha1_update(&h, "A", 1);
    sha1_update(&h, sid, 20);
    unsigned char want[20];
    sha1_final(&h, want);
    EXPECT_EQ(0, std::memcmp(want, a, 20));
    // The second block continues from the first.
    sha1_init(&h);
    sha1_update(&h, mp.data(), mp.size());
    sha1_update(&h, H, 20);
    // The first block takes the place of the letter and the session id; K and H are hashed again.
    sha1_update(&h, a, 20);
    sha1_final(&h, want);
    EXPECT_EQ(0, std::memcmp(want, a + 20, 20));

    // With this flag K is left out of the hash, as the expected value below shows: H, letter and
    // session id only.
    s.ssh->remote_bugs = BUG_SSH2_DERIVEKEY;
    ssh2_derive_key(s.ssh, K, H, 'A', c);
    EXPECT_NE(0, std::memcmp(a, c, 40));
    sha1_init(&h);
    sha1_update(&h, H, 20);
    sha1_update(&h, "A", 1);
    sha1_update(&h, sid, 20);
    sha1_final(&h, want);
    EXPECT_EQ(0, std::memcmp(want, c, 20));
    bignum_free(K);
}

TEST(KexHelpers, InCommaList) {
    struct Case {
        // The name has to equal a whole element: "aes128-cbc" matches neither a longer name that
        // starts with it nor a shorter one. An empty name matches an empty element, as in "a,,b",
        // and an empty list counts as one empty element.
        const char* name;
        const char* list;
        int result;
    } cases[] = {
        {"zlib", "zlib", 1},
        {"zlib", "zlib@openssh.com,none", 0},
        {"none", "zlib@openssh.com,none", 1},
        {"aes128-cbc", "aes128-cbc-extra,aes128-cb", 0},
        {"a", "b,,a", 1},
        {"", "a,,b", 1},
        {"", "", 1},
        {"x", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, in_comma_list(c.name, c.list, (int)std::strlen(c.list))) << c.name << " in " << c.list;
    // A null name or a null list gives 0, unlike the empty strings above.
    EXPECT_EQ(0, in_comma_list(nullptr, "a", 1));
    EXPECT_EQ(0, in_comma_list("a", nullptr, 0));
    // The list need not be terminated: only its length counts.
    EXPECT_EQ(1, in_comma_list("ab", "abc", 2));
}

}  // namespace
