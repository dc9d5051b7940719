// What the raw, telnet and rlogin backends share: the head of their state
// records, connecting through the proxy layer, closing, and the throttle
// rule for data handed to the session.
#pragma once

#include "net/network.h"
#include "settings/settings.h"

// Every plain backend's state begins with this record; the network layer
// calls it back as a plug.
struct PlainConnection {
    Plug plug;     // plug table and session handle
    Socket* s;     // null once the connection closed
    int backlog;   // what the last socket write or sent call reported
};

// Looks the host up (proxy settings included), logs, and opens the
// connection with the plug given. A negative port becomes default_port.
// Returns an error text (valid until the next call on this thread) or null.
const char* plain_connect(PlainConnection* c, const SessionConfig* cfg, const char* host, int port,
                          char** realhost, int nodelay, bool privileged, bool oob_inline, int default_port);

// The closing operation of every plain backend's plug.
int plain_closing(Plug* plug, const char* error, int code, int calling_back);
// Keeps the socket's backlog.
void plain_sent(Plug* plug, int backlog);

// Hands bytes to the session and freezes the socket while the session holds
// more than 4096 bytes.
void plain_deliver(PlainConnection* c, const char* data, int length);
// Freezes or unfreezes the socket for the session's backlog.
void plain_throttle(PlainConnection* c, int session_backlog);

void plain_logf(PlainConnection* c, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Writes to the socket (if any) and keeps the backlog it reports.
int plain_write(PlainConnection* c, const void* data, int length);
