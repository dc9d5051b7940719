// Session settings for the plain backends over a scripted WinSock: an 80x24
// xterm, no user names, no environment, active telnet and no proxy.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>

#include "settings/settings.h"

inline std::unique_ptr<SessionConfig> plain_backend_settings() {
    std::unique_ptr<SessionConfig> cfg(new SessionConfig);
    load_default_settings("", cfg.get());
    cfg->TermWidth = 80;
    cfg->TermHeight = 24;
    std::snprintf(cfg->TerminalType, sizeof cfg->TerminalType, "xterm");
    std::snprintf(cfg->TerminalSpeed, sizeof cfg->TerminalSpeed, "38400,38400");
    cfg->UserName[0] = 0;
    cfg->LocalUserName[0] = 0;
    std::memset(cfg->Environment, 0, sizeof cfg->Environment);
    cfg->PassiveTelnet = 0;
    cfg->RFCEnviron = 0;
    cfg->ProxyMethod = 0;
    return cfg;
}
