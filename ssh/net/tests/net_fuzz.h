// One fuzz input against the network layer's readers of untrusted peers: the
// proxy handshakes (HTTP CONNECT, SOCKS 4, SOCKS 5 with and without a
// password, the telnet-command proxy) and the server streams of the telnet,
// rlogin and raw backends, over the scripted WinSock of fake_winsock.h.
//
// Input: the first byte picks the kind (and, for the backends, a few
// settings); the second seeds the sizes of the pieces in which the rest
// arrives, and whether some single bytes come as urgent data; the rest is
// what the peer sends, followed by the end of the stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend_settings.h"
#include "fake_winsock.h"
#include "fuzz/mutation_fuzz.h"
#include "net/backends.h"
#include "net/network.h"
#include "net/proxy.h"
#include "settings/settings.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace net_fuzz {

enum Kind : int {
    kHttp,
    kHttpAuth,
    kSocks4,
    kSocks5,
    kSocks5Password,
    kTelnetProxy,
    kTelnet,
    kRlogin,
    kRaw,
    kKinds
};

// The input being run, shown when a check fails.
inline std::string& current_input() {
    static std::string input;
    return input;
}

// A finding that no sanitizer would see: tells which and on what input.
inline void check(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "net fuzz: %s; input:", what);
    for (unsigned char c : current_input())
        std::fprintf(stderr, " %02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

// The peer's bytes cut into pieces; an urgent piece is one byte (as TCP
// carries it).
struct Piece {
    std::string bytes;
    bool urgent;
};

inline std::vector<Piece> cut(const uint8_t* data, size_t size, uint8_t shape) {
    std::vector<Piece> pieces;
    uint32_t rng = 0x9e3779b9u ^ (uint32_t(shape) * 0x01000193u);
    const size_t base = 1 + (shape & 0x3f);
    const bool urgent = (shape & 0x40) != 0;
    const bool whole = (shape & 0x80) != 0 && !urgent;
    size_t at = 0;
    int index = 0;
    while (at < size) {
        size_t n = whole ? size : 1 + zor_fuzz::fuzz_next(rng) % (2 * base);
        if (urgent && index % 5 == 4)
            n = 1;
        if (n > size - at)
            n = size - at;
        pieces.push_back({std::string(reinterpret_cast<const char*>(data + at), n), urgent && index % 5 == 4});
        at += n;
        index++;
    }
    return pieces;
}

// Hands every piece to the socket and reads until it is taken, then ends
// the stream. `alive` tells whether the socket below is still open.
template <class Alive>
void feed(FakeWinsock& fake, WinSocket h, const std::vector<Piece>& pieces, Alive alive) {
    for (const Piece& p : pieces) {
        if (!alive())
            return;
        if (p.urgent) {
            fake.sock(h).incoming_oob.push_back(p.bytes);
            handle_socket_event(h, kFdOob);
            continue;
        }
        fake.sock(h).incoming.push_back(p.bytes);
        // A reader that stops taking input (frozen, or closed) leaves it.
        for (int i = 0; i < 64 && alive() && !fake.sock(h).incoming.empty(); i++)
            handle_socket_event(h, kFdRead);
    }
    if (alive()) {
        fake.sock(h).incoming.push_back(std::string());
        handle_socket_event(h, kFdRead);
    }
}

inline void fuzz_proxy(int kind, const std::vector<Piece>& pieces) {
    FakeWinsock fake;
    FakeBinding binding{fake};
    int tag = 0;
    RecordingPlug owner{&tag};
    ProxySettings cfg;
    cfg.host = "10.0.0.99";
    cfg.port = 3128;
    cfg.localhost = 1;
    cfg.method = kind == kSocks4                              ? kProxySocks4
                 : kind == kSocks5 || kind == kSocks5Password ? kProxySocks5
                 : kind == kTelnetProxy                       ? kProxyTelnet
                                                              : kProxyHttp;
    if (kind == kHttpAuth || kind == kSocks5Password) {
        cfg.username = "alice";
        cfg.password = "s3cret";
    }
    // SOCKS 4 and the telnet proxy get a resolved address, the others a name
    // that the proxy resolves.
    NetAddress* a;
    if (kind == kSocks4 || kind == kTelnetProxy) {
        char* canonical = nullptr;
        a = lookup_host("192.0.2.10", &canonical);
        safe_free(canonical);
    } else {
        a = make_unresolved_address("target.example");
    }
    Socket* s = open_connection(a, "target.example", 22, false, false, false, &owner.plug, cfg);
    if (sk_socket_error(s)) {
        address_free(a);
        sk_close(s);
        return;
    }
    WinSocket h = fake.last();
    sk_write(s, "SSH-2.0-client\r\n", 16);
    owner.close_on_closing = s;
    feed(fake, h, pieces, [&] { return owner.closings == 0; });

    // The owner hears of the end once, with a reason when the handshake
    // failed, and what it received is the end of what the proxy sent.
    check(owner.closings <= 1, "the owner heard of the end twice");
    std::string stream;
    for (const Piece& p : pieces)
        stream += p.bytes;
    check(owner.received.size() <= stream.size() &&
              stream.compare(stream.size() - owner.received.size(), owner.received.size(), owner.received) == 0,
          "the owner received what the proxy did not send last");
    if (owner.closings == 1 && owner.closing_code >= kProxyErrorCode)
        check(owner.closing_error.rfind("Proxy error: ", 0) == 0 && owner.received.empty(),
              "a failed handshake without its reason, or with data for the owner");
    if (owner.closings == 0)
        sk_close(s);
}

// The session side of a backend: keeps what it is given.
struct Frontend {
    static std::string& delivered() {
        static std::string d;
        return d;
    }
    FrontEndOps ops{};
    const FrontEndOps* previous;
    Frontend() {
        delivered().clear();
        ops.deliver_data = [](void*, int, const char* data, int length) {
            delivered().append(data, size_t(length));
            return 0;
        };
        ops.log_event = [](void*, const char*) {};
        ops.fatal = [](void*, const char*) {};
        previous = frontend_install(&ops);
    }
    ~Frontend() { frontend_install(previous); }
};

inline void fuzz_backend(int kind, uint8_t settings_bits, const std::vector<Piece>& pieces) {
    FakeWinsock fake;
    FakeBinding binding{fake};
    Frontend frontend;
    std::unique_ptr<SessionConfig> cfg = plain_backend_settings();
    std::snprintf(cfg->UserName, sizeof cfg->UserName, "remoteu");
    std::snprintf(cfg->LocalUserName, sizeof cfg->LocalUserName, "localu");
    if (settings_bits & 1)
        std::memcpy(cfg->Environment, "LANG\tC\0TZ\tUTC\0\0", 15);
    cfg->PassiveTelnet = (settings_bits & 2) ? 1 : 0;
    cfg->RFCEnviron = (settings_bits & 4) ? 1 : 0;
    const BackendOps* ops = kind == kTelnet ? &telnet_backend : kind == kRlogin ? &rlogin_backend : &raw_backend;
    void* handle = nullptr;
    char* realhost = nullptr;
    const char* error = ops->init(&frontend, &handle, cfg.get(), "127.0.0.1", -1, &realhost, 0);
    safe_free(realhost);
    if (error || !handle) {
        if (handle)
            ops->free(handle);
        return;
    }
    WinSocket h = fake.last();
    feed(fake, h, pieces, [&] { return !fake.sock(h).closed; });
    if (ops->size)
        ops->size(handle, 132, 50);
    ops->free(handle);

    // Raw hands up every byte as it came (urgent ones too); rlogin all but
    // the urgent bytes and the server's leading zero.
    std::string stream;
    for (const Piece& p : pieces)
        if (kind == kRaw || !p.urgent)
            stream += p.bytes;
    if (kind == kRlogin && !stream.empty() && stream[0] == 0)
        stream.erase(0, 1);
    if (kind != kTelnet)
        check(Frontend::delivered() == stream, "the backend lost or changed the server's bytes");
}

inline void fuzz_net_one(const uint8_t* data, size_t size) {
    if (size < 2)
        return;
    current_input().assign(reinterpret_cast<const char*>(data), size);
    int kind = data[0] % kKinds;
    uint8_t settings_bits = uint8_t(data[0] / kKinds);
    std::vector<Piece> pieces = cut(data + 2, size - 2, data[1]);
    if (kind < kTelnet)
        fuzz_proxy(kind, pieces);
    else
        fuzz_backend(kind, settings_bits, pieces);
}

inline std::string seed(int kind, uint8_t shape, const std::string& peer) {
    return std::string(1, char(kind)) + std::string(1, char(shape)) + peer;
}

// Valid exchanges: what a well-behaved peer sends, each followed by some of
// the connection's own data.
inline std::vector<std::string> fuzz_seeds() {
    const std::string ssh = "SSH-2.0-server\r\n";
    auto b = [](std::initializer_list<int> list) {
        std::string s;
        for (int c : list)
            s += char(c);
        return s;
    };
    const int IAC = 255, DO = 253, WILL = 251, WONT = 252, SB = 250, SE = 240;
    std::vector<std::string> seeds = {
        seed(kHttp, 0x80, "HTTP/1.1 200 Connection established\r\n\r\n" + ssh),
        seed(kHttp, 3, "HTTP/1.0 200 OK\r\nProxy-Agent: test\r\nX-Folded: a\r\n  b\r\n\r\n" + ssh),
        seed(kHttpAuth, 5,
             "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
             "Content-Length: 0\r\n\r\n"),
        seed(kHttpAuth, 0x80, "HTTP/1.1 200 OK\nVia: 1.1 cache\n\n" + ssh),
        seed(kSocks4, 2, b({0, 90, 0, 22, 192, 0, 2, 10}) + ssh),
        seed(kSocks4, 0x80, b({0, 91, 0, 0, 0, 0, 0, 0})),
        seed(kSocks5, 1, b({5, 0, 5, 0, 0, 1, 127, 0, 0, 1, 0, 22}) + ssh),
        seed(kSocks5, 4, b({5, 0, 5, 0, 0, 3, 9}) + "localhost" + b({0, 22}) + ssh),
        seed(kSocks5, 0x80,
             b({5, 0, 5, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 22}) + ssh),
        seed(kSocks5Password, 2, b({5, 2, 1, 0, 5, 0, 0, 1, 10, 1, 2, 3, 4, 5}) + ssh),
        seed(kSocks5Password, 0x80, b({5, 2, 1, 1})),
        seed(kSocks5, 0x80, b({5, 0, 5, 4, 0, 1})),
        seed(kTelnetProxy, 7, "Connected.\r\n" + ssh),
        seed(kTelnet, 0x80,
             b({IAC, DO, 31, IAC, DO, 32, IAC, DO, 24, IAC, DO, 39, IAC, WILL, 1, IAC, WILL, 3, IAC, DO, 3}) +
                 b({IAC, SB, 32, 1, IAC, SE, IAC, SB, 24, 1, IAC, SE, IAC, SB, 39, 1, 0, 'U', 'S', 'E', 'R', IAC,
                    SE}) +
                 "login: "),
        seed(kTelnet + kKinds * 3, 3,
             b({IAC, DO, 24, IAC, SB, 24, 1, IAC, SE, IAC, DO, 36, IAC, SB, 36, 1, IAC, SE, IAC, WONT, 1}) +
                 "a\r" + b({0}) + "b" + b({IAC, IAC, IAC, 241, IAC, 242})),
        seed(kTelnet + kKinds, 0x43, b({IAC, WILL, 0, 'x', 'y', IAC, 242, 'z', 'w', IAC, DO, 0, 'q'})),
        seed(kRlogin, 2, b({0}) + "Password: " + b({0, 'x'})),
        seed(kRlogin, 0x44, b({0}) + "abcd" + b({0x80}) + "efgh" + b({0x02}) + "ijk"),
        seed(kRaw, 0x80, ssh + "payload" + b({0, 255, 13, 10})),
    };
    return seeds;
}

// Inputs that once found faults; too large to be mutation seeds.
inline std::vector<std::string> regression_inputs() {
    return {
        // An HTTP header line of 60 KiB arriving a byte or two at a time:
        // each piece once cost a copy and a scan of the whole line.
        seed(kHttp, 0, "HTTP/1.1 200 OK\r\nX-Long: " + std::string(60 * 1024, 'x')),
    };
}

}  // namespace net_fuzz
