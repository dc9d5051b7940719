// A transport whose server side is scripted by the test: what the client
// sends is kept, and replies are queued before the client reads them.
#pragma once

#include <cstring>
#include <string>

#include "sftp/sftp.h"

class ScriptedTransport : public SftpTransport {
public:
    bool SendData(const char* data, int length) override
    {
        sent.append(data, size_t(length));
        return true;
    }
    bool ReceiveData(char* buffer, int length) override
    {
        if (incoming.size() - readPos < size_t(length))
            return false;
        std::memcpy(buffer, incoming.data() + readPos, size_t(length));
        readPos += size_t(length);
        return true;
    }

    // Queues a packet built with the packet operations (freed here).
    void Reply(SftpPacket* pkt)
    {
        ReplyBody(std::string(reinterpret_cast<char*>(pkt->data), pkt->length));
        sftp_packet_free(pkt);
    }
    void ReplyBody(const std::string& body)
    {
        uint32_t n = uint32_t(body.size());
        char len[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
        incoming.append(len, 4);
        incoming += body;
    }
    void ReplyStatus(uint32_t id, uint32_t code)
    {
        SftpPacket* p = sftp_packet_new(SSH_FXP_STATUS);
        sftp_put_uint32(p, id);
        sftp_put_uint32(p, code);
        sftp_put_cstring(p, "message");
        sftp_put_cstring(p, "en");
        Reply(p);
    }
    void ReplyData(uint32_t id, const std::string& data)
    {
        SftpPacket* p = sftp_packet_new(SSH_FXP_DATA);
        sftp_put_uint32(p, id);
        sftp_put_string(p, data.data(), uint32_t(data.size()));
        Reply(p);
    }

    // The packets the client sent, split: type, and the request id when the
    // packet has one.
    struct Sent {
        int type;
        uint32_t id;
        std::string body;
    };
    bool NextSent(Sent* out)
    {
        if (sent.size() - sentPos < 4)
            return false;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(sent.data() + sentPos);
        uint32_t n = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        out->body = sent.substr(sentPos + 4, n);
        sentPos += 4 + n;
        out->type = (unsigned char)out->body[0];
        const unsigned char* b = reinterpret_cast<const unsigned char*>(out->body.data());
        out->id = out->body.size() >= 5
                      ? (uint32_t(b[1]) << 24) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 8) | b[4]
                      : 0;
        return true;
    }

    std::string sent;
    size_t sentPos = 0;
    std::string incoming;
    size_t readPos = 0;
};
