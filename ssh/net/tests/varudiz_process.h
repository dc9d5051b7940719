// Starting and stopping the stand-in agent (varudiz_agent.exe, built next to
// the test programs) from a Windows test.
#pragma once

#include "net/agent.h"

#include <windows.h>

#include <string>
#include <vector>

namespace varudiz {

class Process {
public:
    // Starts the agent with the given arguments and waits until its window
    // can be found; ok() tells whether it came up.
    explicit Process(const std::vector<std::string>& args) {
        char self[MAX_PATH];
        DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
        std::string dir(self, n);
        dir = dir.substr(0, dir.find_last_of("\\/") + 1);
        std::string cmd = "\"" + dir + "varudiz_agent.exe\"";
        for (const std::string& a : args)
            cmd += " \"" + a + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::vector<char> line(cmd.begin(), cmd.end());
        line.push_back('\0');
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            return;
        started_ = true;
        for (int i = 0; i < 300 && !agent_is_running(); i++) {
            if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0)
                return;  // ended early (a bad key file)
            Sleep(50);
        }
        ok_ = agent_is_running();
    }

    ~Process() { stop(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool ok() const { return ok_; }

    // Ends the agent (a hung one is killed) and waits until its window is gone.
    void stop() {
        if (!started_)
            return;
        started_ = false;
        HWND hwnd = FindWindowA("Varudiz", "Varudiz");
        if (hwnd)
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi_.hProcess, 3000) != WAIT_OBJECT_0) {
            TerminateProcess(pi_.hProcess, 1);
            WaitForSingleObject(pi_.hProcess, 5000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
        for (int i = 0; i < 100 && agent_is_running(); i++)
            Sleep(50);
    }

private:
    PROCESS_INFORMATION pi_ = {};
    bool started_ = false;
    bool ok_ = false;
};

}  // namespace varudiz
