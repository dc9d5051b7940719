// The bounded mutation loop of the test suite's fuzz tests and the seed
// writer of the libFuzzer targets, shared by every subsystem: valid inputs
// are mutated (bit flips, random bytes, insertions, cuts, hostile length
// words and, for text formats, words of the format) for a fixed time and
// handed to one fuzz entry. Inputs that survive become seeds in turn, a few
// of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zor_fuzz {

inline uint32_t fuzz_next(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

inline std::string fuzz_be32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[(size_t)i] = (char)(v >> (24 - 8 * i));
    return s;
}

// `words`, when given, are tokens of a text format (its keywords, numbers
// that its readers treat specially): two more edits put one in place of a
// blank-separated word or insert it with a blank, so that mutants keep
// reaching the readers behind the keywords instead of stopping at the first
// unknown token.
inline std::string fuzz_mutate(const std::string& in, uint32_t& rng,
                               const std::vector<std::string>* words = nullptr) {
    std::string s = in;
    int edits = 1 + (int)(fuzz_next(rng) % 8);
    const uint32_t kinds = words && !words->empty() ? 8 : 6;
    for (int e = 0; e < edits; e++) {
        size_t at = s.empty() ? 0 : 1 + fuzz_next(rng) % (s.size() > 1 ? s.size() - 1 : 1);
        switch (fuzz_next(rng) % kinds) {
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
            std::string w = fuzz_be32(values[fuzz_next(rng) % 9]);
            if (at + 4 <= s.size())
                s.replace(at, 4, w);
            break;
        }
        case 5:
            if (s.size() > 2)
                s.resize(1 + fuzz_next(rng) % (s.size() - 1));
            break;
        case 6: {  // a word of the format in place of the word at `at`
            const std::string& w = (*words)[fuzz_next(rng) % words->size()];
            if (at >= s.size())
                break;
            size_t begin = s.find_last_of(" \t\r\n", at);
            begin = begin == std::string::npos ? 0 : begin + 1;
            size_t end = s.find_first_of(" \t\r\n", at);
            if (end == std::string::npos)
                end = s.size();
            s.replace(begin, end - begin, w);
            break;
        }
        default: {  // a word of the format, inserted
            const std::string& w = (*words)[fuzz_next(rng) % words->size()];
            s.insert(at < s.size() ? at : s.size(), " " + w + " ");
            break;
        }
        }
    }
    return s;
}

// Runs `one` on mutations of `corpus` for ZOR_FUZZ_SECONDS, or else for
// `default_seconds` (by default 5 s under Windows, 15 s elsewhere); returns
// the number of runs.
inline long run_mutation_loop(std::vector<std::string> corpus, uint32_t rng,
                              void (*one)(const uint8_t* data, size_t size),
                              const std::vector<std::string>* words = nullptr, double default_seconds = 0) {
    const char* env_seconds = std::getenv("ZOR_FUZZ_SECONDS");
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
        std::string input = fuzz_mutate(base, rng, words);
        one((const uint8_t*)input.data(), input.size());
        runs++;
        if (runs % 97 == 0 && corpus.size() < 200)
            corpus.push_back(input);
    }
    return runs;
}

// Puts the valid inputs into the corpus directory named by
// ZOR_FUZZ_SEED_DIR (libFuzzer targets, before the corpus is read).
inline void write_fuzz_seeds(const std::vector<std::string>& seeds) {
    const char* dir = std::getenv("ZOR_FUZZ_SEED_DIR");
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

// Makes a fresh folder below the system's temporary folder and enters it,
// for libFuzzer targets whose inputs are files or leave files; it is removed
// when the process exits.
inline void enter_fuzz_scratch_dir(const std::string& prefix) {
    static std::filesystem::path dir;
    dir = std::filesystem::temp_directory_path() /
          (prefix + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(dir.parent_path(), ec);
        std::filesystem::remove_all(dir, ec);
    });
}

}  // namespace zor_fuzz
