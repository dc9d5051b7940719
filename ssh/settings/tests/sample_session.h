// A saved session in which every key holds a value other than its default,
// written in the stored form, and the check of the record loaded from it.
// Shared by the native test (in-memory hive) and the Windows one (registry).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "settings/registry.h"
#include "settings/settings.h"

namespace sample {

// Ties a registry value name to the byte offset of the field it loads into, so that write and
// check can both walk one table. The field has to be four bytes wide, because check copies exactly
// that many from the offset.
struct IntKey {
    const char* name;
    size_t offset;
};
// Takes both the value name and the offset from one token, so a key fits in this table only if it
// is spelled exactly like its field.
#define SAMPLE_INT(k) {#k, offsetof(SessionConfig, k)}
// Keys stored as they are loaded.
inline const IntKey int_keys[] = {
    SAMPLE_INT(LogType), SAMPLE_INT(LogFileClash), SAMPLE_INT(WarnOnClose),
    SAMPLE_INT(TCPNoDelay), SAMPLE_INT(ProxyLocalhost), SAMPLE_INT(ProxyMethod),
    SAMPLE_INT(ProxyPort), SAMPLE_INT(NoPTY), SAMPLE_INT(Compression), SAMPLE_INT(AgentFwd),
    SAMPLE_INT(ChangeUsername), SAMPLE_INT(SshProt), SAMPLE_INT(SSH2DES), SAMPLE_INT(AuthTIS),
    SAMPLE_INT(AuthKI), SAMPLE_INT(RFCEnviron), SAMPLE_INT(PassiveTelnet),
    SAMPLE_INT(BackspaceIsDelete), SAMPLE_INT(RXVTHomeEnd), SAMPLE_INT(LinuxFunctionKeys),
    SAMPLE_INT(NoApplicationKeys), SAMPLE_INT(NoApplicationCursors), SAMPLE_INT(NoMouseReporting),
    SAMPLE_INT(NoRemoteResize), SAMPLE_INT(NoAltScreen), SAMPLE_INT(NoRemoteWinTitle),
    SAMPLE_INT(NoRemoteQTitle), SAMPLE_INT(NoDBackspace), SAMPLE_INT(NoRemoteCharset),
    SAMPLE_INT(ApplicationCursorKeys), SAMPLE_INT(ApplicationKeypad), SAMPLE_INT(NetHackKeypad),
    SAMPLE_INT(AltF4), SAMPLE_INT(AltSpace), SAMPLE_INT(AltOnly), SAMPLE_INT(ComposeKey),
    SAMPLE_INT(CtrlAltKeys), SAMPLE_INT(TelnetKey), SAMPLE_INT(TelnetRet), SAMPLE_INT(LocalEcho),
    SAMPLE_INT(LocalEdit), SAMPLE_INT(AlwaysOnTop), SAMPLE_INT(FullScreenOnAltEnter),
    SAMPLE_INT(HideMousePtr), SAMPLE_INT(SunkenEdge), SAMPLE_INT(WindowBorder), SAMPLE_INT(CurType),
    SAMPLE_INT(BlinkCur), SAMPLE_INT(Beep), SAMPLE_INT(BeepInd), SAMPLE_INT(BellOverload),
    SAMPLE_INT(BellOverloadN), SAMPLE_INT(BellOverloadT), SAMPLE_INT(BellOverloadS),
    SAMPLE_INT(ScrollbackLines), SAMPLE_INT(DECOriginMode), SAMPLE_INT(AutoWrapMode),
    SAMPLE_INT(LFImpliesCR), SAMPLE_INT(DisableArabicShaping), SAMPLE_INT(DisableBidi),
    SAMPLE_INT(WinNameAlways), SAMPLE_INT(TermWidth), SAMPLE_INT(TermHeight),
    SAMPLE_INT(FontVTMode), SAMPLE_INT(UseSystemColours), SAMPLE_INT(TryPalette),
    SAMPLE_INT(BoldAsColour), SAMPLE_INT(RawCNP), SAMPLE_INT(PasteRTF), SAMPLE_INT(MouseIsXterm),
    SAMPLE_INT(RectSelect), SAMPLE_INT(MouseOverride), SAMPLE_INT(CapsLockCyr),
    SAMPLE_INT(ScrollBar), SAMPLE_INT(ScrollBarFullScreen), SAMPLE_INT(ScrollOnKey),
    SAMPLE_INT(ScrollOnDisp), SAMPLE_INT(EraseToScrollback), SAMPLE_INT(LockSize), SAMPLE_INT(BCE),
    SAMPLE_INT(BlinkText), SAMPLE_INT(X11Forward), SAMPLE_INT(X11AuthType),
    SAMPLE_INT(LocalPortAcceptAll), SAMPLE_INT(RemotePortAcceptAll), SAMPLE_INT(StampUtmp),
    SAMPLE_INT(LoginShell), SAMPLE_INT(ScrollbarOnLeft), SAMPLE_INT(ShadowBold),
    SAMPLE_INT(ShadowBoldOffset),
};
#undef SAMPLE_INT

// As IntKey, with the expected text beside it. The characters must begin right at the offset,
// which for a FileName field means that its path comes first in the struct, since check reads a C
// string from there.
struct TextKey {
    const char* name;
    size_t offset;
    const char* value;
};
#define SAMPLE_TEXT(k, v) {#k, offsetof(SessionConfig, k), v}
// The texts are expected back unchanged: the backslash sequences in ProxyTelnetCommand, for one,
// stay as typed characters and are not turned into control characters by loading.
inline const TextKey text_keys[] = {
    SAMPLE_TEXT(HostName, "alpha.example"),
    SAMPLE_TEXT(TerminalType, "vt220"),
    SAMPLE_TEXT(TerminalSpeed, "9600,9600"),
    SAMPLE_TEXT(ProxyExcludeList, "*.example, 10.0.0.*"),
    SAMPLE_TEXT(ProxyHost, "gate.example"),
    SAMPLE_TEXT(ProxyUsername, "puser"),
    SAMPLE_TEXT(ProxyPassword, "ppass"),
    SAMPLE_TEXT(ProxyTelnetCommand, "open %host %port\\r\\n"),
    SAMPLE_TEXT(UserName, "maria"),
    SAMPLE_TEXT(LocalUserName, "mlocal"),
    SAMPLE_TEXT(RemoteCommand, "./zorsim run.in"),
    SAMPLE_TEXT(Answerback, "hello"),
    SAMPLE_TEXT(WinTitle, "title"),
    SAMPLE_TEXT(X11Display, "localhost:10"),
    SAMPLE_TEXT(LineCodePage, "ISO-8859-1"),
    SAMPLE_TEXT(Printer, "lp0"),
    SAMPLE_TEXT(LogFileName, "C:\\logs\\&h-&y&m&d.log"),
    SAMPLE_TEXT(PublicKeyFile, "C:\\keys\\id.zkf"),
    SAMPLE_TEXT(BellWaveFile, "C:\\bell.wav"),
};
#undef SAMPLE_TEXT

// Stores the four values that make up one font: the face under the bare name and the rest under
// that name with a suffix, such as FontIsBold. All four are needed, because a font with a part
// missing loads as the default font.
inline void put_font(RegistryKey* k, const std::string& name, const char* face, int bold,
                     int charset, int height)
{
    registry_set_string(k, name.c_str(), face);
    registry_set_dword(k, (name + "IsBold").c_str(), (uint32_t)bold);
    registry_set_dword(k, (name + "CharSet").c_str(), (uint32_t)charset);
    registry_set_dword(k, (name + "Height").c_str(), (uint32_t)height);
}

// Writes the session into an open key.
inline void write(RegistryKey* k)
{
    // Counts up from 1000 in table order, so LogType gets 1000, LogFileClash 1001 and WarnOnClose
    // 1002. With a different number in every field, a key loaded into the wrong field shows up in
    // check, which counts the same way.
    int v = 1000;
    for (const IntKey& i : int_keys)
        registry_set_dword(k, i.name, (uint32_t)v++);
    for (const TextKey& t : text_keys)
        registry_set_string(k, t.name, t.value);
    registry_set_string(k, "Protocol", "telnet");
    registry_set_dword(k, "PortNumber", 2323);
    // Both of these keys load as (stored + 1) % 3, so 0 becomes 1 and 2 wraps round to 0.
    registry_set_dword(k, "CloseOnExit", 0);  // loads as 1
    registry_set_dword(k, "ProxyDNS", 2);     // loads as 0
    // The two interval values are joined into one field in seconds: 2 * 60 + 5 = 125.
    registry_set_dword(k, "PingInterval", 2);
    registry_set_dword(k, "PingIntervalSecs", 5);
    // A comma ends a pair and the first bare equals sign splits it; a backslash makes the next
    // character plain. The second pair is therefore the name A,B with the value x=y.
    registry_set_string(k, "Environment", "TERM=vt220,A\\,B=x\\=y");
    registry_set_string(k, "PortForwardings", "L8080=localhost:80,R2222=db:22");
    // Only two ciphers are named. The others follow them in their default order, which gives
    // blowfish, des, aes, 3des, warn.
    registry_set_string(k, "Cipher", "blowfish,des");
    // Bug switches load as 2 - stored, so 1 stays 1 and 2 becomes 0. The values alternate so that
    // neighbouring switches cannot be mixed up unnoticed.
    registry_set_dword(k, "BugIgnore1", 1);
    registry_set_dword(k, "BugPlainPW1", 2);
    registry_set_dword(k, "BugRSA1", 1);
    registry_set_dword(k, "BugHMAC2", 2);
    registry_set_dword(k, "BugDeriveKey2", 1);
    registry_set_dword(k, "BugRSAPad2", 2);
    registry_set_dword(k, "BugDHGEx2", 1);
    registry_set_dword(k, "BugPKSessID2", 2);
    put_font(k, "Font", "Lucida Console", 1, 204, 12);
    put_font(k, "BoldFont", "Bold Face", 1, 0, 9);
    put_font(k, "WideFont", "Wide Face", 0, 128, 11);
    put_font(k, "WideBoldFont", "WideBold Face", 1, 129, 13);
    // The three parts follow different formulas, so swapped components are caught: entry 21 is
    // stored as 21,121,234.
    for (int i = 0; i < 22; i++) {
        char name[16], text[32];
        std::snprintf(name, sizeof name, "Colour%d", i);
        std::snprintf(text, sizeof text, "%d,%d,%d", i, i + 100, 255 - i);
        registry_set_string(k, name, text);
    }
    // The 256 character classes are split over eight values of 32 numbers, each named after its
    // first index. Wordness32 starts with 2,3,4,0 because 32 % 5 is 2; the pattern does not repeat
    // at a value boundary, so a chunk loaded at the wrong place is noticed.
    for (int i = 0; i < 256; i += 32) {
        char name[16];
        std::snprintf(name, sizeof name, "Wordness%d", i);
        std::string text;
        for (int j = 0; j < 32; j++)
            text += (j ? "," : "") + std::to_string((i + j) % 5);
        registry_set_string(k, name, text.c_str());
    }
}

inline void expect_font(const FontSpec& f, const char* face, int bold, int charset, int height)
{
    EXPECT_STREQ(f.name, face);
    EXPECT_EQ(f.isbold, bold) << face;
    EXPECT_EQ(f.charset, charset) << face;
    EXPECT_EQ(f.height, height) << face;
}

// Expects a record loaded from what write stored. The counter and the table order must stay in
// step with write, and a change to a value there needs the matching change here.
inline void check(const SessionConfig& c)
{
    const char* base = reinterpret_cast<const char*>(&c);
    int v = 1000;
    for (const IntKey& i : int_keys) {
        int32_t got;
        // The field is reached by byte offset, so its value is copied out instead of being read
        // through a cast pointer.
        std::memcpy(&got, base + i.offset, 4);
        EXPECT_EQ(got, v++) << i.name;
    }
    for (const TextKey& t : text_keys)
        EXPECT_STREQ(base + t.offset, t.value) << t.name;
    EXPECT_EQ(c.Protocol, PROT_TELNET);
    EXPECT_EQ(c.PortNumber, 2323);
    EXPECT_EQ(c.CloseOnExit, 1);
    EXPECT_EQ(c.ProxyDNS, 0);
    EXPECT_EQ(c.PingInterval, 125);
    // Loaded lists hold name, tab, value and a zero for each pair, with one more zero after the
    // last. The comparison covers both closing zeros: 11 bytes for the first pair, 8 for the
    // second and 1 for the end make 20.
    EXPECT_EQ(std::memcmp(c.Environment, "TERM\tvt220\0A,B\tx=y\0\0", 20), 0);
    EXPECT_EQ(std::memcmp(c.PortForwardings, "L8080\tlocalhost:80\0R2222\tdb:22\0\0", 32), 0);
    const int32_t cipher[] = {CIPHER_BLOWFISH, CIPHER_DES, CIPHER_AES, CIPHER_3DES, CIPHER_WARN};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(c.Cipher[i], cipher[i]) << i;
    EXPECT_EQ(c.BugIgnore1, 1);
    EXPECT_EQ(c.BugPlainPW1, 0);
    EXPECT_EQ(c.BugRSA1, 1);
    EXPECT_EQ(c.BugHMAC2, 0);
    EXPECT_EQ(c.BugDeriveKey2, 1);
    EXPECT_EQ(c.BugRSAPad2, 0);
    EXPECT_EQ(c.BugDHGEx2, 1);
    EXPECT_EQ(c.BugPKSessID2, 0);
    expect_font(c.Font, "Lucida Console", 1, 204, 12);
    expect_font(c.BoldFont, "Bold Face", 1, 0, 9);
    expect_font(c.WideFont, "Wide Face", 0, 128, 11);
    expect_font(c.WideBoldFont, "WideBold Face", 1, 129, 13);
    for (int i = 0; i < 22; i++) {
        EXPECT_EQ(c.Colour[i][0], i);
        EXPECT_EQ(c.Colour[i][1], i + 100);
        EXPECT_EQ(c.Colour[i][2], 255 - i);
    }
    // ASSERT leaves this function at the first wrong class instead of reporting up to 256 of them,
    // so the checks below are then skipped as well.
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(c.Wordness[i], i % 5) << i;
    // The pointer must lead into this very record. A plain copy of the struct would still point
    // into the one it was copied from and fail here.
    EXPECT_EQ(c.RemoteCommandPtr, c.RemoteCommand);
    EXPECT_EQ(c.FallbackCommandPtr, nullptr);
    EXPECT_EQ(c.SshSubsystem, 0);
    EXPECT_EQ(c.FallbackSshSubsystem, 0);
}

// The record loaded when nothing is stored.
inline void check_defaults(const SessionConfig& c)
{
    EXPECT_STREQ(c.HostName, "");
    EXPECT_STREQ(c.LogFileName.path, "zezad.log");
    EXPECT_EQ(c.LogType, 0);
    EXPECT_EQ(c.LogFileClash, -1);
    // Compared with the process-wide settings and not with constants, since those can be changed
    // while the program runs.
    EXPECT_EQ(c.Protocol, default_protocol.load());
    EXPECT_EQ(c.PortNumber, default_port.load());
    // The loaded form, in which 2 is what a stored 1 would give; the same holds for ProxyDNS
    // below.
    EXPECT_EQ(c.CloseOnExit, 2);
    EXPECT_EQ(c.WarnOnClose, 1);
    EXPECT_EQ(c.PingInterval, 0);
    EXPECT_EQ(c.TCPNoDelay, 1);
    EXPECT_STREQ(c.TerminalType, "xterm");
    EXPECT_STREQ(c.TerminalSpeed, "38400,38400");
    EXPECT_STREQ(c.ProxyExcludeList, "");
    EXPECT_EQ(c.ProxyDNS, 2);
    EXPECT_EQ(c.ProxyLocalhost, 0);
    EXPECT_EQ(c.ProxyMethod, 0);
    EXPECT_STREQ(c.ProxyHost, "proxy");
    EXPECT_EQ(c.ProxyPort, 80);
    EXPECT_STREQ(c.ProxyUsername, "");
    EXPECT_STREQ(c.ProxyPassword, "");
    EXPECT_STREQ(c.ProxyTelnetCommand, "connect %host %port\\n");
    EXPECT_EQ(c.Environment[0], '\0');
    EXPECT_EQ(c.PortForwardings[0], '\0');
    EXPECT_STREQ(c.UserName, "");
    EXPECT_EQ(c.NoPTY, 0);
    EXPECT_EQ(c.Compression, 0);
    // This is also the order in which ciphers missing from a stored list are appended.
    const int32_t cipher[] = {CIPHER_AES, CIPHER_BLOWFISH, CIPHER_3DES, CIPHER_WARN, CIPHER_DES};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(c.Cipher[i], cipher[i]) << i;
    EXPECT_EQ(c.SshProt, 2);
    EXPECT_EQ(c.SSH2DES, 0);
    EXPECT_EQ(c.AuthTIS, 0);
    EXPECT_EQ(c.AuthKI, 1);
    EXPECT_STREQ(c.PublicKeyFile.path, "");
    EXPECT_STREQ(c.RemoteCommand, "");
    EXPECT_EQ(c.X11Forward, 0);
    EXPECT_STREQ(c.X11Display, "");
    EXPECT_EQ(c.X11AuthType, 1);
    EXPECT_EQ(c.LocalPortAcceptAll, 0);
    EXPECT_EQ(c.RemotePortAcceptAll, 0);
    // With no switch stored each one loads as 2 - 0 = 2.
    for (int32_t bug : {c.BugIgnore1, c.BugPlainPW1, c.BugRSA1, c.BugHMAC2, c.BugDeriveKey2,
                        c.BugRSAPad2, c.BugDHGEx2, c.BugPKSessID2})
        EXPECT_EQ(bug, 2);
    EXPECT_STREQ(c.Answerback, "ZeZAD");
    expect_font(c.Font, "Courier New", 0, 0, 10);
    // For the other three fonts an empty face name is the default, and only the name is checked.
    EXPECT_STREQ(c.BoldFont.name, "");
    EXPECT_STREQ(c.WideFont.name, "");
    EXPECT_STREQ(c.WideBoldFont.name, "");
    EXPECT_EQ(c.TermWidth, 80);
    EXPECT_EQ(c.TermHeight, 24);
    EXPECT_EQ(c.ScrollbackLines, 200);
    EXPECT_EQ(c.LocalEcho, 2);
    EXPECT_EQ(c.LocalEdit, 2);
    EXPECT_EQ(c.FontVTMode, 4);
    EXPECT_EQ(c.BellOverloadN, 5);
    EXPECT_EQ(c.BellOverloadT, 2000);
    EXPECT_EQ(c.BellOverloadS, 5000);
    EXPECT_EQ(c.ShadowBoldOffset, 1);
    EXPECT_EQ(c.AltF4, 1);
    EXPECT_EQ(c.AltSpace, 0);
    const unsigned char first[3] = {187, 187, 187}, sixth[3] = {0, 255, 0};
    EXPECT_EQ(std::memcmp(c.Colour[0], first, 3), 0);
    EXPECT_EQ(std::memcmp(c.Colour[5], sixth, 3), 0);
    EXPECT_EQ(c.Colour[21][0], 255);
    EXPECT_EQ(c.RemoteCommandPtr, c.RemoteCommand);
}

}  // namespace sample
