// Client side of the SSH file transfer protocol, version 3.
//
// The protocol code knows nothing of SSH: it moves bytes through the two
// operations of SftpTransport, which the SFTP client implements over its SSH
// channel (and tests over pipes to a server program). Every request is sent
// by one call and its reply handled by another, so that several requests can
// be in flight at once; simple commands call the pair back to back.
#pragma once

#include <cstddef>
#include <cstdint>

struct SortedTree;

// ------------------------------------------------------------------ 64-bit offsets

// File offsets and sizes as two 32-bit halves, so that a 32-bit program
// handles files of 4 GiB and more.
struct Uint64 {
    uint32_t high;
    uint32_t low;
};

Uint64 uint64_make(uint32_t high, uint32_t low);
Uint64 uint64_add32(Uint64 value, uint32_t n);
// -1, 0 or 1; high halves first, unsigned.
int uint64_compare(Uint64 a, Uint64 b);
// Decimal digits without leading zeros (the value 0 gives "0"), terminated;
// text has room for at least 21 characters.
void uint64_decimal(Uint64 value, char* text);

inline uint64_t uint64_value(Uint64 v) { return (uint64_t(v.high) << 32) | v.low; }
inline Uint64 uint64_from(uint64_t v) { return uint64_make(uint32_t(v >> 32), uint32_t(v)); }

// ------------------------------------------------------------------ wire records

enum SftpPacketType {
    SSH_FXP_INIT = 1,
    SSH_FXP_VERSION = 2,
    SSH_FXP_OPEN = 3,
    SSH_FXP_CLOSE = 4,
    SSH_FXP_READ = 5,
    SSH_FXP_WRITE = 6,
    SSH_FXP_FSTAT = 8,
    SSH_FXP_SETSTAT = 9,
    SSH_FXP_OPENDIR = 11,
    SSH_FXP_READDIR = 12,
    SSH_FXP_REMOVE = 13,
    SSH_FXP_MKDIR = 14,
    SSH_FXP_RMDIR = 15,
    SSH_FXP_REALPATH = 16,
    SSH_FXP_STAT = 17,
    SSH_FXP_RENAME = 18,
    SSH_FXP_STATUS = 101,
    SSH_FXP_HANDLE = 102,
    SSH_FXP_DATA = 103,
    SSH_FXP_NAME = 104,
    SSH_FXP_ATTRS = 105,
};

enum SftpStatus {
    SSH_FX_OK = 0,
    SSH_FX_EOF = 1,
    SSH_FX_NO_SUCH_FILE = 2,
    SSH_FX_PERMISSION_DENIED = 3,
    SSH_FX_FAILURE = 4,
    SSH_FX_BAD_MESSAGE = 5,
    SSH_FX_NO_CONNECTION = 6,
    SSH_FX_CONNECTION_LOST = 7,
    SSH_FX_OP_UNSUPPORTED = 8,
};

enum SftpOpenFlags {
    SSH_FXF_READ = 1,
    SSH_FXF_WRITE = 2,
    SSH_FXF_APPEND = 4,
    SSH_FXF_CREAT = 8,
    SSH_FXF_TRUNC = 16,
    SSH_FXF_EXCL = 32,
};

enum SftpAttrFlags : uint32_t {
    SSH_FILEXFER_ATTR_SIZE = 1,
    SSH_FILEXFER_ATTR_UIDGID = 2,
    SSH_FILEXFER_ATTR_PERMISSIONS = 4,
    SSH_FILEXFER_ATTR_ACMODTIME = 8,
    SSH_FILEXFER_ATTR_EXTENDED = 0x80000000u,
};

// Fields whose flag is clear are 0.
struct SftpAttrs {
    uint32_t flags;
    uint32_t sizeHigh;
    uint32_t sizeLow;
    uint32_t uid;
    uint32_t gid;
    uint32_t permissions;
    uint32_t atime;
    uint32_t mtime;
};

// The longest packet accepted from the server. Replies of this client are
// far smaller (reads ask for 4096 bytes; a directory batch holds at most a
// few hundred names); a larger length means a broken or hostile stream.
enum { SFTP_MAX_PACKET_LENGTH = 1024 * 1024 };

// One packet, outgoing (being built) or incoming (being read). For an
// incoming packet `data` is the body after the length and `type` its first
// byte; reading starts after the type.
struct SftpPacket {
    unsigned char* data;
    uint32_t length;
    uint32_t capacity;
    uint32_t position;  // read position of an incoming packet
    int type;
};

SftpPacket* sftp_packet_new(int type);
void sftp_packet_free(SftpPacket* pkt);
void sftp_put_byte(SftpPacket* pkt, unsigned char value);
void sftp_put_uint32(SftpPacket* pkt, uint32_t value);
void sftp_put_uint64(SftpPacket* pkt, Uint64 value);
void sftp_put_string(SftpPacket* pkt, const void* data, uint32_t length);
void sftp_put_cstring(SftpPacket* pkt, const char* text);
void sftp_put_attrs(SftpPacket* pkt, const SftpAttrs* attrs);
// Reads never pass the end: a missing integer reads as 0 without moving; a
// string whose stated length exceeds what is left gives a null pointer.
uint32_t sftp_get_uint32(SftpPacket* pkt);
Uint64 sftp_get_uint64(SftpPacket* pkt);
const char* sftp_get_string(SftpPacket* pkt, uint32_t* length);
// False when a field or an extended pair runs past the end.
bool sftp_get_attrs(SftpPacket* pkt, SftpAttrs* attrs);
// An incoming packet made from a body (tests and the transport).
SftpPacket* sftp_packet_from_body(const void* body, uint32_t length);

struct SftpRequest {
    uint32_t id;
    bool registered;  // sent and may be answered
    void* userdata;   // the transfer block it belongs to, or null
};

struct SftpHandle {
    char* bytes;  // copied with a terminator
    int length;
};

struct SftpName {
    char* filename;
    char* longname;
    SftpAttrs attrs;
};

struct SftpNames {
    int count;
    SftpName* names;
};

// ------------------------------------------------------------------ transport

// The protocol state of one connection and its byte transport.
class SftpTransport {
public:
    SftpTransport();
    virtual ~SftpTransport();
    SftpTransport(const SftpTransport&) = delete;
    SftpTransport& operator=(const SftpTransport&) = delete;

    virtual bool SendData(const char* data, int length) = 0;
    // True when all `length` bytes were delivered.
    virtual bool ReceiveData(char* buffer, int length) = 0;

    const char* errorText;  // the last protocol error
    int errorCode;          // an SFTP status, or -1 for errors of the client
    SortedTree* requests;   // outstanding requests, by id; made on first use
    // Set once a read failed half-way or the server sent an impossible
    // length: the byte stream can no longer be split into packets, so every
    // later receive fails at once instead of misreading.
    bool streamBroken;
};

// Frees every outstanding request and the request tree (at disconnect).
void sftp_free_requests(SftpTransport* t);
int sftp_outstanding_requests(SftpTransport* t);

const char* sftp_error(SftpTransport* t);
int sftp_error_code(SftpTransport* t);

// INIT with version 3 and its VERSION reply.
bool sftp_init(SftpTransport* t);

SftpRequest* sftp_realpath_request(SftpTransport* t, const char* path);
SftpRequest* sftp_open_request(SftpTransport* t, const char* path, int flags);
SftpRequest* sftp_opendir_request(SftpTransport* t, const char* path);
// Frees the handle.
SftpRequest* sftp_close_request(SftpTransport* t, SftpHandle* handle);
SftpRequest* sftp_mkdir_request(SftpTransport* t, const char* path);
SftpRequest* sftp_rmdir_request(SftpTransport* t, const char* path);
SftpRequest* sftp_remove_request(SftpTransport* t, const char* path);
SftpRequest* sftp_rename_request(SftpTransport* t, const char* from, const char* to);
SftpRequest* sftp_stat_request(SftpTransport* t, const char* path);
SftpRequest* sftp_fstat_request(SftpTransport* t, SftpHandle* handle);
SftpRequest* sftp_setstat_request(SftpTransport* t, const char* path, const SftpAttrs* attrs);
SftpRequest* sftp_read_request(SftpTransport* t, SftpHandle* handle, Uint64 offset, uint32_t length);
SftpRequest* sftp_readdir_request(SftpTransport* t, SftpHandle* handle);
SftpRequest* sftp_write_request(SftpTransport* t, SftpHandle* handle, Uint64 offset, const char* data,
                                uint32_t length);
void sftp_request_set_pending(SftpRequest* req, void* userdata);

// Reads one packet (4-byte length, then the body); null when the transport
// fails or the length is out of bounds.
SftpPacket* sftp_receive_packet(SftpTransport* t);
// Takes the request that the packet answers out of the tree. On failure the
// packet is freed and the error set.
SftpRequest* sftp_find_request(SftpTransport* t, SftpPacket* pkt);

// Each reply operation frees the packet and the request and sets the error
// on failure.
char* sftp_realpath_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req);
SftpHandle* sftp_open_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req);
SftpHandle* sftp_opendir_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req);
bool sftp_stat_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, SftpAttrs* attrs);
bool sftp_fstat_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, SftpAttrs* attrs);
// CLOSE, MKDIR, RMDIR, REMOVE, RENAME, SETSTAT: true on status OK.
bool sftp_simple_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req);
// Bytes copied, or -1; a STATUS reply (end of file too) gives -1 with its
// code in errorCode.
int sftp_read_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req, char* buffer, int length);
SftpNames* sftp_readdir_reply(SftpTransport* t, SftpPacket* pkt, SftpRequest* req);

// 1 for status OK, 0 for end of file, -1 otherwise; sets code and text. Does
// not free the packet.
int sftp_check_status(SftpTransport* t, SftpPacket* pkt);
const char* sftp_status_text(uint32_t code);

void sftp_free_names(SftpNames* names);
SftpName* sftp_dup_name(const SftpName* name);
void sftp_free_name(SftpName* name);
void sftp_free_handle(SftpHandle* handle);

// Marks the request pending, receives one packet and checks that it answers
// this request: the packet, or null (error set) when none came or another
// request was answered. For commands with one request in flight.
SftpPacket* sftp_await_reply(SftpTransport* t, SftpRequest* req);

// Reads and drops the replies of every outstanding request (after an aborted
// transfer), as long as the transport works.
void sftp_drain_replies(SftpTransport* t);

// ------------------------------------------------------------------ transfers

struct SftpTransferBlock {
    char* buffer;
    int length;
    int returnedLength;
    int complete;  // 0 waiting, 1 done
    Uint64 offset;
    SftpTransferBlock* next;
    SftpTransferBlock* prev;
};

enum { SFTP_BLOCK_SIZE = 4096, SFTP_OUTSTANDING_LIMIT = 16384 };

struct SftpTransfer {
    SftpTransport* transport;
    Uint64 offset;        // next byte to request
    Uint64 furthestData;  // highest offset at which a READ returned data
    Uint64 fileSize;      // all bits set until a short read sets it
    int outstandingBytes;
    int outstandingLimit;
    bool eof;
    bool error;
    SftpHandle* handle;
    SftpTransferBlock* head;
    SftpTransferBlock* tail;
};

// A download queues its first READs at once.
SftpTransfer* sftp_download_init(SftpTransport* t, SftpHandle* handle, Uint64 offset);
SftpTransfer* sftp_upload_init(SftpTransport* t, SftpHandle* handle, Uint64 offset);
void sftp_download_queue(SftpTransfer* xfer);
// 1 handled, 0 not a reply of this transfer, -1 the transfer failed.
int sftp_transfer_read_reply(SftpTransfer* xfer, SftpPacket* pkt);
// The next block in file order once it has arrived: its buffer passes to the
// caller (free with safe_free).
bool sftp_download_data(SftpTransfer* xfer, char** buffer, int* length);
bool sftp_upload_ready(SftpTransfer* xfer);
void sftp_upload_data(SftpTransfer* xfer, const char* data, int length);
int sftp_transfer_write_reply(SftpTransfer* xfer, SftpPacket* pkt);
// Also true once the transport's stream is broken (no reply can come).
bool sftp_transfer_done(SftpTransfer* xfer);
void sftp_transfer_set_error(SftpTransfer* xfer);
// Frees the blocks and the transfer (not the handle).
void sftp_transfer_cleanup(SftpTransfer* xfer);
