// The network and proxy layers over the real WinSock library, against real
// peers on 127.0.0.1: an echo and a sending peer (socat), an OpenSSH server,
// HTTP proxies (tinyproxy), SOCKS proxies (ssh -D and microsocks) and a
// telnet-command proxy. Every connection runs in both of the modes in which
// the library drives sockets: event selection (the remote shell) and
// blocking sockets waited on with select (SFTP).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/network.h"
#include "net/proxy.h"
#include "net/winsock.h"
#include "peer_set.h"
#include "recording_plug.h"
#include "util/frontend.h"
#include "util/misc.h"

namespace {

PeerSet* g_peers = nullptr;

// The part of a session that drives its sockets.
struct TestSession {
  bool event_mode;
  HANDLE event = nullptr;
  WinSocket blocking = kInvalidSocket;

  explicit TestSession(bool events) : event_mode(events) {
    if (event_mode) event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  }
  ~TestSession() {
    if (event) CloseHandle(event);
  }

  static const char* select_socket(void* session, NetSocket* s, int start) {
    TestSession* t = static_cast<TestSession*>(session);
    WinSocket h = net_socket_handle(s);
    if (!t->event_mode) {
      t->blocking = start ? h : kInvalidSocket;
      return nullptr;
    }
    int e = socket_event_select(h, t->event, start ? kFdAllEvents : 0);
    if (e == 0) return nullptr;
    return e == 10050 ? "Network is down" : "WSAEventSelect(): unknown error";
  }

  // Runs network events until done() holds; false on time-out.
  bool pump(const std::function<bool()>& done, int timeout_ms = 20000) {
    DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > static_cast<DWORD>(timeout_ms)) return false;
      if (event_mode) {
        WaitForSingleObject(event, 50);
        std::vector<WinSocket> handles;
        WinSocket cursor = 0;
        for (WinSocket h = first_socket(this, &cursor); h != kInvalidSocket; h = next_socket(this, &cursor))
          handles.push_back(h);
        for (WinSocket h : handles) {
          std::uint32_t words[6];
          int mask = 0;
          int n = socket_take_events(h, event, words, &mask);
          for (int i = 0; i < n; i++) handle_socket_event(h, words[i]);
        }
      } else {
        if (blocking == kInvalidSocket) return done();
        int r = socket_wait_readable(blocking, 50);
        if (r < 0) return false;
        if (r > 0) handle_socket_event(blocking, static_cast<std::uint32_t>(kFdRead));
      }
    }
    return true;
  }
};

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    static FrontEndOps ops{};
    ops.select_socket = TestSession::select_socket;
    frontend_install(&ops);
    const char* error = load_winsock();
    ASSERT_EQ(error, nullptr) << error;
    peers_ = new PeerSet;
    std::string why;
    if (!peers_->start(&why)) {
      FAIL() << "peers: " << why;
    }
    g_peers = peers_;
  }
  void TearDown() override {
    delete peers_;
    g_peers = nullptr;
    unload_winsock();
  }

 private:
  PeerSet* peers_ = nullptr;
};

::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new Environment);

int port(const char* name) { return g_peers ? g_peers->port(name) : 0; }

NetAddress* loopback() {
  char* canonical = nullptr;
  NetAddress* a = lookup_host("127.0.0.1", &canonical);
  safe_free(canonical);
  return a;
}

std::string blob() {
  std::string s(100000, '\0');
  for (int i = 0; i < 100000; i++) s[i] = static_cast<char>((i * 7 + 3) % 251);
  return s;
}

class BothModes : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_NE(g_peers, nullptr); }
  TestSession session{GetParam()};
  RecordingPlug owner{&session};
};

std::string mode_name(const ::testing::TestParamInfo<bool>& info) { return info.param ? "events" : "blocking"; }

TEST_P(BothModes, ClosedPortIsRefused) {
  NetAddress* a = loopback();
  Socket* s = open_tcp_socket(a, port("closed"), false, false, false, &owner.plug);
  if (sk_socket_error(s)) {
    // A blocking connect fails at once.
    EXPECT_FALSE(GetParam());
    EXPECT_STREQ(sk_socket_error(s), "Network error: Connection refused");
    address_free(a);
  } else {
    EXPECT_TRUE(GetParam());
    ASSERT_TRUE(session.pump([&] { return owner.closings > 0; }));
    EXPECT_EQ(owner.closing_error, "Network error: Connection refused");
    EXPECT_EQ(owner.closing_code, 10061);
  }
  sk_close(s);
}

TEST_P(BothModes, EchoedBytesComeBackIdentical) {
  // With event selection a whole MiB is written before the connection is
  // even complete; a blocking socket would stall on an echo it does not read,
  // so it writes less.
  std::size_t size = GetParam() ? (1u << 20) : (48u << 10);
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; i++) data[i] = static_cast<char>((i * 2654435761u) >> 24);
  NetAddress* a = loopback();
  Socket* s = open_tcp_socket(a, port("echo"), false, false, true, &owner.plug);
  ASSERT_EQ(sk_socket_error(s), nullptr);
  for (std::size_t i = 0; i < size; i += 65536)
    sk_write(s, data.data() + i, static_cast<int>(size - i < 65536 ? size - i : 65536));
  ASSERT_TRUE(session.pump([&] { return owner.received.size() >= size || owner.closings > 0; }))
      << "received " << owner.received.size();
  EXPECT_EQ(owner.closings, 0) << owner.closing_error;
  EXPECT_TRUE(owner.received == data);
  sk_close(s);
}

TEST_P(BothModes, EverythingSentBeforeACloseArrives) {
  NetAddress* a = loopback();
  Socket* s = open_tcp_socket(a, port("blob"), false, false, false, &owner.plug);
  ASSERT_EQ(sk_socket_error(s), nullptr);
  ASSERT_TRUE(session.pump([&] { return owner.closings > 0; })) << "received " << owner.received.size();
  EXPECT_TRUE(owner.closing_error_null) << owner.closing_error;
  EXPECT_EQ(owner.received_at_closing, 100000u);
  EXPECT_TRUE(owner.received == blob());
  sk_close(s);
}

INSTANTIATE_TEST_SUITE_P(Net, BothModes, ::testing::Bool(), mode_name);

struct Route {
  const char* name;
  int method;
  const char* proxy;  // peer name
  const char* user;
  const char* password;
  int dns;
  const char* host;  // the destination as the user names it
};

const Route kRoutes[] = {
    {"direct", kProxyNone, nullptr, "", "", kProxyDnsAuto, "127.0.0.1"},
    {"http", kProxyHttp, "http", "", "", kProxyDnsNever, "127.0.0.1"},
    {"http_name", kProxyHttp, "http", "", "", kProxyDnsAuto, "localhost"},
    {"http_basic", kProxyHttp, "httpauth", "alice", "s3cret", kProxyDnsAuto, "127.0.0.1"},
    {"socks4", kProxySocks4, "socksd", "zor", "", kProxyDnsAuto, "127.0.0.1"},
    {"socks4a", kProxySocks4, "socksd", "zor", "", kProxyDnsAlways, "127.0.0.1"},
    {"socks5", kProxySocks5, "socksd", "", "", kProxyDnsAuto, "127.0.0.1"},
    {"socks5_name", kProxySocks5, "socksd", "", "", kProxyDnsAlways, "127.0.0.1"},
    {"socks5_password", kProxySocks5, "socksauth", "alice", "s3cret", kProxyDnsAuto, "127.0.0.1"},
    {"telnet", kProxyTelnet, "telnet", "", "", kProxyDnsAuto, "127.0.0.1"},
};

class Routes : public ::testing::TestWithParam<std::tuple<Route, bool>> {
 protected:
  void SetUp() override { ASSERT_NE(g_peers, nullptr); }
  const Route& route() const { return std::get<0>(GetParam()); }
  TestSession session{std::get<1>(GetParam())};
  RecordingPlug owner{&session};

  ProxySettings settings() const {
    ProxySettings p;
    p.method = route().method;
    p.dns = route().dns;
    p.localhost = 1;  // as the session sets it: loopback goes through the proxy too
    p.host = "127.0.0.1";
    p.port = route().proxy ? port(route().proxy) : 0;
    p.username = route().user;
    p.password = route().password;
    return p;
  }

  Socket* connect(int destination_port, const ProxySettings& p) {
    char* canonical = nullptr;
    NetAddress* a = lookup_name_for_connection(route().host, &canonical, p);
    safe_free(canonical);
    EXPECT_EQ(address_error(a), nullptr);
    Socket* s = open_connection(a, route().host, destination_port, false, true, true, &owner.plug, p);
    if (sk_socket_error(s)) address_free(a);
    return s;
  }
};

std::string route_name(const ::testing::TestParamInfo<std::tuple<Route, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_events" : "_blocking");
}

// The server's version line, then its first packet: a key exchange
// initialisation (message 20 after the 4-byte length and the padding
// length), which the server sends only once it has read a sound version
// line from us.
bool banner_and_kexinit(const std::string& r) {
  if (r.rfind("SSH-2.0-OpenSSH", 0) != 0) return false;
  std::size_t end = r.find("\r\n");
  if (end == std::string::npos || r.size() < end + 2 + 6) return false;
  return static_cast<unsigned char>(r[end + 2 + 5]) == 20;
}

TEST_P(Routes, ServerBannerAndOurBytesInOrder) {
  Socket* s = connect(port("sshd"), settings());
  ASSERT_EQ(sk_socket_error(s), nullptr);
  // Written while the proxy's handshake is still to run.
  sk_write(s, "SSH-2.0-Brisca", 14);
  sk_write(s, "NetTest\r\n", 9);
  bool ok = session.pump([&] { return banner_and_kexinit(owner.received) || owner.closings > 0; });
  EXPECT_TRUE(ok);
  EXPECT_EQ(owner.closings, 0) << owner.closing_error;
  EXPECT_TRUE(banner_and_kexinit(owner.received)) << owner.received.substr(0, 80);
  sk_close(s);
}

TEST_P(Routes, HeldBytesKeepTheirOrder) {
  // A telnet-style proxy says nothing of its own: its handshake ends with the
  // destination's first bytes, which an echo peer never sends first.
  if (route().method == kProxyTelnet) GTEST_SKIP() << "the destination must speak first";
  std::string data(200000, '\0');
  for (std::size_t i = 0; i < data.size(); i++) data[i] = static_cast<char>('A' + (i * 31 + i / 7) % 57);
  if (!std::get<1>(GetParam())) data.resize(40000);  // a blocking echo must not stall
  Socket* s = connect(port("echo"), settings());
  ASSERT_EQ(sk_socket_error(s), nullptr);
  for (std::size_t i = 0; i < data.size(); i += 10000) sk_write(s, data.data() + i, 10000);
  ASSERT_TRUE(session.pump([&] { return owner.received.size() >= data.size() || owner.closings > 0; }))
      << owner.received.size();
  EXPECT_EQ(owner.closings, 0) << owner.closing_error;
  EXPECT_TRUE(owner.received == data);
  sk_close(s);
}

INSTANTIATE_TEST_SUITE_P(Net, Routes, ::testing::Combine(::testing::ValuesIn(kRoutes), ::testing::Bool()),
                         route_name);

class ProxyRefusals : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_NE(g_peers, nullptr); }
  TestSession session{GetParam()};
  RecordingPlug owner{&session};
};

TEST_P(ProxyRefusals, HttpProxyWantsAuthentication) {
  ProxySettings p;
  p.method = kProxyHttp;
  p.localhost = 1;
  p.host = "127.0.0.1";
  p.port = port("httpauth");
  p.username = "alice";
  p.password = "wrong";
  NetAddress* a = loopback();
  Socket* s = open_connection(a, "127.0.0.1", port("sshd"), false, false, false, &owner.plug, p);
  ASSERT_EQ(sk_socket_error(s), nullptr);
  ASSERT_TRUE(session.pump([&] { return owner.closings > 0; }));
  // The status line as the proxy sent it, without its line end.
  EXPECT_TRUE(owner.closing_error == "Proxy error: 401 Unauthorized" ||
              owner.closing_error == "Proxy error: 407 Proxy Authentication Required")
      << owner.closing_error;
  EXPECT_EQ(owner.closing_code, kProxyErrorCode);
  // Whatever the proxy does afterwards, the owner hears nothing more.
  session.pump([] { return false; }, 300);
  EXPECT_EQ(owner.closings, 1);
  sk_close(s);
}

TEST_P(ProxyRefusals, ProxyThatIsNotThere) {
  ProxySettings p;
  p.method = kProxySocks5;
  p.localhost = 1;
  p.host = "127.0.0.1";
  p.port = port("closed");
  NetAddress* a = loopback();
  Socket* s = open_connection(a, "127.0.0.1", port("sshd"), false, false, false, &owner.plug, p);
  if (sk_socket_error(s)) {
    EXPECT_STREQ(sk_socket_error(s), "Network error: Connection refused");
    address_free(a);
  } else {
    ASSERT_TRUE(session.pump([&] { return owner.closings > 0; }));
    EXPECT_EQ(owner.closing_error, "Network error: Connection refused");
  }
  sk_close(s);
}

INSTANTIATE_TEST_SUITE_P(Net, ProxyRefusals, ::testing::Bool(), mode_name);

}  // namespace
