// The loopback OpenSSH server that ssh/tests/sshd_fixture.sh starts around a
// test program: how to reach it, as the fixture's environment says, and the
// host keys a program of an earlier run stored for its port.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

// A variable of the fixture's environment (BRISCA_SSHD_HOST, _PORT, _USER,
// _PASSWORD), "" when it is not set.
inline std::string SshdEnv(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}
inline int SshdPort() { return std::atoi(SshdEnv("BRISCA_SSHD_PORT").c_str()); }

// Why a test that needs the server cannot run: the reason the fixture gave
// for skipping, or no fixture around the program; "" when the server is there.
inline std::string SshdSkipReason() {
    const std::string skip = SshdEnv("BRISCA_SSHD_SKIP");
    if (!skip.empty()) return skip;
    if (SshdEnv("BRISCA_SSHD_PORT").empty()) return "not run under sshd_fixture.sh";
    return std::string();
}

// A name for the test user's folders that no other run of the test takes:
// the test user's home is the machine's, and a Windows process id under
// wine is small and comes again in every wine prefix (two runs of the
// suites on one machine met in one folder and overwrote each other's
// engine).
inline std::string SshdUniqueTag(const std::string& prefix) {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    return prefix + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(now.QuadPart);
}

// Each fixture run has new host keys, perhaps on a port an earlier run used:
// the stored keys of this port are forgotten first, or the connection would
// be refused as a changed host.
inline void ForgetSshdHostKeys(int port) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Brisca\\Brisca\\SshHostKeys", 0, KEY_ALL_ACCESS, &key) != 0)
        return;
    const std::string mark = "@" + std::to_string(port) + ":";
    std::vector<std::string> doomed;
    char name[512];
    for (DWORD i = 0;; ++i) {
        DWORD n = sizeof name;
        if (RegEnumValueA(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != 0) break;
        if (std::string(name).find(mark) != std::string::npos) doomed.push_back(name);
    }
    for (const std::string& d : doomed) RegDeleteValueA(key, d.c_str());
    RegCloseKey(key);
}
