// The SSH-2 session's main loop: every message of the connection protocol
// that can arrive once channels exist, dispatched by number, and the
// sending of what the channels' windows allow.
#include "transport/ssh2_connection_internal.h"

#include "transport/ssh.h"
#include "transport/ssh_channel.h"
#include "transport/ssh_forward.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "util/sorted_tree.h"

#include <cstdio>
#include <cstring>

namespace {

// A channel still carrying this value has no number from the server yet, so nothing can be
// addressed to it. handle_close treats a CLOSE for such a channel as a protocol error.
constexpr uint32_t NO_REMOTE_ID = 0xFFFFFFFFu;

// The cast holds for X11 and port channels. Callers look at the channel's type first, because an
// agent channel has no socket behind it.
Socket* forward_socket(SshChannel* c) {
    return static_cast<Socket*>(c->forward);
}

// Reads the recipient number, the first field of a channel message, and so moves the packet
// position on. Call it before reading any other field. An unknown number gives null, which each
// caller has to handle.
SshChannel* packet_channel(SshConnection* ssh) {
    return ssh_find_channel(ssh, ssh2_packet_get_uint32(ssh));
}

// For messages whose whole body is the recipient's number: CLOSE, SUCCESS and FAILURE. The number
// is the server's id for the channel, not our localid.
void send_channel_message(SshConnection* ssh, int type, uint32_t remoteid) {
    ssh2_packet_init(ssh, type);
    ssh2_packet_add_uint32(ssh, remoteid);
    ssh2_send_now(ssh);
}

// Charges the bytes to the window we granted, hands them to the channel's local end, and then
// reports them with that end's backlog to ssh2_channel_consumed.
void handle_data(SshConnection* ssh) {
    int type = ssh->pktin.type;
    SshChannel* c = packet_channel(ssh);
    if (!c)
        return;
    // The short circuit matters: the type code is present in extended data alone, and reading it
    // leaves the position at the string for both message types.
    if (type == SSH2_MSG_CHANNEL_EXTENDED_DATA && ssh2_packet_get_uint32(ssh) != SSH2_EXTENDED_DATA_STDERR)
        return;
    const char* data;
    int len;
    ssh2_packet_get_string(ssh, &data, &len);
    if (!data)
        len = 0;
    // A peer that sends beyond the window we gave it breaks the protocol;
    // taking the bytes would wrap our window round to a huge value.
    if (!ssh2_channel_take_data(c, (uint32_t)len)) {
        ssh_protocol_fatal(ssh, "Server sent %d bytes on channel %u beyond its window of %u", len,
                           (unsigned)c->localid, (unsigned)c->v2.locwindow);
        return;
    }
    if (len == 0)
        return;
    // Stays 0 where no local end reports a backlog, as with an agent channel or one whose socket
    // is gone. The bytes then count as fully consumed.
    int backlog = 0;
    switch (c->type) {
    case CHAN_MAINSESSION:
        backlog = session_deliver_data(ssh->plug.session, type == SSH2_MSG_CHANNEL_EXTENDED_DATA, data, len);
        break;
    case CHAN_X11:
        if (c->forward)
            backlog = x11_send_data(forward_socket(c), data, len);
        break;
    case CHAN_SOCKDATA:
        if (c->forward)
            backlog = port_forward_send(forward_socket(c), data, len);
        break;
    case CHAN_AGENT:
        // Once our side has begun to close, further agent bytes are dropped. A false return means
        // that the message being collected is too long, and this ends the channel but not the
        // connection.
        if (c->closes == 0 && !ssh2_agent_channel_data(c, (const unsigned char*)data, len, agent_request)) {
            ssh_log_eventf(ssh, "Forwarded agent message too long; closing its channel");
            ssh_forwarding_closed(c);
        }
        break;
    default:  // an unconfirmed port channel: nowhere to go
        break;
    }
    // Delivering the data can end the connection, after which c must not be touched.
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    ssh2_channel_consumed(c, backlog);
}

// The server is done with a forwarded channel (its EOF or its CLOSE): the
// local end closes and our side of the channel with it. The main session
// and an unconfirmed port channel have nothing to close here. The local end
// may be gone already: the closing functions take a null socket.
void close_forwarded_channel(SshChannel* c) {
    switch (c->type) {
    case CHAN_X11:
        x11_close_connection(forward_socket(c));
        break;
    case CHAN_SOCKDATA:
        port_forward_close(forward_socket(c));
        break;
    // No socket to close, but the channel itself still has to be closed below.
    case CHAN_AGENT:
        break;
    default:
        return;
    }
    ssh_forwarding_closed(c);
}

// An EOF on a forwarded channel closes it in both directions; there is no half-closed state. For
// the main session it has no effect, and an unknown channel is ignored.
void handle_eof(SshConnection* ssh) {
    SshChannel* c = packet_channel(ssh);
    if (c)
        close_forwarded_channel(c);
}

// Reads the number itself rather than through packet_channel, since the error text needs it even
// when no channel matches.
void handle_close(SshConnection* ssh) {
    uint32_t id = ssh2_packet_get_uint32(ssh);
    SshChannel* c = ssh_find_channel(ssh, id);
    if (!c || c->remoteid == NO_REMOTE_ID) {
        ssh_protocol_fatal(ssh, "Received CHANNEL_CLOSE for %s channel %d\n", c ? "half-open" : "nonexistent",
                           (int)id);
        return;
    }
    close_forwarded_channel(c);
    // Closing the local end may have ended the connection, and the channel may have gone with it.
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    // Each side must send a CLOSE. close_forwarded_channel leaves the main session alone, so this
    // is where its CLOSE is answered; a nonzero count means our side has already begun closing.
    if (c->closes == 0)
        send_channel_message(ssh, SSH2_MSG_CHANNEL_CLOSE, c->remoteid);
    // The socket was closed above, so the stale pointer must not reach ssh_channel_destroy.
    c->forward = nullptr;
    ssh_channel_destroy(ssh, c);
    if (sorted_tree_count(ssh->channels) == 0) {
        ssh_log_eventf(ssh, "All channels closed. Disconnecting");
        ssh_close_connection(ssh);
    }
}

// Sets the flag and does not clear it, so the caller has to initialise it. The sending itself is
// left to ssh2_session_send_pending.
void handle_window_adjust(SshConnection* ssh, bool* data_to_send) {
    SshChannel* c = packet_channel(ssh);
    if (c && c->closes == 0) {
        ssh2_channel_grow_remote(c, ssh2_packet_get_uint32(ssh));
        *data_to_send = true;
    }
}

// A maximum packet of 0 would let nothing through and spin the sender.
bool valid_max_packet(SshConnection* ssh, uint32_t maxpkt, uint32_t localid) {
    if (maxpkt != 0)
        return true;
    ssh_protocol_fatal(ssh, "Server gave channel %u a maximum packet size of 0", (unsigned)localid);
    return false;
}

// The server accepted a port channel that we asked for. Its fields come in a fixed order: the
// server's id, its window, its maximum packet. A confirmation for a channel in any other state is
// ignored.
void handle_open_confirmation(SshConnection* ssh) {
    SshChannel* c = packet_channel(ssh);
    if (!c || c->type != CHAN_SOCKDATA_DORMANT)
        return;
    c->remoteid = ssh2_packet_get_uint32(ssh);
    c->v2.remwindow = ssh2_packet_get_uint32(ssh);
    c->v2.remmaxpkt = ssh2_packet_get_uint32(ssh);
    if (!valid_max_packet(ssh, c->v2.remmaxpkt, c->localid))
        return;
    // The type changes before port_forward_confirm runs, so whatever that call sends finds an open
    // channel. From here on ssh2_session_send_pending no longer skips it.
    c->type = CHAN_SOCKDATA;
    if (c->forward)
        port_forward_confirm(forward_socket(c));
    if (ssh->state == SSH_STATE_CLOSED)
        return;
    // The local end closed while the server's answer was outstanding. No CLOSE could be sent then
    // for lack of a remote id, so it goes out now.
    if (c->closes != 0)
        send_channel_message(ssh, SSH2_MSG_CHANNEL_CLOSE, c->remoteid);
}

void handle_open_failure(SshConnection* ssh) {
    SshChannel* c = packet_channel(ssh);
    if (!c || c->type != CHAN_SOCKDATA_DORMANT)
        return;
    ssh_log_eventf(ssh, "Forwarded connection refused by server");
    Socket* s = forward_socket(c);
    // The link is cut before the socket closes, so that the channel does not point at a dead
    // socket when it is destroyed.
    c->forward = nullptr;
    port_forward_close(s);
    ssh_channel_destroy(ssh, c);
}

// The one request acted on is "exit-status" on the main channel. Any other gets a FAILURE if the
// server wants a reply, and silence if not.
void handle_channel_request(SshConnection* ssh) {
    uint32_t id = ssh2_packet_get_uint32(ssh);
    SshChannel* c = ssh_find_channel(ssh, id);
    const char* name;
    int namelen;
    ssh2_packet_get_string(ssh, &name, &namelen);
    if (!name)
        namelen = 0;
    int want_reply = ssh2_packet_get_bool(ssh);
    if (!c) {
        char text[100];
        std::snprintf(text, sizeof text, "Received channel request for nonexistent channel %d", (int)id);
        ssh_log_eventf(ssh, "%s", text);
        ssh2_packet_init(ssh, SSH2_MSG_DISCONNECT);
        ssh2_packet_add_uint32(ssh, SSH2_DISCONNECT_BY_APPLICATION);
        ssh2_packet_add_string(ssh, text);
        ssh2_packet_add_string(ssh, "en");
        ssh2_send_now(ssh);
        // Closed before the report, which may raise the session's exception.
        ssh_close_connection(ssh);
        session_fatal_printf(ssh->plug.session, "%s", text);
        return;
    }
    // The name is counted, not terminated, so its length is compared first; 11 is the length of
    // "exit-status". A null name has length 0 and stops there.
    if (c == ssh->mainchan && namelen == 11 && std::memcmp(name, "exit-status", 11) == 0) {
        // The status travels unsigned and is kept signed: 0xFFFFFFFF is stored as -1.
        ssh->exitcode = (int32_t)ssh2_packet_get_uint32(ssh);
        ssh_log_eventf(ssh, "Server sent command exit status %d", (int)ssh->exitcode);
        if (want_reply)
            send_channel_message(ssh, SSH2_MSG_CHANNEL_SUCCESS, c->remoteid);
    } else if (want_reply) {
        send_channel_message(ssh, SSH2_MSG_CHANNEL_FAILURE, c->remoteid);
    }
}

// Every global request is refused, whatever its name. The name is read just to reach the reply
// flag behind it.
void handle_global_request(SshConnection* ssh) {
    const char* name;
    int namelen;
    ssh2_packet_get_string(ssh, &name, &namelen);
    if (ssh2_packet_get_bool(ssh)) {
        ssh2_packet_init(ssh, SSH2_MSG_REQUEST_FAILURE);
        ssh2_send_now(ssh);
    }
}

// Compares a counted packet string with a C string. Both length and bytes must agree, so "x11"
// does not match a longer name that begins with it.
bool name_is(const char* name, int len, const char* want) {
    return name && len == (int)std::strlen(want) && std::memcmp(name, want, (size_t)len) == 0;
}

// A channel the server opens towards us. Returns the refusal text, or null
// when the channel was taken (its type set).
const char* accept_server_channel(SshConnection* ssh, SshChannel* c, const char* type, int typelen) {
    if (name_is(type, typelen, "x11")) {
        const char* addr;
        int addrlen;
        ssh2_packet_get_string(ssh, &addr, &addrlen);
        // The address in the packet is not terminated; the copy is, and it is freed below whether
        // or not the open succeeds.
        char* peer = addr ? dup_printf("%.*s", addrlen, addr) : nullptr;
        int peerport = (int)ssh2_packet_get_uint32(ssh);
        const char* refusal = nullptr;
        if (!ssh2_conn_state(ssh)->x11_enabled) {
            refusal = "X11 forwarding is not enabled";
        } else {
            Socket* s = nullptr;
            // A non-null result is the error. The server is told a fixed text instead of that
            // result.
            if (x11_open(&s, ssh->cfg.X11Display, c, static_cast<X11Cookie*>(ssh->x11auth), peer, peerport,
                         &ssh->cfg)) {
                refusal = "Unable to open an X11 connection";
            } else {
                c->forward = s;
                c->type = CHAN_X11;
            }
        }
        safe_free(peer);
        return refusal;
    }
    if (name_is(type, typelen, "forwarded-tcpip")) {
        const char* dummy;
        int dummylen;
        ssh2_packet_get_string(ssh, &dummy, &dummylen);  // the address connected to
        // The lookup key carries the port alone; the address the server names is read past.
        // Without a tree no port can match, and the channel is refused.
        RemoteForwarding key{};
        key.sport = (int)ssh2_packet_get_uint32(ssh);
        ssh2_packet_get_string(ssh, &dummy, &dummylen);  // originator address
        ssh2_packet_get_uint32(ssh);                     // and port
        RemoteForwarding* pf = ssh->rportfwds ? static_cast<RemoteForwarding*>(sorted_tree_find(
                                                    ssh->rportfwds, &key, ssh2_remote_forward_compare))
                                              : nullptr;
        if (!pf)
            return "Remote port is not recognised";
        Socket* s = nullptr;
        // Returns null on success and an error text otherwise. The server gets a general refusal
        // while the details stay in the local log.
        const char* err = port_forward_open(&s, pf->dhost, pf->dport, c, &ssh->cfg);
        ssh_log_eventf(ssh, "Received remote port open request for %s:%d", pf->dhost, pf->dport);
        if (err) {
            ssh_log_eventf(ssh, "Port open failed: %s", err);
            return "Port open failed";
        }
        ssh_log_eventf(ssh, "Forwarded port opened successfully");
        c->forward = s;
        c->type = CHAN_SOCKDATA;
        return nullptr;
    }
    if (name_is(type, typelen, SSH2_AGENT_CHANNEL_TYPE)) {
        if (!ssh->agentfwd_enabled)
            return "Agent forwarding is not enabled";
        // No local connection is opened here: handle_data collects the messages and passes them to
        // agent_request.
        c->type = CHAN_AGENT;
        return nullptr;
    }
    return "Unsupported channel type requested";
}

// Builds the record, lets accept_server_channel read the type's own fields from the rest of the
// packet, and then confirms or refuses. Until the record enters the tree nothing else owns it, so
// both early exits free it.
void handle_channel_open(SshConnection* ssh) {
    const char* type;
    int typelen;
    ssh2_packet_get_string(ssh, &type, &typelen);
    uint32_t remoteid = ssh2_packet_get_uint32(ssh);
    uint32_t window = ssh2_packet_get_uint32(ssh);
    uint32_t maxpkt = ssh2_packet_get_uint32(ssh);

    SshChannel* c = static_cast<SshChannel*>(safe_malloc(sizeof(SshChannel)));
    std::memset(c, 0, sizeof *c);
    c->ssh = ssh;
    c->remoteid = remoteid;
    buffer_chain_init(&c->v2.outbuffer);
    // The id is fixed before the forwarding code sees the channel.
    c->localid = ssh_alloc_channel_id(ssh);
    // The packet size is checked first, so that no local connection is opened for a channel that
    // will be refused anyway.
    const char* refusal =
        maxpkt == 0 ? "Maximum packet size of 0 is not usable" : accept_server_channel(ssh, c, type, typelen);
    if (ssh->state == SSH_STATE_CLOSED) {
        ssh_channel_free(c);
        return;
    }
    if (refusal) {
        ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_OPEN_FAILURE);
        // The refusal carries the server's number; our own id was never announced.
        ssh2_packet_add_uint32(ssh, remoteid);
        ssh2_packet_add_uint32(ssh, SSH2_OPEN_CONNECT_FAILED);
        ssh2_packet_add_string(ssh, refusal);
        ssh2_packet_add_string(ssh, "en");
        ssh2_send_now(ssh);
        ssh_channel_free(c);
        return;
    }
    c->closes = 0;
    // Must equal the window announced in the confirmation below, since incoming data is checked
    // against this field.
    c->v2.locwindow = SSH2_OUR_WINDOW;
    c->v2.remwindow = window;
    c->v2.remmaxpkt = maxpkt;
    sorted_tree_add(ssh_channel_tree(ssh), c);
    ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_OPEN_CONFIRMATION);
    ssh2_packet_add_uint32(ssh, c->remoteid);
    ssh2_packet_add_uint32(ssh, c->localid);
    ssh2_packet_add_uint32(ssh, SSH2_OUR_WINDOW);
    ssh2_packet_add_uint32(ssh, SSH2_OUR_MAX_PACKET);
    ssh2_send_now(ssh);
}

}  // namespace

// True means that the message was recognised, not that the session survived: a handler may have
// closed the connection, so the caller must check ssh->state.
bool ssh2_session_dispatch(SshConnection* ssh, bool* data_to_send) {
    switch (ssh->pktin.type) {
    case SSH2_MSG_CHANNEL_DATA:
    case SSH2_MSG_CHANNEL_EXTENDED_DATA:
        handle_data(ssh);
        return true;
    case SSH2_MSG_CHANNEL_EOF:
        handle_eof(ssh);
        return true;
    case SSH2_MSG_CHANNEL_CLOSE:
        handle_close(ssh);
        return true;
    case SSH2_MSG_CHANNEL_WINDOW_ADJUST:
        handle_window_adjust(ssh, data_to_send);
        return true;
    case SSH2_MSG_CHANNEL_OPEN_CONFIRMATION:
        handle_open_confirmation(ssh);
        return true;
    case SSH2_MSG_CHANNEL_OPEN_FAILURE:
        handle_open_failure(ssh);
        return true;
    case SSH2_MSG_CHANNEL_REQUEST:
        handle_channel_request(ssh);
        return true;
    case SSH2_MSG_GLOBAL_REQUEST:
        handle_global_request(ssh);
        return true;
    case SSH2_MSG_CHANNEL_OPEN:
        handle_channel_open(ssh);
        return true;
    case SSH2_MSG_REQUEST_SUCCESS:
    case SSH2_MSG_REQUEST_FAILURE:
        // The answer to a keep-alive request; any other is unexpected.
        if (ssh->keepalives_pending <= 0)
            return false;
        ssh->keepalives_pending--;
        return true;
    default:
        return false;
    }
}

// Queues the bytes without sending them; ssh2_session_send_pending sends what the server's window
// allows.
void ssh2_session_user_input(SshConnection* ssh, const unsigned char* data, int len) {
    // Once the main channel has closed there is nowhere for typed bytes to go.
    if (ssh->mainchan && ssh->mainchan->closes == 0 && len > 0)
        buffer_chain_add(&ssh->mainchan->v2.outbuffer, data, len);
}

void ssh2_session_send_pending(SshConnection* ssh, bool include_main) {
    if (!ssh->channels)
        return;
    // The state is tested on every turn because a send may close the connection. An index past the
    // last channel gives null and ends the walk.
    for (int i = 0; ssh->state != SSH_STATE_CLOSED; i++) {
        SshChannel* c = static_cast<SshChannel*>(sorted_tree_index(ssh->channels, i));
        if (!c)
            break;
        // An unconfirmed port channel has neither a remote id nor a window to send within.
        if (c->closes != 0 || c->type == CHAN_SOCKDATA_DORMANT || (c == ssh->mainchan && !include_main))
            continue;
        int left = ssh2_channel_try_send(c);
        // The EOF waits until the main channel's queue is empty, or it would overtake typed data.
        // The flag is cleared first so that the EOF is not sent twice.
        if (c == ssh->mainchan && left == 0 && ssh->eof_needed && ssh->state == SSH_STATE_SESSION_OPEN) {
            ssh->eof_needed = 0;
            ssh_backend.special(ssh, SPECIAL_EOF);
        }
        // With the queue drained, the local socket may be read again. While bytes remain queued it
        // is not resumed, which bounds what piles up here.
        if (left == 0 && c->forward) {
            if (c->type == CHAN_X11)
                x11_resume(forward_socket(c));
            else if (c->type == CHAN_SOCKDATA)
                port_forward_resume(forward_socket(c));
        }
    }
}
