// The backends that a session can drive, by protocol number. SSH is built
// in; raw, telnet and rlogin are the plain backends of the network layer
// unless another table was installed in their place (tests do so).
#include <atomic>

#include "net/backends.h"

#include "session/SSHShell.h"
#include "settings/settings.h"
#include "transport/ssh.h"

namespace {

std::atomic<const BackendOps*> installed[4] = {{&raw_backend}, {&telnet_backend}, {&rlogin_backend}, {nullptr}};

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
