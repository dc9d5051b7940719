// The control files of model/tests/fault_proxy.py (the loopback proxy that
// stalls or cuts SSH connections when told; model/tests/fault_users.sh
// starts it and names its folder in ZOR_FAULT_PROXY_DIR): one command, one
// answer, in order.
#pragma once

#include <windows.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "sshd_fixture_env.h"
#include "windows_path.h"

class FaultProxy {
public:
    // idle: what the caller does while it waits for an answer (a window
    // thread answers its messages); a short sleep by default.
    explicit FaultProxy(std::function<void()> idle = nullptr)
        : m_dir(zor_windows_path(SshdEnv("ZOR_FAULT_PROXY_DIR")) + "\\"), m_idle(std::move(idle)) {}

    static bool Available() { return !SshdEnv("ZOR_FAULT_PROXY_DIR").empty(); }
    static int Port() { return std::atoi(SshdEnv("ZOR_FAULT_PROXY_PORT").c_str()); }

    // The answer, "" when none came within 20 s.
    std::string Ask(const std::string& command) {
        const int n = ++m_count;
        const std::string name = m_dir + "cmd-" + std::to_string(n);
        std::ofstream(name + ".w", std::ios::binary) << command;
        ::MoveFileA((name + ".w").c_str(), name.c_str());
        const std::string answer = m_dir + "ans-" + std::to_string(n);
        const DWORD start = ::GetTickCount();
        while (::GetFileAttributesA(answer.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (::GetTickCount() - start > 20000) return std::string();
            if (m_idle)
                m_idle();
            else
                ::Sleep(10);
        }
        std::ifstream in(answer, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // action "stall" or "cut"; conn a connection's number or "all";
    // trigger as fault_proxy.py lists them.
    void Arm(const std::string& action, const std::string& conn, const std::string& trigger) {
        Ask("arm " + action + " " + conn + " " + trigger);
    }
    // Once a connection was stalled or cut as armed.
    bool Fired() {
        const std::string s = Ask("status");
        return s.find(",stall") != std::string::npos || s.find(",cut") != std::string::npos;
    }
    // The connections still open (stalled ones too), as "number state
    // closer up down steps" lines.
    std::string Open() {
        std::istringstream in(Ask("status"));
        std::string line, open;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string n, state;
            words >> n >> state;
            if (state == "open" || state == "stalled") open += line + "\n";
        }
        return open;
    }
    // The processes of a user on the host, "pid command" lines.
    std::string Processes(const std::string& user) { return Ask("procs " + user); }

private:
    std::string m_dir;
    std::function<void()> m_idle;
    int m_count = 0;
};
