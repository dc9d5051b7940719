// Messages of a forwarded agent connection, collected from the channel's
// data: each is a 4-byte big-endian length and that many bytes, and may be
// split over data packets or share one with the next.
#pragma once

#include <cstdint>

// No agent message is longer than this; a peer that announces more is
// refused (its channel is closed) rather than given that much memory.
constexpr uint32_t kAgentMessageLimit = 256 * 1024;

struct AgentMessageCollector {
    unsigned char lenbuf[4];
    int lensofar;
    uint32_t totallen;  // length field + 4
    unsigned char* message;
    uint32_t sofar;
};

void agent_collector_init(AgentMessageCollector* c);
void agent_collector_free(AgentMessageCollector* c);

// Called for every complete message (length field included). The receiver
// takes the buffer and frees it with safe_free.
typedef void (*AgentMessageSink)(void* context, unsigned char* message, int length);

// Takes channel data. False when a message announces a length above
// kAgentMessageLimit: the channel is to be closed, nothing more is taken.
bool agent_collector_feed(AgentMessageCollector* c, const unsigned char* data, int length, AgentMessageSink sink,
                          void* context);
