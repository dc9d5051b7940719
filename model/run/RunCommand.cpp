#include "RunCommand.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

CString QuoteWindowsArg(const CString& arg) {
    if (!arg.IsEmpty() && arg.FindOneOf(" \t\n\v\"") < 0) return arg;
    CString out = "\"";
    int backslashes = 0;
    for (int i = 0; i < arg.GetLength(); ++i) {
        char c = arg[i];
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal except before a quote, where they escape.
        for (int k = 0; k < (c == '"' ? 2 * backslashes + 1 : backslashes); ++k) out += '\\';
        backslashes = 0;
        out += c;
    }
    for (int k = 0; k < 2 * backslashes; ++k) out += '\\';
    out += '"';
    return out;
}

CString QuotePosixArg(const CString& arg) {
    CString out = "'";
    for (int i = 0; i < arg.GetLength(); ++i) {
        if (arg[i] == '\'')
            out += "'\\''";
        else
            out += arg[i];
    }
    out += '\'';
    return out;
}

std::string BuildEnvironmentBlock(const char* parentBlock,
                                  const std::vector<std::pair<CString, CString>>& overrides) {
    std::string block;
    for (const char* p = parentBlock; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) {
        // Entries like "=C:=C:\\dir" have their name after the first '='.
        const char* eq = std::strchr(p + 1, '=');
        size_t nameLen = eq != nullptr ? static_cast<size_t>(eq - p) : std::strlen(p);
        bool replaced = false;
        for (const auto& o : overrides)
            if (static_cast<size_t>(o.first.GetLength()) == nameLen && strncasecmp(p, o.first, nameLen) == 0)
                replaced = true;
        if (!replaced) {
            block += p;
            block.push_back('\0');
        }
    }
    for (const auto& o : overrides) {
        block += (LPCTSTR)o.first;
        block += '=';
        block += (LPCTSTR)o.second;
        block.push_back('\0');
    }
    if (block.empty()) block.push_back('\0');
    block.push_back('\0');
    return block;
}

CString QuoteRemoteShellArg(const CString& arg) {
    CString out;
    bool quoted = false;
    for (int i = 0; i < arg.GetLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(arg[i]);
        if (c >= 0x20 && c < 0x7f && c != '!' && c != '\'') {
            if (!quoted) out += '\'';
            quoted = true;
            out += static_cast<char>(c);
            continue;
        }
        if (quoted) out += '\'';
        quoted = false;
        if (c == '\'') {
            out += "\\'";
        } else {
            char escape[24];
            std::snprintf(escape, sizeof escape, "\"`printf '\\%03o'`\"", c);
            out += escape;
        }
    }
    if (quoted) out += '\'';
    if (out.IsEmpty()) out = "''";
    return out;
}

CString BuildRemoteCdCommand(const CString& runDir) { return "cd " + QuoteRemoteShellArg(runDir); }

CString BuildRemoteScriptCommand(const CString& script, int shellType) {
    if (shellType == 1) return ". " + script;
    if (shellType == 2) return "source " + script;
    return script;
}

CString BuildRemoteEngineCommand(const CString& engine, const CString& title, int shellType,
                                 const CString& tablesDir) {
    CString command;
    // "env" rather than assignments before the command: tcsh has none.
    if (shellType != 0 && !tablesDir.IsEmpty())
        command = "env EDTDIR=" + QuoteRemoteShellArg(tablesDir) + " TABLES3DDIR=" + QuoteRemoteShellArg(tablesDir) +
                  " ";
    return command + QuoteRemoteShellArg(shellType != 0 ? "./" + engine : engine) + " " +
           QuoteRemoteShellArg(title + ".in") + " 2>" + QuoteRemoteShellArg(title + "_stderr");
}
