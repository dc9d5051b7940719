// The forwardings list of the settings: reading its entries, resolving
// their ports and showing them in the log.
#include "transport/ssh2_connection_internal.h"

#include "net/network.h"
#include "transport/ssh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Copies at most 255 characters of [from, to).
void copy_field(char* out, const char* from, const char* to) {
    size_t n = (size_t)(to - from);
    if (n > 255)
        n = 255;
    std::memcpy(out, from, n);
    out[n] = '\0';
}

// The port of a text: its decimal value, else the service of that name; 0
// when neither gives one.
int port_of(const char* text) {
    int port = std::atoi(text);
    if (port == 0 && text[0])
        port = lookup_service_port(text);
    return port;
}

bool named(const char* text) {
    return std::atoi(text) == 0;
}

void port_text(const char* name, int port, char* out, int size) {
    if (named(name))
        std::snprintf(out, (size_t)size, "%s(%d)", name, port);
    else
        std::snprintf(out, (size_t)size, "%d", port);
}

}  // namespace

bool ssh2_next_forwarding(const char* list, int size, int* offset, ForwardingEntry* e) {
    std::memset(e, 0, sizeof *e);
    int pos = *offset;
    if (pos >= size || !list[pos])
        return false;
    // The entry runs to its NUL, or to the end of the buffer for a list that
    // lost its terminator.
    const char* start = list + pos;
    const char* end = static_cast<const char*>(std::memchr(start, '\0', (size_t)(size - pos)));
    if (!end)
        end = list + size;
    *offset = (int)(end - list) + 1;

    e->type = start[0];
    const char* p = start + 1;
    const char* tab = static_cast<const char*>(std::memchr(p, '\t', (size_t)(end - p)));
    const char* srcend = tab ? tab : end;
    // Source: "port" or "address:port", the port after the last colon.
    const char* colon = nullptr;
    for (const char* q = p; q < srcend; q++)
        if (*q == ':')
            colon = q;
    if (colon) {
        copy_field(e->saddr, p, colon);
        copy_field(e->sports, colon + 1, srcend);
    } else {
        copy_field(e->sports, p, srcend);
    }
    if (e->type == 'D') {
        e->dport = -1;
        return true;
    }
    if (tab) {
        const char* d = tab + 1;
        const char* dcolon = nullptr;
        for (const char* q = d; q < end; q++)
            if (*q == ':')
                dcolon = q;
        if (dcolon) {
            copy_field(e->host, d, dcolon);
            copy_field(e->dports, dcolon + 1, end);
        } else {
            copy_field(e->host, d, end);
        }
    }
    return true;
}

bool ssh2_resolve_forwarding(SshConnection* ssh, ForwardingEntry* e) {
    if (e->type != 'D') {
        e->dport = port_of(e->dports);
        if (e->dport == 0)
            ssh_log_eventf(ssh, "Service lookup failed for destination port \"%s\"", e->dports);
    }
    e->sport = port_of(e->sports);
    if (e->sport == 0) {
        ssh_log_eventf(ssh, "Service lookup failed for source port \"%s\"", e->sports);
        return false;
    }
    return e->type == 'D' || e->dport != 0;
}

void ssh2_forwarding_source_text(const ForwardingEntry* e, char* out, int size) {
    char port[300];
    port_text(e->sports, e->sport, port, sizeof port);
    std::snprintf(out, (size_t)size, "%s%s%s", e->saddr, e->saddr[0] ? ":" : "", port);
}

void ssh2_forwarding_dest_text(const ForwardingEntry* e, char* out, int size) {
    port_text(e->dports, e->dport, out, size);
}
