// Logging in from tests: a recording front end whose prompts are answered
// from a list the test fills, the prompt entry through which the login layer
// asks, the settings of the fixture's test user, and a test fixture that
// puts these together for a login to the fixture's server.
//
//   LoginScope login;                      // instead of FrontEndScope
//   login.answers = {env("BRISCA_SSHD_PASSWORD")};
//   Connection c(login_config(), port);
//   c.pump_until([&] { return logged_in(c.ssh); });
//
// Prompts are answered in order; when the list is used up the prompt is
// refused (as a user who cancels). Every prompt asked is kept in `asked`.
#pragma once

#include "ssh_test_harness.h"

#include "session/SSHSession.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace brisca_test {

struct LoginScope;

inline LoginScope*& current_login_scope() {
    static LoginScope* scope = nullptr;
    return scope;
}

struct LoginScope {
    struct Prompt {
        std::string text;
        bool hidden;
        int kind;  // the prompt's "hidden" argument as given
    };
    // An answer of the list that stands for the user answering nothing.
    static constexpr const char* kNoAnswer = "\x01no answer";
    std::deque<std::string> answers;
    std::vector<Prompt> asked;

    const FrontEndOps* previous_ops;
    SessionPromptEntry previous_entry;
    int previous_no_username_prompt;
    int previous_flags;

    LoginScope() {
        previous_ops = frontend_install(ops());
        previous_entry = session_prompt_entry.load();
        previous_no_username_prompt = no_username_prompt.load();
        previous_flags = process_flags;
        // As the session classes have it: prompts go through the front end,
        // the user name is never asked through it.
        session_prompt_entry = [](void* s, const char* prompt, char* buffer, int size, int hidden) {
            return session_prompt(s, prompt, buffer, size, hidden);
        };
        no_username_prompt = 1;
        current_login_scope() = this;
    }
    ~LoginScope() {
        current_login_scope() = nullptr;
        frontend_install(previous_ops);
        session_prompt_entry = previous_entry;
        no_username_prompt = previous_no_username_prompt;
        process_flags = previous_flags;
    }
    LoginScope(const LoginScope&) = delete;
    LoginScope& operator=(const LoginScope&) = delete;

    std::vector<std::string> prompt_texts() const {
        std::vector<std::string> v;
        for (auto& p : asked)
            v.push_back(p.text);
        return v;
    }

    static const FrontEndOps* ops() {
        static const FrontEndOps table = [] {
            FrontEndOps o = *recording_front_end();
            o.prompt = [](void*, const char* prompt, char* buffer, int size, int hidden) {
                LoginScope* scope = current_login_scope();
                if (!scope)
                    return 0;
                scope->asked.push_back({prompt, hidden != 0, hidden});
                if (scope->answers.empty())
                    return 0;
                std::string a = scope->answers.front();
                scope->answers.pop_front();
                if (a == kNoAnswer)
                    return 0;
                std::snprintf(buffer, (size_t)size, "%s", a.c_str());
                return 1;
            };
            return o;
        }();
        return &table;
    }
};

// The fixture's test user, no key file.
inline SessionConfig login_config() {
    SessionConfig cfg = default_config();
    std::snprintf(cfg.UserName, sizeof cfg.UserName, "%s", env("BRISCA_SSHD_USER").c_str());
    return cfg;
}

// The server accepted the user: the connection layer has taken over.
inline bool logged_in(SshConnection* ssh) {
    return ssh->do_ssh2_authconn_crstate >= 3;
}

// A test case that logs the fixture's test user in through the recording
// front end; skipped when the fixture's server does not run. The case sets
// process_flags (0 to begin with), `login.answers` and `cfg`, then connects
// with logs_in() or runs_to_end() and reads what happened from `c`.
//
//   TEST_F(SshdLoginTest, Password) {
//       login.answers = {env("BRISCA_SSHD_PASSWORD")};
//       ASSERT_TRUE(logs_in());
//       EXPECT_TRUE(c->rec.has_event("Access granted"));
//   }
class SshdLoginTest : public ::testing::Test {
protected:
    LoginScope login;
    SessionConfig cfg = login_config();
    std::unique_ptr<Connection> c;  // declared after `login`: freed while its front end is still in place

    SshdLoginTest() { process_flags = 0; }
    void SetUp() override { BRISCA_REQUIRE_SSHD(); }

    // Connects with `cfg` and runs until the server has let the user in.
    ::testing::AssertionResult logs_in(int timeout_ms = 15000) {
        return connect_until([this] { return logged_in(c->ssh); }, timeout_ms, "not logged in");
    }
    // Connects with `cfg` and runs until the connection has ended.
    ::testing::AssertionResult runs_to_end(int timeout_ms = 30000) {
        return connect_until([this] { return c->ssh->state == SSH_STATE_CLOSED; }, timeout_ms, "still connected");
    }

private:
    ::testing::AssertionResult connect_until(const std::function<bool()>& done, int timeout_ms, const char* what) {
        c = std::make_unique<Connection>(cfg, sshd_port());
        if (!c->error.empty())
            return ::testing::AssertionFailure() << "could not connect: " << c->error;
        if (c->pump_until(done, timeout_ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << "\n" << c->rec.all_events() << c->rec.user_text;
    }
};

}  // namespace brisca_test
