// Test support for the SSH layers: a front end that records what the
// protocol core reports, the servers started by ssh/tests/sshd_fixture.sh,
// and a driver that runs one SshConnection over a socket of its own.
//
// Natively the connection runs over a POSIX socket seam (a Socket whose
// operations are plain blocking send and close), fed by a poll loop; in the
// Windows build it runs the whole way through ssh_init, the proxy layer and
// the WinSock network layer.
#pragma once

#include "transport/ssh.h"
#include "transport/ssh_channel.h"
#include "transport/ssh_kex.h"
#include "transport/ssh_packet.h"

#include "settings/settings.h"
#include "tests/fixture_env.h"
#include "util/frontend.h"
#include "util/misc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "net/proxy.h"
#include "net/winsock.h"
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace brisca_test {

// The port of one scenario of the paramiko peer ("" when it does not run).
inline int peer_port(const std::string& scenario) {
    std::stringstream ss(env("BRISCA_PEER_PORTS"));
    std::string item;
    while (std::getline(ss, item, ',')) {
        size_t eq = item.find('=');
        if (eq != std::string::npos && item.substr(0, eq) == scenario)
            return std::atoi(item.c_str() + eq + 1);
    }
    return 0;
}

inline std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A path of the fixture (a Unix path) as this program opens it.
inline std::string host_path(const std::string& unix_path) {
#if defined(_WIN32)
    return "Z:" + unix_path;  // wine's view of the Unix file system
#else
    return unix_path;
#endif
}

// The first value of an option in the fixture's server configuration.
inline std::string server_option(const std::string& option) {
    std::stringstream ss(read_file(host_path(env("BRISCA_SSHD_DIR") + "/sshd_config")));
    std::string line;
    while (std::getline(ss, line))
        if (line.compare(0, option.size() + 1, option + " ") == 0)
            return line.substr(option.size() + 1);
    return "";
}

// What the protocol core told its front end.
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::string> fatals;
    struct HostKey {
        std::string host, type, text, fingerprint;
        int port;
    };
    std::vector<HostKey> hostkeys;
    std::vector<std::pair<std::string, int>> confirmations;
    std::string user_text;
    // Decides on a host key: true accepts it.
    std::function<bool(const HostKey&)> accept_host_key = [](const HostKey&) { return true; };
    std::function<bool(const std::string&, int)> accept_cipher = [](const std::string&, int) { return true; };
    SshConnection* ssh = nullptr;

    bool has_event(const std::string& e) const {
        for (auto& x : events)
            if (x == e)
                return true;
        return false;
    }
    bool has_event_prefix(const std::string& prefix) const {
        for (auto& x : events)
            if (x.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
    std::string all_events() const {
        std::string s;
        for (auto& x : events)
            s += x + "\n";
        return s;
    }
};

inline Recorder* recorder_of(void* s) {
    return static_cast<Recorder*>(s);
}

inline const FrontEndOps* recording_front_end() {
    static const FrontEndOps ops = {
        [](void* s, const char* text) { recorder_of(s)->fatals.push_back(text); },
        [](void* s, int stream, const char* data, int len) {
            recorder_of(s)->user_text.append(data, (size_t)len);
            return 0;
        },
        [](void* s, const char* text) { recorder_of(s)->events.push_back(text); },
        [](void*, const char*, char*, int, int) { return 0; },
        [](void*, NetSocket*, int) -> const char* { return nullptr; },
        [](void* s, const char* host, int port, const char* type, const char* text, const char* fp) {
            Recorder* r = recorder_of(s);
            Recorder::HostKey k{host, type, text, fp, port};
            r->hostkeys.push_back(k);
            if (!r->accept_host_key(k)) {
                r->fatals.push_back("Connection aborted by user");
                ssh_close_connection(r->ssh);
            }
        },
        [](void* s, const char* name, int direction) {
            Recorder* r = recorder_of(s);
            r->confirmations.push_back({name, direction});
            if (!r->accept_cipher(name, direction)) {
                r->fatals.push_back("Connection aborted by user");
                ssh_close_connection(r->ssh);
            }
        },
        [](void*, const char*) { return 0; },
        [](void*) {},
    };
    return &ops;
}

// A recorder that answers prompts from its list, in order, and keeps what it
// was asked; with the list used up it answers nothing (the user gave up).
struct AnsweringRecorder : Recorder {
    std::vector<std::string> answers;
    std::vector<std::string> prompts;
};

inline int answer_prompt_from_list(void* s, const char* prompt, char* buffer, int size, int) {
    AnsweringRecorder* f = static_cast<AnsweringRecorder*>(recorder_of(s));
    f->prompts.push_back(prompt);
    if (f->answers.empty())
        return 0;
    std::snprintf(buffer, (size_t)size, "%s", f->answers.front().c_str());
    f->answers.erase(f->answers.begin());
    return 1;
}

// Installs the recording front end for the life of the object.
struct FrontEndScope {
    const FrontEndOps* previous;
    FrontEndScope() : previous(frontend_install(recording_front_end())) {}
    ~FrontEndScope() { frontend_install(previous); }
};

inline SessionConfig default_config() {
    SessionConfig cfg;
    load_default_settings(nullptr, &cfg);
    return cfg;
}

// ------------------------------------------------------------ capture

// A socket that keeps what is written to it (for tests that play the
// server themselves).
struct CaptureSocket {
    Socket base;
    std::string written;
    bool closed = false;
};

inline CaptureSocket* capture_of(Socket* s) {
    return reinterpret_cast<CaptureSocket*>(s);
}

inline const SocketOps* capture_socket_ops() {
    static const SocketOps ops = {
        [](Socket*, Plug* p) { return p; },
        [](Socket* s) { capture_of(s)->closed = true; },
        [](Socket* s, const char* data, int len) {
            capture_of(s)->written.append(data, (size_t)len);
            return 0;
        },
        [](Socket*, const char*, int) { return 0; },
        [](Socket*) {},
        [](Socket*, void* w) { return w; },
        [](Socket*) -> void* { return nullptr; },
        [](Socket*, int) {},
        [](Socket*) -> const char* { return nullptr; },
    };
    return &ops;
}

// A connection record fed by the test, writing into a CaptureSocket. The
// socket outlives the record's closing so that what was sent stays readable.
struct Scripted {
    FrontEndScope front_end;
    Recorder rec;
    CaptureSocket sock{{capture_socket_ops()}, {}, false};
    SshConnection* ssh;
    explicit Scripted(const SessionConfig& cfg = default_config()) {
        ssh = ssh_new_connection(&rec, &cfg);
        rec.ssh = ssh;
        ssh->s = &sock.base;
        ssh->savedhost = dup_string("server.example");
        ssh->savedport = 22;
    }
    ~Scripted() { ssh_backend.free(ssh); }
    void feed(const std::string& bytes) { ssh_receive_data(ssh, (const unsigned char*)bytes.data(), (int)bytes.size()); }
    // Bytes written since the last call.
    std::string take() {
        std::string s = sock.written;
        sock.written.clear();
        return s;
    }
};

// Wire helpers for building what a server would send.
inline std::string be32(uint32_t v) {
    std::string s(4, '\0');
    s[0] = (char)(v >> 24);
    s[1] = (char)(v >> 16);
    s[2] = (char)(v >> 8);
    s[3] = (char)v;
    return s;
}
inline std::string sshstr(const std::string& s) {
    return be32((uint32_t)s.size()) + s;
}
// An unencrypted SSH-2 packet: payload begins with the message number.
inline std::string plain_packet(const std::string& payload, int block = 8) {
    int len = (int)payload.size() + 5;
    int pad = (block - len % block) % block + 4;
    return be32((uint32_t)(payload.size() + 1 + pad)) + std::string(1, (char)pad) + payload + std::string((size_t)pad, '\0');
}
// A server's KEXINIT payload with the given name lists (both directions alike).
inline std::string kexinit_payload(const std::string& kex, const std::string& hostkey, const std::string& ciphers,
                                   const std::string& macs, const std::string& comp = "none") {
    std::string p(1, (char)20);
    p += std::string(16, 'c');
    p += sshstr(kex) + sshstr(hostkey) + sshstr(ciphers) + sshstr(ciphers) + sshstr(macs) + sshstr(macs) +
         sshstr(comp) + sshstr(comp) + sshstr("") + sshstr("");
    p += std::string(1, '\0') + be32(0);
    return p;
}

// Splits unencrypted SSH-2 packets out of a byte stream: their payloads.
inline std::vector<std::string> plain_payloads(const std::string& stream) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i + 5 <= stream.size()) {
        uint32_t len = (uint32_t)(unsigned char)stream[i] << 24 | (uint32_t)(unsigned char)stream[i + 1] << 16 |
                       (uint32_t)(unsigned char)stream[i + 2] << 8 | (unsigned char)stream[i + 3];
        unsigned pad = (unsigned char)stream[i + 4];
        if (i + 4 + len > stream.size() || len < pad + 1)
            break;
        out.push_back(stream.substr(i + 5, len - pad - 1));
        i += 4 + len;
    }
    return out;
}

#if !defined(_WIN32)
// ------------------------------------------------------------ POSIX seam

struct PosixSocket {
    Socket base;
    int fd;
    Plug* plug;
};

inline PosixSocket* posix_of(Socket* s) {
    return reinterpret_cast<PosixSocket*>(s);
}

inline const SocketOps* posix_socket_ops() {
    static const SocketOps ops = {
        [](Socket* s, Plug* p) {
            Plug* old = posix_of(s)->plug;
            if (p)
                posix_of(s)->plug = p;
            return old;
        },
        [](Socket* s) {
            ::close(posix_of(s)->fd);
            delete posix_of(s);
        },
        [](Socket* s, const char* data, int len) {
            int fd = posix_of(s)->fd;
            while (len > 0) {
                ssize_t n = ::send(fd, data, (size_t)len, MSG_NOSIGNAL);
                if (n <= 0)
                    break;  // the broken connection shows on the next read
                data += n;
                len -= (int)n;
            }
            return 0;
        },
        [](Socket*, const char*, int) { return 0; },
        [](Socket*) {},
        [](Socket*, void* w) { return w; },
        [](Socket*) -> void* { return nullptr; },
        [](Socket*, int) {},
        [](Socket*) -> const char* { return nullptr; },
    };
    return &ops;
}

inline int tcp_connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, (sockaddr*)&a, sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}
#endif

// One client connection driven by the test.
class Connection {
public:
    Recorder rec;
    SshConnection* ssh = nullptr;
    std::string error;  // set when the connection could not be opened

    // The front end is the recorder unless another handle is given (which
    // must then match the installed front-end table).
    Connection(const SessionConfig& cfg, int port, const char* host = "127.0.0.1", void* frontend = nullptr) {
        if (!frontend)
            frontend = &rec;
#if defined(_WIN32)
        static const char* load_error = load_winsock();
        if (load_error) {
            error = load_error;
            return;
        }
        char* realhost = nullptr;
        void* handle = nullptr;
        SessionConfig c = cfg;
        const char* err = ssh_backend.init(frontend, &handle, &c, host, port, &realhost, 1);
        safe_free(realhost);
        ssh = (SshConnection*)handle;
        rec.ssh = ssh;
        if (err)
            error = err;
#else
        ssh = ssh_new_connection(frontend, &cfg);
        rec.ssh = ssh;
        ssh->savedhost = dup_string(host);
        ssh->savedport = port;
        int fd = tcp_connect(port);
        if (fd < 0) {
            error = "connect failed";
            return;
        }
        PosixSocket* ps = new PosixSocket{{posix_socket_ops()}, fd, &ssh->plug};
        ssh->s = &ps->base;
#endif
    }

    ~Connection() {
        if (ssh)
            ssh_backend.free(ssh);
    }

    // Reads from the server and feeds the connection until pred() holds,
    // the connection ends, or the time runs out. `chunk` limits how many
    // bytes each receive call hands over (1: a byte at a time).
    bool pump_until(const std::function<bool()>& pred, int timeout_ms = 15000, int chunk = 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!pred()) {
            if (!ssh->s || ssh->state == SSH_STATE_CLOSED)
                return pred();
            int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now())
                           .count();
            if (left <= 0)
                return false;
            if (!read_once(left > 200 ? 200 : left, chunk))
                return pred();
        }
        return true;
    }

    // Sends user data the way the session does.
    int send(const std::string& data) { return ssh_backend.send(ssh, data.data(), (int)data.size()); }

private:
    bool read_once(int wait_ms, int chunk) {
#if defined(_WIN32)
        WinSocket h = socket_handle(ssh->s);
        int r = socket_wait_readable(h, wait_ms);
        if (r < 0)
            return false;
        if (r == 0)
            return true;
        handle_socket_event(h, kFdRead);
        (void)chunk;
        return true;
#else
        PosixSocket* ps = posix_of(ssh->s);
        pollfd p{ps->fd, POLLIN, 0};
        int r = ::poll(&p, 1, wait_ms);
        if (r <= 0)
            return r == 0;
        char buf[20480];
        ssize_t n = ::recv(ps->fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ssh->plug.ops->closing(&ssh->plug, nullptr, 0, 0);
            return false;
        }
        int step = chunk > 0 ? chunk : (int)n;
        for (ssize_t i = 0; i < n && ssh->s; i += step) {
            int len = (int)(n - i < step ? n - i : step);
            ssh->plug.ops->receive(&ssh->plug, 0, buf + i, len);
        }
        return true;
#endif
    }
};

}  // namespace brisca_test
