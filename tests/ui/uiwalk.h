// Seeded random walks of the window tests: the numbers a walk draws its
// moves from, and the seeds a run walks (a fixed set, a replayed seed, or
// a soak of fresh seeds for as long as a person asks).
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// splitmix64: the same numbers from a seed with every compiler and C++
// library, so that a seed printed by one run replays the same moves in
// another.
class UiWalkRandom {
public:
    explicit UiWalkRandom(unsigned long long seed) : m_state(seed) {}
    unsigned long long Next() {
        unsigned long long z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (0 when n < 2).
    int Below(int n) { return n < 2 ? 0 : static_cast<int>(Next() % static_cast<unsigned long long>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }

private:
    unsigned long long m_state;
};

// The seeds named by ZOR_WALK_SEED ("17" or "17,40,3"), to replay: empty
// when it is not set.
inline std::vector<unsigned long long> UiWalkReplaySeeds() {
    std::vector<unsigned long long> seeds;
    const char* text = std::getenv("ZOR_WALK_SEED");
    for (const char* p = text; p != nullptr && *p != '\0';) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(p, &end, 0);
        if (end == p) break;
        seeds.push_back(v);
        p = *end == ',' ? end + 1 : end;
    }
    return seeds;
}

// The minutes of a soak (ZOR_WALK_SOAK_MINUTES), 0 when none was asked for.
inline int UiWalkSoakMinutes() {
    const char* text = std::getenv("ZOR_WALK_SOAK_MINUTES");
    return text != nullptr ? std::atoi(text) : 0;
}

// The first seed of a soak: ZOR_WALK_SOAK_FROM, else one from the clock
// (printed by the walk, so that any of them replays).
inline unsigned long long UiWalkSoakFirstSeed() {
    if (const char* text = std::getenv("ZOR_WALK_SOAK_FROM")) return std::strtoull(text, nullptr, 0);
    return static_cast<unsigned long long>(::GetTickCount64() % 1000000007ULL);
}

// The line that replays a failed walk, with the moves it made.
inline std::string UiWalkReport(unsigned long long seed, const std::vector<std::string>& moves) {
    std::string s = "walk seed " + std::to_string(seed) + " (replay with ZOR_WALK_SEED=" + std::to_string(seed) +
                    "), its moves:\n";
    for (size_t i = 0; i < moves.size(); i++) s += "  " + std::to_string(i + 1) + ". " + moves[i] + "\n";
    return s;
}
