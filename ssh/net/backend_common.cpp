/*
 * Gives the plain backends their shared path from host name to open socket, and then the handling
 * of closing, writing and flow control. Received data goes to the session, and the backlog the
 * session reports back decides whether the socket is frozen. The socket pointer doubles as the
 * open flag: it becomes null on failure or closing, and writing and throttling test it first.
 */
#include "net/backend_common.h"

#include <cstdarg>
#include <cstdio>

#include "net/proxy.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace {

// The comparison is strict: a session holding 4096 bytes still lets the socket read, 4097 freezes
// it.
constexpr int kSessionBacklogLimit = 4096;

}  // namespace

void plain_logf(PlainConnection* c, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    char* text = dup_vprintf(format, ap);
    va_end(ap);
    session_log_event(c->plug.session, text);
    safe_free(text);
}

const char* plain_connect(PlainConnection* c, const SessionConfig* cfg, const char* host, int port,
                          char** realhost, int nodelay, bool privileged, bool oob_inline, int default_port) {
    // Error texts of a failed socket belong to it; this copy outlives it.
    static thread_local char saved[256];
    plain_logf(c, "Looking up host \"%s\"", host);
    ProxySettings proxy = proxy_settings_from_config(*cfg);
    NetAddress* addr = lookup_name_for_connection(host, realhost, proxy);
    if (const char* err = address_error(addr)) {
        std::snprintf(saved, sizeof saved, "%s", err);
        address_free(addr);
        return saved;
    }
    if (port < 0)
        port = default_port;
    char addrbuf[100];
    address_to_string(addr, addrbuf, sizeof addrbuf);
    plain_logf(c, "Connecting to %s port %d", addrbuf, port);
    // On success the address is not freed here, while on failure it is still this function's to
    // free, which matches how open_tcp_socket treats its address.
    c->s = open_connection(addr, host, port, privileged, oob_inline, nodelay != 0, &c->plug, proxy);
    if (const char* err = sk_socket_error(c->s)) {
        std::snprintf(saved, sizeof saved, "%s", err);
        address_free(addr);
        // The error text was copied first because closing may free the socket that holds it. The
        // null pointer then keeps later writes and throttle calls away from it.
        sk_close(c->s);
        c->s = nullptr;
        return saved;
    }
    return nullptr;
}

int plain_closing(Plug* plug, const char* error, int, int) {
    // The cast relies on plug being the first member of PlainConnection.
    PlainConnection* c = reinterpret_cast<PlainConnection*>(plug);
    // Copied before sk_close, since the text may belong to the socket being closed. The session
    // hears of the error only after c->s is null, so calls it makes back into the backend find no
    // socket.
    char text[256];
    if (error)
        std::snprintf(text, sizeof text, "%s", error);
    if (c->s) {
        sk_close(c->s);
        c->s = nullptr;
    }
    if (error) {
        session_log_event(c->plug.session, text);
        session_fatal_printf(c->plug.session, "%s", text);
    }
    return 0;
}

void plain_sent(Plug* plug, int backlog) {
    reinterpret_cast<PlainConnection*>(plug)->backlog = backlog;
}

void plain_throttle(PlainConnection* c, int session_backlog) {
    if (c->s)
        sk_set_frozen(c->s, session_backlog > kSessionBacklogLimit);
}

void plain_deliver(PlainConnection* c, const char* data, int length) {
    int held = session_deliver_data(c->plug.session, 0, data, length);
    plain_throttle(c, held);
}

int plain_write(PlainConnection* c, const void* data, int length) {
    // With the socket gone the data is dropped and 0 is returned, so the caller sees no backlog.
    if (!c->s)
        return 0;
    c->backlog = sk_write(c->s, static_cast<const char*>(data), length);
    return c->backlog;
}
