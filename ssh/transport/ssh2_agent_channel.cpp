// Forwarded agent channels: the server's agent clients send requests as a
// byte stream; each complete message goes to the local agent and its answer
// back down the channel.
#include "transport/ssh2_connection_internal.h"

#include "transport/ssh_channel.h"
#include "util/misc.h"

bool ssh2_agent_channel_data(SshChannel* c, const unsigned char* data, int len, AgentQuery query) {
    while (len > 0) {
        SshAgentCollect* a = nullptr;
        uint32_t announced = 0;
        AgentCollectResult r = ssh_agent_collect(c, &data, &len, &a, &announced);
        if (r == AGENT_COLLECT_TOO_LARGE)
            return false;
        if (r == AGENT_COLLECT_PARTIAL)
            break;
        unsigned char* reply = nullptr;
        int replylen = 0;
        if (query(a->message(), (int)a->totallen, &reply, &replylen, ssh_agent_reply, c) == 1)
            ssh_agent_reply(c, reply, replylen);
        safe_free(a);
    }
    return true;
}
