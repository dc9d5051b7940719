// Independent writers of the SSH wire forms for tests, so that blobs fed to
// the library are not made by the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wire {

using Bytes = std::vector<unsigned char>;

inline Bytes bytes_of_hex(std::string h)
{
    if (h.size() % 2)
        h = "0" + h;
    Bytes b;
    for (size_t i = 0; i < h.size(); i += 2)
        b.push_back(static_cast<unsigned char>(std::stoul(h.substr(i, 2), nullptr, 16)));
    return b;
}

inline void put_u32(Bytes &out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<unsigned char>(v >> s));
}

inline void put_string(Bytes &out, const Bytes &s)
{
    put_u32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

inline void put_string(Bytes &out, const std::string &s)
{
    put_string(out, Bytes(s.begin(), s.end()));
}

// Magnitude bytes of a hex number, without leading zeros.
inline Bytes magnitude(const std::string &hex)
{
    Bytes b = bytes_of_hex(hex);
    size_t i = 0;
    while (i < b.size() && b[i] == 0)
        i++;
    return Bytes(b.begin() + static_cast<long>(i), b.end());
}

inline void put_mpint(Bytes &out, const std::string &hex)
{
    Bytes m = magnitude(hex);
    if (!m.empty() && (m[0] & 0x80))
        m.insert(m.begin(), 0);
    put_string(out, m);
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace wire
