// The SSH-1 protocol handler: login and connection.
#include "transport/ssh.h"

void ssh1_handle_input(SshConnection* ssh, const unsigned char* data, int len, int ispkt) {
    if (ispkt)
        ssh_protocol_fatal(ssh, "SSH protocol version 1 is not available in this build");
}
