// The agent client against the stand-in agent program: key list and
// signatures through the shared block, and every way an exchange can fail
// ending in an empty reply instead of a wrong one or a hang.
#include "net/agent.h"
#include "varudiz_core.h"
#include "varudiz_process.h"
#include "agent_reply_reader.h"

#include "../../crypto/tests/key_files_fixed.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string write_key(const char* hex, const char* name) {
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        bytes += (char)std::stoi(std::string(hex + i, 2), nullptr, 16);
    std::ofstream(name, std::ios::binary) << bytes;
    return name;
}

struct Reply {
    int result = -1;
    std::string bytes;
    bool empty() const { return bytes.empty(); }
};

Reply ask(const std::string& message) {
    unsigned char* out = (unsigned char*)1;
    int len = -1;
    Reply r;
    r.result = agent_request(message.data(), (int)message.size(), &out, &len, nullptr, nullptr);
    if (out)
        r.bytes.assign((const char*)out, (size_t)len);
    else
        EXPECT_EQ(0, len);
    safe_free(out);
    return r;
}

const std::string kList = varudiz::message(std::string(1, (char)varudiz::REQUEST_IDENTITIES));

class AgentVarudiz : public ::testing::Test {
protected:
    std::string rsa = write_key(key_files::rsa_plain, "agent_varudiz_rsa.zkey");
    std::string dsa = write_key(key_files::dsa_plain, "agent_varudiz_dsa.zkey");
    void TearDown() override {
        std::remove(rsa.c_str());
        std::remove(dsa.c_str());
    }
};

TEST_F(AgentVarudiz, NoAgentGivesAnEmptyReplyAtOnce) {
    ASSERT_FALSE(agent_is_running()) << "another agent runs";
    Reply r = ask(kList);
    EXPECT_EQ(1, r.result);
    EXPECT_TRUE(r.empty());
}

TEST_F(AgentVarudiz, ListsAndSigns) {
    varudiz::Process agent({rsa, dsa});
    ASSERT_TRUE(agent.ok());
    EXPECT_TRUE(agent_is_running());

    Reply list = ask(kList);
    EXPECT_EQ(1, list.result);
    AgentReplyReader f{list.bytes};
    EXPECT_EQ(list.bytes.size() - 4, f.u32());
    ASSERT_EQ(varudiz::IDENTITIES_ANSWER, f.byte());
    ASSERT_EQ(2u, f.u32());
    std::string rsa_blob = f.str();
    EXPECT_EQ("rsa-key-20240101", f.str());
    std::string dsa_blob = f.str();
    f.str();
    EXPECT_EQ(list.bytes.size(), f.pos);

    const PublicKeyAlgorithm* algs[] = {&rsa_algorithm, &dsa_algorithm};
    std::string blobs[] = {rsa_blob, dsa_blob};
    for (int i = 0; i < 2; i++) {
        std::string data = "data to sign " + std::to_string(i);
        std::string req(1, (char)varudiz::SIGN_REQUEST);
        varudiz::put_str(req, blobs[i]);
        varudiz::put_str(req, data);
        varudiz::put_u32(req, 0);
        Reply sig = ask(varudiz::message(req));
        AgentReplyReader s{sig.bytes};
        EXPECT_EQ(sig.bytes.size() - 4, s.u32());
        ASSERT_EQ(varudiz::SIGN_RESPONSE, s.byte()) << i;
        std::string blob = s.str();
        void* key = algs[i]->key_from_public_blob((const unsigned char*)blobs[i].data(), (int)blobs[i].size());
        ASSERT_NE(nullptr, key);
        EXPECT_EQ(1, algs[i]->check_signature(key, (const unsigned char*)blob.data(), (int)blob.size(),
                                              (const unsigned char*)data.data(), (int)data.size()));
        algs[i]->release_key(key);
    }

    // The block is gone after the exchange.
    char name[32];
    agent_mapping_name((uint32_t)GetCurrentThreadId(), name, sizeof name);
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
    EXPECT_EQ(nullptr, h);
    if (h)
        CloseHandle(h);
}

TEST_F(AgentVarudiz, RequestLargerThanTheBlockIsNotSent) {
    varudiz::Process agent({rsa});
    ASSERT_TRUE(agent.ok());
    std::string big = varudiz::message(std::string(1, '\x63') + std::string(AGENT_BLOCK_SIZE, 'x'));
    Reply r = ask(big);
    EXPECT_EQ(1, r.result);
    EXPECT_TRUE(r.empty());
    // A request that exactly fills the block still goes (and is refused by
    // this agent as unknown).
    std::string full = varudiz::message(std::string(1, '\x63') + std::string(AGENT_BLOCK_SIZE - 5, 'x'));
    ASSERT_EQ((size_t)AGENT_BLOCK_SIZE, full.size());
    EXPECT_EQ(std::string("\x00\x00\x00\x01\x05", 5), ask(full).bytes);
}

TEST_F(AgentVarudiz, ReplyPointingPastTheBlockIsDropped) {
    varudiz::Process agent({"--overlong-reply", rsa});
    ASSERT_TRUE(agent.ok());
    Reply r = ask(kList);
    EXPECT_EQ(1, r.result);
    EXPECT_TRUE(r.empty());
}

TEST_F(AgentVarudiz, RefusalGivesAnEmptyReply) {
    varudiz::Process agent({"--refuse", rsa});
    ASSERT_TRUE(agent.ok());
    EXPECT_TRUE(ask(kList).empty());
}

// A block of our name that someone else made first is not used.
TEST_F(AgentVarudiz, ForeignBlockOfTheSameNameIsNotUsed) {
    varudiz::Process agent({rsa});
    ASSERT_TRUE(agent.ok());
    char name[32];
    agent_mapping_name((uint32_t)GetCurrentThreadId(), name, sizeof name);
    HANDLE squat = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, AGENT_BLOCK_SIZE, name);
    ASSERT_NE(nullptr, squat);
    EXPECT_TRUE(ask(kList).empty());
    CloseHandle(squat);
    EXPECT_FALSE(ask(kList).empty());
}

// An agent that never answers fails the request after the time-out.
TEST_F(AgentVarudiz, HungAgentFailsTheRequest) {
    varudiz::Process agent({"--hang", rsa});
    ASSERT_TRUE(agent.ok());
    auto t0 = std::chrono::steady_clock::now();
    Reply r = ask(kList);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(1, r.result);
    EXPECT_TRUE(r.empty());
    EXPECT_LT(ms, (long long)AGENT_TIMEOUT_MS + 5000);
}

}  // namespace
