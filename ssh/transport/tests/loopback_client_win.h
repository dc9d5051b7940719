// Loopback clients of the forwarded ports in the Windows forwarding tests:
// a WinSock client with a receive time-out, byte strings, a test pattern and
// an echo check that writes and reads at once; the free ports for their
// listeners and the forwardings list that sets them up; and the checks of
// the forwarded ports that the SSH-1 and SSH-2 tests both make.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

// The ports forward_peers.sh found free for the test's listeners.
inline std::vector<int> free_ports() {
    std::vector<int> out;
    const char* list = std::getenv("BRISCA_FREE_PORTS");
    std::stringstream ss(list ? list : "");
    std::string item;
    while (std::getline(ss, item, ','))
        out.push_back(std::atoi(item.c_str()));
    return out;
}

// Writes a forwardings list as the settings keep it (each entry ended by a
// NUL, an empty one last) from entries separated by '\n'; what does not fit
// is left out.
inline void write_forwardings(char* list, size_t size, const std::string& entries) {
    std::memset(list, 0, size);
    size_t at = 0;
    std::stringstream ss(entries);
    std::string entry;
    while (std::getline(ss, entry, '\n') && at + entry.size() + 2 <= size) {
        std::memcpy(list + at, entry.data(), entry.size());
        at += entry.size() + 1;
    }
}

struct Winsock {
    Winsock() {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
    }
    ~Winsock() { WSACleanup(); }
};

struct Client {
    SOCKET s = INVALID_SOCKET;
    explicit Client(int port) {
        s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<u_short>(port));
        a.sin_addr.s_addr = htonl(0x7f000001);
        DWORD timeout = 20000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            closesocket(s);
            s = INVALID_SOCKET;
        }
    }
    ~Client() {
        if (s != INVALID_SOCKET)
            closesocket(s);
    }
    bool ok() const { return s != INVALID_SOCKET; }
    bool send_all(const std::string& data) {
        size_t at = 0;
        while (at < data.size()) {
            int n = send(s, data.data() + at, int(std::min<size_t>(data.size() - at, 65536)), 0);
            if (n <= 0)
                return false;
            at += size_t(n);
        }
        return true;
    }
    // Reads exactly n bytes ("" with fewer when the peer closes or is silent).
    std::string read_exactly(size_t n) {
        std::string out;
        char buf[65536];
        while (out.size() < n) {
            int got = recv(s, buf, int(std::min<size_t>(sizeof buf, n - out.size())), 0);
            if (got <= 0)
                break;
            out.append(buf, size_t(got));
        }
        return out;
    }
    // True when the peer closes the connection (rather than sending or
    // staying silent).
    bool closed_by_peer() {
        char c;
        return recv(s, &c, 1, 0) == 0;
    }
};

inline std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

inline std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    return s;
}

// Sends data and reads its echo at the same time (the echo server does not
// buffer a whole mebibyte).
inline bool echoes(Client& c, const std::string& data) {
    std::atomic<bool> sent{false};
    std::thread writer([&] { sent = c.send_all(data); });
    std::string back = c.read_exactly(data.size());
    writer.join();
    return sent && back == data;
}

// ------------------------------------------------------------ checks
// Each over a connection of its own; `echo` is the echo server's port, the
// destination of every forwarding.

// A local or remote forwarding carries n bytes there and back intact.
inline void check_echoed_through(int port, size_t n) {
    Client c(port);
    ASSERT_TRUE(c.ok());
    EXPECT_TRUE(echoes(c, pattern(n)));
}

inline std::string socks4_request(int port, const std::string& user, unsigned ip) {
    return bytes({4, 1, port >> 8, port & 255, int(ip >> 24), int((ip >> 16) & 255), int((ip >> 8) & 255),
                  int(ip & 255)}) +
           user + bytes({0});
}

// SOCKS 4 to the echo server's address. What the client sends right after
// its request arrives once the channel is open, in order.
inline void check_socks4(int dport, int echo) {
    Client c(dport);
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send_all(socks4_request(echo, "me", 0x7f000001) + "early bytes "));
    EXPECT_EQ(c.read_exactly(8), bytes({0, 0x5a, echo >> 8, echo & 255, 127, 0, 0, 1}));
    EXPECT_EQ(c.read_exactly(12), "early bytes ");
    EXPECT_TRUE(echoes(c, pattern(50000)));
}

// SOCKS 4A: the destination by name.
inline void check_socks4a(int dport, int echo) {
    Client c(dport);
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send_all(socks4_request(echo, "me", 0x00000001) + "localhost" + bytes({0})));
    EXPECT_EQ(c.read_exactly(2), bytes({0, 0x5a}));
    c.read_exactly(6);
    EXPECT_TRUE(echoes(c, "through 4A"));
}

// SOCKS 5 without authentication, the destination by address.
inline void check_socks5(int dport, int echo) {
    Client c(dport);
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send_all(bytes({5, 1, 0})));
    EXPECT_EQ(c.read_exactly(2), bytes({5, 0}));
    ASSERT_TRUE(c.send_all(bytes({5, 1, 0, 1, 127, 0, 0, 1, echo >> 8, echo & 255})));
    EXPECT_EQ(c.read_exactly(10), bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(echoes(c, pattern(70000)));
}

// SOCKS 5 offering only user-and-password authentication: none acceptable,
// and the connection closes.
inline void check_socks5_password_only_refused(int dport) {
    Client c(dport);
    ASSERT_TRUE(c.ok());
    ASSERT_TRUE(c.send_all(bytes({5, 1, 2})));
    EXPECT_EQ(c.read_exactly(2), bytes({5, 0xff}));
    EXPECT_TRUE(c.closed_by_peer());
}

}  // namespace loopback
