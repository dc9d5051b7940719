// The attack works by making a set of repeated blocks cancel out in the
// CRC-32. A repeated block alone is harmless (it happens by chance in long
// packets); it is an attack only when the pattern of its occurrences has a
// CRC-32 of zero, which is what an attacker needs.
#include "crypto/crcda.h"

#include "crypto/hash.h"
#include "util/misc.h"

#include <cstring>

namespace {

constexpr int BLOCK = 8;
constexpr uint16_t EMPTY = 0xFFFF;
constexpr uint16_t IV_ENTRY = 0xFFFE;
// Block indices share the 16-bit entries with the two markers above.
constexpr uint32_t MAX_BLOCKS = 0xFFFE;
constexpr int SHORT_PACKET_BLOCKS = 7;

bool same_block(const unsigned char* a, const unsigned char* b) {
    return std::memcmp(a, b, BLOCK) == 0;
}

// Runs the CRC over one 8-byte unit per block: 01 00 00 00 where the block
// equals s, else zeros, each followed by four zero bytes.
bool crc_says_attack(const unsigned char* s, const unsigned char* data, uint32_t length, const unsigned char* iv) {
    static const unsigned char one[BLOCK] = {1, 0, 0, 0, 0, 0, 0, 0};
    static const unsigned char zero[BLOCK] = {0};
    uint32_t crc = 0;
    if (iv && same_block(s, iv))
        crc = crc32_extend(crc, one, BLOCK);
    for (uint32_t off = 0; off + BLOCK <= length; off += BLOCK)
        crc = crc32_extend(crc, same_block(data + off, s) ? one : zero, BLOCK);
    return crc == 0;
}

uint32_t block_hash(const unsigned char* b) {
    return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

}  // namespace

CrcAttackDetector* crc_attack_context_new() {
    CrcAttackDetector* ctx = (CrcAttackDetector*)safe_malloc(sizeof(CrcAttackDetector));
    ctx->table = nullptr;
    ctx->size = CRCDA_INITIAL_SIZE;
    return ctx;
}

void crc_attack_context_free(CrcAttackDetector* ctx) {
    if (!ctx)
        return;
    safe_free(ctx->table);
    safe_free(ctx);
}

int crc_attack_detect(CrcAttackDetector* ctx, const unsigned char* data, uint32_t length, const unsigned char* iv) {
    const uint32_t blocks = length / BLOCK;
    // The packet reader never hands over this much; refuse rather than let
    // indices collide with the markers.
    if (blocks >= MAX_BLOCKS)
        return 1;

    uint32_t l = (uint32_t)ctx->size;
    while (l < blocks * 3 / 2)
        l *= 4;
    if (!ctx->table || l > (uint32_t)ctx->size) {
        ctx->table = (uint16_t*)safe_realloc(ctx->table, (size_t)l * sizeof(uint16_t));
        ctx->size = (int)l;
    }

    if (blocks <= SHORT_PACKET_BLOCKS) {
        for (uint32_t j = 0; j < blocks; j++) {
            const unsigned char* c = data + j * BLOCK;
            if (iv && same_block(c, iv))
                return crc_says_attack(c, data, length, iv) ? 1 : 0;
            for (uint32_t k = 0; k < j; k++) {
                if (same_block(c, data + k * BLOCK)) {
                    if (crc_says_attack(c, data, length, iv))
                        return 1;
                    break;
                }
            }
        }
        return 0;
    }

    const uint32_t mask = l - 1;
    for (uint32_t i = 0; i < l; i++)
        ctx->table[i] = EMPTY;
    if (iv)
        ctx->table[block_hash(iv) & mask] = IV_ENTRY;
    for (uint32_t j = 0; j < blocks; j++) {
        const unsigned char* c = data + j * BLOCK;
        uint32_t i = block_hash(c) & mask;
        for (; ctx->table[i] != EMPTY; i = (i + 1) & mask) {
            uint16_t e = ctx->table[i];
            bool repeat = e == IV_ENTRY ? same_block(c, iv) : same_block(c, data + (uint32_t)e * BLOCK);
            if (repeat) {
                if (crc_says_attack(c, data, length, iv))
                    return 1;
                break;
            }
        }
        ctx->table[i] = (uint16_t)j;
    }
    return 0;
}
