// A scripted stand-in for the WinSock library: tests decide what each call
// answers (would-block, partial sends, errors, data to receive) and read back
// what the layer sent.
#pragma once

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net/net_internal.h"
#include "net/network.h"
#include "recording_plug.h"
#include "net/winsock.h"
#include "util/frontend.h"

// Each socket is one record holding the answers a test has scripted and the traffic seen so far,
// found by its handle in the fake's map. The static functions gathered by table() take no context
// argument, so they reach the live fake through current(); most failures go through fail(), which
// stores a per-thread code for f_WSAGetLastError. FakeBinding passes that table to the network
// layer, and SelectRecorder stands in for the front end that the layer asks to watch sockets. The
// fake must exist before the binding starts and outlive it. Nothing here raises socket events, so
// a test has to deliver them itself.
struct FakeSocket {
  int family = 0, type = 0;
  std::map<std::pair<int, int>, int> options;
  int bound_port = -1;
  std::uint32_t bound_addr = 0;
  bool listening = false;
  bool connected = false;
  std::uint32_t peer_addr = 0;  // network order
  int peer_port = 0;            // host order
  // Answers of connect: 0 success, else the error (10035: under way).
  int connect_error = 0;
  // Sending: how many more bytes are taken before would-block (INT_MAX:
  // unlimited); an error to answer instead.
  int send_room = INT_MAX;
  // Checked before send_room, so a scripted error wins even when there is room. It stays in force
  // until the test clears it.
  int send_error = 0;
  // Counts refused attempts too, so a test can tell a retry from no call at all.
  int send_calls = 0;
  std::string sent;
  std::string sent_oob;
  // Receiving: chunks handed out in order; an empty chunk reads as the end
  // of the stream. With none left, recv would block (or answers recv_error).
  std::deque<std::string> incoming;
  // Answered only once incoming is empty: queued chunks are still read first, then the error
  // appears instead of would-block.
  int recv_error = 0;
  std::deque<std::string> incoming_oob;
  // For urgent reads the order is oob_error, then oob_returns_zero, then the queue, so either
  // setting hides whatever incoming_oob holds.
  int oob_error = 0;
  bool oob_returns_zero = false;
  // The answer to the at-mark query, exactly as the test sets it; receiving data does not change
  // it.
  int at_mark = 1;
  int peeks = 0;
  bool closed = false;
  // Listening: connections waiting to be accepted (peer address, network order).
  std::deque<std::uint32_t> pending_accepts;
  int accept_error = 0;
};

// One fake can be live at a time: the constructor publishes it in current() and the destructor
// clears that pointer without restoring an earlier one.
class FakeWinsock {
 public:
  static FakeWinsock*& current() {
    static FakeWinsock* f = nullptr;
    return f;
  }

  // Guards the socket map and the records. It is recursive, so a thread that already holds it may
  // still call sock().
  std::recursive_mutex lock;
  std::map<WinSocket, FakeSocket> sockets;
  // Handles count up from 100 and are not reused, so a closed socket keeps its record and a test
  // can still read what was sent on it.
  WinSocket next_handle = 100;
  int granted_major = -1;  // -1: grant what is asked
  int startup_error = 0;
  int cleanups = 0;
  std::set<int> busy_ports;  // bind answers 10048 for these local ports
  int bind_error = 0;        // any other bind error, for every port
  int listen_error = 0;
  int socket_error = 0;
  int connect_error = 0;  // what connect answers for sockets made from now on
  std::map<std::string, std::uint32_t> hosts;  // name -> address, network order
  int host_error = 11001;
  std::atomic<int> gethostbyname_calls{0};
  // Service name to port in host order; the lookup swaps it into network order.
  std::map<std::string, int> services;
  std::vector<std::uint32_t> interfaces;  // network order
  std::atomic<int> interface_queries{0};
  bool interface_query_fails = false;

  FakeWinsock() { current() = this; }
  ~FakeWinsock() { current() = nullptr; }

  // The lock covers only the lookup. The reference stays valid afterwards because map elements do
  // not move when others are added and no record is erased. An unknown handle throws
  // std::out_of_range.
  FakeSocket& sock(WinSocket h) {
    std::lock_guard<std::recursive_mutex> g(lock);
    return sockets.at(h);
  }
  // The most recently created socket.
  WinSocket last() { return next_handle - 1; }

  static WinsockApi table() {
    WinsockApi t{};
    t.p_WSAAsyncSelect = f_WSAAsyncSelect;
    t.p_WSAEventSelect = f_WSAEventSelect;
    t.p_select = f_select;
    t.p_WSAGetLastError = f_WSAGetLastError;
    t.p_WSAEnumNetworkEvents = f_WSAEnumNetworkEvents;
    t.p_WSAStartup = f_WSAStartup;
    t.p_WSACleanup = f_WSACleanup;
    t.p_closesocket = f_closesocket;
    t.p_ntohl = f_ntohl;
    t.p_htonl = f_htonl;
    t.p_htons = f_htons;
    t.p_ntohs = f_ntohs;
    t.p_gethostbyname = f_gethostbyname;
    t.p_getservbyname = f_getservbyname;
    t.p_inet_addr = f_inet_addr;
    t.p_inet_ntoa = f_inet_ntoa;
    t.p_connect = f_connect;
    t.p_bind = f_bind;
    t.p_setsockopt = f_setsockopt;
    t.p_socket = f_socket;
    t.p_listen = f_listen;
    t.p_send = f_send;
    t.p_ioctlsocket = f_ioctlsocket;
    t.p_accept = f_accept;
    t.p_recv = f_recv;
    t.p_WSAIoctl = f_WSAIoctl;
    return t;
  }

  // Registration succeeds without recording anything, and select reports no ready sockets.
  static int NET_API f_WSAAsyncSelect(WinSocket, void*, std::uint32_t, std::int32_t) { return 0; }
  static int NET_API f_WSAEventSelect(WinSocket, void*, std::int32_t) { return 0; }
  static int NET_API f_select(int, WsFdSet*, WsFdSet*, WsFdSet*, const WsTimeVal*) { return 0; }
  static int NET_API f_WSAGetLastError() { return error(); }
  static int NET_API f_WSAEnumNetworkEvents(WinSocket, void*, WsNetworkEvents*) { return -1; }
  static int NET_API f_WSAStartup(std::uint16_t version, void* data) {
      FakeWinsock* f = current();
      // Returned directly instead of through fail(), since WSAStartup reports its error as the
      // return value.
      if (f->startup_error) return f->startup_error;
      std::uint16_t granted = version;
      // The low byte of a WinSock version is the major number, so granted_major 1 yields 0x0001,
      // version 1.0, whatever was asked.
      if (f->granted_major >= 0) granted = static_cast<std::uint16_t>(f->granted_major);
      // The granted version is the first field of the caller's data block; the rest is left
      // untouched.
      std::memcpy(data, &granted, 2);
      return 0;
    }
  static int NET_API f_WSACleanup() {
      current()->cleanups++;
      return 0;
    }
  static int NET_API f_closesocket(WinSocket h) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      auto it = f->sockets.find(h);
      // A second close of the same handle fails like a close of an unknown one, so a double close
      // shows up as an error.
      if (it == f->sockets.end() || it->second.closed) return fail(10038);
      it->second.closed = true;
      return 0;
    }
  static std::uint32_t NET_API f_ntohl(std::uint32_t v) { return swap32(v); }
  static std::uint32_t NET_API f_htonl(std::uint32_t v) { return swap32(v); }
  static std::uint16_t NET_API f_htons(std::uint16_t v) { return swap16(v); }
  static std::uint16_t NET_API f_ntohs(std::uint16_t v) { return swap16(v); }
  static WsHostEnt* NET_API f_gethostbyname(const char* name) {
      FakeWinsock* f = current();
      f->gethostbyname_calls++;
      auto it = f->hosts.find(name);
      if (it == f->hosts.end()) {
        fail(f->host_error);
        return nullptr;
      }
      // The caller gets pointers into this storage, so the answer holds until the same thread
      // looks up another name. Being per thread, lookups on different threads do not overwrite
      // each other.
      thread_local WsHostEnt entry;
      thread_local std::uint32_t address;
      thread_local char* list[2];
      thread_local std::string official;
      // Differs from the name asked for, so a test can see which of the two a caller kept.
      official = std::string(name) + ".canonical";
      address = it->second;
      list[0] = reinterpret_cast<char*>(&address);
      list[1] = nullptr;
      entry = WsHostEnt{};
      entry.name = official.data();
      entry.addrtype = 2;
      entry.length = 4;
      entry.addr_list = list;
      return &entry;
    }
  static WsServEnt* NET_API f_getservbyname(const char* name, const char*) {
      FakeWinsock* f = current();
      auto it = f->services.find(name);
      if (it == f->services.end()) return nullptr;
      thread_local WsServEnt entry;
      entry = WsServEnt{};
      entry.port = static_cast<std::int16_t>(swap16(static_cast<std::uint16_t>(it->second)));
      return &entry;
    }
  static std::uint32_t NET_API f_inet_addr(const char* text) { return parse_quad(text); }
  static char* NET_API f_inet_ntoa(WsInAddr) { return nullptr; }
  static int NET_API f_connect(WinSocket h, const WsSockAddr* a, int) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      FakeSocket& s = f->sockets.at(h);
      const WsSockAddrIn* in = reinterpret_cast<const WsSockAddrIn*>(a);
      // The target is recorded before the scripted error is looked at, so a test can see where a
      // failed or pending connect was headed.
      s.peer_addr = in->addr.addr;
      s.peer_port = swap16(in->port);
      if (s.connect_error) return fail(s.connect_error);
      s.connected = true;
      return 0;
    }
  static int NET_API f_bind(WinSocket h, const WsSockAddr* a, int) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      const WsSockAddrIn* in = reinterpret_cast<const WsSockAddrIn*>(a);
      int port = swap16(in->port);
      // Overrides the busy ports, and a refused bind leaves bound_port at its earlier value, -1 if
      // the socket was never bound.
      if (f->bind_error) return fail(f->bind_error);
      if (f->busy_ports.count(port)) return fail(10048);
      FakeSocket& s = f->sockets.at(h);
      s.bound_port = port;
      s.bound_addr = in->addr.addr;
      return 0;
    }
  static int NET_API f_setsockopt(WinSocket h, int level, int name, const char* value, int) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      int v;
      // Every option is read as an int, so the value passed must be at least that large. A later
      // call for the same level and name replaces the earlier value.
      std::memcpy(&v, value, sizeof v);
      f->sockets.at(h).options[{level, name}] = v;
      return 0;
    }
  static WinSocket NET_API f_socket(int family, int type, int) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      if (f->socket_error) {
        fail(f->socket_error);
        return kInvalidSocket;
      }
      WinSocket h = f->next_handle++;
      FakeSocket& s = f->sockets[h];
      // Copied at creation, so changing the fake's setting later does not affect existing sockets;
      // set the socket's own field for that.
      s.connect_error = f->connect_error;
      s.family = family;
      s.type = type;
      return h;
    }
  static int NET_API f_listen(WinSocket h, int) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      if (f->listen_error) return fail(f->listen_error);
      f->sockets.at(h).listening = true;
      return 0;
    }
  static int NET_API f_send(WinSocket h, const char* data, int length, int flags) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      FakeSocket& s = f->sockets.at(h);
      s.send_calls++;
      if (s.send_error) return fail(s.send_error);
      if (s.send_room <= 0) return fail(10035);
      // With send_room 5 and 16 bytes offered, 5 are taken and the room drops to 0, so the next
      // call answers would-block until the test adds room.
      int n = length < s.send_room ? length : s.send_room;
      // INT_MAX means unlimited and must not be counted down, or it would turn into an ordinary
      // limit after the first send.
      if (s.send_room != INT_MAX) s.send_room -= n;
      (flags & kWsMsgOob ? s.sent_oob : s.sent).append(data, static_cast<std::size_t>(n));
      return n;
    }
  static int NET_API f_ioctlsocket(WinSocket h, std::int32_t command, std::uint32_t* arg) {
      if (command != kWsSiocAtMark) return fail(10022);
      *arg = static_cast<std::uint32_t>(current()->sock(h).at_mark);
      return 0;
    }
  static WinSocket NET_API f_accept(WinSocket h, WsSockAddr* a, int* length) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      FakeSocket& l = f->sockets.at(h);
      if (l.accept_error) {
        fail(l.accept_error);
        return kInvalidSocket;
      }
      if (l.pending_accepts.empty()) {
        fail(10035);
        return kInvalidSocket;
      }
      // Connections are accepted in the order queued. Only the address is scripted, so the port
      // reported to the caller is 0.
      std::uint32_t peer = l.pending_accepts.front();
      l.pending_accepts.pop_front();
      WinSocket t = f->next_handle++;
      FakeSocket& s = f->sockets[t];
      s.connected = true;
      s.peer_addr = peer;
      WsSockAddrIn in{};
      in.family = 2;
      in.addr.addr = peer;
      std::memcpy(a, &in, sizeof in);
      *length = sizeof in;
      return t;
    }
  static int NET_API f_recv(WinSocket h, char* buffer, int length, int flags) {
      FakeWinsock* f = current();
      std::lock_guard<std::recursive_mutex> g(f->lock);
      FakeSocket& s = f->sockets.at(h);
      if (flags & kWsMsgOob) {
        if (s.oob_error) return fail(s.oob_error);
        if (s.oob_returns_zero) return 0;
        if (s.incoming_oob.empty()) return fail(10035);
        std::string c = s.incoming_oob.front();
        s.incoming_oob.pop_front();
        std::memcpy(buffer, c.data(), c.size());
        return static_cast<int>(c.size());
      }
      // An empty queue is not the end of the stream; that takes an explicit empty chunk.
      if (s.incoming.empty()) return fail(s.recv_error ? s.recv_error : 10035);
      std::string& c = s.incoming.front();
      if (c.empty()) return 0;  // the end of the stream stays
      // One call never joins two chunks, so chunk boundaries decide how the reader sees the data.
      // Reading 2 bytes of "hello" returns "he" and leaves "llo" at the front.
      int n = length < static_cast<int>(c.size()) ? length : static_cast<int>(c.size());
      std::memcpy(buffer, c.data(), static_cast<std::size_t>(n));
      // A peek returns before the erase, so the next read sees the same bytes again.
      if (flags & kWsMsgPeek) {
        s.peeks++;
        return n;
      }
      c.erase(0, static_cast<std::size_t>(n));
      // A used-up chunk has to go at once; left in place, its emptiness would read as the end of
      // the stream.
      if (c.empty()) s.incoming.pop_front();
      return n;
    }
  static int NET_API f_WSAIoctl(WinSocket, std::uint32_t code, void*, std::uint32_t, void* out, std::uint32_t out_length,
                      std::uint32_t* returned, void*, void*) {
      FakeWinsock* f = current();
      // Counted before the failure check, so refused queries are included.
      f->interface_queries++;
      if (code != kWsSioGetInterfaceList || f->interface_query_fails) return fail(10022);
      std::memset(out, 0, out_length);
      std::uint32_t n = 0;
      for (std::uint32_t a : f->interfaces) {
        // Stops at the last entry that fits whole; further interfaces are dropped and the call
        // still succeeds, with the returned size covering only the entries written.
        if ((n + 1) * kWsInterfaceEntrySize > out_length) break;
        unsigned char* e = static_cast<unsigned char*>(out) + n * kWsInterfaceEntrySize;
        WsSockAddrIn in{};
        in.family = 2;
        in.addr.addr = a;
        std::memcpy(e + kWsInterfaceOffsetAddress, &in, sizeof in);
        n++;
      }
      *returned = n * kWsInterfaceEntrySize;
      return 0;
    }

  // Per thread, as WinSock keeps it. Successful calls do not reset it, so it means something only
  // right after a failure.
  static int& error() {
    thread_local int e = 0;
    return e;
  }
  static int fail(int code) {
    error() = code;
    return -1;
  }
  // Reverses the bytes, which is its own inverse, so one function serves both directions:
  // 0x01020304 becomes 0x04030201.
  static std::uint32_t swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
  }
  // Port 22 is 0x0016 and becomes 0x1600; swapping again gives 22.
  static std::uint16_t swap16(std::uint16_t v) { return static_cast<std::uint16_t>((v >> 8) | (v << 8)); }
  // Network-order address of a dotted quad, or 0xffffffff.
  static std::uint32_t parse_quad(const char* text) {
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 ||
        d > 255)
      return 0xffffffffu;
    unsigned char bytes[4] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                              static_cast<unsigned char>(c), static_cast<unsigned char>(d)};
    std::uint32_t out;
    // Copying the bytes in written order gives network order in memory whatever the host's own
    // byte order.
    std::memcpy(&out, bytes, 4);
    return out;
  }
  static std::uint32_t quad(const char* text) { return parse_quad(text); }
};

// Starts the binding over a fake and stops it at the end of a test.
class FakeBinding {
 public:
  // The fake is not used directly, but asking for it makes the caller create it first. Locals are
  // destroyed in reverse order, so the binding then stops while the fake is still live.
  explicit FakeBinding(FakeWinsock& f, int major = 2, int minor = 0) {
    (void)f;
    error_ = winsock_start(FakeWinsock::table(), major, minor);
  }
  ~FakeBinding() { winsock_stop(); }
  const char* error() const { return error_; }

 private:
  const char* error_;
};

// A front end that records socket selection and can refuse it.
struct SelectRecorder {
  static SelectRecorder*& current() {
    static SelectRecorder* r = nullptr;
    return r;
  }
  std::mutex lock;
  std::vector<std::pair<WinSocket, int>> calls;
  const char* answer = nullptr;
  FrontEndOps ops{};
  const FrontEndOps* previous;

  SelectRecorder() {
    current() = this;
    // Captures nothing so that it converts to a plain function pointer, and therefore finds the
    // recorder through current(). The scripted answer applies only when selection starts; stopping
    // is recorded but not refused.
    ops.select_socket = [](void*, NetSocket* s, int start) -> const char* {
      SelectRecorder* r = current();
      std::lock_guard<std::mutex> g(r->lock);
      r->calls.emplace_back(net_socket_handle(s), start);
      return start ? r->answer : nullptr;
    };
    // The front end is given the address of ops, so this object must stay in place until the
    // destructor reinstalls the previous table.
    previous = frontend_install(&ops);
  }
  ~SelectRecorder() {
    frontend_install(previous);
    current() = nullptr;
  }
};
