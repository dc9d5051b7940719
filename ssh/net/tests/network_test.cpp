// The socket logic against a scripted WinSock: what reaches the owner, what
// is sent, and in which order, including the failure paths.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fake_winsock.h"
#include "net/network.h"
#include "util/misc.h"

namespace {

// The lookup hands back an allocated canonical name, which is freed here because the tests that
// use this helper don't need it. The address passes to the caller. A socket that opens well takes
// it over, and one that fails leaves it with the caller to free.
NetAddress* ipv4(const char* text) {
  char* canonical = nullptr;
  NetAddress* a = lookup_host(text, &canonical);
  safe_free(canonical);
  return a;
}

// Builds the word handle_socket_event takes: the event code in the low 16 bits and the error in
// the high 16. A refused connect has 10061, or 0x274d, in the upper half.
std::uint32_t event_word(int code, int error = 0) {
  return static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(error) << 16);
}

// 131 is odd, so i * 131 alone runs through all 256 byte values and then repeats. Adding i / 251
// breaks that period: byte 0 is 0 but byte 256 is 1. Bytes lost, repeated or sent out of order
// therefore show up when the result is compared.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return s;
}

TEST(WinsockBinding, StartsAndRefusesIncompatibleVersions) {
  {
    // The fake is declared before the binding in each scope, so the binding is torn down first and
    // can still call into it. The scopes also keep the cases apart, since winsock_loaded() reports
    // process-wide state.
    FakeWinsock f;
    FakeBinding b(f);
    EXPECT_EQ(b.error(), nullptr);
    EXPECT_TRUE(winsock_loaded());
  }
  EXPECT_FALSE(winsock_loaded());
  {
    FakeWinsock f;
    f.granted_major = 1;
    FakeBinding b(f, 2, 0);
    EXPECT_STREQ(b.error(), "WinSock version is incompatible with 2.0");
    // Startup itself succeeded here and only the granted version was too low, so the load has to
    // undo it. The count is read while b still exists, which shows that the failed load did the
    // cleanup and not the destructor.
    EXPECT_EQ(f.cleanups, 1);
    EXPECT_FALSE(winsock_loaded());
  }
  {
    FakeWinsock f;
    f.startup_error = 10091;
    FakeBinding b(f, 1, 1);
    EXPECT_STREQ(b.error(), "Unable to initialise WinSock");
  }
}

TEST(WinsockBinding, ErrorTexts) {
  EXPECT_STREQ(winsock_error_text(10061), "Network error: Connection refused");
  EXPECT_STREQ(winsock_error_text(10048), "Network error: Address already in use");
  EXPECT_STREQ(winsock_error_text(10101), "Network error: Graceful shutdown in progress");
  EXPECT_STREQ(winsock_error_text(0), "Unknown network error");
  // 10059 lies among codes that have texts of their own but has none, so it gets the same fallback
  // as 0.
  EXPECT_STREQ(winsock_error_text(10059), "Unknown network error");
}

TEST(Addresses, LookupAndText) {
  FakeWinsock f;
  FakeBinding b(f);
  f.hosts["alpha"] = FakeWinsock::quad("192.0.2.7");

  char* canonical = nullptr;
  NetAddress* a = lookup_host("10.1.2.3", &canonical);
  EXPECT_EQ(address_error(a), nullptr);
  EXPECT_STREQ(canonical, "10.1.2.3");
  EXPECT_EQ(f.gethostbyname_calls, 0) << "a dotted quad never reaches the resolver";
  EXPECT_EQ(address_type(a), kAddressTypeIpv4);
  EXPECT_EQ(a->ipv4, 0x0a010203u);
  std::uint32_t net = 0;
  address_ipv4(a, &net);
  EXPECT_EQ(net, FakeWinsock::quad("10.1.2.3"));
  char text[64];
  address_to_string(a, text, sizeof text);
  EXPECT_STREQ(text, "10.1.2.3");
  // The size counts the terminator: 5 leaves room for the four characters "10.1", and the text is
  // cut without an error.
  address_to_string(a, text, 5);
  EXPECT_STREQ(text, "10.1");
  safe_free(canonical);
  address_free(a);

  a = lookup_host("alpha", &canonical);
  EXPECT_EQ(address_error(a), nullptr);
  EXPECT_STREQ(canonical, "alpha.canonical");
  address_to_string(a, text, sizeof text);
  EXPECT_STREQ(text, "192.0.2.7");
  safe_free(canonical);
  address_free(a);

  struct {
    int code;
    const char* text;
  } failures[] = {
      {11001, "Host does not exist"},
      {11002, "Host not found"},
      {10050, "Network is down"},
      {11004, "getaddrinfo: Valid name, no data record of requested type"},
      {12345, "gethostbyname: unknown error"},
  };
  for (auto& c : failures) {
    // A failed lookup still returns an address object, which carries the error text and must be
    // freed. The canonical name comes back as an empty string, not null. host_error stays at 12345
    // after the loop, yet the names made below succeed, because make_unresolved_address resolves
    // nothing.
    f.host_error = c.code;
    a = lookup_host("nowhere", &canonical);
    EXPECT_STREQ(address_error(a), c.text);
    EXPECT_STREQ(canonical, "");
    safe_free(canonical);
    address_free(a);
  }

  a = make_unresolved_address("far.example");
  EXPECT_EQ(address_error(a), nullptr);
  EXPECT_EQ(address_type(a), kAddressTypeName);
  // The 42 is a marker: for an address that is only a name, address_ipv4 leaves the output as it
  // was. A caller has to set the variable or check the type first.
  net = 42;
  address_ipv4(a, &net);
  EXPECT_EQ(net, 42u);
  address_to_string(a, text, sizeof text);
  EXPECT_STREQ(text, "far.example");
  address_free(a);
  // A name that does not fit is refused, not cut.
  a = make_unresolved_address(std::string(512, 'n').c_str());
  EXPECT_STREQ(address_error(a), "Host name too long");
  address_free(a);
  // 511 characters is the longest name accepted, one less than the length refused above.
  a = make_unresolved_address(std::string(511, 'n').c_str());
  EXPECT_EQ(address_error(a), nullptr);
  address_free(a);

  a = x11_unix_address(":0");
  EXPECT_STREQ(address_error(a), "unix sockets not supported on this platform");
  address_free(a);

  f.services["ssh"] = 22;
  EXPECT_EQ(lookup_service_port("ssh"), 22);
  EXPECT_EQ(lookup_service_port("nonesuch"), 0);
}

TEST(Addresses, LocalNames) {
  // The match is exact and case-sensitive, with no trailing dot allowed. It also runs before any
  // binding exists, so it needs no loaded library.
  EXPECT_TRUE(is_localhost_name("localhost"));
  EXPECT_FALSE(is_localhost_name("LocalHost"));
  EXPECT_FALSE(is_localhost_name("localhost."));
  EXPECT_FALSE(is_localhost_name("localhost2"));

  FakeWinsock f;
  FakeBinding b(f);
  EXPECT_TRUE(is_local_address(FakeWinsock::quad("127.0.0.1")));
  EXPECT_TRUE(is_local_address(FakeWinsock::quad("127.200.3.4")));
  EXPECT_EQ(f.interface_queries, 0) << "loopback is local without asking";

  // A failed query answers "not local" and is tried again next time.
  f.interface_query_fails = true;
  EXPECT_FALSE(is_local_address(FakeWinsock::quad("192.168.1.5")));
  f.interface_query_fails = false;
  // The interfaces appear only after the failed query. Had that failure been cached, the next two
  // checks would answer "not local". The count of 2 below is the failed query plus the one that
  // succeeded; the later checks use the cached list.
  f.interfaces = {FakeWinsock::quad("10.9.8.7"), FakeWinsock::quad("192.168.1.5")};
  EXPECT_TRUE(is_local_address(FakeWinsock::quad("192.168.1.5")));
  EXPECT_TRUE(is_local_address(FakeWinsock::quad("10.9.8.7")));
  EXPECT_FALSE(is_local_address(FakeWinsock::quad("10.9.8.8")));
  EXPECT_EQ(f.interface_queries, 2) << "a successful query is cached";

  NetAddress* a = ipv4("192.168.1.5");
  EXPECT_TRUE(address_is_local(a));
  address_free(a);
  a = make_unresolved_address("127.0.0.1");
  EXPECT_FALSE(address_is_local(a)) << "a name is never taken as local";
  address_free(a);
}

// Common ground for the socket tests. The member order matters: b works through f, so f is built
// first and destroyed last. The address of session_tag stands for the session, and it is what
// first_socket and next_socket later use to find the session's sockets.
class Sockets : public ::testing::Test {
 protected:
  FakeWinsock f;
  FakeBinding b{f};
  SelectRecorder select;
  int session_tag = 0;
  RecordingPlug owner{&session_tag};

  // Opens a connection whose connect call gives connect_error: 0 completes at once, 10035 (would
  // block) leaves it pending, and anything else fails the socket. The error is reset straight
  // after, so later opens are not affected. The address of a failed socket is freed here, but the
  // caller must still sk_close the socket.
  Socket* connect_to(const char* where, int port, int connect_error = 0) {
    NetAddress* a = ipv4(where);
    f.connect_error = connect_error;
    Socket* s = open_tcp_socket(a, port, false, false, false, &owner.plug);
    f.connect_error = 0;
    if (sk_socket_error(s)) address_free(a);
    return s;
  }
};

TEST_F(Sockets, ImmediateConnectSendsAtOnce) {
  Socket* s = connect_to("192.0.2.1", 22);
  ASSERT_EQ(sk_socket_error(s), nullptr);
  // The handle and the fake's record are taken while s is alive. After sk_close the record can
  // still be read, but s must not be touched.
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  EXPECT_EQ(fs.peer_port, 22);
  EXPECT_EQ(fs.peer_addr, FakeWinsock::quad("192.0.2.1"));
  EXPECT_EQ(fs.bound_port, 0);
  ASSERT_EQ(select.calls.size(), 1u);
  EXPECT_EQ(select.calls[0], std::make_pair(h, 1)) << "the session hears of the socket before it connects";
  // sk_write returns the number of bytes still queued after the call, so 0 means that all five
  // went out.
  EXPECT_EQ(sk_write(s, "hello", 5), 0);
  EXPECT_EQ(fs.sent, "hello");
  sk_close(s);
  EXPECT_TRUE(fs.closed);
  EXPECT_EQ(select.calls.back(), std::make_pair(h, 0));
  EXPECT_EQ(net_socket_count(), 0);
}

TEST_F(Sockets, OptionsAndPrivilegedPorts) {
  // The search for a privileged local port runs downwards from 1023, so with 1023 and 1022 busy it
  // settles on 1021. The first of the three flags below asks for such a port, the second for
  // inline out-of-band data and the third for no send delay.
  f.busy_ports = {1023, 1022};
  NetAddress* a = ipv4("192.0.2.1");
  Socket* s = open_tcp_socket(a, 513, true, true, true, &owner.plug);
  ASSERT_EQ(sk_socket_error(s), nullptr);
  FakeSocket& fs = f.sock(socket_handle(s));
  EXPECT_EQ(fs.bound_port, 1021);
  EXPECT_EQ((fs.options[{kWsSolSocket, kWsSoOobInline}]), 1);
  EXPECT_EQ((fs.options[{kWsIpprotoTcp, kWsTcpNoDelay}]), 1);
  sk_close(s);

  // With every port from 1 to 1023 taken, the search must come to an end and report the bind error
  // rather than loop or fall back to an ordinary port.
  for (int p = 1; p <= 1023; p++) f.busy_ports.insert(p);
  a = ipv4("192.0.2.1");
  s = open_tcp_socket(a, 513, true, false, false, &owner.plug);
  EXPECT_STREQ(sk_socket_error(s), "Network error: Address already in use");
  sk_close(s);
  address_free(a);  // the caller keeps the address of a failed socket
  EXPECT_EQ(net_socket_count(), 0);
}

TEST_F(Sockets, CreationFailures) {
  {
    f.socket_error = 10024;
    NetAddress* a = ipv4("192.0.2.1");
    Socket* s = open_tcp_socket(a, 22, false, false, false, &owner.plug);
    EXPECT_STREQ(sk_socket_error(s), "Network error: Too many open files");
    sk_close(s);
    address_free(a);
    f.socket_error = 0;
  }
  {
    // Refused at once (a blocking socket).
    Socket* s = connect_to("192.0.2.1", 22, 10061);
    EXPECT_STREQ(sk_socket_error(s), "Network error: Connection refused");
    sk_close(s);
  }
  {
    // The session can refuse a socket through its select callback. The text it answers becomes the
    // socket's error unchanged, and the socket must not stay in the count checked below.
    select.answer = "Network is down";
    Socket* s = connect_to("192.0.2.1", 22);
    EXPECT_STREQ(sk_socket_error(s), "Network is down");
    sk_close(s);
    select.answer = nullptr;
  }
  EXPECT_EQ(net_socket_count(), 0);
}

TEST_F(Sockets, WritesWaitForTheConnectionAndTheWriteEvent) {
  // 10035 leaves the connect pending, so both writes only queue and return the running total:
  // 1000, then 1000 + 2000 = 3000.
  Socket* s = connect_to("192.0.2.1", 22, 10035);
  ASSERT_EQ(sk_socket_error(s), nullptr);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  std::string data = pattern(3000);
  EXPECT_EQ(sk_write(s, data.data(), 1000), 1000);
  EXPECT_EQ(sk_write(s, data.data() + 1000, 2000), 3000);
  EXPECT_EQ(fs.sent, "");

  // The connection completes; the socket takes 1200 bytes and then blocks.
  fs.send_room = 1200;
  // The connect event makes the socket writable and drains the queue at once. 1200 of the 3000
  // bytes fit, and the owner is told of the remaining 1800. The answer is 1 while the connection
  // goes on and 0 when it has ended or failed.
  EXPECT_EQ(handle_socket_event(h, event_word(kFdConnect)), 1);
  EXPECT_EQ(fs.sent, data.substr(0, 1200));
  ASSERT_EQ(owner.sent.size(), 1u);
  EXPECT_EQ(owner.sent[0], 1800);

  // Still blocked: writes only queue.
  EXPECT_EQ(sk_write(s, "x", 1), 1801);
  fs.send_room = INT_MAX;
  EXPECT_EQ(handle_socket_event(h, event_word(kFdWrite)), 1);
  EXPECT_EQ(fs.sent, data + "x");
  EXPECT_EQ(owner.sent.back(), 0);

  // A write event with nothing queued tells the owner nothing.
  owner.sent.clear();
  EXPECT_EQ(handle_socket_event(h, event_word(kFdWrite)), 1);
  EXPECT_TRUE(owner.sent.empty());
  sk_close(s);
}

TEST_F(Sockets, ConnectFailureReachesTheOwner) {
  Socket* s = connect_to("192.0.2.1", 22, 10035);
  WinSocket h = socket_handle(s);
  // The open had already returned without an error, so the failure can only reach the owner
  // through its closing callback. The socket object stays the owner's to close.
  EXPECT_EQ(handle_socket_event(h, event_word(kFdConnect, 10061)), 0);
  EXPECT_EQ(owner.closings, 1);
  EXPECT_EQ(owner.closing_error, "Network error: Connection refused");
  EXPECT_EQ(owner.closing_code, 10061);
  sk_close(s);
}

TEST_F(Sockets, UnknownHandlesAreIgnored) {
  // An event can still arrive for a socket that has since been closed. It is answered with 1 and
  // dropped, even when it carries an error, because there is no owner left to tell.
  EXPECT_EQ(handle_socket_event(0, event_word(kFdRead)), 1);
  EXPECT_EQ(handle_socket_event(4242, event_word(kFdRead)), 1);
  EXPECT_EQ(handle_socket_event(4242, event_word(kFdClose, 10054)), 1);
  EXPECT_EQ(owner.closings, 0);
}

TEST_F(Sockets, ReadsAndTheEndOfTheStream) {
  Socket* s = connect_to("192.0.2.1", 22);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  fs.incoming = {"abc", "def"};
  // One read event makes one receive: "def" is still waiting, yet only "abc" is delivered.
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 1);
  EXPECT_EQ(owner.received, "abc");
  // Would-block: nothing happens.
  fs.incoming.clear();
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 1);
  EXPECT_EQ(owner.closings, 0);
  // A receive error closes with its text.
  fs.recv_error = 10054;
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 0);
  EXPECT_EQ(owner.closing_error, "Network error: Connection reset by peer");
  EXPECT_EQ(owner.closing_code, 10054);
  // The end of the stream closes without error.
  fs.recv_error = 0;
  // An empty piece stands for a receive of zero bytes, the end of the stream. The count reaches 2
  // because the owner did not close the socket after the reset, so a second ending is reported on
  // the same object.
  fs.incoming = {""};
  handle_socket_event(h, event_word(kFdRead));
  EXPECT_EQ(owner.closings, 2);
  EXPECT_TRUE(owner.closing_error_null);
  EXPECT_EQ(owner.closing_code, 0);
  sk_close(s);
}

TEST_F(Sockets, OutOfBandMarkAndUrgentData) {
  NetAddress* a = ipv4("192.0.2.1");
  Socket* s = open_tcp_socket(a, 23, false, true, false, &owner.plug);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  fs.incoming = {"before", "after"};
  // On an inline socket the at-mark query answers 0 while urgent data is still ahead in the
  // stream, and the piece before it is delivered as kind 1. Once the answer is 1, data is ordinary
  // again, kind 0. Data from an out-of-band event is kind 2.
  fs.at_mark = 0;
  handle_socket_event(h, event_word(kFdRead));
  fs.at_mark = 1;
  handle_socket_event(h, event_word(kFdRead));
  EXPECT_EQ(owner.urgent_kinds, (std::vector<int>{1, 0}));
  fs.incoming_oob = {"!"};
  handle_socket_event(h, event_word(kFdOob));
  EXPECT_EQ(owner.urgent_kinds.back(), 2);
  EXPECT_EQ(owner.pieces.back(), "!");

  // Urgent data overtakes and discards whatever normal data still waits.
  fs.send_room = 0;
  sk_write(s, "queued", 6);
  // The answer is 1 and not 7: the six queued bytes are dropped, and only the urgent byte remains
  // to be sent.
  EXPECT_EQ(sk_write_urgent(s, "\xf2", 1), 1);
  fs.send_room = INT_MAX;
  handle_socket_event(h, event_word(kFdWrite));
  EXPECT_EQ(fs.sent_oob, "\xf2");
  EXPECT_EQ(fs.sent, "");
  sk_close(s);
}

TEST_F(Sockets, OutOfBandFailuresCloseTheConnection) {
  struct Case {
    bool zero;
    int error;
    const char* text;
    int code;
  } cases[] = {
      {true, 0, "Internal networking trouble", 0},
      {false, 10054, "Network error: Connection reset by peer", 10054},
      {false, 10022, "Network error: Invalid argument", 10022},
  };
  for (const Case& c : cases) {
    RecordingPlug o(&session_tag);
    NetAddress* a = ipv4("192.0.2.1");
    Socket* s = open_tcp_socket(a, 23, false, false, false, &o.plug);
    WinSocket h = socket_handle(s);
    f.sock(h).oob_returns_zero = c.zero;
    f.sock(h).oob_error = c.error;
    EXPECT_EQ(handle_socket_event(h, event_word(kFdOob)), 0);
    EXPECT_EQ(o.closings, 1);
    EXPECT_EQ(o.closing_error, c.text);
    EXPECT_EQ(o.closing_code, c.code);
    sk_close(s);
  }
}

TEST_F(Sockets, SendFailuresCloseTheConnectionAtItsNextEvent) {
  Socket* s = connect_to("192.0.2.1", 22);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  fs.send_error = 10055;
  // Never from inside the owner's own write.
  sk_write(s, "data", 4);
  EXPECT_EQ(owner.closings, 0);
  // The failed send leaves its error with the socket, and the next event of whatever kind reports
  // it. Here that is a read event with nothing to read.
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 0);
  EXPECT_EQ(owner.closings, 1);
  EXPECT_EQ(owner.closing_error, "Network error: No buffer space available");
  EXPECT_EQ(owner.closing_code, 10055);
  sk_close(s);

  // Met while draining on a write event: reported by that event.
  RecordingPlug o(&session_tag);
  // The pending connect makes the write queue, so the send that fails is the one made by the write
  // event itself. That event can report it directly, as no owner code is running below it.
  f.connect_error = 10035;
  s = open_tcp_socket(ipv4("192.0.2.1"), 22, false, false, false, &o.plug);
  f.connect_error = 0;
  h = socket_handle(s);
  sk_write(s, "data", 4);
  f.sock(h).send_error = 10065;
  EXPECT_EQ(handle_socket_event(h, event_word(kFdWrite)), 0);
  EXPECT_EQ(o.closing_error, "Network error: No route to host");
  sk_close(s);

  // Reset and abort stay quiet: the read or close event reports them.
  RecordingPlug q(&session_tag);
  s = open_tcp_socket(ipv4("192.0.2.1"), 22, false, false, false, &q.plug);
  h = socket_handle(s);
  f.sock(h).send_error = 10054;
  sk_write(s, "data", 4);
  // Bytes that arrived before a reset can still be read. If the failed send had been kept as an
  // error like 10055 above, this event would have closed the connection and lost the "z".
  f.sock(h).incoming = {"z"};
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 1);
  EXPECT_EQ(q.closings, 0);
  EXPECT_EQ(q.received, "z");
  sk_close(s);
}

TEST_F(Sockets, HeldOutputLeavesInOneSendWhenReleased) {
  Socket* s = connect_to("192.0.2.1", 22);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  std::string data = pattern(100000);

  // Held: writes only queue, across many blocks of the queue.
  socket_hold_output(h, true);
  EXPECT_EQ(sk_write(s, data.data(), 700), 700);
  EXPECT_EQ(sk_write(s, data.data() + 700, 1100), 1800);
  EXPECT_EQ(fs.send_calls, 0);
  socket_hold_output(h, false);
  EXPECT_EQ(fs.send_calls, 1) << "everything queued goes in one call";
  EXPECT_EQ(fs.sent, data.substr(0, 1800));

  // Released: a write goes out at once again.
  EXPECT_EQ(sk_write(s, data.data() + 1800, 200), 0);
  EXPECT_EQ(fs.send_calls, 2);

  // A larger queue goes in calls of at most 64 KiB, in order.
  socket_hold_output(h, true);
  EXPECT_EQ(sk_write(s, data.data() + 2000, 98000), 98000);
  socket_hold_output(h, false);
  // The 98000 queued bytes leave as 65536 and 32464. These two calls, added to the two made
  // before, give 4.
  EXPECT_EQ(fs.send_calls, 4);
  EXPECT_EQ(fs.sent, data);

  // A send that fails on release is reported at the socket's next event,
  // not from inside the release.
  socket_hold_output(h, true);
  sk_write(s, "tail", 4);
  fs.send_error = 10055;
  socket_hold_output(h, false);
  EXPECT_EQ(owner.closings, 0);
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 0);
  EXPECT_EQ(owner.closing_error, "Network error: No buffer space available");
  sk_close(s);

  socket_hold_output(4242, true);  // an unknown handle is ignored
}

TEST_F(Sockets, FrozenSocketsHoldReadsUntilUnfrozen) {
  Socket* s = connect_to("192.0.2.1", 22);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  sk_set_frozen(s, 1);
  fs.incoming = {"held"};
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 1);
  EXPECT_EQ(owner.received, "");
  EXPECT_EQ(fs.peeks, 0);
  sk_set_frozen(s, 1);  // no change, no peek
  // WinSock signals readable data again only after a receive call, and the event that came while
  // frozen was used up without one. Unfreezing must therefore touch the socket, or "held" would
  // wait for ever. A peek does so and leaves the data in place.
  sk_set_frozen(s, 0);
  EXPECT_EQ(fs.peeks, 1) << "unfreezing re-arms the read event by a one-byte peek";
  EXPECT_EQ(fs.incoming.front(), "held");
  handle_socket_event(h, event_word(kFdRead));
  EXPECT_EQ(owner.received, "held");
  // Without a read while frozen, unfreezing peeks nothing.
  sk_set_frozen(s, 1);
  sk_set_frozen(s, 0);
  EXPECT_EQ(fs.peeks, 1);
  sk_close(s);
}

TEST_F(Sockets, CloseDeliversEverythingFirst) {
  Socket* s = connect_to("192.0.2.1", 22);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  std::string data = pattern(100000);
  // This makes 15 pieces, fourteen of 7000 bytes and a last one of 2000. No read event follows a
  // close event, so this single event has to receive them all before it reports the end.
  for (std::size_t i = 0; i < data.size(); i += 7000) fs.incoming.push_back(data.substr(i, 7000));
  fs.incoming.push_back("");
  EXPECT_EQ(handle_socket_event(h, event_word(kFdClose)), 0);
  EXPECT_EQ(owner.received, data);
  EXPECT_EQ(owner.closings, 1);
  EXPECT_TRUE(owner.closing_error_null);
  sk_close(s);
}

TEST_F(Sockets, CloseWhoseDrainWouldBlockIsStillReported) {
  Socket* s = connect_to("192.0.2.1", 22);
  WinSocket h = socket_handle(s);
  f.sock(h).incoming = {"tail"};  // then would-block, never the end
  handle_socket_event(h, event_word(kFdClose));
  // The close event is the last one the socket gets. When the drain stops at would-block instead
  // of the end of the stream, the closing must still be reported now, or the owner would never
  // hear of it.
  EXPECT_EQ(owner.received, "tail");
  EXPECT_EQ(owner.closings, 1);
  EXPECT_TRUE(owner.closing_error_null);
  sk_close(s);

  RecordingPlug o(&session_tag);
  s = open_tcp_socket(ipv4("192.0.2.1"), 22, false, false, false, &o.plug);
  h = socket_handle(s);
  // An error met during the drain replaces the clean ending, so the owner gets its text and not a
  // null error.
  f.sock(h).recv_error = 10053;
  EXPECT_EQ(handle_socket_event(h, event_word(kFdClose)), 0);
  EXPECT_EQ(o.closing_error, "Network error: Software caused connection abort");
  sk_close(s);
}

TEST_F(Sockets, OwnerMayCloseFromInsideItsCallbacks) {
  // Closing in the middle of a close drain: no further reads on the freed
  // socket (the sanitizer run catches any).
  Socket* s = connect_to("192.0.2.1", 22);
  WinSocket h = socket_handle(s);
  FakeSocket& fs = f.sock(h);
  fs.incoming = {"one", "two", ""};
  // The owner closes s while "one" is being delivered. The drain must notice this before its next
  // receive, so "two" is never read, and an owner that has closed its socket gets no closing
  // callback either.
  owner.close_on_receive = s;
  EXPECT_EQ(handle_socket_event(h, event_word(kFdClose)), 0);
  EXPECT_EQ(owner.received, "one");
  EXPECT_EQ(owner.closings, 0);
  EXPECT_TRUE(fs.closed);
  EXPECT_EQ(net_socket_count(), 0);
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead)), 1);

  RecordingPlug o(&session_tag);
  s = open_tcp_socket(ipv4("192.0.2.1"), 22, false, false, false, &o.plug);
  h = socket_handle(s);
  // Closing from the closing callback is allowed as well, so the event handler must not use the
  // socket once that callback returns.
  o.close_on_closing = s;
  EXPECT_EQ(handle_socket_event(h, event_word(kFdRead, 10054)), 0);
  EXPECT_EQ(net_socket_count(), 0);
}

class Listeners : public Sockets {};

TEST_F(Listeners, BindAddressAndLocalOnly) {
  struct Case {
    const char* local;
    bool local_only;
    const char* bound;
    bool result_local_only;
  } cases[] = {
      {nullptr, false, "0.0.0.0", false},
      {nullptr, true, "127.0.0.1", true},
      {"127.0.0.5", false, "127.0.0.5", true},
      {"192.0.2.9", true, "192.0.2.9", false},
      {"not-an-address", true, "127.0.0.1", true},
  };
  for (const Case& c : cases) {
    RecordingPlug o(&session_tag);
    Socket* l = open_tcp_listener(c.local, 8022, &o.plug, c.local_only);
    ASSERT_EQ(sk_socket_error(l), nullptr);
    WinSocket h = socket_handle(l);
    FakeSocket& fl = f.sock(h);
    EXPECT_TRUE(fl.listening);
    EXPECT_EQ(fl.bound_port, 8022);
    EXPECT_EQ(fl.bound_addr, FakeWinsock::quad(c.bound)) << (c.local ? c.local : "(none)");
    EXPECT_EQ((fl.options[{kWsSolSocket, kWsSoReuseAddr}]), 1);

    // A peer from elsewhere reaches the owner only when not local-only.
    fl.pending_accepts.push_back(FakeWinsock::quad("198.51.100.1"));
    // Turning away a foreign peer is not a failure of the listener, so the answer is 1 either way.
    // Only the owner's list shows the difference: 0 then 1 connections for a local-only listener,
    // 1 then 2 for an open one.
    EXPECT_EQ(handle_socket_event(h, event_word(kFdAccept)), 1);
    EXPECT_EQ(o.accepted.size(), c.result_local_only ? 0u : 1u) << (c.local ? c.local : "(none)");
    fl.pending_accepts.push_back(FakeWinsock::quad("127.0.0.1"));
    handle_socket_event(h, event_word(kFdAccept));
    EXPECT_EQ(o.accepted.size(), c.result_local_only ? 1u : 2u);
    for (WinSocket t : o.accepted) EXPECT_FALSE(f.sock(t).closed);
    sk_close(l);
  }
}

TEST_F(Listeners, AcceptingAndFailures) {
  Socket* l = open_tcp_listener(nullptr, 8022, &owner.plug, false);
  WinSocket h = socket_handle(l);
  FakeSocket& fl = f.sock(h);

  // The owner refuses: the new connection is closed.
  owner.accept_answer = 1;
  fl.pending_accepts.push_back(FakeWinsock::quad("127.0.0.1"));
  handle_socket_event(h, event_word(kFdAccept));
  ASSERT_EQ(owner.accepted.size(), 1u);
  EXPECT_TRUE(f.sock(owner.accepted[0]).closed);

  // The owner keeps it and wraps it: writable at once, but frozen.
  owner.accept_answer = 0;
  fl.pending_accepts.push_back(FakeWinsock::quad("127.0.0.1"));
  handle_socket_event(h, event_word(kFdAccept));
  WinSocket t = owner.accepted.back();
  RecordingPlug conn(&session_tag);
  Socket* c = register_accepted_socket(t, &conn.plug);
  ASSERT_EQ(sk_socket_error(c), nullptr);
  EXPECT_EQ(sk_write(c, "hi", 2), 0);
  EXPECT_EQ(f.sock(t).sent, "hi");
  // The new socket starts frozen, so the first read event delivers nothing. The data stays in the
  // fake until the owner unfreezes the socket and another read event comes.
  f.sock(t).incoming = {"data"};
  handle_socket_event(t, event_word(kFdRead));
  EXPECT_EQ(conn.received, "");
  sk_set_frozen(c, 0);
  handle_socket_event(t, event_word(kFdRead));
  EXPECT_EQ(conn.received, "data");
  sk_close(c);

  // A connection that vanished before accept is no failure.
  for (int e : {11002, 10035, 10054}) {
    fl.accept_error = e;
    EXPECT_EQ(handle_socket_event(h, event_word(kFdAccept)), 1);
  }
  EXPECT_EQ(owner.closings, 0);
  // Any other failure reaches the owner with its text and code.
  fl.accept_error = 10024;
  EXPECT_EQ(handle_socket_event(h, event_word(kFdAccept)), 0);
  EXPECT_EQ(owner.closings, 1);
  EXPECT_EQ(owner.closing_error, "Network error: Too many open files");
  EXPECT_EQ(owner.closing_code, 10024);
  sk_close(l);

  // Even an invalid handle gives a socket object, never null. It carries an error and must be
  // closed like any other.
  Socket* bad = register_accepted_socket(kInvalidSocket, &conn.plug);
  EXPECT_NE(sk_socket_error(bad), nullptr);
  sk_close(bad);
}

TEST_F(Listeners, ListenFailure) {
  f.listen_error = 10055;
  Socket* l = open_tcp_listener(nullptr, 8022, &owner.plug, false);
  EXPECT_STREQ(sk_socket_error(l), "Unknown network error");
  sk_close(l);
  // Clearing the listen error makes sure that the second failure can only come from bind.
  f.listen_error = 0;
  f.bind_error = 10048;
  l = open_tcp_listener(nullptr, 8022, &owner.plug, false);
  EXPECT_STREQ(sk_socket_error(l), "Network error: Address already in use");
  sk_close(l);
  EXPECT_EQ(net_socket_count(), 0);
}

TEST_F(Sockets, EnumeratesASessionsSockets) {
  int other_tag = 0;
  RecordingPlug other(&other_tag);
  std::vector<Socket*> mine, theirs;
  // The two sessions' sockets are opened in turn, so the walk has to pick out its own from between
  // the other's.
  for (int i = 0; i < 5; i++) {
    mine.push_back(open_tcp_socket(ipv4("192.0.2.1"), 22, false, false, false, &owner.plug));
    theirs.push_back(open_tcp_socket(ipv4("192.0.2.1"), 22, false, false, false, &other.plug));
  }
  std::vector<WinSocket> seen;
  WinSocket cursor = 0;
  for (WinSocket h = first_socket(&session_tag, &cursor); h != kInvalidSocket; h = next_socket(&session_tag, &cursor)) {
    seen.push_back(h);
    // Sockets that come and go meanwhile make the walk neither skip nor
    // repeat one.
    if (seen.size() == 2) {
      // Two of the session's sockets have been seen by now. One of the other session's is closed
      // and reopened, and mine[3] is closed before the walk reaches it, so 0, 1, 2 and 4 remain.
      // This works because the caller's cursor is a handle value and not a pointer to a socket
      // that may be freed.
      sk_close(theirs[0]);
      sk_close(mine[3]);
      theirs[0] = open_tcp_socket(ipv4("192.0.2.1"), 22, false, false, false, &other.plug);
    }
  }
  std::vector<WinSocket> expected;
  for (int i : {0, 1, 2, 4}) expected.push_back(socket_handle(mine[i]));
  EXPECT_EQ(seen, expected);
  for (int i : {0, 1, 2, 4}) sk_close(mine[i]);
  for (Socket* s : theirs) sk_close(s);
  EXPECT_EQ(first_socket(&session_tag, &cursor), kInvalidSocket);
}

TEST(SocketTree, ConcurrentConnectionsOnSeveralThreads) {
  FakeWinsock f;
  FakeBinding b(f);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; t++) {
    threads.emplace_back([&failures]() {
      // Each thread has its own tag, so its walk must find exactly its four sockets however many
      // the other five threads are adding and closing in the shared tree.
      int tag = 0;
      RecordingPlug o(&tag);
      for (int round = 0; round < 200; round++) {
        std::vector<Socket*> mine;
        for (int i = 0; i < 4; i++) {
          char* canonical = nullptr;
          NetAddress* a = lookup_host("192.0.2.1", &canonical);
          safe_free(canonical);
          mine.push_back(open_tcp_socket(a, 22, false, false, false, &o.plug));
        }
        int count = 0;
        WinSocket cursor = 0;
        for (WinSocket h = first_socket(&tag, &cursor); h != kInvalidSocket; h = next_socket(&tag, &cursor)) {
          count++;
          handle_socket_event(h, static_cast<std::uint32_t>(kFdWrite));
        }
        if (count != 4) failures++;
        // The fake lists no interfaces, so the answer must be no. The call is here to have all
        // threads use the shared interface cache at once.
        if (is_local_address(FakeWinsock::quad("192.168.7.7"))) failures++;
        for (Socket* s : mine) sk_close(s);
      }
    });
  }
  // The threads work through f and b, so they must have ended before either is destroyed.
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(net_socket_count(), 0);
}

TEST(SocketTree, UnloadClosesWhatOwnersLeftOpen) {
  FakeWinsock f;
  // The fake, the plug and s are declared outside the inner scope because they outlive the
  // binding: its destructor unloads the library while this socket is still open.
  RecordingPlug o;
  Socket* s;
  {
    FakeBinding b(f);
    char* canonical = nullptr;
    s = open_tcp_socket(lookup_host("192.0.2.1", &canonical), 22, false, false, false, &o.plug);
    safe_free(canonical);
    EXPECT_EQ(net_socket_count(), 1);
  }
  // 100 is the handle the fake gave to the only socket opened here. Unloading closes that handle
  // but leaves the object s allocated.
  EXPECT_TRUE(f.sock(100).closed);
  EXPECT_EQ(f.cleanups, 1);
  // The owner may still dispose of its object afterwards.
  sk_close(s);
}

}  // namespace
