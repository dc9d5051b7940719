// Session settings: the flat record one connection reads, its loading from
// the registry (or the defaults), the escaping of session and host names,
// the cache of known host keys and the random-seed file.
//
// Everything lives under the current user's "Software\Brisca\Brisca".
#pragma once

#include <atomic>
#include <cstdint>

#include "settings/platform_defaults.h"
#include "util/noise.h"

struct RegistryKey;

enum { CIPHER_WARN = 0, CIPHER_3DES = 1, CIPHER_BLOWFISH = 2, CIPHER_AES = 3, CIPHER_DES = 4,
       CIPHER_MAX = 5 };
enum { PROT_RAW = 0, PROT_TELNET = 1, PROT_RLOGIN = 2, PROT_SSH = 3 };

// One field per settings key, named as the key. Name-value lists
// (Environment, PortForwardings) hold entries each ended by a NUL, with a tab
// between name and value, the list ended by an empty entry.
struct SessionConfig {
    char HostName[512];
    FileName LogFileName;
    int32_t LogType;       // 0 none, 1 ASCII, 2 raw, 3 SSH packets
    int32_t LogFileClash;  // -1 ask, 0 append, 1 overwrite
    int32_t Protocol;
    int32_t PortNumber;
    int32_t CloseOnExit;
    int32_t WarnOnClose;
    int32_t PingInterval;  // seconds
    int32_t TCPNoDelay;
    char TerminalType[32];
    char TerminalSpeed[32];
    char ProxyExcludeList[512];
    int32_t ProxyDNS;
    int32_t ProxyLocalhost;
    int32_t ProxyMethod;
    char ProxyHost[512];
    int32_t ProxyPort;
    char ProxyUsername[32];
    char ProxyPassword[32];
    char ProxyTelnetCommand[512];
    char Environment[2048];
    char UserName[100];
    char LocalUserName[100];
    int32_t NoPTY;
    int32_t Compression;
    int32_t AgentFwd;
    int32_t ChangeUsername;
    int32_t Cipher[CIPHER_MAX];
    int32_t SshProt;
    int32_t SSH2DES;
    int32_t AuthTIS;
    int32_t AuthKI;
    FileName PublicKeyFile;
    char RemoteCommand[512];
    int32_t RFCEnviron;
    int32_t PassiveTelnet;
    // Terminal keys: read and kept, not used by the library.
    int32_t BackspaceIsDelete;
    int32_t RXVTHomeEnd;
    int32_t LinuxFunctionKeys;
    int32_t NoApplicationKeys;
    int32_t NoApplicationCursors;
    int32_t NoMouseReporting;
    int32_t NoRemoteResize;
    int32_t NoAltScreen;
    int32_t NoRemoteWinTitle;
    int32_t NoRemoteQTitle;
    int32_t NoDBackspace;
    int32_t NoRemoteCharset;
    int32_t ApplicationCursorKeys;
    int32_t ApplicationKeypad;
    int32_t NetHackKeypad;
    int32_t AltF4;
    int32_t AltSpace;
    int32_t AltOnly;
    int32_t ComposeKey;
    int32_t CtrlAltKeys;
    int32_t TelnetKey;
    int32_t TelnetRet;
    int32_t LocalEcho;
    int32_t LocalEdit;
    char Answerback[256];
    int32_t AlwaysOnTop;
    int32_t FullScreenOnAltEnter;
    int32_t HideMousePtr;
    int32_t SunkenEdge;
    int32_t WindowBorder;
    int32_t CurType;
    int32_t BlinkCur;
    int32_t Beep;
    int32_t BeepInd;
    FileName BellWaveFile;
    int32_t BellOverload;
    int32_t BellOverloadN;
    int32_t BellOverloadT;
    int32_t BellOverloadS;
    int32_t ScrollbackLines;
    int32_t DECOriginMode;
    int32_t AutoWrapMode;
    int32_t LFImpliesCR;
    int32_t DisableArabicShaping;
    int32_t DisableBidi;
    int32_t WinNameAlways;
    char WinTitle[256];
    int32_t TermWidth;
    int32_t TermHeight;
    FontSpec Font;
    int32_t FontVTMode;
    int32_t UseSystemColours;
    int32_t TryPalette;
    int32_t BoldAsColour;
    unsigned char Colour[22][3];
    int32_t RawCNP;
    int32_t PasteRTF;
    int32_t MouseIsXterm;
    int32_t RectSelect;
    int32_t MouseOverride;
    int32_t Wordness[256];
    char LineCodePage[128];
    char Printer[128];
    int32_t CapsLockCyr;
    int32_t ScrollBar;
    int32_t ScrollBarFullScreen;
    int32_t ScrollOnKey;
    int32_t ScrollOnDisp;
    int32_t EraseToScrollback;
    int32_t LockSize;
    int32_t BCE;
    int32_t BlinkText;
    int32_t X11Forward;
    char X11Display[128];
    int32_t X11AuthType;
    int32_t LocalPortAcceptAll;
    int32_t RemotePortAcceptAll;
    char PortForwardings[2048];
    // Bug switches: 0 forced on, 1 off, 2 detect automatically.
    int32_t BugIgnore1;
    int32_t BugPlainPW1;
    int32_t BugRSA1;
    int32_t BugHMAC2;
    int32_t BugDeriveKey2;
    int32_t BugRSAPad2;
    int32_t BugDHGEx2;
    int32_t BugPKSessID2;
    int32_t StampUtmp;
    int32_t LoginShell;
    int32_t ScrollbarOnLeft;
    int32_t ShadowBold;
    FontSpec BoldFont;
    FontSpec WideFont;
    FontSpec WideBoldFont;
    int32_t ShadowBoldOffset;

    // Set by no key. After loading the remote command points at
    // RemoteCommand, the rest is empty.
    const char* RemoteCommandPtr;
    const char* FallbackCommandPtr;
    int32_t SshSubsystem;
    int32_t FallbackSshSubsystem;
};

// Process-wide protocol and port that a session's "Protocol" falls back to
// (set by the session layer before loading).
extern std::atomic<int> default_protocol;
extern std::atomic<int> default_port;

// Loading.
void load_default_settings(const char* name, SessionConfig* cfg);
void load_session_settings(RegistryKey* key, bool with_host, SessionConfig* cfg);
RegistryKey* open_settings_key(const char* name);
void close_settings_key(RegistryKey* key);
char* read_setting_string(RegistryKey* key, const char* name, char* buffer, int size);
int read_setting_int(RegistryKey* key, const char* name, int def);
bool read_setting_file_name(RegistryKey* key, const char* name, FileName* out);
bool read_setting_font(RegistryKey* key, const char* name, FontSpec* out);
struct SettingName {
    const char* name;
    int id;
};
void read_preference_list(RegistryKey* key, int count, const char* name, const char* def,
                          const SettingName* table, int* out);
int lookup_setting(const char* text, const SettingName* table, int count);

// Session and host names as registry key and value names: a space, '\\',
// '*', '?', '%', control bytes, 127, bytes of 128 and more, and a '.' in the
// first position become "%XX". out needs 3 * strlen(name) + 1 bytes; a
// smaller out_size cuts the result at a whole escape.
void escape_session_name(const char* name, char* out, int out_size);

// Known host keys: 0 known and equal, 1 not known, 2 known and different.
int host_key_cache_check(const char* host, int port, const char* key_type, const char* key_text);
void host_key_cache_store(const char* host, int port, const char* key_type, const char* key_text);
// The value name of a host key: key type, "@", port, ":", escaped host.
// Returns a new text (safe_free).
char* host_key_value_name(const char* host, int port, const char* key_type);

// Random-seed file. The path is found once per process.
const char* find_seed_file();
void read_seed_file(NoiseSink consumer);
void write_seed_file(const void* data, int length);

// File-name helpers.
FileName filename_from_text(const char* text);
const char* filename_text(const FileName* f);
bool filename_is_empty(const FileName* f);
