// Port forwarding: the local ends of forwarded TCP connections. A local
// forwarding listens and opens a channel to a fixed destination for every
// connection; a dynamic one learns the destination from the client's SOCKS
// request; a remote one connects here to the destination of a connection
// the server reports. Each local connection is joined to its SSH channel,
// with flow control by freezing the socket.
#include "transport/ssh_forward.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "net/network.h"
#include "net/proxy.h"
#include "settings/settings.h"
#include "transport/ssh.h"
#include "transport/ssh_channel.h"
#include "transport/socks_request.h"
#include "util/misc.h"

namespace {

struct PortForward {
    Plug plug;
    SshChannel* c;       // null for a listener and until the channel exists
    SshConnection* ssh;  // listeners and the connections they accepted
    Socket* s;
    int throttled, throttle_override;
    int ready;         // the channel is open: data may flow
    bool dynamic;      // a SOCKS request is still being read (for a listener: its connections start so)
    SocksParser socks;
    char host[256];
    int port;
    char* pending;     // client bytes that came before the channel was confirmed
    int pending_len;
    bool owned;        // in the connection's list below
};

// What each connection owns directly, closed with it: its listeners, and
// the connections they accepted that are still reading their SOCKS request
// (no channel holds those yet; left behind, they would outlive the
// connection and call back into it).
std::mutex listeners_lock;
std::multimap<SshConnection*, PortForward*>& listeners() {
    static std::multimap<SshConnection*, PortForward*> m;
    return m;
}

void own(PortForward* pf) {
    std::lock_guard<std::mutex> g(listeners_lock);
    listeners().emplace(pf->ssh, pf);
    pf->owned = true;
}

void forget(PortForward* pf) {
    std::lock_guard<std::mutex> g(listeners_lock);
    if (!pf->owned)
        return;
    pf->owned = false;
    auto range = listeners().equal_range(pf->ssh);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == pf) {
            listeners().erase(it);
            return;
        }
    }
}

PortForward* forward_from_plug(Plug* p) {
    return reinterpret_cast<PortForward*>(p);
}

PortForward* new_record(const PlugOps* ops, void* session) {
    PortForward* pf = new PortForward{};
    pf->plug.ops = ops;
    pf->plug.session = session;
    return pf;
}

void free_record(PortForward* pf) {
    forget(pf);
    safe_free(pf->pending);
    delete pf;
}

void keep_pending(PortForward* pf, const char* data, int length) {
    if (length <= 0)
        return;
    pf->pending = static_cast<char*>(safe_realloc(pf->pending, static_cast<size_t>(pf->pending_len + length)));
    std::memcpy(pf->pending + pf->pending_len, data, static_cast<size_t>(length));
    pf->pending_len += length;
}

void update_freezing(PortForward* pf) {
    if (pf->s)
        sk_set_frozen(pf->s, pf->throttled || pf->throttle_override);
}

void to_channel(PortForward* pf, const char* data, int length) {
    if (!pf->c || length <= 0)
        return;
    if (ssh_channel_write(pf->c, data, length) > 0) {
        pf->throttled = 1;
        update_freezing(pf);
    }
}

int pf_closing(Plug* plug, const char*, int, int) {
    PortForward* pf = forward_from_plug(plug);
    forget(pf);
    if (pf->c) {
        SshChannel* c = pf->c;
        pf->c = nullptr;
        ssh_forwarding_closed(c);
        // A channel that was already closing keeps its reference: the
        // socket is about to go.
        if (c->forward == pf->s)
            c->forward = nullptr;
    }
    port_forward_close(pf->s);
    // The SSH connection goes on without this forwarded one.
    return 1;
}

// Sets up the channel once the destination is known (a SOCKS request); the
// bytes that followed the request wait for the confirmation.
bool open_channel(PortForward* pf) {
    pf->c = ssh_create_channel(pf->ssh, pf->s);
    if (!pf->c)
        return false;
    ssh_open_forwarded_channel(pf->c, pf->host, pf->port, "forwarding");
    return true;
}

int pf_receive(Plug* plug, int, const char* data, int length) {
    PortForward* pf = forward_from_plug(plug);
    if (pf->dynamic) {
        SocksResult r = socks_feed(&pf->socks, reinterpret_cast<const unsigned char*>(data), length);
        if (!r.reply.empty())
            sk_write(pf->s, r.reply.data(), static_cast<int>(r.reply.size()));
        if (r.verdict == SOCKS_NEED_MORE)
            return 1;
        pf->dynamic = false;
        // From here the channel holds the connection, or it closes.
        forget(pf);
        if (r.verdict == SOCKS_CONNECT) {
            std::snprintf(pf->host, sizeof pf->host, "%s", r.host.c_str());
            pf->port = r.port;
            if (open_channel(pf)) {
                sk_set_frozen(pf->s, 1);
                keep_pending(pf, data + r.used, length - r.used);
                return 1;
            }
        }
        port_forward_close(pf->s);
        return 1;
    }
    if (pf->ready)
        to_channel(pf, data, length);
    else
        keep_pending(pf, data, length);
    return 1;
}

void pf_sent(Plug* plug, int backlog) {
    PortForward* pf = forward_from_plug(plug);
    if (pf->c)
        ssh_channel_unthrottle(pf->c, backlog);
}

int pf_accept(Plug* plug, WinSocket handle);

const PlugOps kConnectionOps = {pf_closing, pf_receive, pf_sent, nullptr};
const PlugOps kForwardListenerOps = {pf_closing, pf_receive, pf_sent, pf_accept};

int pf_accept(Plug* plug, WinSocket handle) {
    PortForward* listener = forward_from_plug(plug);
    PortForward* pf = new_record(&kConnectionOps, listener->plug.session);
    pf->ssh = listener->ssh;
    pf->s = register_accepted_socket(handle, &pf->plug);
    if (sk_socket_error(pf->s)) {
        // The socket holds the handle: closing it closes the connection.
        sk_close(pf->s);
        free_record(pf);
        return 0;
    }
    sk_set_private(pf->s, pf);
    if (listener->dynamic) {
        pf->dynamic = true;
        own(pf);
        sk_set_frozen(pf->s, 0);
        return 0;
    }
    std::snprintf(pf->host, sizeof pf->host, "%s", listener->host);
    pf->port = listener->port;
    if (!open_channel(pf))
        port_forward_close(pf->s);
    return 0;
}

const char* forward_saved_error(const char* text) {
    static thread_local char saved[256];
    std::snprintf(saved, sizeof saved, "%s", text);
    return saved;
}

}  // namespace

const char* port_forward_add_listener(const char* host, int port, const char* srcaddr, int srcport,
                                      SshConnection* ssh, const SessionConfig* cfg) {
    PortForward* pf = new_record(&kForwardListenerOps, ssh->plug.session);
    pf->ssh = ssh;
    if (host) {
        std::snprintf(pf->host, sizeof pf->host, "%s", host);
        pf->port = port;
    } else {
        pf->dynamic = true;
    }
    pf->s = open_listener(srcaddr && *srcaddr ? srcaddr : nullptr, srcport, &pf->plug, !cfg->LocalPortAcceptAll);
    if (const char* err = sk_socket_error(pf->s)) {
        const char* text = forward_saved_error(err);
        sk_close(pf->s);
        free_record(pf);
        return text;
    }
    sk_set_private(pf->s, pf);
    own(pf);
    return nullptr;
}

void port_forward_close_listeners(SshConnection* ssh) {
    std::vector<PortForward*> mine;
    {
        std::lock_guard<std::mutex> g(listeners_lock);
        auto range = listeners().equal_range(ssh);
        for (auto it = range.first; it != range.second; ++it) {
            it->second->owned = false;
            mine.push_back(it->second);
        }
        listeners().erase(range.first, range.second);
    }
    for (PortForward* pf : mine) {
        sk_close(pf->s);
        free_record(pf);
    }
}

const char* port_forward_open(Socket** s, const char* host, int port, SshChannel* c, const SessionConfig* cfg) {
    *s = nullptr;
    ProxySettings proxy = proxy_settings_from_config(*cfg);
    char* canonical = nullptr;
    NetAddress* addr = lookup_name_for_connection(host, &canonical, proxy);
    safe_free(canonical);
    if (const char* err = address_error(addr)) {
        const char* text = forward_saved_error(err);
        address_free(addr);
        return text;
    }
    PortForward* pf = new_record(&kConnectionOps, c->ssh->plug.session);
    pf->c = c;
    pf->ready = 1;
    pf->s = open_connection(addr, host, port, false, true, false, &pf->plug, proxy);
    if (const char* err = sk_socket_error(pf->s)) {
        const char* text = forward_saved_error(err);
        address_free(addr);
        sk_close(pf->s);
        free_record(pf);
        return text;
    }
    sk_set_private(pf->s, pf);
    *s = pf->s;
    return nullptr;
}

void port_forward_close(Socket* s) {
    if (!s)
        return;
    PortForward* pf = static_cast<PortForward*>(sk_get_private(s));
    sk_close(s);
    if (pf)
        free_record(pf);
}

void port_forward_confirm(Socket* s) {
    if (!s)
        return;
    PortForward* pf = static_cast<PortForward*>(sk_get_private(s));
    pf->ready = 1;
    update_freezing(pf);
    sk_write(s, nullptr, 0);  // queued output moves now
    if (pf->pending) {
        char* data = pf->pending;
        int length = pf->pending_len;
        pf->pending = nullptr;
        pf->pending_len = 0;
        to_channel(pf, data, length);
        safe_free(data);
    }
}

int port_forward_send(Socket* s, const char* data, int len) {
    if (!s)
        return 0;
    return sk_write(s, data, len);
}

void port_forward_resume(Socket* s) {
    if (!s)
        return;
    PortForward* pf = static_cast<PortForward*>(sk_get_private(s));
    pf->throttled = 0;
    update_freezing(pf);
}

void port_forward_set_throttle_override(Socket* s, int enable) {
    if (!s)
        return;
    PortForward* pf = static_cast<PortForward*>(sk_get_private(s));
    pf->throttle_override = enable;
    update_freezing(pf);
}
