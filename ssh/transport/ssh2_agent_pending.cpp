// Until the agent client is part of the library no agent is ever found.
#include "transport/ssh2_connection_internal.h"

bool agent_is_running() {
    return false;
}

int agent_request(void*, int, void** reply, int* replylen, void (*)(void*, void*, int), void*) {
    *reply = nullptr;
    *replylen = 0;
    return 1;
}
