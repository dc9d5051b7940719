// A channel of an SSH connection: the main session, a forwarded X11 or agent
// connection, or a forwarded port. The records live in the connection's
// channel tree, ordered by local id.
#pragma once

#include <cstdint>

#include "util/buffer_chain.h"

struct SshConnection;

enum {
    CHAN_MAINSESSION = 0,
    CHAN_X11 = 1,
    CHAN_AGENT = 2,
    CHAN_SOCKDATA = 3,
    CHAN_SOCKDATA_DORMANT = 4,  // forwarded port whose open is not yet confirmed
};

struct SshChannel {
    SshConnection* ssh;
    uint32_t remoteid;  // all ones until the server confirms the open
    uint32_t localid;   // from 256 upward
    int32_t type;
    int32_t closes;  // 0 open; 1 once this side sent its close
    struct {
        int throttling;
    } v1;
    struct {
        BufferChain outbuffer;
        uint32_t remwindow;
        uint32_t remmaxpkt;
        uint32_t locwindow;
    } v2;
    // The forwarded connection (X11 or port) and how to close it; set by
    // the forwarding code that creates the channel, null once the channel
    // was closed from our side.
    void* forward;
    void (*forward_close)(void* forward);
    // Tells the forwarded connection to stop or resume reading while the
    // SSH socket's backlog is high.
    void (*forward_throttle)(void* forward, int enable);
    // State of an agent message being collected (agent channels).
    void* agent_state;
};

// Opens our SSH-2 window to the given size (never shrinks it).
void ssh2_channel_set_window(SshChannel* c, int newwin);
