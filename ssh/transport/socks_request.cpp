/*
 * Reads a SOCKS request one byte at a time and ends with a destination or a refusal. socks_feed
 * adds each byte to the parser's buffer, whose first byte selects the version 4 or version 5 step,
 * and that step looks at what has gathered and returns until a part is complete. The state and
 * buffer live in the parser between calls, so a request may arrive in pieces. Once finish marks
 * the parser done, the loop stops and the bytes beyond used are left to the caller.
 */
#include "transport/socks_request.h"

#include <cstdio>
#include <cstring>

namespace {

const char kSocks4Rejected[8] = {0, 0x5b, 0, 0, 0, 0, 0, 0};
const char kSocks5Failure[10] = {5, 1, 0, 1, 0, 0, 0, 0, 0, 0};
const char kSocks5Success[10] = {5, 0, 0, 1, 0, 0, 0, 0, 0, 0};
const char kSocks5BadAddress[10] = {5, 8, 0, 1, 0, 0, 0, 0, 0, 0};

std::string quad(const unsigned char* b) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

int port_at(const unsigned char* b) {
    return (b[0] << 8) | b[1];
}

void finish(SocksParser* p, SocksResult* r, SocksVerdict v) {
    p->state = SOCKS_DONE;
    r->verdict = v;
}

// One byte more of a SOCKS 4 or 4A request (already in the buffer).
void socks4_step(SocksParser* p, SocksResult* r) {
    unsigned char* b = p->buffer;
    if (p->state == SOCKS_FIRST_BYTE)
        p->state = SOCKS4_REQUEST;
    if (p->length == 2 && b[1] != 1) {
        // Only CONNECT is offered.
        r->reply.append(kSocks4Rejected, 8);
        finish(p, r, SOCKS_CLOSE);
        return;
    }
    // Eight fixed bytes and at least the ending zero of the user name must be in; zeros inside the
    // port or address do not count.
    if (p->length <= 8 || b[p->length - 1] != 0)
        return;
    const bool socks4a = b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] != 0;
    if (socks4a && p->state == SOCKS4_REQUEST) {
        // The user name ended; the host name follows and takes its place.
        p->state = SOCKS4A_HOST;
        // The host name is stored from index 8 on, so at its ending zero the length is 9 more than
        // the name: "host" gives 13, and 13 - 9 = 4.
        p->length = 8;
        return;
    }
    r->reply += '\0';
    r->reply += static_cast<char>(0x5a);
    r->reply.append(reinterpret_cast<const char*>(b + 2), 6);
    r->port = port_at(b + 2);
    if (socks4a)
        r->host.assign(reinterpret_cast<const char*>(b + 8), static_cast<size_t>(p->length - 9));
    else
        r->host = quad(b + 4);
    finish(p, r, SOCKS_CONNECT);
}

void socks5_step(SocksParser* p, SocksResult* r) {
    unsigned char* b = p->buffer;
    if (p->state == SOCKS_FIRST_BYTE)
        p->state = SOCKS5_GREETING;
    if (p->state == SOCKS5_GREETING) {
        if (p->length < 2 || p->length < 2 + b[1])
            return;
        // Only "no authentication" is offered.
        char method = static_cast<char>(0xff);
        for (int i = 0; i < b[1]; i++)
            if (b[2 + i] == 0)
                method = 0;
        r->reply += static_cast<char>(5);
        r->reply += method;
        p->state = SOCKS5_REQUEST;
        p->length = 0;
        if (method != 0)
            finish(p, r, SOCKS_CLOSE);
        return;
    }
    // Byte 4 may be the length of a name, so nothing is sized before six bytes are in. A name of
    // 11 bytes makes address_length 12 and the whole request 18 bytes: 4 + 1 + 11 + 2.
    if (p->length < 6)
        return;
    int address_length = 0;
    if (b[3] == 1)
        address_length = 4;
    else if (b[3] == 4)
        address_length = 16;
    else if (b[3] == 3)
        address_length = 1 + b[4];
    if (p->length < 6 + address_length)
        return;
    if (b[1] != 1 || b[2] != 0) {
        r->reply.append(kSocks5Failure, 10);
        finish(p, r, SOCKS_CLOSE);
        return;
    }
    r->port = port_at(b + 4 + address_length);
    if (b[3] == 1) {
        r->reply.append(kSocks5Success, 10);
        r->host = quad(b + 4);
    } else if (b[3] == 3) {
        r->reply.append(kSocks5Success, 10);
        r->host.assign(reinterpret_cast<const char*>(b + 5), b[4]);
    } else {
        r->reply.append(kSocks5BadAddress, 10);
        finish(p, r, SOCKS_CLOSE);
        return;
    }
    finish(p, r, SOCKS_CONNECT);
}

}  // namespace

SocksResult socks_feed(SocksParser* p, const unsigned char* data, int length) {
    SocksResult r;
    if (p->state == SOCKS_DONE) {
        r.verdict = SOCKS_CLOSE;
        return r;
    }
    while (r.used < length) {
        // Only version 4 can fill the buffer, with a very long user name or host: the longest
        // version 5 request is 4 + 1 + 255 + 2 = 262 bytes.
        if (p->length >= kSocksBufferSize) {
            if (p->buffer[0] == 4)
                r.reply.append(kSocks4Rejected, 8);
            finish(p, &r, SOCKS_CLOSE);
            return r;
        }
        p->buffer[p->length++] = data[r.used++];
        const int version = p->buffer[0];
        const bool v4 = p->state == SOCKS_FIRST_BYTE || p->state == SOCKS4_REQUEST || p->state == SOCKS4A_HOST;
        const bool v5 = p->state == SOCKS_FIRST_BYTE || p->state == SOCKS5_GREETING || p->state == SOCKS5_REQUEST;
        if (version == 4 && v4)
            socks4_step(p, &r);
        else if (version == 5 && v5)
            socks5_step(p, &r);
        else
            finish(p, &r, SOCKS_CLOSE);
        if (p->state == SOCKS_DONE)
            return r;
    }
    return r;
}
