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
            a = static_cast<SshAgentCollect*>(safe_realloc(a, sizeof(SshAgentCollect) + a->totallen));
            c->agent_state = a;
            std::memcpy(a->message(), a->lenbuf, 4);
        }
        int n = (int)(a->totallen - a->lensofar);
        if (n > len)
            n = len;
        std::memcpy(a->message() + a->lensofar, data, (size_t)n);
        a->lensofar += (uint32_t)n;
        data += n;
        len -= n;
        if (a->lensofar < a->totallen)
            break;
        // Whole: the collection starts afresh (the block is handed over) so
        // that the agent's answer may come back through this channel at once.
        uint32_t total = a->totallen;
        c->agent_state = nullptr;
        unsigned char* reply = nullptr;
        int replylen = 0;
        if (query(a->message(), (int)total, &reply, &replylen, ssh_agent_reply, c) == 1)
            ssh_agent_reply(c, reply, replylen);
        safe_free(a);
        if (len > 0) {
            a = static_cast<SshAgentCollect*>(safe_malloc(sizeof(SshAgentCollect)));
            std::memset(a, 0, sizeof *a);
            c->agent_state = a;
        }
    }
    return true;
}
