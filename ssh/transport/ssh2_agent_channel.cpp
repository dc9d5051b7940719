// Forwarded agent channels: the server's agent clients send requests as a
// byte stream; each complete message goes to the local agent and its answer
// back down the channel.
#include "transport/ssh2_connection_internal.h"

#include "transport/ssh_channel.h"
#include "util/misc.h"

#include <cstring>

bool ssh2_agent_channel_data(SshChannel* c, const unsigned char* data, int len, AgentQuery query) {
    SshAgentCollect* a = static_cast<SshAgentCollect*>(c->agent_state);
    if (!a) {
        a = static_cast<SshAgentCollect*>(safe_malloc(sizeof(SshAgentCollect)));
        std::memset(a, 0, sizeof *a);
        c->agent_state = a;
    }
    while (len > 0) {
        if (a->lensofar < 4) {
            int n = 4 - (int)a->lensofar;
            if (n > len)
                n = len;
            std::memcpy(a->lenbuf + a->lensofar, data, (size_t)n);
            a->lensofar += (uint32_t)n;
            data += n;
            len -= n;
            if (a->lensofar < 4)
                break;
            uint32_t body = (uint32_t)a->lenbuf[0] << 24 | (uint32_t)a->lenbuf[1] << 16 |
                            (uint32_t)a->lenbuf[2] << 8 | a->lenbuf[3];
            if (body > SSH2_AGENT_MAX_MESSAGE - 4)
                return false;
            a->totallen = body + 4;
            a->message = static_cast<unsigned char*>(safe_malloc(a->totallen));
            std::memcpy(a->message, a->lenbuf, 4);
        }
        int n = (int)(a->totallen - a->lensofar);
        if (n > len)
            n = len;
        std::memcpy(a->message + a->lensofar, data, (size_t)n);
        a->lensofar += (uint32_t)n;
        data += n;
        len -= n;
        if (a->lensofar < a->totallen)
            break;
        // Whole: the collection starts afresh before the agent is asked, as
        // its answer may come back through this channel at once.
        unsigned char* message = a->message;
        uint32_t total = a->totallen;
        a->message = nullptr;
        a->lensofar = a->totallen = 0;
        unsigned char* reply = nullptr;
        int replylen = 0;
        if (query(message, (int)total, &reply, &replylen, ssh_agent_reply, c) == 1)
            ssh_agent_reply(c, reply, replylen);
        safe_free(message);
    }
    return true;
}
