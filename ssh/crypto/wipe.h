// Clearing secrets before their memory is released or reused.
#pragma once

#include <cstddef>

// Overwrites `length` bytes with zeros in a way the compiler may not drop.
void wipe_memory(void *p, size_t length);
