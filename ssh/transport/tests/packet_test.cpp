// The binary packet layer: what goes on the wire, and a sender and a
// receiver with the same keys talking to each other.
#include "ssh_test_harness.h"

#include "transport/packet_secrets.h"
#include "transport/ssh_version.h"
#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/mac.h"

using namespace brisca_test;

namespace {

// Reads four bytes as a big-endian number. Each goes through unsigned char first, because a plain
// char of 0x80 or more may be negative and would sign-extend into the higher bits. There is no
// range check, so the caller makes sure that at + 4 lies within the string.
uint32_t get32(const std::string& s, size_t at) {
    return (uint32_t)(unsigned char)s[at] << 24 | (uint32_t)(unsigned char)s[at + 1] << 16 |
           (uint32_t)(unsigned char)s[at + 2] << 8 | (unsigned char)s[at + 3];
}

// What the protocol handler of a receiving connection saw.
struct Received {
    // Grows in step with payloads: record_packet appends to both, so one index names the same
    // packet in each.
    std::vector<int> types;
    std::vector<std::string> payloads;  // after the message number
};
// The protocol handler gets only the connection, so it finds the running test's record through
// this pointer. The record is a local of the test, which sets the pointer before feeding and
// clears it afterwards. While it is null, packets are dropped unrecorded.
Received* g_received = nullptr;

// Stands in for the layer above the packet reader. Calls that do not carry a packet are ignored.
void record_packet(SshConnection* ssh, const unsigned char*, int, int ispkt) {
    if (!ispkt || !g_received)
        return;
    g_received->types.push_back(ssh->pktin.type);
    // The SSH-1 body already starts after the type. The SSH-2 buffer still holds its header, and
    // pktin.length counts it: 4 length bytes, 1 padding count and 1 type. A body of "abc"
    // therefore has a length of 9, and the 3 bytes from offset 6 are kept.
    if (ssh->version == 1)
        g_received->payloads.push_back(std::string((const char*)ssh->pktin.body, (size_t)ssh->pktin.length));
    else
        g_received->payloads.push_back(std::string((const char*)ssh->pktin.data + 6, (size_t)ssh->pktin.length - 6));
}

// A connection past its version exchange, for SSH-2 or SSH-1.
void past_version_exchange(Scripted& s, int version) {
    s.ssh->version = version;
    s.ssh->state = SSH_STATE_SESSION_OPEN;
    s.ssh->ssh_gotdata_crstate = 2;
    s.ssh->s_rdpkt = version == 2 ? ssh2_read_packet : ssh1_read_packet;
    // Packets that the transport layer does not handle itself end up in the recorder, so no key
    // exchange or login starts.
    s.ssh->protocol = record_packet;
}

// A null pointer or false leaves that stage as the connection already has it, so Keys{} with
// nothing set means plain packets.
struct Keys {
    const CipherAlgorithm* cipher = nullptr;
    const MacAlgorithm* mac = nullptr;
    bool zlib = false;
};

// Both ends of one direction get the same keys.
void install(SshConnection* sender, SshConnection* receiver, const Keys& k) {
    // The load functions take no length and read as much as their algorithm needs, so the arrays
    // are longer than the longest key used here, the 32 bytes of AES-256. The values are arbitrary
    // but fixed, and wrap at 256: key[36] is 253 and key[37] is 4.
    unsigned char key[40], iv[40], mackey[40];
    for (int i = 0; i < 40; i++) {
        key[i] = (unsigned char)(i * 7 + 1);
        iv[i] = (unsigned char)(i * 13 + 5);
        mackey[i] = (unsigned char)(i * 3 + 9);
    }
    if (k.cipher) {
        sender->cscipher = k.cipher;
        sender->cs_cipher_ctx = k.cipher->new_context();
        k.cipher->load_key(sender->cs_cipher_ctx, key);
        k.cipher->load_iv(sender->cs_cipher_ctx, iv);
        receiver->sccipher = k.cipher;
        receiver->sc_cipher_ctx = k.cipher->new_context();
        k.cipher->load_key(receiver->sc_cipher_ctx, key);
        k.cipher->load_iv(receiver->sc_cipher_ctx, iv);
    }
    if (k.mac) {
        sender->csmac = k.mac;
        sender->cs_mac_ctx = k.mac->new_context();
        k.mac->load_key(sender->cs_mac_ctx, mackey);
        receiver->scmac = k.mac;
        receiver->sc_mac_ctx = k.mac->new_context();
        k.mac->load_key(receiver->sc_mac_ctx, mackey);
    }
    // The two ends differ here: the sender needs a compressor and the receiver a decompressor.
    // Their state runs on from packet to packet, so the packets must be read in the order in which
    // they were sent.
    if (k.zlib) {
        sender->cscomp = &ssh_zlib;
        sender->cs_comp_ctx = ssh_zlib.compress_init();
        receiver->sccomp = &ssh_zlib;
        receiver->sc_comp_ctx = ssh_zlib.decompress_init();
    }
}

// Builds and sends one packet with the body appended as it is, without a length word; a caller who
// wants an SSH string wraps it first. During a key exchange a message of the upper layers is held
// instead of written.
void send_packet(SshConnection* ssh, int type, const std::string& body) {
    ssh2_packet_init(ssh, type);
    ssh2_packet_add_bytes(ssh, body.data(), (int)body.size());
    ssh2_send_now(ssh);
}

// Length word, padding count, type, body and padding together must fill whole 8-byte units, with
// at least 4 bytes of padding. An empty body has 6 bytes before padding and gets 10, making 16.
// With 6 body bytes the padding is 4, the least; with 7 there are 13 bytes, 3 would be too few, so
// it is 11, the most.
TEST(Ssh2Packet, PaddingWithoutCipher) {
    Scripted s;
    for (int n = 0; n < 40; n++) {
        send_packet(s.ssh, 94, std::string((size_t)n, 'x'));
        std::string w = s.take();
        ASSERT_EQ(0u, w.size() % 8) << n;
        unsigned pad = (unsigned char)w[4];
        EXPECT_GE(pad, 4u);
        EXPECT_LE(pad, 11u);
        // The length word does not count its own four bytes.
        EXPECT_EQ(w.size() - 4, get32(w, 0));
        // The 1 is the type byte; the 5 is the length word and the padding count.
        EXPECT_EQ((size_t)n + 1 + pad + 5, w.size());
        EXPECT_EQ((uint32_t)n + 1, s.ssh->v2_outgoing_sequence);  // counts from the first packet
    }
}

// The same sum as without a cipher, but in units of 16: 6 body bytes give 12 + 4 = 16, and 7 give
// 13 + 19 = 32. The second connection is there only because install() needs a receiver.
TEST(Ssh2Packet, PaddingWithA16ByteBlockCipher) {
    Scripted a, b;
    install(a.ssh, b.ssh, Keys{&cipher_aes128_cbc, nullptr, false});
    // A separate decrypting context, loaded with the same key and IV formulas as in install(); the
    // two must be changed together. It lives across the whole loop because CBC chains each packet
    // to the one before, so every packet has to pass through it once and in order.
    void* dec = cipher_aes128_cbc.new_context();
    unsigned char key[40], iv[40];
    for (int i = 0; i < 40; i++) {
        key[i] = (unsigned char)(i * 7 + 1);
        iv[i] = (unsigned char)(i * 13 + 5);
    }
    cipher_aes128_cbc.load_key(dec, key);
    cipher_aes128_cbc.load_iv(dec, iv);
    for (int n = 0; n < 40; n++) {
        send_packet(a.ssh, 94, std::string((size_t)n, 'y'));
        std::string w = a.take();
        ASSERT_EQ(0u, w.size() % 16) << n;
        // With no MAC installed the whole output is ciphertext, so it can be decrypted in one go,
        // length word included.
        cipher_aes128_cbc.decrypt(dec, (unsigned char*)&w[0], w.size());
        unsigned pad = (unsigned char)w[4];
        EXPECT_GE(pad, 4u) << n;
        EXPECT_LE(pad, 19u) << n;
        EXPECT_EQ((size_t)n + 1 + pad + 5, w.size());
    }
    cipher_aes128_cbc.release_context(dec);
}

// Every cipher with every MAC, with and without compression: what one end
// sends, the other reads back, packet for packet, across many packets.
TEST(Ssh2Packet, LoopbackEveryCipherAndMac) {
    const CipherAlgorithm* ciphers[] = {nullptr, &cipher_3des_cbc, &cipher_des_cbc, &cipher_blowfish_cbc,
                                        &cipher_aes128_cbc, &cipher_aes192_cbc, &cipher_aes256_cbc};
    // A null entry installs no MAC at all, while mac_none is an algorithm object that goes through
    // the same calls as the real ones.
    const MacAlgorithm* macs[] = {nullptr, &mac_hmac_sha1, &mac_hmac_sha1_short_key, &mac_hmac_md5, &mac_none};
    for (const CipherAlgorithm* c : ciphers) {
        for (const MacAlgorithm* m : macs) {
            for (bool z : {false, true}) {
                SCOPED_TRACE(std::string(c ? c->name : "no cipher") + " " + (m ? m->name : "no MAC") +
                             (z ? " zlib" : ""));
                Scripted a, b;
                past_version_exchange(b, 2);
                install(a.ssh, b.ssh, Keys{c, m, z});
                Received got;
                g_received = &got;
                std::vector<std::string> bodies;
                // The sizes go up and then wrap: i = 8 gives 296 and i = 9 gives 333 % 300 = 33.
                // With "end" added, the bodies run from 3 to 299 bytes, and each has its own
                // letter, so a swapped packet shows.
                for (int i = 0; i < 12; i++)
                    bodies.push_back(std::string((size_t)(i * 37 % 300), (char)('a' + i)) + "end");
                for (auto& body : bodies)
                    send_packet(a.ssh, 94, body);
                // All twelve packets arrive as one run of bytes, so the reader has to find each
                // boundary itself.
                b.feed(a.take());
                // Cleared before the assertions, because a failing ASSERT leaves the function and
                // the pointer would outlive the record.
                g_received = nullptr;
                ASSERT_EQ(bodies.size(), got.payloads.size()) << (b.rec.fatals.empty() ? "" : b.rec.fatals[0]);
                for (size_t i = 0; i < bodies.size(); i++) {
                    EXPECT_EQ(94, got.types[i]);
                    EXPECT_EQ(bodies[i], got.payloads[i]);
                }
                // The sequence number goes into each MAC, so both ends have to count alike; here
                // both stand at 12.
                EXPECT_EQ(a.ssh->v2_outgoing_sequence, b.ssh->ssh2_rdpkt.incoming_sequence);
            }
        }
    }
}

// Fed singly, the bytes make the reader stop and go on inside the length word, the cipher blocks
// and the MAC. A wrong resumption would upset decryption or the MAC, and fewer than five packets
// would come through.
TEST(Ssh2Packet, ReaderResumesAtEveryByte) {
    Scripted a, b;
    past_version_exchange(b, 2);
    install(a.ssh, b.ssh, Keys{&cipher_aes256_cbc, &mac_hmac_sha1, true});
    for (int i = 0; i < 5; i++)
        send_packet(a.ssh, 94, std::string(100 + i, 'q'));
    std::string w = a.take();
    Received got;
    g_received = &got;
    for (char ch : w)
        b.feed(std::string(1, ch));
    g_received = nullptr;
    EXPECT_EQ(5u, got.types.size());
}

TEST(Ssh2Packet, WrongMacIsFatal) {
    Scripted a, b;
    past_version_exchange(b, 2);
    install(a.ssh, b.ssh, Keys{&cipher_aes128_cbc, &mac_hmac_md5, false});
    send_packet(a.ssh, 94, "data");
    std::string w = a.take();
    // The MAC follows the ciphertext, so this flip leaves the length and the contents intact and
    // only the comparison fails.
    w[w.size() - 1] ^= 1;  // the last byte of the MAC
    b.feed(w);
    ASSERT_EQ(1u, b.rec.fatals.size());
    EXPECT_EQ("Incorrect MAC received on packet", b.rec.fatals[0]);
    EXPECT_EQ(SSH_STATE_CLOSED, b.ssh->state);
}

// No cipher is installed, so the reader takes the length words as written. In the third case 12
// bytes less the padding count and 12 of padding leave -1 for the payload. In the fourth, 4 + 2
// bytes do not fill the smallest block of 8.
TEST(Ssh2Packet, HostileLengthsAreGarbled) {
    const std::string cases[] = {
        be32(0x80000000u) + std::string(1, 4) + std::string(3, 0),  // top bit set
        be32(0x7FFFFFF0u) + std::string(1, 4) + std::string(3, 0),  // beyond the limit
        be32(12) + std::string(1, 12) + std::string(3, 0),          // padding eats the packet
        be32(2) + std::string(1, 0) + std::string(3, 0),            // shorter than a block
    };
    for (const std::string& c : cases) {
        Scripted b;
        past_version_exchange(b, 2);
        // The zeros supply more than the small lengths ask for, so the third and fourth cases
        // cannot just be waiting for data. The single fatal error also shows that the bytes left
        // over are not read as further packets once the connection is closed.
        b.feed(c + std::string(64, 0));
        ASSERT_EQ(1u, b.rec.fatals.size());
        EXPECT_EQ("Incoming packet was garbled on decryption", b.rec.fatals[0]);
        EXPECT_EQ(SSH_STATE_CLOSED, b.ssh->state);
    }
}

TEST(Ssh2Packet, UnknownMessageIsAnsweredAndSkipped) {
    Scripted b;
    past_version_exchange(b, 2);
    Received got;
    g_received = &got;
    b.feed(plain_packet(std::string(1, (char)2) + sshstr("x")) +  // ignore: sequence 0
           plain_packet(std::string(1, (char)7) + "whatever") +    // unknown: sequence 1
           plain_packet(std::string(1, (char)94) + be32(0) + sshstr("after")));
    g_received = nullptr;
    std::vector<std::string> out = plain_payloads(b.take());
    ASSERT_EQ(1u, out.size());
    // Message 3 is the "unimplemented" reply and carries the sequence number of the refused
    // packet. It is 1 because the ignore message was counted too, though it got no answer.
    EXPECT_EQ(std::string(1, (char)3) + be32(1), out[0]);
    ASSERT_EQ(1u, got.types.size());  // the session goes on with the next packet
    EXPECT_EQ(94, got.types[0]);
    EXPECT_TRUE(b.rec.fatals.empty());
}

TEST(Ssh2Packet, DisconnectMessages) {
    // Reasons 0 and 16 lie just outside the range of named reasons, 1 to 15, and test both ends of
    // the name lookup.
    struct Case {
        uint32_t reason;
        std::string text;
        const char* event;
        std::string fatal;
    } cases[] = {
        {2, "bye", "Received disconnect message (SSH_DISCONNECT_PROTOCOL_ERROR)",
         "Server sent disconnect message\ntype 2 (SSH_DISCONNECT_PROTOCOL_ERROR):\n\"bye\""},
        {11, "by application", "Received disconnect message (SSH_DISCONNECT_BY_APPLICATION)",
         "Server sent disconnect message\ntype 11 (SSH_DISCONNECT_BY_APPLICATION):\n\"by application\""},
        {0, "zero", "Received disconnect message (unknown type 0)",
         "Server sent disconnect message\ntype 0 (unknown):\n\"zero\""},
        {16, "sixteen", "Received disconnect message (unknown type 16)",
         "Server sent disconnect message\ntype 16 (unknown):\n\"sixteen\""},
    };
    for (const Case& c : cases) {
        Scripted b;
        past_version_exchange(b, 2);
        b.feed(plain_packet(std::string(1, (char)1) + be32(c.reason) + sshstr(c.text) + sshstr("en")));
        EXPECT_TRUE(b.rec.has_event(c.event)) << b.rec.all_events();
        EXPECT_TRUE(b.rec.has_event("Disconnection message text: " + c.text));
        ASSERT_EQ(1u, b.rec.fatals.size());
        EXPECT_EQ(c.fatal, b.rec.fatals[0]);
        EXPECT_EQ(SSH_STATE_CLOSED, b.ssh->state);
    }
    // A text whose declared length runs past the packet is not read.
    Scripted b;
    past_version_exchange(b, 2);
    // The text declares 5000 bytes and holds 5. The disconnect is still reported with its reason,
    // but with an empty text.
    b.feed(plain_packet(std::string(1, (char)1) + be32(2) + be32(5000) + "short"));
    ASSERT_EQ(1u, b.rec.fatals.size());
    EXPECT_EQ("Server sent disconnect message\ntype 2 (SSH_DISCONNECT_PROTOCOL_ERROR):\n\"\"", b.rec.fatals[0]);
}

TEST(Ssh2Packet, DebugMessagesAreLoggedAndCut) {
    Scripted b;
    past_version_exchange(b, 2);
    b.feed(plain_packet(std::string(1, (char)4) + std::string(1, 1) + sshstr(std::string(600, 'd')) + sshstr("")));
    ASSERT_EQ(1u, b.rec.events.size());
    // The prefix is 22 characters long, so the 600 are cut to 489 and the whole line comes to 511.
    EXPECT_EQ("Remote debug message: " + std::string(489, 'd'), b.rec.events[0]);
    // A declared length beyond the packet logs nothing rather than reading on.
    Scripted c;
    past_version_exchange(c, 2);
    c.feed(plain_packet(std::string(1, (char)4) + std::string(1, 1) + be32(9000) + "abc"));
    EXPECT_TRUE(c.rec.events.empty());
    EXPECT_TRUE(c.rec.fatals.empty());
}

TEST(Ssh2Packet, FieldReaders) {
    Scripted b;
    past_version_exchange(b, 2);
    Received got;
    g_received = &got;
    b.feed(plain_packet(std::string(1, (char)94) + be32(7) + std::string(1, 1) + sshstr("abc") + be32(100) + "xy"));
    g_received = nullptr;
    ASSERT_EQ(1u, got.types.size());
    // The last packet stays in pktin after feed() returns, so its fields can be read here.
    // Position 6 is the first byte after the length word, the padding count and the type.
    b.ssh->pktin.position = 6;
    EXPECT_EQ(7u, ssh2_packet_get_uint32(b.ssh));
    EXPECT_EQ(1, ssh2_packet_get_bool(b.ssh));
    const char* p;
    int len;
    ssh2_packet_get_string(b.ssh, &p, &len);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("abc", std::string(p, (size_t)len));
    ssh2_packet_get_string(b.ssh, &p, &len);  // declares 100, holds 2
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(100, len);
    // The failed string read has moved past its length word, leaving just "xy". Had it stepped
    // back, this would return the 100 again.
    EXPECT_EQ(0u, ssh2_packet_get_uint32(b.ssh));  // too few bytes left
    // With no room for a length word the length is 0, unlike the string above, whose declared
    // length was reported although its bytes were missing.
    ssh2_packet_get_string(b.ssh, &p, &len);
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(0, len);
}

TEST(Ssh2Packet, NegativeMpintIsFatal) {
    Scripted b;
    past_version_exchange(b, 2);
    Received got;
    g_received = &got;
    // An mpint is in two's complement, so the top bit of 0x80 makes this value negative.
    b.feed(plain_packet(std::string(1, (char)94) + sshstr("\x80\x01")));
    g_received = nullptr;
    b.ssh->pktin.position = 6;
    EXPECT_EQ(nullptr, ssh2_packet_get_mpint(b.ssh));
    ASSERT_EQ(1u, b.rec.fatals.size());
    EXPECT_EQ("internal error: Can't handle negative mpints", b.rec.fatals[0]);
}

// The wire form is the shortest one: leading zeros go, but one is kept or added when the next byte
// has its top bit set, or the value would read as negative. So 00 00 12 34 becomes 12 34, while 00
// ff 00 stays as it is. The literals are given their lengths because they contain NUL bytes.
TEST(Ssh2Packet, MpintForm) {
    struct Case {
        std::string bytes;  // big-endian value
        std::string wire;
    } cases[] = {
        {std::string("\x7f", 1), std::string("\x7f", 1)},
        {std::string("\x80", 1), std::string("\x00\x80", 2)},
        {std::string("\x00\x00\x12\x34", 4), std::string("\x12\x34", 2)},
        {std::string("\x00\xff\x00", 3), std::string("\x00\xff\x00", 3)},
    };
    for (const Case& c : cases) {
        Bignum b = bignum_from_big_endian((const unsigned char*)c.bytes.data(), c.bytes.size());
        int len;
        unsigned char* p = ssh2_mpint_bytes(b, &len);
        EXPECT_EQ(c.wire, std::string((const char*)p, (size_t)len));
        // The encoded bytes belong to the caller and are freed apart from the number.
        safe_free(p);
        bignum_free(b);
    }
}

TEST(Ssh2Packet, DeferredPacketsGoOutInOneWrite) {
    Scripted s;
    send_packet(s.ssh, 2, "");
    s.take();
    ssh2_packet_init(s.ssh, 50);
    ssh2_defer_packet(s.ssh);
    ssh2_packet_init(s.ssh, 2);
    ssh2_defer_packet(s.ssh);
    // Both packets are finished by now, but nothing is written until ssh_send_deferred().
    EXPECT_EQ("", s.take());
    ssh_send_deferred(s.ssh);
    std::vector<std::string> out = plain_payloads(s.take());
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(50, out[0][0]);
    EXPECT_EQ(2, out[1][0]);
    EXPECT_EQ(nullptr, s.ssh->deferred_send_data);
}

// Message 94 belongs to a layer above the transport and is kept back; message 21, which ends a key
// exchange, must pass or the exchange could not finish. The held packet comes out whole although
// another was built after it.
TEST(Ssh2Packet, LayersAboveWaitDuringAKeyExchange) {
    Scripted s;
    s.ssh->kex_in_progress = 1;
    send_packet(s.ssh, 94, "held");
    send_packet(s.ssh, 21, "");  // transport messages go at once
    std::vector<std::string> out = plain_payloads(s.take());
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(21, out[0][0]);
    s.ssh->kex_in_progress = 0;
    ssh2_release_held_packets(s.ssh);
    out = plain_payloads(s.take());
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(std::string(1, (char)94) + "held", out[0]);
}

// The integer is filled up with leading zeros to the modulus size. The modulus is stored in 5
// bytes, but its leading zero does not count, so the 2-byte integer gets two zeros. The inner and
// the outer length words grow with it. Without the bug flag the signature goes in unchanged.
TEST(Ssh2Packet, RsaSignaturePaddedForBuggyServers) {
    // A key blob with a 4-byte modulus (one leading zero byte) and a
    // signature whose integer is 2 bytes long.
    std::string pk = sshstr("ssh-rsa") + sshstr(std::string("\x01\x00\x01", 3)) +
                     sshstr(std::string("\x00\xc1\x02\x03\x04", 5));
    std::string sig = sshstr("ssh-rsa") + sshstr(std::string("\x05\x06", 2));
    for (bool bug : {false, true}) {
        Scripted s;
        s.ssh->remote_bugs = bug ? BUG_SSH2_RSA_PADDING : 0;
        ssh2_packet_init(s.ssh, 50);
        ssh2_add_signature_blob(s.ssh, (const unsigned char*)pk.data(), (int)pk.size(),
                                (const unsigned char*)sig.data(), (int)sig.size());
        // The packet is read while still being built, before padding or encryption; the 6 bytes
        // skipped are its header.
        std::string added((const char*)s.ssh->pktout.data + 6, (size_t)s.ssh->pktout.length - 6);
        if (bug)
            EXPECT_EQ(sshstr(sshstr("ssh-rsa") + sshstr(std::string("\x00\x00\x05\x06", 4))), added);
        else
            EXPECT_EQ(sshstr(sig), added);
    }
}

// Numbers such as 30, 31, 60 and 61 are used again by different key exchange and login methods, so
// their names depend on the context passed in. Without a fitting context they are "unknown" rather
// than a guess.
TEST(Ssh2Packet, MessageNames) {
    EXPECT_STREQ("SSH2_MSG_KEXINIT", ssh2_message_name(0, 20));
    EXPECT_STREQ("SSH2_MSG_KEXDH_INIT", ssh2_message_name(SSH2_PKTCTX_DHGROUP1, 30));
    EXPECT_STREQ("SSH2_MSG_KEX_DH_GEX_GROUP", ssh2_message_name(SSH2_PKTCTX_DHGEX, 31));
    EXPECT_STREQ("SSH2_MSG_KEX_DH_GEX_REQUEST", ssh2_message_name(SSH2_PKTCTX_DHGEX, 34));
    EXPECT_STREQ("unknown", ssh2_message_name(0, 30));
    EXPECT_STREQ("SSH2_MSG_USERAUTH_PK_OK", ssh2_message_name(SSH2_PKTCTX_PUBLICKEY, 60));
    EXPECT_STREQ("SSH2_MSG_USERAUTH_INFO_REQUEST", ssh2_message_name(SSH2_PKTCTX_KBDINTER, 60));
    EXPECT_STREQ("unknown", ssh2_message_name(SSH2_PKTCTX_PASSWORD, 61));
    EXPECT_STREQ("SSH2_MSG_CHANNEL_FAILURE", ssh2_message_name(0, 100));
    EXPECT_STREQ("SSH1_CMSG_AUTH_CCARD_RESPONSE", ssh1_message_name(72));
    EXPECT_STREQ("unknown", ssh1_message_name(26));
}

// ------------------------------------------------------------ SSH-1

std::string ssh1_plain(int type, const std::string& payload, bool good_crc = true) {
    int len = (int)payload.size() + 5;
    int pad = 8 - len % 8;
    std::string body = std::string((size_t)pad, '\0') + std::string(1, (char)type) + payload;
    uint32_t crc = crc32_of_bytes(body.data(), body.size());
    if (!good_crc)
        crc ^= 1;
    return be32((uint32_t)len) + body + be32(crc);
}

// The payloads of 3 and 11 bytes give lengths of 8 and 16, already aligned, and still get 8 bytes
// of padding. Four bytes give length 9 and padding 7.
TEST(Ssh1Packet, FramingOfShortAndAlignedPackets) {
    struct Case {
        int payload;
        int pad;
    } cases[] = {{0, 3}, {3, 8}, {11, 8}, {4, 7}};
    for (const Case& c : cases) {
        Scripted s;
        s.ssh->version = 1;
        ssh1_send_packet(s.ssh, 16, PKT_DATA, std::string((size_t)c.payload, 'p').data(), c.payload, PKT_END);
        std::string w = s.take();
        uint32_t len = get32(w, 0);
        EXPECT_EQ((uint32_t)c.payload + 5, len);
        EXPECT_EQ((size_t)(4 + c.pad + 1 + c.payload + 4), w.size()) << c.payload;
        EXPECT_EQ(16, w[4 + c.pad]);
        // CRC over padding, type and payload.
        EXPECT_EQ(crc32_of_bytes(w.data() + 4, w.size() - 8), get32(w, w.size() - 4));
    }
}

TEST(Ssh1Packet, ReaderChecksAndTransportMessages) {
    {  // a good packet arrives, one byte at a time
        Scripted b;
        past_version_exchange(b, 1);
        Received got;
        g_received = &got;
        for (char ch : ssh1_plain(17, sshstr("out")))
            b.feed(std::string(1, ch));
        g_received = nullptr;
        ASSERT_EQ(1u, got.types.size());
        EXPECT_EQ(17, got.types[0]);
        EXPECT_EQ(sshstr("out"), got.payloads[0]);
    }
    // The first case has a bad checksum; the next two have a good one but a string of 9 declared
    // bytes with 5 present, and a payload too short for a length word. The last two lengths are
    // refused outright: 3 is below the 5 bytes that type and CRC need, and the other is far too
    // large.
    struct Case {
        std::string stream;
        const char* fatal;
    } cases[] = {
        {ssh1_plain(17, sshstr("x"), false), "Incorrect CRC received on packet"},
        {ssh1_plain(17, be32(9) + "short"), "Received data packet with bogus string length"},
        {ssh1_plain(36, "ab"), "Received data packet with bogus string length"},
        {be32(3) + std::string(12, 0), "Incoming packet was garbled on decryption"},
        {be32(0x40000000u) + std::string(12, 0), "Incoming packet was garbled on decryption"},
    };
    for (const Case& c : cases) {
        Scripted b;
        past_version_exchange(b, 1);
        b.feed(c.stream);
        ASSERT_EQ(1u, b.rec.fatals.size()) << c.fatal;
        EXPECT_EQ(c.fatal, b.rec.fatals[0]);
    }
}

TEST(Ssh1Packet, DisconnectDebugAndIgnore) {
    Scripted b;
    past_version_exchange(b, 1);
    Received got;
    g_received = &got;
    // The disconnect comes last because it ends the connection. The transport layer handles all
    // three messages itself, so none reaches the recorder.
    b.feed(ssh1_plain(32, sshstr("ignored")) + ssh1_plain(36, sshstr(std::string(600, 'g'))) +
           ssh1_plain(1, sshstr(std::string(300, 'z'))));
    g_received = nullptr;
    EXPECT_TRUE(got.types.empty());
    EXPECT_TRUE(b.rec.has_event("Remote debug message: " + std::string(480, 'g')));
    // The report is cut to 200 characters on its way; the event log keeps
    // the whole text, itself cut to 231 bytes.
    ASSERT_EQ(1u, b.rec.fatals.size());
    EXPECT_TRUE(b.rec.has_event("Server sent disconnect message:\n\"" + std::string(231, 'z') + "\""));
}

TEST(Ssh1Packet, LoopbackWithCipherAndCompression) {
    const Ssh1Cipher* ciphers[] = {nullptr, &ssh1_cipher_3des, &ssh1_cipher_des, &ssh1_cipher_blowfish};
    for (const Ssh1Cipher* c : ciphers) {
        for (bool z : {false, true}) {
            Scripted a, b;
            past_version_exchange(b, 1);
            a.ssh->version = 1;
            unsigned char key[32];
            for (int i = 0; i < 32; i++)
                key[i] = (unsigned char)(i * 11 + 3);
            if (c) {
                // SSH-1 keeps one cipher for the connection rather than one per direction. Each
                // end still needs its own context, as one encrypts while the other decrypts.
                a.ssh->cipher = b.ssh->cipher = c;
                a.ssh->v1_cipher_ctx = c->new_context();
                b.ssh->v1_cipher_ctx = c->new_context();
                c->load_session_key(a.ssh->v1_cipher_ctx, key);
                c->load_session_key(b.ssh->v1_cipher_ctx, key);
            }
            if (z) {
                // The flag turns compression on and the contexts do the work, so both ends need
                // both set before the first packet.
                a.ssh->v1_compressing = b.ssh->v1_compressing = 1;
                a.ssh->cs_comp_ctx = zlib_compress_init();
                b.ssh->sc_comp_ctx = zlib_decompress_init();
            }
            Received got;
            g_received = &got;
            for (int i = 0; i < 6; i++) {
                // The texts are 1, 41 and so on up to 201 bytes long and hold no NUL, since
                // PKT_STR takes a C string and sends it with a length word.
                std::string text(40 * i + 1, (char)('k' + i));
                ssh1_send_packet(a.ssh, 17, PKT_STR, text.c_str(), PKT_END);
            }
            b.feed(a.take());
            g_received = nullptr;
            ASSERT_EQ(6u, got.types.size()) << (b.rec.fatals.empty() ? "" : b.rec.fatals[0]);
            for (int i = 0; i < 6; i++)
                EXPECT_EQ(sshstr(std::string((size_t)(40 * i + 1), (char)('k' + i))), got.payloads[i]);
        }
    }
}

}  // namespace

namespace {

// Puts a big-endian length word in front of the bytes: "s3cret" becomes 0, 0, 0, 6 and the six
// letters.
std::string ssh_string(const std::string& s) {
    std::string out(4, '\0');
    uint32_t n = (uint32_t)s.size();
    out[0] = (char)(n >> 24), out[1] = (char)(n >> 16), out[2] = (char)(n >> 8), out[3] = (char)n;
    return out + s;
}

// The bytes of the payload that the places cover.
std::string covered(const std::string& payload, const LogBlank* b, int n) {
    std::string out;
    for (int i = 0; i < n; i++)
        out += payload.substr((size_t)b[i].offset, (size_t)b[i].length) + "|";
    return out;
}

}  // namespace

// The secrets of outgoing packets are found for the packet log to blank:
// the password (and a new one), every keyboard-interactive answer, the
// SSH-1 answers; nothing else, and a cut packet is blanked to its end.
TEST(PacketSecrets, PasswordsAndAnswersAreFound) {
    // Every login request starts with the user name and the service; the method and its own fields
    // follow.
    const std::string head = ssh_string("ana") + ssh_string("ssh-connection");
    // The byte after "password" tells whether a new password follows the old one. In the third
    // case the password declares 9 bytes but holds 3, and the blanked place then starts at the
    // length word itself and runs to the end of the packet. Requests without a secret, and an
    // answer list with a count of 0, must give no places.
    struct Case {
        int version, type;
        std::string payload;
        std::string secrets;
    } cases[] = {
        {2, 50, head + ssh_string("password") + '\0' + ssh_string("s3cret"), "s3cret|"},
        {2, 50, head + ssh_string("password") + '\1' + ssh_string("old") + ssh_string("new"), "old|new|"},
        {2, 50, head + ssh_string("password") + '\0' + std::string("\0\0\0\x09s3c", 7),
         std::string("\0\0\0\x09s3c|", 8)},
        {2, 50, head + ssh_string("keyboard-interactive") + ssh_string("") + ssh_string(""), ""},
        {2, 50, head + ssh_string("publickey") + '\0' + ssh_string("ssh-rsa") + ssh_string("blob"), ""},
        {2, 61, std::string("\0\0\0\x02", 4) + ssh_string("pw") + ssh_string("code"), "pw|code|"},
        {2, 61, std::string("\0\0\0\x00", 4), ""},
        {2, 5, ssh_string("ssh-userauth"), ""},
        {1, 9, ssh_string("s3cret"), "s3cret|"},
        {1, 41, ssh_string("answer"), "answer|"},
        {1, 72, ssh_string("answer"), "answer|"},
        {1, 4, ssh_string("ana"), ""},
    };
    for (const Case& c : cases) {
        LogBlank b[8];
        const unsigned char* p = (const unsigned char*)c.payload.data();
        // The version picks the scanner, as the two protocols number their messages differently.
        // The 8 is the room in the array, and the result is the number of places filled in.
        int n = c.version == 2 ? ssh2_packet_secrets(c.type, p, (int)c.payload.size(), b, 8)
                               : ssh1_packet_secrets(c.type, p, (int)c.payload.size(), b, 8);
        EXPECT_EQ(c.secrets, covered(c.payload, b, n)) << c.version << "/" << c.type;
    }
}
