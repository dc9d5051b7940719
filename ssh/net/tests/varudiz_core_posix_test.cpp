// The stand-in agent's answers: its key list carries the same public blobs
// that ssh-keygen writes, and its signatures (made by the library's signer)
// verify with openssl. Keys come from ssh-keygen, key files from
// make_key_files.py, so the library checks itself against outside tools.
#include "varudiz_core.h"
#include "util/tests/source_tree.h"

#include "../../crypto/tests/peer_tools.h"

#include <gtest/gtest.h>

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

struct Reader {
    std::string s;
    size_t pos = 0;
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4 && pos < s.size(); i++)
            v = v << 8 | (unsigned char)s[pos++];
        return v;
    }
    int byte() { return pos < s.size() ? (unsigned char)s[pos++] : -1; }
    std::string str() {
        uint32_t n = u32();
        std::string r = s.substr(pos, n);
        pos += n;
        return r;
    }
};

// A DER INTEGER from big-endian magnitude bytes.
std::string der_integer(std::string m) {
    while (m.size() > 1 && m[0] == 0)
        m.erase(0, 1);
    if ((unsigned char)m[0] & 0x80)
        m.insert(0, 1, '\0');
    return std::string(1, '\x02') + (char)m.size() + m;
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
        return "";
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
    Reader r{ask(core, std::string(1, (char)varudiz::REQUEST_IDENTITIES))};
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
        Reader r{ask(core, sign_request(slurp(dir.file(kind + ".blob")), data))};
        r.u32();
        ASSERT_EQ(varudiz::SIGN_RESPONSE, r.byte()) << kind;
        Reader sig{r.str()};
        EXPECT_EQ(r.s.size(), r.pos);
        EXPECT_EQ(kind == "rsa" ? "ssh-rsa" : "ssh-dss", sig.str());
        std::string s = sig.str();
        EXPECT_EQ(sig.s.size(), sig.pos);
        if (kind == "dsa") {
            ASSERT_EQ(40u, s.size());
            std::string seq = der_integer(s.substr(0, 20)) + der_integer(s.substr(20));
            s = std::string(1, '\x30') + (char)seq.size() + seq;
        }
        EXPECT_TRUE(openssl_verifies(kind, data, s)) << kind;
        // The check is not vacuous: other data does not verify.
        EXPECT_FALSE(openssl_verifies(kind, data + "!", s)) << kind;
    }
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
