// The socket library binding: the WinSock entry points that the network layer
// uses, held in one table that is filled at run time.
//
// On Windows the table comes from the WinSock DLL (load_winsock). Elsewhere
// the same table can be filled with a scripted fake (unit tests) or with a
// POSIX adapter, so that the socket logic above it is one portable body of
// code. The record types below have the layout of their WinSock namesakes, so
// that the DLL's functions can be called through them directly.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define NET_API __stdcall
#else
#define NET_API
#endif

// A WinSock socket handle (an unsigned pointer-sized number).
using WinSocket = std::uintptr_t;
constexpr WinSocket kInvalidSocket = ~WinSocket(0);

struct WsInAddr {
  std::uint32_t addr;  // network byte order
};

struct WsSockAddr {
  std::uint16_t family;
  char data[14];
};

struct WsSockAddrIn {
  std::int16_t family;
  std::uint16_t port;  // network byte order
  WsInAddr addr;
  char zero[8];
};

struct WsHostEnt {
  char* name;
  char** aliases;
  std::int16_t addrtype;
  std::int16_t length;
  char** addr_list;
};

struct WsServEnt {
  char* name;
  char** aliases;
#if defined(_WIN64)
  char* proto;
  std::int16_t port;
#else
  std::int16_t port;
  char* proto;
#endif
};

constexpr int kWsFdSetSize = 64;
struct WsFdSet {
  std::uint32_t count;
  WinSocket sockets[kWsFdSetSize];
};

struct WsTimeVal {
  std::int32_t sec;
  std::int32_t usec;
};

constexpr int kWsMaxEvents = 10;
struct WsNetworkEvents {
  std::int32_t events;
  std::int32_t errors[kWsMaxEvents];  // indexed by the event's bit number
};

// One interface of the interface list query (76 bytes in the table).
constexpr int kWsInterfaceEntrySize = 76;
constexpr int kWsInterfaceOffsetAddress = 4;  // flags (4), then the address

// Constants of the socket library.
enum : int {
  kWsAfInet = 2,
  kWsSockStream = 1,
  kWsSockDgram = 2,
  kWsIpprotoTcp = 6,
  kWsSolSocket = 0xffff,
  kWsSoReuseAddr = 0x0004,
  kWsSoOobInline = 0x0100,
  kWsTcpNoDelay = 0x0001,
  kWsMsgOob = 0x1,
  kWsMsgPeek = 0x2,
  kWsSocketError = -1,
};
constexpr std::uint32_t kWsInaddrAny = 0;
constexpr std::uint32_t kWsInaddrNone = 0xffffffffu;
constexpr std::int32_t kWsSiocAtMark = 0x40047307;
constexpr std::uint32_t kWsSioGetInterfaceList = 0x4004747F;

// Network event bits (FD_*), their bit numbers, and the error codes that the
// layer tells apart.
enum : int {
  kFdRead = 1,
  kFdWrite = 2,
  kFdOob = 4,
  kFdAccept = 8,
  kFdConnect = 16,
  kFdClose = 32,
  kFdAllEvents = 63,
};
enum : int {
  kWsaEintr = 10004,
  kWsaEfault = 10014,
  kWsaEinval = 10022,
  kWsaEwouldblock = 10035,
  kWsaEnotsock = 10038,
  kWsaEnetdown = 10050,
  kWsaEaddrinuse = 10048,
  kWsaEconnaborted = 10053,
  kWsaEconnreset = 10054,
  kWsaEnobufs = 10055,
  kWsaEnotconn = 10057,
  kWsaEtimedout = 10060,
  kWsaEconnrefused = 10061,
  kWsaNotInitialised = 10093,
  kWsaHostNotFound = 11001,
  kWsaTryAgain = 11002,
  kWsaNoRecovery = 11003,
  kWsaNoData = 11004,
};

// The 26 entry points, in the order in which they are looked up.
struct WinsockApi {
  int(NET_API* p_WSAAsyncSelect)(WinSocket, void* window, std::uint32_t message, std::int32_t events);
  int(NET_API* p_WSAEventSelect)(WinSocket, void* event, std::int32_t events);
  int(NET_API* p_select)(int nfds, WsFdSet* readable, WsFdSet* writable, WsFdSet* failed,
                         const WsTimeVal* timeout);
  int(NET_API* p_WSAGetLastError)();
  int(NET_API* p_WSAEnumNetworkEvents)(WinSocket, void* event, WsNetworkEvents* out);
  int(NET_API* p_WSAStartup)(std::uint16_t version, void* data);
  int(NET_API* p_WSACleanup)();
  int(NET_API* p_closesocket)(WinSocket);
  std::uint32_t(NET_API* p_ntohl)(std::uint32_t);
  std::uint32_t(NET_API* p_htonl)(std::uint32_t);
  std::uint16_t(NET_API* p_htons)(std::uint16_t);
  std::uint16_t(NET_API* p_ntohs)(std::uint16_t);
  WsHostEnt*(NET_API* p_gethostbyname)(const char* name);
  WsServEnt*(NET_API* p_getservbyname)(const char* name, const char* proto);
  std::uint32_t(NET_API* p_inet_addr)(const char* text);
  char*(NET_API* p_inet_ntoa)(WsInAddr);
  int(NET_API* p_connect)(WinSocket, const WsSockAddr*, int length);
  int(NET_API* p_bind)(WinSocket, const WsSockAddr*, int length);
  int(NET_API* p_setsockopt)(WinSocket, int level, int name, const char* value, int length);
  WinSocket(NET_API* p_socket)(int family, int type, int protocol);
  int(NET_API* p_listen)(WinSocket, int backlog);
  int(NET_API* p_send)(WinSocket, const char* data, int length, int flags);
  int(NET_API* p_ioctlsocket)(WinSocket, std::int32_t command, std::uint32_t* argument);
  WinSocket(NET_API* p_accept)(WinSocket, WsSockAddr* address, int* length);
  int(NET_API* p_recv)(WinSocket, char* buffer, int length, int flags);
  int(NET_API* p_WSAIoctl)(WinSocket, std::uint32_t code, void* in, std::uint32_t in_length, void* out,
                           std::uint32_t out_length, std::uint32_t* returned, void* overlapped,
                           void* completion);
};

// The names under which the entry points are looked up, in table order.
extern const char* const kWinsockFunctionNames[26];

// The binding in force (all null while none is loaded).
const WinsockApi& winsock();
bool winsock_loaded();

// Loads the system's socket library (WS2_32.DLL asking for version 2.0, else
// WSOCK32.DLL asking for 1.1) and starts it. Returns null on success, else
// the error text ("Unable to load any WinSock library", "Unable to initialise
// WinSock", "WinSock version is incompatible with %d.%d"), which the caller
// reports as fatal. The text is static and stays valid.
const char* load_winsock();
// Closes every socket still open, stops and releases the library.
void unload_winsock();

// Starts a binding from a ready-made table (what load_winsock does once the
// library is open; unit tests give a scripted table). Returns null or the
// error text as load_winsock does.
const char* winsock_start(const WinsockApi& api, int major, int minor);
// Closes every socket still open, calls WSACleanup and clears the binding.
void winsock_stop();

// The text of a WinSock error code: "Network error: ..." or "Unknown network
// error".
const char* winsock_error_text(int code);

// What the session classes need of the library to drive their sockets, so
// that they never call WinSock themselves:
// - whether event selection is available (false with WSOCK32.DLL);
bool winsock_has_event_select();
// - the last WinSock error of this thread;
int winsock_last_error();
// - associate a socket's network events (mask of kFd* bits, 0 for none) with
//   an event object; 0 on success, else the WinSock error code;
int socket_event_select(WinSocket socket, void* event, int mask);
// - take a socket's recorded network events (resetting the event object) as
//   event words for handle_socket_event, in the order in which they are to
//   be dispatched: connect, read, close, out-of-band, write, accept. Each
//   word holds the event code in its low 16 bits and that event's error code
//   in its high 16 bits. Returns the number of words (0..6) and stores the
//   event mask, or -1 when the query fails;
int socket_take_events(WinSocket socket, void* event, std::uint32_t words[6], int* mask);
// - wait until a (blocking) socket is readable: 1 readable, 0 time-out,
//   -1 failure. A negative time-out waits without limit.
int socket_wait_readable(WinSocket socket, int timeout_ms);
