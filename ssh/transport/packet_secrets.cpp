#include "transport/packet_secrets.h"

#include "transport/ssh1.h"
#include "util/byte_order.h"

#include <cstring>

namespace {

enum { USERAUTH_REQUEST = 50, USERAUTH_INFO_RESPONSE = 61 };

// A reader of SSH-2 fields that stops at the end of the payload.
struct Fields {
    const unsigned char* p;
    int length;
    int pos;
    // The next string: its contents' offset and length, or false.
    bool string(int* offset, int* len) {
        if (pos + 4 > length)
            return false;
        uint32_t n = get_be32(p + pos);
        if (n > (uint32_t)(length - pos - 4))
            return false;
        *offset = pos + 4;
        *len = (int)n;
        pos += 4 + (int)n;
        return true;
    }
    bool skip_string() {
        int o, n;
        return string(&o, &n);
    }
    bool byte(int* b) {
        if (pos >= length)
            return false;
        *b = p[pos++];
        return true;
    }
};

// What is left of the packet from a place on, when its form cannot be
// followed: better too much blanked than a secret written.
int rest(int from, int length, LogBlank* out, int max) {
    if (from >= length || max < 1)
        return 0;
    out[0] = {from, length - from};
    return 1;
}

}  // namespace

int ssh2_packet_secrets(int type, const unsigned char* payload, int length, LogBlank* out, int max) {
    Fields f{payload, length, 0};
    int count = 0;
    if (type == USERAUTH_REQUEST) {
        int mo, mn;
        if (!f.skip_string() || !f.skip_string() || !f.string(&mo, &mn))
            return 0;
        if (mn != 8 || std::memcmp(payload + mo, "password", 8) != 0)
            return 0;
        int change;
        if (!f.byte(&change))
            return 0;
        // The password, and the new one of a change request.
        for (int i = 0; i < (change ? 2 : 1) && count < max; i++) {
            int o, n;
            int from = f.pos;
            if (!f.string(&o, &n))
                return count + rest(from, length, out + count, max - count);
            out[count++] = {o, n};
        }
        return count;
    }
    if (type == USERAUTH_INFO_RESPONSE) {
        if (length < 4)
            return 0;
        uint32_t answers = get_be32(payload);
        f.pos = 4;
        for (uint32_t i = 0; i < answers && count < max; i++) {
            int o, n;
            int from = f.pos;
            if (!f.string(&o, &n))
                return count + rest(from, length, out + count, max - count);
            out[count++] = {o, n};
        }
        // More answers than places: the rest goes blank whole.
        if (count == max && f.pos < length)
            out[max - 1] = {out[max - 1].offset, length - out[max - 1].offset};
        return count;
    }
    return 0;
}

int ssh1_packet_secrets(int type, const unsigned char*, int length, LogBlank* out, int max) {
    // Each holds one answer after its 32-bit length.
    if (type == SSH1_CMSG_AUTH_PASSWORD || type == SSH1_CMSG_AUTH_TIS_RESPONSE ||
        type == SSH1_CMSG_AUTH_CCARD_RESPONSE)
        return rest(4, length, out, max);
    return 0;
}
