// The network layer: addresses, TCP connections and listeners over the
// WinSock binding, and the dispatch of network events to socket owners.
//
// An owner uses a socket through its SocketOps table (sk_* below) and is
// called back through its own PlugOps table. Every socket belongs to the
// session named by its plug; the session is told of each socket that is
// created or closed (session_select_socket, which passes the NetSocket; its
// handle is net_socket_handle) and feeds the socket's
// network events back through handle_socket_event, in either of two modes:
//   - event selection: the session associates each socket with an event
//     object (socket_event_select, which also makes the socket non-blocking),
//     waits on it, and dispatches the words from socket_take_events;
//   - blocking: the session leaves the socket blocking, waits until it is
//     readable (socket_wait_readable) and dispatches a read event (kFdRead);
//     or it dispatches the read event at once, whose receive call then
//     waits for the data.
#pragma once

#include <cstdint>

#include "net/winsock.h"

struct Plug;
struct Socket;
struct NetSocket;

// Calls from a socket to its owner. An owner that never listens leaves
// `accepting` null.
struct PlugOps {
  // The connection ended: error null and code 0 when the peer closed it,
  // else the error text and code. The layer always passes calling_back 0.
  int (*closing)(Plug* plug, const char* error, int code, int calling_back);
  // Data arrived. urgent: 0 normal data, 1 data before the out-of-band mark,
  // 2 out-of-band data.
  int (*receive)(Plug* plug, int urgent, const char* data, int length);
  // The output queue shrank to `backlog` bytes.
  void (*sent)(Plug* plug, int backlog);
  // A listener has a new connection: 0 keeps it (the owner then wraps the
  // handle with register_accepted_socket), non-zero refuses it.
  int (*accepting)(Plug* plug, WinSocket handle);
};

// An owner's object begins with these two words.
struct Plug {
  const PlugOps* ops;
  void* session;  // the front-end handle of the session that owns the socket
};

// Operations on a socket, the same for every kind (direct TCP connection,
// listener, accepted connection, proxied connection).
struct SocketOps {
  Plug* (*set_plug)(Socket* s, Plug* plug);  // null leaves the plug; returns the previous one
  void (*close)(Socket* s);
  int (*write)(Socket* s, const char* data, int length);         // -> bytes still queued
  int (*write_urgent)(Socket* s, const char* data, int length);  // -> urgent bytes unsent
  void (*flush)(Socket* s);
  void* (*set_private)(Socket* s, void* word);
  void* (*get_private)(Socket* s);
  void (*set_frozen)(Socket* s, int frozen);
  const char* (*error)(Socket* s);  // creation error text, or null
};

struct Socket {
  const SocketOps* ops;
};

inline Plug* sk_set_plug(Socket* s, Plug* p) { return s->ops->set_plug(s, p); }
inline void sk_close(Socket* s) { s->ops->close(s); }
inline int sk_write(Socket* s, const char* d, int n) { return s->ops->write(s, d, n); }
inline int sk_write_urgent(Socket* s, const char* d, int n) { return s->ops->write_urgent(s, d, n); }
inline void sk_flush(Socket* s) { s->ops->flush(s); }
inline void* sk_set_private(Socket* s, void* w) { return s->ops->set_private(s, w); }
inline void* sk_get_private(Socket* s) { return s->ops->get_private(s); }
inline void sk_set_frozen(Socket* s, int f) { s->ops->set_frozen(s, f); }
inline const char* sk_socket_error(Socket* s) { return s->ops->error(s); }

// ---------------------------------------------------------------------------
// Addresses

enum : int {
  kAddressKindName = 0,  // an unresolved name, kept for a proxy to resolve
  kAddressKindIpv4 = 2,  // the WinSock AF_INET value
};
enum : int {  // address_type results
  kAddressTypeIpv4 = 0,
  kAddressTypeIpv6 = 1,  // never produced here
  kAddressTypeName = 2,
};
constexpr int kMaxHostNameLength = 511;

struct NetAddress {
  const char* error;  // null when usable
  int kind;
  std::uint32_t ipv4;  // host byte order
  char hostname[kMaxHostNameLength + 1];
};

// Resolves a host name (a dotted quad is taken as it is). Never null; a
// failure is in the record's error. *canonical always receives a new string
// (empty after a failure), freed by the caller with safe_free.
NetAddress* lookup_host(const char* host, char** canonical);
// A record holding a name for a proxy to resolve. A name longer than
// kMaxHostNameLength is refused (the record's error says so), never cut.
NetAddress* make_unresolved_address(const char* host);
const char* address_error(const NetAddress* a);
void address_free(NetAddress* a);
// Dotted quad or the unresolved name; at most size-1 characters, terminated.
void address_to_string(const NetAddress* a, char* buffer, int size);
int address_type(const NetAddress* a);
// Writes the IPv4 address in network byte order; leaves *out for a name.
void address_ipv4(const NetAddress* a, std::uint32_t* out);
bool is_localhost_name(const char* name);
// 127.0.0.0/8 or an address of this machine's interfaces (network order).
bool is_local_address(std::uint32_t ipv4_network_order);
bool address_is_local(const NetAddress* a);
// The TCP port of a service name (host order), 0 when unknown.
int lookup_service_port(const char* service);
// Unix-domain X displays cannot be reached on this platform: the record's
// error says so.
NetAddress* x11_unix_address(const char* display);

// ---------------------------------------------------------------------------
// Sockets

// An outgoing TCP connection. When the returned socket reports no error it
// owns `address` (and has freed it); when it reports an error the caller
// keeps the address. Never null.
Socket* open_tcp_socket(NetAddress* address, int port, bool privileged, bool oob_inline, bool no_delay,
                        Plug* plug);
// A listening socket (local address text or null). Never null.
Socket* open_tcp_listener(const char* local_address, int port, Plug* plug, bool local_only);
// Wraps a connection that an accepting plug kept. The socket starts frozen.
Socket* register_accepted_socket(WinSocket handle, Plug* plug);

// Dispatches one network event (code in the low 16 bits, WinSock error in the
// high 16 bits). The result is what the owner's callback answered (0 when the
// connection is to be considered ended), 1 when no owner was called.
int handle_socket_event(WinSocket handle, std::uint32_t event_word);

// Holds back a socket's output: while held, writes only queue their bytes.
// A session that drives a blocking socket from its own thread holds it
// between its waits, so that what one turn of its work writes (many small
// packets) leaves in one send call: under wine each call costs several
// round trips to the wine server. Releasing sends what is queued; a send
// failure is reported at the socket's next event, as for any write. An
// unknown handle is ignored.
void socket_hold_output(WinSocket handle, bool hold);

// Bounds each blocking receive of a socket to ms milliseconds (0: no
// bound), so that a session that reads a blocking socket on its own thread
// regains control while the peer sends nothing: a receive that times out
// delivers nothing and is no error. True when the system took the bound.
// An unknown handle is ignored (false).
bool socket_set_receive_timeout(WinSocket handle, int ms);
// Bytes received on a socket so far (0 for an unknown handle).
std::uint64_t socket_received_bytes(WinSocket handle);

// Enumerates the handles of a session's sockets in handle order. The cursor
// holds the last handle returned, so that sockets opened or closed by other
// threads in between never make the walk skip or repeat one. The result is
// kInvalidSocket when there is none left.
WinSocket first_socket(void* session, WinSocket* cursor);
WinSocket next_socket(void* session, WinSocket* cursor);

// The WinSock handle under a socket made by this layer (kInvalidSocket for
// other kinds and for sockets whose creation failed). The second form serves
// the session's socket-selection entry, which is handed the NetSocket.
WinSocket socket_handle(Socket* s);
WinSocket net_socket_handle(const NetSocket* s);

// Every socket event word, send result and receive result is offered to the
// entropy collector (collect_event_noise unless another is installed here;
// null feeds nothing).
using EventNoiseHook = void (*)(std::uint32_t value);
void net_set_event_noise_hook(EventNoiseHook hook);
