/*
 * Bytes enter at the tail block and leave from the head block, so they come out in the order they
 * were added. An append fills the tail's free room before it links new blocks, and a consume moves
 * the head's start forward or frees the whole block. Reading and dropping are separate steps: a
 * caller looks through prefix or copies through fetch, then consumes what it has used. Each change
 * keeps size equal to the sum of end minus start over the linked blocks.
 */
#include "util/buffer_chain.h"

#include <cassert>
#include <cstring>

#include "util/misc.h"

void buffer_chain_init(BufferChain* chain)
{
    chain->head = chain->tail = nullptr;
    chain->size = 0;
}

void buffer_chain_clear(BufferChain* chain)
{
    while (BufferChainBlock* b = chain->head) {
        chain->head = b->next;
        safe_free(b);
    }
    chain->tail = nullptr;
    chain->size = 0;
}

int buffer_chain_size(const BufferChain* chain)
{
    return chain->size;
}

void buffer_chain_add(BufferChain* chain, const void* data, int length)
{
    if (length <= 0)
        return;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    chain->size += length;

    // With end at 500 and 20 bytes to add, 12 go here and 8 into a new block. Space before start
    // is not reused, so bytes already stored never move.
    if (BufferChainBlock* t = chain->tail; t && t->end < BUFFER_CHAIN_BLOCK_SIZE) {
        int room = BUFFER_CHAIN_BLOCK_SIZE - t->end;
        int n = length < room ? length : room;
        std::memcpy(t->data + t->end, p, n);
        t->end += n;
        p += n;
        length -= n;
    }
    while (length > 0) {
        int n = length < BUFFER_CHAIN_BLOCK_SIZE ? length : BUFFER_CHAIN_BLOCK_SIZE;
        BufferChainBlock* b = static_cast<BufferChainBlock*>(safe_malloc(sizeof(BufferChainBlock)));
        b->next = nullptr;
        b->start = 0;
        b->end = n;
        std::memcpy(b->data, p, n);
        if (chain->tail)
            chain->tail->next = b;
        else
            chain->head = b;
        chain->tail = b;
        p += n;
        length -= n;
    }
}

void buffer_chain_prefix(BufferChain* chain, void** data, int* length)
{
    assert(chain->head);
    BufferChainBlock* b = chain->head;
    *data = b->data + b->start;
    *length = b->end - b->start;
}

void buffer_chain_consume(BufferChain* chain, int n)
{
    if (n > chain->size)
        n = chain->size;  // never walk past the tail
    while (n > 0) {
        BufferChainBlock* b = chain->head;
        int unread = b->end - b->start;
        // A block is freed as soon as its last byte is consumed, so a linked block always has
        // unread bytes. A pointer that prefix gave into it ends here.
        if (n >= unread) {
            chain->head = b->next;
            // Without this reset the next add would write into the freed block through tail.
            if (!chain->head)
                chain->tail = nullptr;
            safe_free(b);
            chain->size -= unread;
            n -= unread;
        } else {
            b->start += n;
            chain->size -= n;
            n = 0;
        }
    }
}

void buffer_chain_fetch(const BufferChain* chain, void* output, int n)
{
    if (n > chain->size)
        n = chain->size;
    unsigned char* out = static_cast<unsigned char*>(output);
    for (const BufferChainBlock* b = chain->head; n > 0 && b; b = b->next) {
        int unread = b->end - b->start;
        int take = n < unread ? n : unread;
        std::memcpy(out, b->data + b->start, take);
        out += take;
        n -= take;
    }
}
