/*
 * Computes a reflected CRC-32 bytewise from a compile-time table, with a zero start and no final
 * inversion, so one result can seed the next piece.
 */
#include "crypto/hash.h"

namespace {

struct CrcTable {
    uint32_t t[256];
    constexpr CrcTable() : t()
    {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            // Entry 128 shifts down to 1 in seven steps; the eighth yields 0xedb88320.
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
    }
};
constexpr CrcTable table;

}  // namespace

uint32_t crc32_extend(uint32_t crc, const void* data, size_t length)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (length--)
        crc = table.t[(crc ^ *p++) & 0xff] ^ (crc >> 8);
    return crc;
}

uint32_t crc32_of_bytes(const void* data, size_t length)
{
    return crc32_extend(0, data, length);
}
