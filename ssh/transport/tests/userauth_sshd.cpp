// User authentication against the fixture's OpenSSH server: password, key
// files of both kinds with and without passphrase, keyboard-interactive
// through PAM, and what the user is told when an attempt fails.
#include "login_support.h"

#if defined(_WIN32)
#include "../../net/tests/varudiz_process.h"
#endif

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace brisca_test;

namespace {

int sshd_port() {
    return std::atoi(env("BRISCA_SSHD_PORT").c_str());
}

std::string key_path(const std::string& name) {
    return fixture_path(env("BRISCA_SSHD_DIR") + "/" + name);
}

// Whether the server logged the text; the server may write its line a
// moment after the client has seen the answer, so this waits a little.
bool server_logged(const std::string& text) {
    for (int i = 0; i < 50; i++) {
        if (read_file(fixture_path(env("BRISCA_SSHD_LOG"))).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool ended(SshConnection* ssh) {
    return ssh->state == SSH_STATE_CLOSED;
}

std::string password_prompt() {
    return env("BRISCA_SSHD_USER") + "@127.0.0.1's password: ";
}

TEST(SshdPassword, LogsIn) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = FLAG_INTERACTIVE;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    Connection c(login_config(), sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); })) << c.rec.all_events() << c.rec.user_text;
    EXPECT_TRUE(c.rec.fatals.empty());
    ASSERT_EQ(1u, login.asked.size());
    EXPECT_EQ(password_prompt(), login.asked[0].text);
    EXPECT_TRUE(login.asked[0].hidden);
    EXPECT_TRUE(c.rec.has_event("Sent password")) << c.rec.all_events();
    EXPECT_TRUE(c.rec.has_event("Access granted"));
    EXPECT_EQ("Using username \"" + env("BRISCA_SSHD_USER") + "\".\r\n", c.rec.user_text);
    EXPECT_TRUE(server_logged("Accepted password for " + env("BRISCA_SSHD_USER")));
}

// The whole road: password login, then the connection layer runs a
// command to its exit status.
TEST(SshdPassword, CommandAfterLogin) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    SessionConfig cfg = login_config();
    std::snprintf(cfg.RemoteCommand, sizeof cfg.RemoteCommand, "echo hi; exit 3");
    cfg.RemoteCommandPtr = cfg.RemoteCommand;
    cfg.NoPTY = 1;
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    c.pump_until([&] { return ended(c.ssh); }, 30000);
    EXPECT_TRUE(ended(c.ssh)) << c.rec.all_events();
    EXPECT_TRUE(c.rec.has_event("Access granted"));
    EXPECT_TRUE(c.rec.has_event("Started a shell/command")) << c.rec.all_events();
    EXPECT_EQ("hi\n", c.rec.user_text);
    EXPECT_EQ(3, ssh_backend.exitcode(c.ssh));
}

// A wrong password is denied and asked again from a new round; when the
// user gives no further answer the connection ends.
TEST(SshdPassword, WrongPasswordThenNoAnswer) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = FLAG_INTERACTIVE;
    login.answers = {"not the password"};
    Connection c(login_config(), sshd_port());
    ASSERT_EQ("", c.error);
    c.pump_until([&] { return ended(c.ssh); }, 30000);
    EXPECT_TRUE(ended(c.ssh));
    EXPECT_FALSE(logged_in(c.ssh));
    EXPECT_EQ((std::vector<std::string>{password_prompt(), password_prompt()}), login.prompt_texts());
    // The name of the first round stays (no second "Using username").
    EXPECT_EQ("Using username \"" + env("BRISCA_SSHD_USER") + "\".\r\nAccess denied\r\n", c.rec.user_text);
    EXPECT_TRUE(c.rec.has_event("Access denied"));
    EXPECT_TRUE(c.rec.has_event("Unable to authenticate"));
    EXPECT_EQ(std::vector<std::string>{"Unable to authenticate"}, c.rec.fatals);
}

// The library's own session as front end: it answers the password prompt
// from the connection parameters, once; a second prompt (the first answer
// was wrong) goes to the listeners, and with none the login fails with the
// session's exception.
class LoginSession : public CSSHSession {
public:
    SshConnection* ssh = nullptr;
    std::vector<std::string> events;
    int OnServerData(int, const char*, int) override { return 0; }
    const char* SelectSocketEvents(WinSocket, int) override { return nullptr; }
    void LogEvent(const char* text) override { events.push_back(text); }
    bool CloseAfterError() override {
        if (ssh)
            ssh_close_connection(ssh);
        return true;
    }
};

std::string session_login(const std::string& password, bool* in) {
    LoginSession s;
    std::snprintf(s.params.password, sizeof s.params.password, "%s", password.c_str());
    process_flags = 0;
    Connection c(login_config(), sshd_port(), "127.0.0.1", &s);
    s.ssh = c.ssh;
    if (!c.error.empty())
        return c.error;
    try {
        *in = c.pump_until([&] { return logged_in(c.ssh); });
    } catch (CSSHException* e) {
        // The message member, since <windows.h> renames GetMessage.
        std::string text = e->m_message;
        e->Release();
        return text;
    }
    return "";
}

TEST(SshdSession, PasswordFromTheConnectionParameters) {
    BRISCA_REQUIRE_SSHD();
    bool in = false;
    EXPECT_EQ("", session_login(env("BRISCA_SSHD_PASSWORD"), &in));
    EXPECT_TRUE(in);
    in = false;
    EXPECT_EQ("Unable to authenticate", session_login("wrong", &in));
    EXPECT_FALSE(in);
}

struct KeyCase {
    const char* file;
    const char* comment;
    const char* passphrase;  // null: not encrypted
};

class SshdKeyFile : public ::testing::TestWithParam<KeyCase> {};

// The key is offered, accepted, signed with and the server lets us in;
// no password is asked.
TEST_P(SshdKeyFile, LogsIn) {
    BRISCA_REQUIRE_SSHD();
    const KeyCase& k = GetParam();
    LoginScope login;
    process_flags = 0;
    if (k.passphrase)
        login.answers = {k.passphrase};
    SessionConfig cfg = login_config();
    cfg.PublicKeyFile = filename_from_text(key_path(k.file).c_str());
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); })) << c.rec.all_events() << c.rec.user_text;
    EXPECT_TRUE(c.rec.fatals.empty());
    if (k.passphrase)
        EXPECT_EQ(std::vector<std::string>{std::string("Passphrase for key \"") + k.comment + "\": "},
                  login.prompt_texts());
    else
        EXPECT_TRUE(login.asked.empty());
    EXPECT_EQ(std::string("Authenticating with public key \"") + k.comment + "\"\r\n", c.rec.user_text);
    EXPECT_TRUE(c.rec.has_event("Reading private key file \"" + key_path(k.file) + "\""));
    EXPECT_TRUE(c.rec.has_event("Offered public key"));
    EXPECT_TRUE(c.rec.has_event("Offer of public key accepted"));
    EXPECT_TRUE(c.rec.has_event("Access granted"));
    EXPECT_FALSE(c.rec.has_event("Sent password"));
    EXPECT_TRUE(server_logged("Accepted publickey for " + env("BRISCA_SSHD_USER")));
}

INSTANTIATE_TEST_SUITE_P(Keys, SshdKeyFile,
                         ::testing::Values(KeyCase{"rsa.zkey", "rsa key", nullptr},
                                           KeyCase{"rsa_pass.zkey", "rsa key with passphrase", "rsa secret"},
                                           KeyCase{"dsa.zkey", "dsa key", nullptr},
                                           KeyCase{"dsa_pass.zkey", "dsa key with passphrase", "dsa secret"}));

// A wrong passphrase is reported and the key offered and asked for again;
// a right one then logs in.
TEST(SshdKeyFileErrors, WrongPassphraseThenRight) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    login.answers = {"not it", "rsa secret"};
    SessionConfig cfg = login_config();
    cfg.PublicKeyFile = filename_from_text(key_path("rsa_pass.zkey").c_str());
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); })) << c.rec.all_events() << c.rec.user_text;
    std::string auth = "Authenticating with public key \"rsa key with passphrase\"\r\n";
    EXPECT_EQ(auth + "Wrong passphrase\r\n" + auth, c.rec.user_text);
    EXPECT_EQ(2u, login.asked.size());
}

// Wrong passphrases until the user gives up: the session ends with
// "Unable to authenticate".
TEST(SshdKeyFileErrors, WrongPassphraseUntilNoAnswer) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    login.answers = {"not it", "nor this"};
    SessionConfig cfg = login_config();
    cfg.PublicKeyFile = filename_from_text(key_path("dsa_pass.zkey").c_str());
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    c.pump_until([&] { return ended(c.ssh); }, 30000);
    EXPECT_TRUE(ended(c.ssh));
    std::string auth = "Authenticating with public key \"dsa key with passphrase\"\r\n";
    EXPECT_EQ(auth + "Wrong passphrase\r\n" + auth + "Wrong passphrase\r\n" + auth, c.rec.user_text);
    std::string p = "Passphrase for key \"dsa key with passphrase\": ";
    EXPECT_EQ((std::vector<std::string>{p, p, p}), login.prompt_texts());
    EXPECT_EQ(std::vector<std::string>{"Unable to authenticate"}, c.rec.fatals);
}

// A key the server does not know is refused; the password follows.
TEST(SshdKeyFileErrors, UnknownKeyFallsBackToPassword) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    SessionConfig cfg = login_config();
    cfg.PublicKeyFile = filename_from_text(key_path("stranger.zkey").c_str());
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); })) << c.rec.all_events() << c.rec.user_text;
    EXPECT_EQ("Server refused our key\r\n", c.rec.user_text);
    EXPECT_TRUE(c.rec.has_event("Server refused public key"));
    EXPECT_EQ(std::vector<std::string>{password_prompt()}, login.prompt_texts());
}

// A key file of another format is reported and not used.
TEST(SshdKeyFileErrors, KeyFileOfAnotherFormat) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    SessionConfig cfg = login_config();
    std::string pem = fixture_path(env("BRISCA_SSHD_KEY"));
    cfg.PublicKeyFile = filename_from_text(pem.c_str());
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); })) << c.rec.all_events() << c.rec.user_text;
    EXPECT_EQ("Unable to use key file \"" + pem + "\" (OpenSSH SSH2 private key)\r\n", c.rec.user_text);
    EXPECT_TRUE(c.rec.has_event("Unable to use this key file (OpenSSH SSH2 private key)"));
    EXPECT_FALSE(c.rec.has_event("Offered public key"));
}

// Registered against a server with PAM and keyboard-interactive only.
TEST(SshdKeyboardInteractive, LogsInThroughPam) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    Connection c(login_config(), sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); })) << c.rec.all_events() << c.rec.user_text;
    ASSERT_EQ(1u, login.asked.size());
    EXPECT_EQ("Password: ", login.asked[0].text);
    EXPECT_TRUE(c.rec.has_event("Access granted"));
    EXPECT_FALSE(c.rec.has_event("Sent password"));
    EXPECT_TRUE(server_logged("Accepted keyboard-interactive/pam for " + env("BRISCA_SSHD_USER")));
}

// The library's own session as front end: PAM's prompt is not the password
// prompt that the stored password answers; a prompt listener answers it.
TEST(SshdKeyboardInteractive, PromptListenerAnswers) {
    BRISCA_REQUIRE_SSHD();
    LoginSession s;
    std::snprintf(s.params.password, sizeof s.params.password, "%s", env("BRISCA_SSHD_PASSWORD").c_str());
    std::vector<std::string> asked;
    int owner = 0;
    s.AddPromptCallback(new PromptCallback(&owner, [&](const char* prompt, char* buffer, int size) {
        asked.push_back(prompt);
        std::snprintf(buffer, (size_t)size, "%s", env("BRISCA_SSHD_PASSWORD").c_str());
        return 1;
    }));
    process_flags = 0;
    Connection c(login_config(), sshd_port(), "127.0.0.1", &s);
    s.ssh = c.ssh;
    ASSERT_EQ("", c.error);
    bool in = false;
    std::string error;
    try {
        in = c.pump_until([&] { return logged_in(c.ssh); });
    } catch (CSSHException* e) {
        error = e->m_message;
        e->Release();
    }
    EXPECT_EQ("", error);
    EXPECT_TRUE(in);
    EXPECT_EQ(std::vector<std::string>{"Password: "}, asked);
    EXPECT_TRUE(server_logged("Accepted keyboard-interactive/pam for " + env("BRISCA_SSHD_USER")));
}

TEST(SshdKeyboardInteractive, WrongAnswerLeavesNoMethod) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    login.answers = {"not the password"};
    Connection c(login_config(), sshd_port());
    ASSERT_EQ("", c.error);
    c.pump_until([&] { return ended(c.ssh); }, 30000);
    EXPECT_TRUE(ended(c.ssh));
    EXPECT_FALSE(logged_in(c.ssh));
    // Keyboard-interactive is used once per round; the server offers
    // nothing else.
    EXPECT_EQ(1u, login.asked.size());
    EXPECT_EQ("Access denied\r\nNo supported authentication methods left to try!\r\n", c.rec.user_text);
    EXPECT_TRUE(c.rec.fatals.empty());
}

// With keyboard-interactive switched off in the settings the client does not
// use it, and with nothing else offered it gives up.
TEST(SshdKeyboardInteractive, SwitchedOffLeavesNoMethod) {
    BRISCA_REQUIRE_SSHD();
    LoginScope login;
    process_flags = 0;
    SessionConfig cfg = login_config();
    cfg.AuthKI = 0;
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    c.pump_until([&] { return ended(c.ssh); }, 30000);
    EXPECT_TRUE(ended(c.ssh));
    EXPECT_TRUE(login.asked.empty());
    EXPECT_EQ("No supported authentication methods left to try!\r\n", c.rec.user_text);
    EXPECT_TRUE(c.rec.has_event("No supported authentications offered. Disconnecting"));
    EXPECT_TRUE(c.rec.fatals.empty());
}

#if defined(_WIN32)
// Logins with the keys of the stand-in agent (started with key files of
// the fixture).

TEST(SshdAgent, LogsInWithAnAgentKey) {
    BRISCA_REQUIRE_SSHD();
    varudiz::Process agent({key_path("stranger.zkey"), key_path("rsa.zkey")});
    ASSERT_TRUE(agent.ok());
    LoginScope login;
    process_flags = FLAG_VERBOSE;
    Connection c(login_config(), sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); }, 30000)) << c.rec.all_events() << c.rec.user_text;
    EXPECT_TRUE(login.asked.empty());
    std::vector<std::string> expected = {"Varudiz is running. Requesting keys.",
                                         "Varudiz has 2 SSH2 keys",
                                         "Trying Varudiz key #0",
                                         "Key refused",
                                         "Trying Varudiz key #1",
                                         "Sending Varudiz's response",
                                         "Access granted"};
    std::vector<std::string> got;
    for (auto& e : c.rec.events)
        for (auto& x : expected)
            if (e == x)
                got.push_back(e);
    EXPECT_EQ(expected, got) << c.rec.all_events();
    EXPECT_EQ("Using username \"" + env("BRISCA_SSHD_USER") +
                  "\".\r\nAuthenticating with public key \"rsa key\" from agent\r\n",
              c.rec.user_text);
    EXPECT_TRUE(server_logged("Accepted publickey for " + env("BRISCA_SSHD_USER")));
}

// Three agent keys the server refuses, then the configured key file.
TEST(SshdAgent, RefusedAgentKeysThenKeyFile) {
    BRISCA_REQUIRE_SSHD();
    std::string stranger = key_path("stranger.zkey");
    varudiz::Process agent({stranger, stranger, stranger});
    ASSERT_TRUE(agent.ok());
    LoginScope login;
    process_flags = 0;
    SessionConfig cfg = login_config();
    cfg.PublicKeyFile = filename_from_text(key_path("dsa.zkey").c_str());
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); }, 30000)) << c.rec.all_events() << c.rec.user_text;
    int refused = 0;
    for (auto& e : c.rec.events)
        refused += e == "Key refused";
    EXPECT_EQ(3, refused);
    EXPECT_TRUE(c.rec.has_event("Varudiz has 3 SSH2 keys"));
    EXPECT_TRUE(c.rec.has_event("Offered public key"));
    EXPECT_FALSE(c.rec.has_event("Sending Varudiz's response"));
    EXPECT_TRUE(login.asked.empty());
}

// The agent's key is the configured key file: once refused through the
// agent, the file is not offered again; the password follows.
TEST(SshdAgent, AgentKeyMatchingTheKeyFile) {
    BRISCA_REQUIRE_SSHD();
    varudiz::Process agent({key_path("stranger.zkey")});
    ASSERT_TRUE(agent.ok());
    LoginScope login;
    process_flags = 0;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    SessionConfig cfg = login_config();
    cfg.PublicKeyFile = filename_from_text(key_path("stranger.zkey").c_str());
    Connection c(cfg, sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); }, 30000)) << c.rec.all_events() << c.rec.user_text;
    EXPECT_TRUE(c.rec.has_event("This key matches configured key file"));
    EXPECT_TRUE(c.rec.has_event("Key refused"));
    EXPECT_FALSE(c.rec.has_event("Offered public key"));
    EXPECT_EQ(std::vector<std::string>{password_prompt()}, login.prompt_texts());
}
// A key list shorter than its stated count: the walk stops at its end.
TEST(SshdAgent, KeyListShorterThanItsCount) {
    BRISCA_REQUIRE_SSHD();
    varudiz::Process agent({"--claim-more", key_path("stranger.zkey")});
    ASSERT_TRUE(agent.ok());
    LoginScope login;
    process_flags = 0;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    Connection c(login_config(), sshd_port());
    ASSERT_EQ("", c.error);
    ASSERT_TRUE(c.pump_until([&] { return logged_in(c.ssh); }, 30000)) << c.rec.all_events() << c.rec.user_text;
    EXPECT_TRUE(c.rec.has_event("Varudiz has 4 SSH2 keys"));
    EXPECT_TRUE(c.rec.has_event("Key refused"));
    EXPECT_FALSE(c.rec.has_event("Trying Varudiz key #2")) << c.rec.all_events();
    EXPECT_EQ(std::vector<std::string>{password_prompt()}, login.prompt_texts());
}
#endif

}  // namespace
