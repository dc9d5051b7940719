// SSH-2 user authentication.
#include "transport/ssh.h"

int do_ssh2_userauth(SshConnection*, const unsigned char*, int, int) {
    return 0;
}
