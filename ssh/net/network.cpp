/*
 * Implements TCP sockets on top of a table of Winsock functions, with queued output and callbacks
 * to each socket's owner through its plug. Opening a socket registers it with the session and puts
 * it in a process-wide tree ordered by handle. An event then arrives as a handle and a word, is
 * looked up in that tree, and becomes a receive, sent, accepting or closing call. Writes queue
 * bytes and send what the system takes; write events send the rest. One mutex guards the tree and
 * the interface cache, while the fields of a socket are used outside it.
 */
#include "net/network.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "net/net_internal.h"
#include "util/buffer_chain.h"
#include "util/frontend.h"
#include "util/misc.h"
#include "util/noise.h"
#include "util/sorted_tree.h"

// The state behind a Socket pointer, created by new_socket and released by free_socket_object. An
// object can outlive its handle: after a failed open, after the network layer stops, or while a
// callback that closed it is still running. The handle is the sort key of the tree, so it must not
// change while in_tree is true.
struct NetSocket : Socket {
  // Points at text this object does not free, such as a literal. Non-null after an open call means
  // the open failed.
  const char* error = nullptr;
  WinSocket handle = kInvalidSocket;
  Plug* plug = nullptr;
  void* private_word = nullptr;
  BufferChain output;
  std::string urgent;  // out-of-band bytes waiting to be sent
  // Kept between sends and only ever grown, so repeated large sends do not allocate again.
  std::vector<char> gather;  // several queued blocks copied for one send call
  // Cleared when a send would block or fails, set again by a connect or write event.
  bool writable = false;
  bool frozen = false;
  // A read event came while the socket was frozen; unfreezing has to make the library signal it
  // once more.
  bool frozen_readable = false;
  bool local_only = false;
  bool oob_inline = false;
  bool in_tree = false;
  bool selected = false;  // the session was told of the socket
  bool held = false;      // writes only queue (socket_hold_output)
  bool receive_timeout = false;  // a timed-out receive is no error (socket_set_receive_timeout)
  std::uint64_t received = 0;    // bytes read from the socket
  // A socket closed by its owner from inside one of its own callbacks is
  // freed only when the dispatch that made the call has unwound.
  int dispatching = 0;
  bool closed = false;
  // A send failure met while the owner was writing: the owner hears of it
  // through closing at the socket's next event, never from inside its own
  // write call.
  int failed_code = 0;
};

namespace {

constexpr int kReceiveBufferSize = 20480;
// The most bytes of the output queue handed to one send call: what a
// session writes in one turn (an SFTP upload keeps 16 KiB of data in flight,
// cut into 512-byte packets with their headers and MACs) goes in one call.
constexpr int kSendGatherSize = 65536;
constexpr int kMaxInterfaces = 16;
constexpr int kInterfaceBufferSize = 1216;

// The socket tree and the interface cache are shared by every connection of
// the process, whatever thread drives it.
std::mutex g_lock;
// Null before the start and after the stop of the network layer; lookups then find nothing and
// additions are skipped.
SortedTree* g_tree = nullptr;
unsigned char g_interfaces[kInterfaceBufferSize];
int g_interface_count = 0;

// Atomic because the hook can be replaced while other threads dispatch events; a null hook turns
// the noise off.
std::atomic<EventNoiseHook> g_noise{collect_event_noise};

void noise(std::uint32_t value) {
  EventNoiseHook hook = g_noise.load();
  if (hook) hook(value);
}

// Compares with < and > instead of subtracting, because the difference of two handles may not fit
// in an int.
int socket_compare(void* a, void* b) {
  WinSocket x = static_cast<NetSocket*>(a)->handle, y = static_cast<NetSocket*>(b)->handle;
  return x < y ? -1 : x > y ? 1 : 0;
}

int socket_compare_key(void* key, void* element) {
  WinSocket x = *static_cast<WinSocket*>(key), y = static_cast<NetSocket*>(element)->handle;
  return x < y ? -1 : x > y ? 1 : 0;
}

// Without a tree the socket still works for its owner, but in_tree stays false and
// handle_socket_event will not find it.
void tree_add(NetSocket* s) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_tree) return;
  sorted_tree_add(g_tree, s);
  s->in_tree = true;
}

// Has to run before the handle is overwritten, since the tree finds the element by comparing
// handles. Calling it for a socket that is not in the tree does nothing.
void tree_remove(NetSocket* s) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (s->in_tree && g_tree) sorted_tree_delete(g_tree, s);
  s->in_tree = false;
}

// The lock covers the search, not the use of the object that is returned.
NetSocket* tree_find(WinSocket handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_tree) return nullptr;
  return static_cast<NetSocket*>(sorted_tree_find(g_tree, &handle, socket_compare_key));
}

// Writes the bytes out by shifting, so the result does not depend on the byte order of the
// machine: 0x7f000001 becomes 7f 00 00 01 in memory.
std::uint32_t to_network(std::uint32_t host) {
  unsigned char b[4] = {static_cast<unsigned char>(host >> 24), static_cast<unsigned char>(host >> 16),
                        static_cast<unsigned char>(host >> 8), static_cast<unsigned char>(host)};
  std::uint32_t out;
  std::memcpy(&out, b, 4);
  return out;
}

std::uint32_t to_host(std::uint32_t network) {
  unsigned char b[4];
  std::memcpy(b, &network, 4);
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

// High byte first: port 1023 is stored as 03 ff.
std::uint16_t port_to_network(int port) {
  unsigned char b[2] = {static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port)};
  std::uint16_t out;
  std::memcpy(&out, b, 2);
  return out;
}

int last_error() { return winsock_last_error(); }

void set_option(WinSocket h, int level, int name) {
  int one = 1;
  winsock().p_setsockopt(h, level, name, reinterpret_cast<const char*>(&one), sizeof one);
}

// The queue's blocks are released first, as a separate step from deleting the object.
void free_socket_object(NetSocket* s) {
  buffer_chain_clear(&s->output);
  delete s;
}

// Keeps a socket alive while its owner is being called.
class Dispatch {
 public:
  explicit Dispatch(NetSocket* s) : s_(s) { s_->dispatching++; }
  // The count allows nested dispatches: the object goes when the outermost one ends, and only if
  // net_close marked it closed meanwhile. Code after a callback can therefore still read
  // s->closed.
  ~Dispatch() {
    if (--s_->dispatching == 0 && s_->closed) free_socket_object(s_);
  }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

 private:
  NetSocket* s_;
};

int plug_closing(NetSocket* s, const char* error, int code) {
  return s->plug->ops->closing(s->plug, error, code, 0);
}

int plug_receive(NetSocket* s, int urgent, const char* data, int length) {
  return s->plug->ops->receive(s->plug, urgent, data, length);
}

// The code is cleared before the owner is called, so one failure is reported once. The owner may
// close the socket in that call, so callers return straight afterwards.
int report_send_failure(NetSocket* s) {
  int code = s->failed_code;
  s->failed_code = 0;
  return plug_closing(s, winsock_error_text(code), code);
}

int queued_total(NetSocket* s) {
  return buffer_chain_size(&s->output) + static_cast<int>(s->urgent.size());
}

// Sends until both queues are empty, the system takes no more, or an error occurs. Urgent bytes go
// first. An error is kept in failed_code and not reported from here, because this also runs inside
// the owner's own write call.
void socket_try_send(NetSocket* s) {
  const WinsockApi& ws = winsock();
  while (s->failed_code == 0) {
    const char* data;
    int length;
    bool urgent = !s->urgent.empty();
    if (urgent) {
      data = s->urgent.data();
      length = static_cast<int>(s->urgent.size());
    } else {
      int queued = buffer_chain_size(&s->output);
      if (queued == 0) break;
      void* p;
      buffer_chain_prefix(&s->output, &p, &length);
      data = static_cast<const char*>(p);
      if (length < queued) {
        // Several blocks go out in one call: each call is a system call
        // (under wine a round trip to its server), far dearer per byte than
        // the copy.
        length = queued < kSendGatherSize ? queued : kSendGatherSize;
        // Fetching copies the bytes without removing them. They leave the queue in the consume
        // step below, and only as many as were sent, so a short send loses nothing. With 100000
        // bytes queued in several blocks, one call offers 65536.
        if (s->gather.size() < static_cast<std::size_t>(length)) s->gather.resize(static_cast<std::size_t>(length));
        buffer_chain_fetch(&s->output, s->gather.data(), length);
        data = s->gather.data();
      }
    }
    int sent = ws.p_send(s->handle, data, length, urgent ? kWsMsgOob : 0);
    noise(static_cast<std::uint32_t>(sent));
    if (sent > 0) {
      if (urgent)
        s->urgent.erase(0, static_cast<std::size_t>(sent));
      else
        buffer_chain_consume(&s->output, sent);
      continue;
    }
    int err = sent < 0 ? last_error() : 0;
    // Winsock's own codes start at 10000. Lower ones are handled like a would-block: the data
    // stays queued until a connect or write event sets writable again.
    if (sent < 0 && (err < 10000 || err == kWsaEwouldblock)) {
      s->writable = false;
      return;
    }
    // A connection that was reset or aborted shows itself through the next
    // read or close event, with its own error.
    if (sent == 0 || err == kWsaEconnaborted || err == kWsaEconnreset) return;
    s->writable = false;
    // A non-zero code also ends the loop condition, so later writes only queue until
    // handle_socket_event has reported the failure.
    s->failed_code = err;
    return;
  }
}

// --- the three operation tables -------------------------------------------

NetSocket* as_net(Socket* s) { return static_cast<NetSocket*>(s); }

Plug* net_set_plug(Socket* sock, Plug* plug) {
  NetSocket* s = as_net(sock);
  Plug* previous = s->plug;
  // A null plug changes nothing and just reads the current one.
  if (plug) s->plug = plug;
  return previous;
}

// The order matters: the socket leaves the tree while its handle is still the sort key, then the
// session stops watching the handle, then the handle is closed. Inside a callback the object is
// only marked, and Dispatch frees it later; a second close in that time returns at once.
void net_close(Socket* sock) {
  NetSocket* s = as_net(sock);
  if (s->closed) return;
  tree_remove(s);
  if (s->handle != kInvalidSocket) {
    if (s->selected) session_select_socket(s->plug ? s->plug->session : nullptr, s, 0);
    s->selected = false;
    if (winsock().p_closesocket) winsock().p_closesocket(s->handle);
    s->handle = kInvalidSocket;
  }
  if (s->dispatching > 0) {
    s->closed = true;
    return;
  }
  free_socket_object(s);
}

int net_write(Socket* sock, const char* data, int length) {
  NetSocket* s = as_net(sock);
  if (length > 0) buffer_chain_add(&s->output, data, length);
  // Data is queued before sending is tried, so the order of earlier writes is kept. The result is
  // what remains queued, and 0 means the system took everything.
  if (s->writable && !s->held) socket_try_send(s);
  return buffer_chain_size(&s->output);
}

int net_write_urgent(Socket* sock, const char* data, int length) {
  NetSocket* s = as_net(sock);
  // Urgent data overtakes whatever normal data is still waiting.
  buffer_chain_clear(&s->output);
  // Replaces urgent bytes that were still unsent instead of adding to them; a negative length
  // counts as empty.
  s->urgent.assign(data, length > 0 ? static_cast<std::size_t>(length) : 0);
  if (s->writable) socket_try_send(s);
  return static_cast<int>(s->urgent.size());
}

void net_flush(Socket*) {}

void* net_set_private(Socket* sock, void* word) {
  as_net(sock)->private_word = word;
  return word;
}

void* net_get_private(Socket* sock) { return as_net(sock)->private_word; }

void net_set_frozen(Socket* sock, int frozen) {
  NetSocket* s = as_net(sock);
  bool f = frozen != 0;
  // Repeating the current state must not go on, or a second freeze would clear frozen_readable and
  // the swallowed read event would be lost.
  if (s->frozen == f) return;
  s->frozen = f;
  if (!f && s->frozen_readable && s->handle != kInvalidSocket) {
    // A read event was swallowed while frozen; peeking one byte makes the
    // library signal it again.
    char c;
    winsock().p_recv(s->handle, &c, 1, kWsMsgPeek);
  }
  s->frozen_readable = false;
}

const char* net_socket_error(Socket* sock) { return as_net(sock)->error; }

// The three tables hold the same functions, but their addresses matter: socket_handle accepts a
// socket only if its ops pointer is one of them. A further table has to be added there too.
const SocketOps kClientOps = {net_set_plug,    net_close,      net_write,       net_write_urgent, net_flush,
                              net_set_private, net_get_private, net_set_frozen, net_socket_error};
const SocketOps kListenerOps = {net_set_plug,    net_close,       net_write,      net_write_urgent, net_flush,
                                net_set_private, net_get_private, net_set_frozen, net_socket_error};
const SocketOps kAcceptedOps = {net_set_plug,    net_close,       net_write,      net_write_urgent, net_flush,
                                net_set_private, net_get_private, net_set_frozen, net_socket_error};

NetSocket* new_socket(const SocketOps* ops, Plug* plug) {
  NetSocket* s = new NetSocket;
  s->ops = ops;
  s->plug = plug;
  buffer_chain_init(&s->output);
  return s;
}

// selected is set only when the session accepted the socket, so net_close withdraws nothing that
// was not registered.
void tell_session(NetSocket* s) {
  const char* error = session_select_socket(s->plug ? s->plug->session : nullptr, s, 1);
  if (error)
    s->error = error;
  else
    s->selected = true;
}

// Expects g_lock to be held. The extra 4 skips the family and port in front of the IPv4 address of
// a socket address; both sides are compared in network order.
bool interface_has(std::uint32_t ipv4_network) {
  for (int i = 0; i < g_interface_count; i++) {
    std::uint32_t a;
    std::memcpy(&a, g_interfaces + i * kWsInterfaceEntrySize + kWsInterfaceOffsetAddress + 4, 4);
    if (a == ipv4_network) return true;
  }
  return false;
}

// Runs with g_lock held. A datagram socket is opened just to carry the request and closed again.
// If something fails the count stays at 0, so the next call of is_local_address asks again.
void query_interfaces() {
  const WinsockApi& ws = winsock();
  if (!ws.p_WSAIoctl || !ws.p_socket) return;
  WinSocket s = ws.p_socket(kWsAfInet, kWsSockDgram, 0);
  if (s == kInvalidSocket) return;
  std::uint32_t returned = 0;
  if (ws.p_WSAIoctl(s, kWsSioGetInterfaceList, nullptr, 0, g_interfaces, kInterfaceBufferSize, &returned,
                    nullptr, nullptr) == 0) {
    int n = static_cast<int>(returned / kWsInterfaceEntrySize);
    // The count is capped so that interface_has walks at most 16 entries.
    g_interface_count = n > kMaxInterfaces ? kMaxInterfaces : n;
  }
  ws.p_closesocket(s);
}

}  // namespace

// --- process state ------------------------------------------------------------

void net_process_state_start() {
  std::lock_guard<std::mutex> lock(g_lock);
  // A second start keeps the existing tree and its sockets but still empties the interface cache.
  if (!g_tree) g_tree = sorted_tree_new(socket_compare);
  g_interface_count = 0;
}

void net_process_state_stop() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_tree) return;
  // Taking the first element out until none is left also keeps the order right: a handle is
  // overwritten only after its socket has left the tree.
  while (NetSocket* s = static_cast<NetSocket*>(sorted_tree_delete_at(g_tree, 0))) {
    if (winsock().p_closesocket) winsock().p_closesocket(s->handle);
    s->handle = kInvalidSocket;
    s->in_tree = false;
    s->selected = false;
  }
  sorted_tree_free(g_tree);
  g_tree = nullptr;
  g_interface_count = 0;
}

int net_socket_count() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_tree ? sorted_tree_count(g_tree) : 0;
}

void net_set_event_noise_hook(EventNoiseHook hook) { g_noise.store(hook); }

// Finds the session's socket with the lowest handle by walking the tree upwards. The cursor is a
// handle and not a pointer, so next_socket can go on even if that socket has been closed in
// between.
WinSocket first_socket(void* session, WinSocket* cursor) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_tree) return kInvalidSocket;
  NetSocket* s = static_cast<NetSocket*>(sorted_tree_find_relative(g_tree, nullptr, nullptr, REL_GT, nullptr));
  while (s && !(s->plug && s->plug->session == session)) {
    WinSocket key = s->handle;
    s = static_cast<NetSocket*>(sorted_tree_find_relative(g_tree, &key, socket_compare_key, REL_GT, nullptr));
  }
  if (!s) return kInvalidSocket;
  if (cursor) *cursor = s->handle;
  return s->handle;
}

WinSocket next_socket(void* session, WinSocket* cursor) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!g_tree || !cursor) return kInvalidSocket;
  // The search takes handles strictly greater than the cursor, so the cursor's own socket need not
  // exist any more. At the end of the walk the cursor keeps its last value.
  WinSocket key = *cursor;
  NetSocket* s;
  do {
    s = static_cast<NetSocket*>(sorted_tree_find_relative(g_tree, &key, socket_compare_key, REL_GT, nullptr));
    if (s) key = s->handle;
  } while (s && !(s->plug && s->plug->session == session));
  if (!s) return kInvalidSocket;
  *cursor = s->handle;
  return s->handle;
}

WinSocket socket_handle(Socket* s) {
  if (!s) return kInvalidSocket;
  // A Socket with another operation table is not a NetSocket, so it must be turned away before the
  // cast.
  if (s->ops != &kClientOps && s->ops != &kListenerOps && s->ops != &kAcceptedOps) return kInvalidSocket;
  return as_net(s)->handle;
}

WinSocket net_socket_handle(const NetSocket* s) { return s ? s->handle : kInvalidSocket; }

// --- addresses -----------------------------------------------------------------

NetAddress* lookup_host(const char* host, char** canonical) {
  const WinsockApi& ws = winsock();
  NetAddress* a = new NetAddress{};
  // Numeric addresses are recognised first and need no resolver. Both this path and the resolver
  // path below turn the network-order result into the host order that NetAddress keeps.
  std::uint32_t ip = ws.p_inet_addr ? ws.p_inet_addr(host) : kWsInaddrNone;
  if (ip != kWsInaddrNone) {
    a->kind = kAddressKindIpv4;
    a->ipv4 = to_host(ip);
    std::string text(host);
    if (text.size() > 8191) text.resize(8191);
    *canonical = dup_string(text.c_str());
    return a;
  }
  WsHostEnt* h = ws.p_gethostbyname ? ws.p_gethostbyname(host) : nullptr;
  // Takes the first IPv4 address and ignores the others; entries of another length cannot be
  // copied into the 4-byte field.
  if (h && h->addr_list && h->addr_list[0] && h->length == 4) {
    std::uint32_t first;
    std::memcpy(&first, h->addr_list[0], 4);
    a->kind = kAddressKindIpv4;
    a->ipv4 = to_host(first);
    *canonical = dup_string(h->name ? h->name : host);
    return a;
  }
  // An answer without a usable address leaves no error code behind, so one is supplied here. The
  // texts below are literals, which is why address_free does not release them.
  int err = h ? kWsaNoData : last_error();
  switch (err) {
    case 10050: a->error = "Network is down"; break;
    case 11001: a->error = "Host does not exist"; break;
    case 11002: a->error = "Host not found"; break;
    case 11003: a->error = "getaddrinfo: A nonrecoverable error occurred"; break;
    case 11004: a->error = "getaddrinfo: Valid name, no data record of requested type"; break;
    case 10036:
      a->error =
          "getaddrinfo: A blocking Windows Sockets 1.1 call is in progress, or the service provider is still "
          "processing a callback function";
      break;
    case 10014: a->error = "getaddrinfo: The name parameter is not a valid part of the user address space"; break;
    case 10004:
      a->error = "getaddrinfo: A blocking Windows Socket 1.1 call was canceled through WSACancelBlockingCall";
      break;
    case 10093: a->error = "getaddrinfo: A successful WSAStartup call must occur before using this function"; break;
    default: a->error = "gethostbyname: unknown error"; break;
  }
  *canonical = dup_string("");
  return a;
}

NetAddress* make_unresolved_address(const char* host) {
  NetAddress* a = new NetAddress{};
  a->kind = kAddressKindName;
  std::size_t n = std::strlen(host);
  // The limit excludes the terminator, and the copy below moves n + 1 bytes to include it. A
  // longer name gives an address with an error and an empty hostname.
  if (n > static_cast<std::size_t>(kMaxHostNameLength)) {
    a->error = "Host name too long";
    return a;
  }
  std::memcpy(a->hostname, host, n + 1);
  return a;
}

const char* address_error(const NetAddress* a) { return a->error; }

void address_free(NetAddress* a) { delete a; }

void address_to_string(const NetAddress* a, char* buffer, int size) {
  if (size <= 0) return;
  if (a->kind == kAddressKindIpv4) {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%u.%u.%u.%u", (a->ipv4 >> 24) & 255u,
                  (a->ipv4 >> 16) & 255u, (a->ipv4 >> 8) & 255u, a->ipv4 & 255u);
  } else {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", a->hostname);
  }
}

int address_type(const NetAddress* a) {
  return a->kind == kAddressKindIpv4 ? kAddressTypeIpv4 : kAddressTypeName;
}

void address_ipv4(const NetAddress* a, std::uint32_t* out) {
  // For a name address the output is left untouched, so the caller has to check address_type or
  // set a default.
  if (a->kind == kAddressKindIpv4) *out = to_network(a->ipv4);
}

bool is_localhost_name(const char* name) { return std::strcmp(name, "localhost") == 0; }

bool is_local_address(std::uint32_t ipv4_network) {
  // The whole 127.x.x.x block counts as local without a query. Other addresses are compared with
  // the interface list, which is fetched on first need and then kept until the network state is
  // started or stopped.
  if ((to_host(ipv4_network) >> 24) == 127) return true;
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_interface_count == 0) query_interfaces();
  return interface_has(ipv4_network);
}

bool address_is_local(const NetAddress* a) {
  return a->kind == kAddressKindIpv4 && is_local_address(to_network(a->ipv4));
}

int lookup_service_port(const char* service) {
  const WinsockApi& ws = winsock();
  if (!ws.p_getservbyname) return 0;
  WsServEnt* e = ws.p_getservbyname(service, nullptr);
  if (!e) return 0;
  unsigned char b[2];
  // The port comes back in network order, so it is put together from its two bytes: 00 16 gives
  // 22. A result of 0 means the service is unknown.
  std::memcpy(b, &e->port, 2);
  return (b[0] << 8) | b[1];
}

NetAddress* x11_unix_address(const char*) {
  NetAddress* a = new NetAddress{};
  a->error = "unix sockets not supported on this platform";
  return a;
}

// --- sockets -------------------------------------------------------------------

// Sockets asked for while no socket library is loaded fail with this
// instead of calling through an empty table.
const char* const kNotStarted = "Network error: A successful WSAStartup call must occur before using this function";

// A socket its session reads on its own thread stays blocking, and a
// blocking connect to a host that never answers waits for the system's own
// time-out (minutes): such a socket connects without blocking, within
// kConnectBoundMs, and the session's abort ends the wait. A socket the
// session watches with network events (already non-blocking: it cannot be
// made blocking again) is left to those events. False with s->error set
// when the connection failed; s->writable once connected.
constexpr int kConnectBoundMs = 30000;
// The code has its top bit set and does not fit a positive 32-bit integer, hence the cast.
constexpr std::int32_t kWsFionbio = static_cast<std::int32_t>(0x8004667e);
constexpr int kWsaEalready = 10037;
constexpr int kWsaEisconn = 10056;

bool connect_blocking_bounded(NetSocket* s, const WsSockAddrIn& remote) {
  const WinsockApi& ws = winsock();
  // True with s->writable still false means that nothing was tried here; open_tcp_socket then
  // makes the ordinary connect call itself.
  if (!ws.p_ioctlsocket || !ws.p_select || !ws.p_connect) return true;
  const WinSocket h = s->handle;
  std::uint32_t mode = 0;
  // Also serves as the test of who drives the socket: Winsock refuses to make a socket blocking
  // while network events are selected on it.
  if (ws.p_ioctlsocket(h, kWsFionbio, &mode) != 0) return true;  // event-driven: not ours to wait for
  mode = 1;
  if (ws.p_ioctlsocket(h, kWsFionbio, &mode) != 0) return true;
  const WsSockAddr* to = reinterpret_cast<const WsSockAddr*>(&remote);
  int err = 0;
  if (ws.p_connect(h, to, sizeof remote) != 0) {
    err = last_error();
    if (err == kWsaEwouldblock || err == kWsaEalready) err = kWsaEwouldblock;
  }
  void* session = s->plug ? s->plug->session : nullptr;
  const int kSliceMs = 250;
  // Waits in slices of 250 ms so that an abort is noticed quickly. Only slices that run out count
  // towards the bound: 30000 / 250 gives 120 of them before the time-out.
  for (int waited = 0; err == kWsaEwouldblock;) {
    if (session_aborted(session)) {
      s->error = "Connection aborted";
      break;
    }
    if (waited >= kConnectBoundMs) {
      s->error = winsock_error_text(kWsaEtimedout);
      break;
    }
    // Select overwrites the sets it is given, so they are filled again for each slice. A
    // successful connect shows in the write set, a failed one in the error set.
    WsFdSet writable, failed;
    std::memset(&writable, 0, sizeof writable);
    std::memset(&failed, 0, sizeof failed);
    writable.count = failed.count = 1;
    writable.sockets[0] = failed.sockets[0] = h;
    WsTimeVal tv;
    tv.sec = 0;
    tv.usec = kSliceMs * 1000;
    const int r = ws.p_select(1, nullptr, &writable, &failed, &tv);
    if (r < 0) {
      err = last_error();
      break;
    }
    if (r == 0) {
      waited += kSliceMs;
      continue;
    }
    // Done either way: a second connect tells how.
    err = ws.p_connect(h, to, sizeof remote) == 0 ? 0 : last_error();
    // Already connected is how the second call reports that the first attempt succeeded.
    if (err == kWsaEisconn) err = 0;
    // A failed attempt: the second connect does not always say how (Wine
    // answers "connection abort"), and a closed port is what fails at once.
    if (failed.count > 0 && (err == kWsaEwouldblock || err == kWsaEalready || err == kWsaEinval ||
                             err == kWsaEconnaborted))
      err = kWsaEconnrefused;
    else if (err == kWsaEwouldblock || err == kWsaEalready || err == kWsaEinval)
      err = kWsaEwouldblock;
  }
  // An abort or time-out has set its own text while err still says would-block, so that text must
  // not be replaced.
  if (!s->error && err != 0) s->error = winsock_error_text(err);
  if (s->error) return false;
  // Back to blocking mode, which the session's own thread expects for its reads.
  mode = 0;
  ws.p_ioctlsocket(h, kWsFionbio, &mode);
  s->writable = true;
  return true;
}

// Returns a socket even on failure, and the caller checks its error and closes it. The address is
// freed only on success; after an error it still belongs to the caller.
Socket* open_tcp_socket(NetAddress* address, int port, bool privileged, bool oob_inline, bool no_delay,
                        Plug* plug) {
  const WinsockApi& ws = winsock();
  NetSocket* s = new_socket(&kClientOps, plug);
  s->oob_inline = oob_inline;
  if (!ws.p_socket) {
    s->error = kNotStarted;
    return s;
  }
  // Unresolved names cannot be connected to here; the code is Winsock's for an unsupported address
  // family.
  if (address->kind != kAddressKindIpv4) {
    s->error = winsock_error_text(10047);
    return s;
  }
  WinSocket h = ws.p_socket(kWsAfInet, kWsSockStream, 0);
  if (h == kInvalidSocket) {
    s->error = winsock_error_text(last_error());
    return s;
  }
  s->handle = h;
  if (oob_inline) set_option(h, kWsSolSocket, kWsSoOobInline);
  if (no_delay) set_option(h, kWsIpprotoTcp, kWsTcpNoDelay);

  // A privileged connection tries local ports from 1023 downwards, moving on only when a port is
  // in use, and gives up after port 1. Port 0 leaves the choice to the system.
  int local_port = privileged ? 1023 : 0;
  for (;;) {
    WsSockAddrIn local{};
    local.family = kWsAfInet;
    local.port = port_to_network(local_port);
    local.addr.addr = kWsInaddrAny;
    if (ws.p_bind(h, reinterpret_cast<const WsSockAddr*>(&local), sizeof local) == 0) break;
    int err = last_error();
    if (err == kWsaEaddrinuse && privileged && local_port > 1) {
      local_port--;
      continue;
    }
    s->error = winsock_error_text(err);
    return s;
  }

  // Registered before connecting, so that the session is already watching when the connect event
  // comes. This also settles whether the socket is event-driven, which connect_blocking_bounded
  // tests.
  tell_session(s);
  if (s->error) return s;

  WsSockAddrIn remote{};
  remote.family = kWsAfInet;
  remote.port = port_to_network(port);
  remote.addr.addr = to_network(address->ipv4);
  if (!connect_blocking_bounded(s, remote)) return s;
  if (s->writable) {
    // Connected (a socket its session reads on its own thread).
  } else if (ws.p_connect(h, reinterpret_cast<const WsSockAddr*>(&remote), sizeof remote) == 0) {
    s->writable = true;
  } else {
    int err = last_error();
    // Would-block means the connection is under way: writable stays false, writes are queued, and
    // the connect event sends them.
    if (err != kWsaEwouldblock) {
      s->error = winsock_error_text(err);
      return s;
    }
  }
  // Added only once no error is left, so a failed socket is not reachable by its handle.
  tree_add(s);
  address_free(address);
  return s;
}

Socket* open_tcp_listener(const char* local_address, int port, Plug* plug, bool local_only) {
  const WinsockApi& ws = winsock();
  NetSocket* s = new_socket(&kListenerOps, plug);
  s->local_only = local_only;
  if (!ws.p_socket) {
    s->error = kNotStarted;
    return s;
  }
  WinSocket h = ws.p_socket(kWsAfInet, kWsSockStream, 0);
  if (h == kInvalidSocket) {
    s->error = winsock_error_text(last_error());
    return s;
  }
  s->handle = h;
  set_option(h, kWsSolSocket, kWsSoReuseAddr);

  WsSockAddrIn local{};
  local.family = kWsAfInet;
  local.port = port_to_network(port);
  std::uint32_t given = local_address ? ws.p_inet_addr(local_address) : kWsInaddrNone;
  if (local_address && given != kWsInaddrNone) {
    local.addr.addr = given;
    // An explicit address overrides the caller's flag: a 127.x.x.x address accepts local peers
    // only, another one lifts that limit.
    s->local_only = (to_host(given) >> 24) == 127;
  } else {
    // A local_address that does not parse ends here too and is handled as if none had been given.
    local.addr.addr = local_only ? to_network(0x7f000001u) : kWsInaddrAny;
  }
  if (ws.p_bind(h, reinterpret_cast<const WsSockAddr*>(&local), sizeof local) != 0) {
    s->error = winsock_error_text(last_error());
    return s;
  }
  if (ws.p_listen(h, 0x7fffffff) != 0) {
    ws.p_closesocket(h);
    s->handle = kInvalidSocket;
    s->error = "Unknown network error";
    return s;
  }
  tell_session(s);
  if (s->error) return s;
  tree_add(s);
  return s;
}

Socket* register_accepted_socket(WinSocket handle, Plug* plug) {
  NetSocket* s = new_socket(&kAcceptedOps, plug);
  // The connection exists already, so output can go out at once. Reading starts frozen: the owner
  // has to unfreeze the socket, and a read event that comes earlier is remembered.
  s->writable = true;
  s->frozen = true;
  s->handle = handle;
  if (handle == kInvalidSocket) {
    s->error = winsock_error_text(last_error());
    return s;
  }
  tell_session(s);
  if (s->error) return s;
  tree_add(s);
  return s;
}

void socket_hold_output(WinSocket handle, bool hold) {
  NetSocket* s = tree_find(handle);
  if (!s) return;
  s->held = hold;
  // Releasing the hold sends the gathered writes together, in as few calls as the gather size
  // allows. A failure here is kept and reported at the socket's next event.
  if (!hold && s->writable) socket_try_send(s);
}

bool socket_set_receive_timeout(WinSocket handle, int ms) {
  NetSocket* s = tree_find(handle);
  if (!s || !winsock().p_setsockopt) return false;
  // SOL_SOCKET and SO_RCVTIMEO; the value is a 32-bit count of milliseconds.
  std::uint32_t value = ms > 0 ? static_cast<std::uint32_t>(ms) : 0;
  if (winsock().p_setsockopt(handle, 0xffff, 0x1006, reinterpret_cast<const char*>(&value), sizeof value) != 0)
    return false;
  // Set only after the option took effect. It makes the read case treat a time-out as nothing to
  // read instead of a lost connection. An ms of 0 or less removes the bound.
  s->receive_timeout = ms > 0;
  return true;
}

std::uint64_t socket_received_bytes(WinSocket handle) {
  // Counts what read events delivered; an unknown handle gives 0.
  NetSocket* s = tree_find(handle);
  return s ? s->received : 0;
}

// --- event dispatch --------------------------------------------------------------

int handle_socket_event(WinSocket handle, std::uint32_t word) {
  if (handle == 0) return 1;
  NetSocket* s = tree_find(handle);
  if (!s) return 1;
  // From here on a callback may close the socket. The object stays until this function returns,
  // though its handle may already be invalid.
  Dispatch keep(s);
  const WinsockApi& ws = winsock();
  // The low 16 bits hold the event code and the high 16 bits an error. For example, 0x274d0010 is
  // a connect event (16) with error 10061, connection refused.
  int code = static_cast<int>(word & 0xffffu);
  int err = static_cast<int>(word >> 16);
  if (err) return plug_closing(s, winsock_error_text(err), err);
  noise(word);
  // A failure kept from an earlier write is reported now, before the event itself is handled.
  if (s->failed_code) return report_send_failure(s);

  char buffer[kReceiveBufferSize];
  switch (code) {
    case kFdConnect: {
      s->writable = true;
      // Whatever the owner wrote while the connection was under way goes
      // now, not only when the library also signals that it can write.
      int before = queued_total(s);
      if (before > 0) {
        socket_try_send(s);
        if (s->failed_code) return report_send_failure(s);
        int after = queued_total(s);
        if (after < before) s->plug->ops->sent(s->plug, after);
      }
      return 1;
    }
    case kFdRead: {
      if (s->frozen) {
        // Nothing is read, so the data stays in the system's buffer and the peer is slowed down by
        // TCP's own flow control.
        s->frozen_readable = true;
        return 1;
      }
      // With in-line urgent data, the owner gets urgent = 1 for bytes that lie before the mark and
      // 0 otherwise. If the query fails the data counts as normal.
      bool at_mark = true;
      if (s->oob_inline) {
        std::uint32_t arg = 0;
        if (ws.p_ioctlsocket(s->handle, kWsSiocAtMark, &arg) == 0) at_mark = arg != 0;
      }
      int n = ws.p_recv(s->handle, buffer, kReceiveBufferSize, 0);
      noise(static_cast<std::uint32_t>(n));
      if (n < 0) {
        int e = last_error();
        if (e == kWsaEwouldblock) return 1;
        // The bound the owner gave the wait passed with nothing to read.
        if (e == kWsaEtimedout && s->receive_timeout) return 1;
        return plug_closing(s, winsock_error_text(e), e);
      }
      // Zero bytes is the peer's orderly close, passed on with a null error.
      if (n == 0) return plug_closing(s, nullptr, 0);
      s->received += static_cast<std::uint64_t>(n);
      return plug_receive(s, at_mark ? 0 : 1, buffer, n);
    }
    case kFdOob: {
      int n = ws.p_recv(s->handle, buffer, kReceiveBufferSize, kWsMsgOob);
      noise(static_cast<std::uint32_t>(n));
      // The value 2 tells the owner that these bytes were read out of band, unlike the 0 or 1 of
      // the normal stream.
      if (n > 0) return plug_receive(s, 2, buffer, n);
      if (n == 0) return plug_closing(s, "Internal networking trouble", 0);
      int e = last_error();
      if (e == kWsaEwouldblock) return 1;
      return plug_closing(s, winsock_error_text(e), e);
    }
    case kFdWrite: {
      s->writable = true;
      int before = queued_total(s);
      socket_try_send(s);
      if (s->failed_code) return report_send_failure(s);
      int after = queued_total(s);
      // The owner hears of the backlog only when it has shrunk; the total includes urgent bytes.
      if (after < before) s->plug->ops->sent(s->plug, after);
      return 1;
    }
    case kFdClose: {
      // Everything the peer sent before closing is delivered first.
      int result = 1;
      for (;;) {
        int n = ws.p_recv(s->handle, buffer, kReceiveBufferSize, 0);
        if (n > 0) {
          if (!plug_receive(s, 0, buffer, n)) result = 0;
          // The owner may have closed the socket while handling the data. Its handle is then
          // invalid and its plug must not be called again.
          if (s->closed) return result;
          continue;
        }
        if (n < 0) {
          int e = last_error();
          // Nothing more to read now: the peer has still closed.
          if (e != kWsaEwouldblock) return plug_closing(s, winsock_error_text(e), e);
        }
        // Reached on an orderly end as well as when nothing is left to read; both close without an
        // error text. A 0 from an earlier receive call is kept in the result.
        if (!plug_closing(s, nullptr, 0)) result = 0;
        return result;
      }
    }
    case kFdAccept: {
      WsSockAddrIn peer{};
      int length = sizeof peer;
      WinSocket t = ws.p_accept(s->handle, reinterpret_cast<WsSockAddr*>(&peer), &length);
      if (t == kInvalidSocket) {
        int e = last_error();
        // The connection went away before it could be taken: nothing to do.
        if (e == kWsaTryAgain || e == kWsaEwouldblock || e == kWsaEconnreset) return 1;
        return plug_closing(s, winsock_error_text(e), e);
      }
      // The peer is checked before the owner hears of it, so a local-only listener drops remote
      // connections without a callback.
      if (s->local_only && !is_local_address(peer.addr.addr)) {
        ws.p_closesocket(t);
        return 1;
      }
      // A non-zero answer from accepting means refusal, and the handle is closed here, as it is
      // when the owner has no such operation. After a 0 the handle is the owner's, who can pass it
      // to register_accepted_socket.
      if (!s->plug->ops->accepting || s->plug->ops->accepting(s->plug, t)) ws.p_closesocket(t);
      return 1;
    }
    default:
      return 1;
  }
}
