/*
 * Speaks the client side of SFTP version 3 over a transport that carries plain bytes. A request
 * function takes an unused id, sends its packet and returns the request, which must be marked
 * pending before its reply is looked up. Replies are read by sftp_receive_packet, matched by
 * sftp_find_request and passed to the reply function of their kind, which frees both packet and
 * request; failures leave a text and a code in the transport. Transfers build on this by keeping
 * several blocks in flight and listing them in file order, so replies may arrive in any order.
 */
#include "sftp/sftp.h"

#include <cstring>

#include "util/frontend.h"
#include "util/misc.h"
#include "util/sorted_tree.h"

// ------------------------------------------------------------------ 64-bit offsets

Uint64 uint64_make(uint32_t high, uint32_t low)
{
    Uint64 v;
    v.high = high;
    v.low = low;
    return v;
}

// A sum that wrapped is smaller than the operand it started from, and that is the carry: low
// 0xffffffff plus 1 gives 0, so high goes up by one. A carry out of the high word is lost.
Uint64 uint64_add32(Uint64 value, uint32_t n)
{
    uint32_t low = value.low + n;
    return uint64_make(value.high + (low < value.low ? 1u : 0u), low);
}

int uint64_compare(Uint64 a, Uint64 b)
{
    if (a.high != b.high)
        return a.high < b.high ? -1 : 1;
    if (a.low != b.low)
        return a.low < b.low ? -1 : 1;
    return 0;
}

// Writes the value in decimal with a closing zero. The text needs room for 21 bytes, as the
// largest value has 20 digits.
void uint64_decimal(Uint64 value, char* text)
{
    // Division by 10 in 32-bit steps: 2^32 = 10 * 429496728 + 16.
    char digits[20];
    int n = 0;
    uint32_t high = value.high, low = value.low;
    // The body runs at least once, so zero comes out as "0" and not as an empty text.
    do {
        uint32_t r = high % 10;
        high /= 10;
        // The remainder r of the high word stands for r * 2^32, which adds 16 * r to the last
        // digit and 429496728 * r to the quotient. For 2^32 itself r is 1 and part is 16: the
        // digit is 6 and low becomes 429496728 + 0 + 1 = 429496729. Since r is below 10, the new
        // low word always fits in 32 bits.
        uint32_t part = 16 * r + low % 10;
        digits[n++] = char('0' + part % 10);
        low = 429496728u * r + low / 10 + part / 10;
    } while (high || low);
    for (int i = 0; i < n; i++)
        text[i] = digits[n - 1 - i];
    text[n] = 0;
}

// ------------------------------------------------------------------ packets

namespace {

// Makes room for extra more bytes. The first test keeps the total within 0x7fffffff, so the
// addition after it cannot wrap; the 256 spare bytes save a reallocation for every small field.
// The data may move, so pointers into it do not survive a put.
void packet_ensure(SftpPacket* pkt, uint32_t extra)
{
    if (extra > 0x7fffffffu - pkt->length)
        fatal_error_printf("Out of memory!");
    uint32_t needed = pkt->length + extra;
    if (needed > pkt->capacity) {
        pkt->capacity = needed + 256;
        pkt->data = static_cast<unsigned char*>(safe_realloc(pkt->data, pkt->capacity));
    }
}

void put_bytes(SftpPacket* pkt, const void* data, uint32_t length)
{
    packet_ensure(pkt, length);
    // A zero length may come with a null pointer, which memcpy must not be given.
    if (length)
        std::memcpy(pkt->data + pkt->length, data, length);
    pkt->length += length;
}

void store_be32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)(v >> 24);
    p[1] = (unsigned char)(v >> 16);
    p[2] = (unsigned char)(v >> 8);
    p[3] = (unsigned char)v;
}

uint32_t load_be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// Starts an outgoing packet. The type is the first byte of the body and counts in length, so the
// put functions append right behind it.
SftpPacket* sftp_packet_new(int type)
{
    SftpPacket* pkt = static_cast<SftpPacket*>(safe_malloc(sizeof(SftpPacket)));
    pkt->capacity = 257;
    pkt->data = static_cast<unsigned char*>(safe_malloc(pkt->capacity));
    pkt->data[0] = (unsigned char)type;
    pkt->length = 1;
    pkt->position = 1;
    pkt->type = type;
    return pkt;
}

// Copies the body into a packet ready for reading, with position just past the type byte. An empty
// body gives type 0 and position 0, which keeps position from exceeding length; the get functions
// rely on that when they subtract the two.
SftpPacket* sftp_packet_from_body(const void* body, uint32_t length)
{
    SftpPacket* pkt = static_cast<SftpPacket*>(safe_malloc(sizeof(SftpPacket)));
    pkt->capacity = length ? length : 1;
    pkt->data = static_cast<unsigned char*>(safe_malloc(pkt->capacity));
    if (length)
        std::memcpy(pkt->data, body, length);
    pkt->length = length;
    pkt->type = length ? pkt->data[0] : 0;
    pkt->position = length ? 1 : 0;
    return pkt;
}

void sftp_packet_free(SftpPacket* pkt)
{
    if (!pkt)
        return;
    safe_free(pkt->data);
    safe_free(pkt);
}

void sftp_put_byte(SftpPacket* pkt, unsigned char value)
{
    put_bytes(pkt, &value, 1);
}

void sftp_put_uint32(SftpPacket* pkt, uint32_t value)
{
    unsigned char b[4];
    store_be32(b, value);
    put_bytes(pkt, b, 4);
}

void sftp_put_uint64(SftpPacket* pkt, Uint64 value)
{
    sftp_put_uint32(pkt, value.high);
    sftp_put_uint32(pkt, value.low);
}

void sftp_put_string(SftpPacket* pkt, const void* data, uint32_t length)
{
    sftp_put_uint32(pkt, length);
    put_bytes(pkt, data, length);
}

void sftp_put_cstring(SftpPacket* pkt, const char* text)
{
    sftp_put_string(pkt, text, uint32_t(std::strlen(text)));
}

// The flags decide which fields follow, and the receiver reads them in this fixed order. They are
// sent unchanged, so the caller must leave the extended flag clear.
void sftp_put_attrs(SftpPacket* pkt, const SftpAttrs* attrs)
{
    sftp_put_uint32(pkt, attrs->flags);
    if (attrs->flags & SSH_FILEXFER_ATTR_SIZE) {
        sftp_put_uint32(pkt, attrs->sizeHigh);
        sftp_put_uint32(pkt, attrs->sizeLow);
    }
    if (attrs->flags & SSH_FILEXFER_ATTR_UIDGID) {
        sftp_put_uint32(pkt, attrs->uid);
        sftp_put_uint32(pkt, attrs->gid);
    }
    if (attrs->flags & SSH_FILEXFER_ATTR_PERMISSIONS)
        sftp_put_uint32(pkt, attrs->permissions);
    if (attrs->flags & SSH_FILEXFER_ATTR_ACMODTIME) {
        sftp_put_uint32(pkt, attrs->atime);
        sftp_put_uint32(pkt, attrs->mtime);
    }
    // This client never sends extended pairs.
}

// Returns 0 and leaves position alone when fewer than four bytes remain. A caller that has to tell
// this from a real 0 must check the remaining length first.
uint32_t sftp_get_uint32(SftpPacket* pkt)
{
    if (pkt->length - pkt->position < 4)
        return 0;
    uint32_t v = load_be32(pkt->data + pkt->position);
    pkt->position += 4;
    return v;
}

Uint64 sftp_get_uint64(SftpPacket* pkt)
{
    uint32_t high = sftp_get_uint32(pkt);
    uint32_t low = sftp_get_uint32(pkt);
    return uint64_make(high, low);
}

// The result points into the packet: it has no closing zero and is gone once the packet is freed.
// An empty string gives a non-null pointer with length 0, while null means that the length or the
// bytes were cut short.
const char* sftp_get_string(SftpPacket* pkt, uint32_t* length)
{
    *length = 0;
    if (pkt->length - pkt->position < 4)
        return nullptr;
    uint32_t n = sftp_get_uint32(pkt);
    // Compared with what is left instead of adding n to position, since a huge n would make that
    // sum wrap.
    if (n > pkt->length - pkt->position)
        return nullptr;
    const char* p = reinterpret_cast<const char*>(pkt->data + pkt->position);
    pkt->position += n;
    *length = n;
    return p;
}

// Fills in the fields that the flags announce and leaves the others 0. Returns false if an
// announced part is missing; the contents are then incomplete and should not be used.
bool sftp_get_attrs(SftpPacket* pkt, SftpAttrs* attrs)
{
    std::memset(attrs, 0, sizeof *attrs);
    bool whole = pkt->length - pkt->position >= 4;
    attrs->flags = sftp_get_uint32(pkt);
    // Notes a missing field before reading it, because sftp_get_uint32 would hand back a plain 0
    // for it.
    auto field = [&](uint32_t* out) {
        if (pkt->length - pkt->position < 4)
            whole = false;
        *out = sftp_get_uint32(pkt);
    };
    if (attrs->flags & SSH_FILEXFER_ATTR_SIZE) {
        field(&attrs->sizeHigh);
        field(&attrs->sizeLow);
    }
    if (attrs->flags & SSH_FILEXFER_ATTR_UIDGID) {
        field(&attrs->uid);
        field(&attrs->gid);
    }
    if (attrs->flags & SSH_FILEXFER_ATTR_PERMISSIONS)
        field(&attrs->permissions);
    if (attrs->flags & SSH_FILEXFER_ATTR_ACMODTIME) {
        field(&attrs->atime);
        field(&attrs->mtime);
    }
    if (attrs->flags & SSH_FILEXFER_ATTR_EXTENDED) {
        uint32_t count = 0;
        field(&count);
        // Each pair is skipped; a pair that runs past the end stops the walk
        // (a huge count cannot make us loop beyond the packet).
        for (uint32_t i = 0; i < count && whole; i++) {
            uint32_t n;
            if (!sftp_get_string(pkt, &n) || !sftp_get_string(pkt, &n))
                whole = false;
        }
    }
    return whole;
}

// ------------------------------------------------------------------ requests

namespace {

int compare_requests(void* a, void* b)
{
    uint32_t x = static_cast<SftpRequest*>(a)->id, y = static_cast<SftpRequest*>(b)->id;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Lets a request be looked up by a bare id. It has to order ids exactly as compare_requests does,
// or the search would go down the wrong branch of the tree.
int compare_id_to_request(void* key, void* element)
{
    uint32_t x = *static_cast<uint32_t*>(key), y = static_cast<SftpRequest*>(element)->id;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Keeps only the pointer, so the text must outlive the transport's use of it; the callers here
// pass string constants.
void set_error(SftpTransport* t, const char* text, int code)
{
    t->errorText = text;
    t->errorCode = code;
}

// The lowest id from 256 upward that no outstanding request holds. The ids
// of the tree at positions 0..i-1 are exactly 256..256+i-1 as long as no
// gap has come before position i, so the first gap is found by bisection.
SftpRequest* new_request(SftpTransport* t)
{
    if (!t->requests)
        t->requests = sorted_tree_new(compare_requests);
    int lo = 0, hi = sorted_tree_count(t->requests);
    // With ids 256, 257 and 259 outstanding, position 1 holds 257 as expected, so lo becomes 2.
    // Position 2 holds 259 instead of 258, so hi becomes 2 and the new id is 258.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        SftpRequest* r = static_cast<SftpRequest*>(sorted_tree_index(t->requests, mid));
        if (r->id == uint32_t(mid) + 256)
            lo = mid + 1;
        else
            hi = mid;
    }
    SftpRequest* req = static_cast<SftpRequest*>(safe_malloc(sizeof(SftpRequest)));
    req->id = uint32_t(lo) + 256;
    // Until sftp_request_set_pending changes this, a reply bearing the id is turned away as a
    // mismatch.
    req->registered = false;
    req->userdata = nullptr;
    sorted_tree_add(t->requests, req);
    return req;
}

// Sends the body behind a four-byte length that does not count itself. The packet is used up: it
// is freed here and the caller must not touch it again.
void send_packet(SftpTransport* t, SftpPacket* pkt)
{
    unsigned char len[4];
    store_be32(len, pkt->length);
    // The length and the body go out as one piece so that a channel sees one
    // write per packet.
    unsigned char* whole = static_cast<unsigned char*>(safe_malloc(size_t(pkt->length) + 4));
    std::memcpy(whole, len, 4);
    std::memcpy(whole + 4, pkt->data, pkt->length);
    t->SendData(reinterpret_cast<const char*>(whole), int(pkt->length + 4));
    safe_free(whole);
    sftp_packet_free(pkt);
}

SftpPacket* request_packet(int type, SftpRequest* req)
{
    SftpPacket* pkt = sftp_packet_new(type);
    sftp_put_uint32(pkt, req->id);
    return pkt;
}

SftpRequest* path_request(SftpTransport* t, int type, const char* path)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(type, req);
    sftp_put_cstring(pkt, path);
    send_packet(t, pkt);
    return req;
}

// The handle is opaque bytes given out by the server and may contain zeros, so it is sent by
// length and not as a C string.
SftpRequest* handle_request(SftpTransport* t, int type, SftpHandle* handle)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(type, req);
    sftp_put_string(pkt, handle->bytes, uint32_t(handle->length));
    send_packet(t, pkt);
    return req;
}

void finish(SftpPacket* pkt, SftpRequest* req)
{
    sftp_packet_free(pkt);
    safe_free(req);
}

}  // namespace

SftpTransport::SftpTransport()
    : errorText(nullptr), errorCode(0), requests(nullptr), streamBroken(false)
{
}

SftpTransport::~SftpTransport()
{
    sftp_free_requests(this);
}

// Frees the requests but not what their userdata points to, which belongs to whoever set it. The
// tree pointer is cleared, so a second call does nothing and the next request starts a new tree.
void sftp_free_requests(SftpTransport* t)
{
    if (!t->requests)
        return;
    while (void* r = sorted_tree_delete_at(t->requests, 0))
        safe_free(r);
    sorted_tree_free(t->requests);
    t->requests = nullptr;
}

int sftp_outstanding_requests(SftpTransport* t)
{
    return t->requests ? sorted_tree_count(t->requests) : 0;
}

const char* sftp_error(SftpTransport* t)
{
    return t->errorText ? t->errorText : "";
}

int sftp_error_code(SftpTransport* t)
{
    return t->errorCode;
}

// The code is the index: 2 gives "no such file or directory", and codes from 9 upward share one
// text. Entry 0 is recorded after successful requests too, so the text means something only once a
// call has failed.
const char* sftp_status_text(uint32_t code)
{
    static const char* const texts[] = {
        "unexpected OK response",
        "end of file",
        "no such file or directory",
        "permission denied",
        "failure",
        "bad message",
        "no connection",
        "connection lost",
        "operation unsupported",
    };
    return code < sizeof texts / sizeof texts[0] ? texts[code] : "unknown error code";
}

// Must come before any other request. INIT and VERSION carry a version number where other packets
// have a request id, so the reply is read directly and does not go through sftp_find_request. A
// server that answers with a version below 3 is accepted.
bool sftp_init(SftpTransport* t)
{
    SftpPacket* pkt = sftp_packet_new(SSH_FXP_INIT);
    sftp_put_uint32(pkt, 3);
    send_packet(t, pkt);

    pkt = sftp_receive_packet(t);
    if (!pkt) {
        set_error(t, "could not connect", -1);
        return false;
    }
    if (pkt->type != SSH_FXP_VERSION) {
        set_error(t, "did not receive FXP_VERSION", -1);
        sftp_packet_free(pkt);
        return false;
    }
    uint32_t version = sftp_get_uint32(pkt);
    sftp_packet_free(pkt);
    if (version > 3) {
        set_error(t, "remote protocol is more advanced than we support", -1);
        return false;
    }
    return true;
}

SftpRequest* sftp_realpath_request(SftpTransport* t, const char* path)
{
    return path_request(t, SSH_FXP_REALPATH, path);
}

SftpRequest* sftp_open_request(SftpTransport* t, const char* path, int flags)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(SSH_FXP_OPEN, req);
    sftp_put_cstring(pkt, path);
    sftp_put_uint32(pkt, uint32_t(flags));
    sftp_put_uint32(pkt, 0);  // no attributes
    send_packet(t, pkt);
    return req;
}

SftpRequest* sftp_opendir_request(SftpTransport* t, const char* path)
{
    return path_request(t, SSH_FXP_OPENDIR, path);
}

// Frees the handle as soon as the request is sent, whatever the server answers later. The caller
// must not use or free it again, nor let a transfer ask for more through it.
SftpRequest* sftp_close_request(SftpTransport* t, SftpHandle* handle)
{
    SftpRequest* req = handle_request(t, SSH_FXP_CLOSE, handle);
    sftp_free_handle(handle);
    return req;
}

SftpRequest* sftp_mkdir_request(SftpTransport* t, const char* path)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(SSH_FXP_MKDIR, req);
    sftp_put_cstring(pkt, path);
    sftp_put_uint32(pkt, 0);  // no attributes
    send_packet(t, pkt);
    return req;
}

SftpRequest* sftp_rmdir_request(SftpTransport* t, const char* path)
{
    return path_request(t, SSH_FXP_RMDIR, path);
}

SftpRequest* sftp_remove_request(SftpTransport* t, const char* path)
{
    return path_request(t, SSH_FXP_REMOVE, path);
}

SftpRequest* sftp_rename_request(SftpTransport* t, const char* from, const char* to)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(SSH_FXP_RENAME, req);
    sftp_put_cstring(pkt, from);
    sftp_put_cstring(pkt, to);
    send_packet(t, pkt);
    return req;
}

SftpRequest* sftp_stat_request(SftpTransport* t, const char* path)
{
    return path_request(t, SSH_FXP_STAT, path);
}

// Unlike closing, this leaves the handle with the caller.
SftpRequest* sftp_fstat_request(SftpTransport* t, SftpHandle* handle)
{
    return handle_request(t, SSH_FXP_FSTAT, handle);
}

SftpRequest* sftp_setstat_request(SftpTransport* t, const char* path, const SftpAttrs* attrs)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(SSH_FXP_SETSTAT, req);
    sftp_put_cstring(pkt, path);
    sftp_put_attrs(pkt, attrs);
    send_packet(t, pkt);
    return req;
}

SftpRequest* sftp_read_request(SftpTransport* t, SftpHandle* handle, Uint64 offset, uint32_t length)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(SSH_FXP_READ, req);
    sftp_put_string(pkt, handle->bytes, uint32_t(handle->length));
    sftp_put_uint64(pkt, offset);
    sftp_put_uint32(pkt, length);
    send_packet(t, pkt);
    return req;
}

SftpRequest* sftp_readdir_request(SftpTransport* t, SftpHandle* handle)
{
    return handle_request(t, SSH_FXP_READDIR, handle);
}

// The data is copied into the packet, so the caller may reuse its buffer as soon as this returns.
SftpRequest* sftp_write_request(SftpTransport* t, SftpHandle* handle, Uint64 offset, const char* data,
                                uint32_t length)
{
    SftpRequest* req = new_request(t);
    SftpPacket* pkt = request_packet(SSH_FXP_WRITE, req);
    sftp_put_string(pkt, handle->bytes, uint32_t(handle->length));
    sftp_put_uint64(pkt, offset);
    sftp_put_string(pkt, data, length);
    send_packet(t, pkt);
    return req;
}

// Must follow every request whose reply goes through sftp_find_request. Transfers store their
// block as userdata; a request waited for on its own stores null.
void sftp_request_set_pending(SftpRequest* req, void* userdata)
{
    req->registered = true;
    req->userdata = userdata;
}

// Reads one length-prefixed packet. After a failed read or an excessive length nobody can tell
// where the next packet would begin, so streamBroken is set and later calls return null at once
// without reading.
SftpPacket* sftp_receive_packet(SftpTransport* t)
{
    if (t->streamBroken)
        return nullptr;
    unsigned char len[4];
    if (!t->ReceiveData(reinterpret_cast<char*>(len), 4)) {
        t->streamBroken = true;
        return nullptr;
    }
    uint32_t length = load_be32(len);
    // Checked before the allocation, so that a nonsense length cannot claim a huge block of
    // memory.
    if (length > SFTP_MAX_PACKET_LENGTH) {
        t->streamBroken = true;
        return nullptr;
    }
    SftpPacket* pkt = static_cast<SftpPacket*>(safe_malloc(sizeof(SftpPacket)));
    pkt->capacity = length ? length : 1;
    pkt->data = static_cast<unsigned char*>(safe_malloc(pkt->capacity));
    pkt->length = length;
    bool received;
    try {
        // A packet of length 0 has nothing more to read; it comes out with type 0, which callers
        // then treat as an unexpected packet.
        received = !length || t->ReceiveData(reinterpret_cast<char*>(pkt->data), int(length));
    } catch (...) {
        // The transport may raise its connection's error from below.
        sftp_packet_free(pkt);
        t->streamBroken = true;
        throw;
    }
    if (!received) {
        sftp_packet_free(pkt);
        t->streamBroken = true;
        return nullptr;
    }
    pkt->type = length ? pkt->data[0] : 0;
    pkt->position = length ? 1 : 0;
    return pkt;
}

// Takes the request with the packet's id out of the tree and gives it to the caller; the id may be
// reused from then on. A null packet is accepted and reported as an error. When null is returned
// for a packet without a match, the packet has already been freed.
SftpRequest* sftp_find_request(SftpTransport* t, SftpPacket* pkt)
{
    if (!pkt) {
        set_error(t, "did not receive a valid SFTP packet\n", -1);
        return nullptr;
    }
    uint32_t id = sftp_get_uint32(pkt);
    SftpRequest* req = t->requests
                           ? static_cast<SftpRequest*>(sorted_tree_find(t->requests, &id, compare_id_to_request))
                           : nullptr;
    if (!req || !req->registered) {
        set_error(t, "request ID mismatch\n", -1);
        sftp_packet_free(pkt);
        return nullptr;
    }
    sorted_tree_delete(t->requests, req);
    return req;
}

// Returns 1 for OK, 0 for end of file and -1 for anything else, and leaves the packet to the
// caller. The error code becomes the server's code, or -1 if the packet was not a usable status:
// code 3 gives "permission denied", error code 3 and the result -1.
int sftp_check_status(SftpTransport* t, SftpPacket* pkt)
{
    if (pkt->type != SSH_FXP_STATUS) {
        set_error(t, "expected FXP_STATUS packet", -1);
        return -1;
    }
    // A status cut off before its code is no answer at all; read as 0 it
    // would report success for a request nothing was said about.
    if (pkt->length - pkt->position < 4) {
        set_error(t, "malformed FXP_STATUS packet", -1);
        return -1;
    }
    uint32_t code = sftp_get_uint32(pkt);
    set_error(t, sftp_status_text(code), int(code));
    if (code == SSH_FX_OK)
        return 1;
    if (code == SSH_FX_EOF)
        return 0;
    return -1;
}

// Returns an allocated path that the caller must free, or null with the error set. Packet and
// request are freed in either case.
char* sftp_realpath_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req)
{
    char* result = nullptr;
    if (pkt->type != SSH_FXP_NAME) {
        // Called to record the error; even an OK status is a failure here, as it brings no name.
        sftp_check_status(t, pkt);
    } else if (sftp_get_uint32(pkt) != 1) {
        set_error(t, "REALPATH returned name count != 1\n", -1);
    } else {
        uint32_t n;
        const char* name = sftp_get_string(pkt, &n);
        if (!name) {
            set_error(t, "REALPATH returned malformed FXP_NAME\n", -1);
        } else {
            result = static_cast<char*>(safe_malloc(size_t(n) + 1));
            std::memcpy(result, name, n);
            result[n] = 0;
        }
    }
    finish(pkt, req);
    return result;
}

namespace {

// Shared by open and opendir, whose replies differ only in the error text. The caller owns the
// returned handle and gives it up through sftp_close_request or sftp_free_handle.
SftpHandle* handle_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, const char* malformed)
{
    SftpHandle* handle = nullptr;
    if (pkt->type != SSH_FXP_HANDLE) {
        sftp_check_status(t, pkt);
    } else {
        uint32_t n;
        const char* bytes = sftp_get_string(pkt, &n);
        // The length is kept in an int, so larger values are refused before the conversion.
        if (!bytes || n > 0x7ffffff0u) {
            set_error(t, malformed, -1);
        } else {
            handle = static_cast<SftpHandle*>(safe_malloc(sizeof(SftpHandle)));
            handle->bytes = static_cast<char*>(safe_malloc(size_t(n) + 1));
            std::memcpy(handle->bytes, bytes, n);
            handle->bytes[n] = 0;
            handle->length = int(n);
        }
    }
    finish(pkt, req);
    return handle;
}

bool attrs_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, SftpAttrs* attrs, const char* malformed)
{
    bool ok = false;
    if (pkt->type != SSH_FXP_ATTRS) {
        sftp_check_status(t, pkt);
    } else if (!sftp_get_attrs(pkt, attrs)) {
        // A field that the flags announce but the reply lacks would read as
        // 0: chmod would then clear every permission it was not told to set.
        set_error(t, malformed, -1);
    } else {
        ok = true;
    }
    finish(pkt, req);
    return ok;
}

}  // namespace

SftpHandle* sftp_open_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req)
{
    return handle_reply(t, pkt, req, "OPEN returned malformed FXP_HANDLE\n");
}

SftpHandle* sftp_opendir_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req)
{
    return handle_reply(t, pkt, req, "OPENDIR returned malformed FXP_HANDLE\n");
}

bool sftp_stat_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, SftpAttrs* attrs)
{
    return attrs_reply(t, pkt, req, attrs, "STAT returned malformed FXP_ATTRS");
}

bool sftp_fstat_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, SftpAttrs* attrs)
{
    return attrs_reply(t, pkt, req, attrs, "FSTAT returned malformed FXP_ATTRS");
}

// For requests that are answered by a status alone, such as mkdir or rename. End of file counts as
// a failure here.
bool sftp_simple_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req)
{
    bool ok = sftp_check_status(t, pkt) == 1;
    finish(pkt, req);
    return ok;
}

// Returns the number of bytes copied, or -1. End of file is also -1, told apart by the error code
// SSH_FX_EOF. Data longer than the buffer is refused as a whole, so nothing is written past
// length.
int sftp_read_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, char* buffer, int length)
{
    int result = -1;
    if (pkt->type != SSH_FXP_DATA) {
        sftp_check_status(t, pkt);
        if (t->errorCode == SSH_FX_OK)
            t->errorCode = -1;  // an OK status brings no data: not end of file
    } else {
        uint32_t n;
        const char* data = sftp_get_string(pkt, &n);
        if (!data) {
            set_error(t, "READ returned malformed FXP_DATA", -1);
        } else if (length < 0 || n > uint32_t(length)) {
            set_error(t, "READ returned more bytes than requested", -1);
        } else {
            if (n)
                std::memcpy(buffer, data, n);
            result = int(n);
        }
    }
    finish(pkt, req);
    return result;
}

// Returns one batch of directory entries, to be freed with sftp_free_names, or null. The end of
// the directory arrives as a status and so gives null with the error code SSH_FX_EOF.
SftpNames* sftp_readdir_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req)
{
    SftpNames* batch = nullptr;
    if (pkt->type != SSH_FXP_NAME) {
        sftp_check_status(t, pkt);
        finish(pkt, req);
        return nullptr;
    }
    uint32_t count = sftp_get_uint32(pkt);
    // Each entry needs at least two string lengths and the attribute flags,
    // so a count beyond what the packet can hold is malformed (and must not
    // size an allocation).
    if (count > (pkt->length - pkt->position) / 12) {
        set_error(t, "READDIR returned malformed FXP_NAME", -1);
        finish(pkt, req);
        return nullptr;
    }
    batch = static_cast<SftpNames*>(safe_malloc(sizeof(SftpNames)));
    batch->count = 0;
    batch->names = static_cast<SftpName*>(safe_malloc_array(count ? count : 1, sizeof(SftpName)));
    for (uint32_t i = 0; i < count; i++) {
        uint32_t fn, ln;
        const char* f = sftp_get_string(pkt, &fn);
        const char* l = f ? sftp_get_string(pkt, &ln) : nullptr;
        SftpAttrs attrs;
        if (!f || !l || !sftp_get_attrs(pkt, &attrs)) {
            set_error(t, "READDIR returned malformed FXP_NAME", -1);
            sftp_free_names(batch);
            finish(pkt, req);
            return nullptr;
        }
        // The count goes up only after an entry has been read completely. If a later entry is
        // malformed, sftp_free_names therefore frees the filled entries and does not touch the
        // rest of the array.
        SftpName* e = &batch->names[batch->count++];
        e->filename = static_cast<char*>(safe_malloc(size_t(fn) + 1));
        std::memcpy(e->filename, f, fn);
        e->filename[fn] = 0;
        e->longname = static_cast<char*>(safe_malloc(size_t(ln) + 1));
        std::memcpy(e->longname, l, ln);
        e->longname[ln] = 0;
        e->attrs = attrs;
    }
    finish(pkt, req);
    return batch;
}

void sftp_free_names(SftpNames* names)
{
    if (!names)
        return;
    for (int i = 0; i < names->count; i++) {
        safe_free(names->names[i].filename);
        safe_free(names->names[i].longname);
    }
    safe_free(names->names);
    safe_free(names);
}

// A deep copy that outlives the batch it came from. It is freed with sftp_free_name, which also
// frees the struct; entries inside a batch must not be given to that function, as they are parts
// of one array.
SftpName* sftp_dup_name(const SftpName* name)
{
    SftpName* copy = static_cast<SftpName*>(safe_malloc(sizeof(SftpName)));
    copy->filename = dup_string(name->filename);
    copy->longname = dup_string(name->longname);
    copy->attrs = name->attrs;
    return copy;
}

void sftp_free_name(SftpName* name)
{
    if (!name)
        return;
    safe_free(name->filename);
    safe_free(name->longname);
    safe_free(name);
}

void sftp_free_handle(SftpHandle* handle)
{
    if (!handle)
        return;
    safe_free(handle->bytes);
    safe_free(handle);
}

// For callers with a single request in flight: the next packet must answer it, and a reply to
// another request is thrown away as an error. On success the request has left the tree but is not
// freed; pass it on to the reply function with the packet.
SftpPacket* sftp_await_reply(SftpTransport* t, SftpRequest* req)
{
    sftp_request_set_pending(req, nullptr);
    SftpPacket* pkt = sftp_receive_packet(t);
    SftpRequest* got = sftp_find_request(t, pkt);
    if (!got)
        return nullptr;
    if (got != req) {
        safe_free(got);
        sftp_packet_free(pkt);
        set_error(t, "request ID mismatch\n", -1);
        return nullptr;
    }
    return pkt;
}

// Reads and discards replies until none is awaited or the stream breaks. A packet that matches
// nothing is dropped and reading goes on, so the requests must have been marked pending or they
// would never leave the tree.
void sftp_drain_replies(SftpTransport* t)
{
    while (sftp_outstanding_requests(t) > 0) {
        SftpPacket* pkt = sftp_receive_packet(t);
        if (!pkt)
            return;
        SftpRequest* req = sftp_find_request(t, pkt);
        if (req)
            finish(pkt, req);
    }
}

// ------------------------------------------------------------------ transfers

namespace {

// Starts at offset with no blocks. The all-ones file size means that no end has been seen yet, so
// the first short reply will lower it.
SftpTransfer* transfer_new(SftpTransport* t, SftpHandle* handle, Uint64 offset)
{
    SftpTransfer* x = static_cast<SftpTransfer*>(safe_malloc(sizeof(SftpTransfer)));
    x->transport = t;
    x->offset = offset;
    x->furthestData = uint64_make(0, 0);
    x->fileSize = uint64_make(0xffffffffu, 0xffffffffu);
    x->outstandingBytes = 0;
    x->outstandingLimit = SFTP_OUTSTANDING_LIMIT;
    x->eof = false;
    x->error = false;
    x->handle = handle;
    x->head = x->tail = nullptr;
    return x;
}

// Adds a block at the current offset, so it has to be called before the offset is moved on.
// Appending at the tail keeps the list in file order.
SftpTransferBlock* block_append(SftpTransfer* x, int length)
{
    SftpTransferBlock* b = static_cast<SftpTransferBlock*>(safe_malloc(sizeof(SftpTransferBlock)));
    b->buffer = nullptr;
    b->length = length;
    b->returnedLength = 0;
    b->complete = 0;
    b->offset = x->offset;
    b->next = nullptr;
    b->prev = x->tail;
    if (x->tail)
        x->tail->next = b;
    else
        x->head = b;
    x->tail = b;
    return b;
}

void block_unlink(SftpTransfer* x, SftpTransferBlock* b)
{
    if (b->prev)
        b->prev->next = b->next;
    else
        x->head = b->next;
    if (b->next)
        b->next->prev = b->prev;
    else
        x->tail = b->prev;
}

// The reply's request, when it is one of this transfer's blocks. A request
// that belongs to no block is freed here (0); an unmatched packet fails the
// transfer (-1).
int take_block(SftpTransfer* x, SftpPacket* pkt, SftpRequest** req, SftpTransferBlock** block)
{
    *req = sftp_find_request(x->transport, pkt);
    // sftp_find_request has freed the packet here, so there is nothing left to release.
    if (!*req) {
        x->error = true;
        return -1;
    }
    *block = static_cast<SftpTransferBlock*>((*req)->userdata);
    // The request lost its block when its transfer was cleaned up, or never had one.
    if (!*block) {
        finish(pkt, *req);
        return 0;
    }
    return 1;
}

}  // namespace

// Sends the first batch of read requests at once. The handle stays the caller's and must remain
// valid while more requests may be queued.
SftpTransfer* sftp_download_init(SftpTransport* t, SftpHandle* handle, Uint64 offset)
{
    SftpTransfer* x = transfer_new(t, handle, offset);
    sftp_download_queue(x);
    return x;
}

// With eof set from the start, sftp_transfer_done is true whenever no write awaits its reply, also
// before the first block is sent. The caller has to know for itself when its data has run out.
SftpTransfer* sftp_upload_init(SftpTransport* t, SftpHandle* handle, Uint64 offset)
{
    SftpTransfer* x = transfer_new(t, handle, offset);
    x->eof = true;  // there is no reading side
    return x;
}

// Asks for whole blocks until the limit is reached. The limit is tested before each request, so
// the total may pass it by less than one block. Call it again after sftp_download_data has taken
// blocks off the list.
void sftp_download_queue(SftpTransfer* x)
{
    // A failed download asks for nothing more, so that it ends once the
    // replies already requested are in.
    while (x->outstandingBytes < x->outstandingLimit && !x->eof && !x->error) {
        SftpTransferBlock* b = block_append(x, SFTP_BLOCK_SIZE);
        b->buffer = static_cast<char*>(safe_malloc(SFTP_BLOCK_SIZE));
        SftpRequest* req = sftp_read_request(x->transport, x->handle, x->offset, SFTP_BLOCK_SIZE);
        sftp_request_set_pending(req, b);
        x->offset = uint64_add32(x->offset, SFTP_BLOCK_SIZE);
        x->outstandingBytes += SFTP_BLOCK_SIZE;
    }
}

// Records one reply, in whatever order it comes. Returns 1 when the block was filled in or the end
// was met, 0 for a reply that belongs to no block, and -1 on failure. The data stays in the block
// until sftp_download_data collects it.
int sftp_transfer_read_reply(SftpTransfer* x, SftpPacket* pkt)
{
    SftpRequest* req;
    SftpTransferBlock* b;
    int found = take_block(x, pkt, &req, &b);
    if (found <= 0)
        return found;
    SftpTransport* t = x->transport;
    int n = sftp_read_reply(t, pkt, req, b->buffer, b->length);
    // Set even for a failed read, so that sftp_download_data can remove the block and the list can
    // become empty.
    b->complete = 1;
    if (n < 0 && t->errorCode != SSH_FX_EOF) {
        b->returnedLength = 0;
        x->error = true;
        return -1;
    }
    if (n <= 0) {
        x->eof = true;
        b->returnedLength = 0;
    } else {
        b->returnedLength = n;
        if (uint64_compare(b->offset, x->furthestData) > 0)
            x->furthestData = b->offset;
    }
    // A short block puts the end of the file at the last byte it brought, and the lowest such end
    // is kept. With blocks of 100 bytes, 60 bytes at offset 0 give an end of 60. Data in the block
    // at offset 100 then lies beyond that end, which would leave a hole, so the test below fails
    // the transfer.
    if (b->returnedLength < b->length) {
        Uint64 end = uint64_add32(b->offset, uint32_t(b->returnedLength));
        if (uint64_compare(end, x->fileSize) < 0)
            x->fileSize = end;
    }
    if (uint64_compare(x->furthestData, x->fileSize) > 0) {
        set_error(t, "received a short buffer from FXP_READ, but not at EOF", -1);
        x->error = true;
        return -1;
    }
    return 1;
}

// Hands out the next piece of the file, and only from the head of the list: a finished block
// behind an unfinished one has to wait. The buffer becomes the caller's to free. Empty blocks are
// dropped on the way, and so is data that arrived before an error.
bool sftp_download_data(SftpTransfer* x, char** buffer, int* length)
{
    while (x->head && x->head->complete) {
        SftpTransferBlock* b = x->head;
        block_unlink(x, b);
        x->outstandingBytes -= b->length;
        if (b->returnedLength > 0 && !x->error) {
            *buffer = b->buffer;
            *length = b->returnedLength;
            safe_free(b);
            return true;
        }
        safe_free(b->buffer);
        safe_free(b);
    }
    return false;
}

bool sftp_upload_ready(SftpTransfer* x)
{
    return x->outstandingBytes < x->outstandingLimit;
}

// The caller should ask sftp_upload_ready first, as no limit is applied here. The block keeps no
// copy of the data; it only remembers the length that is in flight.
void sftp_upload_data(SftpTransfer* x, const char* data, int length)
{
    SftpTransferBlock* b = block_append(x, length);
    SftpRequest* req = sftp_write_request(x->transport, x->handle, x->offset, data, uint32_t(length));
    sftp_request_set_pending(req, b);
    x->offset = uint64_add32(x->offset, uint32_t(length));
    x->outstandingBytes += length;
}

// Returns 1 if the server accepted the block, 0 for a reply that belongs to no block, and -1 on
// failure. Order does not matter for writes, so the block is unlinked wherever it stands. A
// refused write leaves the error flag alone; the caller can set it with sftp_transfer_set_error.
int sftp_transfer_write_reply(SftpTransfer* x, SftpPacket* pkt)
{
    SftpRequest* req;
    SftpTransferBlock* b;
    int found = take_block(x, pkt, &req, &b);
    if (found <= 0)
        return found;
    int status = sftp_check_status(x->transport, pkt);
    finish(pkt, req);
    block_unlink(x, b);
    x->outstandingBytes -= b->length;
    safe_free(b->buffer);
    safe_free(b);
    return status == 1 ? 1 : -1;
}

bool sftp_transfer_done(SftpTransfer* x)
{
    // With the stream broken no reply can come any more.
    if (x->transport->streamBroken)
        return true;
    // Blocks still listed are awaited even after an error, so that their replies are not mistaken
    // for answers to later requests.
    return (x->eof || x->error) && !x->head;
}

// Stops a download from asking for more and makes it drop data already received; replies on their
// way are still awaited.
void sftp_transfer_set_error(SftpTransfer* x)
{
    x->error = true;
}

// Frees the transfer and its blocks at any stage, but not the handle. Requests still in flight
// stay in the tree without a block, so their replies can be matched later and thrown away, for
// instance by sftp_drain_replies.
void sftp_transfer_cleanup(SftpTransfer* x)
{
    if (!x)
        return;
    // Requests still outstanding for these blocks must not reach them any
    // more once they are freed.
    if (x->transport->requests) {
        int n = sorted_tree_count(x->transport->requests);
        for (int i = 0; i < n; i++) {
            SftpRequest* r = static_cast<SftpRequest*>(sorted_tree_index(x->transport->requests, i));
            for (SftpTransferBlock* b = x->head; b; b = b->next)
                if (r->userdata == b) {
                    r->userdata = nullptr;
                    break;
                }
        }
    }
    while (SftpTransferBlock* b = x->head) {
        block_unlink(x, b);
        safe_free(b->buffer);
        safe_free(b);
    }
    safe_free(x);
}
