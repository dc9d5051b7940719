// Port and X11 forwarding through the remote shell's SSH-2 connection to the
// fixture's OpenSSH server, as a Windows program: local, remote and dynamic
// (SOCKS 4, 4A and 5) forwardings reach an echo server (forward_peers.sh
// starts it), and X clients run on the server reach an Xvfb display here.
#define WIN32_LEAN_AND_MEAN
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "session/SSHShell.h"
#include "session/tests/recording_shell.h"
#include "loopback_client_win.h"

namespace {

using namespace loopback;
using namespace shell_test;

// The forwardings' local ends also need the echo server.
#define REQUIRE_PEERS()                                                \
    do {                                                               \
        BRISCA_REQUIRE_SSHD();                                         \
        if (env("BRISCA_ECHO_PORT").empty())                           \
            GTEST_SKIP() << "no echo server (forward_peers.sh)";       \
    } while (0)

// Reads a whole file through drive Z:, which Wine maps to the Unix root, so callers pass plain
// Unix paths. Binary mode keeps line ends as written. A file that can't be opened gives an empty
// string, so a missing log shows up as a failed search and not as an error here.
std::string read_file(const std::string& unix_path) {
    std::ifstream f("Z:" + unix_path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A connection's parameters with the forwardings given (entries separated
// by '\n' here, NUL-separated in the record) and a raw log in log_path.
ConnectionParams params_for(const std::string& host, const std::string& forwardings, const std::string& log_path) {
    ConnectionParams p;
    // snprintf cuts a value too long for its field and still ends it with a NUL, so an overlong
    // setting is shortened without any error.
    std::snprintf(p.hostName, sizeof p.hostName, "%s", host.c_str());
    std::snprintf(p.userName, sizeof p.userName, "%s", bash_user().c_str());
    std::snprintf(p.password, sizeof p.password, "%s", env("BRISCA_SSHD_PASSWORD").c_str());
    p.port = std::atoi(env("BRISCA_SSHD_PORT").c_str());
    p.protocol = 3;
    p.shellType = 1;
    write_forwardings(p.portForwardings, sizeof p.portForwardings, forwardings);
    // The drive prefix is added here and again in read_file, so log_path values must be passed
    // without it.
    std::snprintf(p.logFileName, sizeof p.logFileName, "Z:%s", log_path.c_str());
    p.logType = 2;
    p.logFileClash = 1;
    return p;
}

// The process ID keeps concurrent runs apart and the suffix keeps the tests of one run apart:
// process 312 with "x11" gives /tmp/zor-forwarding-312-x11.log.
std::string log_path(const char* what) {
    return "/tmp/zor-forwarding-" + std::to_string(GetCurrentProcessId()) + "-" + what + ".log";
}

// ------------------------------------------------------------------ tests

TEST(PortForwarding, LocalRemoteAndDynamic) {
    // The macro skips by returning from the enclosing function, so it has to stand in the test
    // body itself, before anything is set up.
    REQUIRE_PEERS();
    std::vector<int> ports = free_ports();
    // Fatal, because the next line indexes all three entries.
    ASSERT_EQ(ports.size(), 3u);
    const int lport = ports[0], rport = ports[1], dport = ports[2];
    const int echo = std::atoi(env("BRISCA_ECHO_PORT").c_str());
    const std::string log = log_path("ports");
    Winsock ws;
    SshdShell sh;
    std::string fwd = "L" + std::to_string(lport) + "\t127.0.0.1:" + std::to_string(echo) + "\nR" +
                      std::to_string(rport) + "\t127.0.0.1:" + std::to_string(echo) + "\nD" + std::to_string(dport);
    // An error raised by Connect comes back as text, while a false return is recorded as a
    // non-fatal failure and the test goes on.
    std::string connect_error = raised([&] { EXPECT_TRUE(sh.Connect(params_for(env("BRISCA_SSHD_HOST"), fwd, log), 90000)); });
    if (!connect_error.empty()) {
        std::printf("%s\n", read_file(log).c_str());
        FAIL() << connect_error;
    }
    // The remote forwarding's answer comes with the next round trip.
    EXPECT_EQ(sh.SendCommand("echo ready", 20000), 0u);
    // A snapshot taken after the round trip; read any earlier, it could lack the server's answer
    // about the remote port.
    std::string text = read_file(log);
    EXPECT_NE(text.find("Local port " + std::to_string(lport) + " forwarding to 127.0.0.1:" + std::to_string(echo)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Remote port forwarding enabled"), std::string::npos) << text;

    {
        // Each route has a block of its own, so that its trace label ends with it and failures
        // inside the shared helpers name the route.
        SCOPED_TRACE("local");
        check_echoed_through(lport, 1 << 20);
    }
    {
        SCOPED_TRACE("remote: a connection made on the server's side");
        check_echoed_through(rport, 100000);
    }
    {
        SCOPED_TRACE("SOCKS 4");
        check_socks4(dport, echo);
    }
    {
        SCOPED_TRACE("SOCKS 4A");
        check_socks4a(dport, echo);
    }
    {
        SCOPED_TRACE("SOCKS 5, address");
        check_socks5(dport, echo);
    }
    {
        SCOPED_TRACE("SOCKS 5, name");
        Client c(dport);
        ASSERT_TRUE(c.ok());
        // The greeting offers two methods, 2 (user and password) and then 0 (none). The proxy has
        // to pick 0 although it is listed second.
        ASSERT_TRUE(c.send_all(bytes({5, 2, 2, 0})));
        EXPECT_EQ(c.read_exactly(2), bytes({5, 0}));
        // Address type 3 is a name preceded by its length, here 9. The port follows high byte
        // first: 7000 is sent as 0x1b, 0x58.
        ASSERT_TRUE(c.send_all(bytes({5, 1, 0, 3, 9}) + "localhost" + bytes({echo >> 8, echo & 255})));
        // All ten bytes must be read before the echo check, or the rest of the reply would be
        // taken for echoed data.
        EXPECT_EQ(c.read_exactly(10), bytes({5, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(echoes(c, "through 5"));
    }
    {
        SCOPED_TRACE("SOCKS 5 with user and password only");
        check_socks5_password_only_refused(dport);
    }
    {
        SCOPED_TRACE("SOCKS 4 bind");
        Client c(dport);
        ASSERT_TRUE(c.ok());
        // Command 2 is bind; the final 0 ends an empty user name. The refusal is code 0x5b, and
        // then the connection closes.
        ASSERT_TRUE(c.send_all(bytes({4, 2, 0, 80, 127, 0, 0, 1, 0})));
        EXPECT_EQ(c.read_exactly(8), bytes({0, 0x5b, 0, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(c.closed_by_peer());
    }
    // The session goes on after all of that.
    sh.ClearOutput();
    // The shell works out the sum, so "still 42" can't be matched by an echo of the command line
    // itself.
    EXPECT_EQ(sh.SendCommand("echo still $((40+2))", 20000), 0u);
    EXPECT_NE(sh.Output().find("still 42"), std::string::npos) << sh.Output();
    EXPECT_TRUE(sh.Disconnect(20000, nullptr));
    // The log has to be printed before it is deleted below, and Disconnect comes first so that the
    // session is over by then.
    if (HasFailure())
        std::printf("%s\n", read_file(log).c_str());
    DeleteFileA(("Z:" + log).c_str());
}

// The session "localhost" (the fixture's server under another name) asks
// for X11 forwarding to the Xvfb display.
void save_x11_session(int display) {
    // An existing key is opened and keeps its other values. A failed ASSERT leaves just this
    // function, not the calling test.
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brisca\\Brisca\\Sessions\\localhost", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    auto text = [&](const char* name, const std::string& value) {
        // The size of a REG_SZ value includes the terminating NUL, hence the + 1.
        RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    };
    auto number = [&](const char* name, DWORD value) {
        RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    };
    text("HostName", "localhost");
    number("X11Forward", 1);
    number("X11AuthType", 1);
    text("X11Display", "127.0.0.1:" + std::to_string(display));
    RegCloseKey(k);
}

TEST(X11Forwarding, ClientsReachTheLocalDisplay) {
    REQUIRE_PEERS();
    if (env("BRISCA_XVFB_DISPLAY").empty())
        GTEST_SKIP() << "no Xvfb display (forward_peers.sh)";
    // params_for carries no X11 settings, so the session must be saved before Connect is called
    // with the host "localhost".
    save_x11_session(std::atoi(env("BRISCA_XVFB_DISPLAY").c_str()));
    const std::string log = log_path("x11");
    SshdShell sh;
    ASSERT_EQ(raised([&] { EXPECT_TRUE(sh.Connect(params_for("localhost", "", log), 90000)); }), "");
    std::string text = read_file(log);
    EXPECT_NE(text.find("X11 forwarding enabled"), std::string::npos) << text;

    sh.ClearOutput();
    // grep succeeds when either line matches, so vendor and dimensions are each looked for below.
    EXPECT_EQ(sh.SendCommand("xdpyinfo | grep -E '(vendor string|dimensions):'", 60000), 0u);
    EXPECT_NE(sh.Output().find("The X.Org Foundation"), std::string::npos) << sh.Output();
    EXPECT_NE(sh.Output().find("640x480 pixels"), std::string::npos) << sh.Output();

    // A client with a cookie of its own is refused by the proxy, never
    // reaching the display.
    sh.ClearOutput();
    // The false cookie goes into a temporary authority file that XAUTHORITY names for this one
    // xdpyinfo, leaving the session's own file alone. The refusal is printed on stderr, hence
    // 2>&1, and rm comes last, so a failing xdpyinfo doesn't decide the command's status.
    EXPECT_EQ(sh.SendCommand("f=$(mktemp); xauth -f $f add $DISPLAY MIT-MAGIC-COOKIE-1 "
                             "00112233445566778899aabbccddeeff; XAUTHORITY=$f xdpyinfo 2>&1 | head -5; rm -f $f",
                             60000),
              0u);
    EXPECT_NE(sh.Output().find("ZeZAD X11 proxy: MIT-MAGIC-COOKIE-1 data did not match"), std::string::npos)
        << sh.Output();
    EXPECT_TRUE(sh.Disconnect(20000, nullptr));
    if (HasFailure())
        std::printf("%s\n", read_file(log).c_str());
    DeleteFileA(("Z:" + log).c_str());
}

}  // namespace
