// Detector of the CRC-32 compensation attack on SSH-1 packets: an attacker
// who repeats cipher blocks inside a packet can keep its CRC-32 right. Every
// received encrypted SSH-1 packet is checked before it is decrypted.
#pragma once

#include <cstdint>

struct CrcAttackDetector {
    uint16_t* table;  // hash table of block indices; none until first use
    int size;         // entries; a power of two from 4096, only grows
};

enum { CRCDA_INITIAL_SIZE = 4096 };

CrcAttackDetector* crc_attack_context_new();
void crc_attack_context_free(CrcAttackDetector* ctx);  // null is ignored
// `data` holds `length` bytes, a whole number of 8-byte cipher blocks; `iv`
// is an 8-byte initial vector or null. 1 when an attack is detected, else 0.
int crc_attack_detect(CrcAttackDetector* ctx, const unsigned char* data, uint32_t length, const unsigned char* iv);
