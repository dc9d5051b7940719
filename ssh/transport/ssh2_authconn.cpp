// The SSH-2 layer above the transport: authentication and the connection
// protocol. Its first step, the request for the authentication service,
// starts on the packet that ended the first key exchange.
#include "transport/ssh.h"
#include "transport/ssh_packet.h"

void do_ssh2_authconn(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    switch (ssh->do_ssh2_authconn_crstate) {
    case 0:
        ssh2_packet_init(ssh, SSH2_MSG_SERVICE_REQUEST);
        ssh2_packet_add_string(ssh, "ssh-userauth");
        ssh2_send_now(ssh);
        ssh->do_ssh2_authconn_crstate = 1;
        return;
    case 1:
        if (!ispkt)
            return;
        if (ssh->pktin.type != SSH2_MSG_SERVICE_ACCEPT) {
            ssh->do_ssh2_authconn_crstate = 0;
            ssh_protocol_fatal(ssh, "Server refused user authentication protocol");
            return;
        }
        // User authentication continues from here.
        ssh->do_ssh2_authconn_crstate = 2;
        return;
    default:
        return;
    }
}
