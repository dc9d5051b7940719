// Proxy handshakes against a scripted WinSock: the bytes sent to each kind
// of proxy, the texts of its failures, the owner's view of a proxied
// connection, the exclusion list and the telnet proxy's command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_winsock.h"
#include "net/proxy.h"
#include "settings/settings.h"
#include "util/misc.h"

namespace {

// Takes ints so that a packet can be written as plain numbers; 0xff becomes the single byte FF,
// and a zero is kept as data because std::string stores its own length.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// The event word holds the event in its low half and an error code in its high half (see the
// 10061u << 16 further down), so this is a read event without an error.
std::uint32_t read_event() { return static_cast<std::uint32_t>(kFdRead); }

// Fixture for one connection through a proxy. open() creates it and notes its handle, reply()
// plays the proxy's side, and the tests then look at sent() and at what owner recorded. The
// settings in cfg are read at open(), so a test changes them before that call.
class Proxied : public ::testing::Test {
 protected:
  FakeWinsock f;
  // Must stay below f: members are constructed in the order of declaration, and this one is given
  // f.
  FakeBinding b{f};
  int session_tag = 0;
  RecordingPlug owner{&session_tag};
  ProxySettings cfg;
  // TearDown() closes whatever is left here. A test that closes the socket, or whose callback
  // does, must open another one or set this to null, or it would be closed twice.
  Socket* s = nullptr;
  // Updated only by an open() that succeeded; after a failed one it still holds the handle of an
  // earlier connection, so sent() and reply() must not be used then.
  WinSocket h = kInvalidSocket;

  void SetUp() override {
    // Neither the proxy's address nor the port is a default of some protocol, so a connection that
    // went straight to the target would show in the peer checks.
    cfg.host = "10.0.0.99";
    cfg.port = 3128;
    cfg.localhost = 1;
  }
  void TearDown() override {
    // GoogleTest calls this before it destroys the fixture, so the socket is closed while f still
    // exists.
    if (s) sk_close(s);
  }

  // Opens a connection to a resolved address or, with name set, to a name
  // that the proxy resolves.
  Socket* open(int method, bool name = false, int port = 22) {
    cfg.method = method;
    NetAddress* a;
    if (name) {
      // The name stays unresolved inside the address, which makes the request carry the name
      // itself instead of four address bytes.
      a = make_unresolved_address("target.example");
    } else {
      char* canonical = nullptr;
      a = lookup_host("192.0.2.10", &canonical);
      // lookup_host hands out the canonical name as a separate string that the caller must free;
      // the tests have no use for it.
      safe_free(canonical);
    }
    // The result is an object even on failure; whether it works is told by sk_socket_error, and it
    // has to be closed either way.
    s = open_connection(a, "target.example", port, false, false, false, &owner.plug, cfg);
    // Only a failed open leaves the address with the caller. After a successful one it belongs to
    // the socket and must not be freed here.
    if (sk_socket_error(s)) {
      address_free(a);
    } else {
      // Has to be read before another connection is opened, since it names the latest socket.
      h = f.last();
    }
    return s;
  }
  std::string& sent() { return f.sock(h).sent; }
  // One call is one piece of input and one read event. Splitting a reply over several calls
  // therefore tests that the handshake keeps partial input between events.
  int reply(const std::string& data) {
    f.sock(h).incoming.push_back(data);
    return handle_socket_event(h, read_event());
  }
};

TEST_F(Proxied, HttpConnectRequests) {
  open(kProxyHttp);
  ASSERT_EQ(sk_socket_error(s), nullptr);
  EXPECT_EQ(f.sock(h).peer_addr, FakeWinsock::quad("10.0.0.99"));
  EXPECT_EQ(f.sock(h).peer_port, 3128);
  EXPECT_EQ(sent(), "CONNECT 192.0.2.10:22 HTTP/1.1\r\nHost: 192.0.2.10:22\r\n\r\n");
  sk_close(s);

  // Setting these after the first connection is enough, because the next open() passes cfg again.
  cfg.username = "alice";
  cfg.password = "s3cret";
  open(kProxyHttp, true, 2222);
  // HTTP Basic authentication sends user name, colon and password, joined and then encoded in
  // Base64. The header comes last, just before the empty line that ends the request.
  EXPECT_EQ(sent(),
            "CONNECT target.example:2222 HTTP/1.1\r\nHost: target.example:2222\r\n"
            "Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n\r\n");
  sk_close(s);

  // Either field alone asks for authentication.
  cfg.username = "";
  cfg.password = "pw";
  open(kProxyHttp);
  EXPECT_NE(sent().find("Proxy-Authorization: Basic OnB3\r\n\r\n"), std::string::npos);
}

TEST_F(Proxied, HttpReplies) {
  // Each piece arrives with its own read event. The 407 case has a status line and no empty line
  // after it, so a refusal must be reported without waiting for the rest of the headers. The error
  // is compared only when opens is false.
  struct Case {
    std::vector<std::string> pieces;
    bool opens;
    const char* error;
  } cases[] = {
      {{"HTTP/1.1 200 Connection established\r\n\r\n"}, true, nullptr},
      {{"HTTP/1.0 200 OK\r\nProxy-Agent: test\r\nX-Folded: a\r\n  b\r\n\r\n"}, true, nullptr},
      // Pieces arriving a few bytes at a time.
      {{"HTTP/1.", "1 200 OK\r", "\nVia: x\r\n", "\r", "\n"}, true, nullptr},
      // Bare line feeds are accepted.
      {{"HTTP/1.1 200 OK\nVia: x\n\n"}, true, nullptr},
      {{"HTTP/1.1 407 Proxy Authentication Required\r\n"}, false, "Proxy error: 407 Proxy Authentication Required"},
      {{"HTTP/1.1 403 Forbidden\n\n"}, false, "Proxy error: 403 Forbidden"},
      {{"SSH-2.0-OpenSSH\r\n"}, false, "Proxy error: HTTP response was absent"},
      {{"HTTP/x 200\r\n"}, false, "Proxy error: HTTP response was absent"},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case, so that its counters start at zero and a closing from one
    // case cannot satisfy the next.
    RecordingPlug o(&session_tag);
    cfg.method = kProxyHttp;
    char* canonical = nullptr;
    NetAddress* a = lookup_host("192.0.2.10", &canonical);
    safe_free(canonical);
    Socket* p = open_connection(a, "x", 22, false, false, false, &o.plug, cfg);
    WinSocket ph = f.last();
    // Written before the proxy has answered, so these 16 bytes have to be held back until it
    // accepts.
    sk_write(p, "SSH-2.0-client\r\n", 16);
    for (const std::string& piece : c.pieces) {
      f.sock(ph).incoming.push_back(piece);
      handle_socket_event(ph, read_event());
    }
    std::string request_end = "\r\n\r\n";
    const std::string& out = f.sock(ph).sent;
    // Acceptance must release the 16 held bytes at the very end of the output. After a refusal the
    // output must still end with the request's own empty line; had the held text leaked, the last
    // four bytes would be "nt\r\n" instead.
    if (c.opens) {
      EXPECT_EQ(o.closings, 0) << c.pieces[0];
      EXPECT_EQ(out.substr(out.size() - 16), "SSH-2.0-client\r\n") << c.pieces[0];
    } else {
      EXPECT_EQ(o.closings, 1) << c.pieces[0];
      EXPECT_EQ(o.closing_error, c.error);
      EXPECT_EQ(o.closing_code, kProxyErrorCode);
      EXPECT_EQ(out.substr(out.size() - 4), request_end) << "nothing of the owner's went out";
    }
    sk_close(p);
  }
}

TEST_F(Proxied, HttpHeadersAreCapped) {
  open(kProxyHttp);
  reply("HTTP/1.1 200 OK\r\n");
  // 10 + 1000 + 2 = 1012 bytes a line, so 70 of them make 70,840 bytes. Every line is short and
  // complete, which shows that the cap counts the headers together and not line by line.
  std::string header = "X-Filler: " + std::string(1000, 'f') + "\r\n";
  for (int i = 0; i < 70 && owner.closings == 0; i++) reply(header);
  EXPECT_EQ(owner.closings, 1);
  EXPECT_EQ(owner.closing_error, "Proxy error: HTTP response headers too long");
  // Without any line end at all.
  sk_close(s);
  // owner is shared by both halves of the test, so the count must go back to zero before the
  // second connection.
  owner.closings = 0;
  open(kProxyHttp);
  // One piece of 71,680 bytes. A single event need not take all of it, so events are raised until
  // the piece is used up or the owner is told of the closing.
  f.sock(h).incoming.push_back(std::string(70 * 1024, 'h'));
  while (!f.sock(h).incoming.empty() && owner.closings == 0) handle_socket_event(h, read_event());
  EXPECT_EQ(owner.closings, 1);
  EXPECT_EQ(owner.closing_error, "Proxy error: HTTP response headers too long");
}

// Headers a byte at a time: a line folded across pieces stays one line, the
// data after the empty line reaches the owner, and a long line dribbled in
// costs no pass over all of it per byte (it once took seconds under
// AddressSanitizer).
TEST_F(Proxied, HttpHeadersAByteAtATime) {
  open(kProxyHttp);
  // Mixes the three cases that depend on the next byte: a line continued by a tab, a line ended by
  // a bare line feed, and the empty line after which the rest belongs to the owner.
  std::string r = "HTTP/1.1 200 OK\r\nX-Folded: a\r\n\tb\r\nVia: x\n\nSSH-2.0-server\r\n";
  for (char c : r) reply(std::string(1, c));
  EXPECT_EQ(owner.closings, 0);
  EXPECT_EQ(owner.received, "SSH-2.0-server\r\n");
  sk_close(s);

  owner.closings = 0;
  owner.received.clear();
  open(kProxyHttp);
  reply("HTTP/1.1 200 OK\r\n");
  // 8 + 61,440 = 61,448 bytes, long but still under the cap that the 70 KiB input above exceeds.
  std::string line = "X-Long: " + std::string(60 * 1024, 'x');
  for (char c : line) reply(std::string(1, c));
  EXPECT_EQ(owner.closings, 0);
  // The first line end finishes the long line and the second is the empty line that ends the
  // headers.
  reply("\r\n\r\n");
  EXPECT_EQ(owner.closings, 0);
  // These 8192 bytes come after the headers and are payload: they must reach the owner and must
  // not bring on the header limit.
  for (int i = 0; i < 8 * 1024 && owner.closings == 0; i++) reply("x");
  EXPECT_EQ(owner.received, std::string(8 * 1024, 'x'));
}

TEST_F(Proxied, Socks4Requests) {
  cfg.username = "alice";
  open(kProxySocks4);
  // Version 4, command 1 (connect), the port with its high byte first, the four address bytes,
  // then the user name ended by a zero byte.
  EXPECT_EQ(sent(), bytes({4, 1, 0, 22, 192, 0, 2, 10}) + "alice" + bytes({0}));
  sk_close(s);

  // 4A: the proxy resolves the name.
  open(kProxySocks4, true, 0x1234);
  EXPECT_EQ(sent(), bytes({4, 1, 0x12, 0x34, 0, 0, 0, 1}) + "alice" + bytes({0}) + "target.example" + bytes({0}));
  sk_close(s);

  cfg.username = "";
  open(kProxySocks4);
  // Without a user name its closing zero byte is still sent, which makes the request nine bytes
  // long.
  EXPECT_EQ(sent(), bytes({4, 1, 0, 22, 192, 0, 2, 10, 0}));
}

// A SOCKS 4 reply has eight bytes: a zero, the result code, and six more that these cases leave at
// zero. Code 90 grants the request. The last case carries 90 behind a wrong first byte and must be
// refused all the same.
TEST_F(Proxied, Socks4Replies) {
  struct Case {
    std::string reply;
    const char* error;
  } cases[] = {
      {bytes({0, 90, 0, 0, 0, 0, 0, 0}), nullptr},
      {bytes({0, 91, 0, 0, 0, 0, 0, 0}), "Proxy error: Error while communicating with proxy"},
      {bytes({0, 92, 0, 0, 0, 0, 0, 0}), "Proxy error: SOCKS server wanted IDENTD on client"},
      {bytes({0, 93, 0, 0, 0, 0, 0, 0}), "Proxy error: Username and IDENTD on client don't agree"},
      {bytes({4, 90, 0, 0, 0, 0, 0, 0}), "Proxy error: SOCKS proxy responded with unexpected reply code version"},
  };
  for (const Case& c : cases) {
    RecordingPlug o(&session_tag);
    cfg.method = kProxySocks4;
    char* canonical = nullptr;
    NetAddress* a = lookup_host("192.0.2.10", &canonical);
    safe_free(canonical);
    Socket* p = open_connection(a, "x", 22, false, false, false, &o.plug, cfg);
    WinSocket ph = f.last();
    // Seven bytes are not yet a reply.
    f.sock(ph).incoming.push_back(c.reply.substr(0, 7));
    // With seven of the eight bytes the handshake must neither finish nor fail.
    handle_socket_event(ph, read_event());
    EXPECT_EQ(o.closings, 0);
    // The eighth byte arrives together with further data. On success only what follows the reply
    // goes to the owner; on failure that data is dropped.
    f.sock(ph).incoming.push_back(c.reply.substr(7) + "banner");
    handle_socket_event(ph, read_event());
    if (c.error) {
      EXPECT_EQ(o.closings, 1);
      EXPECT_EQ(o.closing_error, c.error);
      EXPECT_EQ(o.closing_code, kProxyErrorCode);
      EXPECT_EQ(o.received, "");
    } else {
      EXPECT_EQ(o.closings, 0);
      EXPECT_EQ(o.received, "banner");
    }
    sk_close(p);
  }
}

TEST_F(Proxied, Socks5WithoutAuthentication) {
  open(kProxySocks5);
  // Version 5, one method offered, and that method is 0, no authentication. The connect request
  // waits until the proxy has chosen.
  EXPECT_EQ(sent(), bytes({5, 1, 0}));
  reply(bytes({5, 0}));
  EXPECT_EQ(sent(), bytes({5, 1, 0}) + bytes({5, 1, 0, 1, 192, 0, 2, 10, 0, 22}));
  // Nine of the ten bytes of a reply with an IPv4 address: four of header, four of address and two
  // of port (0x0c38 is 3128).
  reply(bytes({5, 0, 0, 1, 10, 0, 0, 99, 0x0c}));
  EXPECT_EQ(owner.received, "");
  // The missing tenth byte comes in front of the server's text, so the reply's length must be
  // worked out exactly for the text to arrive whole.
  reply(bytes({0x38}) + "SSH-2.0-x\r\n");
  EXPECT_EQ(owner.closings, 0);
  EXPECT_EQ(owner.received, "SSH-2.0-x\r\n");
  sk_close(s);

  open(kProxySocks5, true, 443);
  reply(bytes({5, 0}));
  // Address type 3 is a name with its length in front: 14 for "target.example". Port 443 is
  // 0x01bb, sent as 1 and 0xbb.
  EXPECT_EQ(sent(), bytes({5, 1, 0}) + bytes({5, 1, 0, 3, 14}) + "target.example" + bytes({1, 0xbb}));
  // A reply naming a domain: 7 + its length.
  reply(bytes({5, 0, 0, 3, 3}) + "abc" + bytes({0, 1}) + "data");
  EXPECT_EQ(owner.received, "SSH-2.0-x\r\ndata");
}

TEST_F(Proxied, Socks5WithPassword) {
  cfg.username = "alice";
  cfg.password = "s3cret";
  open(kProxySocks5);
  // With a user name or password set, two methods are offered: 0 for none and 2 for user name and
  // password.
  EXPECT_EQ(sent(), bytes({5, 2, 0, 2}));
  // Method reply and password reply in one piece.
  reply(bytes({5, 2}));
  // The password exchange has its own version number, 1. Then come the length 5 with "alice" and
  // the length 6 with "s3cret".
  EXPECT_EQ(sent(), bytes({5, 2, 0, 2}) + bytes({1, 5}) + "alice" + bytes({6}) + "s3cret");
  reply(bytes({1, 0}));
  EXPECT_EQ(sent().substr(sent().size() - 10), bytes({5, 1, 0, 1, 192, 0, 2, 10, 0, 22}));
  // Address type 4 is IPv6, so the four header bytes are followed by 16 of address and 2 of port,
  // the 18 zeros here.
  reply(bytes({5, 0, 0, 4}) + std::string(18, '\0'));
  EXPECT_EQ(owner.closings, 0);
  sk_close(s);

  // An empty user name goes as one zero byte.
  cfg.username = "";
  open(kProxySocks5);
  reply(bytes({5, 2}));
  // The name field is sent with length 1 and a zero byte as its content, followed by the length 6
  // and the password.
  EXPECT_EQ(sent(), bytes({5, 2, 0, 2}) + bytes({1, 1, 0, 6}) + "s3cret");
  sk_close(s);

  // The server may choose no authentication although we offered some.
  cfg.username = "alice";
  open(kProxySocks5);
  reply(bytes({5, 0}));
  // Choosing method 0 skips the password exchange: the connect request follows the greeting
  // directly.
  EXPECT_EQ(sent(), bytes({5, 2, 0, 2}) + bytes({5, 1, 0, 1, 192, 0, 2, 10, 0, 22}));
}

TEST_F(Proxied, Socks5Failures) {
  // Each entry of replies answers one step of the handshake, so the last one is where it fails.
  // The refusals of the connect request are only five bytes long, less than a full reply, so the
  // error must be reported from those alone.
  struct Case {
    bool password;
    std::vector<std::string> replies;
    const char* error;
  } cases[] = {
      {false, {bytes({4, 0})}, "Proxy error: SOCKS proxy returned unexpected version"},
      {false, {bytes({5, 0xff})}, "Proxy error: SOCKS proxy did not accept our authentication"},
      {false, {bytes({5, 1})}, "Proxy error: We don't support GSSAPI authentication"},
      {false, {bytes({5, 3})}, "Proxy error: We don't support CHAP authentication"},
      {false, {bytes({5, 2})}, "Proxy error: Server chose username/password authentication but we didn't offer it!"},
      {true, {bytes({5, 2}), bytes({5, 0})}, "Proxy error: SOCKS password subnegotiation contained wrong version number"},
      {true, {bytes({5, 2}), bytes({1, 1})}, "Proxy error: SOCKS proxy refused password authentication"},
      {false, {bytes({5, 0}), bytes({4, 0, 0, 1, 0})}, "Proxy error: SOCKS proxy returned wrong version number"},
      {false, {bytes({5, 0}), bytes({5, 1, 0, 1, 0})}, "Proxy error: General SOCKS server failure"},
      {false, {bytes({5, 0}), bytes({5, 2, 0, 1, 0})}, "Proxy error: Connection not allowed by ruleset"},
      {false, {bytes({5, 0}), bytes({5, 3, 0, 1, 0})}, "Proxy error: Network unreachable"},
      {false, {bytes({5, 0}), bytes({5, 4, 0, 1, 0})}, "Proxy error: Host unreachable"},
      {false, {bytes({5, 0}), bytes({5, 5, 0, 1, 0})}, "Proxy error: Connection refused"},
      {false, {bytes({5, 0}), bytes({5, 6, 0, 1, 0})}, "Proxy error: TTL expired"},
      {false, {bytes({5, 0}), bytes({5, 7, 0, 1, 0})}, "Proxy error: Command not supported"},
      {false, {bytes({5, 0}), bytes({5, 8, 0, 1, 0})}, "Proxy error: Address type not supported"},
      {false, {bytes({5, 0}), bytes({5, 42, 0, 1, 0})}, "Proxy error: Unrecognised SOCKS error code 42"},
      {false, {bytes({5, 0}), bytes({5, 0, 0, 9, 0})}, "Proxy error: SOCKS proxy returned unrecognised address format"},
  };
  for (const Case& c : cases) {
    RecordingPlug o(&session_tag);
    cfg.method = kProxySocks5;
    // The method chosen by the proxy is judged against what was offered: choosing 2 is an error of
    // its own when no credentials were set, and leads on to the password exchange when they were.
    cfg.username = c.password ? "u" : "";
    cfg.password = c.password ? "p" : "";
    char* canonical = nullptr;
    NetAddress* a = lookup_host("192.0.2.10", &canonical);
    safe_free(canonical);
    Socket* p = open_connection(a, "x", 22, false, false, false, &o.plug, cfg);
    WinSocket ph = f.last();
    for (const std::string& r : c.replies) {
      f.sock(ph).incoming.push_back(r);
      handle_socket_event(ph, read_event());
    }
    EXPECT_EQ(o.closings, 1) << c.error;
    EXPECT_EQ(o.closing_error, c.error);
    EXPECT_EQ(o.closing_code, kProxyErrorCode);
    sk_close(p);
  }
}

TEST_F(Proxied, FailedHandshakeReportsClosingOnce) {
  open(kProxySocks4);
  reply(bytes({0, 91, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(owner.closings, 1);
  // More data, and then the proxy's close: the owner has heard already.
  reply("more");
  // An empty piece stands for the end of the stream.
  f.sock(h).incoming.push_back("");
  handle_socket_event(h, static_cast<std::uint32_t>(kFdClose));
  EXPECT_EQ(owner.closings, 1);
  EXPECT_EQ(owner.received, "");
}

TEST_F(Proxied, ProxyClosingDuringTheHandshakeReachesTheOwnerOnce) {
  open(kProxyHttp);
  f.sock(h).incoming.push_back("");
  handle_socket_event(h, static_cast<std::uint32_t>(kFdClose));
  EXPECT_EQ(owner.closings, 1);
  // A close without an error code gives the owner a null error text, even though the handshake was
  // not finished.
  EXPECT_TRUE(owner.closing_error_null);
  sk_close(s);

  // The proxy refusing our connection (an asynchronous connect).
  RecordingPlug o(&session_tag);
  // 10035 is WSAEWOULDBLOCK: the connect is under way and its outcome comes later as an event.
  f.connect_error = 10035;
  cfg.method = kProxySocks5;
  char* canonical = nullptr;
  NetAddress* a = lookup_host("192.0.2.10", &canonical);
  safe_free(canonical);
  s = open_connection(a, "x", 22, false, false, false, &o.plug, cfg);
  // Put back at once so that it affects only the connect made above.
  f.connect_error = 0;
  EXPECT_EQ(sk_socket_error(s), nullptr);
  h = f.last();
  // The high half of the event word carries the result of the connect, here 10061, the WinSock
  // code for a refused connection. The owner gets this code and its network text, not
  // kProxyErrorCode.
  EXPECT_EQ(handle_socket_event(h, kFdConnect | (10061u << 16)), 0);
  EXPECT_EQ(o.closings, 1);
  EXPECT_EQ(o.closing_error, "Network error: Connection refused");
  EXPECT_EQ(o.closing_code, 10061);
}

TEST_F(Proxied, OwnerBytesFollowTheAcceptanceInOrder) {
  f.connect_error = 10035;
  open(kProxySocks4);
  f.connect_error = 0;
  std::string data;
  // The repeating alphabet makes a lost, doubled or reordered chunk show up in the comparison.
  for (int i = 0; i < 1500; i++) data += static_cast<char>('a' + i % 26);
  // The return value is the backlog, not the count just taken: 700 after the first write, 700 +
  // 800 = 1500 after the second.
  EXPECT_EQ(sk_write(s, data.data(), 700), 700);
  EXPECT_EQ(sk_write(s, data.data() + 700, 800), 1500);
  // The connect is still pending, so not even the request to the proxy has gone out.
  EXPECT_EQ(sent(), "");
  handle_socket_event(h, static_cast<std::uint32_t>(kFdConnect));
  std::string request = bytes({4, 1, 0, 22, 192, 0, 2, 10, 0});
  // Being connected to the proxy releases only the request. The owner's 1500 bytes wait for the
  // proxy's consent.
  EXPECT_EQ(sent(), request);
  // The proxy grants; the owner's bytes go out right behind, and the owner
  // hears that the backlog fell.
  reply(bytes({0, 90, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(sent(), request + data);
  // The recorder keeps each backlog it is told of; the last one must be zero, or an owner waiting
  // for room would never go on writing.
  ASSERT_FALSE(owner.sent.empty());
  EXPECT_EQ(owner.sent.back(), 0);
  // Afterwards writes pass straight through.
  EXPECT_EQ(sk_write(s, "tail", 4), 0);
  EXPECT_EQ(sent(), request + data + "tail");
}

TEST_F(Proxied, UrgentAndFlushDuringTheHandshake) {
  open(kProxySocks4);
  sk_write(s, "normal", 6);
  // The result 1 is the new backlog: the six queued bytes are gone and only the urgent one is
  // left.
  EXPECT_EQ(sk_write_urgent(s, "!", 1), 1);
  // A flush during the handshake must not push the owner's data out early; it has to wait like the
  // data itself.
  sk_flush(s);
  reply(bytes({0, 90, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(f.sock(h).sent_oob, "!");
  EXPECT_EQ(sent(), bytes({4, 1, 0, 22, 192, 0, 2, 10, 0})) << "urgent data discards what was queued";
}

TEST_F(Proxied, DataBehindTheAcceptanceComesInPieces) {
  open(kProxyHttp);
  std::string data(1300, 'd');
  for (std::size_t i = 0; i < data.size(); i++) data[i] = static_cast<char>('0' + i % 10);
  // The acceptance and 1300 bytes of payload arrive as one piece. The payload is handed on in
  // blocks of at most 512 bytes: 512 + 512 + 276.
  reply("HTTP/1.1 200 OK\r\n\r\n" + data);
  EXPECT_EQ(owner.received, data);
  ASSERT_EQ(owner.pieces.size(), 3u);
  EXPECT_EQ(owner.pieces[0].size(), 512u);
  EXPECT_EQ(owner.pieces[2].size(), 276u);
  sk_close(s);

  // An owner that freezes while taking the input gets the rest, in order
  // and after anything older, once it unfreezes.
  RecordingPlug o(&session_tag);
  cfg.method = kProxyHttp;
  char* canonical = nullptr;
  NetAddress* a = lookup_host("192.0.2.10", &canonical);
  safe_free(canonical);
  s = open_connection(a, "x", 22, false, false, false, &o.plug, cfg);
  h = f.last();
  // The recorder freezes this socket from inside its receive callback, so the state changes in the
  // middle of the delivery loop.
  o.freeze_on_receive = s;
  // The first block of 512 is delivered, the freeze takes hold, and the other 788 bytes have to be
  // kept.
  reply("HTTP/1.1 200 OK\r\n\r\n" + data);
  EXPECT_EQ(o.received, data.substr(0, 512));
  reply("later");
  EXPECT_EQ(o.received, data.substr(0, 512)) << "a frozen owner gets nothing";
  // Unfreezing hands over the 788 kept bytes straight away. "later" is still unread in the socket
  // below and needs a read event of its own, which is what keeps the order right.
  sk_set_frozen(s, 0);
  EXPECT_EQ(o.received, data);
  // Unfreezing re-armed the read event of the socket below.
  EXPECT_EQ(f.sock(h).peeks, 1);
  handle_socket_event(h, read_event());
  EXPECT_EQ(o.received, data + "later");
  reply("end");
  EXPECT_EQ(o.received, data + "later" + "end");
}

TEST_F(Proxied, InputHeldForAFrozenOwnerComesBeforeTheClose) {
  open(kProxyTelnet);
  // The telnet method awaits no reply, so input belongs to the owner from the start and it is only
  // the freeze that holds it back.
  sk_set_frozen(s, 1);
  reply("welcome");
  EXPECT_EQ(owner.received, "");
  f.sock(h).incoming.push_back("bye");
  f.sock(h).incoming.push_back("");
  // A single close event has to drain both the kept "welcome" and the unread "bye", although the
  // owner is still frozen, since no later event would deliver them.
  handle_socket_event(h, static_cast<std::uint32_t>(kFdClose));
  EXPECT_EQ(owner.received, "welcomebye");
  EXPECT_EQ(owner.closings, 1);
}

TEST_F(Proxied, OwnerClosingFromInsideACallback) {
  open(kProxyHttp);
  // The recorder closes the socket from inside the closing callback, so the code that made the
  // call must not touch the socket once it returns.
  owner.close_on_closing = s;
  reply("HTTP/1.1 502 Bad Gateway\r\n\r\n");
  EXPECT_EQ(owner.closings, 1);
  EXPECT_EQ(net_socket_count(), 0);
  // The callback has closed it already; TearDown() must not do so again.
  s = nullptr;

  RecordingPlug o(&session_tag);
  cfg.method = kProxyTelnet;
  char* canonical = nullptr;
  NetAddress* a = lookup_host("192.0.2.10", &canonical);
  safe_free(canonical);
  Socket* p = open_connection(a, "x", 22, false, false, false, &o.plug, cfg);
  h = f.last();
  o.close_on_receive = p;
  // Of 2000 bytes only the first block of 512 is delivered, because the owner closes during that
  // call and the loop has to stop there.
  reply(std::string(2000, 'x'));
  EXPECT_EQ(o.received.size(), 512u);
  EXPECT_EQ(net_socket_count(), 0);
}

TEST_F(Proxied, CreationFailures) {
  // Each failure shows through the socket's error; the caller keeps the
  // address and frees it once (the sanitizer run catches a double free).
  open(7);
  EXPECT_STREQ(sk_socket_error(s), "Proxy error: Unknown proxy method");
  sk_close(s);
  s = nullptr;

  cfg.host = "no-such-proxy";
  open(kProxyHttp);
  EXPECT_STREQ(sk_socket_error(s), "Proxy error: Unable to resolve proxy host name");
  EXPECT_EQ(sk_get_private(s), nullptr);
  // The private pointer works on a socket that failed to open too, so an owner can treat both
  // kinds alike.
  sk_set_private(s, &cfg);
  EXPECT_EQ(sk_get_private(s), &cfg);
  sk_close(s);
  s = nullptr;

  cfg.host = "10.0.0.99";
  // Here the connect fails at once and not by an event, so the error already shows on the returned
  // socket, with the network's own text.
  f.connect_error = 10061;
  open(kProxyHttp);
  f.connect_error = 0;
  EXPECT_STREQ(sk_socket_error(s), "Network error: Connection refused");
  sk_close(s);
  s = nullptr;
  EXPECT_EQ(net_socket_count(), 0);
}

TEST_F(Proxied, WhatDoesNotFitIsRefused) {
  cfg.method = kProxySocks5;
  // SOCKS 5 sends the length of a name in one byte, so 255 is the longest that fits; 256 would
  // wrap to zero. The test builds its own addresses because open() uses a fixed name.
  NetAddress* a = make_unresolved_address(std::string(256, 'n').c_str());
  s = open_connection(a, "n", 22, false, false, false, &owner.plug, cfg);
  EXPECT_STREQ(sk_socket_error(s), "Proxy error: Host name too long for SOCKS 5 (at most 255 characters)");
  sk_close(s);
  address_free(a);

  a = make_unresolved_address(std::string(255, 'n').c_str());
  s = open_connection(a, "n", 22, false, false, false, &owner.plug, cfg);
  EXPECT_EQ(sk_socket_error(s), nullptr);
  // This open succeeded, so the address went with the socket and is not freed here, unlike in the
  // failing cases around it.
  sk_close(s);

  cfg.password = std::string(256, 'p');
  a = make_unresolved_address("host");
  s = open_connection(a, "host", 22, false, false, false, &owner.plug, cfg);
  EXPECT_STREQ(sk_socket_error(s), "Proxy error: SOCKS 5 user name or password too long (at most 255 characters)");
  sk_close(s);
  address_free(a);
  s = nullptr;
}

TEST(ProxyExclusion, ListAndLocalhost) {
  FakeWinsock f;
  FakeBinding b(f);
  ProxySettings cfg;
  cfg.method = kProxyHttp;
  cfg.exclude_list = "*.example, 10.0.0.*";
  cfg.localhost = 1;
  // Returns 1 when the connection goes through the proxy and 0 when it is made directly. A null
  // address checks the name alone, as when nothing has been resolved yet.
  auto applies = [&](const char* host, const char* address) {
    NetAddress* a = nullptr;
    if (address) {
      char* canonical = nullptr;
      a = lookup_host(address, &canonical);
      safe_free(canonical);
    }
    int r = proxy_applies_to_host(a, host, cfg);
    if (a) address_free(a);
    return r;
  };
  EXPECT_EQ(applies("host.example", nullptr), 0);
  EXPECT_EQ(applies("HOST.EXAMPLE", nullptr), 0);
  EXPECT_EQ(applies("example", nullptr), 1) << "shorter than the rest of the entry";
  EXPECT_EQ(applies("host.example.org", nullptr), 1);
  // The name matches no entry, but its address does, and one match is enough to go direct.
  EXPECT_EQ(applies("server", "10.0.0.7"), 0);
  EXPECT_EQ(applies("10.0.0.7", nullptr), 0);
  EXPECT_EQ(applies("server", "10.0.1.7"), 1);
  EXPECT_EQ(applies("localhost", nullptr), 1) << "ProxyLocalhost set: localhost goes through the proxy";

  cfg.localhost = 0;
  EXPECT_EQ(applies("localhost", nullptr), 0);
  EXPECT_EQ(applies("server", "127.0.0.1"), 0);
  EXPECT_EQ(applies("server", "192.0.2.1"), 1);

  // An entry without a star matches the start of a name: "intra" covers "intranet" but not
  // "extranet". Letter case and blanks around an entry do not count.
  struct Case {
    const char* list;
    const char* host;
    int result;
  } cases[] = {
      {"intra", "intranet", 0},
      {"intra", "extranet", 1},
      {"INTRA", "intranet", 0},
      {"  host1 ,host2\t, host3", "host2", 0},
      {"host1,host3", "host2", 1},
      {"*", "anything", 0},
      {"web*", "webserver", 0},
      {"web*", "myweb", 1},
      // A stray character makes an empty entry, which exempts nothing; the
      // entries around it still count.
      {"+foo", "anything", 1},
      {"+foo", "foo", 1},
      {"$, beta", "beta.lan", 0},
      {"", "anything", 1},
      {",,, ", "anything", 1},
  };
  for (const Case& c : cases) {
    cfg.exclude_list = c.list;
    EXPECT_EQ(applies(c.host, nullptr), c.result) << "list \"" << c.list << "\" host " << c.host;
  }
}

TEST(ProxyExclusion, WhoResolvesNames) {
  FakeWinsock f;
  FakeBinding b(f);
  // Lets the name be resolved locally in the cases where the proxy does not do it.
  f.hosts["target"] = FakeWinsock::quad("192.0.2.50");
  // With the automatic setting HTTP and telnet leave the name to the proxy, while SOCKS 4 and 5
  // resolve it here. Without a proxy the name is resolved here whatever the setting says.
  struct Case {
    int method;
    int dns;
    bool unresolved;
  } cases[] = {
      {kProxyNone, kProxyDnsAlways, false}, {kProxyHttp, kProxyDnsAuto, true},
      {kProxyTelnet, kProxyDnsAuto, true},  {kProxySocks4, kProxyDnsAuto, false},
      {kProxySocks5, kProxyDnsAuto, false}, {kProxySocks5, kProxyDnsAlways, true},
      {kProxyHttp, kProxyDnsNever, false},
  };
  for (const Case& c : cases) {
    ProxySettings cfg;
    cfg.method = c.method;
    cfg.dns = c.dns;
    char* canonical = nullptr;
    NetAddress* a = lookup_name_for_connection("target", &canonical, cfg);
    EXPECT_EQ(address_error(a), nullptr);
    EXPECT_EQ(address_type(a) == kAddressTypeName, c.unresolved) << c.method << "/" << c.dns;
    // An unresolved name is its own canonical name; otherwise the resolver's answer is used.
    EXPECT_STREQ(canonical, c.unresolved ? "target" : "target.canonical");
    safe_free(canonical);
    address_free(a);
  }
  // An exempt host is resolved here.
  ProxySettings cfg;
  cfg.method = kProxyHttp;
  // Without this entry the HTTP method would leave the name to the proxy, as the table above
  // shows.
  cfg.exclude_list = "target";
  char* canonical = nullptr;
  NetAddress* a = lookup_name_for_connection("target", &canonical, cfg);
  EXPECT_EQ(address_type(a), kAddressTypeIpv4);
  safe_free(canonical);
  address_free(a);
}

TEST(TelnetProxy, CommandFormatting) {
  FakeWinsock f;
  FakeBinding b(f);
  NetAddress* a = make_unresolved_address("db.example");
  ProxySettings cfg;
  cfg.username = "bob";
  cfg.password = "pw";
  // A doubled backslash in these literals is one in the command. Escapes or percent words that are
  // unknown or cut short stay as they are: "\\x4" lacks its second digit, "%hos" its last letter.
  // In "%%host" the pair is taken first, giving a plain "%" and then ordinary text.
  struct Case {
    const char* command;
    const char* expected;
  } cases[] = {
      {"connect %host %port\\n", "connect db.example 2022\n"},
      {"%HOST:%Port %user/%pass", "db.example:2022 bob/pw"},
      {"a\\r\\n\\tb\\\\c\\%d", "a\r\n\tb\\c%d"},
      {"\\x41\\X7a!", "Az!"},
      {"\\x4", "\\x4"},
      {"\\xg1", "\\xg1"},
      {"\\q", "\\q"},
      {"end\\", "end\\"},
      {"100%% %other %", "100% %other %"},
      {"%hos", "%hos"},
      {"%%host", "%host"},
  };
  for (const Case& c : cases) {
    cfg.telnet_command = c.command;
    EXPECT_EQ(format_telnet_proxy_command(a, 2022, cfg), c.expected) << c.command;
  }
  address_free(a);
}

TEST(TelnetProxy, SendsTheCommandAndPassesEverythingAfter) {
  FakeWinsock f;
  FakeBinding b(f);
  int tag = 0;
  RecordingPlug owner(&tag);
  ProxySettings cfg;
  cfg.method = kProxyTelnet;
  cfg.host = "10.0.0.99";
  cfg.localhost = 1;
  char* canonical = nullptr;
  NetAddress* a = lookup_host("127.0.0.1", &canonical);
  safe_free(canonical);
  Socket* s = open_connection(a, "localhost", 22, false, false, false, &owner.plug, cfg);
  WinSocket h = f.last();
  // No command was set in cfg, so this comes from the default one, filled in with the address and
  // the port.
  EXPECT_EQ(f.sock(h).sent, "connect 127.0.0.1 22\n");
  sk_write(s, "client", 6);
  f.sock(h).incoming.push_back("SSH-2.0-server\r\n");
  handle_socket_event(h, static_cast<std::uint32_t>(kFdRead));
  // The telnet method has no reply to strip, so the first bytes to arrive already go to the owner
  // unchanged.
  EXPECT_EQ(owner.received, "SSH-2.0-server\r\n");
  EXPECT_EQ(f.sock(h).sent, "connect 127.0.0.1 22\nclient");
  sk_close(s);
}

TEST(ProxySettingsRecord, FromSessionSettings) {
  // Starts with all fields zero, so only the values set below can show up in the result.
  static SessionConfig c{};
  c.ProxyMethod = kProxySocks5;
  c.ProxyDNS = kProxyDnsNever;
  c.ProxyLocalhost = 1;
  std::strcpy(c.ProxyExcludeList, "*.lan");
  std::strcpy(c.ProxyHost, "proxy.example");
  c.ProxyPort = 1080;
  std::strcpy(c.ProxyUsername, "u");
  std::strcpy(c.ProxyPassword, "p");
  // The backslash and the n are stored as two characters and must come through as such;
  // format_telnet_proxy_command turns them into a line feed later.
  std::strcpy(c.ProxyTelnetCommand, "open %host %port\\n");
  ProxySettings p = proxy_settings_from_config(c);
  EXPECT_EQ(p.method, kProxySocks5);
  EXPECT_EQ(p.dns, kProxyDnsNever);
  EXPECT_EQ(p.localhost, 1);
  EXPECT_EQ(p.exclude_list, "*.lan");
  EXPECT_EQ(p.host, "proxy.example");
  EXPECT_EQ(p.port, 1080);
  EXPECT_EQ(p.username, "u");
  EXPECT_EQ(p.password, "p");
  EXPECT_EQ(p.telnet_command, "open %host %port\\n");
}

TEST(HttpLines, LineEnds) {
  // end is the length of the line with its line end, or -1 when more input is needed. "abc\r\n"
  // gives -1 because a blank or tab could still follow and continue it; with " b\r\nX" behind it
  // the line is 3 + 2 + 2 + 2 = 9 bytes. An empty line cannot be continued and is reported at
  // once.
  struct Case {
    const char* data;
    int end;
  } cases[] = {
      {"\r\n", 2},          {"\n", 1},           {"abc\r\nX", 5},   {"abc\nX", 4},
      {"abc\r\n", -1},      {"abc\r\n b\r\nX", 9}, {"abc\r\n\tb\nY", 8}, {"abc", -1},
      {"", -1},             {"\r\nabc", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(http_header_line_end(c.data, static_cast<int>(std::strlen(c.data))), c.end) << c.data;
}

}  // namespace
