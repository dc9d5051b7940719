/*
 * Turns user-supplied names into quoted command text and reads back how a remote command ended.
 * The cd, script and engine builders pass names through a quoting helper before joining them to
 * fixed shell syntax, with shellType choosing the dialect. BuildRemoteStatusCommand prints a
 * marker followed by the shell's status variable, so it has to be sent straight after the command
 * it asks about; the two status readers then search the collected output for that marker.
 * BuildEnvironmentBlock stands apart and merges NUL-separated entries. The functions keep no state
 * between calls.
 */
#include "RunCommand.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

CString QuoteWindowsArg(const CString& arg) {
    // An empty argument must go on to the quoting below and become "", or it would vanish from the
    // command line.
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
        // Both length and letters must match, so an override of PATH leaves PATHEXT alone.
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
    // With no entries at all the block still needs two NULs; the other one is added below.
    if (block.empty()) block.push_back('\0');
    block.push_back('\0');
    return block;
}

CString QuoteRemoteShellArg(const CString& arg) {
    CString out;
    bool quoted = false;
    for (int i = 0; i < arg.GetLength(); ++i) {
        // Unsigned, so that bytes from 0x80 up reach %03o as 128 to 255 and not as sign-extended
        // negatives.
        const unsigned char c = static_cast<unsigned char>(arg[i]);
        if (c >= 0x20 && c < 0x7f && c != '!' && c != '\'') {
            if (!quoted) out += '\'';
            quoted = true;
            out += static_cast<char>(c);
            continue;
        }
        // Quotes are closed before a special character and reopened by the next plain one; the
        // shell joins the touching pieces into one word: it's becomes 'it'\''s'.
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

CString RemoteFileName(const CString& path) {
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/') cut = i;
    // With no separator cut is still -1, so Mid(0) returns the whole path.
    return path.Mid(cut + 1);
}

CString BuildRemoteScriptCommand(const CString& script, int shellType) {
    CString name = RemoteFileName(script);
    if (shellType == 0) return "call " + QuoteWindowsArg(name);
    // "./": a sourced name without a slash is looked for on the PATH.
    CString here = QuoteRemoteShellArg("./" + name);
    return (shellType == 2 ? "source " : ". ") + here;
}

CString BuildRemoteEngineCommand(const CString& engine, const CString& title, int shellType,
                                 const CString& tablesDir) {
    // tablesDir has no effect for cmd, as this branch returns before it is looked at.
    if (shellType == 0)
        return QuoteWindowsArg(engine) + " " + QuoteWindowsArg(title + ".in") + " 2>" +
               QuoteWindowsArg(title + "_stderr");
    CString command;
    // "env" rather than assignments before the command: tcsh has none.
    if (!tablesDir.IsEmpty())
        command = "env EDTDIR=" + QuoteRemoteShellArg(tablesDir) + " TABLES3DDIR=" + QuoteRemoteShellArg(tablesDir) +
                  " ";
    command += QuoteRemoteShellArg("./" + engine) + " " + QuoteRemoteShellArg(title + ".in");
    // The "!" and "|" forms write over an existing file even with the
    // user's noclobber set.
    if (shellType == 2) return "( " + command + " >! /dev/tty ) >&! " + QuoteRemoteShellArg(title + "_stderr");
    return command + " 2>| " + QuoteRemoteShellArg(title + "_stderr");
}

const char kRemoteStatusMarker[] = "ZORSTATUS:";

CString BuildRemoteStatusCommand(int shellType) {
    CString marker = kRemoteStatusMarker;
    if (shellType == 0) return "echo " + marker + "%ERRORLEVEL%";
    if (shellType == 2) return "echo " + marker + "$status";
    return "echo " + marker + "$?";
}

bool ParseRemoteStatus(const std::string& output, int* pStatus) {
    const std::string marker = kRemoteStatusMarker;
    bool found = false;
    // The scan runs to the end, so the last marker with a number wins; *pStatus is left untouched
    // if none has one.
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
        size_t i = at + marker.size();
        bool negative = i < output.size() && output[i] == '-';
        if (negative) ++i;
        if (i >= output.size() || output[i] < '0' || output[i] > '9') continue;
        long long value = 0;
        for (; i < output.size() && output[i] >= '0' && output[i] <= '9'; ++i)
            if (value <= 2147483648LL) value = value * 10 + (output[i] - '0');
        if (negative) value = -value;
        *pStatus = static_cast<int>(value < -2147483647LL ? -2147483647LL : value > 2147483647LL ? 2147483647LL : value);
        found = true;
    }
    return found;
}

bool RemoteStatusUnknownToShell(const std::string& output) {
    const std::string marker = kRemoteStatusMarker;
    int status = 0;
    if (ParseRemoteStatus(output, &status)) return false;
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
        // A marker in mid-line is taken for the command's echo and passed over.
        if (at > 0 && output[at - 1] != '\n' && output[at - 1] != '\r') continue;
        // A line still arriving may yet bring its number.
        if (output.find_first_of("\r\n", at + marker.size()) != std::string::npos) return true;
    }
    return false;
}
