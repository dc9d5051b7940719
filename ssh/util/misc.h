// Allocation, string and Base64 helpers of the SSH library's C layer.
//
// Allocation never fails towards the caller: when memory runs out the helpers
// end in fatal_error_printf("Out of memory!"), which does not return.
#pragma once

#include <cstdarg>
#include <cstddef>

void* safe_malloc(size_t size);
void* safe_realloc(void* block, size_t size);
void safe_free(void* block);

// safe_malloc(count * size) with the multiplication checked.
void* safe_malloc_array(size_t count, size_t size);

// All results below come from safe_malloc and belong to the caller.
char* dup_string(const char* text);
// Joins the texts in order; the argument list ends with a null pointer.
char* dup_concat(const char* first, ...);
char* dup_vprintf(const char* format, va_list args);
char* dup_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The length-bounded formatter dup_vprintf uses; replaceable so that the
// growth strategy for formatters that only report overflow (a negative
// result) can be exercised too.
typedef int (*BoundedFormatter)(char* buffer, size_t size, const char* format, va_list args);
char* dup_vprintf_using(BoundedFormatter formatter, const char* format, va_list args);

// Encodes n bytes (1, 2 or 3) into exactly four characters of the standard
// alphabet, padding with '='. The output is not terminated.
void base64_encode_triplet(const unsigned char* data, int n, char* output);

// Overwrites memory in a way the optimiser may not drop (for secrets).
void secure_wipe(void* block, size_t size);
