// The backends that a session can drive, by protocol number. Only SSH is
// built so far; the raw, telnet and rlogin backends take their places here
// when they exist.
#include "session/SSHShell.h"
#include "settings/settings.h"
#include "transport/ssh.h"

const BackendOps* shell_backend_for_protocol(int protocol)
{
    switch (protocol) {
    case PROT_SSH:
        return &ssh_backend;
    default:
        return nullptr;
    }
}
