// Stand-ins for X11 and port forwarding while this library is built without
// them: requests are made as configured, but every forwarded connection is
// refused with a plain reason.
#include "transport/ssh_forward.h"

#include "crypto/random_pool.h"
#include "util/misc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

X11Cookie* x11_make_fake_auth(char* proto, int proto_size, char* data_text, int data_size, int) {
    // Nothing will check it: random bytes in a block of the right size.
    unsigned char* cookie = static_cast<unsigned char*>(safe_malloc(16));
    std::snprintf(proto, (size_t)proto_size, "%s", "MIT-MAGIC-COOKIE-1");
    if (data_size > 0)
        data_text[0] = '\0';
    for (int i = 0; i < 16; i++) {
        cookie[i] = (unsigned char)pool_next_byte();
        if (2 * i + 2 < data_size)
            std::snprintf(data_text + 2 * i, 3, "%02x", cookie[i]);
    }
    return reinterpret_cast<X11Cookie*>(cookie);
}

void x11_fetch_real_auth(X11Cookie*, const char*) {}

int x11_screen_number(const char* display) {
    const char* colon = display ? std::strchr(display, ':') : nullptr;
    const char* dot = colon ? std::strchr(colon, '.') : nullptr;
    return dot ? std::atoi(dot + 1) : 0;
}

const char* x11_open(Socket**, const char*, SshChannel*, X11Cookie*, const char*, int, const SessionConfig*) {
    return "X11 forwarding is not available in this build";
}
int x11_send_data(Socket*, const char*, int) {
    return 0;
}
void x11_close_connection(Socket*) {}
void x11_resume(Socket*) {}
void x11_set_throttle_override(Socket*, int) {}

const char* port_forward_add_listener(const char*, int, const char*, int, SshConnection*, const SessionConfig*) {
    return "port forwarding is not available in this build";
}
const char* port_forward_open(Socket**, const char*, int, SshChannel*, const SessionConfig*) {
    return "port forwarding is not available in this build";
}
void port_forward_close(Socket*) {}
void port_forward_confirm(Socket*) {}
int port_forward_send(Socket*, const char*, int) {
    return 0;
}
void port_forward_resume(Socket*) {}
void port_forward_set_throttle_override(Socket*, int) {}
