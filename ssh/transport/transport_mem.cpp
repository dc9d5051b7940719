/*
 * Wraps the C allocator so that callers need no null check: failure prints a message and aborts,
 * and a size of zero is raised to one.
 */
#include "transport/transport_mem.h"

#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void out_of_memory() {
    std::fputs("Out of memory!\n", stderr);
    std::abort();
}
}  // namespace

void* brisca_malloc(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        out_of_memory();
    return p;
}

void* brisca_realloc(void* block, size_t size) {
    void* p = std::realloc(block, size ? size : 1);
    if (!p)
        out_of_memory();
    return p;
}

void brisca_free(void* block) {
    std::free(block);
}
