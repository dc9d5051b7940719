// A host that stalls right after the TCP connect, for Windows tests: a
// listening socket on 127.0.0.1 whose connections the system completes and
// nobody ever answers (nothing accepts them).
#pragma once

#include <winsock2.h>

class SilentHost {
public:
    // backlog: the connections the system completes before it drops the
    // first packet of the next ones (whose connect then never completes).
    explicit SilentHost(int backlog = 8)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_socket, backlog);
        int length = sizeof a;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    ~SilentHost()
    {
        ::closesocket(m_socket);
        WSACleanup();
    }
    SilentHost(const SilentHost&) = delete;
    SilentHost& operator=(const SilentHost&) = delete;

    int port = 0;

private:
    SOCKET m_socket;
};
