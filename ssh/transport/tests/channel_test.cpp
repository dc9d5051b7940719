// Channel records and the operations forwarded connections use: id
// allocation, sending within the peer's window and packet size, opening our
// window, closing from our side and answers of the agent.
#include "conn_test_util.h"

using namespace brisca_test;

namespace {

struct ChannelFixture : ConnFixture {
    ChannelFixture() { ssh->state = SSH_STATE_SESSION_OPEN; }
    // A channel in the tree as the connection layer would have it.
    SshChannel* add(uint32_t localid, int type = CHAN_SOCKDATA, uint32_t remoteid = 1000) {
        SshChannel* c = (SshChannel*)safe_malloc(sizeof(SshChannel));
        std::memset(c, 0, sizeof *c);
        c->ssh = ssh;
        c->localid = localid;
        c->remoteid = remoteid;
        c->type = type;
        c->v2.locwindow = SSH2_OUR_WINDOW;
        buffer_chain_init(&c->v2.outbuffer);
        sorted_tree_add(ssh_channel_tree(ssh), c);
        return c;
    }
};

TEST(Channel, FirstFreeId) {
    struct Case {
        std::vector<uint32_t> open;
        uint32_t next;
    } cases[] = {
        {{}, 256},
        {{256}, 257},
        {{256, 257, 259}, 258},
        {{257, 258}, 256},
        {{256, 257, 258}, 259},
        {{256, 300}, 257},
    };
    for (const Case& k : cases) {
        ChannelFixture f;
        for (uint32_t id : k.open)
            f.add(id);
        EXPECT_EQ(k.next, ssh_alloc_channel_id(f.ssh)) << k.open.size() << " channels";
    }
}

// 40000 bytes against a window of 32768 and packets of at most 16384: the
// window is used up exactly and the rest waits for an adjust.
TEST(Channel, SendsWithinWindowAndPacketSize) {
    ChannelFixture f;
    SshChannel* c = f.add(256, CHAN_SOCKDATA, 42);
    c->v2.remwindow = 32768;
    c->v2.remmaxpkt = 16384;
    std::string data(40000, '\0');
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (char)(i * 7);
    EXPECT_EQ(7232, ssh_channel_write(c, data.data(), (int)data.size()));
    std::string got;
    for (const std::string& p : f.sent()) {
        Fields r(p);
        ASSERT_EQ(94, r.type());
        EXPECT_EQ(42u, r.u32());
        std::string chunk = r.str();
        EXPECT_LE(chunk.size(), 16384u);
        got += chunk;
    }
    EXPECT_EQ(data.substr(0, 32768), got);
    EXPECT_EQ(0u, c->v2.remwindow);

    ssh2_channel_grow_remote(c, 100000);
    EXPECT_EQ(0, ssh2_channel_try_send(c));
    got.clear();
    for (const std::string& p : f.sent()) {
        Fields r(p);
        r.u32();
        got += r.str();
    }
    EXPECT_EQ(data.substr(32768), got);
    EXPECT_EQ(100000u - 7232u, c->v2.remwindow);
}

// A small maximum packet cuts every packet; a window adjust never wraps.
TEST(Channel, SmallPacketsAndSaturatingWindow) {
    ChannelFixture f;
    SshChannel* c = f.add(256);
    c->v2.remwindow = 1000;
    c->v2.remmaxpkt = 100;
    std::string data(250, 'x');
    EXPECT_EQ(0, ssh_channel_write(c, data.data(), (int)data.size()));
    std::vector<std::string> out = f.sent();
    ASSERT_EQ(3u, out.size());
    EXPECT_EQ(100u, Fields(out[0]).p.size() - 9);
    EXPECT_EQ(50u, Fields(out[2]).p.size() - 9);

    c->v2.remwindow = 0xFFFFFF00u;
    ssh2_channel_grow_remote(c, 0x1000);
    EXPECT_EQ(0xFFFFFFFFu, c->v2.remwindow);
}

TEST(Channel, OpeningOurWindow) {
    struct Case {
        int closes;
        uint32_t window;
        int newwin;
        int adjust;  // 0: nothing sent
    } cases[] = {
        {0, 6384, 16384, 10000}, {0, 16384, 16384, 0}, {0, 16384, 8000, 0},
        {1, 6384, 16384, 0},     {0, 0, -5, 0},        {0, 0, 1, 1},
    };
    for (const Case& k : cases) {
        ChannelFixture f;
        SshChannel* c = f.add(256, CHAN_SOCKDATA, 9);
        c->closes = k.closes;
        c->v2.locwindow = k.window;
        ssh2_channel_set_window(c, k.newwin);
        std::vector<std::string> out = f.sent();
        if (k.adjust == 0) {
            EXPECT_TRUE(out.empty()) << k.window << " -> " << k.newwin;
            EXPECT_EQ(k.window, c->v2.locwindow);
        } else {
            ASSERT_EQ(1u, out.size());
            EXPECT_EQ(msg(93) + be32(9) + be32((uint32_t)k.adjust), out[0]);
            EXPECT_EQ((uint32_t)k.newwin, c->v2.locwindow);
        }
    }
}

TEST(Channel, UnthrottleReopensToWhatTheConsumerCanTake) {
    ChannelFixture f;
    SshChannel* c = f.add(256, CHAN_SOCKDATA, 9);
    c->v2.locwindow = 1000;
    ssh_channel_unthrottle(c, 3000);
    std::vector<std::string> out = f.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(msg(93) + be32(9) + be32(16384 - 3000 - 1000), out[0]);

    // Not before the session is open.
    c->v2.locwindow = 1000;
    f.ssh->state = SSH_STATE_SETTING_UP;
    ssh_channel_unthrottle(c, 0);
    EXPECT_TRUE(f.sent().empty());
}

TEST(Channel, ForwardedConnectionOpensDirectTcpip) {
    ChannelFixture f;
    SshChannel* c = ssh_create_channel(f.ssh, nullptr);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(256u, c->localid);
    EXPECT_EQ(0xFFFFFFFFu, c->remoteid);
    EXPECT_EQ(CHAN_SOCKDATA_DORMANT, c->type);
    EXPECT_EQ(c, f.channel(256));
    ssh_open_forwarded_channel(c, "db.example", 5432, "forwarding");
    EXPECT_TRUE(f.rec.has_event("Opening forwarded connection to db.example:5432"));
    std::vector<std::string> out = f.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(msg(90) + sshstr("direct-tcpip") + be32(256) + be32(16384) + be32(16384) + sshstr("db.example") +
                  be32(5432) + sshstr("client-side-connection") + be32(0),
              out[0]);
    EXPECT_EQ(257u, ssh_create_channel(f.ssh, nullptr)->localid);

    f.ssh->state = SSH_STATE_CLOSED;
    EXPECT_EQ(nullptr, ssh_create_channel(f.ssh, nullptr));
}

TEST(Channel, ClosingFromOurSide) {
    {
        // Unconfirmed: nothing to tell the server yet.
        ChannelFixture f;
        SshChannel* c = ssh_create_channel(f.ssh, nullptr);
        ssh_forwarding_closed(c);
        EXPECT_TRUE(f.sent().empty());
        EXPECT_EQ(1, c->closes);
        EXPECT_TRUE(f.rec.has_event("Forwarded port closed"));
    }
    {
        ChannelFixture f;
        SshChannel* c = f.add(256, CHAN_SOCKDATA, 31);
        ssh_forwarding_closed(c);
        ssh_forwarding_closed(c);  // once only
        std::vector<std::string> out = f.sent();
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(msg(97) + be32(31), out[0]);
        EXPECT_TRUE(f.rec.has_event("Forwarded port closed"));
    }
    {
        ChannelFixture f;
        SshChannel* c = f.add(256, CHAN_X11, 5);
        ssh_forwarding_closed(c);
        EXPECT_EQ(1u, f.sent().size());
        EXPECT_TRUE(f.rec.has_event("Forwarded X11 connection terminated"));
    }
}

// Bytes of a channel confirmed while the session is still being set up
// wait for it instead of being dropped; a closed connection takes nothing.
TEST(Channel, WritesBeforeTheSessionOpensWait) {
    ChannelFixture f;
    SshChannel* c = f.add(256, CHAN_SOCKDATA, 3);
    c->v2.remwindow = 100000;
    c->v2.remmaxpkt = 32768;
    f.ssh->state = SSH_STATE_SETTING_UP;
    EXPECT_EQ(5, ssh_channel_write(c, "hello", 5));
    EXPECT_TRUE(f.sent().empty());
    f.ssh->state = SSH_STATE_SESSION_OPEN;
    EXPECT_EQ(0, ssh2_channel_try_send(c));
    std::vector<std::string> out = f.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(msg(94) + be32(3) + sshstr("hello"), out[0]);

    f.ssh->state = SSH_STATE_CLOSED;
    EXPECT_EQ(0, ssh_channel_write(c, "more", 4));
}

TEST(Channel, AgentAnswers) {
    ChannelFixture f;
    SshChannel* c = f.add(256, CHAN_AGENT, 12);
    c->v2.remwindow = 1000;
    c->v2.remmaxpkt = 1000;
    ssh_agent_reply(c, nullptr, 0);
    unsigned char* reply = (unsigned char*)safe_malloc(6);
    std::memcpy(reply, "\0\0\0\2\x0c\0", 6);
    ssh_agent_reply(c, reply, 6);  // freed by the call
    std::vector<std::string> out = f.sent();
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(msg(94) + be32(12) + sshstr(std::string("\0\0\0\1\5", 5)), out[0]);
    EXPECT_EQ(msg(94) + be32(12) + sshstr(std::string("\0\0\0\2\x0c\0", 6)), out[1]);
}

// Requests of a forwarded agent channel arrive as a byte stream: a packet
// may carry a message and a half, the rest comes with the next one.
TEST(Channel, AgentMessagesAcrossPackets) {
    static std::vector<std::string> queries;
    queries.clear();
    AgentQuery query = [](const void* req, int len, unsigned char** reply, int* replylen,
                          void (*)(void*, unsigned char*, int), void*) {
        queries.push_back(std::string((const char*)req, (size_t)len));
        *reply = nullptr;
        *replylen = 0;
        return 1;
    };
    ChannelFixture f;
    SshChannel* c = f.add(256, CHAN_AGENT, 12);
    c->v2.remwindow = 1000;
    c->v2.remmaxpkt = 1000;
    std::string m1 = be32(1) + "\x0b";
    std::string m2 = be32(5) + "\x0d" + "abcd";
    std::string stream = m1 + m2;
    size_t cut = m1.size() + 3;  // inside the second message's length field
    ASSERT_TRUE(ssh2_agent_channel_data(c, (const unsigned char*)stream.data(), (int)cut, query));
    ASSERT_EQ(1u, queries.size());
    EXPECT_EQ(m1, queries[0]);
    ASSERT_TRUE(ssh2_agent_channel_data(c, (const unsigned char*)stream.data() + cut, (int)(stream.size() - cut),
                                        query));
    ASSERT_EQ(2u, queries.size());
    EXPECT_EQ(m2, queries[1]);
    EXPECT_EQ(2u, f.sent().size());  // a failure answer for each

    // A message that claims more than the limit is not collected.
    std::string huge = be32(SSH2_AGENT_MAX_MESSAGE) + "x";
    EXPECT_FALSE(ssh2_agent_channel_data(c, (const unsigned char*)huge.data(), (int)huge.size(), query));
    EXPECT_EQ(2u, queries.size());
}

}  // namespace
