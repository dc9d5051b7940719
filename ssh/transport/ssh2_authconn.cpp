// The SSH-2 layer above the transport: the request for the authentication
// service, then user authentication (ssh2_userauth.cpp), then the connection
// protocol (ssh2_connection.cpp). Its first step starts on the packet that
// ended the first key exchange.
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
        ssh->do_ssh2_authconn_crstate = 2;
        // Authentication speaks first: it asks for the user name or sends
        // its first request without waiting for a packet.
        data = nullptr;
        len = 0;
        ispkt = 0;
        [[fallthrough]];
    case 2:
        if (do_ssh2_userauth(ssh, data, len, ispkt) != 1)
            return;
        ssh->do_ssh2_authconn_crstate = 3;
        // Likewise the connection layer opens the session channel unasked.
        data = nullptr;
        len = 0;
        ispkt = 0;
        [[fallthrough]];
    case 3:
        do_ssh2_connection(ssh, data, len, ispkt);
        return;
    default:
        return;
    }
}
