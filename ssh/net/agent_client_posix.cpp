// Outside Windows there is no agent window to talk to: every request is
// answered with an empty reply at once.
#include "net/agent.h"

bool agent_is_running() {
    return false;
}

int agent_request(const void*, int, unsigned char** reply, int* reply_length, AgentCallback, void*) {
    *reply = nullptr;
    *reply_length = 0;
    return 1;
}
