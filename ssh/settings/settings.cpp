/*
 * Fills a SessionConfig from the stored session settings, with a default for each value that is
 * absent or of the wrong type. A session name is escaped and opened as a subkey of the sessions
 * key; if that fails, the null key is passed on and the readers answer with defaults. Small
 * helpers pair the typed readers with their defaults, and one long loader calls them field by
 * field. Some fields are converted on the way in, so the record doesn't always hold the number
 * that was stored. The typed readers, the escaping and the file-name helpers can also be used on
 * their own.
 */
#include "settings/settings.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "settings/registry.h"
#include "util/misc.h"

// Read afresh on each load, so a change affects later loads and leaves records already filled
// alone.
std::atomic<int> default_protocol{PROT_SSH};
std::atomic<int> default_port{22};

namespace {

const char kSessionsKey[] = "Software\\Brisca\\Brisca\\Sessions";

// Copies at most size - 1 bytes and always ends the text, so size must be at least 1. With size 4,
// "abcdef" becomes "abc". memmove allows source and destination to overlap.
void copy_text(char* dst, int size, const char* src)
{
    size_t n = strnlen(src, (size_t)size - 1);
    std::memmove(dst, src, n);
    dst[n] = '\0';
}

// The default is used when the value can't be read as a string. A stored empty string counts as
// read and stays empty.
void gpps(RegistryKey* key, const char* name, const char* def, char* field, int size)
{
    if (!read_setting_string(key, name, field, size))
        copy_text(field, size, def);
}

int gppi(RegistryKey* key, const char* name, int def)
{
    return read_setting_int(key, name, def);
}

// Stored integers are whatever the registry holds: arithmetic on them is
// done wide and held to the range of the field, instead of overflowing.
int saturate(long long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}

// The bug switches are stored as 0 auto, 1 off, 2 on, and kept as 2 - that.
int gppbug(RegistryKey* key, const char* name)
{
    // An absent value reads as 0 and becomes 2, a stored 1 stays 1 and a stored 2 becomes 0. The
    // subtraction is done in long long because a stored INT_MIN would overflow an int; saturate
    // then gives INT_MAX.
    return saturate(2 - (long long)gppi(key, name, 0));
}

// The setting's name also selects the platform default, so renaming a key here changes which
// default is asked for.
void gppfile(RegistryKey* key, const char* name, FileName* field)
{
    if (!read_setting_file_name(key, name, field))
        *field = platform_default_file_name(name);
}

void gppfont(RegistryKey* key, const char* name, FontSpec* field)
{
    if (!read_setting_font(key, name, field))
        *field = platform_default_font(name);
}

// "Environment" and "PortForwardings": a comma-separated list in which a
// backslash takes the next character literally, stored as NUL-ended entries
// (the first '=' of an entry turned into a tab) ended by an empty entry.
void gppmap(RegistryKey* key, const char* name, char* field, int size)
{
    char text[2048];
    if (!read_setting_string(key, name, text, sizeof text))
        text[0] = '\0';
    // The stored text "A=1,B=x\,y=z" comes out as A, tab, 1, NUL, B, tab, "x,y=z", NUL, NUL. The
    // escaped comma doesn't split the entry, and the second '=' of an entry stays as it is. An
    // absent setting gives an empty list.
    int o = 0;
    bool in_value = false;
    int entry_start = 0;
    // Two bytes stay free for the terminators of the last entry and list.
    for (const char* p = text; *p && o < size - 2; p++) {
        char c = *p;
        // A backslash at the very end has nothing to escape and is copied as an ordinary
        // character.
        if (c == '\\' && p[1]) {
            field[o++] = *++p;
        } else if (c == ',') {
            if (o > entry_start) {  // an empty item would end the list early
                field[o++] = '\0';
                entry_start = o;
            }
            in_value = false;
        } else if (c == '=' && !in_value) {
            field[o++] = '\t';
            in_value = true;
        } else {
            field[o++] = c;
        }
    }
    // After a trailing comma the last entry is already ended, so a second NUL here is neither
    // needed nor written.
    if (o > entry_start)
        field[o++] = '\0';
    field[o] = '\0';
}

// The order matters: read_preference_list appends names the user didn't list in table order, so
// this is also the default cipher preference. Entries placed after WARN rank below it by default.
const SettingName cipher_names[] = {
    {"aes", CIPHER_AES}, {"blowfish", CIPHER_BLOWFISH}, {"3des", CIPHER_3DES},
    {"WARN", CIPHER_WARN}, {"des", CIPHER_DES},
};

// field = (stored + 1) mod 3, never negative.
int mod3_plus_one(int v)
{
    // The remainder of a negative number is negative or zero in C++, hence the extra 3. Stored 0,
    // 1 and 2 give 1, 2 and 0; stored -1 gives (-1 + 3 + 1) % 3 = 0.
    return ((v % 3) + 3 + 1) % 3;
}

const char* const colour_defaults[22] = {
    "187,187,187", "255,255,255", "0,0,0",     "85,85,85",    "0,0,0",     "0,255,0",
    "0,0,0",       "85,85,85",    "187,0,0",   "255,85,85",   "0,187,0",   "85,255,85",
    "187,187,0",   "255,255,85",  "0,0,187",   "85,85,255",   "187,0,187", "255,85,255",
    "0,187,187",   "85,255,255",  "187,187,187", "255,255,255",
};

// The bytes are written only after all three numbers have been read, so a malformed text leaves
// rgb as the caller set it. The loader relies on this to keep a default colour.
bool parse_colour(const char* text, unsigned char rgb[3])
{
    int r, g, b;
    if (std::sscanf(text, "%d,%d,%d", &r, &g, &b) != 3)
        return false;
    rgb[0] = (unsigned char)r;
    rgb[1] = (unsigned char)g;
    rgb[2] = (unsigned char)b;
    return true;
}

// Character classes for word selection: 0 blanks and controls, 1
// punctuation, 2 letters and digits (and every byte above 127).
int default_wordness(int c)
{
    // Takes a byte value from 0 to 255. The underscore is classed with the letters, so names such
    // as "my_file" form one word.
    if (c <= 32 || c == 127)
        return 0;
    if (c >= 128)
        return 2;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return 2;
    return 1;
}

}  // namespace

// A null or empty name opens the "Default Settings" session. The result is null when either the
// sessions key or the session is absent; the readers accept that null, and a key that isn't null
// must go back through close_settings_key.
RegistryKey* open_settings_key(const char* name)
{
    if (!name || !*name)
        name = "Default Settings";
    RegistryKey* sessions = registry_open_key(nullptr, kSessionsKey);
    if (!sessions)
        return nullptr;
    size_t n = std::strlen(name);
    // Each byte of the name can grow to three, as in "%20", plus one for the terminator. Nothing
    // is cut at this size, so two different long names can't end up as the same key.
    char* escaped = static_cast<char*>(safe_malloc(3 * n + 1));
    escape_session_name(name, escaped, (int)(3 * n + 1));
    RegistryKey* k = registry_open_key(sessions, escaped);
    safe_free(escaped);
    // The session's handle doesn't depend on its parent's, so the parent can be closed as soon as
    // the lookup is done.
    registry_close_key(sessions);
    return k;
}

void close_settings_key(RegistryKey* key)
{
    // Null is accepted here because both registry backends ignore it, which lets callers close the
    // result of a failed open.
    registry_close_key(key);
}

// Returns buffer on success and null on failure, in which case buffer is untouched. A null key
// counts as a failure, and this is how a session that doesn't exist turns into defaults.
char* read_setting_string(RegistryKey* key, const char* name, char* buffer, int size)
{
    if (!key || size <= 0)
        return nullptr;
    uint32_t type = 0, need = 0;
    // The first query passes no buffer and just learns the type and length, so that a value of
    // another type is turned away before anything is allocated.
    if (registry_query_value(key, name, &type, nullptr, &need) != REGISTRY_OK ||
        type != REGISTRY_STRING)
        return nullptr;
    // Read the whole value, then cut it to the field: a long value is
    // truncated, not lost.
    char* tmp = static_cast<char*>(safe_malloc((size_t)need + 1));
    // The value can change between the two queries. If it has grown, the second one reports too
    // little room and the read fails; if it has shrunk, got holds the new length.
    uint32_t got = need;
    int r = registry_query_value(key, name, &type, tmp, &got);
    if (r != REGISTRY_OK || type != REGISTRY_STRING) {
        safe_free(tmp);
        return nullptr;
    }
    // Stored strings need not carry a terminator. The extra byte allocated above makes this index
    // valid even when got equals need.
    tmp[got] = '\0';
    copy_text(buffer, size, tmp);
    safe_free(tmp);
    return buffer;
}

int read_setting_int(RegistryKey* key, const char* name, int def)
{
    if (!key)
        return def;
    uint32_t type = 0, size = 4;
    unsigned char v[4];
    // Anything but a four-byte REGISTRY_DWORD gives the default, so a number stored as text isn't
    // converted.
    if (registry_query_value(key, name, &type, v, &size) != REGISTRY_OK ||
        type != REGISTRY_DWORD || size != 4)
        return def;
    // Builds the number with the lowest byte first. The casts to uint32_t keep the shift by 24 out
    // of the sign bit of an int, and the final cast restores negative settings: FF FF FF FF reads
    // as -1.
    uint32_t u = (uint32_t)v[0] | (uint32_t)v[1] << 8 | (uint32_t)v[2] << 16 | (uint32_t)v[3] << 24;
    return (int)(int32_t)u;
}

bool read_setting_file_name(RegistryKey* key, const char* name, FileName* out)
{
    // As large as the destination path, so a long name is cut once, by the string reader.
    char buf[sizeof out->path];
    if (!read_setting_string(key, name, buf, sizeof buf))
        return false;
    *out = filename_from_text(buf);
    return true;
}

// A font is spread over four values: for "Font" these are "Font", "FontIsBold", "FontCharSet" and
// "FontHeight". All four must be present, otherwise the function returns false and *out keeps its
// content, so a stored font is never mixed with parts of a default.
bool read_setting_font(RegistryKey* key, const char* name, FontSpec* out)
{
    FontSpec f{};
    if (!read_setting_string(key, name, f.name, sizeof f.name))
        return false;
    char* sub = dup_concat(name, "IsBold", (const char*)nullptr);
    // The defaults passed here and below double as marks for an absent value. Height uses INT_MIN
    // since -1 could be a real height; a stored -1 for the other two is treated as absent.
    f.isbold = read_setting_int(key, sub, -1);
    safe_free(sub);
    sub = dup_concat(name, "CharSet", (const char*)nullptr);
    f.charset = read_setting_int(key, sub, -1);
    safe_free(sub);
    sub = dup_concat(name, "Height", (const char*)nullptr);
    f.height = read_setting_int(key, sub, INT_MIN);
    safe_free(sub);
    if (f.isbold == -1 || f.charset == -1 || f.height == INT_MIN)
        return false;
    *out = f;
    return true;
}

// The comparison is exact, including case. The result is the id and not the row, or -1 when
// nothing matches, so table ids must not be negative.
int lookup_setting(const char* text, const SettingName* table, int count)
{
    for (int i = 0; i < count; i++)
        if (std::strcmp(text, table[i].name) == 0)
            return table[i].id;
    return -1;
}

// Fills out with ids in the user's order, then adds the ones the user left out. The count serves
// both as the number of table rows and as the capacity of out, and with distinct ids in the table
// all count entries get filled.
void read_preference_list(RegistryKey* key, int count, const char* name, const char* def,
                          const SettingName* table, int* out)
{
    // Holds 80 characters of the list. A longer text is cut, and a name broken by the cut matches
    // nothing and is picked up again by the final loop.
    char text[81];
    if (!read_setting_string(key, name, text, sizeof text))
        copy_text(text, sizeof text, def ? def : "");
    int n = 0;
    // Captures n by reference, so each check covers the ids added up to that moment.
    auto present = [&](int id) {
        for (int i = 0; i < n; i++)
            if (out[i] == id)
                return true;
        return false;
    };
    char* p = text;
    while (*p && n < count) {
        char* comma = std::strchr(p, ',');
        if (comma)
            *comma = '\0';
        int id = lookup_setting(p, table, count);
        // Unknown names and repeats are dropped. With the cipher table, "3des,foo,3des,aes" yields
        // 1, 3 here, and the loop below adds 2, 0 and 4.
        if (id >= 0 && !present(id))
            out[n++] = id;
        if (!comma)
            break;
        p = comma + 1;
    }
    // Ensures that a cipher missing from an older or hand-edited list still gets a place, behind
    // those the user ranked.
    for (int i = 0; i < count && n < count; i++)
        if (!present(table[i].id))
            out[n++] = table[i].id;
}

void escape_session_name(const char* name, char* out, int out_size)
{
    static const char hex[] = "0123456789ABCDEF";
    int o = 0;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
        unsigned char c = *p;
        // The percent sign is escaped too, so that a literal "%20" in a name can't collide with an
        // escaped space. A dot counts just at the start: ".a b" becomes "%2Ea%20b", while "a.b" is
        // unchanged.
        bool escape = c == ' ' || c == '\\' || c == '*' || c == '?' || c == '%' || c < 32 ||
                      c >= 127 || (c == '.' && p == (const unsigned char*)name);
        if (escape) {
            // Needs room for three characters and the terminator. If they don't fit, the loop
            // stops before the escape instead of leaving part of one.
            if (o + 3 >= out_size)
                break;
            out[o++] = '%';
            out[o++] = hex[c >> 4];
            out[o++] = hex[c & 15];
        } else {
            if (o + 1 >= out_size)
                break;
            out[o++] = (char)c;
        }
    }
    if (out_size > 0)
        out[o] = '\0';
}

void load_default_settings(const char* name, SessionConfig* cfg)
{
    RegistryKey* k = open_settings_key(name);
    // The host name is read only for a named session; the default settings leave it empty. A null
    // key is passed on as it is and gives a record made of defaults.
    load_session_settings(k, name && *name, cfg);
    close_settings_key(k);
}

// Sets every field of cfg, so the record needn't be cleared first. The key may be null and stays
// open; closing it is left to the caller.
void load_session_settings(RegistryKey* key, bool with_host, SessionConfig* cfg)
{
    RegistryKey* k = key;
    // Points into this very record. After a plain copy of the structure the copy still refers to
    // the original's array, so the pointer has to be set again. The text itself is read further
    // down, into the same array.
    cfg->RemoteCommandPtr = cfg->RemoteCommand;
    cfg->FallbackCommandPtr = nullptr;
    cfg->SshSubsystem = 0;
    cfg->FallbackSshSubsystem = 0;

    if (with_host)
        gpps(k, "HostName", "", cfg->HostName, sizeof cfg->HostName);
    else
        cfg->HostName[0] = '\0';
    gppfile(k, "LogFileName", &cfg->LogFileName);
    cfg->LogType = gppi(k, "LogType", 0);
    cfg->LogFileClash = gppi(k, "LogFileClash", -1);

    char prot[10];
    // "default" isn't in the table below, so an absent value takes the same path as an unknown
    // protocol name.
    gpps(k, "Protocol", "default", prot, sizeof prot);
    static const SettingName protocols[] = {
        {"raw", PROT_RAW}, {"telnet", PROT_TELNET}, {"rlogin", PROT_RLOGIN}, {"ssh", PROT_SSH}};
    int p = lookup_setting(prot, protocols, 4);
    cfg->Protocol = default_protocol.load();
    cfg->PortNumber = default_port.load();
    // The stored port is used only together with a recognised protocol. If the protocol falls
    // back, so does the port, since a port saved for another protocol would not suit it.
    if (p >= 0) {
        cfg->Protocol = p;
        cfg->PortNumber = gppi(k, "PortNumber", default_port.load());
    }

    // The stored numbering is rotated by one: the default of 1 arrives in the record as 2.
    // ProxyDNS below is treated the same way.
    cfg->CloseOnExit = mod3_plus_one(gppi(k, "CloseOnExit", 1));
    cfg->WarnOnClose = gppi(k, "WarnOnClose", 1);
    int minutes = gppi(k, "PingInterval", 0);
    // The interval is stored in two parts: 1 minute and 30 seconds give 90. The 60LL makes the sum
    // wide, so a huge stored minute count is clamped and can't overflow.
    cfg->PingInterval = saturate(minutes * 60LL + gppi(k, "PingIntervalSecs", 0));
    cfg->TCPNoDelay = gppi(k, "TCPNoDelay", 1);
    gpps(k, "TerminalType", "xterm", cfg->TerminalType, sizeof cfg->TerminalType);
    gpps(k, "TerminalSpeed", "38400,38400", cfg->TerminalSpeed, sizeof cfg->TerminalSpeed);

    gpps(k, "ProxyExcludeList", "", cfg->ProxyExcludeList, sizeof cfg->ProxyExcludeList);
    cfg->ProxyDNS = mod3_plus_one(gppi(k, "ProxyDNS", 1));
    cfg->ProxyLocalhost = gppi(k, "ProxyLocalhost", 0);
    cfg->ProxyMethod = gppi(k, "ProxyMethod", -1);
    // Without a "ProxyMethod" value the method is derived from "ProxyType", which numbers its
    // choices differently: 1 becomes 3, 3 becomes 4 and 4 becomes 5. Type 2, like any unlisted
    // number, is settled by "ProxySOCKSVersion", where 5 gives 2 and anything else gives 1.
    if (cfg->ProxyMethod == -1) {
        int type = gppi(k, "ProxyType", 0);
        switch (type) {
        case 0: cfg->ProxyMethod = 0; break;
        case 1: cfg->ProxyMethod = 3; break;
        case 3: cfg->ProxyMethod = 4; break;
        case 4: cfg->ProxyMethod = 5; break;
        default: cfg->ProxyMethod = gppi(k, "ProxySOCKSVersion", 5) == 5 ? 2 : 1; break;
        }
    }
    gpps(k, "ProxyHost", "proxy", cfg->ProxyHost, sizeof cfg->ProxyHost);
    cfg->ProxyPort = gppi(k, "ProxyPort", 80);
    gpps(k, "ProxyUsername", "", cfg->ProxyUsername, sizeof cfg->ProxyUsername);
    gpps(k, "ProxyPassword", "", cfg->ProxyPassword, sizeof cfg->ProxyPassword);
    gpps(k, "ProxyTelnetCommand", "connect %host %port\\n", cfg->ProxyTelnetCommand,
         sizeof cfg->ProxyTelnetCommand);
    gppmap(k, "Environment", cfg->Environment, sizeof cfg->Environment);
    gpps(k, "UserName", "", cfg->UserName, sizeof cfg->UserName);
    gpps(k, "LocalUserName", "", cfg->LocalUserName, sizeof cfg->LocalUserName);
    cfg->NoPTY = gppi(k, "NoPTY", 0);
    cfg->Compression = gppi(k, "Compression", 0);
    cfg->AgentFwd = gppi(k, "AgentFwd", 0);
    cfg->ChangeUsername = gppi(k, "ChangeUsername", 0);
    // With an empty default list, a session that stores no "Cipher" value gets the order of
    // cipher_names.
    read_preference_list(k, CIPHER_MAX, "Cipher", "", cipher_names, cfg->Cipher);
    cfg->SshProt = gppi(k, "SshProt", 2);
    cfg->SSH2DES = gppi(k, "SSH2DES", 0);
    cfg->AuthTIS = gppi(k, "AuthTIS", 0);
    cfg->AuthKI = gppi(k, "AuthKI", 1);
    gppfile(k, "PublicKeyFile", &cfg->PublicKeyFile);
    gpps(k, "RemoteCommand", "", cfg->RemoteCommand, sizeof cfg->RemoteCommand);
    cfg->RFCEnviron = gppi(k, "RFCEnviron", 0);
    cfg->PassiveTelnet = gppi(k, "PassiveTelnet", 0);

    cfg->BackspaceIsDelete = gppi(k, "BackspaceIsDelete", 1);
    cfg->RXVTHomeEnd = gppi(k, "RXVTHomeEnd", 0);
    cfg->LinuxFunctionKeys = gppi(k, "LinuxFunctionKeys", 0);
    cfg->NoApplicationKeys = gppi(k, "NoApplicationKeys", 0);
    cfg->NoApplicationCursors = gppi(k, "NoApplicationCursors", 0);
    cfg->NoMouseReporting = gppi(k, "NoMouseReporting", 0);
    cfg->NoRemoteResize = gppi(k, "NoRemoteResize", 0);
    cfg->NoAltScreen = gppi(k, "NoAltScreen", 0);
    cfg->NoRemoteWinTitle = gppi(k, "NoRemoteWinTitle", 0);
    cfg->NoRemoteQTitle = gppi(k, "NoRemoteQTitle", 1);
    cfg->NoDBackspace = gppi(k, "NoDBackspace", 0);
    cfg->NoRemoteCharset = gppi(k, "NoRemoteCharset", 0);
    cfg->ApplicationCursorKeys = gppi(k, "ApplicationCursorKeys", 0);
    cfg->ApplicationKeypad = gppi(k, "ApplicationKeypad", 0);
    cfg->NetHackKeypad = gppi(k, "NetHackKeypad", 0);
    cfg->AltF4 = gppi(k, "AltF4", 1);
    cfg->AltSpace = gppi(k, "AltSpace", 0);
    cfg->AltOnly = gppi(k, "AltOnly", 0);
    cfg->ComposeKey = gppi(k, "ComposeKey", 0);
    cfg->CtrlAltKeys = gppi(k, "CtrlAltKeys", 1);
    cfg->TelnetKey = gppi(k, "TelnetKey", 0);
    cfg->TelnetRet = gppi(k, "TelnetRet", 1);
    cfg->LocalEcho = gppi(k, "LocalEcho", 2);
    cfg->LocalEdit = gppi(k, "LocalEdit", 2);
    gpps(k, "Answerback", "ZeZAD", cfg->Answerback, sizeof cfg->Answerback);
    cfg->AlwaysOnTop = gppi(k, "AlwaysOnTop", 0);
    cfg->FullScreenOnAltEnter = gppi(k, "FullScreenOnAltEnter", 0);
    cfg->HideMousePtr = gppi(k, "HideMousePtr", 0);
    cfg->SunkenEdge = gppi(k, "SunkenEdge", 0);
    cfg->WindowBorder = gppi(k, "WindowBorder", 1);
    cfg->CurType = gppi(k, "CurType", 0);
    cfg->BlinkCur = gppi(k, "BlinkCur", 0);
    cfg->Beep = gppi(k, "Beep", 1);
    cfg->BeepInd = gppi(k, "BeepInd", 0);
    gppfile(k, "BellWaveFile", &cfg->BellWaveFile);
    cfg->BellOverload = gppi(k, "BellOverload", 1);
    cfg->BellOverloadN = gppi(k, "BellOverloadN", 5);
    cfg->BellOverloadT = gppi(k, "BellOverloadT", 2000);
    cfg->BellOverloadS = gppi(k, "BellOverloadS", 5000);
    cfg->ScrollbackLines = gppi(k, "ScrollbackLines", 200);
    cfg->DECOriginMode = gppi(k, "DECOriginMode", 0);
    cfg->AutoWrapMode = gppi(k, "AutoWrapMode", 1);
    cfg->LFImpliesCR = gppi(k, "LFImpliesCR", 0);
    cfg->DisableArabicShaping = gppi(k, "DisableArabicShaping", 0);
    cfg->DisableBidi = gppi(k, "DisableBidi", 0);
    cfg->WinNameAlways = gppi(k, "WinNameAlways", 1);
    gpps(k, "WinTitle", "", cfg->WinTitle, sizeof cfg->WinTitle);
    cfg->TermWidth = gppi(k, "TermWidth", 80);
    cfg->TermHeight = gppi(k, "TermHeight", 24);
    gppfont(k, "Font", &cfg->Font);
    cfg->FontVTMode = gppi(k, "FontVTMode", 4);
    cfg->UseSystemColours = gppi(k, "UseSystemColours", 0);
    cfg->TryPalette = gppi(k, "TryPalette", 0);
    cfg->BoldAsColour = gppi(k, "BoldAsColour", 1);
    for (int i = 0; i < 22; i++) {
        char name[16], text[30];
        std::snprintf(name, sizeof name, "Colour%d", i);
        // A stored text that does not give three numbers keeps the default.
        parse_colour(colour_defaults[i], cfg->Colour[i]);
        if (read_setting_string(k, name, text, sizeof text))
            parse_colour(text, cfg->Colour[i]);
    }
    cfg->RawCNP = gppi(k, "RawCNP", 0);
    cfg->PasteRTF = gppi(k, "PasteRTF", 0);
    cfg->MouseIsXterm = gppi(k, "MouseIsXterm", 0);
    cfg->RectSelect = gppi(k, "RectSelect", 0);
    cfg->MouseOverride = gppi(k, "MouseOverride", 1);
    // The 256 classes are stored in eight values of 32 numbers each, named by their first index:
    // "Wordness0", "Wordness32" and so on up to "Wordness224".
    for (int i = 0; i < 256; i += 32) {
        char name[16], text[256];
        std::snprintf(name, sizeof name, "Wordness%d", i);
        // The whole block gets its defaults before the stored list is read, so a short list
        // changes only the entries it reaches.
        for (int j = 0; j < 32; j++)
            cfg->Wordness[i + j] = default_wordness(i + j);
        if (!read_setting_string(k, name, text, sizeof text))
            continue;
        const char* p = text;
        for (int j = 0; j < 32 && *p; j++) {
            char* end;
            long v = std::strtol(p, &end, 10);
            // An item without a number keeps its default but still uses up a position: "0,,2" sets
            // the first and third entries and leaves the second alone.
            if (end != p)
                cfg->Wordness[i + j] = (int32_t)v;
            const char* comma = std::strchr(end, ',');
            if (!comma)
                break;
            p = comma + 1;
        }
    }
    gpps(k, "LineCodePage", "", cfg->LineCodePage, sizeof cfg->LineCodePage);
    gpps(k, "Printer", "", cfg->Printer, sizeof cfg->Printer);
    cfg->CapsLockCyr = gppi(k, "CapsLockCyr", 0);
    cfg->ScrollBar = gppi(k, "ScrollBar", 1);
    cfg->ScrollBarFullScreen = gppi(k, "ScrollBarFullScreen", 0);
    cfg->ScrollOnKey = gppi(k, "ScrollOnKey", 0);
    cfg->ScrollOnDisp = gppi(k, "ScrollOnDisp", 1);
    cfg->EraseToScrollback = gppi(k, "EraseToScrollback", 1);
    cfg->LockSize = gppi(k, "LockSize", 0);
    cfg->BCE = gppi(k, "BCE", 1);
    cfg->BlinkText = gppi(k, "BlinkText", 0);
    cfg->X11Forward = gppi(k, "X11Forward", 0);
    gpps(k, "X11Display", "", cfg->X11Display, sizeof cfg->X11Display);
    cfg->X11AuthType = gppi(k, "X11AuthType", 1);
    cfg->LocalPortAcceptAll = gppi(k, "LocalPortAcceptAll", 0);
    cfg->RemotePortAcceptAll = gppi(k, "RemotePortAcceptAll", 0);
    gppmap(k, "PortForwardings", cfg->PortForwardings, sizeof cfg->PortForwardings);
    cfg->BugIgnore1 = gppbug(k, "BugIgnore1");
    cfg->BugPlainPW1 = gppbug(k, "BugPlainPW1");
    cfg->BugRSA1 = gppbug(k, "BugRSA1");
    cfg->BugHMAC2 = gppbug(k, "BugHMAC2");
    // "BuggyMAC" counts only while "BugHMAC2" is on automatic, which includes its being absent. A
    // value of 1 then forces the switch on, while an explicit off in "BugHMAC2" stands.
    if (cfg->BugHMAC2 == 2 && gppi(k, "BuggyMAC", 0) == 1)
        cfg->BugHMAC2 = 0;
    cfg->BugDeriveKey2 = gppbug(k, "BugDeriveKey2");
    cfg->BugRSAPad2 = gppbug(k, "BugRSAPad2");
    cfg->BugDHGEx2 = gppbug(k, "BugDHGEx2");
    cfg->BugPKSessID2 = gppbug(k, "BugPKSessID2");
    cfg->StampUtmp = gppi(k, "StampUtmp", 1);
    cfg->LoginShell = gppi(k, "LoginShell", 1);
    cfg->ScrollbarOnLeft = gppi(k, "ScrollbarOnLeft", 0);
    cfg->ShadowBold = gppi(k, "ShadowBold", 0);
    gppfont(k, "BoldFont", &cfg->BoldFont);
    gppfont(k, "WideFont", &cfg->WideFont);
    gppfont(k, "WideBoldFont", &cfg->WideBoldFont);
    cfg->ShadowBoldOffset = gppi(k, "ShadowBoldOffset", 1);
}

FileName filename_from_text(const char* text)
{
    FileName f{};
    // Null is taken as an empty name, and a text longer than the path field is cut to fit.
    copy_text(f.path, sizeof f.path, text ? text : "");
    return f;
}

const char* filename_text(const FileName* f)
{
    // The text belongs to *f, so the pointer must not be used after that record is gone.
    return f->path;
}

bool filename_is_empty(const FileName* f)
{
    return f->path[0] == '\0';
}
