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

std::string key_path(const std::string& name) {
    return host_path(env("BRISCA_SSHD_DIR") + "/" + name);
}

FileName key_file(const std::string& name) {
    return filename_from_text(key_path(name).c_str());
}

// Whether the server logged the text; the server may write its line a
// moment after the client has seen the answer, so this waits a little.
bool server_logged(const std::string& text) {
    for (int i = 0; i < 50; i++) {
        if (read_file(host_path(env("BRISCA_SSHD_LOG"))).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string password_prompt() {
    return env("BRISCA_SSHD_USER") + "@127.0.0.1's password: ";
}

class SshdPassword : public SshdLoginTest {};
class SshdKeyFileErrors : public SshdLoginTest {};
class SshdKeyboardInteractive : public SshdLoginTest {};

TEST_F(SshdPassword, LogsIn) {
    process_flags = FLAG_INTERACTIVE;
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    ASSERT_TRUE(logs_in());
    EXPECT_TRUE(c->rec.fatals.empty());
    ASSERT_EQ(1u, login.asked.size());
    EXPECT_EQ(password_prompt(), login.asked[0].text);
    EXPECT_TRUE(login.asked[0].hidden);
    EXPECT_TRUE(c->rec.has_event("Sent password")) << c->rec.all_events();
    EXPECT_TRUE(c->rec.has_event("Access granted"));
    EXPECT_EQ("Using username \"" + env("BRISCA_SSHD_USER") + "\".\r\n", c->rec.user_text);
    EXPECT_TRUE(server_logged("Accepted password for " + env("BRISCA_SSHD_USER")));
}

// The whole road: password login, then the connection layer runs a
// command to its exit status.
TEST_F(SshdPassword, CommandAfterLogin) {
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    std::snprintf(cfg.RemoteCommand, sizeof cfg.RemoteCommand, "echo hi; exit 3");
    cfg.RemoteCommandPtr = cfg.RemoteCommand;
    cfg.NoPTY = 1;
    ASSERT_TRUE(runs_to_end());
    EXPECT_TRUE(c->rec.has_event("Access granted"));
    EXPECT_TRUE(c->rec.has_event("Started a shell/command")) << c->rec.all_events();
    EXPECT_EQ("hi\n", c->rec.user_text);
    EXPECT_EQ(3, ssh_backend.exitcode(c->ssh));
}

// A wrong password is denied and asked again from a new round; when the
// user gives no further answer the connection ends.
TEST_F(SshdPassword, WrongPasswordThenNoAnswer) {
    process_flags = FLAG_INTERACTIVE;
    login.answers = {"not the password"};
    ASSERT_TRUE(runs_to_end());
    EXPECT_FALSE(logged_in(c->ssh));
    EXPECT_EQ((std::vector<std::string>{password_prompt(), password_prompt()}), login.prompt_texts());
    // The name of the first round stays (no second "Using username").
    EXPECT_EQ("Using username \"" + env("BRISCA_SSHD_USER") + "\".\r\nAccess denied\r\n", c->rec.user_text);
    EXPECT_TRUE(c->rec.has_event("Access denied"));
    EXPECT_TRUE(c->rec.has_event("Unable to authenticate"));
    EXPECT_EQ(std::vector<std::string>{"Unable to authenticate"}, c->rec.fatals);
}

// The library's own session as front end: it answers the password prompt
// from the connection parameters, once; a second prompt (the first answer
// was wrong) goes to the listeners, and with none the login fails with the
// session's exception.
class LoginSession : public CSSHSession {
public:
    explicit LoginSession(const std::string& password) {
        std::snprintf(params.password, sizeof params.password, "%s", password.c_str());
    }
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

// Logs in with the session as front end: "" once the attempt is over, else
// why the connection failed or the text of the session's exception; `in`
// tells whether the server let the user in.
std::string session_login(LoginSession& s, bool* in) {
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

std::string session_login(const std::string& password, bool* in) {
    LoginSession s(password);
    return session_login(s, in);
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

class SshdKeyFile : public SshdLoginTest, public ::testing::WithParamInterface<KeyCase> {};

// The key is offered, accepted, signed with and the server lets us in;
// no password is asked.
TEST_P(SshdKeyFile, LogsIn) {
    const KeyCase& k = GetParam();
    if (k.passphrase)
        login.answers = {k.passphrase};
    cfg.PublicKeyFile = key_file(k.file);
    ASSERT_TRUE(logs_in());
    EXPECT_TRUE(c->rec.fatals.empty());
    if (k.passphrase)
        EXPECT_EQ(std::vector<std::string>{std::string("Passphrase for key \"") + k.comment + "\": "},
                  login.prompt_texts());
    else
        EXPECT_TRUE(login.asked.empty());
    EXPECT_EQ(std::string("Authenticating with public key \"") + k.comment + "\"\r\n", c->rec.user_text);
    EXPECT_TRUE(c->rec.has_event("Reading private key file \"" + key_path(k.file) + "\""));
    EXPECT_TRUE(c->rec.has_event("Offered public key"));
    EXPECT_TRUE(c->rec.has_event("Offer of public key accepted"));
    EXPECT_TRUE(c->rec.has_event("Access granted"));
    EXPECT_FALSE(c->rec.has_event("Sent password"));
    EXPECT_TRUE(server_logged("Accepted publickey for " + env("BRISCA_SSHD_USER")));
}

INSTANTIATE_TEST_SUITE_P(Keys, SshdKeyFile,
                         ::testing::Values(KeyCase{"rsa.zkey", "rsa key", nullptr},
                                           KeyCase{"rsa_pass.zkey", "rsa key with passphrase", "rsa secret"},
                                           KeyCase{"dsa.zkey", "dsa key", nullptr},
                                           KeyCase{"dsa_pass.zkey", "dsa key with passphrase", "dsa secret"}));

// A wrong passphrase is reported and the key offered and asked for again;
// a right one then logs in.
TEST_F(SshdKeyFileErrors, WrongPassphraseThenRight) {
    login.answers = {"not it", "rsa secret"};
    cfg.PublicKeyFile = key_file("rsa_pass.zkey");
    ASSERT_TRUE(logs_in());
    std::string auth = "Authenticating with public key \"rsa key with passphrase\"\r\n";
    EXPECT_EQ(auth + "Wrong passphrase\r\n" + auth, c->rec.user_text);
    EXPECT_EQ(2u, login.asked.size());
}

// Wrong passphrases until the user gives up: the session ends with
// "Unable to authenticate".
TEST_F(SshdKeyFileErrors, WrongPassphraseUntilNoAnswer) {
    login.answers = {"not it", "nor this"};
    cfg.PublicKeyFile = key_file("dsa_pass.zkey");
    ASSERT_TRUE(runs_to_end());
    std::string auth = "Authenticating with public key \"dsa key with passphrase\"\r\n";
    EXPECT_EQ(auth + "Wrong passphrase\r\n" + auth + "Wrong passphrase\r\n" + auth, c->rec.user_text);
    std::string p = "Passphrase for key \"dsa key with passphrase\": ";
    EXPECT_EQ((std::vector<std::string>{p, p, p}), login.prompt_texts());
    EXPECT_EQ(std::vector<std::string>{"Unable to authenticate"}, c->rec.fatals);
}

// A key the server does not know is refused; the password follows.
TEST_F(SshdKeyFileErrors, UnknownKeyFallsBackToPassword) {
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    cfg.PublicKeyFile = key_file("stranger.zkey");
    ASSERT_TRUE(logs_in());
    EXPECT_EQ("Server refused our key\r\n", c->rec.user_text);
    EXPECT_TRUE(c->rec.has_event("Server refused public key"));
    EXPECT_EQ(std::vector<std::string>{password_prompt()}, login.prompt_texts());
}

// A key file of another format is reported and not used.
TEST_F(SshdKeyFileErrors, KeyFileOfAnotherFormat) {
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    std::string pem = host_path(env("BRISCA_SSHD_KEY"));
    cfg.PublicKeyFile = filename_from_text(pem.c_str());
    ASSERT_TRUE(logs_in());
    EXPECT_EQ("Unable to use key file \"" + pem + "\" (OpenSSH SSH2 private key)\r\n", c->rec.user_text);
    EXPECT_TRUE(c->rec.has_event("Unable to use this key file (OpenSSH SSH2 private key)"));
    EXPECT_FALSE(c->rec.has_event("Offered public key"));
}

// Registered against a server with PAM and keyboard-interactive only.
TEST_F(SshdKeyboardInteractive, LogsInThroughPam) {
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    ASSERT_TRUE(logs_in());
    ASSERT_EQ(1u, login.asked.size());
    EXPECT_EQ("Password: ", login.asked[0].text);
    EXPECT_TRUE(c->rec.has_event("Access granted"));
    EXPECT_FALSE(c->rec.has_event("Sent password"));
    EXPECT_TRUE(server_logged("Accepted keyboard-interactive/pam for " + env("BRISCA_SSHD_USER")));
}

// The library's own session as front end: PAM's prompt is not the password
// prompt that the stored password answers; a prompt listener answers it.
// A suite of its own, without the recording front end, registered against
// the PAM server as the one above.
TEST(SshdSessionKeyboardInteractive, PromptListenerAnswers) {
    BRISCA_REQUIRE_SSHD();
    LoginSession s(env("BRISCA_SSHD_PASSWORD"));
    std::vector<std::string> asked;
    int owner = 0;
    s.AddPromptCallback(new PromptCallback(&owner, [&](const char* prompt, char* buffer, int size) {
        asked.push_back(prompt);
        std::snprintf(buffer, (size_t)size, "%s", env("BRISCA_SSHD_PASSWORD").c_str());
        return 1;
    }));
    bool in = false;
    EXPECT_EQ("", session_login(s, &in));
    EXPECT_TRUE(in);
    EXPECT_EQ(std::vector<std::string>{"Password: "}, asked);
    EXPECT_TRUE(server_logged("Accepted keyboard-interactive/pam for " + env("BRISCA_SSHD_USER")));
}

// With no listener, PAM's one hidden question is answered from the
// connection parameters; a wrong one is given once and the login fails.
TEST(SshdSessionKeyboardInteractive, StoredPasswordAnswersPam) {
    BRISCA_REQUIRE_SSHD();
    bool in = false;
    EXPECT_EQ("", session_login(env("BRISCA_SSHD_PASSWORD"), &in));
    EXPECT_TRUE(in);
    EXPECT_TRUE(server_logged("Accepted keyboard-interactive/pam for " + env("BRISCA_SSHD_USER")));
    // With nothing else offered the login gives up; the session keeps why,
    // for the connection's end that follows to report.
    LoginSession wrong("not the password");
    in = false;
    session_login(wrong, &in);
    EXPECT_FALSE(in);
    ASSERT_NE(nullptr, wrong.pendingError);
    EXPECT_STREQ("Unable to authenticate: no authentication method left to try", wrong.pendingError->m_message);
}

TEST_F(SshdKeyboardInteractive, WrongAnswerLeavesNoMethod) {
    login.answers = {"not the password"};
    ASSERT_TRUE(runs_to_end());
    EXPECT_FALSE(logged_in(c->ssh));
    // Keyboard-interactive is used once per round; the server offers
    // nothing else.
    EXPECT_EQ(1u, login.asked.size());
    EXPECT_EQ("Access denied\r\nNo supported authentication methods left to try!\r\n", c->rec.user_text);
    EXPECT_TRUE(c->rec.fatals.empty());
}

// With keyboard-interactive switched off in the settings the client does not
// use it, and with nothing else offered it gives up.
TEST_F(SshdKeyboardInteractive, SwitchedOffLeavesNoMethod) {
    cfg.AuthKI = 0;
    ASSERT_TRUE(runs_to_end());
    EXPECT_TRUE(login.asked.empty());
    EXPECT_EQ("No supported authentication methods left to try!\r\n", c->rec.user_text);
    EXPECT_TRUE(c->rec.has_event("No supported authentications offered. Disconnecting"));
    EXPECT_TRUE(c->rec.fatals.empty());
}

#if defined(_WIN32)
// Logins with the keys of the stand-in agent (started with key files of
// the fixture).

class SshdAgent : public SshdLoginTest {};

TEST_F(SshdAgent, LogsInWithAnAgentKey) {
    varudiz::Process agent({key_path("stranger.zkey"), key_path("rsa.zkey")});
    ASSERT_TRUE(agent.ok());
    process_flags = FLAG_VERBOSE;
    ASSERT_TRUE(logs_in(30000));
    EXPECT_TRUE(login.asked.empty());
    std::vector<std::string> expected = {"Varudiz is running. Requesting keys.",
                                         "Varudiz has 2 SSH2 keys",
                                         "Trying Varudiz key #0",
                                         "Key refused",
                                         "Trying Varudiz key #1",
                                         "Sending Varudiz's response",
                                         "Access granted"};
    std::vector<std::string> got;
    for (auto& e : c->rec.events)
        for (auto& x : expected)
            if (e == x)
                got.push_back(e);
    EXPECT_EQ(expected, got) << c->rec.all_events();
    EXPECT_EQ("Using username \"" + env("BRISCA_SSHD_USER") +
                  "\".\r\nAuthenticating with public key \"rsa key\" from agent\r\n",
              c->rec.user_text);
    EXPECT_TRUE(server_logged("Accepted publickey for " + env("BRISCA_SSHD_USER")));
}

// Three agent keys the server refuses, then the configured key file.
TEST_F(SshdAgent, RefusedAgentKeysThenKeyFile) {
    std::string stranger = key_path("stranger.zkey");
    varudiz::Process agent({stranger, stranger, stranger});
    ASSERT_TRUE(agent.ok());
    cfg.PublicKeyFile = key_file("dsa.zkey");
    ASSERT_TRUE(logs_in(30000));
    int refused = 0;
    for (auto& e : c->rec.events)
        refused += e == "Key refused";
    EXPECT_EQ(3, refused);
    EXPECT_TRUE(c->rec.has_event("Varudiz has 3 SSH2 keys"));
    EXPECT_TRUE(c->rec.has_event("Offered public key"));
    EXPECT_FALSE(c->rec.has_event("Sending Varudiz's response"));
    EXPECT_TRUE(login.asked.empty());
}

// The agent's key is the configured key file: once refused through the
// agent, the file is not offered again; the password follows.
TEST_F(SshdAgent, AgentKeyMatchingTheKeyFile) {
    varudiz::Process agent({key_path("stranger.zkey")});
    ASSERT_TRUE(agent.ok());
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    cfg.PublicKeyFile = key_file("stranger.zkey");
    ASSERT_TRUE(logs_in(30000));
    EXPECT_TRUE(c->rec.has_event("This key matches configured key file"));
    EXPECT_TRUE(c->rec.has_event("Key refused"));
    EXPECT_FALSE(c->rec.has_event("Offered public key"));
    EXPECT_EQ(std::vector<std::string>{password_prompt()}, login.prompt_texts());
}
// A key list shorter than its stated count: the walk stops at its end.
TEST_F(SshdAgent, KeyListShorterThanItsCount) {
    varudiz::Process agent({"--claim-more", key_path("stranger.zkey")});
    ASSERT_TRUE(agent.ok());
    login.answers = {env("BRISCA_SSHD_PASSWORD")};
    ASSERT_TRUE(logs_in(30000));
    EXPECT_TRUE(c->rec.has_event("Varudiz has 4 SSH2 keys"));
    EXPECT_TRUE(c->rec.has_event("Key refused"));
    EXPECT_FALSE(c->rec.has_event("Trying Varudiz key #2")) << c->rec.all_events();
    EXPECT_EQ(std::vector<std::string>{password_prompt()}, login.prompt_texts());
}
#endif

}  // namespace
