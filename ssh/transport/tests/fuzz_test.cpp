// A bounded fuzz loop over the packet readers, the key exchange parsers and
// the decompressor: valid inputs, mutated for a fixed time, must never crash
// or read outside their buffers (the native build runs this under
// AddressSanitizer). The same inputs drive the libFuzzer target.
#include "transport_fuzz.h"

#include <chrono>
#include <cstdlib>

using namespace brisca_test;

namespace {

// The fuzz input format hands bytes over in pieces: a size byte, then the
// piece. Whole 64-byte pieces keep a seed stream intact.
std::string pieces(const std::string& stream) {
    std::string out;
    for (size_t i = 0; i < stream.size(); i += 64) {
        out += (char)63;
        out += stream.substr(i, 64);
    }
    return out;
}

std::string seed(int mode, const std::string& stream) {
    return std::string(1, (char)mode) + pieces(stream);
}

std::vector<std::string> seeds() {
    std::vector<std::string> v;
    std::string kexinit = plain_packet(kexinit_payload("diffie-hellman-group1-sha1", "ssh-rsa", "aes128-cbc", "hmac-sha1"));
    v.push_back(seed(0, "banner\r\nSSH-2.0-fuzz\r\n" + kexinit));
    v.push_back(seed(0, "SSH-2.0-x\r\n" + plain_packet(std::string(1, (char)2) + sshstr("i")) +
                            plain_packet(std::string(1, (char)4) + std::string(1, 1) + sshstr("dbg") + sshstr("")) +
                            plain_packet(std::string(1, (char)1) + be32(2) + sshstr("bye") + sshstr(""))));
    std::string rsa_blob = sshstr("ssh-rsa") + sshstr(std::string("\x01\x00\x01", 3)) +
                           sshstr(std::string(1, '\0') + std::string(64, '\xc3'));
    std::string dss_blob = sshstr("ssh-dss") + sshstr(std::string(1, '\0') + std::string(128, '\xe1')) +
                           sshstr(std::string(20, '\x91')) + sshstr(std::string(128, '\x22')) +
                           sshstr(std::string(128, '\x33'));
    std::string f = sshstr(std::string(1, '\x5a') + std::string(127, '\x11'));
    v.push_back(seed(1, plain_packet(std::string(1, (char)31) + sshstr(rsa_blob) + f +
                                     sshstr(sshstr("ssh-rsa") + sshstr(std::string(64, '\x44')))) +
                            plain_packet(std::string(1, (char)21))));
    v.push_back(seed(1, plain_packet(std::string(1, (char)31) + sshstr(dss_blob) + f +
                                     sshstr(sshstr("ssh-dss") + sshstr(std::string(40, '\x55'))))));
    // The 1024-bit prime of the fixed group, offered as the server's group.
    static const unsigned char prime[128] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x0F, 0xDA, 0xA2, 0x21, 0x68, 0xC2, 0x34, 0xC4, 0xC6,
        0x62, 0x8B, 0x80, 0xDC, 0x1C, 0xD1, 0x29, 0x02, 0x4E, 0x08, 0x8A, 0x67, 0xCC, 0x74, 0x02, 0x0B, 0xBE, 0xA6,
        0x3B, 0x13, 0x9B, 0x22, 0x51, 0x4A, 0x08, 0x79, 0x8E, 0x34, 0x04, 0xDD, 0xEF, 0x95, 0x19, 0xB3, 0xCD, 0x3A,
        0x43, 0x1B, 0x30, 0x2B, 0x0A, 0x6D, 0xF2, 0x5F, 0x14, 0x37, 0x4F, 0xE1, 0x35, 0x6D, 0x6D, 0x51, 0xC2, 0x45,
        0xE4, 0x85, 0xB5, 0x76, 0x62, 0x5E, 0x7E, 0xC6, 0xF4, 0x4C, 0x42, 0xE9, 0xA6, 0x37, 0xED, 0x6B, 0x0B, 0xFF,
        0x5C, 0xB6, 0xF4, 0x06, 0xB7, 0xED, 0xEE, 0x38, 0x6B, 0xFB, 0x5A, 0x89, 0x9F, 0xA5, 0xAE, 0x9F, 0x24, 0x11,
        0x7C, 0x4B, 0x1F, 0xE6, 0x49, 0x28, 0x66, 0x51, 0xEC, 0xE6, 0x53, 0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF};
    std::string p = sshstr(std::string(1, '\0') + std::string((const char*)prime, 128));
    v.push_back(seed(2, plain_packet(std::string(1, (char)31) + p + sshstr("\x02")) +
                            plain_packet(std::string(1, (char)33) + sshstr(rsa_blob) + f + sshstr("sig"))));
    auto ssh1 = [](int type, const std::string& payload) {
        int len = (int)payload.size() + 5;
        int pad = 8 - len % 8;
        std::string body = std::string((size_t)pad, '\0') + std::string(1, (char)type) + payload;
        return be32((uint32_t)len) + body + be32(crc32_of_bytes(body.data(), body.size()));
    };
    v.push_back(seed(3, ssh1(17, sshstr("out")) + ssh1(36, sshstr("debug")) + ssh1(32, sshstr("")) +
                            ssh1(1, sshstr("bye"))));
    void* c = zlib_compress_init();
    std::string z;
    for (const char* text : {"first packet", "first packet again", "", "x"}) {
        unsigned char* out;
        int outlen;
        zlib_compress_block(c, (const unsigned char*)text, (int)std::strlen(text), &out, &outlen);
        z += std::string(1, (char)(outlen - 1)) + std::string((const char*)out, (size_t)outlen);
        zlib_free_block(out);
    }
    zlib_compress_cleanup(c);
    v.push_back(std::string(1, (char)4) + z);
    v.push_back(seed(5, std::string(200, '\x17')));
    return v;
}

uint32_t next(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

std::string mutate(const std::string& in, uint32_t& rng) {
    std::string s = in;
    int edits = 1 + (int)(next(rng) % 8);
    for (int e = 0; e < edits; e++) {
        size_t at = s.empty() ? 0 : 1 + next(rng) % (s.size() > 1 ? s.size() - 1 : 1);
        switch (next(rng) % 6) {
        case 0:
            if (at < s.size())
                s[at] = (char)(s[at] ^ (1 << (next(rng) % 8)));
            break;
        case 1:
            if (at < s.size())
                s[at] = (char)next(rng);
            break;
        case 2:
            s.insert(at < s.size() ? at : s.size(), 1, (char)next(rng));
            break;
        case 3:
            if (at < s.size())
                s.erase(at, 1 + next(rng) % 8);
            break;
        case 4: {  // an interesting length word
            static const uint32_t values[] = {0, 1, 4, 5, 0x7fffffff, 0x80000000u, 0xffffffffu, 35000, 256 * 1024 + 100};
            std::string w = be32(values[next(rng) % 9]);
            if (at + 4 <= s.size())
                s.replace(at, 4, w);
            break;
        }
        default:
            if (s.size() > 2)
                s.resize(1 + next(rng) % (s.size() - 1));
            break;
        }
    }
    return s;
}

TEST(TransportFuzz, SeedsRunClean) {
    for (const std::string& s : seeds())
        fuzz_transport_one((const uint8_t*)s.data(), s.size());
}

TEST(TransportFuzz, MutatedInputsForABoundedTime) {
    const char* env_seconds = std::getenv("BRISCA_FUZZ_SECONDS");
#if defined(_WIN32)
    double seconds = env_seconds ? std::atof(env_seconds) : 5;
#else
    double seconds = env_seconds ? std::atof(env_seconds) : 15;
#endif
    std::vector<std::string> corpus = seeds();
    uint32_t rng = 0x9e3779b9u;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((long)(seconds * 1000));
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::string& base = corpus[next(rng) % corpus.size()];
        std::string input = mutate(base, rng);
        fuzz_transport_one((const uint8_t*)input.data(), input.size());
        runs++;
        // Inputs that survive mutation become seeds in turn, a few of them.
        if (runs % 97 == 0 && corpus.size() < 200)
            corpus.push_back(input);
    }
    RecordProperty("runs", (int)runs);
    EXPECT_GT(runs, 10);
}

}  // namespace
