#include "crypto/wipe.h"

void wipe_memory(void *p, size_t length)
{
    // A volatile pointer keeps the stores even when the memory is freed
    // right afterwards.
    volatile unsigned char *q = static_cast<volatile unsigned char *>(p);
    while (length--)
        *q++ = 0;
}
