// X11 forwarding over the network layer: each X connection that the server
// forwards is joined to a TCP connection to the local X server, once its
// set-up record has shown the fake cookie; a client that fails the check
// gets the X protocol's failure reply and its channel is closed.
#include "transport/x11_forward.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "crypto/random_pool.h"
#include "net/network.h"
#include "net/proxy.h"
#include "settings/settings.h"
#include "transport/ssh.h"
#include "transport/ssh_channel.h"
#include "transport/ssh_forward.h"
#include "util/misc.h"

namespace {

// State of one forwarded X connection, created in x11_open and freed by x11_close_connection. plug
// must stay the first member, because x11_from_plug casts its address back to the whole. The
// cookie is not freed with it.
struct X11Proxy {
    Plug plug;
    X11SetupReader setup;
    X11Cookie* cookie;
    bool verified;
    int throttled, throttle_override;
    uint32_t peer_ip;  // host order
    int peer_port;     // -1: not known
    SshChannel* c;
    Socket* s;
};

X11Proxy* x11_from_plug(Plug* p) {
    return reinterpret_cast<X11Proxy*>(p);
}

// Either flag alone keeps the socket frozen, so clearing one does not restart reading while the
// other is set. s is null until open_connection returns.
void update_freezing(X11Proxy* pr) {
    if (pr->s)
        sk_set_frozen(pr->s, pr->throttled || pr->throttle_override);
}

int x11_proxy_closing(Plug* plug, const char*, int, int) {
    X11Proxy* pr = x11_from_plug(plug);
    if (pr->c) {
        SshChannel* c = pr->c;
        pr->c = nullptr;
        ssh_forwarding_closed(c);
        // A channel that was already closing keeps its reference: the
        // socket is about to go.
        if (c->forward == pr->s)
            c->forward = nullptr;
    }
    // Frees pr, so nothing may use it afterwards.
    x11_close_connection(pr->s);
    // The SSH connection goes on without this forwarded one.
    return 1;
}

int x11_proxy_receive(Plug* plug, int, const char* data, int length) {
    X11Proxy* pr = x11_from_plug(plug);
    // A positive result is taken as backlog in the channel: reading from the X server stops until
    // x11_resume. Without a channel the data is dropped.
    if (pr->c && ssh_channel_write(pr->c, data, length) > 0) {
        pr->throttled = 1;
        update_freezing(pr);
    }
    return 1;
}

void x11_proxy_sent(Plug* plug, int backlog) {
    X11Proxy* pr = x11_from_plug(plug);
    if (pr->c)
        ssh_channel_unthrottle(pr->c, backlog);
}

const PlugOps kX11PlugOps = {x11_proxy_closing, x11_proxy_receive, x11_proxy_sent, nullptr};

// Keeps an error text alive after the object it came from is freed, cut to 255 characters. The
// buffer is per thread and holds only the latest text, so a caller must use it before the next
// failure.
const char* x11_saved_error(const char* text) {
    static thread_local char saved[256];
    std::snprintf(saved, sizeof saved, "%s", text);
    return saved;
}

bool parse_ipv4(const char* text, uint32_t* out) {
    unsigned a, b, c, d;
    char tail;
    if (!text || std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
        return false;
    *out = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

}  // namespace

X11Cookie* x11_make_fake_auth(char* proto, int protomaxlen, char* data, int datamaxlen, int authtype) {
    X11Cookie* c = static_cast<X11Cookie*>(safe_malloc(sizeof(X11Cookie)));
    std::memset(c, 0, sizeof *c);
    c->fakeproto = authtype == 1 ? X11_MIT : X11_XDM;
    c->fakelen = 16;
    for (int i = 0; i < c->fakelen; i++)
        c->fakedata[i] = static_cast<unsigned char>(pool_next_byte());
    // Byte 8 lies between the eight bytes that x11_verify_auth compares and the DES key it reads
    // from offset 9.
    if (c->fakeproto == X11_XDM)
        c->fakedata[8] = 0;
    if (protomaxlen > 0)
        std::snprintf(proto, static_cast<size_t>(protomaxlen), "%s", x11_auth_names[c->fakeproto]);
    if (datamaxlen > 0) {
        char hex[33];
        for (int i = 0; i < c->fakelen; i++)
            std::snprintf(hex + 2 * i, 3, "%02x", c->fakedata[i]);
        std::snprintf(data, static_cast<size_t>(datamaxlen), "%s", hex);
    }
    return c;
}

// With X11_NO_AUTH, x11_rewritten_setup sends neither name nor data and does not read reallen.
void x11_fetch_real_auth(X11Cookie* cookie, const char*) {
    cookie->realproto = X11_NO_AUTH;
    cookie->reallen = 64;
}

// The dot is sought after the colon, so dots in a host name do not count: a.b:10.2 gives 2, and :0
// gives 0.
int x11_screen_number(const char* display) {
    const char* colon = display ? std::strchr(display, ':') : nullptr;
    if (!colon)
        return 0;
    const char* dot = std::strchr(colon, '.');
    return dot ? std::atoi(dot + 1) : 0;
}

// Returns null with the socket in *s, or an error text from x11_saved_error with *s null. The
// cookie is kept by pointer and must outlive the connection.
const char* x11_open(Socket** s, const char* display, SshChannel* c, X11Cookie* cookie, const char* peer_addr,
                     int peer_port, const SessionConfig* cfg) {
    *s = nullptr;
    char* full = x11_display_host(display);
    char host[128];
    const char* colon = std::strchr(full, ':');
    size_t hostlen = colon ? size_t(colon - full) : std::strlen(full);
    if (hostlen > sizeof host - 1)
        hostlen = sizeof host - 1;
    std::memcpy(host, full, hostlen);
    host[hostlen] = 0;
    int displaynum = colon ? std::atoi(colon + 1) : 0;

    ProxySettings proxy = proxy_settings_from_config(*cfg);
    NetAddress* addr;
    // Display 10 means TCP port 6010; atoi stops at the dot, so the screen in :10.0 plays no part.
    int port = 6000 + displaynum;
    if (std::strcmp(host, "unix") == 0) {
        addr = x11_unix_address(full);
    } else {
        char* canonical = nullptr;
        addr = lookup_name_for_connection(host, &canonical, proxy);
        safe_free(canonical);
    }
    safe_free(full);
    if (const char* err = address_error(addr)) {
        const char* text = x11_saved_error(err);
        address_free(addr);
        return text;
    }

    X11Proxy* pr = new X11Proxy{};
    pr->plug.ops = &kX11PlugOps;
    pr->plug.session = c->ssh->plug.session;
    x11_setup_init(&pr->setup);
    pr->cookie = cookie;
    pr->c = c;
    pr->s = open_connection(addr, host, port, false, true, false, &pr->plug, proxy);
    if (const char* err = sk_socket_error(pr->s)) {
        const char* text = x11_saved_error(err);
        address_free(addr);
        sk_close(pr->s);
        delete pr;
        return text;
    }
    // An unknown peer gets port -1, which makes x11_verify_auth refuse XDM-AUTHORIZATION-1 but
    // does not affect MIT-MAGIC-COOKIE-1.
    if (parse_ipv4(peer_addr, &pr->peer_ip)) {
        pr->peer_port = peer_port;
    } else {
        pr->peer_ip = 0;
        pr->peer_port = -1;
    }
    sk_set_private(pr->s, pr);
    *s = pr->s;
    return nullptr;
}

// Until the set-up record is whole, bytes are only collected and 0 is returned. An accepted
// client's record is replaced by the rewritten one; from then on data goes straight to the socket.
int x11_send_data(Socket* s, const char* data, int len) {
    if (!s)
        return 0;
    X11Proxy* pr = static_cast<X11Proxy*>(sk_get_private(s));
    if (!pr->verified) {
        bool complete = false;
        int used = x11_setup_feed(&pr->setup, reinterpret_cast<const unsigned char*>(data), len, &complete);
        if (!complete)
            return 0;
        const char* reason = x11_verify_auth(pr->peer_ip, pr->peer_port, pr->cookie, pr->setup.name,
                                             pr->setup.data, pr->setup.datalen);
        if (reason) {
            int n = 0;
            unsigned char* reply = x11_failure_reply(&pr->setup, reason, &n);
            SshChannel* c = pr->c;
            // Cleared so that x11_proxy_closing cannot report the same channel again. The reply is
            // written before the channel is told of the closing.
            pr->c = nullptr;
            if (c) {
                ssh_channel_write(c, reinterpret_cast<char*>(reply), n);
                ssh_forwarding_closed(c);
                if (c->forward == s)
                    c->forward = nullptr;
            }
            safe_free(reply);
            x11_close_connection(s);
            return 0;
        }
        int n = 0;
        unsigned char* setup = x11_rewritten_setup(&pr->setup, pr->cookie, &n);
        sk_write(s, reinterpret_cast<char*>(setup), n);
        safe_free(setup);
        x11_setup_free(&pr->setup);
        pr->verified = true;
        // used counts this call's bytes only: if 40 bytes of a 48-byte record came earlier and
        // this call brings 20, used is 8 and the other 12 go on to the X server.
        data += used;
        len -= used;
    }
    return sk_write(s, data, len);
}

void x11_close_connection(Socket* s) {
    if (!s)
        return;
    // Fetched before sk_close, after which the socket must not be used.
    X11Proxy* pr = static_cast<X11Proxy*>(sk_get_private(s));
    sk_close(s);
    if (pr) {
        x11_setup_free(&pr->setup);
        delete pr;
    }
}

void x11_resume(Socket* s) {
    if (!s)
        return;
    X11Proxy* pr = static_cast<X11Proxy*>(sk_get_private(s));
    // Lifts only the channel's throttle; reading stays off while the override is set.
    pr->throttled = 0;
    update_freezing(pr);
}

void x11_set_throttle_override(Socket* s, int enable) {
    if (!s)
        return;
    X11Proxy* pr = static_cast<X11Proxy*>(sk_get_private(s));
    // Independent of throttled: switching the override off leaves the socket frozen if the
    // channel's backlog has not been cleared by x11_resume.
    pr->throttle_override = enable;
    update_freezing(pr);
}
