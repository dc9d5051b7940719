// Support for the Windows tests of the remote shell: the library's exception
// as text, a shell that keeps what it is sent, and the fixture's user.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>

#include "session/SSHShell.h"
#include "tests/fixture_env.h"

namespace shell_test {

using brisca_test::env;

// The user the shell tests log in as on the fixture's server: the one with
// bash as login shell where the fixture made one.
inline std::string bash_user()
{
    return env("BRISCA_BASH_USER").empty() ? env("BRISCA_SSHD_USER") : env("BRISCA_BASH_USER");
}

// Runs f and gives the text of the library's exception ("" when none).
template <class F>
std::string raised(F f)
{
    try {
        f();
    } catch (CSSHException* e) {
        std::string text = e->GetMessage();
        e->Release();
        return text;
    }
    return "";
}

// Accepts every host key for the connection only: each fixture run has new
// host keys, possibly on a port that an earlier run used.
struct AcceptHostKeys {
    int Answer(int, const char*, const char*, const char*) { return 1; }
};

// A remote shell that keeps its output (from the receive thread) and counts
// the commands it saw done.
class RecordingShell : public CSSHShell {
public:
    RecordingShell()
    {
        AddOutputCallback(new ShellOutputCallback(this, std::function<void(int, const char*, int)>(
                                                            [this](int, const char* d, int n) {
                                                                std::lock_guard<std::mutex> g(lock);
                                                                output.append(d, size_t(n));
                                                            })));
        AddCommandDoneCallback(new ShellCommandDoneCallback(this, std::function<void()>([this] { done++; })));
    }
    std::string Output()
    {
        std::lock_guard<std::mutex> g(lock);
        return output;
    }
    void ClearOutput()
    {
        std::lock_guard<std::mutex> g(lock);
        output.clear();
    }
    std::mutex lock;
    std::string output;
    std::atomic<int> done{0};
};

// A recording shell for the fixture's server, whose host keys it accepts.
class SshdShell : public RecordingShell {
public:
    SshdShell() { AddHostKeyCallback(new HostKeyCallback(&keys, &AcceptHostKeys::Answer)); }
    AcceptHostKeys keys;
};

}  // namespace shell_test
