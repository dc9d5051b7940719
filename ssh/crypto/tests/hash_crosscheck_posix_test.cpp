// Digests and HMACs of random inputs against Python's hashlib and hmac.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

#include "crypto/hash.h"
#include "crypto/mac.h"

namespace {

// Writes the high half of each byte first, in lower case like Python's hexdigest, so results
// compare as plain strings.
std::string hex(const unsigned char* p, size_t n)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

TEST(HashCrossCheck, RandomInputsAgreeWithPython)
{
    const char* python = "/usr/bin/python3";
    if (access(python, X_OK) != 0)
        GTEST_SKIP() << "no python3";

    // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
    std::mt19937 rng(4242);
    std::vector<std::pair<std::string, std::string>> inputs;  // key, data
    for (int i = 0; i < 60; i++) {
        // Keys have 0 to 149 bytes and so fall on both sides of the 64-byte HMAC block; a longer
        // key is hashed before use.
        std::string key(rng() % 150, '\0'), data(rng() % 3000, '\0');
        for (auto& c : key)
            c = (char)rng();
        for (auto& c : data)
            c = (char)rng();
        inputs.emplace_back(key, data);
    }

    // mkstemp writes the chosen name over the X's, so this must be a writable array.
    char path[] = "/tmp/brisca-hash-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    for (auto& [k, d] : inputs)
        fprintf(f, "%s %s\n", hex((const unsigned char*)k.data(), k.size()).c_str(),
                hex((const unsigned char*)d.data(), d.size()).c_str());
    // Flushes the lines and also closes fd, which fdopen took over. Python must not read the file
    // before this.
    fclose(f);

    // The script sits in single quotes for the shell, so it uses only double quotes itself.
    // Splitting on one space keeps an empty key or data as an empty field. The digests are printed
    // in the order sscanf reads them.
    std::string cmd = std::string(python) +
                      " -c 'import sys,hashlib,hmac\n"
                      "for line in open(sys.argv[1]):\n"
                      "  k,d=[bytes.fromhex(x) for x in (line.split(\" \")+[\"\"])[:2]]\n"
                      "  print(hashlib.sha1(d).hexdigest(),hashlib.md5(d).hexdigest(),"
                      "hashlib.sha512(d).hexdigest(),hmac.new(k,d,\"sha1\").hexdigest(),"
                      "hmac.new(k,d,\"md5\").hexdigest())' " +
                      path;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[1024];
    for (auto& [k, d] : inputs) {
        ASSERT_NE(fgets(line, sizeof line, p), nullptr);
        // Each width in the format leaves room for the terminator. The longest word is SHA-512
        // with 128 digits.
        char s1[64], m5[64], s5[160], h1[64], hm[64];
        ASSERT_EQ(sscanf(line, "%63s %63s %159s %63s %63s", s1, m5, s5, h1, hm), 5);

        unsigned char out[64];
        sha1_buffer(d.data(), d.size(), out);
        EXPECT_EQ(hex(out, 20), s1);
        Md5State ms;
        md5_init(&ms);
        md5_update(&ms, d.data(), d.size());
        // Takes the output first and the state second, the reverse of sha512_final below.
        md5_final(out, &ms);
        EXPECT_EQ(hex(out, 16), m5);
        Sha512State ss;
        sha512_init(&ss);
        sha512_update(&ss, d.data(), d.size());
        sha512_final(&ss, out);
        EXPECT_EQ(hex(out, 64), s5);
        hmac_sha1_buffer(k.data(), k.size(), d.data(), d.size(), out);
        EXPECT_EQ(hex(out, 20), h1) << "key length " << k.size();
        HmacMd5Context hc;
        // The key sets up both the inner and the outer state. Finishing them uses them up, so each
        // input needs a freshly keyed context.
        hmac_md5_key(&hc, k.data(), k.size());
        unsigned char in[16];
        md5_update(&hc.inner, d.data(), d.size());
        md5_final(in, &hc.inner);
        // HMAC's second step: the outer hash runs over the 16-byte inner digest, not over the
        // data.
        md5_update(&hc.outer, in, 16);
        md5_final(out, &hc.outer);
        EXPECT_EQ(hex(out, 16), hm) << "key length " << k.size();
    }
    pclose(p);
    unlink(path);
}

// Collects all the output before closing the pipe. If the command cannot be started, the result is
// empty and the caller's comparison fails.
std::string run(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    return out;
}

// The first hexadecimal word of openssl's "-r" output.
std::string first_word(const std::string& s)
{
    // Without a separator find_first_of gives npos, so the whole string comes back, and an empty
    // one stays empty.
    return s.substr(0, s.find_first_of(" \n"));
}

TEST(HashCrossCheck, RandomInputsAgreeWithOpenssl)
{
    if (access("/usr/bin/openssl", X_OK) != 0)
        GTEST_SKIP() << "no openssl";
    std::mt19937 rng(99);
    char path[] = "/tmp/brisca-ossl-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed; each round reopens the file with "wb", which drops the
    // previous data.
    close(fd);
    for (int i = 0; i < 6; i++) {
        // Five rounds use a 20-byte key and the last a 100-byte one, longer than the HMAC block.
        std::string data(rng() % 5000, '\0'), key(i == 5 ? 100 : 20, '\0');
        for (auto& c : data)
            c = (char)rng();
        for (auto& c : key)
            c = (char)rng();
        FILE* f = fopen(path, "wb");
        fwrite(data.data(), 1, data.size(), f);
        // The data has to leave the stdio buffer before openssl opens the file.
        fclose(f);
        std::string file = path;
        unsigned char out[64];

        sha1_buffer(data.data(), data.size(), out);
        EXPECT_EQ(first_word(run("/usr/bin/openssl dgst -sha1 -r " + file)), hex(out, 20));
        Md5State ms;
        md5_init(&ms);
        md5_update(&ms, data.data(), data.size());
        md5_final(out, &ms);
        EXPECT_EQ(first_word(run("/usr/bin/openssl dgst -md5 -r " + file)), hex(out, 16));
        Sha512State ss;
        sha512_init(&ss);
        sha512_update(&ss, data.data(), data.size());
        sha512_final(&ss, out);
        EXPECT_EQ(first_word(run("/usr/bin/openssl dgst -sha512 -r " + file)), hex(out, 64));
        hmac_sha1_buffer(key.data(), key.size(), data.data(), data.size(), out);
        // Random key bytes could hold zeros or shell characters, so the key goes onto the command
        // line as hex.
        std::string keyhex = hex(reinterpret_cast<const unsigned char*>(key.data()), key.size());
        EXPECT_EQ(first_word(run("/usr/bin/openssl dgst -sha1 -r -mac HMAC -macopt hexkey:" +
                                 keyhex + " " + file)),
                  hex(out, 20))
            << "key length " << key.size();
    }
    unlink(path);
}

}  // namespace
