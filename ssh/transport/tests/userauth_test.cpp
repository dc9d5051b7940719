// User authentication driven packet by packet by the test, playing the
// server: the requests sent, the texts shown to the user, the log lines and
// the choices between methods.
#include "login_support.h"

#include "../../crypto/tests/key_files_fixed.h"
#include "crypto/cipher.h"
#include "crypto/keyfile.h"
#include "transport/ssh2_userauth.h"
#include "transport/ssh_version.h"

#include <cstdio>
#include <fstream>

using namespace brisca_test;

namespace {

// Reads the fields of a payload the client sent.
struct Fields {
    std::string s;
    // May move past the end of s when a string states more bytes than are left, which keeps done()
    // false.
    size_t pos = 0;
    explicit Fields(const std::string& payload) : s(payload) {}
    // The cast keeps bytes of 0x80 and above positive, so that -1 can stand for the end of the
    // payload alone.
    int byte() { return pos < s.size() ? (unsigned char)s[pos++] : -1; }
    // Big-endian, as SSH sends its integers: the bytes 0 0 0 11 give 11. Bytes missing at the end
    // count as zero instead of failing.
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v = v << 8 | (uint32_t)(pos < s.size() ? (unsigned char)s[pos++] : 0);
        return v;
    }
    // substr returns what is there when the stated length is too large, but pos advances by the
    // stated length, so a truncated string shows up as done() being false. Another str() after
    // that throws std::out_of_range.
    std::string str() {
        uint32_t n = u32();
        std::string r = s.substr(pos, n);
        pos += n;
        return r;
    }
    bool done() const { return pos == s.size(); }
};

std::string byte(int b) {
    return std::string(1, (char)b);
}

// SSH_MSG_USERAUTH_FAILURE: the comma-separated methods that may continue, then the partial
// success flag. It also serves as the answer to the opening "none" request, which is how the
// client learns the list.
std::string failure(const std::string& methods, bool partial = false) {
    return byte(51) + sshstr(methods) + byte(partial ? 1 : 0);
}

// SSH_MSG_USERAUTH_INFO_REQUEST. The empty string before the count is the language tag. The bool
// of a prompt is its echo flag: true for an answer that may be shown while it is typed. The count
// is taken from the list, so a request with a false count has to be put together by hand.
std::string info_request(const std::string& name, const std::string& instruction,
                         const std::vector<std::pair<std::string, bool>>& prompts) {
    std::string p = byte(60) + sshstr(name) + sshstr(instruction) + sshstr("") + be32((uint32_t)prompts.size());
    for (auto& q : prompts)
        p += sshstr(q.first) + byte(q.second ? 1 : 0);
    return p;
}

// A connection whose authentication layer the test feeds directly.
struct Auth {
    // Must stay ahead of ssh: members are initialised in declaration order, and ssh is copied from
    // script.ssh.
    Scripted script;
    LoginScope login;
    SshConnection* ssh;
    // What the last call into the layer returned: 1 once the success message (type 52) has been
    // taken, 0 while it waits for more or after the session has ended.
    int result = 0;

    // Starts the layer and runs it to its first wait, so by the time a test has its Auth the
    // "none" request is sent, or the user name is being asked for. Whatever has to influence that
    // first step must come in through cfg or flags; answers set on login afterwards serve the
    // later prompts.
    explicit Auth(const SessionConfig& cfg, int flags = 0) : script(cfg), ssh(script.ssh) {
        process_flags = flags;
        ssh->version = 2;
        // As after the service accept, where the layer above hands over.
        ssh->do_ssh2_authconn_crstate = 2;
        // No keys and no packet: the last argument is 0 here and in type(), and 1 when a packet is
        // waiting in pktin.
        result = do_ssh2_userauth(ssh, nullptr, 0, 0);
    }
    Recorder& rec() { return script.rec; }

    // Puts a payload where the packet reader would leave a decoded packet, then resumes the layer.
    // The payload needs at least its type byte.
    int packet(const std::string& payload) {
        size_t n = payload.size() + 5;
        safe_free(ssh->pktin.data);
        // The buffer of the packet before was freed above and this one belongs to the connection,
        // so it has to come from the same allocator.
        ssh->pktin.data = (unsigned char*)safe_malloc(n);
        // Stands in for the four length bytes and the padding length byte of a real packet. No
        // padding follows the payload.
        std::memset(ssh->pktin.data, 0, 5);
        std::memcpy(ssh->pktin.data + 5, payload.data(), payload.size());
        ssh->pktin.capacity = (int32_t)n;
        ssh->pktin.length = (int32_t)n;
        ssh->pktin.type = (unsigned char)payload[0];
        // Reading starts after the five header bytes and the type byte. For a lone byte(52) the
        // length is also 6, so no fields are left to read.
        ssh->pktin.position = 6;
        return result = do_ssh2_userauth(ssh, nullptr, 0, 1);
    }
    // Hands over keystrokes as the terminal would. A line may come in several pieces; the layer
    // keeps what it has until the carriage return.
    int type(const std::string& keys) {
        return result = do_ssh2_userauth(ssh, (const unsigned char*)keys.data(), (int)keys.size(), 0);
    }
    // Takes the output away as well as returning it, so the next call shows only what was sent
    // since. Many tests call it once, ignoring the result, to drop the opening "none" request.
    std::vector<std::string> sent() { return plain_payloads(script.take()); }
};

// A configured name skips the question for it; an empty one makes the layer ask. A name too long
// for the field is cut by snprintf.
SessionConfig user_config(const char* user = "alice") {
    SessionConfig cfg = default_config();
    std::snprintf(cfg.UserName, sizeof cfg.UserName, "%s", user);
    return cfg;
}

// The part all SSH_MSG_USERAUTH_REQUEST messages share. Callers append the fields of the method:
// "none" has none, "password" adds a zero byte (no change of password) and the password itself.
std::string request(const std::string& user, const std::string& method) {
    return byte(50) + sshstr(user) + sshstr("ssh-connection") + sshstr(method);
}

// ------------------------------------------------------------ user name

TEST(UserauthUserName, UsingUsernameLineFollowsTheFlags) {
    struct Case {
        int flags;
        const char* text;
    } cases[] = {
        {FLAG_INTERACTIVE, "Using username \"alice\".\r\n"},
        {FLAG_VERBOSE, "Using username \"alice\".\r\n"},
        {0, ""},
    };
    // Either flag is enough to show the line. The request must be the same in all three cases,
    // since the flags govern what is displayed and not what is sent.
    for (const Case& c : cases) {
        Auth a(user_config(), c.flags);
        EXPECT_EQ(c.text, a.rec().user_text) << c.flags;
        EXPECT_EQ(std::vector<std::string>{request("alice", "none")}, a.sent());
    }
}

TEST(UserauthUserName, AskedInBandAndEdited) {
    SessionConfig cfg = user_config("");
    Auth a(cfg, FLAG_INTERACTIVE);
    EXPECT_EQ("login as: ", a.rec().user_text);
    // send_ok is raised while the layer wants typed input and lowered again once the line is
    // complete.
    EXPECT_EQ(1, a.ssh->send_ok);
    EXPECT_TRUE(a.sent().empty());
    a.packet(failure("password"));  // a packet while the user types is not taken
    a.type("bx");
    // Delete takes back the x: the echo is backspace, space, backspace, which wipes the character
    // on the screen. The buffer is then "b", and "ob" makes it "bob".
    a.type("\x7f");
    a.type("ob\r");
    EXPECT_EQ("login as: bx\b \bob\r\n", a.rec().user_text);
    EXPECT_EQ(0, a.ssh->send_ok);
    EXPECT_EQ(std::vector<std::string>{request("bob", "none")}, a.sent());
}

TEST(UserauthUserName, CancelledTypingIsFatal) {
    Auth a(user_config(""), FLAG_INTERACTIVE);
    // Byte 3 is Ctrl-C. It cancels the whole line, so the "bo" typed before it is not used as a
    // name.
    a.type("bo\x03");
    EXPECT_EQ(std::vector<std::string>{"do_ssh2_authconn@SSH This shouldn't happen: critical!"}, a.rec().fatals);
    EXPECT_EQ(SSH_STATE_CLOSED, a.ssh->state);
}

TEST(UserauthUserName, PromptRefusedAbandonsTheSession) {
    // Built without Auth, because Auth makes the first call in its constructor and
    // no_username_prompt has to be cleared before that call. Zero sends the question to the prompt
    // entry instead of the terminal.
    Scripted script(user_config(""));
    LoginScope login;
    no_username_prompt = 0;
    process_flags = FLAG_INTERACTIVE;
    // login has no answers queued, which counts as the user refusing the prompt. That ends the
    // session with a log line but without a fatal error, unlike cancelled typing.
    EXPECT_EQ(0, do_ssh2_userauth(script.ssh, nullptr, 0, 0));
    ASSERT_EQ(1u, login.asked.size());
    EXPECT_EQ("login as: ", login.asked[0].text);
    EXPECT_FALSE(login.asked[0].hidden);
    EXPECT_TRUE(script.rec.has_event("No username provided. Abandoning session."));
    EXPECT_TRUE(script.rec.fatals.empty());
    EXPECT_EQ(SSH_STATE_CLOSED, script.ssh->state);
}

TEST(UserauthUserName, PromptAnswerIsCutAtTheLineEnd) {
    Scripted script(user_config(""));
    LoginScope login;
    no_username_prompt = 0;
    process_flags = FLAG_INTERACTIVE;
    // The answer is used up to its first line end, so "rest" must not reach the server as part of
    // the name.
    login.answers = {"carol\r\nrest"};
    do_ssh2_userauth(script.ssh, nullptr, 0, 0);
    EXPECT_EQ(std::vector<std::string>{request("carol", "none")}, plain_payloads(script.take()));
}

// ------------------------------------------------------------ method lists

TEST(UserauthMethods, ChoiceFollowsTheServersList) {
    // Method names must match a whole list entry, hence the near misses with a prefix or suffix.
    // When both are offered, keyboard-interactive goes before the password unless AuthKI is 0.
    // "publickey" is passed over here because no key file is configured.
    struct Case {
        const char* list;
        int auth_ki;
        const char* expect;  // "password", "keyboard-interactive" or "nothing"
    } cases[] = {
        {"publickey,password", 1, "password"},
        {"password,keyboard-interactive", 1, "keyboard-interactive"},
        {"password,keyboard-interactive", 0, "password"},
        {"password-x", 1, "nothing"},
        {"xpassword,passwordx,keyboard-interactive-x", 1, "nothing"},
        {"", 1, "nothing"},
    };
    for (const Case& c : cases) {
        SessionConfig cfg = user_config();
        cfg.AuthKI = c.auth_ki;
        Auth a(cfg);
        // Drops the "none" request, so that out below holds just the reaction to the list.
        a.sent();
        a.packet(failure(c.list));
        std::vector<std::string> out = a.sent();
        std::string expect = c.expect;
        if (expect == "password") {
            ASSERT_EQ(1u, a.login.asked.size()) << c.list;
            EXPECT_EQ("alice@server.example's password: ", a.login.asked[0].text);
            EXPECT_TRUE(a.login.asked[0].hidden);
            // The prompt was refused: the session ends.
            ASSERT_EQ(1u, out.size());
            Fields f(out[0]);
            // Type 1 is SSH_MSG_DISCONNECT and reason 11 is SSH_DISCONNECT_BY_APPLICATION; the
            // text and its language tag follow.
            EXPECT_EQ(1, f.byte());
            EXPECT_EQ(11u, f.u32());
            EXPECT_EQ("No more passwords available to try", f.str());
            EXPECT_EQ("en", f.str());
            EXPECT_EQ(std::vector<std::string>{"Unable to authenticate"}, a.rec().fatals);
            EXPECT_TRUE(a.rec().has_event("Unable to authenticate"));
        } else if (expect == "keyboard-interactive") {
            // The two empty strings are the language tag and the submethods, which leaves the
            // choice of questions to the server.
            EXPECT_EQ(std::vector<std::string>{request("alice", "keyboard-interactive") + sshstr("") + sshstr("")},
                      out)
                << c.list;
            EXPECT_TRUE(a.login.asked.empty());
            EXPECT_NE(SSH_STATE_CLOSED, a.ssh->state);
            // Here the layer is waiting for the server's questions, so the check for a closed
            // session after the branches does not apply.
            continue;
        } else {
            EXPECT_TRUE(a.login.asked.empty()) << c.list;
            ASSERT_EQ(1u, out.size()) << c.list;
            Fields f(out[0]);
            EXPECT_EQ(1, f.byte());
            EXPECT_EQ(11u, f.u32());
            EXPECT_EQ("No supported authentication methods available", f.str());
            EXPECT_EQ("en", f.str());
            // Running out of methods is told to the user as plain text and is no fatal error,
            // while the refused password prompt above is one.
            EXPECT_EQ("No supported authentication methods left to try!\r\n", a.rec().user_text);
            EXPECT_TRUE(a.rec().has_event("No supported authentications offered. Disconnecting"));
            EXPECT_TRUE(a.rec().fatals.empty());
        }
        EXPECT_EQ(SSH_STATE_CLOSED, a.ssh->state) << c.list;
    }
}

TEST(UserauthMethods, RefusedPasswordStartsANewRound) {
    Auth a(user_config(), FLAG_INTERACTIVE);
    // One answer is used for each prompt, in order, so "second" shows that the user is asked again
    // and the first password is not sent twice.
    a.login.answers = {"first", "second"};
    a.sent();
    a.packet(failure("password"));
    std::vector<std::string> out = a.sent();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(request("alice", "password") + byte(0) + sshstr("first"), out[0]);
    EXPECT_TRUE(a.rec().has_event("Sent password"));
    // The mask covers both method flags, so this also checks that the public key flag is off while
    // a password is in flight.
    EXPECT_EQ(SSH2_PKTCTX_PASSWORD, a.ssh->pkt_ctx & (SSH2_PKTCTX_PASSWORD | SSH2_PKTCTX_PUBLICKEY));

    a.packet(failure("password"));
    // user_text keeps growing over the session, which is why the line from the start is expected
    // again.
    EXPECT_EQ("Using username \"alice\".\r\nAccess denied\r\n", a.rec().user_text);
    EXPECT_TRUE(a.rec().has_event("Access denied"));
    // A new round: the "none" request, whose answer brings the next try.
    EXPECT_EQ(std::vector<std::string>{request("alice", "none")}, a.sent());
    a.packet(failure("password"));
    EXPECT_EQ(std::vector<std::string>{request("alice", "password") + byte(0) + sshstr("second")}, a.sent());
    EXPECT_EQ(1, a.packet(byte(52)));
    EXPECT_TRUE(a.rec().has_event("Access granted"));
}

TEST(UserauthMethods, PartialSuccessAsksForMore) {
    Auth a(user_config());
    a.login.answers = {"pw"};
    a.sent();
    // With the partial flag set the server has accepted one step and wants another, so the user
    // must not read "Access denied". The password request goes out in the same call.
    a.packet(failure("password", true));
    EXPECT_EQ("Further authentication required\r\n", a.rec().user_text);
    EXPECT_TRUE(a.rec().has_event("Further authentication required"));
    EXPECT_EQ(1u, a.sent().size());
}

TEST(UserauthMethods, BannerIsShownFiltered) {
    for (int flags : {(int)FLAG_INTERACTIVE, 0}) {
        Auth a(user_config(), flags);
        // With the interactive flag the constructor has already shown the user name line; clearing
        // it leaves the banner alone to compare.
        a.rec().user_text.clear();
        a.packet(byte(53) + sshstr("Hello\x1b[31m\n\x07there\n") + sshstr("en"));
        // The escape and bell characters are dropped, so "[31m" remains as harmless text, and a
        // line feed becomes carriage return and line feed. Without the interactive flag nothing is
        // shown.
        EXPECT_EQ(flags ? "Hello[31m\r\nthere\r\n" : "", a.rec().user_text);
        // The banner is no answer to the request: the layer goes on waiting, and a success after
        // it is still taken.
        EXPECT_EQ(1, a.packet(byte(52)));
    }
}

TEST(UserauthMethods, StrangePacketIsFatal) {
    Auth a(user_config());
    // Type 94 is channel data, which has no place before authentication is complete.
    a.packet(byte(94) + be32(256) + sshstr("x"));
    EXPECT_EQ(std::vector<std::string>{"Strange packet received during authentication: type 94"}, a.rec().fatals);
    EXPECT_EQ(SSH_STATE_CLOSED, a.ssh->state);
    // Nothing more happens after the end.
    EXPECT_EQ(0, a.packet(byte(52)));
}

// Without a prompt entry the answer is typed in-band, not echoed.
TEST(UserauthMethods, PasswordTypedInBand) {
    Auth a(user_config());
    // May be cleared after the constructor, since the configured user name means nothing has been
    // asked yet.
    session_prompt_entry = nullptr;
    a.sent();
    a.packet(failure("password"));
    EXPECT_EQ("alice@server.example's password: ", a.rec().user_text);
    EXPECT_TRUE(a.sent().empty());
    a.type("sec");
    a.type("ret\r");
    // Neither part of the password is echoed; the line end alone shows that the entry was taken.
    EXPECT_EQ("alice@server.example's password: \r\n", a.rec().user_text);
    EXPECT_EQ(std::vector<std::string>{request("alice", "password") + byte(0) + sshstr("secret")}, a.sent());
}

// An agent reply that nobody waits for changes nothing (and is freed with
// the connection).
TEST(UserauthMethods, StrayAgentReplyIsIgnored) {
    Auth a(user_config());
    a.login.answers = {"pw"};
    a.sent();
    // Comes from the program's allocator because the connection takes the reply over and frees it
    // later.
    unsigned char* reply = (unsigned char*)safe_malloc(5);
    // A complete agent message: the length 1, then one type byte. The count is given explicitly
    // because the bytes include zeros.
    std::memcpy(reply, "\0\0\0\1\x05", 5);
    ssh_resume_authentication(a.ssh, reply, 5);
    EXPECT_TRUE(a.sent().empty());
    EXPECT_TRUE(a.rec().fatals.empty());
    // The layer must still be waiting for its answer after the stray reply: the list is taken and
    // the password goes out as usual.
    a.packet(failure("password"));
    EXPECT_EQ(1u, a.sent().size());
}

// ------------------------------------------------------------ password padding

// Under a cipher the password goes out with an ignore message that pads the
// two to a size that does not reveal the password's length.
TEST(UserauthPassword, PaddedUnderACipher) {
    // A short, a medium and a long password, so that the padding differs from case to case while
    // the rule for it stays the same.
    for (std::string password : {std::string("p"), std::string(60, 'q'), std::string(99, 'r')}) {
        Auth a(user_config());
        a.login.answers = {password};
        a.sent();
        static const unsigned char key[24] = {1, 2, 3};
        static const unsigned char iv[8] = {};
        // The cipher is installed after the "none" request was sent in the clear and taken away,
        // so everything in wire below is encrypted from the first block on.
        a.ssh->cscipher = &cipher_3des_cbc;
        a.ssh->cs_cipher_ctx = cipher_3des_cbc.new_context();
        cipher_3des_cbc.load_key(a.ssh->cs_cipher_ctx, key);
        cipher_3des_cbc.load_iv(a.ssh->cs_cipher_ctx, iv);
        a.packet(failure("password"));
        std::string wire = a.script.take();

        // CBC carries state from block to block, so decryption needs a context of its own, started
        // from the same key and initial vector as the sender's.
        void* dec = cipher_3des_cbc.new_context();
        cipher_3des_cbc.load_key(dec, key);
        cipher_3des_cbc.load_iv(dec, iv);
        // Both packets must be whole 8-byte cipher blocks, or the decryption would not cover them.
        ASSERT_EQ(0u, wire.size() % 8);
        cipher_3des_cbc.decrypt(dec, (unsigned char*)&wire[0], wire.size());
        cipher_3des_cbc.release_context(dec);

        std::vector<std::string> out = plain_payloads(wire);
        ASSERT_EQ(2u, out.size());
        EXPECT_EQ(request("alice", "password") + byte(0) + sshstr(password), out[0]);
        // Size of the password packet on the wire: its length field, read big-endian, does not
        // count its own four bytes.
        size_t first = 4 + ((size_t)(unsigned char)wire[0] << 24 | (size_t)(unsigned char)wire[1] << 16 |
                            (size_t)(unsigned char)wire[2] << 8 | (unsigned char)wire[3]);
        // The ignore data is what is missing to 256 bytes, rounded up to a multiple of 8 and not
        // below zero. A first packet of 56 bytes gives 256 - 56 + 7 = 207, rounded down to 200,
        // and 56 + 200 is 256 again.
        long pad = 256 - (long)first + 7;
        pad = pad < 0 ? 0 : pad - pad % 8;
        Fields f(out[1]);
        // Type 2 is SSH_MSG_IGNORE, which the receiver discards.
        EXPECT_EQ(2, f.byte());
        EXPECT_EQ((uint32_t)pad, f.u32()) << password.size();
        // The five bytes are the type and the string length, so the ignore string really carries
        // pad bytes and nothing follows it.
        EXPECT_EQ((size_t)pad, out[1].size() - 5);
    }
}

TEST(UserauthPassword, NoPaddingWithoutACipher) {
    Auth a(user_config());
    a.login.answers = {"pw"};
    a.sent();
    a.packet(failure("password"));
    EXPECT_EQ(1u, a.sent().size());
}

// ------------------------------------------------------------ keyboard-interactive

TEST(UserauthKeyboardInteractive, TwoPromptsOneResponse) {
    Auth a(user_config());
    a.login.answers = {"123456", "4321"};
    a.sent();
    a.packet(failure("keyboard-interactive"));
    a.sent();
    // Message type 60 means one thing to keyboard-interactive and another to public key
    // authentication, so the context has to name the method in use.
    EXPECT_EQ(SSH2_PKTCTX_KBDINTER, a.ssh->pkt_ctx & SSH2_PKTCTX_KBDINTER);
    a.packet(info_request("Bank", "Two codes", {{"Code: ", true}, {"PIN: ", false}}));
    // The prompts are asked in the server's order, and the response goes out after the last one
    // with the answers in that same order.
    EXPECT_EQ((std::vector<std::string>{"Code: ", "PIN: "}), a.login.prompt_texts());
    EXPECT_EQ("Bank\r\nTwo codes\r\n", a.rec().user_text);
    EXPECT_EQ(std::vector<std::string>{byte(61) + be32(2) + sshstr("123456") + sshstr("4321")}, a.sent());
    // A further request starts again from its first prompt.
    a.login.answers = {"again"};
    a.packet(info_request("", "", {{"Once more: ", false}}));
    EXPECT_EQ(std::vector<std::string>{byte(61) + be32(1) + sshstr("again")}, a.sent());
    EXPECT_EQ(1, a.packet(byte(52)));
}

TEST(UserauthKeyboardInteractive, NoPromptsIsAnsweredAtOnce) {
    Auth a(user_config());
    a.sent();
    a.packet(failure("keyboard-interactive"));
    a.sent();
    // The server still waits for a response when it asks nothing, so one with a count of zero has
    // to go out without involving the user.
    a.packet(info_request("", "", {}));
    EXPECT_TRUE(a.login.asked.empty());
    EXPECT_EQ(std::vector<std::string>{byte(61) + be32(0)}, a.sent());
}

TEST(UserauthKeyboardInteractive, LongAndEmptyPrompts) {
    Auth a(user_config());
    a.login.answers = {"a", "b"};
    a.sent();
    a.packet(failure("keyboard-interactive"));
    a.packet(info_request("", "", {{std::string(300, 'x'), false}, {"", false}}));
    // A prompt is cut to 199 characters, and an empty one gets a replacement text so that the user
    // does not face a blank question.
    EXPECT_EQ((std::vector<std::string>{std::string(199, 'x'), "<server failed to send prompt>: "}),
              a.login.prompt_texts());
}

// A request whose prompt count the packet cannot hold (each prompt takes
// at least five bytes) ends the connection before the user is asked
// anything; one whose prompts just fit is answered.
TEST(UserauthKeyboardInteractive, PromptCountMustFitThePacket) {
    // At five bytes a prompt (length and echo flag), three need 15 bytes and 12 are there, while
    // two empty ones fit exactly in 10. The largest count would be -1 as a signed number, so it
    // also checks that the count is handled and printed as unsigned.
    struct Case {
        uint32_t count;
        std::string prompts;
        const char* fatal;  // null: answered
    } cases[] = {
        {0x7fffffffu, sshstr("Code: ") + byte(0),
         "Server sent a keyboard-interactive request of 2147483647 prompts in 11 bytes"},
        {0xffffffffu, "", "Server sent a keyboard-interactive request of 4294967295 prompts in 0 bytes"},
        {3, sshstr("a") + byte(0) + sshstr("b") + byte(0),
         "Server sent a keyboard-interactive request of 3 prompts in 12 bytes"},
        {2, sshstr("") + byte(0) + sshstr("") + byte(1), nullptr},
    };
    for (const Case& c : cases) {
        Auth a(user_config());
        a.login.answers = {"x", "y"};
        a.sent();
        a.packet(failure("keyboard-interactive"));
        a.sent();
        // Not made with info_request, which would write the true number of prompts.
        a.packet(byte(60) + sshstr("") + sshstr("") + sshstr("") + be32(c.count) + c.prompts);
        if (c.fatal) {
            EXPECT_TRUE(a.login.asked.empty()) << c.count;
            EXPECT_EQ(std::vector<std::string>{c.fatal}, a.rec().fatals);
            EXPECT_EQ(SSH_STATE_CLOSED, a.ssh->state);
        } else {
            EXPECT_EQ(2u, a.login.asked.size());
            EXPECT_EQ(std::vector<std::string>{byte(61) + be32(2) + sshstr("x") + sshstr("y")}, a.sent());
            EXPECT_TRUE(a.rec().fatals.empty());
        }
    }
}

TEST(UserauthKeyboardInteractive, RefusedThenPassword) {
    Auth a(user_config());
    a.login.answers = {"pw"};
    a.sent();
    a.packet(failure("keyboard-interactive,password"));
    a.sent();
    // This failure comes before any question was asked, so it means the method was not started
    // rather than that an answer was wrong.
    a.packet(failure("password"));
    EXPECT_TRUE(a.rec().has_event("Keyboard-interactive authentication refused"));
    EXPECT_EQ("", a.rec().user_text);  // a refusal to start is not "Access denied"
    EXPECT_EQ(std::vector<std::string>{request("alice", "password") + byte(0) + sshstr("pw")}, a.sent());
}

TEST(UserauthKeyboardInteractive, WrongAnswersAreDenied) {
    Auth a(user_config());
    a.login.answers = {"bad"};
    a.sent();
    a.packet(failure("keyboard-interactive,password"));
    a.packet(info_request("", "", {{"Password: ", false}}));
    a.sent();
    a.packet(failure("keyboard-interactive,password"));
    // An answer was given and rejected, so the user is told. No "none" request is needed, as the
    // list just received still offers a method not yet tried in this round.
    EXPECT_EQ("Access denied\r\n", a.rec().user_text);
    // Keyboard-interactive was used in this round; the password is next.
    EXPECT_EQ(2u, a.login.asked.size());
    EXPECT_EQ("alice@server.example's password: ", a.login.asked[1].text);
}

// A question nobody answers ends the exchange by a request of the next
// method the server offers, not the connection. A request whose only
// question is hidden is told apart (the password may answer it).
TEST(UserauthKeyboardInteractive, UnansweredQuestionGoesOnToThePassword) {
    Auth a(user_config());
    // kNoAnswer takes up one place in the list, so the refusal meets the server's question and
    // "pw" is left for the password prompt.
    a.login.answers = {LoginScope::kNoAnswer, "pw"};
    a.sent();
    a.packet(failure("keyboard-interactive,password"));
    a.sent();
    a.packet(info_request("", "", {{"Password: ", false}}));
    ASSERT_EQ(2u, a.login.asked.size());
    EXPECT_EQ(PROMPT_SOLE_HIDDEN, a.login.asked[0].kind);
    EXPECT_EQ("alice@server.example's password: ", a.login.asked[1].text);
    EXPECT_EQ(PROMPT_HIDDEN, a.login.asked[1].kind);
    // The new request takes the place of an INFO_RESPONSE: nothing is sent for the unanswered
    // question.
    EXPECT_EQ(std::vector<std::string>{request("alice", "password") + byte(0) + sshstr("pw")}, a.sent());
    EXPECT_TRUE(a.rec().fatals.empty());
    EXPECT_TRUE(a.rec().has_event("Keyboard-interactive prompt not answered; trying the next method"));
    EXPECT_EQ(1, a.packet(byte(52)));

    // Several questions, or a shown one, are no password question; with
    // nothing else offered, the client gives up without a fatal error.
    Auth b(user_config());
    b.login.answers = {LoginScope::kNoAnswer};
    b.sent();
    b.packet(failure("keyboard-interactive"));
    b.sent();
    b.packet(info_request("", "", {{"Code: ", true}, {"PIN: ", false}}));
    // The exchange is given up at the first unanswered question; "PIN: " is not asked any more.
    ASSERT_EQ(1u, b.login.asked.size());
    EXPECT_EQ(PROMPT_SHOWN, b.login.asked[0].kind);
    EXPECT_EQ("No supported authentication methods left to try!\r\n", b.rec().user_text);
    EXPECT_TRUE(b.rec().fatals.empty());
}

// ------------------------------------------------------------ key file

struct KeyFile {
    std::string path;
    explicit KeyFile(const char* hex, const char* name) : path(name) {
        std::string bytes;
        // Two digits make one byte, "4f" giving 0x4F; a single digit left at the end is ignored.
        for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
            bytes += (char)std::stoi(std::string(hex + i, 2), nullptr, 16);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before anyone reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~KeyFile() { std::remove(path.c_str()); }
};

// The signature covers the session identifier (as a string, or bare for
// servers with that bug) and the request up to the key.
TEST(UserauthKeyFile, SignatureCoversSessionAndRequest) {
    KeyFile file(key_files::rsa_plain, "userauth_test_rsa.zkey");
    for (bool bare : {false, true}) {
        SessionConfig cfg = user_config();
        cfg.PublicKeyFile = filename_from_text(file.path.c_str());
        Auth a(cfg);
        // Twenty distinct bytes, 0xA0 to 0xB3, in place of a key exchange result. Both these and
        // the bug flag must be set before the offer is accepted, as that is when the signature is
        // made.
        for (int i = 0; i < 20; i++)
            a.ssh->v2_session_id[i] = (unsigned char)(0xA0 + i);
        if (bare)
            a.ssh->remote_bugs |= BUG_SSH2_PK_SESSIONID;
        // The key file is already read during the first call, before the server has named any
        // method.
        EXPECT_TRUE(a.rec().has_event("Reading private key file \"userauth_test_rsa.zkey\""));
        a.sent();
        a.packet(failure("publickey,password"));
        std::vector<std::string> out = a.sent();
        ASSERT_EQ(1u, out.size());
        EXPECT_TRUE(a.rec().has_event("Offered public key"));
        Fields offer(out[0]);
        offer.byte();
        offer.str();
        offer.str();
        EXPECT_EQ("publickey", offer.str());
        // Zero marks a mere question whether this key would do: the algorithm and public blob
        // follow and no signature, so nothing is signed for a key the server does not want.
        EXPECT_EQ(0, offer.byte());
        EXPECT_EQ("ssh-rsa", offer.str());
        std::string blob = offer.str();
        EXPECT_TRUE(offer.done());

        // Here type 60 is SSH_MSG_USERAUTH_PK_OK, which repeats the algorithm and blob of the
        // offer.
        a.packet(byte(60) + sshstr("ssh-rsa") + sshstr(blob));
        EXPECT_TRUE(a.rec().has_event("Offer of public key accepted"));
        EXPECT_EQ("Authenticating with public key \"rsa-key-20240101\"\r\n", a.rec().user_text);
        out = a.sent();
        ASSERT_EQ(1u, out.size());
        Fields req(out[0]);
        req.byte();
        EXPECT_EQ("alice", req.str());
        EXPECT_EQ("ssh-connection", req.str());
        EXPECT_EQ("publickey", req.str());
        EXPECT_EQ(1, req.byte());
        EXPECT_EQ("ssh-rsa", req.str());
        EXPECT_EQ(blob, req.str());
        // Must be taken before the signature is read: req.pos then stands right after the public
        // blob, where the signed data ends.
        std::string signed_part = out[0].substr(0, req.pos);
        std::string sig = req.str();
        EXPECT_TRUE(req.done());

        std::string sid((const char*)a.ssh->v2_session_id, 20);
        // As a string the identifier brings its four length bytes, 24 in all; bare it is the 20
        // bytes alone. Checking the signature with the wrong form would fail.
        std::string data = (bare ? sid : sshstr(sid)) + signed_part;
        // The verifying key is rebuilt from the blob sent to the server, so the check uses nothing
        // a real server would not have.
        void* key = rsa_algorithm.key_from_public_blob((const unsigned char*)blob.data(), (int)blob.size());
        ASSERT_NE(nullptr, key);
        EXPECT_EQ(1, rsa_algorithm.check_signature(key, (const unsigned char*)sig.data(), (int)sig.size(),
                                                   (const unsigned char*)data.data(), (int)data.size()))
            << bare;
        rsa_algorithm.release_key(key);
        EXPECT_EQ(1, a.packet(byte(52)));
    }
}

TEST(UserauthKeyFile, WrongPassphraseOffersTheKeyAgain) {
    KeyFile file(key_files::rsa_enc, "userauth_test_rsa_enc.zkey");
    SessionConfig cfg = user_config();
    cfg.PublicKeyFile = filename_from_text(file.path.c_str());
    Auth a(cfg);
    a.login.answers = {"wrong", "correct horse"};
    a.sent();
    a.packet(failure("publickey"));
    // Kept to compare with the second offer, which must be identical byte for byte.
    std::string offer = a.sent().at(0);
    // A bare type byte is enough to accept the offer here. The passphrase is asked for at this
    // point and not earlier, so a refused key costs the user no typing.
    a.packet(byte(60));
    EXPECT_EQ(std::vector<std::string>{"Passphrase for key \"encrypted rsa\": "}, a.login.prompt_texts());
    EXPECT_TRUE(a.login.asked[0].hidden);
    EXPECT_EQ("Authenticating with public key \"encrypted rsa\"\r\nWrong passphrase\r\n", a.rec().user_text);
    // A "none" request brings a fresh list; then the key is offered again.
    EXPECT_EQ(std::vector<std::string>{request("alice", "none")}, a.sent());
    a.packet(failure("publickey"));
    EXPECT_EQ(std::vector<std::string>{offer}, a.sent());
    a.packet(byte(60));
    std::vector<std::string> out = a.sent();
    ASSERT_EQ(1u, out.size());
    Fields req(out[0]);
    req.byte();
    req.str();
    req.str();
    EXPECT_EQ("publickey", req.str());
    // One means that the request carries a signature, so the second passphrase has opened the key.
    EXPECT_EQ(1, req.byte());
}

TEST(UserauthKeyFile, RefusedOfferIsReported) {
    KeyFile file(key_files::dsa_plain, "userauth_test_dsa.zkey");
    SessionConfig cfg = user_config();
    cfg.PublicKeyFile = filename_from_text(file.path.c_str());
    Auth a(cfg);
    a.login.answers = {"pw"};
    a.sent();
    a.packet(failure("publickey,password"));
    a.sent();
    // A failure in reply to an offer refuses the key. Although the list still names publickey, the
    // same key is not offered again and the password is next.
    a.packet(failure("publickey,password"));
    EXPECT_EQ("Server refused our key\r\n", a.rec().user_text);
    EXPECT_TRUE(a.rec().has_event("Server refused public key"));
    EXPECT_EQ(std::vector<std::string>{request("alice", "password") + byte(0) + sshstr("pw")}, a.sent());
}

TEST(UserauthKeyFile, UnusableFileIsReported) {
    SessionConfig cfg = user_config();
    cfg.PublicKeyFile = filename_from_text("userauth_test_no_such_file");
    Auth a(cfg);
    // Reported during the first call. The session is not ended by it: the file is left out and
    // other methods remain possible.
    EXPECT_TRUE(a.rec().has_event("Unable to use this key file (unable to open file)"));
    EXPECT_EQ("Unable to use key file \"userauth_test_no_such_file\" (unable to open file)\r\n", a.rec().user_text);
}

}  // namespace
