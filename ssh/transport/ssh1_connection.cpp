// The SSH-1 connection: the login, the session's set-up requests in their
// fixed order (agent forwarding, X11 forwarding, port forwardings,
// pseudo-terminal, compression, shell or command), then the session loop
// that carries the user's input, the server's output and exit status, and
// the forwarded channels. A resumable routine fed one event per call.
#include "transport/ssh1.h"

#include "transport/ssh.h"
#include "transport/ssh_channel.h"
#include "transport/ssh_forward.h"
#include "transport/ssh_packet.h"
#include "transport/ssh_zlib.h"
#include "transport/x11_forward.h"

#include "crypto/random_pool.h"
#include "net/agent.h"
#include "net/network.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "util/sorted_tree.h"
#include "util/byte_order.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Where the next call of ssh1_handle_input resumes. Each _REPLY point means that one request is
// out and the next packet must be its answer. A point added before C_SESSION shifts the numbers
// and stops the build at the assertion below, since the header publishes 7 and 8.
enum {
    C_START = SSH1_CONN_START,
    C_LOGIN,
    C_AGENT_REPLY,
    C_X11_REPLY,
    C_RFWD_REPLY,
    C_PTY_REPLY,
    C_COMPRESSION_REPLY,
    C_SESSION,
    C_DONE,
};
static_assert((int)C_SESSION == (int)SSH1_CONN_SESSION && (int)C_DONE == (int)SSH1_CONN_DONE, "resume points");

// Login and connection share one block, made here zeroed on first use, so x11_enabled starts false
// and the forwarding cursor null. The returned pointer is to a part of that block and must not be
// freed by itself.
Ssh1ConnState* conn_state(SshConnection* ssh) {
    if (!ssh->do_ssh1_login_state) {
        Ssh1State* st = (Ssh1State*)safe_malloc(sizeof(Ssh1State));
        std::memset(st, 0, sizeof *st);
        ssh->do_ssh1_login_state = st;
    }
    return &((Ssh1State*)ssh->do_ssh1_login_state)->conn;
}

// The resume point moves to C_DONE first because the front end may throw from inside
// ssh_protocol_fatal; input that comes later then lands in the default case and is dropped.
// Callers must return at once afterwards.
void fail(SshConnection* ssh, const char* text) {
    ssh->do_ssh1_connection_crstate = C_DONE;
    ssh_protocol_fatal(ssh, "%s", text);
}

// Bounded reading of a packet body.
struct Reader {
    const unsigned char* p;
    int left;
    // Never cleared, so a caller may read several fields and test it once before using them.
    bool bad = false;
    explicit Reader(const SshPacket& pkt) : p(pkt.body), left(pkt.length) {}
    uint32_t u32() {
        if (left < 4) {
            bad = true;
            return 0;
        }
        uint32_t v = get_be32(p);
        p += 4;
        left -= 4;
        return v;
    }
    // A string: pointer and length, or null when it runs past the packet.
    const unsigned char* str(int* len) {
        uint32_t n = u32();
        // The comparison is unsigned, so a length such as 0xFFFFFFFF is refused instead of turning
        // negative. With 10 bytes in the body and a length of 7, 6 are left and the result is
        // null. On success the pointer leads into the packet itself, with no ending zero added.
        if (bad || n > (uint32_t)left) {
            bad = true;
            *len = 0;
            return nullptr;
        }
        const unsigned char* s = p;
        p += n;
        left -= (int)n;
        *len = (int)n;
        return s;
    }
};

// A channel the server opens towards us; it joins the tree once it is
// confirmed.
SshChannel* new_channel(SshConnection* ssh, int type, uint32_t remoteid) {
    SshChannel* c = (SshChannel*)safe_malloc(sizeof(SshChannel));
    // Later code counts on these zeros: no close sent or received, no local socket, no throttling.
    std::memset(c, 0, sizeof *c);
    c->ssh = ssh;
    c->type = type;
    c->remoteid = remoteid;
    c->localid = ssh_alloc_channel_id(ssh);
    buffer_chain_init(&c->v2.outbuffer);
    return c;
}

// Closes the local end of a channel and frees the record, which must not
// be in the tree.
void free_channel(SshChannel* c) {
    ssh_channel_close_forward(c);
    ssh_channel_free(c);
}

void confirm_channel(SshConnection* ssh, SshChannel* c) {
    // In the tree first, so that packets naming localid find the channel. The server's own number
    // leads in the message, and ours tells it what to put in later packets.
    sorted_tree_add(ssh_channel_tree(ssh), c);
    ssh1_send_packet(ssh, SSH1_MSG_CHANNEL_OPEN_CONFIRMATION, PKT_INT, c->remoteid, PKT_INT, c->localid, PKT_END);
}

void refuse_open(SshConnection* ssh, uint32_t remoteid) {
    ssh1_send_packet(ssh, SSH1_MSG_CHANNEL_OPEN_FAILURE, PKT_INT, remoteid, PKT_END);
}

void throttle_channel(SshConnection* ssh, SshChannel* c, int backlog) {
    // The flag lets a channel add to the connection-wide count only once, however many packets
    // arrive while it is behind. A backlog of 32768 is still accepted; 32769 throttles.
    if (backlog > SSH1_BUFFER_LIMIT && !c->v1.throttling) {
        c->v1.throttling = 1;
        ssh1_adjust_throttle(ssh, 1);
    }
}

// Bytes of a forwarded agent channel: whole messages go to the agent, its
// answers straight back.
void agent_channel_data(SshConnection* ssh, SshChannel* c, const unsigned char* p, int len) {
    if (c->closes)
        return;
    while (len > 0) {
        SshAgentCollect* a = nullptr;
        uint32_t announced = 0;
        // Takes bytes by moving p and len on, so one packet may hold several messages and a
        // message may span packets; on a partial one there is nothing left to do until more data
        // comes. A completed message is ours to free.
        AgentCollectResult r = ssh_agent_collect(c, &p, &len, &a, &announced);
        if (r == AGENT_COLLECT_PARTIAL)
            return;
        if (r == AGENT_COLLECT_TOO_LARGE) {
            ssh_log_eventf(ssh, "Forwarded agent message of %u bytes refused", (unsigned)announced);
            // Bit 1 records our CLOSE. The channel stays in the tree until the closing exchange in
            // session_packet is finished.
            c->closes |= 1;
            ssh1_send_packet(ssh, SSH1_MSG_CHANNEL_CLOSE, PKT_INT, c->remoteid, PKT_END);
            return;
        }
        // The agent answers before the call returns; no answer sends the
        // agent's failure message instead.
        unsigned char* reply = nullptr;
        int replylen = 0;
        agent_request(a->message(), (int)a->totallen, &reply, &replylen, nullptr, nullptr);
        safe_free(a);
        ssh_agent_reply(c, reply, replylen);
        // Sending the answer can close the connection, which closes its channels too, so c must
        // not be used again.
        if (ssh->state == SSH_STATE_CLOSED)
            return;
    }
}

// Reads the next entry of the forwarding list into the state; false at the
// end of the list.
bool next_forwarding(Ssh1ConnState* st, char* type, char* saddr, bool* has_saddr) {
    const char* p = st->fwd_cursor;
    if (!p || !*p)
        return false;
    *type = *p++;
    // Source: [address:]port, up to a tab (L, R) or the end (D).
    char source[256];
    int n = 0;
    while (*p && *p != '\t') {
        // Longer text is cut at 255 bytes to leave room for the zero, but p still moves on, so the
        // parse stays in step.
        if (n < 255)
            source[n++] = *p;
        p++;
    }
    source[n] = '\0';
    if (*p == '\t')
        p++;
    // The last colon separates the port, so an address with colons stays whole: "::1:8080" is
    // address ::1 and port 8080.
    const char* colon = std::strrchr(source, ':');
    *has_saddr = colon != nullptr;
    if (colon) {
        std::snprintf(saddr, 256, "%.*s", (int)(colon - source), source);
        std::snprintf(st->fwd_sport, sizeof st->fwd_sport, "%s", colon + 1);
    } else {
        saddr[0] = '\0';
        std::snprintf(st->fwd_sport, sizeof st->fwd_sport, "%s", source);
    }
    st->fwd_host[0] = st->fwd_dport[0] = '\0';
    if (*type != 'D') {
        n = 0;
        while (*p && *p != ':') {
            if (n < 255)
                st->fwd_host[n++] = *p;
            p++;
        }
        st->fwd_host[n] = '\0';
        if (*p == ':')
            p++;
        n = 0;
        while (*p) {
            if (n < 255)
                st->fwd_dport[n++] = *p;
            p++;
        }
        st->fwd_dport[n] = '\0';
    }
    while (*p)
        p++;
    // Past the entry's own zero byte, which leaves the cursor on the next entry or on the empty
    // one that ends the list.
    st->fwd_cursor = p + 1;
    return true;
}

int port_number(const char* text) {
    // Digits are converted directly and anything else, empty text included, goes to the service
    // lookup. The caller takes 0 as failure, so a literal "0" is turned down as well.
    if (*text && std::strspn(text, "0123456789") == std::strlen(text))
        return std::atoi(text);
    return lookup_service_port(text);
}

bool is_number(const char* text) {
    return *text && std::strspn(text, "0123456789") == std::strlen(text);
}

void start_compression(SshConnection* ssh) {
    ssh->cs_comp_ctx = zlib_compress_init();
    ssh_log_eventf(ssh, "Initialised zlib (RFC1950) compression");
    ssh->sc_comp_ctx = zlib_decompress_init();
    ssh_log_eventf(ssh, "Initialised zlib (RFC1950) decompression");
    ssh->v1_compressing = 1;
}

void start_command(SshConnection* ssh) {
    // The record's own text: its pointer field may point into the copy the
    // settings were loaded into.
    const char* cmd = ssh->cfg.RemoteCommand;
    if (ssh->cfg.SshSubsystem && ssh->cfg.FallbackCommandPtr) {
        // SSH-1 has no named services: the fallback command stands in.
        cmd = ssh->cfg.FallbackCommandPtr;
    }
    if (*cmd)
        ssh1_send_packet(ssh, SSH1_CMSG_EXEC_CMD, PKT_STR, cmd, PKT_END);
    else
        ssh1_send_packet(ssh, SSH1_CMSG_EXEC_SHELL, PKT_END);
    ssh_log_eventf(ssh, "Started session");
    ssh->state = SSH_STATE_SESSION_OPEN;
    ssh_session_opened(ssh);
    ssh_channel_tree(ssh);
}

// Handles one packet of the running session. The fields are read through the bounded reader and
// checked before they are used, and a malformed packet ends the connection through fail. Calls
// that deliver data can close the connection or remove a channel, so the state is tested again
// before the connection or the channel is touched after them.
void session_packet(SshConnection* ssh) {
    SshPacket& pkt = ssh->pktin;
    Reader r(pkt);
    switch (pkt.type) {
    case SSH1_SMSG_STDOUT_DATA:
    case SSH1_SMSG_STDERR_DATA: {
        int len;
        const unsigned char* data = r.str(&len);
        if (!data) {
            fail(ssh, "Received data packet with bogus string length");
            return;
        }
        int backlog = session_deliver_data(ssh->plug.session, pkt.type == SSH1_SMSG_STDERR_DATA, (const char*)data,
                                           len);
        if (ssh->state == SSH_STATE_CLOSED)
            return;
        // The session's output holds one share in the same throttle count as the channels; the
        // flag keeps a second large packet from adding another.
        if (backlog > SSH1_BUFFER_LIMIT && !ssh->v1_stdout_throttling) {
            ssh->v1_stdout_throttling = 1;
            ssh1_adjust_throttle(ssh, 1);
        }
        return;
    }
    case SSH1_SMSG_X11_OPEN: {
        uint32_t remoteid = r.u32();
        if (r.bad) {
            fail(ssh, "Received truncated X11 open request");
            return;
        }
        ssh_log_eventf(ssh, "Received X11 connect request");
        // Accepted only when the server agreed to our X11 request and a cookie exists; an open
        // that comes without them is refused, and the session goes on.
        if (!conn_state(ssh)->x11_enabled || !ssh->x11auth) {
            refuse_open(ssh, remoteid);
            ssh_log_eventf(ssh, "Rejected X11 connect request");
            return;
        }
        SshChannel* c = new_channel(ssh, CHAN_X11, remoteid);
        // SSH-1 does not say where the X client is: no peer address.
        Socket* s = nullptr;
        if (x11_open(&s, ssh->cfg.X11Display, c, (X11Cookie*)ssh->x11auth, nullptr, -1, &ssh->cfg)) {
            ssh_log_eventf(ssh, "opening X11 forward connection failed");
            free_channel(c);
            refuse_open(ssh, remoteid);
            return;
        }
        c->forward = s;
        ssh_log_eventf(ssh, "opening X11 forward connection succeeded");
        confirm_channel(ssh, c);
        ssh_log_eventf(ssh, "Opened X11 forward channel");
        return;
    }
    case SSH1_SMSG_AGENT_OPEN: {
        uint32_t remoteid = r.u32();
        if (r.bad) {
            fail(ssh, "Received truncated agent open request");
            return;
        }
        if (!ssh->agentfwd_enabled) {
            refuse_open(ssh, remoteid);
            return;
        }
        SshChannel* c = new_channel(ssh, CHAN_AGENT, remoteid);
        confirm_channel(ssh, c);
        return;
    }
    case SSH1_MSG_PORT_OPEN: {
        uint32_t remoteid = r.u32();
        int hostlen;
        const unsigned char* host = r.str(&hostlen);
        uint32_t port = r.u32();
        if (r.bad) {
            fail(ssh, "Received truncated port open request");
            return;
        }
        RemoteForwarding key{};
        // The name in the packet has no ending zero, so the precision bounds the copy, at 255
        // bytes at most.
        std::snprintf(key.dhost, sizeof key.dhost, "%.*s", hostlen < 255 ? hostlen : 255, (const char*)host);
        key.dport = (int)port;
        // Only destinations that walk_forwardings entered in rportfwds are connected to. After a
        // request for web:80, an open for web:81 finds no entry and is refused.
        if (!ssh->rportfwds || !sorted_tree_find(ssh->rportfwds, &key, ssh1_remote_forward_compare)) {
            ssh_log_eventf(ssh, "Rejected remote port open request for %s:%d", key.dhost, key.dport);
            refuse_open(ssh, remoteid);
            return;
        }
        ssh_log_eventf(ssh, "Received remote port open request for %s:%d", key.dhost, key.dport);
        SshChannel* c = new_channel(ssh, CHAN_SOCKDATA, remoteid);
        Socket* s = nullptr;
        // Connects before confirming, so a failure can still be reported as a refused open. On an
        // error port_forward_open has already freed its own record and s stays null.
        if (const char* err = port_forward_open(&s, key.dhost, key.dport, c, &ssh->cfg)) {
            ssh_log_eventf(ssh, "Port open failed: %s", err);
            free_channel(c);
            refuse_open(ssh, remoteid);
            return;
        }
        c->forward = s;
        confirm_channel(ssh, c);
        ssh_log_eventf(ssh, "Forwarded port opened successfully");
        return;
    }
    case SSH1_MSG_CHANNEL_OPEN_CONFIRMATION: {
        uint32_t localid = r.u32();
        uint32_t remoteid = r.u32();
        if (r.bad) {
            fail(ssh, "Received truncated channel open confirmation");
            return;
        }
        SshChannel* c = ssh_find_channel(ssh, localid);
        if (!c || c->type != CHAN_SOCKDATA_DORMANT)
            return;
        c->remoteid = remoteid;
        c->type = CHAN_SOCKDATA;
        c->v1.throttling = 0;
        // Needs remoteid and type set beforehand: it sends the client bytes kept so far, and they
        // go out under the server's channel number.
        port_forward_confirm((Socket*)c->forward);
        if (ssh->state == SSH_STATE_CLOSED)
            return;
        if (c->closes) {
            // Closed on our side before the server confirmed it.
            ssh1_send_packet(ssh, SSH1_MSG_CHANNEL_CLOSE, PKT_INT, c->remoteid, PKT_END);
        }
        return;
    }
    case SSH1_MSG_CHANNEL_OPEN_FAILURE: {
        uint32_t localid = r.u32();
        if (r.bad) {
            fail(ssh, "Received truncated channel open failure");
            return;
        }
        SshChannel* c = ssh_find_channel(ssh, localid);
        if (c && c->type == CHAN_SOCKDATA_DORMANT) {
            ssh_log_eventf(ssh, "Forwarded connection refused by server");
            sorted_tree_delete(ssh->channels, c);
            free_channel(c);
        }
        return;
    }
    case SSH1_MSG_CHANNEL_CLOSE:
    case SSH1_MSG_CHANNEL_CLOSE_CONFIRMATION: {
        uint32_t localid = r.u32();
        if (r.bad) {
            fail(ssh, "Received truncated channel close");
            return;
        }
        const bool confirmation = pkt.type == SSH1_MSG_CHANNEL_CLOSE_CONFIRMATION;
        SshChannel* c = ssh_find_channel(ssh, localid);
        // A remote id of 0xFFFFFFFF marks a channel that the server has not confirmed yet, so a
        // close for it is as fatal as one for an unknown channel.
        if (!c || c->remoteid == 0xFFFFFFFFu) {
            ssh->do_ssh1_connection_crstate = C_DONE;
            ssh_protocol_fatal(ssh, "Received CHANNEL_CLOSE%s for %s channel %d\n", confirmation ? "_CONFIRMATION" : "",
                               c ? "half-open" : "nonexistent", (int)localid);
            return;
        }
        // closes collects four bits: 1 CLOSE sent, 2 CONFIRMATION sent, 4 CLOSE received, 8
        // CONFIRMATION received. When the server closes first, its CLOSE makes 4 and our answer 5;
        // its CONFIRMATION then makes 13 and our answer 15, and the channel is freed.
        const int k = confirmation ? 2 : 1;
        // Nonzero means that the closing had already begun, on our side or through an earlier
        // packet, so the local end is shut here only when this packet starts it.
        if (c->closes == 0) {
            if (c->type == CHAN_X11) {
                ssh_log_eventf(ssh, "Forwarded X11 connection terminated");
            } else if (c->type == CHAN_SOCKDATA) {
                ssh_log_eventf(ssh, "Forwarded port closed");
            }
            ssh_channel_close_forward(c);
        }
        c->closes |= k << 2;  // received
        if (!(c->closes & k)) {
            ssh1_send_packet(ssh, pkt.type, PKT_INT, c->remoteid, PKT_END);
            c->closes |= k;  // sent
        }
        if (c->closes == 15) {
            sorted_tree_delete(ssh->channels, c);
            free_channel(c);
        }
        return;
    }
    case SSH1_MSG_CHANNEL_DATA: {
        uint32_t localid = r.u32();
        int len;
        const unsigned char* data = r.str(&len);
        if (r.bad) {
            fail(ssh, "Received channel data packet with bogus string length");
            return;
        }
        SshChannel* c = ssh_find_channel(ssh, localid);
        if (!c)
            return;
        int backlog = 0;
        // A type without a case, such as a channel still dormant, drops the data. Agent data
        // leaves the backlog at 0, since its answers are sent back from inside the call.
        switch (c->type) {
        case CHAN_X11:
            backlog = x11_send_data((Socket*)c->forward, (const char*)data, len);
            break;
        case CHAN_SOCKDATA:
            backlog = port_forward_send((Socket*)c->forward, (const char*)data, len);
            break;
        case CHAN_AGENT:
            agent_channel_data(ssh, c, data, len);
            break;
        }
        // The local end may have closed the connection meanwhile (a
        // refused X client, a failed write).
        if (ssh->state == SSH_STATE_CLOSED || !ssh_find_channel(ssh, localid))
            return;
        throttle_channel(ssh, c, backlog);
        return;
    }
    case SSH1_SMSG_SUCCESS:
    case SSH1_SMSG_FAILURE:
        return;
    case SSH1_SMSG_EXIT_STATUS: {
        uint32_t status = r.u32();
        if (r.bad) {
            fail(ssh, "Received truncated exit status");
            return;
        }
        ssh->exitcode = (int32_t)status;
        ssh_log_eventf(ssh, "Server sent command exit status %d", (int)status);
        // Must go out before the close below, which shuts the socket.
        ssh1_send_packet(ssh, SSH1_CMSG_EXIT_CONFIRMATION, PKT_END);
        ssh->do_ssh1_connection_crstate = C_DONE;
        ssh_close_connection(ssh);
        return;
    }
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "Strange packet received: type %d", pkt.type);
        fail(ssh, text);
        return;
    }
    }
}

// Walks the forwarding list from the cursor; true when it stopped to wait
// for the server's answer to a remote forwarding.
bool walk_forwardings(SshConnection* ssh, Ssh1ConnState* st) {
    char type, saddr[256];
    bool has_saddr;
    // Local and dynamic entries are settled here without the server, so the loop runs through
    // them; a remote one ends the call because SSH-1 replies do not name the request they answer.
    // The cursor in st has already moved on, so the next call starts at the following entry. An
    // entry that fails is logged and skipped.
    while (next_forwarding(st, &type, saddr, &has_saddr)) {
        st->fwd_sportnum = port_number(st->fwd_sport);
        if (st->fwd_sportnum == 0) {
            ssh_log_eventf(ssh, "Service lookup failed for source port \"%s\"", st->fwd_sport);
            continue;
        }
        if (type != 'D') {
            st->fwd_dportnum = port_number(st->fwd_dport);
            if (st->fwd_dportnum == 0) {
                ssh_log_eventf(ssh, "Service lookup failed for destination port \"%s\"", st->fwd_dport);
                continue;
            }
        }
        // A port given by name is logged as name(number).
        const bool sname = !is_number(st->fwd_sport), dname = !is_number(st->fwd_dport);
        const int salen = has_saddr ? (int)std::strlen(saddr) : 0;
        const int snlen = sname ? (int)std::strlen(st->fwd_sport) : 0;
        const int dnlen = dname ? (int)std::strlen(st->fwd_dport) : 0;
        if (type == 'L' || type == 'D') {
            const char* err = port_forward_add_listener(type == 'L' ? st->fwd_host : nullptr,
                                                        type == 'L' ? st->fwd_dportnum : -1,
                                                        has_saddr ? saddr : nullptr, st->fwd_sportnum, ssh, &ssh->cfg);
            if (err) {
                // Nothing listens: the log must not say that it does.
                ssh_log_eventf(ssh, "Local port %.*s%.*s%.*s%.*s%d%.*s forwarding failed: %s", salen, saddr,
                               has_saddr ? 1 : 0, ":", snlen, st->fwd_sport, sname ? 1 : 0, "(", st->fwd_sportnum,
                               sname ? 1 : 0, ")", err);
                continue;
            }
        }
        if (type == 'L') {
            ssh_log_eventf(ssh, "Local port %.*s%.*s%.*s%.*s%d%.*s forwarding to %s:%.*s%.*s%d%.*s", salen, saddr,
                           has_saddr ? 1 : 0, ":", snlen, st->fwd_sport, sname ? 1 : 0, "(", st->fwd_sportnum,
                           sname ? 1 : 0, ")", st->fwd_host, dnlen, st->fwd_dport, dname ? 1 : 0, "(",
                           st->fwd_dportnum, dname ? 1 : 0, ")");
        } else if (type == 'D') {
            ssh_log_eventf(ssh, "Local port %.*s%.*s%.*s%.*s%d%.*s doing SOCKS dynamic forwarding", salen, saddr,
                           has_saddr ? 1 : 0, ":", snlen, st->fwd_sport, sname ? 1 : 0, "(", st->fwd_sportnum,
                           sname ? 1 : 0, ")");
        } else if (type == 'R') {
            if (has_saddr)
                ssh_log_eventf(ssh, "SSH1 cannot handle source address \"%s:%d\"; ignoring", saddr,
                               st->fwd_sportnum);
            RemoteForwarding* pf = (RemoteForwarding*)safe_malloc(sizeof(RemoteForwarding));
            std::memset(pf, 0, sizeof *pf);
            std::snprintf(pf->dhost, sizeof pf->dhost, "%s", st->fwd_host);
            pf->dport = st->fwd_dportnum;
            // The tree keeps one entry for a destination, since the server's open request names
            // only that: a second source port for web:80 is skipped. Once added, the record
            // belongs to the tree and must not be freed here.
            if (sorted_tree_add(ssh->rportfwds, pf) != pf) {
                ssh_log_eventf(ssh, "Duplicate remote port forwarding to %s:%d", pf->dhost, pf->dport);
                safe_free(pf);
                continue;
            }
            ssh_log_eventf(ssh, "Requesting remote port %.*s%.*s%d%.*s forward to %s:%.*s%.*s%d%.*s", snlen,
                           st->fwd_sport, sname ? 1 : 0, "(", st->fwd_sportnum, sname ? 1 : 0, ")", st->fwd_host,
                           dnlen, st->fwd_dport, dname ? 1 : 0, "(", st->fwd_dportnum, dname ? 1 : 0, ")");
            ssh1_send_packet(ssh, SSH1_CMSG_PORT_FORWARD_REQUEST, PKT_INT, (uint32_t)st->fwd_sportnum, PKT_STR,
                             st->fwd_host, PKT_INT, (uint32_t)st->fwd_dportnum, PKT_END);
            return true;
        }
    }
    return false;
}

// True when the request went out and its reply must be awaited.
bool request_pty(SshConnection* ssh) {
    if (!ssh->cfg.NoPTY) {
        ssh1_send_packet(ssh, SSH1_CMSG_REQUEST_PTY, PKT_STR, ssh->cfg.TerminalType, PKT_INT,
                         (uint32_t)ssh->term_height, PKT_INT, (uint32_t)ssh->term_width, PKT_INT, 0u, PKT_INT, 0u,
                         PKT_CHAR, 0, PKT_END);
        ssh->state = SSH_STATE_SETTING_UP;
        return true;
    }
    // Without a terminal at the server, echo and line editing are left to the local side.
    ssh->editing = ssh->echoing = 1;
    return false;
}

}  // namespace

// Sets by hand what a completed login and start_command would leave: state open, user data
// accepted, and the trees of channels and remote forwardings that session_packet looks in. Nothing
// is sent.
void ssh1_enter_session_loop(SshConnection* ssh) {
    conn_state(ssh);
    ssh->state = SSH_STATE_SESSION_OPEN;
    ssh->send_ok = 1;
    ssh_channel_tree(ssh);
    if (!ssh->rportfwds)
        ssh->rportfwds = sorted_tree_new(ssh1_remote_forward_compare);
    ssh->do_ssh1_connection_crstate = C_SESSION;
}

// Carries the connection from login to session loop. With ispkt set the input is the packet in
// pktin, otherwise data and len hold the user's bytes. A case checks the answer to one request and
// jumps to the label of the next step; a step whose option is off falls through to the one below.
// With agent, X11, forwardings, terminal and compression all off, the call that completes the
// login goes straight on to C_SESSION.
void ssh1_handle_input(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    Ssh1ConnState* st = conn_state(ssh);
    SshPacket& pkt = ssh->pktin;

    switch (ssh->do_ssh1_connection_crstate) {
    case C_START:
        pool_start();
        // Moved on before the login starts, so that pool_start runs once however many calls the
        // login takes.
        ssh->do_ssh1_connection_crstate = C_LOGIN;
        [[fallthrough]];
    case C_LOGIN:
        if (!do_ssh1_login(ssh, data, len, ispkt))
            return;
        if (ssh->state == SSH_STATE_CLOSED) {
            ssh->do_ssh1_connection_crstate = C_DONE;
            return;
        }
        if (ssh->cfg.AgentFwd && agent_is_running()) {
            ssh_log_eventf(ssh, "Requesting agent forwarding");
            ssh1_send_packet(ssh, SSH1_CMSG_AGENT_REQUEST_FORWARDING, PKT_END);
            ssh->do_ssh1_connection_crstate = C_AGENT_REPLY;
            return;
        }
        goto x11;

    case C_AGENT_REPLY:
        // User input that arrives while an answer is awaited is ignored, here and in the other
        // reply states.
        if (!ispkt)
            return;
        if (pkt.type == SSH1_SMSG_SUCCESS) {
            ssh_log_eventf(ssh, "Agent forwarding enabled");
            ssh->agentfwd_enabled = 1;
        } else if (pkt.type == SSH1_SMSG_FAILURE) {
            // Not fatal: agentfwd_enabled stays 0, and session_packet then refuses the server's
            // agent opens.
            ssh_log_eventf(ssh, "Agent forwarding refused");
        } else {
            fail(ssh, "Protocol confusion");
            return;
        }
        goto x11;

    case C_X11_REPLY:
        if (!ispkt)
            return;
        if (pkt.type == SSH1_SMSG_SUCCESS) {
            ssh_log_eventf(ssh, "X11 forwarding enabled");
            st->x11_enabled = true;
        } else if (pkt.type == SSH1_SMSG_FAILURE) {
            ssh_log_eventf(ssh, "X11 forwarding refused");
        } else {
            fail(ssh, "Protocol confusion");
            return;
        }
        goto forwardings;

    case C_RFWD_REPLY:
        if (!ispkt)
            return;
        if (pkt.type == SSH1_SMSG_SUCCESS) {
            ssh_log_eventf(ssh, "Remote port forwarding enabled");
        } else if (pkt.type == SSH1_SMSG_FAILURE) {
            ssh_write_string_to_user(ssh, "Server refused port forwarding\r\n");
        } else {
            fail(ssh, "Protocol confusion");
            return;
        }
        goto more_forwardings;

    case C_PTY_REPLY:
        if (!ispkt)
            return;
        if (pkt.type == SSH1_SMSG_SUCCESS) {
            ssh_log_eventf(ssh, "Allocated pty");
        } else if (pkt.type == SSH1_SMSG_FAILURE) {
            ssh_write_string_to_user(ssh, "Server refused to allocate pty\r\n");
            ssh->editing = ssh->echoing = 1;
        } else {
            fail(ssh, "Protocol confusion");
            return;
        }
        goto compression;

    case C_COMPRESSION_REPLY:
        if (!ispkt)
            return;
        if (pkt.type == SSH1_SMSG_SUCCESS) {
            ssh_log_eventf(ssh, "Started compression");
            start_compression(ssh);
        } else if (pkt.type == SSH1_SMSG_FAILURE) {
            ssh_write_string_to_user(ssh, "Server refused to compress\r\n");
        } else {
            fail(ssh, "Protocol confusion");
            return;
        }
        goto command;

    case C_SESSION:
        if (!ispkt) {
            // User input, in packets of at most 512 bytes.
            while (len > 0 && ssh->state != SSH_STATE_CLOSED) {
                // 1200 bytes go out as 512, 512 and 176. The state is tested each round because a
                // send can close the connection.
                int n = len > 512 ? 512 : len;
                ssh1_send_packet(ssh, SSH1_CMSG_STDIN_DATA, PKT_INT, (uint32_t)n, PKT_DATA, data, n, PKT_END);
                data += n;
                len -= n;
            }
            return;
        }
        session_packet(ssh);
        return;

    default:
        return;
    }

x11:
    if (ssh->cfg.X11Forward) {
        ssh_log_eventf(ssh, "Requesting X11 forwarding");
        char proto[20], hex[64];
        // The server is sent this made-up cookie, not the real one, which is only fetched into our
        // record of it. x11_open receives that record later through ssh->x11auth.
        X11Cookie* cookie = x11_make_fake_auth(proto, (int)sizeof proto, hex, (int)sizeof hex, ssh->cfg.X11AuthType);
        safe_free(ssh->x11auth);
        ssh->x11auth = cookie;
        x11_fetch_real_auth(cookie, ssh->cfg.X11Display);
        // Our protocol flags always carry the screen number.
        ssh1_send_packet(ssh, SSH1_CMSG_X11_REQUEST_FORWARDING, PKT_STR, proto, PKT_STR, hex, PKT_INT,
                         (uint32_t)x11_screen_number(ssh->cfg.X11Display), PKT_END);
        ssh->do_ssh1_connection_crstate = C_X11_REPLY;
        return;
    }

forwardings:
    if (!ssh->rportfwds)
        ssh->rportfwds = sorted_tree_new(ssh1_remote_forward_compare);
    // Set only on the first pass. The reply case jumps to the label below instead, or the list
    // would start again from the top after every remote forwarding.
    st->fwd_cursor = ssh->cfg.PortForwardings;

more_forwardings:
    if (walk_forwardings(ssh, st)) {
        ssh->do_ssh1_connection_crstate = C_RFWD_REPLY;
        return;
    }

    if (request_pty(ssh)) {
        ssh->do_ssh1_connection_crstate = C_PTY_REPLY;
        return;
    }

compression:
    if (ssh->cfg.Compression) {
        ssh1_send_packet(ssh, SSH1_CMSG_REQUEST_COMPRESSION, PKT_INT, 6u, PKT_END);
        ssh->do_ssh1_connection_crstate = C_COMPRESSION_REPLY;
        return;
    }

command:
    start_command(ssh);
    ssh->do_ssh1_connection_crstate = C_SESSION;
}
