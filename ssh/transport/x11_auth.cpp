// The portable part of X11 forwarding: cookies, displays, and the check and
// rewrite of an X client's connection set-up.
#include "transport/x11_forward.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "crypto/cipher.h"
#include "util/misc.h"

// Indexed by X11_NO_AUTH, X11_MIT and X11_XDM, so the order must follow that enum. The empty name
// makes x11_rewritten_setup write a name length of 0.
const char* const x11_auth_names[3] = {"", "MIT-MAGIC-COOKIE-1", "XDM-AUTHORIZATION-1"};

namespace {

constexpr int kXdmDataLength = 24;
constexpr long kXdmClockSkew = 20 * 60;

int pad4(int n) {
    return (n + 3) & ~3;
}

bool big_endian(const unsigned char* header) {
    return header[0] == 'B';
}

int get16(const unsigned char* p, bool be) {
    return be ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0];
}

void put16(unsigned char* p, int v, bool be) {
    unsigned char hi = static_cast<unsigned char>((v >> 8) & 0xff), lo = static_cast<unsigned char>(v & 0xff);
    p[0] = be ? hi : lo;
    p[1] = be ? lo : hi;
}

uint32_t get32_be(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

char* x11_display_host(const char* display) {
    if (!display || !*display) {
        display = std::getenv("DISPLAY");
        if (!display || !*display)
            display = ":0";
    }
    if (display[0] == ':')
        return dup_concat("localhost", display, static_cast<const char*>(nullptr));
    return dup_string(display);
}

// The length is compared with the cookie's before the bytes are, so memcmp cannot read past the
// client's data. proto must be terminated, which x11_setup_feed does once the record is complete.
const char* x11_verify_auth(uint32_t peer_ip, int peer_port, const X11Cookie* cookie, const char* proto,
                            const unsigned char* data, int datalen) {
    if (std::strcmp(proto, x11_auth_names[cookie->fakeproto]) != 0)
        return "wrong authentication protocol attempted";
    if (cookie->fakeproto == X11_MIT) {
        if (datalen != cookie->fakelen)
            return "MIT-MAGIC-COOKIE-1 data was wrong length";
        if (std::memcmp(cookie->fakedata, data, static_cast<size_t>(datalen)) != 0)
            return "MIT-MAGIC-COOKIE-1 data did not match";
        return nullptr;
    }
    if (datalen != kXdmDataLength)
        return "XDM-AUTHORIZATION-1 data was wrong length";
    if (peer_port == -1)
        return "cannot do XDM-AUTHORIZATION-1 without remote address data";
    // Decrypted in a copy, since data is const and the call works in place. Of the 16 fake bytes,
    // 0 to 7 must reappear at the start of the plain text; the DES key is taken from offset 9.
    unsigned char plain[kXdmDataLength];
    std::memcpy(plain, data, sizeof plain);
    des_decrypt_xdm_auth(cookie->fakedata + 9, plain, sizeof plain);
    // Plain text layout: bytes 0 to 7 repeat the cookie's start, 8 to 11 hold the client's IPv4
    // address, 12 and 13 its port, 14 to 17 the time in seconds, and 18 to 23 are zero. Port 6010
    // is the bytes 0x17 0x7A.
    bool ok = std::memcmp(plain, cookie->fakedata, 8) == 0 && get32_be(plain + 8) == peer_ip &&
              ((plain[12] << 8) | plain[13]) == peer_port;
    for (int i = 18; i < 24; i++)
        ok = ok && plain[i] == 0;
    if (!ok)
        return "XDM-AUTHORIZATION-1 data failed check";
    long stamp = static_cast<long>(get32_be(plain + 14));
    long now = static_cast<long>(std::time(nullptr));
    if (std::labs(now - stamp) > kXdmClockSkew)
        return "XDM-AUTHORIZATION-1 time stamp was too far out";
    return nullptr;
}

void x11_setup_init(X11SetupReader* r) {
    std::memset(r, 0, sizeof *r);
}

// Clears the pointers because x11_send_data frees the reader after a successful check and
// x11_close_connection frees it again.
void x11_setup_free(X11SetupReader* r) {
    safe_free(r->name);
    safe_free(r->data);
    r->name = nullptr;
    r->data = nullptr;
}

// Resumes from r->read, so the record may come in pieces. With a name of 18 bytes and data of 16,
// the name fills bytes 12 to 31 (padded to 20), the data 32 to 47, and the record is complete at
// 48.
int x11_setup_feed(X11SetupReader* r, const unsigned char* data, int length, bool* complete) {
    int used = 0;
    *complete = false;
    while (r->read < 12 && used < length)
        r->header[r->read++] = data[used++];
    if (r->read < 12)
        return used;
    // A null name marks the first pass after the header is in, so the lengths are decoded and the
    // buffers allocated just once. The extra byte leaves room for the terminator when the name
    // needs no padding.
    if (!r->name) {
        bool be = big_endian(r->header);
        r->namelen = get16(r->header + 6, be);
        r->datalen = get16(r->header + 8, be);
        r->namepad = pad4(r->namelen);
        r->datapad = pad4(r->datalen);
        r->name = static_cast<char*>(safe_malloc(static_cast<size_t>(r->namepad) + 1));
        r->data = static_cast<unsigned char*>(safe_malloc(static_cast<size_t>(r->datapad) + 1));
    }
    while (r->read < 12 + r->namepad && used < length)
        r->name[r->read++ - 12] = static_cast<char>(data[used++]);
    while (r->read < 12 + r->namepad + r->datapad && used < length)
        r->data[r->read++ - 12 - r->namepad] = data[used++];
    if (r->read == 12 + r->namepad + r->datapad) {
        // Ends the name at its true length, so that strcmp does not see the padding.
        r->name[r->namelen] = 0;
        *complete = true;
    }
    return used;
}

unsigned char* x11_failure_reply(const X11SetupReader* r, const char* reason, int* length) {
    char* message = dup_printf("ZeZAD X11 proxy: %s", reason);
    int msglen = static_cast<int>(std::strlen(message));
    if (msglen > 255)
        msglen = 255;  // the reason's length is one byte
    int padded = pad4(msglen);
    unsigned char* reply = static_cast<unsigned char*>(safe_malloc(static_cast<size_t>(8 + padded)));
    std::memset(reply, 0, static_cast<size_t>(8 + padded));
    reply[0] = 0;
    reply[1] = static_cast<unsigned char>(msglen);
    std::memcpy(reply + 2, r->header + 2, 4);
    // The field counts 4-byte units of padded text: a 54-byte message is padded to 56, giving 14
    // here and a reply of 64 bytes.
    put16(reply + 6, padded / 4, big_endian(r->header));
    std::memcpy(reply + 8, message, static_cast<size_t>(msglen));
    safe_free(message);
    *length = 8 + padded;
    return reply;
}

unsigned char* x11_rewritten_setup(const X11SetupReader* r, const X11Cookie* cookie, int* length) {
    const bool be = big_endian(r->header);
    const char* name = x11_auth_names[cookie->realproto];
    const int namelen = static_cast<int>(std::strlen(name));
    // Data goes with a protocol only: a server offered no protocol must not
    // wait for authorisation bytes that never come.
    const int datalen = cookie->realproto == X11_MIT ? cookie->reallen : 0;
    const int total = 12 + pad4(namelen) + pad4(datalen);
    unsigned char* out = static_cast<unsigned char*>(safe_malloc(static_cast<size_t>(total)));
    std::memset(out, 0, static_cast<size_t>(total));
    // The copy keeps the client's byte order and version; the two lengths must be written after
    // it, or the client's own would remain. With X11_NO_AUTH both are 0 and the record is just the
    // 12-byte header.
    std::memcpy(out, r->header, 12);
    put16(out + 6, namelen, be);
    put16(out + 8, datalen, be);
    std::memcpy(out + 12, name, static_cast<size_t>(namelen));
    if (datalen)
        std::memcpy(out + 12 + pad4(namelen), cookie->realdata, static_cast<size_t>(datalen));
    *length = total;
    return out;
}
