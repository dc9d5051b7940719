// The agent client's platform-independent parts: the shared block's name and
// the bounds on the reply read from it; and outside Windows, that there is
// never an agent to ask.
#include "net/agent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AgentMappingName, ThreadIdInEightLowerCaseHexDigits) {
    char name[32];
    agent_mapping_name(0x1A2B, name, sizeof name);
    EXPECT_STREQ("VarudizRequest00001a2b", name);
    agent_mapping_name(0xFEDCBA98u, name, sizeof name);
    EXPECT_STREQ("VarudizRequestfedcba98", name);
}

TEST(AgentReplySize, LengthFieldPlusFourWithinTheBlock) {
    struct Case {
        unsigned char field[4];
        int block;
        int size;
    } cases[] = {
        {{0, 0, 0, 5}, AGENT_BLOCK_SIZE, 9},
        {{0, 0, 0, 0}, AGENT_BLOCK_SIZE, 4},
        {{0, 0, 0x1F, 0xFC}, AGENT_BLOCK_SIZE, AGENT_BLOCK_SIZE},  // exactly fills the block
        {{0, 0, 0x1F, 0xFD}, AGENT_BLOCK_SIZE, 0},                 // one byte past it
        {{0xFF, 0xFF, 0xFF, 0xFF}, AGENT_BLOCK_SIZE, 0},
        {{0x80, 0, 0, 0}, AGENT_BLOCK_SIZE, 0},
        {{0, 0, 0, 1}, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size, agent_reply_size(c.field, c.block)) << (int)c.field[2] << " " << (int)c.field[3];
}

#if !defined(_WIN32)
TEST(AgentClient, NoAgentOutsideWindows) {
    EXPECT_FALSE(agent_is_running());
    unsigned char* reply = (unsigned char*)1;
    int len = 7;
    const unsigned char request[5] = {0, 0, 0, 1, 11};
    EXPECT_EQ(1, agent_request(request, 5, &reply, &len, nullptr, nullptr));
    EXPECT_EQ(nullptr, reply);
    EXPECT_EQ(0, len);
}
#endif

}  // namespace
