// The stand-in agent's answers: its key list carries the same public blobs
// that ssh-keygen writes, and its signatures (made by the library's signer)
// verify with openssl. Keys come from ssh-keygen, key files from
// make_key_files.py, so the library checks itself against outside tools.
#include "varudiz_core.h"
#include "agent_reply_reader.h"
#include "util/tests/source_tree.h"

#include "../../crypto/tests/peer_tools.h"
#include "../../crypto/tests/test_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using peer::run;

std::string here() {
    return source_tree_path("ssh/net/tests");
}

std::string slurp(const std::string& path) {
    peer::Bytes b = peer::read_file(path);
    return std::string(b.begin(), b.end());
}

// A DER INTEGER from big-endian magnitude bytes.
std::string der_integer(std::string m) {
    while (m.size() > 1 && m[0] == 0)
        m.erase(0, 1);
    if ((unsigned char)m[0] & 0x80)
        m.insert(0, 1, '\0');
    return std::string(1, '\x02') + (char)m.size() + m;
}

// The modulus of an ssh-rsa public blob, as big-endian magnitude bytes.
std::string rsa_modulus(const std::string& blob) {
    AgentReplyReader r{blob};
    r.str();  // "ssh-rsa"
    r.str();  // e
    std::string n = r.str();
    while (n.size() > 1 && n[0] == 0)
        n.erase(0, 1);
    return n;
}

// An ssh-rsa signature as PKCS#1 wants it: the protocol carries the
// signature's magnitude (a value that happens to begin with a zero byte
// comes a byte short, one signature in 256), openssl takes exactly the
// modulus's length.
std::string pkcs1_signature(std::string s, size_t modulus_bytes) {
    if (s.size() < modulus_bytes)
        s.insert(0, modulus_bytes - s.size(), '\0');
    return s;
}

class VarudizCore : public ::testing::Test {
protected:
    // The keys are made once for the suite (key generation is slow).
    static peer::TempDir* keys_;
    static std::string skip_;
    peer::TempDir& dir = *keys_;

    static void SetUpTestSuite() {
        keys_ = new peer::TempDir;
        skip_ = make_keys();
    }
    static void TearDownTestSuite() {
        delete keys_;
        keys_ = nullptr;
    }
    static std::string make_keys() {
        for (const char* tool : {"openssl", "ssh-keygen", "/usr/bin/python3"})
            if (!peer::have(tool))
                return std::string("no ") + tool;
        if (run("/usr/bin/python3 -c \"import cryptography\"") != 0)
            return "no python3-cryptography";
        if (!keys_->ok())
            return "no temporary directory";
        for (std::string kind : {"rsa", "dsa"}) {
            std::string key = keys_->file(kind);
            std::string out;
            if (run("ssh-keygen -q -t " + kind + " -b " + (kind == "rsa" ? "2048" : "1024") + " -m PEM -N \"\" -C " +
                        kind + " -f " + key,
                    &out) != 0 ||
                run("/usr/bin/python3 " + here() + "/../../crypto/tests/make_key_files.py " + key + " ssh2 " + key +
                        ".zkey --comment \"" + kind + " agent key\"",
                    &out) != 0 ||
                run("openssl pkey -in " + key + " -pubout -out " + key + ".pub.pem", &out) != 0 ||
                run("cut -d\" \" -f2 " + key + ".pub | openssl base64 -d -A > " + key + ".blob", &out) != 0)
                return "making the " + kind + " key failed: " + out;
        }
        return make_fixed_rsa_key();
    }
    // The fixed key of the crypto tests as "rsa-fixed" (its PEM, key file,
    // public PEM and blob): its signatures are the same every run.
    static std::string make_fixed_rsa_key() {
        std::string key = keys_->file("rsa-fixed"), out;
        const std::string numbers = std::string("n=0x") + test_keys::rsa_n + "\ne=0x" + test_keys::rsa_e +
                                    "\nd=0x" + test_keys::rsa_d + "\np=0x" + test_keys::rsa_p +
                                    "\nq=0x" + test_keys::rsa_q + "\n";
        peer::write_file(key + ".py",
                         "import sys\n"
                         "from cryptography.hazmat.primitives.asymmetric import rsa\n"
                         "from cryptography.hazmat.primitives import serialization as s\n" +
                             numbers +
                             "k = rsa.RSAPrivateNumbers(p, q, d, d % (p - 1), d % (q - 1), rsa.rsa_crt_iqmp(p, q),\n"
                             "                          rsa.RSAPublicNumbers(e, n)).private_key()\n"
                             "open(sys.argv[1], 'wb').write(k.private_bytes(s.Encoding.PEM,\n"
                             "    s.PrivateFormat.TraditionalOpenSSL, s.NoEncryption()))\n");
        if (run("/usr/bin/python3 " + key + ".py " + key, &out) != 0 ||
            run("/usr/bin/python3 " + here() + "/../../crypto/tests/make_key_files.py " + key + " ssh2 " + key +
                    ".zkey --comment \"fixed rsa key\"",
                &out) != 0 ||
            run("openssl pkey -in " + key + " -pubout -out " + key + ".pub.pem", &out) != 0)
            return "making the fixed rsa key failed: " + out;
        std::string blob;
        varudiz::put_str(blob, "ssh-rsa");
        varudiz::put_str(blob, mpint(test_keys::rsa_e));
        varudiz::put_str(blob, mpint(test_keys::rsa_n));
        peer::write_file(key + ".blob", blob);
        return "";
    }
    // An SSH mpint's bytes from hexadecimal digits.
    static std::string mpint(std::string hex) {
        if (hex.size() % 2)
            hex.insert(0, 1, '0');
        std::string m;
        for (size_t i = 0; i < hex.size(); i += 2)
            m += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
        if ((unsigned char)m[0] & 0x80)
            m.insert(0, 1, '\0');
        return m;
    }

    void SetUp() override {
        if (!skip_.empty())
            GTEST_SKIP() << skip_;
    }

    std::string ask(const varudiz::Core& core, const std::string& body) {
        std::string m = varudiz::message(body);
        return core.handle((const unsigned char*)m.data(), m.size());
    }

    std::string sign_request(const std::string& blob, const std::string& data) {
        std::string r(1, (char)varudiz::SIGN_REQUEST);
        varudiz::put_str(r, blob);
        varudiz::put_str(r, data);
        varudiz::put_u32(r, 0);
        return r;
    }

    bool openssl_verifies(const std::string& kind, const std::string& data, const std::string& sig) {
        peer::write_file(dir.file("data"), data);
        peer::write_file(dir.file("sig"), sig);
        std::string out;
        return run("openssl dgst -sha1 -verify " + dir.file(kind + ".pub.pem") + " -signature " + dir.file("sig") +
                       " " + dir.file("data"),
                   &out) == 0;
    }
};

peer::TempDir* VarudizCore::keys_ = nullptr;
std::string VarudizCore::skip_;

TEST_F(VarudizCore, ListsItsKeysWithTheirBlobs) {
    varudiz::Core core;
    ASSERT_EQ("", core.add_key_file(dir.file("rsa.zkey")));
    ASSERT_EQ("", core.add_key_file(dir.file("dsa.zkey")));
    AgentReplyReader r{ask(core, std::string(1, (char)varudiz::REQUEST_IDENTITIES))};
    EXPECT_EQ(r.s.size() - 4, r.u32());
    EXPECT_EQ(varudiz::IDENTITIES_ANSWER, r.byte());
    EXPECT_EQ(2u, r.u32());
    EXPECT_EQ(slurp(dir.file("rsa.blob")), r.str());
    EXPECT_EQ("rsa agent key", r.str());
    EXPECT_EQ(slurp(dir.file("dsa.blob")), r.str());
    EXPECT_EQ("dsa agent key", r.str());
    EXPECT_EQ(r.s.size(), r.pos);
}

TEST_F(VarudizCore, SignaturesVerifyWithOpenssl) {
    varudiz::Core core;
    ASSERT_EQ("", core.add_key_file(dir.file("rsa.zkey")));
    ASSERT_EQ("", core.add_key_file(dir.file("dsa.zkey")));
    std::string data = "\x00\x00\x00\x14session identifier..." + std::string(200, 'x') + "\x01\xff";
    for (std::string kind : {"rsa", "dsa"}) {
        AgentReplyReader r{ask(core, sign_request(slurp(dir.file(kind + ".blob")), data))};
        r.u32();
        ASSERT_EQ(varudiz::SIGN_RESPONSE, r.byte()) << kind;
        AgentReplyReader sig{r.str()};
        EXPECT_EQ(r.s.size(), r.pos);
        EXPECT_EQ(kind == "rsa" ? "ssh-rsa" : "ssh-dss", sig.str());
        std::string s = sig.str();
        EXPECT_EQ(sig.s.size(), sig.pos);
        if (kind == "dsa") {
            ASSERT_EQ(40u, s.size());
            std::string seq = der_integer(s.substr(0, 20)) + der_integer(s.substr(20));
            s = std::string(1, '\x30') + (char)seq.size() + seq;
        } else {
            s = pkcs1_signature(s, rsa_modulus(slurp(dir.file("rsa.blob"))).size());
        }
        EXPECT_TRUE(openssl_verifies(kind, data, s)) << kind;
        // The check is not vacuous: other data does not verify.
        EXPECT_FALSE(openssl_verifies(kind, data + "!", s)) << kind;
    }
}

// About one RSA signature in 256 is a byte short of the modulus; with the
// fresh keys above one comes only now and then. The suite's fixed key signs
// "message 83" to a 127-byte value under its 128-byte modulus, every run:
// the agent sends it short, as the protocol allows, and padded it verifies.
TEST_F(VarudizCore, ShortRsaSignatureVerifies) {
    varudiz::Core core;
    ASSERT_EQ("", core.add_key_file(dir.file("rsa-fixed.zkey")));
    const std::string blob = slurp(dir.file("rsa-fixed.blob"));
    const size_t modulus_bytes = rsa_modulus(blob).size();
    ASSERT_EQ(128u, modulus_bytes);
    const std::string data = "message 83";
    AgentReplyReader r{ask(core, sign_request(blob, data))};
    r.u32();
    ASSERT_EQ(varudiz::SIGN_RESPONSE, r.byte());
    AgentReplyReader sig{r.str()};
    ASSERT_EQ("ssh-rsa", sig.str());
    const std::string s = sig.str();
    ASSERT_EQ(127u, s.size()) << "the magnitude, without the leading zero byte";
    EXPECT_NE(0, (unsigned char)s[0]);
    EXPECT_FALSE(openssl_verifies("rsa-fixed", data, s)) << "openssl wants the modulus's length";
    EXPECT_TRUE(openssl_verifies("rsa-fixed", data, pkcs1_signature(s, modulus_bytes)));
    EXPECT_FALSE(openssl_verifies("rsa-fixed", data + "!", pkcs1_signature(s, modulus_bytes)));
}

TEST_F(VarudizCore, RefusesWhatItCannotAnswer) {
    varudiz::Core core;
    ASSERT_EQ("", core.add_key_file(dir.file("rsa.zkey")));
    const std::string failure("\x00\x00\x00\x01\x05", 5);
    // A key it does not hold.
    EXPECT_EQ(failure, ask(core, sign_request(slurp(dir.file("dsa.blob")), "data")));
    // A sign request cut short, an unknown request, an empty message.
    std::string cut = sign_request(slurp(dir.file("rsa.blob")), "data");
    EXPECT_EQ(failure, ask(core, cut.substr(0, cut.size() - 6)));
    EXPECT_EQ(failure, ask(core, std::string(1, '\x63')));
    EXPECT_EQ(failure, ask(core, ""));
    // A length field that claims more than the message holds.
    std::string m = varudiz::message(std::string(1, (char)varudiz::REQUEST_IDENTITIES));
    m[3] = 9;
    EXPECT_EQ(failure, core.handle((const unsigned char*)m.data(), m.size()));
}

}  // namespace
