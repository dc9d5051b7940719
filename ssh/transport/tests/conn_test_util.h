// Helpers for the connection layer's tests: a connection past its version
// exchange whose incoming packets the test sets directly, a front end whose
// consumer backlog the test chooses, and readers for what was sent.
#pragma once

#include "ssh_test_harness.h"

#include "transport/ssh2_connection_internal.h"
#include "util/sorted_tree.h"

namespace brisca_test {

// The backlog that the session front end reports after each delivery.
inline int& consumer_backlog() {
    static int backlog = 0;
    return backlog;
}

// Standard output and standard error as delivered to the session.
inline std::string& delivered(int stream) {
    static std::string out[2];
    return out[stream ? 1 : 0];
}

inline const FrontEndOps* backlog_front_end() {
    static FrontEndOps ops = [] {
        FrontEndOps o = *recording_front_end();
        o.deliver_data = [](void* s, int stream, const char* data, int len) {
            recorder_of(s)->user_text.append(data, (size_t)len);
            delivered(stream).append(data, (size_t)len);
            return consumer_backlog();
        };
        return o;
    }();
    return &ops;
}

inline uint32_t get32(const std::string& s, size_t at) {
    return (uint32_t)(unsigned char)s[at] << 24 | (uint32_t)(unsigned char)s[at + 1] << 16 |
           (uint32_t)(unsigned char)s[at + 2] << 8 | (unsigned char)s[at + 3];
}

// Reads the fields of a sent payload in order.
struct Fields {
    std::string p;
    size_t at = 1;
    explicit Fields(std::string payload) : p(std::move(payload)) {}
    int type() const { return p.empty() ? -1 : (unsigned char)p[0]; }
    uint32_t u32() {
        uint32_t v = get32(p, at);
        at += 4;
        return v;
    }
    bool boolean() { return p[at++] != 0; }
    std::string str() {
        uint32_t n = u32();
        std::string s = p.substr(at, n);
        at += n;
        return s;
    }
    bool done() const { return at == p.size(); }
};

// A connection past authentication, as the connection layer finds it: the
// test sets each incoming packet and calls the layer itself.
struct ConnFixture : Scripted {
    const FrontEndOps* previous;
    explicit ConnFixture(const SessionConfig& cfg = default_config()) : Scripted(cfg) {
        previous = frontend_install(backlog_front_end());
        consumer_backlog() = 0;
        delivered(0).clear();
        delivered(1).clear();
        feed("SSH-2.0-srv\r\n");
        take();
    }
    ~ConnFixture() { frontend_install(previous); }

    // Hands the payload to the connection layer as a received packet.
    void packet(const std::string& payload) {
        SshPacket& p = ssh->pktin;
        int need = (int)payload.size() + 5;
        if (p.capacity < need) {
            p.data = (unsigned char*)safe_realloc(p.data, (size_t)need);
            p.capacity = need;
        }
        std::memcpy(p.data + 5, payload.data(), payload.size());
        p.length = need;
        p.type = (unsigned char)payload[0];
        p.position = 6;
        do_ssh2_connection(ssh, nullptr, 0, 1);
    }
    void user(const std::string& bytes) {
        do_ssh2_connection(ssh, (const unsigned char*)bytes.data(), (int)bytes.size(), 0);
    }
    // Payloads sent since the last call.
    std::vector<std::string> sent() { return plain_payloads(take()); }
    SshChannel* channel(uint32_t id) { return ssh_find_channel(ssh, id); }
};

inline std::string msg(int type) {
    return std::string(1, (char)type);
}
inline std::string boolean(bool b) {
    return std::string(1, b ? '\1' : '\0');
}

}  // namespace brisca_test
