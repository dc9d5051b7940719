#include "transport/ssh_channel.h"

#include "transport/ssh.h"

void ssh2_channel_set_window(SshChannel* c, int newwin) {
    if (c->closes != 0 || newwin <= 0 || (uint32_t)newwin <= c->v2.locwindow)
        return;
    SshConnection* ssh = c->ssh;
    ssh2_packet_init(ssh, 93);  // SSH2_MSG_CHANNEL_WINDOW_ADJUST
    ssh2_packet_add_uint32(ssh, c->remoteid);
    ssh2_packet_add_uint32(ssh, (uint32_t)newwin - c->v2.locwindow);
    ssh2_send_now(ssh);
    c->v2.locwindow = (uint32_t)newwin;
}
