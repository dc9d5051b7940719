// What the SSH-1 tests against the scripted server share, natively and as a
// Windows program: the client's settings and the report of a failed run.
#pragma once

#include "ssh_test_harness.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace brisca_test {

// The scripted server's user running the command over SSH-1, with triple-DES
// as the first choice of cipher.
inline SessionConfig ssh1_peer_config(const char* command) {
    SessionConfig cfg = default_config();
    cfg.SshProt = 0;
    std::snprintf(cfg.UserName, sizeof cfg.UserName, "tester");
    std::snprintf(cfg.RemoteCommand, sizeof cfg.RemoteCommand, "%s", command);
    cfg.RemoteCommandPtr = cfg.RemoteCommand;
    const int order[5] = {CIPHER_3DES, CIPHER_BLOWFISH, CIPHER_DES, CIPHER_AES, CIPHER_WARN};
    std::memcpy(cfg.Cipher, order, sizeof order);
    return cfg;
}

// All that the front end was told, for the message of a failed check.
inline std::string front_end_report(const Recorder& r) {
    std::string s = "events:\n" + r.all_events() + "fatals:\n";
    for (auto& f : r.fatals)
        s += f + "\n";
    return s + "user text:\n" + r.user_text;
}

inline bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace brisca_test
