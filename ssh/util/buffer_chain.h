// First-in first-out byte queue made of fixed 512-byte blocks. Blocks are
// never merged or compacted: appending costs one allocation per 512 bytes
// beyond the tail's free room, and buffer_chain_prefix lets the send path
// read in place.
#pragma once

#include <cstdint>

enum { BUFFER_CHAIN_BLOCK_SIZE = 512 };

struct BufferChainBlock {
    BufferChainBlock* next;  // null at the tail
    int32_t end;             // bytes written into data
    int32_t start;           // bytes already read from data
    unsigned char data[BUFFER_CHAIN_BLOCK_SIZE];
};

struct BufferChain {
    BufferChainBlock* head;
    BufferChainBlock* tail;
    int32_t size;  // unread bytes in all blocks
};

void buffer_chain_init(BufferChain* chain);
void buffer_chain_clear(BufferChain* chain);
int buffer_chain_size(const BufferChain* chain);
void buffer_chain_add(BufferChain* chain, const void* data, int length);
// The unread bytes of the first block, in place. The chain must not be empty.
void buffer_chain_prefix(BufferChain* chain, void** data, int* length);
// Drops the first n bytes (n at most the size); n below 1 does nothing.
void buffer_chain_consume(BufferChain* chain, int n);
// Copies the first n bytes (n at most the size) without dropping them.
void buffer_chain_fetch(const BufferChain* chain, void* output, int n);
