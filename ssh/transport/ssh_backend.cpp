// The SSH backend: creating and connecting the connection record, feeding
// received bytes through the version exchange and the packet reader to the
// protocol handler, the backend operations the session drives, closing, and
// the reporting helpers of the protocol layers.
#include "transport/ssh.h"

#include "transport/ssh1.h"
#include "transport/ssh2_userauth.h"
#include "transport/ssh_channel.h"
#include "transport/ssh_forward.h"
#include "transport/ssh2_connection_internal.h"
#include "transport/ssh_kex.h"
#include "transport/ssh_version.h"
#include "transport/ssh_zlib.h"

#include "crypto/cipher.h"
#include "crypto/mac.h"
#include "crypto/pubkey.h"
#include "net/proxy.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "net/session_log.h"
#include "util/sorted_tree.h"

#include <cstdio>
#include <cstring>

// Runs one SSH connection on behalf of a session. The session starts, drives and frees a
// connection record through a table of backend operations, while a table of plug callbacks brings
// socket events to the same record. Received bytes go through the version exchange, then the
// packet reader, then the protocol handler, which also takes the user's input. The state field
// steers this flow: closing marks the record closed and drops its socket and channels, but the
// memory stays until the backend's free operation. A window size or EOF that comes too early is
// kept as a flag, which ssh_session_opened acts on.
int process_flags = 0;

namespace {

constexpr int SSH_MAX_BACKLOG = 32768;
constexpr int OUR_V2_WINSIZE = 16384;

// The list ends at the entry with a null name. It has no Break because ssh_backend_special can
// only log that one for SSH-1.
const SpecialCommand ssh1_specials[] = {
    {"IGNORE message", SPECIAL_NOP},
    {nullptr, 0},
};
const SpecialCommand ssh2_specials[] = {
    {"Break", SPECIAL_BREAK},
    {"IGNORE message", SPECIAL_NOP},
    {nullptr, 0},
};

// The cast is valid only while the plug is the first member of SshConnection, so that both share
// one address. Moving that member would break the socket callbacks here.
SshConnection* connection_from_plug(Plug* plug) {
    return reinterpret_cast<SshConnection*>(plug);
}

int ssh_plug_closing(Plug* plug, const char* error_msg, int error_code, int calling_back) {
    SshConnection* ssh = connection_from_plug(plug);
    // Closing comes before the report because session_fatal_printf may throw; by then the socket
    // and channels must already be released. A null error_msg closes without any report.
    ssh_close_connection(ssh);
    if (error_msg) {
        session_log_event(ssh->plug.session, error_msg);
        session_fatal_printf(ssh->plug.session, "%s", error_msg);
    }
    return 0;
}

int ssh_plug_receive(Plug* plug, int urgent, const char* data, int len) {
    SshConnection* ssh = connection_from_plug(plug);
    ssh_receive_data(ssh, (const unsigned char*)data, len);
    // Handling the data may have closed the connection, and the record is still allocated then, so
    // its state can be read. The second close picks up whatever is left; a return of 0 tells the
    // socket layer that the connection has ended.
    if (ssh->state == SSH_STATE_CLOSED) {
        ssh_close_connection(ssh);
        return 0;
    }
    return 1;
}

void ssh_plug_sent(Plug* plug, int bufsize) {
    SshConnection* ssh = connection_from_plug(plug);
    // Throttling starts above SSH_MAX_BACKLOG and ends below it; at exactly 32768 the present
    // state stays. Calls while nothing is throttled return at once in ssh_throttle_forwardings.
    if (bufsize < SSH_MAX_BACKLOG)
        ssh_throttle_forwardings(ssh, 0, bufsize);
}

const PlugOps ssh_plug_ops = {
    ssh_plug_closing,
    ssh_plug_receive,
    ssh_plug_sent,
    nullptr,
};

// Returns null on success or an error text for the caller to show. The socket is opened with the
// record's own plug, so its events arrive at the callbacks above.
const char* ssh_connect_to_host(SshConnection* ssh, const char* host, int port, char** realhost, int nodelay) {
    ssh->savedhost = dup_string(host);
    // A negative port means none was chosen; 0 is passed on unchanged.
    if (port < 0)
        port = 22;
    ssh->savedport = port;

    ssh_log_eventf(ssh, "Looking up host \"%s\"", host);
    ProxySettings proxy = proxy_settings_from_config(ssh->cfg);
    NetAddress* addr = lookup_name_for_connection(host, realhost, proxy);
    if (const char* err = address_error(addr)) {
        address_free(addr);
        return err;
    }
    char addrbuf[100];
    address_to_string(addr, addrbuf, sizeof addrbuf);
    ssh_log_eventf(ssh, "Connecting to %s port %d", addrbuf, port);

    // The callbacks must be in place before open_connection gets the plug, since the socket
    // reports through them.
    ssh->plug.ops = &ssh_plug_ops;
    ssh->s = open_connection(addr, host, port, false, true, nodelay != 0, &ssh->plug, proxy);
    if (const char* err = sk_socket_error(ssh->s)) {
        // The error text belongs to the socket object; keep a copy that
        // outlives it.
        static thread_local char saved[256];
        std::snprintf(saved, sizeof saved, "%s", err);
        address_free(addr);
        sk_close(ssh->s);
        // With the pointer null, the other operations take the record as unconnected, and freeing
        // it will not close this socket a second time.
        ssh->s = nullptr;
        return saved;
    }
    return nullptr;
}

// The command pointers usually point into the record they came with; the
// copy must then point into itself, not at a caller's record that may be
// gone by the time the session starts its command.
void copy_config(SessionConfig* to, const SessionConfig* from) {
    *to = *from;
    // A pointer to any other storage is copied as it stands, so that storage must outlive the
    // connection.
    if (from->RemoteCommandPtr == from->RemoteCommand)
        to->RemoteCommandPtr = to->RemoteCommand;
    if (from->FallbackCommandPtr == from->RemoteCommand)
        to->FallbackCommandPtr = to->RemoteCommand;
}

void backend_free_channel(SshChannel* c) {
    ssh_channel_close_forward(c);
    ssh_channel_free(c);
}

}  // namespace

// ------------------------------------------------------------------ helpers

void ssh_log_eventf(SshConnection* ssh, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char* text = dup_vprintf(fmt, ap);
    va_end(ap);
    session_log_event(ssh->plug.session, text);
    safe_free(text);
}

// Ends the connection with a formatted error. The log gets the full text, while the user sees at
// most 255 characters of it. Callers should not rely on getting control back.
void ssh_protocol_fatal(SshConnection* ssh, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    char* text = dup_vprintf(fmt, ap);
    va_end(ap);
    ssh_close_connection(ssh);
    session_log_event(ssh->plug.session, text);
    // The front end may throw from here: the text must not leak then.
    char copy[256];
    // The stack copy lets the heap text be freed before the call that may throw.
    std::snprintf(copy, sizeof copy, "%s", text);
    safe_free(text);
    session_fatal_printf(ssh->plug.session, "%s", copy);
}

// May be called repeatedly: a second call finds no socket and an empty channel tree. The tree
// itself is kept, as ssh_backend_free releases it.
void ssh_close_connection(SshConnection* ssh) {
    // The state is set first, so code reached from the steps below already sees a closed
    // connection.
    ssh->state = SSH_STATE_CLOSED;
    port_forward_close_listeners(ssh);
    if (ssh->s) {
        Socket* s = ssh->s;
        // The field is cleared before sk_close, so anything that comes back here during the close
        // finds no socket to write to or close again.
        ssh->s = nullptr;
        sk_close(s);
    }
    if (ssh->channels) {
        // Each deletion moves the next channel to index 0, so asking for index 0 until it is null
        // empties the tree. A channel leaves the tree before it is freed, so the tree never holds
        // a dead pointer.
        while (SshChannel* c = (SshChannel*)sorted_tree_index(ssh->channels, 0)) {
            sorted_tree_delete(ssh->channels, c);
            if (c == ssh->mainchan)
                ssh->mainchan = nullptr;
            backend_free_channel(c);
        }
    }
}

void ssh_socket_write(SshConnection* ssh, const void* data, int len) {
    // Output after the close is dropped silently, so callers need not check the socket first.
    if (!ssh->s)
        return;
    int backlog = sk_write(ssh->s, (const char*)data, len);
    if (backlog > SSH_MAX_BACKLOG)
        ssh_throttle_forwardings(ssh, 1, backlog);
}

void ssh_throttle_forwardings(SshConnection* ssh, int enable, int bufsize) {
    // Only a change of state goes further, so overall_bufsize keeps the figure from the last
    // change. If 40000 turns throttling on, a later backlog of 50000 leaves 40000 recorded.
    if (ssh->throttled_all == enable)
        return;
    ssh->throttled_all = enable;
    ssh->overall_bufsize = bufsize;
    if (!ssh->channels)
        return;
    for (int i = 0;; i++) {
        SshChannel* c = (SshChannel*)sorted_tree_index(ssh->channels, i);
        if (!c)
            break;
        ssh_channel_throttle_forward(c, enable);
    }
}

// Counts the reasons for holding back SSH-1 input, and the socket freezes only while there is at
// least one. Going from 0 to 1 freezes it, 1 to 2 and back changes nothing, and 1 to 0 thaws it.
// Every +1 therefore needs exactly one matching -1.
void ssh1_adjust_throttle(SshConnection* ssh, int adjust) {
    int old = ssh->v1_throttle_count;
    ssh->v1_throttle_count += adjust;
    if (ssh->s) {
        if (old == 0 && ssh->v1_throttle_count != 0)
            sk_set_frozen(ssh->s, 1);
        else if (old != 0 && ssh->v1_throttle_count == 0)
            sk_set_frozen(ssh->s, 0);
    }
}

// Input may be cut at any point, so ssh_gotdata_crstate remembers the phase between calls: 0
// before the first byte, 1 during the version exchange, 2 for packets.
void ssh_receive_data(SshConnection* ssh, const unsigned char* data, int datalen) {
    switch (ssh->ssh_gotdata_crstate) {
    case 0:
        ssh->ssh_gotdata_crstate = 1;
        [[fallthrough]];
    case 1:
        while (datalen > 0) {
            unsigned char c = *data++;
            datalen--;
            // A result of 0 ends the version exchange. Bytes after it in the same block already
            // belong to packets, which is why they are fed singly here and the rest falls through
            // to the packet loop.
            if (ssh_exchange_versions(ssh, c) == 0) {
                ssh->ssh_gotdata_crstate = 2;
                break;
            }
        }
        // Still in phase 1 means the block ran out before the exchange was complete; the next call
        // carries on from there.
        if (ssh->ssh_gotdata_crstate == 1 || ssh->state == SSH_STATE_CLOSED)
            return;
        [[fallthrough]];
    case 2:
        while (datalen > 0) {
            // The packet reader moves data and datalen forward itself. It returns 0 when a packet
            // is ready for the handler, and one block can hold several packets or only part of
            // one.
            if (ssh->s_rdpkt(ssh, &data, &datalen) == 0) {
                if (ssh->state == SSH_STATE_CLOSED)
                    return;
                ssh->protocol(ssh, nullptr, 0, 1);
                if (ssh->state == SSH_STATE_CLOSED)
                    return;
            }
        }
        return;
    }
}

void ssh_write_to_user(SshConnection* ssh, const char* buf, int len) {
    if (process_flags & FLAG_STDERR) {
        // Carriage returns are left out on stderr, so a "\r\n" line end comes out as a plain "\n".
        for (int i = 0; i < len; i++)
            if (buf[i] != '\r')
                std::fputc(buf[i], stderr);
        return;
    }
    session_deliver_data(ssh->plug.session, 1, buf, len);
}

void ssh_write_string_to_user(SshConnection* ssh, const char* text) {
    ssh_write_to_user(ssh, text, (int)std::strlen(text));
}

void ssh_write_to_user_filtered(SshConnection* ssh, const char* buf, int len) {
    // Only printable text and line ends from the server reach the user, so
    // it cannot send terminal control sequences.
    char* out = (char*)safe_malloc((size_t)len * 2 + 1);
    // Each newline grows to two bytes, so the buffer is sized for input made of newlines alone.
    // For example, "a\nb" turns from 3 bytes into 4.
    int n = 0;
    for (int i = 0; i < len; i++) {
        unsigned char c = (unsigned char)buf[i];
        if (c == '\n') {
            out[n++] = '\r';
            out[n++] = '\n';
        } else if (c == '\r' || (c & 0x60)) {
            out[n++] = (char)c;
        }
    }
    if (n)
        ssh_write_to_user(ssh, out, n);
    safe_free(out);
}

// Edits one line of input in the userpass_input fields, which the caller must set up with a
// bufsize of at least 1. Returns 1 for a finished line, 0 when more input is needed and -1 when
// Ctrl-C or Ctrl-D cancels. Bytes behind the one that ends the call are not looked at.
int ssh_line_input(SshConnection* ssh, const unsigned char* in, int inlen) {
    static const char erase[] = "\b \b";
    for (int i = 0; i < inlen; i++) {
        unsigned char c = in[i];
        switch (c) {
        case 3:
        case 4:
            return -1;
        case 8:
        case 127:
            if (ssh->userpass_input_bufpos > 0) {
                ssh->userpass_input_bufpos--;
                if (ssh->userpass_input_echo)
                    ssh_write_to_user(ssh, erase, 3);
            }
            break;
        case '\r':
        case '\n':
            // The position never exceeds bufsize - 1, so the terminator always fits.
            ssh->userpass_input_buffer[ssh->userpass_input_bufpos] = '\0';
            ssh->userpass_input_buffer[ssh->userpass_input_bufsize - 1] = '\0';
            return 1;
        case 21:
        case 27:
            while (ssh->userpass_input_bufpos > 0) {
                ssh->userpass_input_bufpos--;
                if (ssh->userpass_input_echo)
                    ssh_write_to_user(ssh, erase, 3);
            }
            break;
        default:
            // One byte stays reserved for the terminator: a bufsize of 4 takes 3 characters, and
            // further ones are ignored without echo.
            if (ssh->userpass_input_bufpos < ssh->userpass_input_bufsize - 1) {
                ssh->userpass_input_buffer[ssh->userpass_input_bufpos++] = (char)c;
                if (ssh->userpass_input_echo && ((c >= 0x20 && c <= 0x7E) || c >= 0xA0))
                    ssh_write_to_user(ssh, (const char*)&c, 1);
            }
            break;
        }
    }
    return 0;
}

void ssh2_handle_input(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    // Key exchange sees all input first, and its result decides whether the upper layer gets the
    // same input. The state is checked afterwards because the exchange may have closed the
    // connection.
    if (ssh2_key_exchange(ssh, data, len, ispkt) && ssh->state != SSH_STATE_CLOSED && ssh->ssh2_upper)
        ssh->ssh2_upper(ssh, data, len, ispkt);
    // What the user offered while keys were being exchanged goes on now.
    if (ssh->kex_queued_len > 0 && ssh2_kex_established(ssh) && ssh->state != SSH_STATE_CLOSED && ssh->ssh2_upper) {
        unsigned char* q = ssh->kex_queued;
        int qlen = ssh->kex_queued_len;
        // The queue is detached before the upper layer runs, so input queued during that call
        // starts a new buffer instead of changing the one being read.
        ssh->kex_queued = nullptr;
        ssh->kex_queued_len = ssh->kex_queued_size = 0;
        ssh->ssh2_upper(ssh, q, qlen, 0);
        // Queued input may include a typed password, so it is wiped before the memory is released.
        secure_wipe(q, (size_t)qlen);
        safe_free(q);
    }
}

// ------------------------------------------------------------------ backend

SshConnection* ssh_new_connection(void* frontend, const SessionConfig* cfg) {
    SshConnection* ssh = (SshConnection*)safe_malloc(sizeof(SshConnection));
    // Zeroing gives every pointer, counter and flag its starting value; ssh_backend_free relies on
    // null for whatever was never created.
    std::memset(ssh, 0, sizeof *ssh);
    copy_config(&ssh->cfg, cfg);
    ssh->plug.ops = &ssh_plug_ops;
    ssh->plug.session = frontend;
    ssh->exitcode = -1;
    ssh->state = SSH_STATE_OPENING;
    ssh->term_width = cfg->TermWidth;
    ssh->term_height = cfg->TermHeight;
    ssh->ssh2_upper = do_ssh2_authconn;
    return ssh;
}

namespace {

const char* ssh_init(void* frontend, void** backend_handle, const SessionConfig* cfg, const char* host, int port,
                     char** realhost, int nodelay) {
    SshConnection* ssh = ssh_new_connection(frontend, cfg);
    *backend_handle = ssh;
    // The handle is handed over before connecting, so the caller holds the record, and can free
    // it, even when an error text comes back.
    return ssh_connect_to_host(ssh, host, port, realhost, nodelay);
}

// Accepts null and a record at any stage of its life, since each part is released only if it
// exists. Contexts go back through the method that made them, so those method pointers must still
// be set.
void ssh_backend_free(void* handle) {
    SshConnection* ssh = (SshConnection*)handle;
    if (!ssh)
        return;
    if (ssh->v1_cipher_ctx)
        ssh->cipher->release_context(ssh->v1_cipher_ctx);
    if (ssh->cs_cipher_ctx)
        ssh->cscipher->release_context(ssh->cs_cipher_ctx);
    if (ssh->sc_cipher_ctx)
        ssh->sccipher->release_context(ssh->sc_cipher_ctx);
    if (ssh->cs_mac_ctx)
        ssh->csmac->release_context(ssh->cs_mac_ctx);
    if (ssh->sc_mac_ctx)
        ssh->scmac->release_context(ssh->sc_mac_ctx);
    if (ssh->cs_comp_ctx) {
        // A context without a recorded compression method is released by the zlib functions
        // directly.
        if (ssh->cscomp)
            ssh->cscomp->compress_cleanup(ssh->cs_comp_ctx);
        else
            zlib_compress_cleanup(ssh->cs_comp_ctx);
    }
    if (ssh->sc_comp_ctx) {
        if (ssh->sccomp)
            ssh->sccomp->decompress_cleanup(ssh->sc_comp_ctx);
        else
            zlib_decompress_cleanup(ssh->sc_comp_ctx);
    }
    if (ssh->kex_ctx)
        dh_end(ssh->kex_ctx);
    safe_free(ssh->savedhost);
    if (ssh->channels) {
        while (SshChannel* c = (SshChannel*)sorted_tree_index(ssh->channels, 0)) {
            sorted_tree_delete(ssh->channels, c);
            backend_free_channel(c);
        }
        sorted_tree_free(ssh->channels);
        // The null pointer keeps the ssh_close_connection call further down from walking a freed
        // tree.
        ssh->channels = nullptr;
        ssh->mainchan = nullptr;
    }
    if (ssh->rportfwds) {
        while (void* pf = sorted_tree_index(ssh->rportfwds, 0)) {
            sorted_tree_delete(ssh->rportfwds, pf);
            safe_free(pf);
        }
        sorted_tree_free(ssh->rportfwds);
        ssh->rportfwds = nullptr;
    }
    safe_free(ssh->deferred_send_data);
    safe_free(ssh->x11auth);
    if (ssh->do_ssh_init_state) {
        version_reader_free(ssh->do_ssh_init_state);
        safe_free(ssh->do_ssh_init_state);
    }
    ssh1_free_state(ssh);
    ssh2_kex_free_state(ssh);
    safe_free(ssh->do_ssh2_authconn_state);
    ssh2_userauth_free_state(ssh);
    ssh2_conn_free_state(ssh);
    safe_free(ssh->pktout.data);
    safe_free(ssh->pktin.data);
    if (ssh->held_packets)
        secure_wipe(ssh->held_packets, (size_t)ssh->held_size);
    safe_free(ssh->held_packets);
    if (ssh->kex_queued)
        secure_wipe(ssh->kex_queued, (size_t)ssh->kex_queued_size);
    safe_free(ssh->kex_queued);
    safe_free(ssh->agent_response);
    if (ssh->logctx)
        log_release(ssh->logctx);
    if (ssh->s)
        ssh_close_connection(ssh);
    // The record embeds the configuration copy, so it is wiped as a whole; nothing may read it
    // after this.
    secure_wipe(ssh, sizeof *ssh);
    safe_free(ssh);
}

void ssh_backend_reconfig(void* handle, const SessionConfig* cfg) {
    copy_config(&((SshConnection*)handle)->cfg, cfg);
}

// Tells the session how many bytes are waiting: the recorded socket backlog while throttled, plus
// the main channel's unsent output in SSH-2. With 40000 and 500 the answer is 40500.
int ssh_backend_backlog(void* handle) {
    SshConnection* ssh = (SshConnection*)handle;
    if (!ssh || !ssh->s || !ssh->protocol)
        return 0;
    int n = ssh->throttled_all ? ssh->overall_bufsize : 0;
    if (ssh->version == 2 && ssh->mainchan && ssh->mainchan->closes == 0)
        n += buffer_chain_size(&ssh->mainchan->v2.outbuffer);
    return n;
}

int ssh_backend_send(void* handle, const char* data, int len) {
    SshConnection* ssh = (SshConnection*)handle;
    // Until a protocol handler is set, and after the close, the user's data is discarded and
    // reported as no backlog.
    if (!ssh || !ssh->s || !ssh->protocol)
        return 0;
    ssh->protocol(ssh, (const unsigned char*)data, len, 0);
    return ssh_backend_backlog(ssh);
}

// Only begins the packet: the caller must add the fields of its request type and then call
// ssh2_send_now. The false flag asks the server for no reply.
void ssh_send_main_channel_request(SshConnection* ssh, const char* request) {
    ssh2_packet_init(ssh, 98);  // SSH2_MSG_CHANNEL_REQUEST
    ssh2_packet_add_uint32(ssh, ssh->mainchan ? ssh->mainchan->remoteid : 0);
    ssh2_packet_add_string(ssh, request);
    ssh2_packet_add_bool(ssh, 0);
}

void ssh_window_change(void* handle, int width, int height) {
    SshConnection* ssh = (SshConnection*)handle;
    ssh->term_width = width;
    ssh->term_height = height;
    if (ssh->state == SSH_STATE_SETTING_UP) {
        // The new size is already stored, so several changes during setup lead to a single message
        // from ssh_session_opened with the latest values.
        ssh->size_needed = 1;
        return;
    }
    if (ssh->state != SSH_STATE_SESSION_OPEN || ssh->cfg.NoPTY)
        return;
    if (ssh->version == 1) {
        // SSH-1 takes rows before columns, while SSH-2 below takes columns first: an 80 by 24
        // window is sent as 24, 80 here and as 80, 24 there. The two zeros are the pixel sizes,
        // left unspecified.
        ssh1_send_packet(ssh, 11, PKT_INT, height, PKT_INT, width, PKT_INT, 0, PKT_INT, 0, PKT_END);
    } else if (ssh->mainchan) {
        ssh_send_main_channel_request(ssh, "window-change");
        ssh2_packet_add_uint32(ssh, (uint32_t)width);
        ssh2_packet_add_uint32(ssh, (uint32_t)height);
        ssh2_packet_add_uint32(ssh, 0);
        ssh2_packet_add_uint32(ssh, 0);
        ssh2_send_now(ssh);
    }
}

void ssh_backend_special(void* handle, int code) {
    SshConnection* ssh = (SshConnection*)handle;
    if (code == SPECIAL_EOF) {
        // Nor may it overtake typed bytes still waiting for the window.
        if (ssh->state != SSH_STATE_SESSION_OPEN ||
            (ssh->version == 2 && ssh->mainchan && buffer_chain_size(&ssh->mainchan->v2.outbuffer) > 0)) {
            ssh->eof_needed = 1;
            return;
        }
        if (ssh->version == 1) {
            ssh1_send_packet(ssh, 19, PKT_END);  // SSH1_CMSG_EOF
        } else if (ssh->mainchan) {
            ssh2_packet_init(ssh, 96);  // SSH2_MSG_CHANNEL_EOF
            ssh2_packet_add_uint32(ssh, ssh->mainchan->remoteid);
            ssh2_send_now(ssh);
        }
        ssh_log_eventf(ssh, "Sent EOF message");
    } else if (code == SPECIAL_NOP || code == SPECIAL_PING) {
        if (ssh->state == SSH_STATE_OPENING || ssh->state == SSH_STATE_CLOSED)
            return;
        if (ssh->version == 1) {
            // Some servers cannot cope with the SSH-1 ignore message, so for those nothing is
            // sent.
            if (!(ssh->remote_bugs & BUG_CHOKES_ON_SSH1_IGNORE))
                ssh1_send_packet(ssh, SSH1_MSG_IGNORE, PKT_STR, "", PKT_END);
        } else {
            ssh2_packet_init(ssh, SSH2_MSG_IGNORE);
            ssh2_packet_add_string(ssh, "");
            ssh2_send_now(ssh);
        }
    } else if (code == SPECIAL_BREAK) {
        if (ssh->state == SSH_STATE_OPENING || ssh->state == SSH_STATE_CLOSED)
            return;
        if (ssh->version == 1) {
            ssh_log_eventf(ssh, "Unable to send BREAK signal in SSH1");
        } else if (ssh->mainchan) {
            ssh_send_main_channel_request(ssh, "break");
            // A break length of 0 leaves the duration to the server.
            ssh2_packet_add_uint32(ssh, 0);
            ssh2_send_now(ssh);
        }
    }
}

// Returns null until the version exchange has settled the protocol version, as the list depends on
// it.
const SpecialCommand* ssh_backend_specials(void* handle) {
    SshConnection* ssh = (SshConnection*)handle;
    if (ssh->version == 1)
        return ssh1_specials;
    if (ssh->version == 2)
        return ssh2_specials;
    return nullptr;
}

Socket* ssh_backend_connected(void* handle) {
    return ((SshConnection*)handle)->s;
}

// -1 while connected, and also after a close that brought no exit status
// (the server cut the connection, or the command died of a signal): that
// must not read as a command that ended well.
int ssh_backend_exit_code(void* handle) {
    SshConnection* ssh = (SshConnection*)handle;
    if (ssh->s)
        return -1;
    return ssh->exitcode;
}

int ssh_backend_ready(void* handle) {
    return ((SshConnection*)handle)->send_ok;
}

int ssh_backend_line_mode(void* handle, int option) {
    SshConnection* ssh = (SshConnection*)handle;
    if (option == 1)
        return ssh->echoing;
    if (option == 0)
        return ssh->editing;
    return 0;
}

void ssh_backend_set_ldisc(void* handle, void* ldisc) {
    ((SshConnection*)handle)->ldisc = ldisc;
}

void ssh_backend_set_log(void* handle, void* logctx) {
    ((SshConnection*)handle)->logctx = (LogContext*)logctx;
}

// The session calls this as its own output buffer drains; bufsize is what it still holds.
void ssh_backend_unthrottle(void* handle, int bufsize) {
    SshConnection* ssh = (SshConnection*)handle;
    if (ssh->version == 1) {
        if (ssh->v1_stdout_throttling && bufsize < SSH_MAX_BACKLOG) {
            // Clearing the flag first makes sure that this throttle's single count is given back
            // only once, however often the session calls.
            ssh->v1_stdout_throttling = 0;
            ssh1_adjust_throttle(ssh, -1);
        }
    } else if (ssh->mainchan && ssh->mainchan->closes == 0) {
        // The window offered shrinks by what the session has yet to take: with 4000 bytes pending
        // it is 16384 - 4000 = 12384.
        ssh2_channel_set_window(ssh->mainchan, OUR_V2_WINSIZE - bufsize);
    }
}

}  // namespace

// The entries are positional, so their order must match the members of BackendOps.
const BackendOps ssh_backend = {
    ssh_init,
    ssh_backend_free,
    ssh_backend_reconfig,
    ssh_backend_send,
    ssh_backend_backlog,
    ssh_window_change,
    ssh_backend_special,
    ssh_backend_specials,
    ssh_backend_connected,
    ssh_backend_exit_code,
    ssh_backend_ready,
    ssh_backend_line_mode,
    ssh_backend_set_ldisc,
    ssh_backend_set_log,
    ssh_backend_unthrottle,
    22,
};

// Must run once the state is SSH_STATE_SESSION_OPEN; in an earlier state the two operations would
// only set their flags again.
void ssh_session_opened(SshConnection* ssh) {
    if (ssh->size_needed) {
        ssh->size_needed = 0;
        ssh_backend.size(ssh, ssh->term_width, ssh->term_height);
    }
    if (ssh->eof_needed) {
        // The flag is cleared before the call because the operation sets it again if typed bytes
        // still wait in the main channel.
        ssh->eof_needed = 0;
        ssh_backend.special(ssh, SPECIAL_EOF);
    }
    ssh->send_ok = 1;
}

// Returns 1 if a keepalive was sent and 0 if the connection cannot take one: no record, not SSH-2,
// or no open session.
int ssh_send_keepalive(void* handle) {
    SshConnection* ssh = (SshConnection*)handle;
    if (!ssh || ssh->version != 2 || ssh->state != SSH_STATE_SESSION_OPEN)
        return 0;
    ssh2_packet_init(ssh, SSH2_MSG_GLOBAL_REQUEST);
    ssh2_packet_add_string(ssh, "keepalive@openssh.com");
    // Asking for a reply makes this a real probe: a server that does not know the request still
    // has to answer with a failure, which proves it is alive.
    ssh2_packet_add_bool(ssh, 1);
    ssh2_send_now(ssh);
    ssh->keepalives_pending++;
    return 1;
}
