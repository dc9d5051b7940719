// The proxy layer: every outgoing connection of the library is opened here,
// straight to the host or through an HTTP CONNECT, SOCKS 4/4A, SOCKS 5 or
// telnet-command proxy. A proxied connection looks to its owner like any
// other socket: bytes written during the proxy's handshake are held back and
// sent once it succeeds; bytes the proxy sends are consumed by the handshake.
#pragma once

#include <string>

#include "net/network.h"

enum : int {
  kProxyNone = 0,
  kProxySocks4 = 1,
  kProxySocks5 = 2,
  kProxyHttp = 3,
  kProxyTelnet = 4,
};
enum : int {  // who resolves host names
  kProxyDnsAlways = 0,
  kProxyDnsNever = 1,
  kProxyDnsAuto = 2,
};

// The proxy settings of one connection (the session settings' ProxyMethod,
// ProxyDNS, ProxyLocalhost, ProxyExcludeList, ProxyHost, ProxyPort,
// ProxyUsername, ProxyPassword and ProxyTelnetCommand).
struct ProxySettings {
  int method = kProxyNone;
  int dns = kProxyDnsAuto;
  int localhost = 0;  // 0: connections to this machine bypass the proxy
  std::string exclude_list;
  std::string host = "proxy";
  int port = 80;
  std::string username;
  std::string password;
  std::string telnet_command = "connect %host %port\\n";
};

struct SessionConfig;
// The proxy settings of a session's settings record.
ProxySettings proxy_settings_from_config(const SessionConfig& config);

// Error codes with which a failed handshake reaches the owner's closing.
enum : int {
  kProxyErrorCode = 8000,
  kProxyUnexpectedErrorCode = 8001,
};
// Longest reply header block an HTTP proxy may send.
constexpr int kProxyHttpHeaderLimit = 64 * 1024;

// Resolves a host name for a connection: locally, or (when the proxy is to
// resolve names and applies to this host) as an unresolved name.
NetAddress* lookup_name_for_connection(const char* host, char** canonical, const ProxySettings& proxy);

// Opens a connection to `address` (`host` is the name the user gave).
// Never null; failure shows through sk_socket_error right after the call.
// When the result reports no error it owns the address; when it reports an
// error the caller keeps it.
Socket* open_connection(NetAddress* address, const char* host, int port, bool privileged, bool oob_inline,
                        bool no_delay, Plug* plug, const ProxySettings& proxy);

// Listening sockets are never proxied.
Socket* open_listener(const char* local_address, int port, Plug* plug, bool local_only);

// 1 when a connection to this destination goes through the proxy, 0 when it
// is exempt (address may be null).
int proxy_applies_to_host(const NetAddress* address, const char* host, const ProxySettings& proxy);

// The command line sent to a telnet-style proxy.
std::string format_telnet_proxy_command(const NetAddress* address, int port, const ProxySettings& proxy);

// Length of the next HTTP header line including its line end, or -1 when it
// has not arrived completely (a line may be folded onto the next).
int http_header_line_end(const char* data, int length);
