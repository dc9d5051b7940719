// What the connection layer needs from X11 and port forwarding. The
// forwarded connection of a channel is the socket kept in the channel's
// `forward` field; a null socket is ignored by every operation.
#pragma once

#include <cstdint>

struct SessionConfig;
struct SshChannel;
struct SshConnection;
struct Socket;

// ------------------------------------------------------------ X11

// Fake authorisation given to the server and the real one (if any) that
// replaces it towards the local X server. Owned by the connection (freed
// with safe_free).
struct X11Cookie;

// A new cookie of the kind `auth_type` names (1 MIT-MAGIC-COOKIE-1, else
// XDM-AUTHORIZATION-1); writes the protocol name and the data as hex text.
X11Cookie* x11_make_fake_auth(char* proto, int proto_size, char* data_text, int data_size, int auth_type);
void x11_fetch_real_auth(X11Cookie* cookie, const char* display);
int x11_screen_number(const char* display);
// Connects a forwarded X client to the local display; null or an error text.
const char* x11_open(Socket** s, const char* display, SshChannel* c, X11Cookie* cookie, const char* peer_addr,
                     int peer_port, const SessionConfig* cfg);
// Bytes from the server's X client; returns what the local side still holds.
int x11_send_data(Socket* s, const char* data, int len);
void x11_close_connection(Socket* s);
// The channel drained: read from the X server again.
void x11_resume(Socket* s);
// The SSH socket's backlog is high (1) or low again (0).
void x11_set_throttle_override(Socket* s, int enable);

// ------------------------------------------------------------ ports

// Listens for a local (host given) or dynamic (host null) forwarding; null
// or an error text.
const char* port_forward_add_listener(const char* host, int port, const char* srcaddr, int srcport,
                                      SshConnection* ssh, const SessionConfig* cfg);
// Connects to host:port for a connection the server forwarded to us; null
// or an error text.
const char* port_forward_open(Socket** s, const char* host, int port, SshChannel* c, const SessionConfig* cfg);
void port_forward_close(Socket* s);
// The server confirmed the channel: data may flow.
void port_forward_confirm(Socket* s);
// Bytes from the server; returns what the local side still holds.
int port_forward_send(Socket* s, const char* data, int len);
void port_forward_resume(Socket* s);
// Closes the listeners of a connection (when it ends), and the connections
// they accepted that are still reading their SOCKS request.
void port_forward_close_listeners(SshConnection* ssh);
void port_forward_set_throttle_override(Socket* s, int enable);
