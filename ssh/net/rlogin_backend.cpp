// The rlogin backend: the start-up string with the user names and the
// terminal, the server's first (zero) byte skipped, and the window size
// reported when the server asks for it with urgent data.
#include "net/backend_common.h"
#include "net/backends.h"

#include <cctype>
#include <cstring>
#include <string>

#include "util/misc.h"

namespace {

// The connection must stay first, with its plug at the start: rlogin_receive casts the Plug
// pointer to the whole record.
struct RloginBackend {
    PlainConnection c;
    int first_byte;  // the server's leading zero is still to be skipped
    // Kept up to date even while there is no socket, because the server may ask for the size at
    // any later time.
    int term_width, term_height;
};

void rlogin_size(void* handle, int width, int height) {
    RloginBackend* r = static_cast<RloginBackend*>(handle);
    r->term_width = width;
    r->term_height = height;
    if (!r->c.s)
        return;
    // Two 0xff bytes and "ss" introduce the size, then come rows before columns, high byte first,
    // and two pixel sizes left at zero. For 80 columns by 24 rows the middle bytes are 00 18 00
    // 50.
    unsigned char b[12] = {0xff, 0xff, 's', 's',
                           static_cast<unsigned char>((height >> 8) & 0xff), static_cast<unsigned char>(height & 0xff),
                           static_cast<unsigned char>((width >> 8) & 0xff), static_cast<unsigned char>(width & 0xff),
                           0, 0, 0, 0};
    plain_write(&r->c, b, sizeof b);
}

int rlogin_receive(Plug* plug, int urgent, const char* data, int length) {
    RloginBackend* r = reinterpret_cast<RloginBackend*>(plug);
    // Urgent data never reaches the session: it is either the size request, answered with the last
    // stored size, or dropped.
    if (urgent == 2) {
        // The server's request for the window size; other urgent bytes mean
        // nothing to this client.
        if (length > 0 && static_cast<unsigned char>(data[0]) == 0x80)
            rlogin_size(r, r->term_width, r->term_height);
        return 1;
    }
    if (length <= 0)
        return 1;
    // Only the first byte of the whole connection is examined. A zero there is removed, anything
    // else is kept, and the flag is cleared either way, so later zeros are ordinary data. If the
    // zero arrives alone, length falls to 0 and nothing is delivered.
    if (r->first_byte) {
        if (data[0] == 0) {
            data++;
            length--;
        }
        r->first_byte = 0;
    }
    if (length > 0)
        plain_deliver(&r->c, data, length);
    return 1;
}

const PlugOps rlogin_plug_ops = {plain_closing, rlogin_receive, plain_sent, nullptr};

const char* rlogin_init(void* frontend, void** handle, const SessionConfig* cfg, const char* host, int port,
                        char** realhost, int nodelay) {
    RloginBackend* r = static_cast<RloginBackend*>(safe_malloc(sizeof(RloginBackend)));
    r->c.plug.ops = &rlogin_plug_ops;
    r->c.plug.session = frontend;
    r->c.s = nullptr;
    r->c.backlog = 0;
    r->first_byte = 1;
    // A width or height of zero or less in the settings falls back to 80 by 24, so the server is
    // never told of an empty window at the start.
    r->term_width = cfg->TermWidth > 0 ? cfg->TermWidth : 80;
    r->term_height = cfg->TermHeight > 0 ? cfg->TermHeight : 24;
    *handle = r;
    // 513 is the well-known rlogin port. On failure the start-up string is not sent, but the
    // handle is already set and still has to go through rlogin_free.
    if (const char* err = plain_connect(&r->c, cfg, host, port, realhost, nodelay, true, false, 513))
        return err;

    // The settings' texts are fixed buffers: read each only up to its end.
    auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size)); };
    std::string speed = field(cfg->TerminalSpeed, sizeof cfg->TerminalSpeed);
    // Only the leading digits of the speed are sent: "38400,38400" becomes "38400".
    size_t digits = 0;
    while (digits < speed.size() && std::isdigit(static_cast<unsigned char>(speed[digits])))
        digits++;
    // The string is NUL, local user, NUL, remote user, NUL, terminal/speed, NUL. With users ann
    // and bob this gives NUL "ann" NUL "bob" NUL "xterm/38400" NUL. An empty field still keeps its
    // NUL, since the server tells the fields apart by position.
    std::string start;
    start += '\0';
    start += field(cfg->LocalUserName, sizeof cfg->LocalUserName);
    start += '\0';
    start += field(cfg->UserName, sizeof cfg->UserName);
    start += '\0';
    start += field(cfg->TerminalType, sizeof cfg->TerminalType);
    start += '/';
    start += speed.substr(0, digits);
    start += '\0';
    // The length comes from size() because the text holds NULs, the first of them at its very
    // start.
    plain_write(&r->c, start.data(), static_cast<int>(start.size()));
    return nullptr;
}

void rlogin_free(void* handle) {
    // The socket points back at the plug inside this record, so it is closed before the memory
    // goes.
    RloginBackend* r = static_cast<RloginBackend*>(handle);
    if (r->c.s)
        sk_close(r->c.s);
    safe_free(r);
}

void rlogin_reconfig(void*, const SessionConfig*) {}

int rlogin_send(void* handle, const char* data, int length) {
    return plain_write(&static_cast<RloginBackend*>(handle)->c, data, length);
}

int rlogin_backlog(void* handle) {
    return static_cast<RloginBackend*>(handle)->c.backlog;
}

void rlogin_special(void*, int) {}

const SpecialCommand* rlogin_specials(void*) {
    return nullptr;
}

Socket* rlogin_connected(void* handle) {
    return static_cast<RloginBackend*>(handle)->c.s;
}

// No exit status comes over rlogin: -1 while the socket exists, 0 once it is gone.
int rlogin_exitcode(void* handle) {
    return static_cast<RloginBackend*>(handle)->c.s ? -1 : 0;
}

int rlogin_ready(void*) {
    return 1;
}

// Zero for every option, in contrast to the raw backend: echo and line editing are left to the
// server.
int rlogin_line_mode(void*, int) {
    return 0;
}

void rlogin_set_ldisc(void*, void*) {}
void rlogin_set_log(void*, void*) {}

void rlogin_unthrottle(void* handle, int backlog) {
    plain_throttle(&static_cast<RloginBackend*>(handle)->c, backlog);
}

}  // namespace

const BackendOps rlogin_backend = {
    rlogin_init,     rlogin_free,      rlogin_reconfig,  rlogin_send,      rlogin_backlog,
    rlogin_size,     rlogin_special,   rlogin_specials,  rlogin_connected, rlogin_exitcode,
    rlogin_ready,    rlogin_line_mode, rlogin_set_ldisc, rlogin_set_log,   rlogin_unthrottle,
    1,
};
