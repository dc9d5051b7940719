// Allocation for the transport layers: never returns failure to the caller.
#pragma once

#include <cstddef>

void* brisca_malloc(size_t size);
void* brisca_realloc(void* block, size_t size);
void brisca_free(void* block);
