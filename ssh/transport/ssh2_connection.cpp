// The SSH-2 connection protocol: session channel set-up and the main loop.
#include "transport/ssh.h"

void do_ssh2_connection(SshConnection*, const unsigned char*, int, int) {}
