// A bounded fuzz loop over the SSH-1 side: the packet reader with and
// without cipher, detector and compression, the login's parsers and the
// session loop's. Valid inputs, mutated for a fixed time, must never crash
// or read outside their buffers (the native build runs this under
// AddressSanitizer). The same inputs drive the libFuzzer target.
#include "ssh1_fuzz.h"

#include <chrono>
#include <cstdlib>

using namespace brisca_test;

namespace {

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

TEST(Ssh1Fuzz, SeedsRunClean) {
    for (const std::string& s : ssh1_fuzz_seeds())
        fuzz_ssh1_one((const uint8_t*)s.data(), s.size());
}

TEST(Ssh1Fuzz, MutatedInputsForABoundedTime) {
    const char* env_seconds = std::getenv("BRISCA_FUZZ_SECONDS");
#if defined(_WIN32)
    double seconds = env_seconds ? std::atof(env_seconds) : 5;
#else
    double seconds = env_seconds ? std::atof(env_seconds) : 15;
#endif
    std::vector<std::string> corpus = ssh1_fuzz_seeds();
    uint32_t rng = 0x2545f491u;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((long)(seconds * 1000));
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::string& base = corpus[next(rng) % corpus.size()];
        std::string input = mutate(base, rng);
        fuzz_ssh1_one((const uint8_t*)input.data(), input.size());
        runs++;
        if (runs % 97 == 0 && corpus.size() < 200)
            corpus.push_back(input);
    }
    RecordProperty("runs", (int)runs);
    EXPECT_GT(runs, 10);
}

}  // namespace
