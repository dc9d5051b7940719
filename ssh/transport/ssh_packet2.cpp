// SSH-2 binary packets: the outgoing builder and its finishing (compression,
// padding, MAC, encryption), the resumable reader and the field readers.
#include "transport/ssh.h"
#include "transport/ssh_packet.h"
#include "transport/packet_secrets.h"
#include "transport/ssh_version.h"
#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/mac.h"
#include "crypto/random_pool.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "net/session_log.h"
#include "util/byte_order.h"

#include <cstdio>
#include <cstring>

namespace {

// Builds, finishes and reads SSH-2 packets around two reused buffers, pktout and pktin. A sender
// starts a packet, appends fields, then sends or defers it; finishing adds compression, padding,
// MAC and encryption in place. During a key exchange, messages numbered 50 and above are set aside
// as plain payloads and go through the same path again when released. The reader decrypts the
// first block to learn the length, collects and checks the rest, handles transport chatter itself
// and leaves other known messages in pktin, where the field readers move a cursor through them.
void pktout_ensure(SshConnection* ssh, int32_t needed) {
    // The 256 spare bytes keep a packet built from many small fields from reallocating at each
    // one. Growth may move the buffer, so addresses into pktout.data must be taken again after a
    // call.
    SshPacket& p = ssh->pktout;
    if (p.capacity < needed) {
        p.capacity = needed + 256;
        p.data = (unsigned char*)safe_realloc(p.data, (size_t)p.capacity);
    }
}

// Grows to the exact size, since the reader knows the full length before it asks. Bytes already
// read are kept, which the reader relies on after its first block.
void pktin_ensure(SshConnection* ssh, int32_t needed) {
    SshPacket& p = ssh->pktin;
    if (p.capacity < needed) {
        p.capacity = needed;
        p.data = (unsigned char*)safe_realloc(p.data, (size_t)p.capacity);
    }
}

// Indexed directly by the reason code, so the order matters. Codes 1 to 15 have names, and the
// caller checks the range before it looks one up.
const char* const disconnect_reasons[] = {
    "unknown",
    "SSH_DISCONNECT_HOST_NOT_ALLOWED_TO_CONNECT",
    "SSH_DISCONNECT_PROTOCOL_ERROR",
    "SSH_DISCONNECT_KEY_EXCHANGE_FAILED",
    "SSH_DISCONNECT_RESERVED",
    "SSH_DISCONNECT_MAC_ERROR",
    "SSH_DISCONNECT_COMPRESSION_ERROR",
    "SSH_DISCONNECT_SERVICE_NOT_AVAILABLE",
    "SSH_DISCONNECT_PROTOCOL_VERSION_NOT_SUPPORTED",
    "SSH_DISCONNECT_HOST_KEY_NOT_VERIFIABLE",
    "SSH_DISCONNECT_CONNECTION_LOST",
    "SSH_DISCONNECT_BY_APPLICATION",
    "SSH_DISCONNECT_TOO_MANY_CONNECTIONS",
    "SSH_DISCONNECT_AUTH_CANCELLED_BY_USER",
    "SSH_DISCONNECT_NO_MORE_AUTH_METHODS_AVAILABLE",
    "SSH_DISCONNECT_ILLEGAL_USER_NAME",
};

// Messages that the transport hands to the protocol layers.
bool known_message(int type) {
    // Types 1, 2 and 4 are missing because the reader handles them before it asks. A type outside
    // this list, such as 34, is answered with an "unimplemented" message.
    return type == 3 || type == 5 || type == 6 || type == 20 || type == 21 || (type >= 30 && type <= 33) ||
           (type >= 50 && type <= 53) || type == 60 || type == 61 || (type >= 80 && type <= 82) ||
           (type >= 90 && type <= 100);
}

}  // namespace

// ------------------------------------------------------------------ names

const char* ssh2_message_name(int context, int type) {
    // Numbers 30 to 34 and 60 to 61 are shared by several methods, so context decides: 31 is the
    // Diffie-Hellman reply with a fixed group but the group message in a group exchange. Without a
    // matching context bit the name is "unknown".
    switch (type) {
    case 1: return "SSH2_MSG_DISCONNECT";
    case 2: return "SSH2_MSG_IGNORE";
    case 3: return "SSH2_MSG_UNIMPLEMENTED";
    case 4: return "SSH2_MSG_DEBUG";
    case 5: return "SSH2_MSG_SERVICE_REQUEST";
    case 6: return "SSH2_MSG_SERVICE_ACCEPT";
    case 20: return "SSH2_MSG_KEXINIT";
    case 21: return "SSH2_MSG_NEWKEYS";
    case 30:
        if (context & SSH2_PKTCTX_DHGROUP1) return "SSH2_MSG_KEXDH_INIT";
        if (context & SSH2_PKTCTX_DHGEX) return "SSH2_MSG_KEX_DH_GEX_REQUEST_OLD";
        break;
    case 31:
        if (context & SSH2_PKTCTX_DHGROUP1) return "SSH2_MSG_KEXDH_REPLY";
        if (context & SSH2_PKTCTX_DHGEX) return "SSH2_MSG_KEX_DH_GEX_GROUP";
        break;
    case 32:
        if (context & SSH2_PKTCTX_DHGEX) return "SSH2_MSG_KEX_DH_GEX_INIT";
        break;
    case 33:
        if (context & SSH2_PKTCTX_DHGEX) return "SSH2_MSG_KEX_DH_GEX_REPLY";
        break;
    case 34:
        if (context & SSH2_PKTCTX_DHGEX) return "SSH2_MSG_KEX_DH_GEX_REQUEST";
        break;
    case 50: return "SSH2_MSG_USERAUTH_REQUEST";
    case 51: return "SSH2_MSG_USERAUTH_FAILURE";
    case 52: return "SSH2_MSG_USERAUTH_SUCCESS";
    case 53: return "SSH2_MSG_USERAUTH_BANNER";
    case 60:
        if (context & SSH2_PKTCTX_PUBLICKEY) return "SSH2_MSG_USERAUTH_PK_OK";
        if (context & SSH2_PKTCTX_PASSWORD) return "SSH2_MSG_USERAUTH_PASSWD_CHANGEREQ";
        if (context & SSH2_PKTCTX_KBDINTER) return "SSH2_MSG_USERAUTH_INFO_REQUEST";
        break;
    case 61:
        if (context & SSH2_PKTCTX_KBDINTER) return "SSH2_MSG_USERAUTH_INFO_RESPONSE";
        break;
    case 80: return "SSH2_MSG_GLOBAL_REQUEST";
    case 81: return "SSH2_MSG_REQUEST_SUCCESS";
    case 82: return "SSH2_MSG_REQUEST_FAILURE";
    case 90: return "SSH2_MSG_CHANNEL_OPEN";
    case 91: return "SSH2_MSG_CHANNEL_OPEN_CONFIRMATION";
    case 92: return "SSH2_MSG_CHANNEL_OPEN_FAILURE";
    case 93: return "SSH2_MSG_CHANNEL_WINDOW_ADJUST";
    case 94: return "SSH2_MSG_CHANNEL_DATA";
    case 95: return "SSH2_MSG_CHANNEL_EXTENDED_DATA";
    case 96: return "SSH2_MSG_CHANNEL_EOF";
    case 97: return "SSH2_MSG_CHANNEL_CLOSE";
    case 98: return "SSH2_MSG_CHANNEL_REQUEST";
    case 99: return "SSH2_MSG_CHANNEL_SUCCESS";
    case 100: return "SSH2_MSG_CHANNEL_FAILURE";
    }
    return "unknown";
}

// ------------------------------------------------------------------ builder

void ssh2_packet_init(SshConnection* ssh, int type) {
    // Bytes 0 to 3 are the length word, byte 4 the padding length and byte 5 the type. The first
    // two are filled in when the packet is finished.
    pktout_ensure(ssh, 6);
    ssh->pktout.length = 5;  // room for the length word and the padding length
    ssh->pktout.type = type;
    unsigned char t = (unsigned char)type;
    ssh2_packet_add_bytes(ssh, &t, 1);
}

// Every field goes through here. The data must not lie inside pktout itself, because growing the
// buffer could move it before the copy.
void ssh2_packet_add_bytes(SshConnection* ssh, const void* data, int len) {
    if (len <= 0)
        return;
    pktout_ensure(ssh, ssh->pktout.length + len);
    std::memcpy(ssh->pktout.data + ssh->pktout.length, data, (size_t)len);
    ssh->pktout.length += len;
}

void ssh2_packet_add_bool(SshConnection* ssh, int value) {
    unsigned char b = value ? 1 : 0;
    ssh2_packet_add_bytes(ssh, &b, 1);
}

void ssh2_packet_add_uint32(SshConnection* ssh, uint32_t value) {
    unsigned char b[4];
    put_be32(b, value);
    ssh2_packet_add_bytes(ssh, b, 4);
}

// Opens a string whose length is not known yet: a zero length word is written and position
// remembers where the contents begin. An empty string is therefore complete already.
void ssh2_packet_string_start(SshConnection* ssh) {
    ssh2_packet_add_uint32(ssh, 0);
    ssh->pktout.position = ssh->pktout.length;
}

// Rewrites the length word after each piece, so a string can be built from several calls. The
// length is all that follows position, so no other field may be added before the last piece.
void ssh2_packet_add_string_data(SshConnection* ssh, const void* data, int len) {
    ssh2_packet_add_bytes(ssh, data, len);
    put_be32(ssh->pktout.data + ssh->pktout.position - 4, (uint32_t)(ssh->pktout.length - ssh->pktout.position));
}

void ssh2_packet_add_string_text(SshConnection* ssh, const char* text) {
    ssh2_packet_add_string_data(ssh, text, (int)std::strlen(text));
}

void ssh2_packet_add_string(SshConnection* ssh, const char* text) {
    ssh2_packet_string_start(ssh);
    ssh2_packet_add_string_text(ssh, text);
}

// Gives the shortest big-endian form that still reads as positive. The value 0x7F has 7 bits and
// takes one byte; 0x80 has 8 bits and takes two, 00 80.
unsigned char* ssh2_mpint_bytes(const BignumWord* b, int* len) {
    // Adding 8 instead of 7 always leaves room for a clear top bit.
    int n = (int)((bignum_bit_count(b) + 8) / 8);
    unsigned char* p = (unsigned char*)safe_malloc((size_t)n);
    for (int i = 0; i < n; i++)
        p[i] = (unsigned char)bignum_get_byte(b, (size_t)(n - 1 - i));
    // Drop leading zero bytes but keep one when the next byte has its top
    // bit set, so that the integer stays positive.
    int i = 0;
    while (i < n - 1 && p[i] == 0 && (p[i + 1] & 0x80) == 0)
        i++;
    std::memmove(p, p + i, (size_t)(n - i));
    *len = n - i;
    return p;
}

void ssh2_packet_add_mpint(SshConnection* ssh, const BignumWord* b) {
    int len;
    unsigned char* p = ssh2_mpint_bytes(b, &len);
    ssh2_packet_string_start(ssh);
    ssh2_packet_add_string_data(ssh, p, len);
    // The number may be secret, so the temporary copy is cleared before its memory goes back to
    // the heap.
    secure_wipe(p, (size_t)len);
    safe_free(p);
}

// Must be called once for each packet, with the results written in the same order: the sequence
// number, the cipher and the compressor all move on here, and the server follows them in step.
int ssh2_send_packet(SshConnection* ssh) {
    SshPacket& p = ssh->pktout;
    // The log needs the payload as it was built, so this comes before compression. Secret fields
    // are passed along to be blanked.
    if (ssh->logctx) {
        LogBlank secrets[8];
        int n = ssh2_packet_secrets(p.data[5], p.data + 6, p.length - 6, secrets, 8);
        log_write_packet(ssh->logctx, 1, p.data[5], ssh2_message_name(ssh->pkt_ctx, p.data[5]), p.data + 6,
                         p.length - 6, secrets, n);
    }

    if (ssh->cscomp) {
        unsigned char* newpayload = nullptr;
        int newlen = 0;
        if (ssh->cscomp->compress_block(ssh->cs_comp_ctx, p.data + 5, p.length - 5, &newpayload, &newlen) &&
            newpayload) {
            // The compressed data replaces everything from the type byte on; the two header fields
            // in front are kept.
            p.length = 5;
            ssh2_packet_add_bytes(ssh, newpayload, newlen);
            safe_free(newpayload);
        }
    }

    int cipherblk = ssh->cscipher ? (int)ssh->cscipher->block_size : 8;
    // Blocks count as at least 8 bytes, also without a cipher or with a stream cipher.
    if (cipherblk < 8)
        cipherblk = 8;
    // Fills the last block and adds 4, the protocol's minimum. With a length of 6 and blocks of 8,
    // 10 % 8 is 2, so 6 + 4 = 10 bytes of padding bring the packet to 16. The result is at most
    // the block size plus 3.
    int padding = ((cipherblk - (p.length + 4) % cipherblk) % cipherblk) + 4;
    int maclen = ssh->csmac ? (int)ssh->csmac->mac_length : 0;
    pktout_ensure(ssh, p.length + padding + maclen);
    p.data[4] = (unsigned char)padding;
    for (int i = 0; i < padding; i++)
        p.data[p.length + i] = (unsigned char)pool_next_byte();
    // The length word counts neither itself nor the MAC.
    put_be32(p.data, (uint32_t)(p.length + padding - 4));
    if (ssh->csmac)
        ssh->csmac->append_mac(ssh->cs_mac_ctx, p.data, p.length + padding, ssh->v2_outgoing_sequence);
    // Computed over the unencrypted packet, the MAC includes this number, which is not sent. It
    // counts packets without a MAC too, so that both sides agree once MACs begin.
    ssh->v2_outgoing_sequence++;
    // Covers header, payload and padding; the MAC behind them stays unencrypted.
    if (ssh->cscipher)
        ssh->cscipher->encrypt(ssh->cs_cipher_ctx, p.data, (size_t)(p.length + padding));
    return p.length + padding + maclen;
}

namespace {

// While a key exchange runs, packets of the layers above wait.
bool hold_for_kex(SshConnection* ssh) {
    // Returns true when the packet was stored and must not be sent now. Types below 50 pass, since
    // the key exchange itself and the transport messages have to get through.
    SshPacket& p = ssh->pktout;
    if (!ssh->kex_in_progress || p.data[5] < 50)
        return false;
    // Stores the raw payload from the type byte on, behind a 4-byte length. Padding, MAC and
    // encryption are left for later because they must use the keys in force at the time of
    // sending.
    int len = p.length - 5;
    int need = ssh->held_len + 4 + len;
    if (need > ssh->held_size) {
        ssh->held_size = need + 256;
        ssh->held_packets = (unsigned char*)safe_realloc(ssh->held_packets, (size_t)ssh->held_size);
    }
    put_be32(ssh->held_packets + ssh->held_len, (uint32_t)len);
    std::memcpy(ssh->held_packets + ssh->held_len + 4, p.data + 5, (size_t)len);
    ssh->held_len = need;
    return true;
}

}  // namespace

void ssh2_send_now(SshConnection* ssh) {
    if (hold_for_kex(ssh))
        return;
    int len = ssh2_send_packet(ssh);
    ssh_socket_write(ssh, ssh->pktout.data, len);
}

// Finishes the packet now and keeps its wire bytes for ssh_send_deferred. Its sequence number is
// already taken, so the deferred bytes must be written before any packet sent directly afterwards.
void ssh2_defer_packet(SshConnection* ssh) {
    if (hold_for_kex(ssh))
        return;
    int len = ssh2_send_packet(ssh);
    if (ssh->deferred_len + len > ssh->deferred_size) {
        ssh->deferred_size = ssh->deferred_len + len + 128;
        ssh->deferred_send_data = (unsigned char*)safe_realloc(ssh->deferred_send_data, (size_t)ssh->deferred_size);
    }
    std::memcpy(ssh->deferred_send_data + ssh->deferred_len, ssh->pktout.data, (size_t)len);
    ssh->deferred_len += len;
}

// Writes the collected packets in one go. Without a socket they are dropped, and the buffer is
// emptied in both cases.
void ssh_send_deferred(SshConnection* ssh) {
    if (ssh->deferred_len > 0 && ssh->s)
        ssh_socket_write(ssh, ssh->deferred_send_data, ssh->deferred_len);
    safe_free(ssh->deferred_send_data);
    ssh->deferred_send_data = nullptr;
    ssh->deferred_len = ssh->deferred_size = 0;
}

// Sends what the layers above offered during the key exchange.
void ssh2_release_held_packets(SshConnection* ssh) {
    unsigned char* held = ssh->held_packets;
    int held_len = ssh->held_len;
    // The list is detached first. If a new exchange is running, ssh2_send_now stores the packets
    // again, and they must go to a fresh list rather than the one being read.
    ssh->held_packets = nullptr;
    ssh->held_len = ssh->held_size = 0;
    for (int pos = 0; pos + 4 <= held_len && ssh->state != SSH_STATE_CLOSED;) {
        int len = (int)get_be32(held + pos);
        // The stored payload begins with its type byte, so building starts at offset 5;
        // ssh2_packet_init would add the type a second time.
        ssh->pktout.length = 5;
        ssh2_packet_add_bytes(ssh, held + pos + 4, len);
        ssh->pktout.type = held[pos + 4];
        ssh2_send_now(ssh);
        pos += 4 + len;
    }
    // The stored payloads are unencrypted, so they are cleared before the memory is freed.
    if (held)
        secure_wipe(held, (size_t)held_len);
    safe_free(held);
}

// Appends a signature as one string. For the servers concerned, an RSA signature shorter than the
// modulus gets leading zero bytes; if any length does not add up, the blob goes out unchanged.
void ssh2_add_signature_blob(SshConnection* ssh, const unsigned char* pkblob, int pkblob_len,
                             const unsigned char* sigblob, int sigblob_len) {
    // Servers with the RSA padding bug want the signature integer as long
    // as the modulus.
    if ((ssh->remote_bugs & BUG_SSH2_RSA_PADDING) && pkblob_len >= 11 && get_be32(pkblob) == 7 &&
        std::memcmp(pkblob + 4, "ssh-rsa", 7) == 0) {
        int pos = 11;
        // Skip the exponent, then read the modulus length.
        if (pos + 4 <= pkblob_len) {
            uint32_t elen = get_be32(pkblob + pos);
            // Compared as unsigned against what is left, before the cast, so a huge length cannot
            // turn negative and move pos backwards.
            if (elen <= (uint32_t)(pkblob_len - pos - 4)) {
                pos += 4 + (int)elen;
                if (pos + 4 <= pkblob_len) {
                    uint32_t mlen = get_be32(pkblob + pos);
                    if (mlen <= (uint32_t)(pkblob_len - pos - 4)) {
                        pos += 4;
                        // A leading zero is only there to keep the modulus positive. A 1024-bit
                        // modulus is stored in 129 bytes but counts as 128 here.
                        while (mlen > 0 && pkblob[pos] == 0) {
                            mlen--;
                            pos++;
                        }
                        if (sigblob_len >= 15) {
                            uint32_t siglen = get_be32(sigblob + 11);
                            // The signature bytes start at 15: 4 for the name length, 7 for
                            // "ssh-rsa" and 4 for their own length. With a modulus of 128 and a
                            // signature of 127, one zero byte is added.
                            if (siglen == (uint32_t)(sigblob_len - 15) && siglen < mlen) {
                                ssh2_packet_string_start(ssh);
                                ssh2_packet_add_string_data(ssh, sigblob, 11);
                                unsigned char len[4];
                                put_be32(len, mlen);
                                ssh2_packet_add_string_data(ssh, len, 4);
                                for (uint32_t i = siglen; i < mlen; i++) {
                                    unsigned char zero = 0;
                                    ssh2_packet_add_string_data(ssh, &zero, 1);
                                }
                                ssh2_packet_add_string_data(ssh, sigblob + 15, (int)siglen);
                                return;
                            }
                        }
                    }
                }
            }
        }
    }
    ssh2_packet_string_start(ssh);
    ssh2_packet_add_string_data(ssh, sigblob, sigblob_len);
}

// ------------------------------------------------------------------ readers

uint32_t ssh2_packet_get_uint32(SshConnection* ssh) {
    // A missing field reads as 0 and leaves the cursor alone, so callers cannot tell it from a
    // real 0.
    SshPacket& p = ssh->pktin;
    if (p.length - p.position < 4)
        return 0;
    uint32_t v = get_be32(p.data + p.position);
    p.position += 4;
    return v;
}

int ssh2_packet_get_bool(SshConnection* ssh) {
    SshPacket& p = ssh->pktin;
    if (p.length - p.position < 1)
        return 0;
    return p.data[p.position++] != 0;
}

// Hands out a pointer into pktin, not a copy. It has no terminator and is valid only until the
// next packet is read.
void ssh2_packet_get_string(SshConnection* ssh, const char** str, int* length) {
    SshPacket& p = ssh->pktin;
    *str = nullptr;
    *length = 0;
    if (p.length - p.position < 4)
        return;
    uint32_t len = get_be32(p.data + p.position);
    // Such a length would be negative as an int; it is treated as no string, with the cursor left
    // in place.
    if (len & 0x80000000u)
        return;
    *length = (int)len;
    // The cursor passes the length word even when the contents turn out to be cut short.
    p.position += 4;
    if ((uint32_t)(p.length - p.position) < len)
        return;
    *str = (const char*)p.data + p.position;
    p.position += (int)len;
}

// Null means either a missing or truncated string, or a negative number, which also ends the
// connection with an error.
Bignum ssh2_packet_get_mpint(SshConnection* ssh) {
    const char* p;
    int length;
    ssh2_packet_get_string(ssh, &p, &length);
    if (!p)
        return nullptr;
    if (length > 0 && ((unsigned char)p[0] & 0x80)) {
        ssh_protocol_fatal(ssh, "internal error: Can't handle negative mpints");
        return nullptr;
    }
    return bignum_from_big_endian((const unsigned char*)p, (size_t)length);
}

// The reader is resumable: it returns the number of bytes still missing and
// continues where it stopped on the next call; 0 means a whole packet is in
// pktin (or the connection has ended).
int ssh2_read_packet(SshConnection* ssh, const unsigned char** data, int* datalen) {
    // All progress lives in the connection, so a call may bring any number of bytes. The cipher
    // and MAC must change only between packets, as the block size taken at the start is used until
    // the end.
    Ssh2ReaderState& st = ssh->ssh2_rdpkt;
    SshPacket& p = ssh->pktin;

    for (;;) {
        switch (ssh->ssh2_rdpkt_crstate) {
        case 0:
            p.length = 0;
            p.type = 0;
            st.cipherblk = ssh->sccipher ? (int)ssh->sccipher->block_size : 8;
            if (st.cipherblk < 8)
                st.cipherblk = 8;
            pktin_ensure(ssh, st.cipherblk);
            st.i = 0;
            ssh->ssh2_rdpkt_crstate = 1;
            [[fallthrough]];
        case 1: {
            // The first block holds the length.
            int want = st.cipherblk - st.i;
            int n = *datalen < want ? *datalen : want;
            std::memcpy(p.data + st.i, *data, (size_t)n);
            st.i += n;
            *data += n;
            *datalen -= n;
            if (st.i < st.cipherblk)
                return st.cipherblk - st.i;
            // Only this block can be decrypted yet, because the length inside it tells where the
            // packet ends. The cipher context carries on from here for the rest.
            if (ssh->sccipher)
                ssh->sccipher->decrypt(ssh->sc_cipher_ctx, p.data, (size_t)st.cipherblk);
            uint32_t len = get_be32(p.data);
            st.pad = p.data[4];
            // Every length is checked before memory is committed to it: a
            // packet must hold its padding and a type byte, fit the limit,
            // and (under a cipher) fill whole blocks.
            if ((len & 0x80000000u) || (int32_t)len > SSH_MAX_PACKET || (int32_t)len < st.pad + 2 ||
                (ssh->sccipher && (len + 4) % (uint32_t)st.cipherblk != 0) || len + 4 < (uint32_t)st.cipherblk) {
                ssh->ssh2_rdpkt_crstate = 0;
                ssh_protocol_fatal(ssh, "Incoming packet was garbled on decryption");
                return 0;
            }
            st.len = (int32_t)len;
            // The length word counts the padding-length byte, payload and padding. A length of 12
            // with 10 bytes of padding leaves a payload of 1, so p.length is 6 and the packet
            // takes 16 bytes before its MAC.
            st.payload = st.len - st.pad - 1;
            p.length = st.payload + 5;
            st.packetlen = st.len + 4;
            st.maclen = ssh->scmac ? (int)ssh->scmac->mac_length : 0;
            pktin_ensure(ssh, st.packetlen + st.maclen);
            ssh->ssh2_rdpkt_crstate = 2;
            [[fallthrough]];
        }
        case 2: {
            // st.i counts from the start of the packet, so the first block is already included.
            // This can be 0 when that block was the whole packet and no MAC is used.
            int want = st.packetlen + st.maclen - st.i;
            int n = *datalen < want ? *datalen : want;
            std::memcpy(p.data + st.i, *data, (size_t)n);
            st.i += n;
            *data += n;
            *datalen -= n;
            if (st.i < st.packetlen + st.maclen)
                return st.packetlen + st.maclen - st.i;
            // Starts after the first block, which is plain text by now; decrypting it twice would
            // ruin it. The MAC was sent unencrypted and is left out.
            if (ssh->sccipher)
                ssh->sccipher->decrypt(ssh->sc_cipher_ctx, p.data + st.cipherblk,
                                       (size_t)(st.packetlen - st.cipherblk));
            // The MAC was made over the unencrypted packet, so this has to follow decryption and
            // come before any use of the payload.
            if (ssh->scmac &&
                !ssh->scmac->check_mac(ssh->sc_mac_ctx, p.data, st.packetlen, st.incoming_sequence)) {
                ssh->ssh2_rdpkt_crstate = 0;
                ssh_protocol_fatal(ssh, "Incorrect MAC received on packet");
                return 0;
            }
            // Counts every packet, also those ignored below, to stay in step with the server's own
            // count.
            st.incoming_sequence++;

            if (ssh->sccomp) {
                unsigned char* newpayload = nullptr;
                int newlen = 0;
                if (!ssh->sccomp->decompress_block(ssh->sc_comp_ctx, p.data + 5, p.length - 5, &newpayload,
                                                   &newlen)) {
                    ssh->ssh2_rdpkt_crstate = 0;
                    ssh_protocol_fatal(ssh, "Zlib decompression encountered invalid data");
                    return 0;
                }
                if (newpayload) {
                    // The decompressed payload may need more room than the packet that carried it.
                    pktin_ensure(ssh, newlen + 5);
                    std::memcpy(p.data + 5, newpayload, (size_t)newlen);
                    p.length = newlen + 5;
                    safe_free(newpayload);
                }
            }
            ssh->ssh2_rdpkt_crstate = 0;
            if (p.length < 6) {  // a compressed payload that held no type byte
                ssh_protocol_fatal(ssh, "Incoming packet was garbled on decryption");
                return 0;
            }

            // The field readers start just behind the type byte.
            p.position = 6;
            p.type = p.data[5];
            if (ssh->logctx)
                log_write_packet(ssh->logctx, 0, p.type, ssh2_message_name(ssh->pkt_ctx, p.type), p.data + 6,
                                 p.length - 6);

            switch (p.type) {
            case SSH2_MSG_DISCONNECT: {
                uint32_t reason = ssh2_packet_get_uint32(ssh);
                const char* msg;
                int msglen;
                ssh2_packet_get_string(ssh, &msg, &msglen);
                // A truncated string leaves its declared length in msglen, which must not be used
                // with the empty text below.
                if (!msg)
                    msglen = 0;
                const char* name = reason >= 1 && reason <= 15 ? disconnect_reasons[reason] : "unknown";
                if (reason >= 1 && reason <= 15)
                    ssh_log_eventf(ssh, "Received disconnect message (%s)", name);
                else
                    ssh_log_eventf(ssh, "Received disconnect message (unknown type %d)", (int)reason);
                // sizeof includes the terminator, so prefix, text and terminator together fit 512
                // bytes.
                int room = 512 - (int)sizeof "Disconnection message text: ";
                ssh_log_eventf(ssh, "Disconnection message text: %.*s", msglen < room ? msglen : room,
                               msg ? msg : "");
                int shown = msglen < 200 ? msglen : 200;
                ssh_protocol_fatal(ssh, "Server sent disconnect message\ntype %d (%s):\n\"%.*s\"", (int)reason, name,
                                   shown, msg ? msg : "");
                return 0;
            }
            case SSH2_MSG_IGNORE:
                continue;
            case SSH2_MSG_DEBUG: {
                // Read only to move the cursor on to the message text.
                ssh2_packet_get_bool(ssh);  // always-display
                const char* msg;
                int msglen;
                ssh2_packet_get_string(ssh, &msg, &msglen);
                if (msg) {
                    // What fits a 512-byte line after the prefix.
                    int shown = msglen < 489 ? msglen : 489;
                    ssh_log_eventf(ssh, "Remote debug message: %.*s", shown, msg);
                }
                continue;
            }
            default:
                if (known_message(p.type))
                    return 0;
                // Tell the server and carry on: an unknown message must not
                // end the session.
                {
                    // The counter has already moved past this packet, and the reply must name the
                    // packet that was refused.
                    uint32_t seq = st.incoming_sequence - 1;
                    ssh2_packet_init(ssh, SSH2_MSG_UNIMPLEMENTED);
                    ssh2_packet_add_uint32(ssh, seq);
                    // Never held back for a key exchange: a transport message.
                    ssh2_send_now(ssh);
                }
                // Sending may have ended the connection, in which case there is nothing more to
                // read.
                if (ssh->state == SSH_STATE_CLOSED)
                    return 0;
                continue;
            }
        }
        }
    }
}
