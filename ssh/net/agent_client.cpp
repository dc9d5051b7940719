// The parts of the agent client that do not depend on the platform.
#include "net/agent.h"

#include <cstdio>

void agent_mapping_name(uint32_t thread_id, char* out, size_t out_size) {
    std::snprintf(out, out_size, "VarudizRequest%08x", (unsigned)thread_id);
}

int agent_reply_size(const unsigned char* block, int block_size) {
    if (block_size < 4)
        return 0;
    uint32_t body = (uint32_t)block[0] << 24 | (uint32_t)block[1] << 16 | (uint32_t)block[2] << 8 | block[3];
    // The length field comes from the other program: a value that points
    // past the block would have us copy memory that is not the reply.
    if (body > (uint32_t)(block_size - 4))
        return 0;
    return (int)body + 4;
}
