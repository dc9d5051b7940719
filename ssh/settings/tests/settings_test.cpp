// Settings loading, escaping and host keys. Natively this runs against the
// in-memory hive, in the Windows build against the registry under Wine.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "sample_session.h"
#include "settings/platform_defaults.h"
#include "settings/registry.h"
#include "settings/settings.h"
#include "util/misc.h"

namespace {

const char kSessions[] = "Software\\Brisca\\Brisca\\Sessions";

// A session key of its own per test, removed afterwards.
struct SessionKey {
    std::string name, path;
    RegistryKey* key;
    explicit SessionKey(const std::string& session) : name(session)
    {
        std::unique_ptr<char[]> e(new char[3 * session.size() + 1]);
        escape_session_name(session.c_str(), e.get(), (int)(3 * session.size() + 1));
        path = std::string(kSessions) + "\\" + e.get();
        registry_delete_tree(path.c_str());
        key = registry_create_key(nullptr, path.c_str());
    }
    ~SessionKey()
    {
        registry_close_key(key);
        registry_delete_tree(path.c_str());
    }
};

std::unique_ptr<SessionConfig> load(const char* name)
{
    std::unique_ptr<SessionConfig> c(new SessionConfig);
    std::memset(c.get(), 0x5c, sizeof *c);  // every field must be written
    load_default_settings(name, c.get());
    return c;
}

TEST(PlatformDefaults, TwoKeysOnly)
{
    EXPECT_STREQ(platform_default_file_name("LogFileName").path, "zezad.log");
    EXPECT_STREQ(platform_default_file_name("logfilename").path, "");
    EXPECT_STREQ(platform_default_file_name("PublicKeyFile").path, "");
    FontSpec f = platform_default_font("Font");
    EXPECT_STREQ(f.name, "Courier New");
    EXPECT_EQ(f.isbold, 0);
    EXPECT_EQ(f.height, 10);
    EXPECT_EQ(f.charset, 0);
    EXPECT_STREQ(platform_default_font("BoldFont").name, "");
    EXPECT_STREQ(platform_default_font("font").name, "");
    EXPECT_EQ(platform_default_int("PortNumber", 22), 22);
    EXPECT_EQ(platform_default_int("Anything", -7), -7);
}

TEST(Settings, DefaultsWhenNothingIsStored)
{
    auto c = load("no such session here");
    sample::check_defaults(*c);
    // A named session that does not exist still gets no host name.
    EXPECT_STREQ(c->HostName, "");
    auto d = load(nullptr);
    // "Default Settings" may hold something left by others; the host name is
    // never read for it.
    EXPECT_STREQ(d->HostName, "");
}

TEST(Settings, EverySettingOfASavedSessionLoads)
{
    SessionKey s(".test session *1");
    sample::write(s.key);
    auto c = load(s.name.c_str());
    sample::check(*c);
}

TEST(Settings, DefaultSettingsSessionSkipsTheHostName)
{
    // The defaults are a session like the others, under its escaped name.
    RegistryKey* k =
        registry_create_key(nullptr, "Software\\Brisca\\Brisca\\Sessions\\Default%20Settings");
    ASSERT_NE(k, nullptr);
    registry_set_string(k, "HostName", "should.not.load");
    registry_set_dword(k, "TermWidth", 132);
    auto c = load("");
    EXPECT_STREQ(c->HostName, "");
    EXPECT_EQ(c->TermWidth, 132);
    registry_delete_value(k, "HostName");
    registry_delete_value(k, "TermWidth");
    registry_close_key(k);
}

TEST(Settings, ProtocolDecidesWhetherThePortIsRead)
{
    SessionKey s("protocol test");
    int old_prot = default_protocol.exchange(PROT_RLOGIN);
    int old_port = default_port.exchange(513);
    registry_set_dword(s.key, "PortNumber", 4444);

    struct {
        const char* text;
        int protocol, port;
    } cases[] = {
        {"default", PROT_RLOGIN, 513}, {"telnet", PROT_TELNET, 4444}, {"ssh", PROT_SSH, 4444},
        {"raw", PROT_RAW, 4444},       {"SSH", PROT_RLOGIN, 513},     {"bogus", PROT_RLOGIN, 513},
    };
    for (auto& pc : cases) {
        registry_set_string(s.key, "Protocol", pc.text);
        auto c = load(s.name.c_str());
        EXPECT_EQ(c->Protocol, pc.protocol) << pc.text;
        EXPECT_EQ(c->PortNumber, pc.port) << pc.text;
    }
    // A known protocol without a stored port takes the process-wide one.
    registry_set_string(s.key, "Protocol", "telnet");
    RegistryKey* k = registry_open_key(nullptr, s.path.c_str());
    registry_delete_value(k, "PortNumber");
    registry_close_key(k);
    EXPECT_EQ(load(s.name.c_str())->PortNumber, 513);

    default_protocol = old_prot;
    default_port = old_port;
}

TEST(Settings, CipherPreferenceList)
{
    SessionKey s("cipher test");
    struct {
        const char* text;
        int order[5];
    } cases[] = {
        {"des,aes", {4, 3, 2, 1, 0}},
        {"", {3, 2, 1, 0, 4}},
        {"blowfish,bogus,blowfish", {2, 3, 1, 0, 4}},
        {"WARN,3des,des,aes,blowfish", {0, 1, 4, 3, 2}},
        {"AES", {3, 2, 1, 0, 4}},
    };
    for (auto& cc : cases) {
        registry_set_string(s.key, "Cipher", cc.text);
        auto c = load(s.name.c_str());
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(c->Cipher[i], cc.order[i]) << cc.text << " at " << i;
    }
}

TEST(Settings, ProxyMethodFromTheOlderKeys)
{
    SessionKey s("proxy test");
    struct {
        int type, socks, method;
    } cases[] = {{0, 5, 0}, {1, 5, 3}, {3, 5, 4}, {4, 5, 5}, {2, 5, 2}, {2, 4, 1}, {7, 4, 1}};
    for (auto& pc : cases) {
        registry_set_dword(s.key, "ProxyType", (uint32_t)pc.type);
        registry_set_dword(s.key, "ProxySOCKSVersion", (uint32_t)pc.socks);
        EXPECT_EQ(load(s.name.c_str())->ProxyMethod, pc.method) << pc.type << "/" << pc.socks;
    }
    registry_set_dword(s.key, "ProxyMethod", 4);  // an explicit method wins
    EXPECT_EQ(load(s.name.c_str())->ProxyMethod, 4);
}

TEST(Settings, StoredFormsOfBugSwitchesAndModuloKeys)
{
    SessionKey s("bug test");
    registry_set_dword(s.key, "BuggyMAC", 1);
    EXPECT_EQ(load(s.name.c_str())->BugHMAC2, 0);  // old switch forces the bug on
    registry_set_dword(s.key, "BugHMAC2", 1);
    EXPECT_EQ(load(s.name.c_str())->BugHMAC2, 1);  // the new key wins when set
    for (int stored : {0, 1, 2}) {
        registry_set_dword(s.key, "CloseOnExit", (uint32_t)stored);
        registry_set_dword(s.key, "ProxyDNS", (uint32_t)stored);
        auto c = load(s.name.c_str());
        EXPECT_EQ(c->CloseOnExit, (stored + 1) % 3);
        EXPECT_EQ(c->ProxyDNS, (stored + 1) % 3);
    }
    registry_set_dword(s.key, "CloseOnExit", (uint32_t)-1);  // never a negative mode
    EXPECT_EQ(load(s.name.c_str())->CloseOnExit, 0);
}

// Integers derived from stored ones by arithmetic: stored values at the
// ends of the range are held to the field's range instead of overflowing
// (the sanitizer build stops on an overflow).
TEST(Settings, ArithmeticOnStoredIntegersStaysInRange)
{
    SessionKey s("range test");
    const struct {
        int32_t minutes, seconds, bug;
        int ping, bug_field;
    } cases[] = {
        {2, 30, 1, 150, 1},
        {INT_MAX, 0, INT_MIN, INT_MAX, INT_MAX},
        {INT_MIN, -1, INT_MIN + 3, INT_MIN, INT_MAX},
        {35791394, 7, -5, INT_MAX, 7},  // exactly the largest interval
    };
    for (const auto& c : cases) {
        registry_set_dword(s.key, "PingInterval", (uint32_t)c.minutes);
        registry_set_dword(s.key, "PingIntervalSecs", (uint32_t)c.seconds);
        registry_set_dword(s.key, "BugRSA1", (uint32_t)c.bug);
        auto loaded = load(s.name.c_str());
        EXPECT_EQ(loaded->PingInterval, c.ping) << c.minutes;
        EXPECT_EQ(loaded->BugRSA1, c.bug_field) << c.bug;
    }
}

TEST(Settings, MistypedAndOversizedValues)
{
    SessionKey s("types test");
    registry_set_string(s.key, "TermWidth", "132");              // text for an integer
    unsigned char two[2] = {1, 0};
    registry_set_value(s.key, "TermHeight", REGISTRY_BINARY, two, 2);
    registry_set_value(s.key, "ScrollbackLines", REGISTRY_DWORD, two, 2);  // not 4 bytes
    registry_set_dword(s.key, "UserName", 7);                   // integer for a text
    std::string longhost(600, 'h');
    registry_set_string(s.key, "HostName", longhost.c_str());
    std::string longuser(150, 'u');
    registry_set_string(s.key, "LocalUserName", longuser.c_str());
    registry_set_string(s.key, "Colour3", "12,34");              // not three numbers
    registry_set_string(s.key, "Colour4", "1,2,3");
    // A font with one part missing takes the default as a whole.
    registry_set_string(s.key, "Font", "Half Font");
    registry_set_dword(s.key, "FontIsBold", 1);
    registry_set_dword(s.key, "FontHeight", 14);
    registry_set_string(s.key, "Wordness64", "9,8,x,7");
    // Values of no bytes at all: an integer without its four bytes takes
    // the default, a text without even its terminator is empty.
    registry_set_value(s.key, "LogType", REGISTRY_DWORD, two, 0);
    registry_set_value(s.key, "TerminalType", REGISTRY_STRING, two, 0);

    auto c = load(s.name.c_str());
    EXPECT_EQ(c->LogType, 0);
    EXPECT_STREQ(c->TerminalType, "");
    EXPECT_EQ(c->TermWidth, 80);
    EXPECT_EQ(c->TermHeight, 24);
    EXPECT_EQ(c->ScrollbackLines, 200);
    EXPECT_STREQ(c->UserName, "");
    EXPECT_EQ(std::string(c->HostName), longhost.substr(0, 511));
    EXPECT_EQ(std::string(c->LocalUserName), longuser.substr(0, 99));
    EXPECT_EQ(c->Colour[3][0], 85);
    EXPECT_EQ(c->Colour[4][2], 3);
    sample::expect_font(c->Font, "Courier New", 0, 0, 10);
    EXPECT_EQ(c->Wordness[64], 9);
    EXPECT_EQ(c->Wordness[65], 8);
    EXPECT_EQ(c->Wordness[66], 2);  // not a number: the default class of 'B'
    EXPECT_EQ(c->Wordness[67], 7);
    EXPECT_EQ(c->Wordness[68], 2);
}

TEST(Settings, NameValueLists)
{
    SessionKey s("map test");
    registry_set_string(s.key, "PortForwardings", ",,L1=a:1,,\\\\x=b\\,c,");
    auto c = load(s.name.c_str());
    EXPECT_EQ(std::memcmp(c->PortForwardings, "L1\ta:1\0\\x\tb,c\0\0", 15), 0);

    // A list filling the field still ends with its two terminators.
    std::string big;
    while (big.size() < 3000)
        big += "L12345=somehost:1,";
    registry_set_string(s.key, "Environment", big.c_str());
    c = load(s.name.c_str());
    size_t i = 0;
    while (i < sizeof c->Environment && c->Environment[i])
        i += std::strlen(c->Environment + i) + 1;
    ASSERT_LT(i, sizeof c->Environment);
}

TEST(Escaping, SessionAndHostNames)
{
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {".my host", "%2Emy%20host"},
        {"a.b.c", "a.b.c"},
        {"x\\y*z?%", "x%5Cy%2Az%3F%25"},
        {"\x01\x1f\x7f\x80\xff", "%01%1F%7F%80%FF"},
        {"Default Settings", "Default%20Settings"},
        {"", ""},
    };
    for (auto& e : cases) {
        char out[64];
        escape_session_name(e.in, out, sizeof out);
        EXPECT_STREQ(out, e.out) << e.in;
    }
    char small[5];
    escape_session_name("ab cd", small, sizeof small);
    EXPECT_STREQ(small, "ab");  // cut at a whole escape
}

TEST(HostKeys, ValueNameCheckAndStore)
{
    char* name = host_key_value_name("srv.example", 22, "rsa2");
    EXPECT_STREQ(name, "rsa2@22:srv.example");
    safe_free(name);
    name = host_key_value_name(".h st", 2022, "dss");
    EXPECT_STREQ(name, "dss@2022:%2Eh%20st");
    safe_free(name);

    const char* host = "hostkey-test.example";
    RegistryKey* hk = registry_create_key(nullptr, "Software\\Brisca\\Brisca\\SshHostKeys");
    ASSERT_NE(hk, nullptr);
    for (const char* n : {"rsa2@22:hostkey-test.example", "rsa2@2222:hostkey-test.example"})
        registry_delete_value(hk, n);

    EXPECT_EQ(host_key_cache_check(host, 22, "rsa2", "0x23,0xabcdef"), 1);
    host_key_cache_store(host, 22, "rsa2", "0x23,0xabcdef");
    EXPECT_EQ(host_key_cache_check(host, 22, "rsa2", "0x23,0xabcdef"), 0);
    EXPECT_EQ(host_key_cache_check(host, 22, "rsa2", "0x23,0xabcdee"), 2);
    EXPECT_EQ(host_key_cache_check(host, 22, "rsa2", "0x23,0xabcd"), 2);  // stored is longer
    EXPECT_EQ(host_key_cache_check(host, 22, "rsa2", "0x23,0xabcdef00"), 2);
    EXPECT_EQ(host_key_cache_check(host, 2222, "rsa2", "0x23,0xabcdef"), 1);
    EXPECT_EQ(host_key_cache_check(host, 22, "dss", "0x23,0xabcdef"), 1);
    // A stored value of another type is not a known key.
    registry_set_dword(hk, "rsa2@2222:hostkey-test.example", 5);
    EXPECT_EQ(host_key_cache_check(host, 2222, "rsa2", "0x1"), 1);
    // Storing replaces.
    host_key_cache_store(host, 22, "rsa2", "0x25,0x11");
    EXPECT_EQ(host_key_cache_check(host, 22, "rsa2", "0x25,0x11"), 0);

    for (const char* n : {"rsa2@22:hostkey-test.example", "rsa2@2222:hostkey-test.example"})
        registry_delete_value(hk, n);
    registry_close_key(hk);
}

TEST(HostKeys, OlderRsaFormIsConvertedAndMoved)
{
    const char* host = "old-form.example";
    RegistryKey* hk = registry_create_key(nullptr, "Software\\Brisca\\Brisca\\SshHostKeys");
    ASSERT_NE(hk, nullptr);
    registry_delete_value(hk, "rsa@22:old-form.example");
    // Groups of four characters, each reversed: 0x1 and 0x1234abcd.
    registry_set_string(hk, "old-form.example", "1000/4321dcba");

    EXPECT_EQ(host_key_cache_check(host, 22, "rsa", "0x1,0x1234abce"), 2);
    EXPECT_EQ(host_key_cache_check(host, 22, "rsa2", "0x1,0x1234abcd"), 1);  // only for rsa
    EXPECT_EQ(host_key_cache_check(host, 22, "rsa", "0x1,0x1234abcd"), 0);
    // Now stored under the new name.
    char buf[64];
    uint32_t type = 0, size = sizeof buf;
    ASSERT_EQ(registry_query_value(hk, "rsa@22:old-form.example", &type, buf, &size), REGISTRY_OK);
    EXPECT_STREQ(buf, "0x1,0x1234abcd");

    registry_delete_value(hk, "rsa@22:old-form.example");
    registry_delete_value(hk, "old-form.example");
    registry_close_key(hk);
}

TEST(FileNames, Helpers)
{
    FileName f = filename_from_text("C:\\x.log");
    EXPECT_STREQ(filename_text(&f), "C:\\x.log");
    EXPECT_FALSE(filename_is_empty(&f));
    f = filename_from_text("");
    EXPECT_TRUE(filename_is_empty(&f));
    std::string longname(400, 'n');
    f = filename_from_text(longname.c_str());
    EXPECT_EQ(std::strlen(filename_text(&f)), 259u);
}

}  // namespace
