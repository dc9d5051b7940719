// SSH-2 flow control of one channel: what we may send within the peer's
// window and packet size, and how far we open our own window.
#include "transport/ssh_channel.h"

#include "transport/ssh.h"
#include "transport/ssh2_connection_internal.h"

int ssh2_channel_try_send(SshChannel* c) {
    SshConnection* ssh = c->ssh;
    // A maximum packet of 0 is refused when the channel opens; the check
    // here only keeps this loop finite should one slip through.
    while (c->v2.remwindow > 0 && c->v2.remmaxpkt > 0 && buffer_chain_size(&c->v2.outbuffer) > 0 &&
           ssh->state != SSH_STATE_CLOSED) {
        void* data;
        int len;
        buffer_chain_prefix(&c->v2.outbuffer, &data, &len);
        if ((uint32_t)len > c->v2.remwindow)
            len = (int)c->v2.remwindow;
        if ((uint32_t)len > c->v2.remmaxpkt)
            len = (int)c->v2.remmaxpkt;
        ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_DATA);
        ssh2_packet_add_uint32(ssh, c->remoteid);
        ssh2_packet_string_start(ssh);
        ssh2_packet_add_string_data(ssh, data, len);
        ssh2_send_now(ssh);
        buffer_chain_consume(&c->v2.outbuffer, len);
        c->v2.remwindow -= (uint32_t)len;
    }
    return buffer_chain_size(&c->v2.outbuffer);
}

void ssh2_channel_set_window(SshChannel* c, int newwin) {
    if (c->closes != 0 || newwin <= 0 || (uint32_t)newwin <= c->v2.locwindow)
        return;
    SshConnection* ssh = c->ssh;
    ssh2_packet_init(ssh, SSH2_MSG_CHANNEL_WINDOW_ADJUST);
    ssh2_packet_add_uint32(ssh, c->remoteid);
    ssh2_packet_add_uint32(ssh, (uint32_t)newwin - c->v2.locwindow);
    ssh2_send_now(ssh);
    c->v2.locwindow = (uint32_t)newwin;
}

bool ssh2_channel_take_data(SshChannel* c, uint32_t len) {
    if (len > c->v2.locwindow)
        return false;
    c->v2.locwindow -= len;
    return true;
}

void ssh2_channel_consumed(SshChannel* c, int backlog) {
    if (backlog < (int)SSH2_OUR_WINDOW)
        ssh2_channel_set_window(c, (int)SSH2_OUR_WINDOW - (backlog > 0 ? backlog : 0));
}

void ssh2_channel_grow_remote(SshChannel* c, uint32_t add) {
    uint32_t room = 0xFFFFFFFFu - c->v2.remwindow;
    c->v2.remwindow += add < room ? add : room;
}
