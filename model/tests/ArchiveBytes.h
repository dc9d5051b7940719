// Builds archive bytes by hand, independently of the archive code, so that
// tests can state a file's layout byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace zortest {

class Bytes {
public:
    Bytes& u8(uint8_t v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes& b(bool v) { return u8(v ? 1 : 0); }
    Bytes& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    Bytes& f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return u32(static_cast<uint32_t>(u)).u32(static_cast<uint32_t>(u >> 32));
    }
    Bytes& str(const std::string& t) {
        if (t.size() < 255)
            u8(static_cast<uint8_t>(t.size()));
        else
            u8(0xFF).u16(static_cast<uint16_t>(t.size()));
        s += t;
        return *this;
    }
    Bytes& count(uint16_t n) { return u16(n); }
    // The first object of a class: new-class tag, schema 1, the name.
    Bytes& newClass(const std::string& name) {
        u16(0xFFFF).u16(1).u16(static_cast<uint16_t>(name.size()));
        s += name;
        return *this;
    }
    Bytes& classTag(uint16_t index) { return u16(static_cast<uint16_t>(0x8000 | index)); }
    Bytes& raw(const std::string& t) {
        s += t;
        return *this;
    }

    std::string s;
};

}  // namespace zortest
