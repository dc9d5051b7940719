// The binary packet layer of SSH-1 and SSH-2: framing, padding, encryption,
// MACs and CRCs, compression hooks, the packet log, the transport messages
// that never reach the protocol layers, and the field builders and readers.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "crypto/bignum.h"

struct SshConnection;

struct SshPacket {
    int32_t length;  // SSH-1: payload length; SSH-2: bytes up to the end of the payload
    int32_t type;
    unsigned char* data;
    unsigned char* body;  // SSH-1 payload
    int32_t position;     // SSH-2 read cursor, or the open string of the builder
    int32_t capacity;
};

struct Ssh1ReaderState {
    int32_t len, pad, biglen, to_read;
    uint32_t realcrc, gotcrc;
    unsigned char* p;
    int32_t i;
    int32_t chunk;
};

struct Ssh2ReaderState {
    int32_t len, pad, payload, packetlen, maclen;
    int32_t i;
    int32_t cipherblk;
    uint32_t incoming_sequence;
};

// Upper bound on a received packet (length word excluded, MAC included):
// anything larger is treated as garbled before memory is committed to it.
constexpr int32_t SSH_MAX_PACKET = 256 * 1024 + 64;

// SSH-2 message numbers used by the transport.
enum {
    SSH2_MSG_DISCONNECT = 1,
    SSH2_MSG_IGNORE = 2,
    SSH2_MSG_UNIMPLEMENTED = 3,
    SSH2_MSG_DEBUG = 4,
    SSH2_MSG_SERVICE_REQUEST = 5,
    SSH2_MSG_SERVICE_ACCEPT = 6,
    SSH2_MSG_KEXINIT = 20,
    SSH2_MSG_NEWKEYS = 21,
    SSH2_MSG_KEXDH_INIT = 30,
    SSH2_MSG_KEXDH_REPLY = 31,
    SSH2_MSG_KEX_DH_GEX_GROUP = 31,
    SSH2_MSG_KEX_DH_GEX_INIT = 32,
    SSH2_MSG_KEX_DH_GEX_REPLY = 33,
    SSH2_MSG_KEX_DH_GEX_REQUEST = 34,
};

// SSH-1 messages handled by the packet layer.
enum {
    SSH1_MSG_DISCONNECT = 1,
    SSH1_SMSG_STDOUT_DATA = 17,
    SSH1_SMSG_STDERR_DATA = 18,
    SSH1_MSG_IGNORE = 32,
    SSH1_MSG_DEBUG = 36,
    SSH1_SMSG_AUTH_TIS_CHALLENGE = 40,
    SSH1_SMSG_AUTH_CCARD_CHALLENGE = 71,
};

// ----------------------------------------------------------- SSH-2 builder

void ssh2_packet_init(SshConnection* ssh, int type);
void ssh2_packet_add_bytes(SshConnection* ssh, const void* data, int len);
void ssh2_packet_add_bool(SshConnection* ssh, int value);
void ssh2_packet_add_uint32(SshConnection* ssh, uint32_t value);
void ssh2_packet_string_start(SshConnection* ssh);
void ssh2_packet_add_string_text(SshConnection* ssh, const char* text);
void ssh2_packet_add_string_data(SshConnection* ssh, const void* data, int len);
void ssh2_packet_add_string(SshConnection* ssh, const char* text);
void ssh2_packet_add_mpint(SshConnection* ssh, const BignumWord* b);
// The integer in SSH-2 form (new buffer, caller frees with safe_free).
unsigned char* ssh2_mpint_bytes(const BignumWord* b, int* len);
// Finishes the outgoing packet in place; returns the bytes to write.
int ssh2_send_packet(SshConnection* ssh);
void ssh2_send_now(SshConnection* ssh);
void ssh2_defer_packet(SshConnection* ssh);
void ssh_send_deferred(SshConnection* ssh);
void ssh2_add_signature_blob(SshConnection* ssh, const unsigned char* pkblob, int pkblob_len,
                             const unsigned char* sigblob, int sigblob_len);

// ----------------------------------------------------------- SSH-2 readers

uint32_t ssh2_packet_get_uint32(SshConnection* ssh);
int ssh2_packet_get_bool(SshConnection* ssh);
// *p null and *length 0 when no string is there; *p null and the declared
// length when the string would run past the packet.
void ssh2_packet_get_string(SshConnection* ssh, const char** p, int* length);
Bignum ssh2_packet_get_mpint(SshConnection* ssh);

int ssh2_read_packet(SshConnection* ssh, const unsigned char** data, int* datalen);

// ----------------------------------------------------------- SSH-1

enum {
    PKT_END = 0,
    PKT_INT = 1,
    PKT_CHAR = 2,
    PKT_DATA = 3,
    PKT_STR = 4,
    PKT_BIGNUM = 5,
};

void ssh1_packet_start(SshConnection* ssh, int len);
// Field list of code and values, ended by PKT_END.
void ssh1_build_packet(SshConnection* ssh, int type, va_list ap);
int ssh1_prepare_packet(SshConnection* ssh);
void ssh1_send_packet(SshConnection* ssh, int type, ...);
void ssh1_send_packet_deferred(SshConnection* ssh, int type, ...);
int ssh1_read_packet(SshConnection* ssh, const unsigned char** data, int* datalen);

// ----------------------------------------------------------- names

const char* ssh1_message_name(int type);
const char* ssh2_message_name(int context, int type);
