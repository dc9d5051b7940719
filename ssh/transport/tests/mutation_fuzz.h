// The bounded mutation loop of the test suite's fuzz tests and the seed
// writer of the libFuzzer targets: valid inputs are mutated (bit flips,
// random bytes, insertions, cuts, hostile length words) for a fixed time and
// handed to one fuzz entry. Inputs that survive become seeds in turn, a few
// of them.
#pragma once

#include "ssh_test_harness.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace brisca_test {

inline uint32_t fuzz_next(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

inline std::string fuzz_mutate(const std::string& in, uint32_t& rng) {
    std::string s = in;
    int edits = 1 + (int)(fuzz_next(rng) % 8);
    for (int e = 0; e < edits; e++) {
        size_t at = s.empty() ? 0 : 1 + fuzz_next(rng) % (s.size() > 1 ? s.size() - 1 : 1);
        switch (fuzz_next(rng) % 6) {
        case 0:
            if (at < s.size())
                s[at] = (char)(s[at] ^ (1 << (fuzz_next(rng) % 8)));
            break;
        case 1:
            if (at < s.size())
                s[at] = (char)fuzz_next(rng);
            break;
        case 2:
            s.insert(at < s.size() ? at : s.size(), 1, (char)fuzz_next(rng));
            break;
        case 3:
            if (at < s.size())
                s.erase(at, 1 + fuzz_next(rng) % 8);
            break;
        case 4: {  // an interesting length word
            static const uint32_t values[] = {0, 1, 4, 5, 0x7fffffff, 0x80000000u, 0xffffffffu, 35000, 256 * 1024 + 100};
            std::string w = be32(values[fuzz_next(rng) % 9]);
            if (at + 4 <= s.size())
                s.replace(at, 4, w);
            break;
        }
        default:
            if (s.size() > 2)
                s.resize(1 + fuzz_next(rng) % (s.size() - 1));
            break;
        }
    }
    return s;
}

// Runs `one` on mutations of `corpus` for BRISCA_FUZZ_SECONDS, or else for
// `default_seconds` (by default 5 s under Windows, 15 s elsewhere); returns
// the number of runs.
inline long run_mutation_loop(std::vector<std::string> corpus, uint32_t rng,
                              void (*one)(const uint8_t* data, size_t size), double default_seconds = 0) {
    const char* env_seconds = std::getenv("BRISCA_FUZZ_SECONDS");
#if defined(_WIN32)
    double fallback = 5;
#else
    double fallback = 15;
#endif
    if (default_seconds > 0)
        fallback = default_seconds;
    double seconds = env_seconds ? std::atof(env_seconds) : fallback;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds((long)(seconds * 1000));
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::string& base = corpus[fuzz_next(rng) % corpus.size()];
        std::string input = fuzz_mutate(base, rng);
        one((const uint8_t*)input.data(), input.size());
        runs++;
        if (runs % 97 == 0 && corpus.size() < 200)
            corpus.push_back(input);
    }
    return runs;
}

// Puts the valid inputs into the corpus directory named by
// BRISCA_FUZZ_SEED_DIR (libFuzzer targets, before the corpus is read).
inline void write_fuzz_seeds(const std::vector<std::string>& seeds) {
    const char* dir = std::getenv("BRISCA_FUZZ_SEED_DIR");
    if (!dir)
        return;
    int n = 0;
    for (const std::string& s : seeds) {
        std::string path = std::string(dir) + "/seed-" + std::to_string(n++);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(s.data(), 1, s.size(), f);
            std::fclose(f);
        }
    }
}

}  // namespace brisca_test
