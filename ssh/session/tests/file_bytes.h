// Whole files for the transfer tests: made-up contents, reading and writing.
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// n bytes of a pseudo-random sequence, the same for the same seed.
inline std::string random_bytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(gen());
    return s;
}

// The file's contents ("" when it cannot be read).
inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the file anew with these contents.
inline void spit(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}
