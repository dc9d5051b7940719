// SSH-1 binary packets: building, finishing (compression, padding, CRC,
// encryption) and the resumable reader.
#include "transport/ssh.h"
#include "transport/ssh_packet.h"
#include "transport/packet_secrets.h"
#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/hash.h"
#include "crypto/random_pool.h"
#include "util/misc.h"
#include "net/session_log.h"
#include "util/byte_order.h"

#include <cstring>

namespace {

// Turns SSH-1 messages into wire bytes and wire bytes back into messages. A send runs in a fixed
// order: the fields are measured and laid out in the connection's single outgoing packet, that
// packet is finished in place, and the result is written to the socket or appended to the deferred
// buffer. The buffer is reused, so one packet must be finished and handed on before the next is
// built. Receiving is a state machine kept in the connection, which can stop at a missing byte and
// go on when more input arrives.
void defer_bytes(SshConnection* ssh, const unsigned char* data, int len) {
    // The spare 128 bytes let a few small packets follow without another reallocation. The size is
    // updated first because the new allocation is made from it.
    if (ssh->deferred_len + len > ssh->deferred_size) {
        ssh->deferred_size = ssh->deferred_len + len + 128;
        ssh->deferred_send_data = (unsigned char*)safe_realloc(ssh->deferred_send_data, (size_t)ssh->deferred_size);
    }
    std::memcpy(ssh->deferred_send_data + ssh->deferred_len, data, (size_t)len);
    ssh->deferred_len += len;
}

}  // namespace

// Used for the packet log. Numbers without an entry, such as 5 and 26, give "unknown".
const char* ssh1_message_name(int type) {
    switch (type) {
    case 1: return "SSH1_MSG_DISCONNECT";
    case 2: return "SSH1_SMSG_PUBLIC_KEY";
    case 3: return "SSH1_CMSG_SESSION_KEY";
    case 4: return "SSH1_CMSG_USER";
    case 6: return "SSH1_CMSG_AUTH_RSA";
    case 7: return "SSH1_SMSG_AUTH_RSA_CHALLENGE";
    case 8: return "SSH1_CMSG_AUTH_RSA_RESPONSE";
    case 9: return "SSH1_CMSG_AUTH_PASSWORD";
    case 10: return "SSH1_CMSG_REQUEST_PTY";
    case 11: return "SSH1_CMSG_WINDOW_SIZE";
    case 12: return "SSH1_CMSG_EXEC_SHELL";
    case 13: return "SSH1_CMSG_EXEC_CMD";
    case 14: return "SSH1_SMSG_SUCCESS";
    case 15: return "SSH1_SMSG_FAILURE";
    case 16: return "SSH1_CMSG_STDIN_DATA";
    case 17: return "SSH1_SMSG_STDOUT_DATA";
    case 18: return "SSH1_SMSG_STDERR_DATA";
    case 19: return "SSH1_CMSG_EOF";
    case 20: return "SSH1_SMSG_EXIT_STATUS";
    case 21: return "SSH1_MSG_CHANNEL_OPEN_CONFIRMATION";
    case 22: return "SSH1_MSG_CHANNEL_OPEN_FAILURE";
    case 23: return "SSH1_MSG_CHANNEL_DATA";
    case 24: return "SSH1_MSG_CHANNEL_CLOSE";
    case 25: return "SSH1_MSG_CHANNEL_CLOSE_CONFIRMATION";
    case 27: return "SSH1_SMSG_X11_OPEN";
    case 28: return "SSH1_CMSG_PORT_FORWARD_REQUEST";
    case 29: return "SSH1_MSG_PORT_OPEN";
    case 30: return "SSH1_CMSG_AGENT_REQUEST_FORWARDING";
    case 31: return "SSH1_SMSG_AGENT_OPEN";
    case 32: return "SSH1_MSG_IGNORE";
    case 33: return "SSH1_CMSG_EXIT_CONFIRMATION";
    case 34: return "SSH1_CMSG_X11_REQUEST_FORWARDING";
    case 35: return "SSH1_CMSG_AUTH_RHOSTS_RSA";
    case 36: return "SSH1_MSG_DEBUG";
    case 37: return "SSH1_CMSG_REQUEST_COMPRESSION";
    case 39: return "SSH1_CMSG_AUTH_TIS";
    case 40: return "SSH1_SMSG_AUTH_TIS_CHALLENGE";
    case 41: return "SSH1_CMSG_AUTH_TIS_RESPONSE";
    case 70: return "SSH1_CMSG_AUTH_CCARD";
    case 71: return "SSH1_SMSG_AUTH_CCARD_CHALLENGE";
    case 72: return "SSH1_CMSG_AUTH_CCARD_RESPONSE";
    }
    return "unknown";
}

// Sizes the buffer for a payload of len bytes and points body at the place where the payload goes.
// The wire layout is length word, padding, type byte, payload, CRC. The buffer may move here, so
// pointers into it taken earlier are no longer valid.
void ssh1_packet_start(SshConnection* ssh, int len) {
    SshPacket& p = ssh->pktout;
    p.length = len;
    // The 5 stands for the type byte and the 4 CRC bytes. Padding is 1 to 8 bytes, never 0: a
    // payload of 10 gives 15, so pad is 1 and biglen 16, while a payload of 11 gives 16 and a full
    // 8 bytes of padding.
    int pad = 8 - ((len + 5) % 8);
    int biglen = len + 5 + pad;
    if (p.capacity < biglen + 4) {
        p.capacity = biglen + 4;
        p.data = (unsigned char*)safe_realloc(p.data, (size_t)p.capacity);
    }
    // The padding comes before the type byte, so the start of the payload depends on its length.
    // That is why the length must be known before any field is written.
    p.body = p.data + 4 + pad + 1;
}

// Walks the field list twice: first to add up the length, then to write the values. Both loops
// must read the same argument types for each code, or the second pass would write past the space
// that the first one measured.
void ssh1_build_packet(SshConnection* ssh, int type, va_list ap) {
    // Reading arguments uses up the list, so the measuring pass works on a copy and leaves ap at
    // its start.
    va_list ap2;
    va_copy(ap2, ap);
    int len = 0;
    for (int code = va_arg(ap2, int); code != PKT_END; code = va_arg(ap2, int)) {
        switch (code) {
        case PKT_INT: (void)va_arg(ap2, uint32_t); len += 4; break;
        case PKT_CHAR: (void)va_arg(ap2, int); len += 1; break;
        case PKT_DATA: (void)va_arg(ap2, const void*); len += va_arg(ap2, int); break;
        case PKT_STR: len += 4 + (int)std::strlen(va_arg(ap2, const char*)); break;
        case PKT_BIGNUM: len += (int)ssh1_bignum_wire_length(va_arg(ap2, const BignumWord*)); break;
        }
    }
    va_end(ap2);

    // Sets body and makes room for exactly len bytes; the writes below do no bounds checks of
    // their own.
    ssh1_packet_start(ssh, len);
    ssh->pktout.type = type;
    unsigned char* q = ssh->pktout.body;
    for (int code = va_arg(ap, int); code != PKT_END; code = va_arg(ap, int)) {
        switch (code) {
        case PKT_INT:
            put_be32(q, va_arg(ap, uint32_t));
            q += 4;
            break;
        case PKT_CHAR:
            *q++ = (unsigned char)va_arg(ap, int);
            break;
        case PKT_DATA: {
            const void* d = va_arg(ap, const void*);
            int n = va_arg(ap, int);
            std::memcpy(q, d, (size_t)n);
            q += n;
            break;
        }
        case PKT_STR: {
            const char* s = va_arg(ap, const char*);
            int n = (int)std::strlen(s);
            put_be32(q, (uint32_t)n);
            std::memcpy(q + 4, s, (size_t)n);
            q += 4 + n;
            break;
        }
        case PKT_BIGNUM:
            q += ssh1_bignum_write(q, va_arg(ap, const BignumWord*));
            break;
        }
    }
}

// Finishes the packet laid out by ssh1_packet_start and returns the number of bytes to write from
// the start of the buffer. It advances the compression and cipher state, so it must run once per
// packet, in the order in which the packets go out.
int ssh1_prepare_packet(SshConnection* ssh) {
    SshPacket& p = ssh->pktout;
    p.body[-1] = (unsigned char)p.type;
    // Logged before compression and encryption, while the fields are still readable. The secrets
    // list marks the parts that the log must blank.
    if (ssh->logctx) {
        LogBlank secrets[1];
        int n = ssh1_packet_secrets(p.type, p.body, p.length, secrets, 1);
        log_write_packet(ssh->logctx, 1, p.type, ssh1_message_name(p.type), p.body, p.length, secrets, n);
    }

    if (ssh->v1_compressing) {
        unsigned char* compblk;
        int complen;
        // The type byte is compressed together with the payload, hence the start at body - 1 and
        // the extra byte.
        zlib_compress_block(ssh->cs_comp_ctx, p.body - 1, p.length + 1, &compblk, &complen);
        // The compressed length changes the padding and with it the place of body, so the layout
        // is done again. One byte is taken off because the compressed data also fills the type
        // byte's place.
        ssh1_packet_start(ssh, complen - 1);
        std::memcpy(p.body - 1, compblk, (size_t)complen);
        safe_free(compblk);
    }

    int len = p.length + 5;  // type byte, payload, CRC
    // Must give the same padding as ssh1_packet_start, since body was placed by that value.
    int pad = 8 - (len % 8);
    int biglen = len + pad;
    for (int i = 0; i < pad; i++)
        p.data[i + 4] = (unsigned char)pool_next_byte();
    // The CRC covers padding, type and payload, but neither the length word nor itself.
    uint32_t crc = crc32_of_bytes(p.data + 4, (size_t)(biglen - 4));
    put_be32(p.data + biglen, crc);
    // The length word leaves out the padding, which the receiver works out from it, and it stays
    // unencrypted so that the receiver can tell how much to read.
    put_be32(p.data, (uint32_t)len);
    if (ssh->cipher)
        ssh->cipher->encrypt(ssh->v1_cipher_ctx, p.data + 4, (size_t)biglen);
    return biglen + 4;
}

void ssh1_send_packet(SshConnection* ssh, int type, ...) {
    va_list ap;
    va_start(ap, type);
    ssh1_build_packet(ssh, type, ap);
    va_end(ap);
    int len = ssh1_prepare_packet(ssh);
    ssh_socket_write(ssh, ssh->pktout.data, len);
}

// Finishes the packet at once but only stores its bytes. As the cipher state has already moved on,
// the stored bytes must reach the socket before any packet that is finished later.
void ssh1_send_packet_deferred(SshConnection* ssh, int type, ...) {
    va_list ap;
    va_start(ap, type);
    ssh1_build_packet(ssh, type, ap);
    va_end(ap);
    int len = ssh1_prepare_packet(ssh);
    defer_bytes(ssh, ssh->pktout.data, len);
}

// Takes bytes from *data, moving it and *datalen along, and returns how many more are needed. A
// return of 0 means that pktin holds a message or that a fatal error was raised, so the value
// alone does not tell these apart.
int ssh1_read_packet(SshConnection* ssh, const unsigned char** data, int* datalen) {
    Ssh1ReaderState& st = ssh->ssh1_rdpkt;
    SshPacket& p = ssh->pktin;
    for (;;) {
        switch (ssh->ssh1_rdpkt_crstate) {
        case 0:
            p.type = 0;
            p.length = 0;
            st.len = 0;
            st.i = 0;
            ssh->ssh1_rdpkt_crstate = 1;
            [[fallthrough]];
        case 1: {
            // The length may arrive in pieces; st.len and st.i keep what has been read between
            // calls.
            while (st.i < 4) {
                if (*datalen == 0)
                    return 4 - st.i;
                st.len = (st.len << 8) + **data;
                (*data)++;
                (*datalen)--;
                st.i++;
            }
            // At least a type byte and the CRC; never more than the limit.
            if (st.len < 5 || st.len > SSH_MAX_PACKET) {
                ssh->ssh1_rdpkt_crstate = 0;
                ssh_protocol_fatal(ssh, "Incoming packet was garbled on decryption");
                return 0;
            }
            // The sender's padding rule again: a length of 15 means 1 byte of padding and 16 bytes
            // still to read.
            st.pad = 8 - (st.len % 8);
            st.biglen = st.len + st.pad;
            p.length = st.len - 5;
            if (p.capacity < st.biglen) {
                p.capacity = st.biglen;
                p.data = (unsigned char*)safe_realloc(p.data, (size_t)p.capacity);
            }
            st.to_read = st.biglen;
            st.p = p.data;
            ssh->ssh1_rdpkt_crstate = 2;
            [[fallthrough]];
        }
        case 2: {
            while (st.to_read > 0) {
                if (*datalen == 0)
                    return st.to_read;
                st.chunk = *datalen < st.to_read ? *datalen : st.to_read;
                std::memcpy(st.p, *data, (size_t)st.chunk);
                *data += st.chunk;
                *datalen -= st.chunk;
                st.p += st.chunk;
                st.to_read -= st.chunk;
            }
            // Reset before the checks, so that every way out from here on, and each continue,
            // starts with a new packet.
            ssh->ssh1_rdpkt_crstate = 0;
            if (ssh->cipher) {
                // The detector looks at the encrypted blocks, so it has to run before they are
                // decrypted in place.
                if (ssh->crcda_detect && ssh->crcda_detect(ssh->crcda_ctx, p.data, (uint32_t)st.biglen)) {
                    ssh_protocol_fatal(ssh, "Network attack (CRC compensation) detected!");
                    return 0;
                }
                ssh->cipher->decrypt(ssh->v1_cipher_ctx, p.data, (size_t)st.biglen);
            }
            // The last 4 bytes are the CRC itself; everything before them, padding included, is
            // covered by it.
            st.realcrc = crc32_of_bytes(p.data, (size_t)(st.biglen - 4));
            st.gotcrc = get_be32(p.data + st.biglen - 4);
            if (st.realcrc != st.gotcrc) {
                ssh_protocol_fatal(ssh, "Incorrect CRC received on packet");
                return 0;
            }
            p.body = p.data + st.pad + 1;

            if (ssh->v1_compressing) {
                unsigned char* decompblk;
                int decomplen;
                if (!zlib_decompress_block(ssh->sc_comp_ctx, p.body - 1, p.length + 1, &decompblk, &decomplen)) {
                    ssh_protocol_fatal(ssh, "Zlib decompression encountered invalid data");
                    return 0;
                }
                // Even an empty message has a type byte. Without this check the length below would
                // become -1.
                if (decomplen < 1) {
                    safe_free(decompblk);
                    ssh_protocol_fatal(ssh, "Zlib decompression encountered invalid data");
                    return 0;
                }
                // Decompressed data can be larger than the packet that carried it. Reallocation
                // may move the buffer, so body is set again from the new address.
                if (p.capacity < st.pad + decomplen) {
                    p.capacity = st.pad + decomplen;
                    p.data = (unsigned char*)safe_realloc(p.data, (size_t)p.capacity);
                    p.body = p.data + st.pad + 1;
                }
                std::memcpy(p.body - 1, decompblk, (size_t)decomplen);
                safe_free(decompblk);
                p.length = decomplen - 1;
            }

            p.type = p.body[-1];
            if (ssh->logctx)
                log_write_packet(ssh->logctx, 0, p.type, ssh1_message_name(p.type), p.body, p.length);

            if (p.type == SSH1_SMSG_STDOUT_DATA || p.type == SSH1_SMSG_STDERR_DATA || p.type == SSH1_MSG_DEBUG ||
                p.type == SSH1_SMSG_AUTH_TIS_CHALLENGE || p.type == SSH1_SMSG_AUTH_CCARD_CHALLENGE) {
                // These messages hold exactly one string. The sum is made in 64 bits because a
                // declared length of 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and could match
                // a short packet.
                if (p.length < 4 || (int64_t)get_be32(p.body) + 4 != p.length) {
                    ssh_protocol_fatal(ssh, "Received data packet with bogus string length");
                    return 0;
                }
            }
            if (p.type == SSH1_MSG_DEBUG) {
                int n = (int)get_be32(p.body);
                ssh_log_eventf(ssh, "Remote debug message: %.*s", n < 480 ? n : 480, (const char*)p.body + 4);
                // Debug and ignore messages are used up here; the loop goes on with whatever input
                // is left.
                continue;
            }
            if (p.type == SSH1_MSG_IGNORE)
                continue;
            if (p.type == SSH1_MSG_DISCONNECT) {
                int n = 0;
                const char* text = "";
                if (p.length >= 4) {
                    uint32_t declared = get_be32(p.body);
                    // Only what the packet really holds.
                    n = declared <= (uint32_t)(p.length - 4) ? (int)declared : p.length - 4;
                    text = (const char*)p.body + 4;
                }
                // The text has no terminator, so the precision both bounds the read and shortens
                // what is shown.
                ssh_protocol_fatal(ssh, "Server sent disconnect message:\n\"%.*s\"", n < 231 ? n : 231, text);
                return 0;
            }
            return 0;
        }
        }
    }
}
