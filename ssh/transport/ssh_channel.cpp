// Channel records: the tree orderings, id allocation, creation and freeing,
// and the operations through which forwarded connections drive a channel.
#include "transport/ssh_channel.h"

#include "transport/ssh.h"
#include "transport/ssh1.h"
#include "transport/ssh2_connection_internal.h"
#include "transport/ssh_forward.h"
#include "util/byte_order.h"
#include "util/misc.h"
#include "util/sorted_tree.h"

#include <cstring>

namespace {

constexpr int SSH1_MAX_BACKLOG = 32768;

int compare_u32(uint32_t a, uint32_t b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// The operations work on connections past their version exchange that
// have not ended.
bool connection_live(const SshConnection* ssh) {
    return ssh->state != SSH_STATE_CLOSED && ssh->state != SSH_STATE_OPENING;
}

}  // namespace

// ------------------------------------------------------------------ tree

int channel_compare(void* a, void* b) {
    return compare_u32(static_cast<SshChannel*>(a)->localid, static_cast<SshChannel*>(b)->localid);
}

int channel_id_compare(void* key, void* channel) {
    return compare_u32(*static_cast<uint32_t*>(key), static_cast<SshChannel*>(channel)->localid);
}

int ssh1_remote_forward_compare(void* a, void* b) {
    RemoteForwarding* x = static_cast<RemoteForwarding*>(a);
    RemoteForwarding* y = static_cast<RemoteForwarding*>(b);
    if (int c = std::strcmp(x->dhost, y->dhost))
        return c < 0 ? -1 : 1;
    return x->dport < y->dport ? -1 : x->dport > y->dport ? 1 : 0;
}

int ssh2_remote_forward_compare(void* a, void* b) {
    return compare_u32((uint32_t) static_cast<RemoteForwarding*>(a)->sport,
                       (uint32_t) static_cast<RemoteForwarding*>(b)->sport);
}

SortedTree* ssh_channel_tree(SshConnection* ssh) {
    if (!ssh->channels)
        ssh->channels = sorted_tree_new(channel_compare);
    return ssh->channels;
}

SshChannel* ssh_find_channel(SshConnection* ssh, uint32_t localid) {
    if (!ssh->channels)
        return nullptr;
    return static_cast<SshChannel*>(sorted_tree_find(ssh->channels, &localid, channel_id_compare));
}

uint32_t ssh_alloc_channel_id(SshConnection* ssh) {
    // Ids are dense from 256 while no channel has closed, so the first
    // position whose id is not its position + 256 is the first gap.
    SortedTree* tree = ssh_channel_tree(ssh);
    int lo = 0, hi = sorted_tree_count(tree);
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        SshChannel* c = static_cast<SshChannel*>(sorted_tree_index(tree, mid));
        if (c->localid == (uint32_t)mid + 256)
            lo = mid + 1;
        else
            hi = mid;
    }
    return (uint32_t)lo + 256;
}

void ssh_channel_free(SshChannel* c) {
    if (!c)
        return;
    buffer_chain_clear(&c->v2.outbuffer);
    safe_free(c->agent_state);
    safe_free(c);
}

void ssh_channel_close_forward(SshChannel* c) {
    Socket* s = static_cast<Socket*>(c->forward);
    // A local connection still waiting for the server's confirmation is
    // closed too: left open, it would call back into a freed channel.
    if (!s || (c->type != CHAN_X11 && c->type != CHAN_SOCKDATA && c->type != CHAN_SOCKDATA_DORMANT))
        return;
    c->forward = nullptr;
    if (c->forward_close)
        c->forward_close(s);
    else if (c->type == CHAN_X11)
        x11_close_connection(s);
    else
        port_forward_close(s);
}

void ssh_channel_throttle_forward(SshChannel* c, int enable) {
    Socket* s = static_cast<Socket*>(c->forward);
    if (!s || (c->type != CHAN_X11 && c->type != CHAN_SOCKDATA))
        return;
    if (c->forward_throttle)
        c->forward_throttle(s, enable);
    else if (c->type == CHAN_X11)
        x11_set_throttle_override(s, enable);
    else if (c->type == CHAN_SOCKDATA)
        port_forward_set_throttle_override(s, enable);
}

void ssh_channel_destroy(SshConnection* ssh, SshChannel* c) {
    if (ssh->channels)
        sorted_tree_delete(ssh->channels, c);
    if (ssh->mainchan == c)
        ssh->mainchan = nullptr;
    ssh_channel_free(c);
}

// ------------------------------------------------------------------ operations

SshChannel* ssh_create_channel(SshConnection* ssh, Socket* s) {
    if (ssh->state == SSH_STATE_CLOSED)
        return nullptr;
    // SSH-1 opens no channel before the session has started: the server's
    // answer would arrive where the set-up waits for its own replies.
    if (ssh->version == 1 && ssh->state != SSH_STATE_SESSION_OPEN)
        return nullptr;
    SshChannel* c = static_cast<SshChannel*>(safe_malloc(sizeof(SshChannel)));
    std::memset(c, 0, sizeof *c);
    c->ssh = ssh;
    c->remoteid = 0xFFFFFFFFu;
    c->localid = ssh_alloc_channel_id(ssh);
    c->closes = 0;
    c->type = CHAN_SOCKDATA_DORMANT;
    c->forward = s;
    buffer_chain_init(&c->v2.outbuffer);
    sorted_tree_add(ssh_channel_tree(ssh), c);
    return c;
}

void ssh_open_forwarded_channel(SshChannel* c, const char* hostname, int port, const char*) {
    SshConnection* ssh = c->ssh;
    ssh_log_eventf(ssh, "Opening forwarded connection to %s:%d", hostname, port);
    if (ssh->version == 1) {
        ssh1_send_packet(ssh, SSH1_MSG_PORT_OPEN, PKT_INT, c->localid, PKT_STR, hostname, PKT_INT, (uint32_t)port,
                         PKT_END);
        return;
    }
    c->v2.locwindow = SSH2_OUR_WINDOW;
    ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_OPEN);
    ssh2_packet_add_string(ssh, "direct-tcpip");
    ssh2_packet_add_uint32(ssh, c->localid);
    ssh2_packet_add_uint32(ssh, SSH2_OUR_WINDOW);
    ssh2_packet_add_uint32(ssh, SSH2_OUR_MAX_PACKET);
    ssh2_packet_add_string(ssh, hostname);
    ssh2_packet_add_uint32(ssh, (uint32_t)port);
    ssh2_packet_add_string(ssh, "client-side-connection");
    ssh2_packet_add_uint32(ssh, 0);
    ssh2_send_now(ssh);
}

int ssh_channel_write(SshChannel* c, const char* buf, int len) {
    SshConnection* ssh = c->ssh;
    if (ssh->version == 1) {
        // Nothing may go to a channel the server has not confirmed (it has
        // no remote id yet) or that this side has closed.
        if (ssh->state != SSH_STATE_SESSION_OPEN || c->closes != 0 || c->type == CHAN_SOCKDATA_DORMANT)
            return 0;
        ssh1_send_packet(ssh, SSH1_MSG_CHANNEL_DATA, PKT_INT, c->remoteid, PKT_INT, (uint32_t)len, PKT_DATA, buf, len,
                         PKT_END);
        return 0;
    }
    // Bytes of a channel that was confirmed while the session was still
    // being set up wait for the session to open rather than being lost.
    if (!connection_live(ssh) || c->closes != 0)
        return 0;
    buffer_chain_add(&c->v2.outbuffer, buf, len);
    if (ssh->state != SSH_STATE_SESSION_OPEN)
        return buffer_chain_size(&c->v2.outbuffer);
    return ssh2_channel_try_send(c);
}

void ssh_channel_unthrottle(SshChannel* c, int bufsize) {
    SshConnection* ssh = c->ssh;
    if (ssh->state != SSH_STATE_SESSION_OPEN)
        return;
    if (ssh->version == 1) {
        if (c->v1.throttling && bufsize < SSH1_MAX_BACKLOG) {
            c->v1.throttling = 0;
            ssh1_adjust_throttle(ssh, -1);
        }
        return;
    }
    ssh2_channel_set_window(c, (int)SSH2_OUR_WINDOW - bufsize);
}

void ssh_forwarding_closed(SshChannel* c) {
    SshConnection* ssh = c->ssh;
    // A local connection may also end while the session is being set up;
    // its channel must close then too, or it would stay half open.
    if (!connection_live(ssh) || c->closes != 0)
        return;
    if (c->remoteid != 0xFFFFFFFFu) {
        if (ssh->version == 1) {
            ssh1_send_packet(ssh, SSH1_MSG_CHANNEL_CLOSE, PKT_INT, c->remoteid, PKT_END);
        } else {
            ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_CLOSE);
            ssh2_packet_add_uint32(ssh, c->remoteid);
            ssh2_send_now(ssh);
        }
    }
    c->closes = 1;
    if (c->type == CHAN_X11) {
        c->forward = nullptr;
        ssh_log_eventf(ssh, "Forwarded X11 connection terminated");
    } else if (c->type == CHAN_SOCKDATA || c->type == CHAN_SOCKDATA_DORMANT) {
        c->forward = nullptr;
        ssh_log_eventf(ssh, "Forwarded port closed");
    }
}

void ssh_agent_reply(void* channel, unsigned char* reply, int replylen) {
    static const unsigned char failure[5] = {0, 0, 0, 1, 5};
    SshChannel* c = static_cast<SshChannel*>(channel);
    SshConnection* ssh = c->ssh;
    const void* data = reply ? reply : failure;
    int len = reply ? replylen : (int)sizeof failure;
    if (ssh->version == 1) {
        ssh1_send_packet(ssh, SSH1_MSG_CHANNEL_DATA, PKT_INT, c->remoteid, PKT_INT, (uint32_t)len, PKT_DATA, data, len,
                         PKT_END);
    } else if (connection_live(ssh) && c->closes == 0) {
        buffer_chain_add(&c->v2.outbuffer, data, len);
        ssh2_channel_try_send(c);
    }
    safe_free(reply);
}

// ------------------------------------------------------------ agent messages

AgentCollectResult ssh_agent_collect(SshChannel* c, const unsigned char** data, int* len, SshAgentCollect** whole,
                                     uint32_t* announced) {
    SshAgentCollect* a = static_cast<SshAgentCollect*>(c->agent_state);
    if (!a) {
        a = static_cast<SshAgentCollect*>(safe_malloc(sizeof(SshAgentCollect)));
        std::memset(a, 0, sizeof *a);
        c->agent_state = a;
    }
    if (a->lensofar < 4) {
        int n = 4 - (int)a->lensofar;
        if (n > *len)
            n = *len;
        std::memcpy(a->lenbuf + a->lensofar, *data, (size_t)n);
        a->lensofar += (uint32_t)n;
        *data += n;
        *len -= n;
        if (a->lensofar < 4)
            return AGENT_COLLECT_PARTIAL;
        uint32_t body = get_be32(a->lenbuf);
        if (body > SSH_AGENT_MAX_MESSAGE - 4) {
            *announced = body;
            a->lensofar = 0;
            return AGENT_COLLECT_TOO_LARGE;
        }
        a->totallen = body + 4;
        a = static_cast<SshAgentCollect*>(safe_realloc(a, sizeof(SshAgentCollect) + a->totallen));
        c->agent_state = a;
        std::memcpy(a->message(), a->lenbuf, 4);
    }
    int n = (int)(a->totallen - a->lensofar);
    if (n > *len)
        n = *len;
    std::memcpy(a->message() + a->lensofar, *data, (size_t)n);
    a->lensofar += (uint32_t)n;
    *data += n;
    *len -= n;
    if (a->lensofar < a->totallen)
        return AGENT_COLLECT_PARTIAL;
    // The block is handed over and collection starts afresh, so that the
    // agent's answer may come back through this channel at once.
    c->agent_state = nullptr;
    *whole = a;
    return AGENT_COLLECT_WHOLE;
}
