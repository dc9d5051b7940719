// The raw backend: the session's bytes go to the host untouched and the
// host's bytes (urgent ones included) come back untouched.
#include "net/backend_common.h"
#include "net/backends.h"

#include "util/misc.h"

namespace {

// The connection must stay the first member, with its plug first inside it: the socket layer hands
// back only the Plug pointer, and raw_receive casts that straight to the PlainConnection.
struct RawBackend {
    PlainConnection c;
};

// The urgency argument is left unnamed because urgent and ordinary bytes take the same path to the
// session.
int raw_receive(Plug* plug, int, const char* data, int length) {
    plain_deliver(reinterpret_cast<PlainConnection*>(plug), data, length);
    return 1;
}

const PlugOps raw_plug_ops = {plain_closing, raw_receive, plain_sent, nullptr};

const char* raw_init(void* frontend, void** handle, const SessionConfig* cfg, const char* host, int port,
                     char** realhost, int nodelay) {
    // The record is handed out through the handle before connecting, so it exists even when an
    // error text is returned; raw_free is what releases it.
    RawBackend* r = static_cast<RawBackend*>(safe_malloc(sizeof(RawBackend)));
    r->c.plug.ops = &raw_plug_ops;
    r->c.plug.session = frontend;
    r->c.s = nullptr;
    r->c.backlog = 0;
    *handle = r;
    return plain_connect(&r->c, cfg, host, port, realhost, nodelay, false, true, 23);
}

// The socket goes first because its plug lives inside the record about to be freed.
void raw_free(void* handle) {
    RawBackend* r = static_cast<RawBackend*>(handle);
    if (r->c.s)
        sk_close(r->c.s);
    safe_free(r);
}

void raw_reconfig(void*, const SessionConfig*) {}

int raw_send(void* handle, const char* data, int length) {
    return plain_write(&static_cast<RawBackend*>(handle)->c, data, length);
}

int raw_backlog(void* handle) {
    return static_cast<RawBackend*>(handle)->c.backlog;
}

void raw_size(void*, int, int) {}
void raw_special(void*, int) {}

const SpecialCommand* raw_specials(void*) {
    return nullptr;
}

Socket* raw_connected(void* handle) {
    return static_cast<RawBackend*>(handle)->c.s;
}

// The raw protocol carries no exit status, so this only tells open (-1) from closed (0).
int raw_exitcode(void* handle) {
    return static_cast<RawBackend*>(handle)->c.s ? -1 : 0;
}

int raw_ready(void*) {
    return 1;
}

// Answers 1 for every option, where the telnet backend answers from its negotiated state.
int raw_line_mode(void*, int) {
    return 1;
}

void raw_set_ldisc(void*, void*) {}
void raw_set_log(void*, void*) {}

void raw_unthrottle(void* handle, int backlog) {
    plain_throttle(&static_cast<RawBackend*>(handle)->c, backlog);
}

}  // namespace

const BackendOps raw_backend = {
    raw_init,     raw_free,    raw_reconfig,  raw_send,      raw_backlog,     raw_size,
    raw_special,  raw_specials, raw_connected, raw_exitcode, raw_ready,       raw_line_mode,
    raw_set_ldisc, raw_set_log, raw_unthrottle, 1,
};

// Returns null for any protocol other than these three, so the caller has to check before using
// the table.
const BackendOps* plain_backend_for_protocol(int protocol) {
    switch (protocol) {
    case PROT_RAW:
        return &raw_backend;
    case PROT_TELNET:
        return &telnet_backend;
    case PROT_RLOGIN:
        return &rlogin_backend;
    default:
        return nullptr;
    }
}
