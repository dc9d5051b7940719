/*
 * Rebuilds whole agent messages from channel data that arrives in arbitrary pieces. The feed
 * gathers the four length bytes first, then allocates the full message and fills it across as many
 * calls as needed, handing each finished one to the sink. The collector must be initialised before
 * its first feed.
 */
#include "transport/agent_forward.h"

#include <cstring>

#include "util/misc.h"

void agent_collector_init(AgentMessageCollector* c) {
    std::memset(c, 0, sizeof *c);
}

void agent_collector_free(AgentMessageCollector* c) {
    safe_free(c->message);
    agent_collector_init(c);
}

bool agent_collector_feed(AgentMessageCollector* c, const unsigned char* data, int length, AgentMessageSink sink,
                          void* context) {
    int used = 0;
    while (used < length) {
        if (c->lensofar < 4) {
            while (c->lensofar < 4 && used < length)
                c->lenbuf[c->lensofar++] = data[used++];
            if (c->lensofar < 4)
                break;
            uint32_t body = (uint32_t(c->lenbuf[0]) << 24) | (uint32_t(c->lenbuf[1]) << 16) |
                            (uint32_t(c->lenbuf[2]) << 8) | uint32_t(c->lenbuf[3]);
            // Comparing before adding 4 avoids wraparound: the largest body accepted is 262140,
            // while 0xFFFFFFFF plus 4 would become 3.
            if (body > kAgentMessageLimit - 4) {
                agent_collector_free(c);
                return false;
            }
            c->totallen = body + 4;
            c->message = static_cast<unsigned char*>(safe_malloc(c->totallen));
            std::memcpy(c->message, c->lenbuf, 4);
            c->sofar = 4;
        }
        // For an empty body this is 0, so the 4-byte message is delivered in the same round.
        uint32_t want = c->totallen - c->sofar;
        uint32_t have = static_cast<uint32_t>(length - used);
        uint32_t n = want < have ? want : have;
        std::memcpy(c->message + c->sofar, data + used, n);
        c->sofar += n;
        used += static_cast<int>(n);
        if (c->sofar == c->totallen) {
            // The collector lets go of the buffer before the call, since the sink then owns it.
            unsigned char* message = c->message;
            int total = static_cast<int>(c->totallen);
            c->message = nullptr;
            c->lensofar = 0;
            c->sofar = 0;
            c->totallen = 0;
            sink(context, message, total);
        }
    }
    return true;
}
