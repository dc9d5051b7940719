// The pool, fed by the reproducible stubs, against an independent model of
// it in Python (whose SHA-1 compression is first checked against hashlib).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crypto/random_pool.h"
#include "pool_stubs.h"
#include "util/misc.h"

namespace {

// Prints six lines of hex: the seed saved by the first start, 2500 drawn bytes, 100 bytes drawn
// after noise and events, a further seed, the seed saved by the second start, and 50 more bytes.
// The C++ test below has to make the same calls in the same order, because every stir, draw and
// noise call changes what comes next. The byte patterns in periodic, start and event have to equal
// those of the stubs, or all later lines differ.
const char* kModel = R"PY(
import struct, hashlib
M = 0xffffffff
def rol(x, n): return ((x << n) | (x >> (32 - n))) & M
def compress(h, w):
    w = list(w)
    for t in range(16, 80): w.append(rol(w[t-3] ^ w[t-8] ^ w[t-14] ^ w[t-16], 1))
    a, b, c, d, e = h
    for t in range(80):
        if t < 20: f = (b & c) | (~b & d); k = 0x5a827999
        elif t < 40: f = b ^ c ^ d; k = 0x6ed9eba1
        elif t < 60: f = (b & c) | (b & d) | (c & d); k = 0x8f1bbcdc
        else: f = b ^ c ^ d; k = 0xca62c1d6
        a, b, c, d, e = (rol(a, 5) + (f & M) + e + w[t] + k) & M, a, rol(b, 30), c, d
    return [(x + y) & M for x, y in zip(h, [a, b, c, d, e])]
blk = b'abc' + b'\x80' + bytes(52) + struct.pack('>Q', 24)
iv = [0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0]
assert struct.pack('>5I', *compress(iv, struct.unpack('>16I', blk))) == hashlib.sha1(b'abc').digest()

def le(b): return list(struct.unpack('<%dI' % (len(b) // 4), bytes(b)))

class Pool:
    def __init__(s):
        s.periodic_calls = 0; s.seed_contents = b''; s.saved = []
        s.reset()
    def reset(s):
        s.pool = bytearray(1200); s.pos = 0; s.ih = [0] * 5
        s.ib = bytearray(64); s.fill = 0; s.active = False
    def periodic(s):
        c = s.periodic_calls; s.periodic_calls += 1
        s.add_noise(bytes((c + i) & 255 for i in range(16)))
        s.add_noise(bytes((c * 3 + i) & 255 for i in range(8)))
    def stir(s):
        s.periodic()
        s.ih = compress(s.ih, le(s.ib)); s.fill = 0
        d = list(s.ih)
        for _ in range(2):
            K = le(s.pool[0:64])
            for j in range(1180, -1, -20):
                d = [x ^ y for x, y in zip(d, le(s.pool[j:j+20]))]
                d = compress(d, K)
                s.pool[j:j+20] = struct.pack('<5I', *d)
        s.ih = compress(d, K); s.pos = 20
    def add_noise(s, data):
        if not s.active or not data: return
        while len(data) >= 64 - s.fill:
            room = 64 - s.fill
            s.ib[s.fill:64] = data[:room]; data = data[room:]
            s.ih = compress(s.ih, le(s.ib))
            for i in range(20):
                if s.pos >= 1200: s.pos = 0
                s.pool[s.pos] ^= s.ib[i]; s.pos += 1
                if s.pos >= 1200: s.pos = 0
            s.fill = 0
            if s.pos < 20: s.stir()
        s.ib[s.fill:s.fill+len(data)] = data; s.fill += len(data)
    def add_heavy(s, data):
        if not data: return
        while len(data) >= 1200 - s.pos:
            room = 1200 - s.pos
            for i in range(room): s.pool[s.pos + i] ^= data[i]
            s.stir(); data = data[room:]; s.pos = 0
        for i in range(len(data)): s.pool[i] ^= data[i]
        s.pos = len(data)
    def seed_data(s):
        s.stir(); out = bytes(s.pool[s.pos:s.pos+600]); s.stir(); return out
    def start(s):
        s.reset(); s.active = True
        s.add_heavy(bytes((i * 7 + 3) & 255 for i in range(2500)))
        for i in range(0, len(s.seed_contents), 1024): s.add_heavy(s.seed_contents[i:i+1024])
        s.add_heavy(bytes(0xa5 ^ i for i in range(64)))
        s.saved.append(s.seed_data())
        s.stir()
    def next_byte(s):
        if s.pos >= 1200: s.stir()
        b = s.pool[s.pos]; s.pos += 1; return b
    def event(s, v):
        s.add_noise(struct.pack('<I', v) + bytes(0x10 + i for i in range(12)))

p = Pool()
p.start()
print(p.saved[0].hex())
print(bytes(p.next_byte() for _ in range(2500)).hex())
p.add_noise(bytes((i * 13) & 255 for i in range(200)))
for v in (0xdeadbeef, 1, 2, 3, 4, 5): p.event(v)
print(bytes(p.next_byte() for _ in range(100)).hex())
print(p.seed_data().hex())
p.seed_contents = p.saved[0]
p.start()
print(p.saved[1].hex())
print(bytes(p.next_byte() for _ in range(50)).hex())
)PY";

// Writes two lower-case digits per byte, high half first, so 0xa5 becomes "a5". That is the form
// of Python's bytes.hex(), which lets the lines be compared as plain strings.
std::string hex(const std::vector<unsigned char>& v)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : v) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

// Each call moves the pool on, so the count matters as much as the bytes: drawing one more or
// fewer would shift every later comparison.
std::vector<unsigned char> draw(int n)
{
    std::vector<unsigned char> v;
    for (int i = 0; i < n; i++)
        v.push_back((unsigned char)pool_next_byte());
    return v;
}

TEST(RandomPoolModel, DeterministicRunMatchesThePythonModel)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "no python3";
    // mkstemp writes the final name over the X's, so this has to be a writable array; the command
    // and unlink then use the changed text.
    char path[] = "/tmp/brisca-pool-model-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    fputs(kModel, f);
    // Flushes the script to disk before the interpreter opens it, and closes fd too, since fdopen
    // handed it to the stream.
    fclose(f);
    std::string cmd = std::string("/usr/bin/python3 ") + path;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    // The longest line is the 2500-byte draw, 5000 digits and a newline, so fgets gets each model
    // line whole.
    static char line[8192];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        lines.push_back(s);
    }
    pclose(p);
    unlink(path);
    // A failed assertion in the script, such as the SHA-1 check, leaves fewer lines. Stopping here
    // keeps the indexing of lines[0] to lines[5] in range.
    ASSERT_EQ(lines.size(), 6u) << "the model failed";

    // The model begins with a zeroed pool, so whatever an earlier test in this process left behind
    // has to go before the start.
    pool_reset_for_test();
    pool_stubs::install();
    pool_start();
    ASSERT_EQ(pool_stubs::saved.size(), 1u);
    EXPECT_EQ(hex(pool_stubs::saved[0]), lines[0]);
    // From position 20 this takes 1180 bytes, stirs, takes 1180 more, stirs again and takes the
    // last 140, ending at position 160. Both refills are thus compared as well.
    EXPECT_EQ(hex(draw(2500)), lines[1]);

    std::vector<unsigned char> noise(200);
    for (int i = 0; i < 200; i++)
        noise[i] = (unsigned char)(i * 13);
    // With an empty input buffer, 200 bytes fold three blocks of 64 and leave 8 waiting. The six
    // events of 16 bytes each then complete one more block and leave 40.
    pool_add_noise(noise.data(), 200);
    // The model packs each value little-endian; 0xdeadbeef has four different bytes, so a swapped
    // byte order would show.
    for (uint32_t v : {0xdeadbeefu, 1u, 2u, 3u, 4u, 5u})
        collect_event_noise(v);
    EXPECT_EQ(hex(draw(100)), lines[2]);

    void* data;
    int len;
    // Hands over an allocated buffer, which is copied and then released with safe_free.
    pool_seed_data(&data, &len);
    std::vector<unsigned char> seed(static_cast<unsigned char*>(data),
                                    static_cast<unsigned char*>(data) + len);
    safe_free(data);
    EXPECT_EQ(hex(seed), lines[3]);

    // The next start reads the seed file that the first one wrote.
    pool_stubs::seed_contents = pool_stubs::saved[0];
    // No reset comes before this start. The model's start clears the pool and input hash but keeps
    // counting its periodic calls, so the stub's counter has to run on as well.
    pool_start();
    ASSERT_EQ(pool_stubs::saved.size(), 2u);
    EXPECT_EQ(hex(pool_stubs::saved[1]), lines[4]);
    EXPECT_EQ(hex(draw(50)), lines[5]);

    // Keeps the stubs and this pool's state from reaching later tests in the same process.
    noise_set_sources(nullptr);
    pool_reset_for_test();
}

}  // namespace
