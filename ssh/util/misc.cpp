/*
 * Wraps the C heap so that a caller gets a usable block or never regains control, and builds
 * string copies, joins and formatted text on top. The formatted variants all run through one retry
 * loop that takes the formatter as a parameter. Base64 encoding and wiping work in the caller's
 * buffers and allocate nothing.
 */
#include "util/misc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/frontend.h"

void* safe_malloc(size_t size)
{
    // malloc(0) may legitimately return null; callers treat null as failure.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        fatal_error_printf("Out of memory!");
    return p;
}

void* safe_malloc_array(size_t count, size_t size)
{
    // Dividing tests the product without computing it; a wrapped product would yield a block far
    // too small. The check on size also keeps zero out of the division.
    if (size && count > SIZE_MAX / size)
        fatal_error_printf("Out of memory!");
    return safe_malloc(count * size);
}

void* safe_realloc(void* block, size_t size)
{
    if (!block)
        return safe_malloc(size);
    // Size 0 becomes 1 because realloc(block, 0) may free the block and return null, which would
    // look like running out of memory.
    void* p = std::realloc(block, size ? size : 1);
    if (!p)
        fatal_error_printf("Out of memory!");
    return p;
}

void safe_free(void* block)
{
    if (block)
        std::free(block);
}

void secure_wipe(void* block, size_t size)
{
    // Writes through a volatile pointer count as observable, so they stay even when the block is
    // freed right afterwards.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(block);
    while (size--)
        *p++ = 0;
}

char* dup_string(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(safe_malloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

// The list is walked twice, first to measure and then to copy, and each walk needs its own
// va_start. A null first argument gives an empty string.
char* dup_concat(const char* first, ...)
{
    va_list ap;
    size_t total = 1;
    va_start(ap, first);
    for (const char* s = first; s; s = va_arg(ap, const char*))
        total += std::strlen(s);
    va_end(ap);

    char* out = static_cast<char*>(safe_malloc(total));
    char* p = out;
    va_start(ap, first);
    for (const char* s = first; s; s = va_arg(ap, const char*)) {
        size_t n = std::strlen(s);
        std::memcpy(p, s, n);
        p += n;
    }
    va_end(ap);
    *p = '\0';
    return out;
}

static int standard_formatter(char* buffer, size_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

char* dup_vprintf_using(BoundedFormatter formatter, const char* format, va_list args)
{
    size_t size = 512;
    char* buf = static_cast<char*>(safe_malloc(size));
    for (;;) {
        // Every attempt consumes its own copy: a va_list may be used only once.
        va_list attempt;
        va_copy(attempt, args);
        int len = formatter(buf, size, format, attempt);
        va_end(attempt);
        // A length equal to size also means a retry, since the terminator did not fit: 512
        // characters in the 512-byte buffer make it grow to 513.
        if (len >= 0 && static_cast<size_t>(len) < size)
            return buf;
        if (len >= 0)
            size = static_cast<size_t>(len) + 1;  // the formatter told us the need
        else
            size += 512;  // it only reported overflow
        buf = static_cast<char*>(safe_realloc(buf, size));
    }
}

char* dup_vprintf(const char* format, va_list args)
{
    return dup_vprintf_using(standard_formatter, format, args);
}

char* dup_printf(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    char* s = dup_vprintf(format, ap);
    va_end(ap);
    return s;
}

void base64_encode_triplet(const unsigned char* data, int n, char* output)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Absent bytes count as zero. For the single byte 0x4D, word is 0x4D0000, the first two
    // indexes are 19 and 16, and the output is TQ==.
    uint32_t word = 0;
    for (int i = 0; i < 3; i++)
        word = (word << 8) | (i < n ? data[i] : 0);
    output[0] = alphabet[(word >> 18) & 63];
    output[1] = alphabet[(word >> 12) & 63];
    output[2] = n > 1 ? alphabet[(word >> 6) & 63] : '=';
    output[3] = n > 2 ? alphabet[word & 63] : '=';
}
