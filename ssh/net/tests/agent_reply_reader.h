// Walks the fields of an agent reply (32-bit lengths and counts, single
// bytes, length-prefixed strings) in the tests of the stand-in agent. Reads
// past the end give zeros, -1 or empty strings, so a short reply fails the
// test's checks instead of the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct AgentReplyReader {
    std::string s;
    size_t pos = 0;
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4 && pos < s.size(); i++)
            v = v << 8 | (unsigned char)s[pos++];
        return v;
    }
    int byte() { return pos < s.size() ? (unsigned char)s[pos++] : -1; }
    std::string str() {
        uint32_t n = u32();
        std::string r = pos < s.size() ? s.substr(pos, n) : std::string();
        pos += n;
        return r;
    }
};
