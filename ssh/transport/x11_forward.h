// X11 forwarding: the fake authorisation given to the server, the check
// that every forwarded X client presents it, and the joining of each
// forwarded X connection to a TCP connection to the local X server.
#pragma once

#include <cstdint>

struct Socket;
struct SshChannel;
struct SessionConfig;

enum { X11_NO_AUTH = 0, X11_MIT = 1, X11_XDM = 2 };

// Authorisation protocol names by number.
extern const char* const x11_auth_names[3];

struct X11Cookie {
    unsigned char fakedata[64];
    unsigned char realdata[64];
    int fakeproto;  // X11_MIT or X11_XDM
    int realproto;  // X11_NO_AUTH here
    int fakelen;    // 16
    int reallen;
};

// The display with a host part: ":N" becomes "localhost:N"; an empty or
// missing display comes from the environment variable DISPLAY, else
// "localhost:0". A new text (safe_free).
char* x11_display_host(const char* display);

// Checks a forwarded X client's authorisation: null when accepted, else the
// reason. peer_port -1: the originator is not known.
const char* x11_verify_auth(uint32_t peer_ip, int peer_port, const X11Cookie* cookie, const char* proto,
                            const unsigned char* data, int datalen);

// The connection set-up record of an X client, collected in any cuts: the
// 12-byte header, then the padded authorisation name and data.
struct X11SetupReader {
    unsigned char header[12];
    int read;  // bytes of the set-up taken so far
    int namelen, namepad, datalen, datapad;
    char* name;           // namepad + 1 bytes once the header is in
    unsigned char* data;  // datapad bytes
};

void x11_setup_init(X11SetupReader* r);
void x11_setup_free(X11SetupReader* r);
// Takes bytes of the set-up; returns how many were taken (the rest follows
// the set-up). *complete is set once the whole record is in.
int x11_setup_feed(X11SetupReader* r, const unsigned char* data, int length, bool* complete);
// The X protocol's failure reply for a refused client: the reason after
// "ZeZAD X11 proxy: ", in the client's byte order. A new buffer.
unsigned char* x11_failure_reply(const X11SetupReader* r, const char* reason, int* length);
// The set-up header and authorisation that go to the local X server in
// place of the client's. A new buffer.
unsigned char* x11_rewritten_setup(const X11SetupReader* r, const X11Cookie* cookie, int* length);
