// The backends that a session can drive, by protocol number. SSH is built
// in; the raw, telnet and rlogin backends are installed here by the code
// that provides them (tests install stand-ins of their own).
#include <atomic>

#include "session/SSHShell.h"
#include "settings/settings.h"
#include "transport/ssh.h"

namespace {

std::atomic<const BackendOps*> installed[4] = {{nullptr}, {nullptr}, {nullptr}, {nullptr}};

}  // namespace

const BackendOps* shell_backend_for_protocol(int protocol)
{
    if (protocol == PROT_SSH)
        return &ssh_backend;
    if (protocol < 0 || protocol >= PROT_SSH)
        return nullptr;
    return installed[protocol].load();
}

const BackendOps* shell_install_backend(int protocol, const BackendOps* ops)
{
    if (protocol < 0 || protocol >= PROT_SSH)
        return nullptr;
    return installed[protocol].exchange(ops);
}
