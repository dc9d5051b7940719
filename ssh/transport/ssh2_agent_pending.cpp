// Until the agent client is part of the library no agent is ever found.
#include "transport/ssh2_connection_internal.h"

bool agent_is_running() {
    return false;
}

int agent_request(const void*, int, unsigned char** reply, int* reply_length,
                  void (*)(void*, unsigned char*, int), void*) {
    *reply = nullptr;
    *reply_length = 0;
    return 1;
}
