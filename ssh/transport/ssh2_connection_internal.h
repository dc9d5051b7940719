// Shared by the files of the SSH-2 connection layer: set-up
// (ssh2_connection.cpp), forwardings list (ssh2_forwardings.cpp), the
// session's main loop (ssh2_session_loop.cpp) and forwarded agent channels
// (ssh2_agent_channel.cpp).
#pragma once

#include <cstdint>

struct SshConnection;
struct SshChannel;

enum {
    SSH2_MSG_GLOBAL_REQUEST = 80,
    SSH2_MSG_REQUEST_SUCCESS = 81,
    SSH2_MSG_REQUEST_FAILURE = 82,
    SSH2_MSG_CHANNEL_OPEN = 90,
    SSH2_MSG_CHANNEL_OPEN_CONFIRMATION = 91,
    SSH2_MSG_CHANNEL_OPEN_FAILURE = 92,
    SSH2_MSG_CHANNEL_WINDOW_ADJUST = 93,
    SSH2_MSG_CHANNEL_DATA = 94,
    SSH2_MSG_CHANNEL_EXTENDED_DATA = 95,
    SSH2_MSG_CHANNEL_EOF = 96,
    SSH2_MSG_CHANNEL_CLOSE = 97,
    SSH2_MSG_CHANNEL_REQUEST = 98,
    SSH2_MSG_CHANNEL_SUCCESS = 99,
    SSH2_MSG_CHANNEL_FAILURE = 100,
};

enum {
    SSH2_EXTENDED_DATA_STDERR = 1,
    SSH2_OPEN_CONNECT_FAILED = 2,
    SSH2_DISCONNECT_BY_APPLICATION = 11,
};

// OpenSSH's names for agent forwarding.
#define SSH2_AGENT_CHANNEL_TYPE "auth-agent@openssh.com"
#define SSH2_AGENT_REQUEST_NAME "auth-agent-req@openssh.com"

// ------------------------------------------------------------ main loop

// Handles the packet in the connection's incoming packet as the session's
// main loop does. Returns false when the message is not one the loop knows
// (the caller decides what that means); sets *data_to_send when a channel
// may now send more.
bool ssh2_session_dispatch(SshConnection* ssh, bool* data_to_send);
// Bytes typed by the user go to the main channel (dropped when it is gone).
void ssh2_session_user_input(SshConnection* ssh, const unsigned char* data, int len);
// Sends what every open channel's window allows and resumes the forwarded
// connections whose channels drained; the main channel only with
// `include_main` (not before its shell or command has started). An EOF
// that waited for the main channel to drain goes once it has.
void ssh2_session_send_pending(SshConnection* ssh, bool include_main);

// ------------------------------------------------------------ agent

// Sends one agent request (the agent client's agent_request, or a test's
// stand-in).
typedef int (*AgentQuery)(const void* request, int request_length, unsigned char** reply, int* reply_length,
                          void (*callback)(void* context, unsigned char* reply, int reply_length), void* context);
// Collects the agent messages that a data packet of an agent channel
// carries and hands every complete one to `query`. False when a message
// claims more than the limit (the caller closes the channel).
bool ssh2_agent_channel_data(SshChannel* c, const unsigned char* data, int len, AgentQuery query);

// ------------------------------------------------------------ forwardings

// One entry of the forwardings list (settings "PortForwardings").
struct ForwardingEntry {
    char type;  // 'L' local, 'D' dynamic, anything else remote
    char saddr[256];  // empty when the entry gave no source address
    char sports[256];
    char host[256];
    char dports[256];
    int sport;
    int dport;  // -1 for a dynamic entry
};

// Reads the entry at *offset of the list (size bytes at most) and moves
// *offset past it. False at the list's end.
bool ssh2_next_forwarding(const char* list, int size, int* offset, ForwardingEntry* e);
// Resolves the port texts (service names included). Returns false, after
// logging why, when the entry must be skipped.
bool ssh2_resolve_forwarding(SshConnection* ssh, ForwardingEntry* e);
// "[addr:][name(]port[)]" as the log lines show a source or destination.
void ssh2_forwarding_source_text(const ForwardingEntry* e, char* out, int size);
void ssh2_forwarding_dest_text(const ForwardingEntry* e, char* out, int size);

// ------------------------------------------------------------ state

// What the connection layer keeps across its waits (the connection's
// do_ssh2_connection_state; freed with the connection).
struct Ssh2ConnState {
    int fwd_offset;      // next entry of the forwardings list
    int use_fallback;    // the primary command was refused
    int x11_enabled;     // the server accepted X11 forwarding
    char x11_proto[20];  // fake authorisation sent with the request
    char x11_data[64];
};

// The connection's state record, made on first use.
Ssh2ConnState* ssh2_conn_state(SshConnection* ssh);
void ssh2_conn_free_state(SshConnection* ssh);

// ------------------------------------------------------------ agent client

// True when a key agent runs on this desktop.
bool agent_is_running();
// One request to the agent (synchronous here: always returns 1).
int agent_request(const void* request, int request_length, unsigned char** reply, int* reply_length,
                  void (*callback)(void* context, unsigned char* reply, int reply_length), void* context);
