// A channel of an SSH connection: the main session, a forwarded X11 or agent
// connection, or a forwarded port. The records live in the connection's
// channel tree, ordered by local id.
//
// The forwarding code drives its channels through the operations below:
//   ssh_create_channel          a record for a new local connection (type 4)
//   ssh_open_forwarded_channel  asks the server to open it towards host:port
//   ssh_channel_write           local bytes into the channel; returns what is
//                               still queued (non-zero: stop reading locally
//                               until the channel resumes the connection)
//   ssh_channel_unthrottle      the local side drained; reopens our window
//   ssh_forwarding_closed       the local side closed; closes the channel
// The connection layer calls back into the forwarding code (ssh_forward.h)
// when the server confirms, refuses, sends data, closes or resumes a channel.
#pragma once

#include <cstdint>

#include "util/buffer_chain.h"

struct SshConnection;
struct Socket;

enum {
    CHAN_MAINSESSION = 0,
    CHAN_X11 = 1,
    CHAN_AGENT = 2,
    CHAN_SOCKDATA = 3,
    CHAN_SOCKDATA_DORMANT = 4,  // forwarded port whose open is not yet confirmed
};

// Window offered for every channel this client opens or accepts, and the
// largest packet it announces.
constexpr uint32_t SSH2_OUR_WINDOW = 16384;
constexpr uint32_t SSH2_OUR_MAX_PACKET = 16384;

// Largest agent message (length field included) taken from a forwarded
// agent channel; a longer one closes the channel instead of committing
// memory to it.
constexpr uint32_t SSH_AGENT_MAX_MESSAGE = 256 * 1024;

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
    // The forwarded connection's socket (X11 or port), null once the
    // channel was closed from our side. The connection layer reaches it
    // through the operations of ssh_forward.h, chosen by type.
    void* forward;
    // When set, these replace the operations of ssh_forward.h for closing
    // the forwarded connection with the SSH connection and for throttling
    // it while the SSH socket's backlog is high.
    void (*forward_close)(void* forward);
    void (*forward_throttle)(void* forward, int enable);
    // State of an agent message being collected (agent channels): one
    // heap block, freed whole with safe_free by whoever frees the channel.
    void* agent_state;
};

// The agent message being collected on a forwarded agent channel (either
// protocol); the message itself follows the record in the same block.
struct SshAgentCollect {
    unsigned char lenbuf[4];
    uint32_t lensofar;  // bytes of the message (length field included) so far
    uint32_t totallen;  // length field + 4, once the field is complete
    unsigned char* message() { return reinterpret_cast<unsigned char*>(this + 1); }
};

enum AgentCollectResult { AGENT_COLLECT_PARTIAL, AGENT_COLLECT_WHOLE, AGENT_COLLECT_TOO_LARGE };

// Takes bytes of a forwarded agent channel's stream up to the end of one
// message (several may come in one packet, one over several) and advances
// *data and *len past them. WHOLE hands the block to the caller in *whole
// (message() holds totallen bytes, length field included; free it with
// safe_free) and the channel starts on the next message. TOO_LARGE: the
// length field announced a body of *announced bytes, more than
// SSH_AGENT_MAX_MESSAGE allows.
AgentCollectResult ssh_agent_collect(SshChannel* c, const unsigned char** data, int* len, SshAgentCollect** whole,
                                     uint32_t* announced);

// A remote forwarding the client asked for: connections to the server's
// source port are joined to the destination on this side.
struct RemoteForwarding {
    int sport;
    int dport;
    char dhost[256];
};

// ------------------------------------------------------------ tree

// Orders channels by local id; the tree of every connection uses it.
int channel_compare(void* a, void* b);
// A local id (pointer to uint32_t) against a channel, for searches.
int channel_id_compare(void* key, void* channel);
// SSH-1 orders remote forwardings by destination host, then port; SSH-2 by
// source port alone.
int ssh1_remote_forward_compare(void* a, void* b);
int ssh2_remote_forward_compare(void* a, void* b);

// The connection's channel tree, made on first use.
struct SortedTree* ssh_channel_tree(SshConnection* ssh);
SshChannel* ssh_find_channel(SshConnection* ssh, uint32_t localid);
// The smallest free id from 256 upward.
uint32_t ssh_alloc_channel_id(SshConnection* ssh);
// Frees a record that is no longer in the tree (buffers and agent message
// included; the forwarded connection is not touched).
void ssh_channel_free(SshChannel* c);
// Closes the forwarded connection of an X11 or port channel (confirmed or
// not).
void ssh_channel_close_forward(SshChannel* c);
// Stops or resumes reading from the forwarded connection while the SSH
// socket's backlog is high.
void ssh_channel_throttle_forward(SshChannel* c, int enable);
// Takes the channel out of the tree and frees it; clears the connection's
// main-channel reference when it was the main channel.
void ssh_channel_destroy(SshConnection* ssh, SshChannel* c);

// ------------------------------------------------------------ operations

// A new forwarded-port record (unconfirmed, type 4) in the tree, or null
// when the connection has already ended (or, for SSH-1, has not yet
// started its session).
SshChannel* ssh_create_channel(SshConnection* ssh, Socket* s);
void ssh_open_forwarded_channel(SshChannel* c, const char* hostname, int port, const char* org);
// Returns the bytes still queued in the channel.
int ssh_channel_write(SshChannel* c, const char* buf, int len);
// The local side holds `bufsize` bytes not yet passed on.
void ssh_channel_unthrottle(SshChannel* c, int bufsize);
void ssh_forwarding_closed(SshChannel* c);
// The agent's answer to a forwarded request (null: no answer); frees it.
void ssh_agent_reply(void* channel, unsigned char* reply, int replylen);

// ------------------------------------------------------------ SSH-2 windows

// Sends what the peer's window and packet size allow; returns the bytes
// still queued.
int ssh2_channel_try_send(SshChannel* c);
// Opens our window to the given size (never shrinks it).
void ssh2_channel_set_window(SshChannel* c, int newwin);
// The peer sent `len` bytes of data: lowers our window. False when they do
// not fit in it (the peer overran the window).
bool ssh2_channel_take_data(SshChannel* c, uint32_t len);
// The consumer still holds `backlog` bytes: reopens the window to our size
// minus that, unless the consumer is full.
void ssh2_channel_consumed(SshChannel* c, int backlog);
// A window adjust from the peer (the window never passes 2^32 - 1).
void ssh2_channel_grow_remote(SshChannel* c, uint32_t add);
