/*
 * Keeps the process's one table of WinSock entry points and wraps the calls made through it.
 * winsock_start tries a filled table by running its WSAStartup and puts it in force only if the
 * granted version fits; winsock_stop reverses that and leaves the table all null. The socket
 * helpers test the pointer they need first, so outside that span they return a failure value
 * instead of calling through null. The table and its loaded flag are plain globals without a lock.
 */
#include "net/winsock.h"

#include <cstdio>
#include <cstring>

#include "net/net_internal.h"

// Index i goes with the i-th member of WinsockApi, for example 2 with p_select, so a change to
// either list needs the same change in the other.
const char* const kWinsockFunctionNames[26] = {
    "WSAAsyncSelect", "WSAEventSelect", "select",      "WSAGetLastError", "WSAEnumNetworkEvents",
    "WSAStartup",     "WSACleanup",     "closesocket", "ntohl",           "htonl",
    "htons",          "ntohs",          "gethostbyname", "getservbyname", "inet_addr",
    "inet_ntoa",      "connect",        "bind",        "setsockopt",      "socket",
    "listen",         "send",           "ioctlsocket", "accept",          "recv",
    "WSAIoctl",
};

namespace {

WinsockApi g_api{};
bool g_loaded = false;

struct ErrorText {
  int code;
  const char* text;
};

const ErrorText kErrorTexts[] = {
    {10004, "Network error: Interrupted function call"},
    {10013, "Network error: Permission denied"},
    {10014, "Network error: Bad address"},
    {10022, "Network error: Invalid argument"},
    {10024, "Network error: Too many open files"},
    {10035, "Network error: Resource temporarily unavailable"},
    {10036, "Network error: Operation now in progress"},
    {10037, "Network error: Operation already in progress"},
    {10038, "Network error: Socket operation on non-socket"},
    {10039, "Network error: Destination address required"},
    {10040, "Network error: Message too long"},
    {10041, "Network error: Protocol wrong type for socket"},
    {10042, "Network error: Bad protocol option"},
    {10043, "Network error: Protocol not supported"},
    {10044, "Network error: Socket type not supported"},
    {10045, "Network error: Operation not supported"},
    {10046, "Network error: Protocol family not supported"},
    {10047, "Network error: Address family not supported by protocol family"},
    {10048, "Network error: Address already in use"},
    {10049, "Network error: Cannot assign requested address"},
    {10050, "Network error: Network is down"},
    {10051, "Network error: Network is unreachable"},
    {10052, "Network error: Network dropped connection on reset"},
    {10053, "Network error: Software caused connection abort"},
    {10054, "Network error: Connection reset by peer"},
    {10055, "Network error: No buffer space available"},
    {10056, "Network error: Socket is already connected"},
    {10057, "Network error: Socket is not connected"},
    {10058, "Network error: Cannot send after socket shutdown"},
    {10060, "Network error: Connection timed out"},
    {10061, "Network error: Connection refused"},
    {10064, "Network error: Host is down"},
    {10065, "Network error: No route to host"},
    {10067, "Network error: Too many processes"},
    {10101, "Network error: Graceful shutdown in progress"},
};

}  // namespace

const WinsockApi& winsock() { return g_api; }

bool winsock_loaded() { return g_loaded; }

// Never returns null: a code missing from the table, such as 10093 or 11001, gets the general
// text.
const char* winsock_error_text(int code) {
  for (const ErrorText& e : kErrorTexts)
    if (e.code == code) return e.text;
  return "Unknown network error";
}

const char* winsock_start(const WinsockApi& api, int major, int minor) {
  // Static because the text is returned to the caller; a later version mismatch overwrites it.
  static char incompatible[64];
  if (!api.p_WSAStartup) return "Unable to initialise WinSock";
  // The start-up record differs in layout between 32 and 64 bits; only its
  // first word (the version granted) is read, so a generous zeroed block
  // serves both.
  alignas(8) unsigned char data[1024];
  std::memset(data, 0, sizeof data);
  // The major version goes in the low byte and the minor in the high one: 2.0 becomes 0x0002, 1.1
  // becomes 0x0101.
  std::uint16_t asked = static_cast<std::uint16_t>((minor << 8) | major);
  if (api.p_WSAStartup(asked, data) != 0) return "Unable to initialise WinSock";
  std::uint16_t granted;
  std::memcpy(&granted, data, sizeof granted);
  // Only the major version must match: asking for 2.0 and getting 1.1 is refused, while a
  // different minor passes.
  if ((granted & 0xff) != major) {
    // WSAStartup has succeeded by now and must be balanced; the call uses the parameter because
    // g_api is not set yet.
    if (api.p_WSACleanup) api.p_WSACleanup();
    std::snprintf(incompatible, sizeof incompatible, "WinSock version is incompatible with %d.%d", major,
                  minor);
    return incompatible;
  }
  // Set before net_process_state_start, so that whatever it runs can already reach the table
  // through winsock().
  g_api = api;
  g_loaded = true;
  net_process_state_start();
  return nullptr;
}

void winsock_stop() {
  // Makes a repeated stop harmless and keeps WSACleanup to one call per successful start.
  if (!g_loaded) return;
  // Must come before WSACleanup and the clearing of the table, since closing sockets needs both
  // still working.
  net_process_state_stop();
  if (g_api.p_WSACleanup) g_api.p_WSACleanup();
  g_api = WinsockApi{};
  g_loaded = false;
}

bool winsock_has_event_select() { return g_loaded && g_api.p_WSAEventSelect != nullptr; }

// Ask right after the failed call, as a later WinSock call can replace the code. Without a table
// the result is 0.
int winsock_last_error() { return g_api.p_WSAGetLastError ? g_api.p_WSAGetLastError() : 0; }

int socket_event_select(WinSocket socket, void* event, int mask) {
  if (!g_api.p_WSAEventSelect) return kWsaNotInitialised;
  if (g_api.p_WSAEventSelect(socket, event, mask) == 0) return 0;
  int e = winsock_last_error();
  // A failure that left no error code must not return 0, which means success here.
  return e ? e : kWsaEinval;
}

int socket_take_events(WinSocket socket, void* event, std::uint32_t words[6], int* mask) {
  if (!g_api.p_WSAEnumNetworkEvents) return -1;
  WsNetworkEvents ne;
  std::memset(&ne, 0, sizeof ne);
  if (g_api.p_WSAEnumNetworkEvents(socket, event, &ne) != 0) return -1;
  // The mask is stored only on success and unfiltered, so it can hold bits that yield no word
  // below.
  if (mask) *mask = ne.events;
  // Bit numbers of connect, read, close, out-of-band, write, accept.
  static const int kOrder[6] = {4, 0, 5, 2, 1, 3};
  int n = 0;
  for (int bit : kOrder) {
    if (!(ne.events & (1 << bit))) continue;
    std::uint32_t code = std::uint32_t(1) << bit;
    std::uint32_t error = static_cast<std::uint32_t>(ne.errors[bit]) & 0xffffu;
    // A refused connect (bit 4, error 10061) gives 0x274D0010; an event without error is just its
    // bit.
    words[n++] = code | (error << 16);
  }
  return n;
}

int socket_wait_readable(WinSocket socket, int timeout_ms) {
  if (!g_api.p_select) return -1;
  WsFdSet readable;
  std::memset(&readable, 0, sizeof readable);
  readable.count = 1;
  readable.sockets[0] = socket;
  WsTimeVal tv;
  WsTimeVal* limit = nullptr;
  // 2500 ms splits into 2 s and 500000 us, and 0 polls without waiting; a negative value leaves
  // the limit null, which select takes as no time-out.
  if (timeout_ms >= 0) {
    tv.sec = timeout_ms / 1000;
    tv.usec = (timeout_ms % 1000) * 1000;
    limit = &tv;
  }
  int r = g_api.p_select(1, &readable, nullptr, nullptr, limit);
  if (r < 0) return -1;
  // Readable also covers a connection closed by the peer, where recv then returns 0 bytes.
  return r > 0 ? 1 : 0;
}
