// Private key files: loading both formats (plain and encrypted), the error
// texts, file types, robustness against cut and damaged files, and (natively)
// files made by make_key_files.py from fresh openssl keys.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crypto/keyfile.h"
#include "key_files_fixed.h"
#include "peer_tools.h"
#include "test_keys.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "util/tests/source_tree.h"
#include "wire_forms.h"

namespace {

namespace fs = std::filesystem;
using wire::Bytes;

class KeyFiles : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static std::atomic<int> serial{0};
        dir_ = fs::temp_directory_path() /
               ("brisca_keyfile_" + std::to_string(static_cast<long>(::testing::UnitTest::GetInstance()->random_seed())) +
                "_" + std::to_string(serial++) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string write(const std::string &name, const Bytes &data)
    {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data.data()), data.size());
        return path;
    }
    std::string write(const std::string &name, const std::string &text)
    {
        return write(name, Bytes(text.begin(), text.end()));
    }
    std::string path(const std::string &name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

Bytes fixed(const char *hex)
{
    return wire::bytes_of_hex(hex);
}

std::string fixed_text(const char *hex)
{
    Bytes b = fixed(hex);
    return std::string(b.begin(), b.end());
}

Bytes sign(const UserKey *k, const std::string &msg)
{
    int len = 0;
    unsigned char *sig =
        k->algorithm->make_signature(k->key, reinterpret_cast<const unsigned char *>(msg.data()), static_cast<int>(msg.size()), &len);
    Bytes out(sig, sig + (sig ? len : 0));
    safe_free(sig);
    return out;
}

Bytes expected_signature(const PublicKeyAlgorithm *alg)
{
    Bytes b;
    wire::put_string(b, std::string(alg->name));
    wire::put_string(b, alg == &rsa_algorithm ? wire::magnitude(test_keys::rsa_sig_hello)
                                              : wire::bytes_of_hex(test_keys::dsa_sig_hello));
    return b;
}

std::atomic<int> old_file_warnings{0};
const FrontEndOps counting_frontend = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    [](void *) { old_file_warnings++; },
};
int frontend_token;  // any non-null session handle

TEST_F(KeyFiles, Ssh2FilesLoadAndSign)
{
    struct {
        const char *hex, *passphrase, *comment;
        const PublicKeyAlgorithm *alg;
        bool old;
    } cases[] = {
        {key_files::rsa_plain, nullptr, "rsa-key-20240101", &rsa_algorithm, false},
        {key_files::rsa_plain, "ignored when not encrypted", "rsa-key-20240101", &rsa_algorithm, false},
        {key_files::rsa_enc, "correct horse", "encrypted rsa", &rsa_algorithm, false},
        {key_files::dsa_plain, nullptr, "dsa-key", &dsa_algorithm, false},
        {key_files::dsa_enc, "battery staple", "encrypted dsa", &dsa_algorithm, false},
        {key_files::rsa_old_hash, nullptr, "old rsa", &rsa_algorithm, true},
        {key_files::dsa_old_mac, "pw", "old dsa mac", &dsa_algorithm, true},
    };
    const FrontEndOps *previous = frontend_install(&counting_frontend);
    for (auto &c : cases) {
        std::string file = write("key", fixed(c.hex));
        int warnings_before = old_file_warnings;
        const char *error = "unset";
        UserKey *k = load_ssh2_key_file(&frontend_token, file.c_str(), c.passphrase, &error);
        ASSERT_NE(k, nullptr) << c.comment << ": " << (error ? error : "");
        ASSERT_NE(k, KEY_WRONG_PASSPHRASE) << c.comment;
        EXPECT_EQ(error, nullptr);
        EXPECT_EQ(k->algorithm, c.alg);
        EXPECT_STREQ(k->comment, c.comment);
        EXPECT_EQ(sign(k, "hello, world"), expected_signature(c.alg)) << c.comment;
        EXPECT_EQ(old_file_warnings - warnings_before, c.old ? 1 : 0) << c.comment;
        user_key_free(k);

        const char *name = nullptr;
        int len = 0;
        unsigned char *blob = read_ssh2_public_key(file.c_str(), &name, &len, &error);
        ASSERT_NE(blob, nullptr) << error;
        EXPECT_STREQ(name, c.alg->name);
        void *pub = c.alg->key_from_public_blob(blob, len);
        ASSERT_NE(pub, nullptr);
        Bytes sig = expected_signature(c.alg);
        std::string msg = "hello, world";
        EXPECT_EQ(c.alg->check_signature(pub, sig.data(), static_cast<int>(sig.size()),
                                         reinterpret_cast<const unsigned char *>(msg.data()), 12),
                  1);
        c.alg->release_key(pub);
        safe_free(blob);

        char *comment = nullptr;
        EXPECT_EQ(ssh2_key_file_header(file.c_str(), &comment), c.passphrase && c.hex != key_files::rsa_plain ? 1 : 0);
        EXPECT_STREQ(comment, c.comment);
        safe_free(comment);
    }
    frontend_install(previous);
}

TEST_F(KeyFiles, Ssh2PassphraseAndTampering)
{
    const char *error;
    std::string enc = write("enc", fixed(key_files::rsa_enc));
    EXPECT_EQ(load_ssh2_key_file(nullptr, enc.c_str(), "correct horse!", &error), KEY_WRONG_PASSPHRASE);
    EXPECT_STREQ(error, "wrong passphrase");
    EXPECT_EQ(load_ssh2_key_file(nullptr, enc.c_str(), "", &error), KEY_WRONG_PASSPHRASE);
    EXPECT_EQ(load_ssh2_key_file(nullptr, enc.c_str(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "file format error");
    user_key_free(KEY_WRONG_PASSPHRASE);  // harmless

    // One changed character of the comment: the MAC catches it.
    std::string plain_text = fixed_text(key_files::rsa_plain);
    std::string tampered = plain_text;
    tampered.replace(tampered.find("rsa-key"), 3, "RSA");
    EXPECT_EQ(load_ssh2_key_file(nullptr, write("t1", tampered).c_str(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "MAC failed");
    std::string enc_text = fixed_text(key_files::rsa_enc);
    tampered = enc_text;
    tampered.replace(tampered.find("encrypted rsa"), 1, "E");
    EXPECT_EQ(load_ssh2_key_file(nullptr, write("t2", tampered).c_str(), "correct horse", &error), KEY_WRONG_PASSPHRASE);
    EXPECT_STREQ(error, "wrong passphrase");

    // Old format: the plain hash is accepted for RSA only.
    EXPECT_EQ(load_ssh2_key_file(nullptr, write("old", fixed(key_files::dsa_old_hash)).c_str(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "file format error");
    std::string new_with_hash = fixed_text(key_files::rsa_old_hash);
    new_with_hash.replace(0, 21, "ZeZAD-User-Key-File-2");
    EXPECT_EQ(load_ssh2_key_file(nullptr, write("nh", new_with_hash).c_str(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "file format error");
}

std::string replace_once(std::string s, const std::string &from, const std::string &to)
{
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        s.replace(at, from.size(), to);
    return s;
}

TEST_F(KeyFiles, Ssh2FormatErrors)
{
    const std::string good = fixed_text(key_files::rsa_plain);
    size_t pub_line = good.find("Public-Lines: ") ;
    size_t first_b64 = good.find('\n', pub_line) + 1;
    std::string b64 = good.substr(first_b64, good.find('\n', first_b64) - first_b64);
    ASSERT_EQ(b64.size(), 64u);

    struct {
        const char *what;
        std::string text;
        const char *error;
    } cases[] = {
        {"no final line break", good.substr(0, good.size() - 1), "file format error"},
        {"end of file inside a line", good.substr(0, good.size() / 2), "file format error"},
        {"colon without space", replace_once(good, "Comment: ", "Comment:"), "file format error"},
        {"two spaces", replace_once(good, "Encryption: none", "Encryption:  none"), "file format error"},
        {"long header name", replace_once(good, "Comment:", std::string(39, 'C') + ":"), "file format error"},
        {"unknown algorithm", replace_once(good, ": ssh-rsa", ": ssh-rsa2"), "file format error"},
        {"unknown encryption", replace_once(good, "Encryption: none", "Encryption: des"), "file format error"},
        {"Base64 not a multiple of 4", replace_once(good, b64, b64.substr(0, 63)), "file format error"},
        {"Base64 line over 64", replace_once(good, b64, b64 + "AAAA"), "file format error"},
        {"Base64 bad character", replace_once(good, b64, "*" + b64.substr(1)), "file format error"},
        {"padding first", replace_once(good, b64, "=" + b64.substr(1)), "file format error"},
        {"padding third only", replace_once(good, b64, b64.substr(0, 62) + "=A"), "file format error"},
        {"negative count", replace_once(good, "Public-Lines: 4", "Public-Lines: -4"), "file format error"},
        {"huge count", replace_once(good, "Public-Lines: 4", "Public-Lines: 99999999999"), "file format error"},
        {"junk count", replace_once(good, "Public-Lines: 4", "Public-Lines: 4x"), "file format error"},
        {"count too small", replace_once(good, "Public-Lines: 4", "Public-Lines: 3"), "file format error"},
        {"missing MAC", good.substr(0, good.find("Private-MAC")), "file format error"},
        {"not a key", "hello\n", "not a ZeZAD SSH-2 private key"},
        {"other version", replace_once(good, "File-2", "File-3"), "not a ZeZAD SSH-2 private key"},
        {"empty", "", "not a ZeZAD SSH-2 private key"},
    };
    for (auto &c : cases) {
        std::string file = write("bad", c.text);
        const char *error = nullptr;
        EXPECT_EQ(load_ssh2_key_file(nullptr, file.c_str(), nullptr, &error), nullptr) << c.what;
        EXPECT_STREQ(error, c.error) << c.what;
    }
    const char *error;
    EXPECT_EQ(load_ssh2_key_file(nullptr, path("missing").c_str(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "can't open file");
    int len;
    EXPECT_EQ(read_ssh2_public_key(path("missing").c_str(), nullptr, &len, &error), nullptr);
    EXPECT_STREQ(error, "can't open file");
    EXPECT_EQ(read_ssh2_public_key(write("x", std::string("hello\n")).c_str(), nullptr, &len, &error), nullptr);
    EXPECT_STREQ(error, "not a ZeZAD SSH-2 private key");
    EXPECT_EQ(read_ssh2_public_key(write("x", good.substr(0, first_b64 + 10)).c_str(), nullptr, &len, &error), nullptr);
    EXPECT_STREQ(error, "file format error");

    // Header reading: no Comment line means "encrypted" (it cannot tell).
    char *comment = nullptr;
    EXPECT_EQ(ssh2_key_file_header(path("missing").c_str(), &comment), 0);
    EXPECT_EQ(ssh2_key_file_header(write("h", good.substr(0, good.find("Comment"))).c_str(), &comment), 1);
    EXPECT_EQ(ssh2_key_file_header(write("h", good.substr(0, good.find("Encryption"))).c_str(), &comment), 0);
    EXPECT_EQ(comment, nullptr);
}

TEST_F(KeyFiles, Ssh2LineEndings)
{
    const std::string good = fixed_text(key_files::dsa_enc);
    for (const char *eol : {"\r\n", "\r", "\n\r"}) {
        std::string text;
        for (char c : good)
            text += c == '\n' ? std::string(eol) : std::string(1, c);
        const char *error;
        UserKey *k = load_ssh2_key_file(nullptr, write("eol", text).c_str(), "battery staple", &error);
        ASSERT_NE(k, nullptr) << error;
        ASSERT_NE(k, KEY_WRONG_PASSPHRASE);
        EXPECT_STREQ(k->comment, "encrypted dsa");
        user_key_free(k);
    }
}

TEST_F(KeyFiles, Ssh1Files)
{
    const char *error = "unset";
    RsaKey key;
    std::string plain = write("plain", fixed(key_files::ssh1_plain));
    std::string enc = write("enc", fixed(key_files::ssh1_enc));
    ASSERT_EQ(read_ssh1_key_file(plain.c_str(), &key, nullptr, &error), 1) << error;
    EXPECT_EQ(error, nullptr);
    EXPECT_STREQ(key.comment, "ssh1 key");
    EXPECT_EQ(rsa_verify(&key), 1);
    UserKey as_user = {&rsa_algorithm, &key, nullptr};
    EXPECT_EQ(sign(&as_user, "hello, world"), expected_signature(&rsa_algorithm));
    rsa_free_key(&key);

    ASSERT_EQ(read_ssh1_key_file(enc.c_str(), &key, "correct horse", &error), 1) << error;
    EXPECT_STREQ(key.comment, "ssh1 encrypted");
    EXPECT_EQ(sign(&as_user, "hello, world"), expected_signature(&rsa_algorithm));
    int blen;
    unsigned char *want = rsa_public_blob_ssh1(&key, &blen);
    Bytes want_blob(want, want + blen);
    safe_free(want);
    rsa_free_key(&key);

    EXPECT_EQ(read_ssh1_key_file(enc.c_str(), &key, "wrong", &error), -1);
    EXPECT_STREQ(error, "wrong passphrase");
    EXPECT_EQ(key.modulus, nullptr);  // nothing kept

    char *comment = nullptr;
    EXPECT_EQ(ssh1_key_file_header(enc.c_str(), &comment), 1);
    EXPECT_STREQ(comment, "ssh1 encrypted");
    safe_free(comment);
    comment = nullptr;
    EXPECT_EQ(ssh1_key_file_header(plain.c_str(), &comment), 0);
    EXPECT_STREQ(comment, "ssh1 key");
    safe_free(comment);

    unsigned char *blob = nullptr;
    ASSERT_EQ(ssh1_key_file_public(enc.c_str(), &blob, &blen, &error), 1);
    EXPECT_EQ(Bytes(blob, blob + blen), want_blob);
    safe_free(blob);

    Bytes bad_cipher = fixed(key_files::ssh1_plain);
    bad_cipher[33] = 1;
    EXPECT_EQ(read_ssh1_key_file(write("c1", bad_cipher).c_str(), &key, nullptr, &error), 0);
    EXPECT_STREQ(error, "file format error");
    Bytes big = fixed(key_files::ssh1_plain);
    big.resize(32 + 16384, 0);
    EXPECT_EQ(read_ssh1_key_file(write("big", big).c_str(), &key, nullptr, &error), 0);
    EXPECT_STREQ(error, "error reading file");
    big.resize(32 + 16383);
    EXPECT_EQ(read_ssh1_key_file(write("big", big).c_str(), &key, nullptr, &error), 1) << error;
    rsa_free_key(&key);
    EXPECT_EQ(read_ssh1_key_file(write("txt", std::string("SSH PRIVATE KEY FILE FORMAT 1.2\n")).c_str(), &key,
                                 nullptr, &error),
              0);
    EXPECT_STREQ(error, "not an SSH-1 RSA file");
    EXPECT_EQ(read_ssh1_key_file(path("missing").c_str(), &key, nullptr, &error), 0);
    EXPECT_STREQ(error, "can't open file");
    EXPECT_EQ(ssh1_key_file_public(path("missing").c_str(), &blob, &blen, &error), 0);
    EXPECT_EQ(ssh1_key_file_header(path("missing").c_str(), &comment), 0);
}

TEST_F(KeyFiles, FileTypes)
{
    struct {
        std::string content;
        int type;
    } cases[] = {
        {std::string("SSH PRIVATE KEY FILE FORMAT 1.1\n") + std::string(10, 'x'), KEY_FILE_SSH1},
        {"ZeZAD-User-Key-File-2: ssh-rsa\nEncryption: none\n", KEY_FILE_SSH2},
        {"ZeZAD-User-Key-File-1: ssh-dss\nEncryption: none\n", KEY_FILE_SSH2},
        {"-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n", KEY_FILE_OPENSSH},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl\n", KEY_FILE_OPENSSH},
        {"---- BEGIN SSH2 ENCRYPTED PRIVATE KEY ----\n", KEY_FILE_SSHCOM},
        {"---- BEGIN SSH2 PUBLIC KEY ----\nComment: x\n", KEY_FILE_NOT_A_KEY},
        {std::string("-----BEGIN ") + std::string(20, 'A'), KEY_FILE_NOT_A_KEY},  // 31 bytes
        {std::string("-----BEGIN ") + std::string(21, 'A'), KEY_FILE_OPENSSH},   // 32 bytes
        {"ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQ user@host\n", KEY_FILE_NOT_A_KEY},
        {"", KEY_FILE_NOT_A_KEY},
    };
    for (auto &c : cases)
        EXPECT_EQ(key_file_type(write("k", c.content).c_str()), c.type) << c.content;
    EXPECT_EQ(key_file_type(write("k", fixed(key_files::ssh1_enc)).c_str()), KEY_FILE_SSH1);
    EXPECT_EQ(key_file_type(path("missing").c_str()), KEY_FILE_UNOPENABLE);

    const char *texts[] = {"unable to open file", "not a private key", "SSH1 private key", "ZeZAD SSH2 private key",
                           "OpenSSH SSH2 private key", "ssh.com SSH2 private key"};
    for (int t = 0; t < 6; t++)
        EXPECT_STREQ(key_file_type_text(t), texts[t]);
    EXPECT_STREQ(key_file_type_text(6), "INTERNAL ERROR");
    EXPECT_STREQ(key_file_type_text(-1), "INTERNAL ERROR");
}

// Every prefix and many single-byte changes of valid files fail cleanly
// (the sanitizers watch for reads out of bounds and leaks).
TEST_F(KeyFiles, CutAndDamagedFilesFailCleanly)
{
    struct {
        const char *hex, *passphrase;
        bool ssh1;
    } files[] = {
        {key_files::rsa_enc, "correct horse", false},
        {key_files::dsa_plain, nullptr, false},
        {key_files::ssh1_enc, "correct horse", true},
        {key_files::ssh1_plain, nullptr, true},
    };
    for (auto &f : files) {
        Bytes whole = fixed(f.hex);
        for (size_t cut = 0; cut < whole.size(); cut += f.ssh1 ? 2 : 5) {
            std::string file = write("cut", Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
            const char *error = nullptr;
            if (f.ssh1) {
                // Only the final padding (under 8 bytes) may go missing.
                RsaKey key;
                int r = read_ssh1_key_file(file.c_str(), &key, f.passphrase, &error);
                if (r == 1) {
                    EXPECT_GE(cut + 8, whole.size()) << cut;
                    rsa_free_key(&key);
                    continue;
                }
            } else {
                UserKey *k = load_ssh2_key_file(nullptr, file.c_str(), f.passphrase, &error);
                EXPECT_EQ(k, nullptr) << cut;
                user_key_free(k);
            }
            EXPECT_NE(error, nullptr) << cut;
        }
        for (size_t at = 0; at < whole.size(); at += 9) {
            Bytes damaged = whole;
            damaged[at] ^= 0x41;
            std::string file = write("damaged", damaged);
            const char *error = nullptr;
            if (f.ssh1) {
                RsaKey key;
                if (read_ssh1_key_file(file.c_str(), &key, f.passphrase, &error) == 1)
                    rsa_free_key(&key);  // a change in the padding may go unnoticed
            } else {
                UserKey *k = load_ssh2_key_file(nullptr, file.c_str(), f.passphrase, &error);
                EXPECT_TRUE(k == nullptr || k == KEY_WRONG_PASSPHRASE) << at;
            }
        }
    }
}

#ifndef _WIN32

// Files made by the independent writer from fresh openssl keys load and sign
// what openssl verifies; OpenSSH's own key files are told apart by type.
TEST_F(KeyFiles, FreshKeysFromOpenssl)
{
    if (!peer::have("openssl") || !peer::have("ssh-keygen") || access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "openssl, ssh-keygen or python3 missing";
    std::string script = source_tree_path("ssh/crypto/tests/make_key_files.py"), out;
    std::string rsa_pem = path("rsa.pem"), dsa_pem = path("dsa.pem");
    ASSERT_EQ(peer::run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out " + rsa_pem, &out), 0) << out;
    ASSERT_EQ(peer::run("openssl genpkey -genparam -algorithm DSA -pkeyopt dsa_paramgen_bits:1024 "
                        "-pkeyopt dsa_paramgen_q_bits:160 -out " + path("dp.pem") + " && openssl genpkey -paramfile " +
                            path("dp.pem") + " -out " + dsa_pem,
                        &out),
              0)
        << out;
    ASSERT_EQ(peer::run("openssl pkey -in " + rsa_pem + " -pubout -out " + path("rsa.pub.pem")), 0);
    ASSERT_EQ(peer::run("openssl pkey -in " + dsa_pem + " -pubout -out " + path("dsa.pub.pem")), 0);
    std::string msg = "session identifier and request";
    peer::write_file(path("msg"), msg);

    struct {
        const char *pem, *format, *extra, *passphrase;
    } made[] = {
        {"rsa", "ssh2", "", nullptr},
        {"rsa", "ssh2", "--passphrase s3cret --eol crlf", "s3cret"},
        {"dsa", "ssh2", "--passphrase s3cret", "s3cret"},
        {"dsa", "ssh2", "--old", nullptr},
        {"rsa", "ssh1", "--passphrase s3cret", "s3cret"},
        {"rsa", "ssh1", "", nullptr},
    };
    for (auto &m : made) {
        std::string file = path(std::string(m.pem) + "." + m.format);
        ASSERT_EQ(peer::run("/usr/bin/python3 " + script + " " + path(std::string(m.pem) + ".pem") + " " + m.format +
                                " " + file + " --comment made-by-script " + m.extra,
                            &out),
                  0)
            << out;
        const char *error = nullptr;
        Bytes sig;
        if (std::string(m.format) == "ssh1") {
            EXPECT_EQ(key_file_type(file.c_str()), KEY_FILE_SSH1);
            RsaKey key;
            ASSERT_EQ(read_ssh1_key_file(file.c_str(), &key, m.passphrase, &error), 1) << error;
            EXPECT_STREQ(key.comment, "made-by-script");
            UserKey u = {&rsa_algorithm, &key, nullptr};
            sig = sign(&u, msg);
            rsa_free_key(&key);
            if (m.passphrase) {
                EXPECT_EQ(read_ssh1_key_file(file.c_str(), &key, "S3cret", &error), -1);
            }
        } else {
            EXPECT_EQ(key_file_type(file.c_str()), KEY_FILE_SSH2);
            UserKey *k = load_ssh2_key_file(nullptr, file.c_str(), m.passphrase, &error);
            ASSERT_NE(k, nullptr) << error;
            ASSERT_NE(k, KEY_WRONG_PASSPHRASE);
            EXPECT_STREQ(k->comment, "made-by-script");
            sig = sign(k, msg);
            user_key_free(k);
            if (m.passphrase) {
                EXPECT_EQ(load_ssh2_key_file(nullptr, file.c_str(), "S3cret", &error), KEY_WRONG_PASSPHRASE);
            }
        }
        // openssl checks the signature: the integer (RSA) or r and s in DER (DSA).
        ASSERT_GT(sig.size(), 15u);
        Bytes body(sig.begin() + 15, sig.end());
        if (std::string(m.pem) == "rsa") {
            while (body.size() < 256)
                body.insert(body.begin(), 0);
        } else {
            auto der_int = [](Bytes v) {
                while (v.size() > 1 && v[0] == 0 && !(v[1] & 0x80))
                    v.erase(v.begin());
                if (v[0] & 0x80)
                    v.insert(v.begin(), 0);
                Bytes o = {0x02, static_cast<unsigned char>(v.size())};
                o.insert(o.end(), v.begin(), v.end());
                return o;
            };
            Bytes ints = wire::concat({der_int(Bytes(body.begin(), body.begin() + 20)), der_int(Bytes(body.begin() + 20, body.end()))});
            body = {0x30, static_cast<unsigned char>(ints.size())};
            body.insert(body.end(), ints.begin(), ints.end());
        }
        peer::write_file(path("sig"), body);
        EXPECT_EQ(peer::run("openssl dgst -sha1 -verify " + path(std::string(m.pem) + ".pub.pem") + " -signature " +
                                path("sig") + " " + path("msg"),
                            &out),
                  0)
            << m.pem << " " << m.format << " " << m.extra << ": " << out;
    }

    // OpenSSH's own private key files and openssl's PEM files: type 4.
    ASSERT_EQ(peer::run("ssh-keygen -q -t rsa -b 1024 -N \"\" -f " + path("openssh_key")), 0);
    EXPECT_EQ(key_file_type(path("openssh_key").c_str()), KEY_FILE_OPENSSH);
    EXPECT_EQ(key_file_type(path("openssh_key.pub").c_str()), KEY_FILE_NOT_A_KEY);
    EXPECT_EQ(key_file_type(rsa_pem.c_str()), KEY_FILE_OPENSSH);
    const char *error;
    EXPECT_EQ(load_ssh2_key_file(nullptr, path("openssh_key").c_str(), nullptr, &error), nullptr);
    EXPECT_STREQ(error, "not a ZeZAD SSH-2 private key");
}

#endif

}  // namespace
