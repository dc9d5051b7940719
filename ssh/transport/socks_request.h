// The SOCKS 4, 4A and 5 requests with which a local client of a dynamic
// forwarding names its destination. The parser takes the client's bytes in
// any cuts, never holds more than kSocksBufferSize of them, and answers
// every request it cannot serve with the protocol's refusal.
#pragma once

#include <string>

constexpr int kSocksBufferSize = 264;

enum SocksState : int {
    SOCKS_DONE = 0,           // a destination was found, or the client was refused
    SOCKS_FIRST_BYTE = 1,     // nothing read yet
    SOCKS4_REQUEST = 0x4000,  // a SOCKS 4 request (and user name)
    SOCKS4A_HOST = 0x4001,    // the host name of a SOCKS 4A request
    SOCKS5_GREETING = 0x5000,
    SOCKS5_REQUEST = 0x5001,
};

struct SocksParser {
    int state = SOCKS_FIRST_BYTE;
    unsigned char buffer[kSocksBufferSize] = {};
    int length = 0;
};

enum SocksVerdict {
    SOCKS_NEED_MORE = 0,  // every byte was taken; more are needed
    SOCKS_CONNECT = 1,    // the destination is known: host and port
    SOCKS_CLOSE = 2,      // the connection is to be closed (after the reply)
};

struct SocksResult {
    SocksVerdict verdict = SOCKS_NEED_MORE;
    std::string reply;  // bytes to send to the client, in order
    std::string host;   // the destination (SOCKS_CONNECT)
    int port = 0;
    int used = 0;       // bytes taken; those after them follow the request
};

// Takes bytes until a verdict other than SOCKS_NEED_MORE; a parser whose
// state is SOCKS_DONE takes nothing more.
SocksResult socks_feed(SocksParser* p, const unsigned char* data, int length);
