/*
 * Opens outgoing connections through an HTTP, SOCKS 4, SOCKS 5 or telnet-style proxy and presents
 * the result to the owner as an ordinary Socket. A ProxySocket sits between two tables: the owner
 * calls down through kProxySocketOps, and the TCP socket to the proxy calls up through
 * kProxyPlugOps. Until the handshake ends, output is queued, input goes to the method's negotiate
 * function, and its steps are tracked in the shared state field. proxy_start_handshake then
 * releases the queues and both directions pass straight through. Other entry points decide whether
 * a host goes through the proxy and who resolves its name.
 */
#include "net/proxy.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/settings.h"
#include "util/buffer_chain.h"
#include "util/misc.h"

namespace {

struct ProxySocket;

// The owner of the socket to the proxy.
struct ProxyPlug {
  // Must stay the first member: plug_proxy casts the Plug pointer it is handed back to a
  // ProxyPlug.
  Plug base;
  ProxySocket* proxy;
};

// Values above 0 are free for each method to number its own waiting steps, so the same number
// means different things in different negotiators.
enum : int {
  kStateNew = -1,
  kStateActive = 0,
  // The handshake failed and the owner has been told: nothing from below
  // reaches it any more.
  kStateFailed = -2,
};

// The reason a negotiator is being called. kChangeNew comes once from open_connection; the others
// come from the proxy_plug_ functions while the handshake is running.
enum : int {
  kChangeNew = -1,
  kChangeClosing = 0,
  kChangeSent = 1,
  kChangeReceive = 2,
  kChangeAccepting = 3,
};

using Negotiator = int (*)(ProxySocket*, int change);

struct ProxySocket {
  // Must stay the first member, because as_proxy casts between the two pointer types.
  Socket base;
  void* session = nullptr;
  // Set when creation fails before there is a socket below, and pointing at string literals. A
  // handshake that fails later is reported through the owner's closing call with failure_text
  // instead.
  const char* error = nullptr;
  // Null until open_connection has reached the TCP step, and null again once proxy_close has
  // closed it.
  Socket* sub = nullptr;
  Plug* owner = nullptr;
  // The real destination. It is set, and so owned here, only after the connection to the proxy was
  // opened without error.
  NetAddress* remote = nullptr;
  int remote_port = 0;
  // Output the owner wrote before the handshake ended; proxy_start_handshake drains both chains
  // into the socket below.
  BufferChain pending_output;
  BufferChain pending_urgent;
  bool pending_flush = false;
  // Serves two phases: during the handshake it holds reply bytes not yet parsed, afterwards the
  // input held back from a frozen owner.
  BufferChain pending_input;
  int state = kStateNew;
  // What the owner last asked for. During the handshake it is merely recorded, as the proxy's
  // replies must still be read.
  bool frozen = false;
  Negotiator negotiate = nullptr;
  // Borrowed from the closing call in progress and passed on to the owner by common_change within
  // that same call.
  const char* closing_error = nullptr;
  int closing_code = 0;
  int closing_calling_back = 0;
  int receive_urgent = 0;
  const char* receive_data = nullptr;
  int receive_length = 0;
  int sent_backlog = 0;
  WinSocket accepted = kInvalidSocket;
  ProxySettings settings;
  // The socket below calls back through this object, so it is freed after that socket has been
  // closed.
  ProxyPlug* plug = nullptr;
  void* private_word = nullptr;  // kept here when there is no socket below
  int http_header_bytes = 0;
  // The HTTP reply read so far, the start of its unread part and where the
  // scan for the current line's end resumes.
  std::string http_reply;
  std::size_t http_at = 0;
  std::size_t http_scan = 0;
  std::string failure_text;
  // Closing from inside a call to the owner defers the free until the
  // call has unwound.
  int busy = 0;
  // Set when proxy_close ran under a Busy guard. Code that has called the owner must test it
  // before going on.
  bool closed = false;
};

// Expects the socket below to be closed already, since this deletes the plug it reports to. Fields
// that were never filled are null and do no harm here.
void free_proxy(ProxySocket* ps) {
  buffer_chain_clear(&ps->pending_output);
  buffer_chain_clear(&ps->pending_urgent);
  buffer_chain_clear(&ps->pending_input);
  if (ps->remote) address_free(ps->remote);
  delete ps->plug;
  delete ps;
}

// Keeps a ProxySocket alive across calls to its owner. Guards nest, because an owner's callback
// may call back into the socket; the outermost one to end performs a free that proxy_close put
// off. Nothing may touch the object after that guard has gone.
class Busy {
 public:
  explicit Busy(ProxySocket* ps) : ps_(ps) { ps_->busy++; }
  ~Busy() {
    if (--ps_->busy == 0 && ps_->closed) free_proxy(ps_);
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  ProxySocket* ps_;
};

ProxySocket* as_proxy(Socket* s) { return reinterpret_cast<ProxySocket*>(s); }

void send_bytes(ProxySocket* ps, const std::string& bytes) {
  sk_write(ps->sub, bytes.data(), static_cast<int>(bytes.size()));
}

// Reports a failed handshake to the owner, once. The caller must not touch
// the proxy socket afterwards: the owner may close it.
// The text lives as long as the proxy socket.
int proxy_fail(ProxySocket* ps, const std::string& text, int code) {
  // The state changes before the owner is called, so that an event from below arriving during that
  // call is dropped by the proxy_plug_ functions.
  ps->state = kStateFailed;
  ps->failure_text = text;
  return ps->owner->ops->closing(ps->owner, ps->failure_text.c_str(), code, 0);
}

void proxy_set_frozen(Socket* s, int frozen);

// --- the handshake's end ---------------------------------------------------

int proxy_start_handshake(ProxySocket* ps) {
  // Runs under the caller's Busy guard, as the owner may close the socket in either callback
  // below. Being active from here on, anything the owner writes from its sent callback goes
  // directly to the socket below.
  ps->state = kStateActive;
  // Stops new input from below until the bytes already in pending_input have been delivered.
  // proxy_set_frozen lifts this afterwards, or it stays in force if the owner itself has frozen
  // the socket.
  sk_set_frozen(ps->sub, 1);

  int total = buffer_chain_size(&ps->pending_output) + buffer_chain_size(&ps->pending_urgent);
  int backlog = 0;
  // Urgent data goes first because proxy_write_urgent empties both queues: whatever pending_output
  // still holds was written after it.
  while (buffer_chain_size(&ps->pending_urgent) > 0) {
    void* data;
    int length;
    buffer_chain_prefix(&ps->pending_urgent, &data, &length);
    backlog += sk_write_urgent(ps->sub, static_cast<const char*>(data), length);
    buffer_chain_consume(&ps->pending_urgent, length);
  }
  // The backlog of the last write counts: each write reports what is queued
  // in all below.
  int queued = 0;
  while (buffer_chain_size(&ps->pending_output) > 0) {
    void* data;
    int length;
    buffer_chain_prefix(&ps->pending_output, &data, &length);
    queued = sk_write(ps->sub, static_cast<const char*>(data), length);
    buffer_chain_consume(&ps->pending_output, length);
  }
  backlog += queued;
  // The owner knows the queued total from its own writes, so it is told only of a decrease. With
  // 100 bytes pending and 30 still queued below, it hears 30; with all 100 still queued, it hears
  // nothing.
  if (backlog < total) {
    ps->owner->ops->sent(ps->owner, backlog);
    if (ps->closed) return 0;
  }
  if (ps->pending_flush) sk_flush(ps->sub);
  // Delivers the bytes that followed the proxy's reply and then thaws the socket below. This may
  // call the owner, hence the second look at closed.
  if (!ps->frozen) proxy_set_frozen(&ps->base, 0);
  return ps->closed ? 0 : 1;
}

// Shared handling of the change codes that every method treats alike.
bool common_change(ProxySocket* ps, int change, int* result) {
  switch (change) {
    case kChangeClosing:
      *result = ps->owner->ops->closing(ps->owner, ps->closing_error, ps->closing_code, ps->closing_calling_back);
      return true;
    // What has been sent during the handshake is the handshake's own traffic. The owner's bytes
    // are still in pending_output, so there is no progress to report to it.
    case kChangeSent:
      *result = 1;
      return true;
    // An owner without an accepting callback refuses the connection, for which the answer is
    // non-zero.
    case kChangeAccepting:
      *result = ps->owner->ops->accepting ? ps->owner->ops->accepting(ps->owner, ps->accepted) : 1;
      return true;
    // New and receive mean something different in each protocol and are left to the calling
    // method.
    default:
      return false;
  }
}

// size counts the terminator: the string is made that long, filled as a C buffer, then cut back to
// the text actually written.
std::string destination_text(ProxySocket* ps, int size) {
  std::string text(static_cast<std::size_t>(size), '\0');
  address_to_string(ps->remote, text.data(), size);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Encodes three bytes at a time into four characters, telling the helper how many bytes the last
// group really has. Seven bytes give groups of 3, 3 and 1, and so 12 characters.
std::string base64(const std::string& in) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
  std::size_t n = in.size();
  for (std::size_t i = 0; i < n; i += 3) {
    char quad[4];
    base64_encode_triplet(p + i, static_cast<int>(n - i < 3 ? n - i : 3), quad);
    out.append(quad, 4);
  }
  return out;
}

// http_header_line_end with the scan resumed at `from`: no byte before it
// ends the line.
int header_line_end_from(const char* data, int length, int from) {
  for (int i = from; i < length; i++) {
    if (data[i] != '\n') continue;
    // An empty line (CR LF, or a bare LF) ends at once.
    if (i == 0 || (i == 1 && data[0] == '\r')) return i + 1;
    // A line that the next one folds onto continues.
    if (i + 1 >= length) return -1;
    if (data[i + 1] != ' ' && data[i + 1] != '\t') return i + 1;
  }
  return -1;
}

// Copies the waiting bytes without consuming them; the caller has to clear the chain or it would
// read them twice.
std::string pending_input_text(ProxySocket* ps) {
  std::string text(static_cast<std::size_t>(buffer_chain_size(&ps->pending_input)), '\0');
  buffer_chain_fetch(&ps->pending_input, text.data(), static_cast<int>(text.size()));
  return text;
}

// --- HTTP CONNECT ------------------------------------------------------------

int proxy_http_handshake(ProxySocket* ps, int change) {
  int result;
  if (common_change(ps, change, &result)) return result;

  if (change == kChangeNew && ps->state == kStateNew) {
    // 512 is kMaxHostNameLength plus the terminator, so that the longest name a NetAddress can
    // hold is not cut.
    std::string dest = destination_text(ps, 512);
    std::string port = std::to_string(ps->remote_port);
    std::string request = "CONNECT " + dest + ":" + port + " HTTP/1.1\r\nHost: " + dest + ":" + port + "\r\n";
    const ProxySettings& c = ps->settings;
    // Either field alone is enough to send credentials: user "bob" without a password is encoded
    // as "bob:".
    if (!c.username.empty() || !c.password.empty())
      request += "Proxy-Authorization: Basic " + base64(c.username + ":" + c.password) + "\r\n";
    request += "\r\n";
    send_bytes(ps, request);
    ps->state = 1;
    return 1;
  }

  if (change == kChangeReceive && (ps->state == 1 || ps->state == 2)) {
    // The reply moves out of pending_input as it arrives, and each scan for
    // a line end resumes where the last stopped: a proxy that sends its
    // headers a byte at a time must not cost a pass over all of them per
    // byte.
    std::string& text = ps->http_reply;
    text += pending_input_text(ps);
    buffer_chain_clear(&ps->pending_input);
    if (ps->state == 1) {
      // The status line is never folded: it ends at its line feed.
      std::size_t lf = text.find('\n', ps->http_scan);
      if (lf == std::string::npos) {
        // None of these bytes is a line feed, so the next search starts behind them.
        ps->http_scan = text.size();
        if (text.size() > static_cast<std::size_t>(kProxyHttpHeaderLimit))
          return proxy_fail(ps, "Proxy error: HTTP response headers too long", kProxyErrorCode);
        return 1;
      }
      int end = static_cast<int>(lf + 1);
      std::string line = text.substr(0, static_cast<std::size_t>(end));
      // "HTTP/" major "." minor, then blanks, then the status code.
      std::size_t i = 0;
      bool ok = line.compare(0, 5, "HTTP/") == 0;
      i = 5;
      // Moves i over one number with an optional sign. The check of the last character rejects a
      // sign that has no digit after it.
      auto digits = [&]() {
        std::size_t start = i;
        if (i < line.size() && (line[i] == '+' || line[i] == '-')) i++;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) i++;
        return i > start && std::isdigit(static_cast<unsigned char>(line[i - 1]));
      };
      ok = ok && digits();
      ok = ok && i < line.size() && line[i] == '.';
      if (ok) i++;
      ok = ok && digits();
      if (!ok) return proxy_fail(ps, "Proxy error: HTTP response was absent", kProxyErrorCode);
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
      ps->http_at = static_cast<std::size_t>(end);
      ps->http_scan = ps->http_at;
      // The status line counts towards the header limit too.
      ps->http_header_bytes = end;
      // Any code starting with 2 means the tunnel is open. Otherwise the rest of the line becomes
      // the error text, so a 407 reply shows its number and the proxy's own wording, without the
      // line end.
      if (i >= line.size() || line[i] != '2') {
        std::string status = line.substr(i);
        while (!status.empty() && (status.back() == '\r' || status.back() == '\n')) status.pop_back();
        return proxy_fail(ps, "Proxy error: " + status, kProxyErrorCode);
      }
      ps->state = 2;
    }
    // Header lines up to the empty line.
    for (;;) {
      const char* line = text.data() + ps->http_at;
      int length = static_cast<int>(text.size() - ps->http_at);
      int end = header_line_end_from(line, length, static_cast<int>(ps->http_scan - ps->http_at));
      if (end < 0) {
        // The unfinished line is counted along with the finished ones, so that a line without an
        // end cannot grow past the limit. The sum is made in long long to keep it from
        // overflowing.
        if (ps->http_header_bytes + static_cast<long long>(length) > kProxyHttpHeaderLimit)
          return proxy_fail(ps, "Proxy error: HTTP response headers too long", kProxyErrorCode);
        // A line feed at the end is decided by the byte after it.
        ps->http_scan = ps->http_at + static_cast<std::size_t>(length > 0 ? length - 1 : 0);
        // What is consumed goes, so that the text holds one line at most.
        text.erase(0, ps->http_at);
        // The erase moves the unread line to the front of the text, so both positions move back by
        // the same amount.
        ps->http_scan -= ps->http_at;
        ps->http_at = 0;
        return 1;
      }
      ps->http_header_bytes += end;
      if (ps->http_header_bytes > kProxyHttpHeaderLimit)
        return proxy_fail(ps, "Proxy error: HTTP response headers too long", kProxyErrorCode);
      bool empty = (end == 1 && line[0] == '\n') || (end == 2 && line[0] == '\r' && line[1] == '\n');
      ps->http_at += static_cast<std::size_t>(end);
      ps->http_scan = ps->http_at;
      if (empty) {
        // What follows the headers is the connection's own data.
        buffer_chain_add(&ps->pending_input, text.data() + ps->http_at, static_cast<int>(text.size() - ps->http_at));
        // Swapping with an empty string gives up the reply's memory, which clearing it need not
        // do. The leftover bytes must have been copied to pending_input before this.
        std::string().swap(text);
        return proxy_start_handshake(ps);
      }
    }
  }
  return proxy_fail(ps, "Proxy error: unexpected proxy error", kProxyUnexpectedErrorCode);
}

// --- SOCKS 4 and 4A ------------------------------------------------------------

int proxy_socks4_handshake(ProxySocket* ps, int change) {
  int result;
  if (common_change(ps, change, &result)) return result;

  if (change == kChangeNew && ps->state == kStateNew) {
    if (address_type(ps->remote) == kAddressTypeIpv6)
      return proxy_fail(ps, "Proxy error: SOCKS version 4 does not support IPv6", kProxyErrorCode);
    std::string packet;
    // Version 4, then command 1, which asks for an outgoing connection.
    packet += '\x04';
    packet += '\x01';
    // The port goes high byte first: 443 is sent as 1 and 187.
    packet += static_cast<char>((ps->remote_port >> 8) & 255);
    packet += static_cast<char>(ps->remote_port & 255);
    bool name = address_type(ps->remote) == kAddressTypeName;
    if (name) {
      packet.append("\0\0\0\x01", 4);
    } else {
      std::uint32_t ip = 0;
      address_ipv4(ps->remote, &ip);
      // address_ipv4 has already put the address in network byte order, so its bytes are copied as
      // they lie in memory.
      packet.append(reinterpret_cast<const char*>(&ip), 4);
    }
    packet += ps->settings.username;
    // The zero byte ends the user name and is needed even when that name is empty.
    packet += '\0';
    if (name) {
      packet += ps->remote->hostname;
      packet += '\0';
    }
    send_bytes(ps, packet);
    ps->state = 1;
    return 1;
  }

  if (change == kChangeReceive && ps->state == 1) {
    // The reply may arrive in pieces. They stay in pending_input, and each receive event tries
    // again from the start.
    if (buffer_chain_size(&ps->pending_input) < 8) return 1;
    unsigned char reply[8];
    buffer_chain_fetch(&ps->pending_input, reply, 8);
    if (reply[0] != 0)
      return proxy_fail(ps, "Proxy error: SOCKS proxy responded with unexpected reply code version",
                        kProxyErrorCode);
    switch (reply[1]) {
      case 90:
        // Takes just the reply; bytes behind it already belong to the connection and are delivered
        // when the handshake ends.
        buffer_chain_consume(&ps->pending_input, 8);
        return proxy_start_handshake(ps);
      case 92:
        return proxy_fail(ps, "Proxy error: SOCKS server wanted IDENTD on client", kProxyErrorCode);
      case 93:
        return proxy_fail(ps, "Proxy error: Username and IDENTD on client don't agree", kProxyErrorCode);
      default:
        return proxy_fail(ps, "Proxy error: Error while communicating with proxy", kProxyErrorCode);
    }
  }
  return proxy_fail(ps, "Proxy error: unexpected proxy error", kProxyUnexpectedErrorCode);
}

// --- SOCKS 5 -------------------------------------------------------------------

enum : int {
  kSocks5MethodReply = 1,
  kSocks5SendRequest = 2,
  kSocks5RequestReply = 3,
  kSocks5Gssapi = 4,
  kSocks5Password = 5,
  kSocks5Chap = 6,
  kSocks5PasswordReply = 7,
};

std::string socks5_error_text(int code) {
  switch (code) {
    case 1: return "Proxy error: General SOCKS server failure";
    case 2: return "Proxy error: Connection not allowed by ruleset";
    case 3: return "Proxy error: Network unreachable";
    case 4: return "Proxy error: Host unreachable";
    case 5: return "Proxy error: Connection refused";
    case 6: return "Proxy error: TTL expired";
    case 7: return "Proxy error: Command not supported";
    case 8: return "Proxy error: Address type not supported";
    default:
      return "Proxy error: Unrecognised SOCKS error code " + std::to_string(code);
  }
}

// Agrees on an authentication method, sends the password if the proxy wants one, then asks for the
// connection. Each state either waits by returning 1 with its input untouched, or consumes its
// reply, sets the next state and loops.
int proxy_socks5_handshake(ProxySocket* ps, int change) {
  int result;
  if (common_change(ps, change, &result)) return result;
  const ProxySettings& c = ps->settings;

  if (change == kChangeNew && ps->state == kStateNew) {
    // The greeting is version 5, the number of methods and the methods themselves: 0 is no
    // authentication, 2 is user name and password. With credentials set both are offered and the
    // proxy chooses.
    if (c.username.empty() && c.password.empty())
      send_bytes(ps, std::string("\x05\x01\x00", 3));
    else
      send_bytes(ps, std::string("\x05\x02\x00\x02", 4));
    ps->state = kSocks5MethodReply;
    return 1;
  }
  if (change != kChangeReceive || ps->state <= 0)
    return proxy_fail(ps, "Proxy error: Unexpected proxy error", kProxyUnexpectedErrorCode);

  // One call may run through several states.
  for (;;) {
    switch (ps->state) {
      case kSocks5MethodReply: {
        if (buffer_chain_size(&ps->pending_input) < 2) return 1;
        unsigned char reply[2];
        buffer_chain_fetch(&ps->pending_input, reply, 2);
        if (reply[0] != 5) return proxy_fail(ps, "Proxy error: SOCKS proxy returned unexpected version", kProxyErrorCode);
        // The inner breaks leave only this switch; the two reply bytes are then consumed and the
        // loop runs the chosen state at once, without waiting for more input.
        switch (reply[1]) {
          case 0: ps->state = kSocks5SendRequest; break;
          case 1: ps->state = kSocks5Gssapi; break;
          case 2: ps->state = kSocks5Password; break;
          case 3: ps->state = kSocks5Chap; break;
          default:
            return proxy_fail(ps, "Proxy error: SOCKS proxy did not accept our authentication", kProxyErrorCode);
        }
        buffer_chain_consume(&ps->pending_input, 2);
        break;
      }
      case kSocks5Gssapi:
        return proxy_fail(ps, "Proxy error: We don't support GSSAPI authentication", kProxyErrorCode);
      case kSocks5Chap:
        return proxy_fail(ps, "Proxy error: We don't support CHAP authentication", kProxyErrorCode);
      case kSocks5Password: {
        // A proxy may name a method that was not in the greeting, and there would be nothing to
        // send for it.
        if (c.username.empty() && c.password.empty())
          return proxy_fail(ps, "Proxy error: Server chose username/password authentication but we didn't offer it!",
                            kProxyErrorCode);
        // Lengths were checked when the connection was opened; an empty
        // field goes as one zero byte, as such servers have always been sent.
        std::string packet("\x01", 1);
        // Each field is a length byte followed by its text. User "bob" with an empty password
        // gives 1, 3, "bob", 1, 0.
        for (const std::string* field : {&c.username, &c.password}) {
          std::size_t n = field->empty() ? 1 : field->size();
          packet += static_cast<char>(n);
          if (field->empty())
            packet += '\0';
          else
            packet += *field;
        }
        send_bytes(ps, packet);
        ps->state = kSocks5PasswordReply;
        return 1;
      }
      case kSocks5PasswordReply: {
        if (buffer_chain_size(&ps->pending_input) < 2) return 1;
        unsigned char reply[2];
        buffer_chain_fetch(&ps->pending_input, reply, 2);
        // This exchange has its own version number, 1, unlike the 5 in the messages around it.
        if (reply[0] != 1)
          return proxy_fail(ps, "Proxy error: SOCKS password subnegotiation contained wrong version number",
                            kProxyErrorCode);
        if (reply[1] != 0)
          return proxy_fail(ps, "Proxy error: SOCKS proxy refused password authentication", kProxyErrorCode);
        buffer_chain_consume(&ps->pending_input, 2);
        ps->state = kSocks5SendRequest;
        break;
      }
      // Needs no input of its own: the loop arrives here straight after the method or password
      // reply.
      case kSocks5SendRequest: {
        // Version 5, command 1 for an outgoing connection, and a reserved zero.
        std::string packet("\x05\x01\x00", 3);
        if (address_type(ps->remote) == kAddressTypeName) {
          std::string name = ps->remote->hostname;  // at most 255 bytes, checked at opening
          // Address type 3 is a name with a length byte in front, so it needs no terminator; type
          // 1 below is four address bytes.
          packet += '\x03';
          packet += static_cast<char>(name.size());
          packet += name;
        } else {
          std::uint32_t ip = 0;
          address_ipv4(ps->remote, &ip);
          packet += '\x01';
          packet.append(reinterpret_cast<const char*>(&ip), 4);
        }
        packet += static_cast<char>((ps->remote_port >> 8) & 255);
        packet += static_cast<char>(ps->remote_port & 255);
        send_bytes(ps, packet);
        ps->state = kSocks5RequestReply;
        return 1;
      }
      case kSocks5RequestReply: {
        // Five bytes reach as far as the first address byte, which for a name is its length and is
        // needed to work out the size of the reply.
        if (buffer_chain_size(&ps->pending_input) < 5) return 1;
        unsigned char reply[5];
        buffer_chain_fetch(&ps->pending_input, reply, 5);
        if (reply[0] != 5)
          return proxy_fail(ps, "Proxy error: SOCKS proxy returned wrong version number", kProxyErrorCode);
        // Checked before the full length is known, so a refusal is reported without waiting for
        // the rest of the reply.
        if (reply[1] != 0) {
          return proxy_fail(ps, socks5_error_text(reply[1]), kProxyErrorCode);
        }
        int length;
        // The size is 4 fixed bytes, the address and 2 port bytes: 4+4+2 for IPv4 and 4+16+2 for
        // IPv6. A name adds its length byte, so a 9-character name makes 16 bytes.
        switch (reply[3]) {
          case 1: length = 10; break;
          case 3: length = 7 + reply[4]; break;
          case 4: length = 22; break;
          default:
            return proxy_fail(ps, "Proxy error: SOCKS proxy returned unrecognised address format", kProxyErrorCode);
        }
        // Nothing has been consumed so far, so the next receive event parses the same reply again
        // from its first byte.
        if (buffer_chain_size(&ps->pending_input) < length) return 1;
        buffer_chain_consume(&ps->pending_input, length);
        return proxy_start_handshake(ps);
      }
      default:
        return proxy_fail(ps, "Proxy error: Unexpected proxy error", kProxyUnexpectedErrorCode);
    }
  }
}

// --- telnet-style proxy -----------------------------------------------------------

int proxy_telnet_handshake(ProxySocket* ps, int change) {
  int result;
  if (common_change(ps, change, &result)) return result;
  if (change == kChangeNew && ps->state == kStateNew) {
    send_bytes(ps, format_telnet_proxy_command(ps->remote, ps->remote_port, ps->settings));
    ps->state = 1;
    return 1;
  }
  // Whatever the proxy answers is the start of the connection's own data.
  if (change == kChangeReceive && ps->state == 1) return proxy_start_handshake(ps);
  return proxy_fail(ps, "Proxy error: Unexpected proxy error", kProxyUnexpectedErrorCode);
}

// --- the proxy socket's operations ------------------------------------------------

Plug* proxy_set_plug(Socket* s, Plug* plug) {
  ProxySocket* ps = as_proxy(s);
  Plug* previous = ps->owner;
  if (plug) ps->owner = plug;
  return previous;
}

void proxy_close(Socket* s) {
  ProxySocket* ps = as_proxy(s);
  // A second close while the free is still put off does nothing.
  if (ps->closed) return;
  if (ps->sub) {
    sk_set_plug(ps->sub, nullptr);
    sk_close(ps->sub);
    ps->sub = nullptr;
  }
  // The owner is closing from inside one of its own callbacks, whose callers still use this
  // object. The last Busy guard frees it.
  if (ps->busy > 0) {
    ps->closed = true;
    return;
  }
  free_proxy(ps);
}

int proxy_write(Socket* s, const char* data, int length) {
  ProxySocket* ps = as_proxy(s);
  // Before the handshake ends the bytes only queue up, and the result is the whole queue, matching
  // what a direct socket returns.
  if (ps->state == kStateActive) return sk_write(ps->sub, data, length);
  if (length > 0) buffer_chain_add(&ps->pending_output, data, length);
  return buffer_chain_size(&ps->pending_output);
}

int proxy_write_urgent(Socket* s, const char* data, int length) {
  ProxySocket* ps = as_proxy(s);
  if (ps->state == kStateActive) return sk_write_urgent(ps->sub, data, length);
  // Urgent data replaces everything still waiting, both ordinary and urgent, so afterwards its own
  // length is the entire urgent backlog.
  buffer_chain_clear(&ps->pending_output);
  buffer_chain_clear(&ps->pending_urgent);
  if (length > 0) buffer_chain_add(&ps->pending_urgent, data, length);
  return length;
}

void proxy_flush(Socket* s) {
  ProxySocket* ps = as_proxy(s);
  if (ps->state == kStateActive)
    sk_flush(ps->sub);
  else
    ps->pending_flush = true;
}

void* proxy_set_private(Socket* s, void* word) {
  ProxySocket* ps = as_proxy(s);
  // The word is kept by the socket below when there is one; the local copy serves a proxy socket
  // whose creation stopped before that. proxy_get_private makes the same choice.
  if (ps->sub) return sk_set_private(ps->sub, word);
  ps->private_word = word;
  return word;
}

void* proxy_get_private(Socket* s) {
  ProxySocket* ps = as_proxy(s);
  return ps->sub ? sk_get_private(ps->sub) : ps->private_word;
}

// Delivers held input while the owner does not freeze; false when the owner
// closed the socket meanwhile.
bool deliver_pending_input(ProxySocket* ps, bool ignore_freeze) {
  char piece[512];
  while ((ignore_freeze || !ps->frozen) && buffer_chain_size(&ps->pending_input) > 0) {
    int n = buffer_chain_size(&ps->pending_input);
    if (n > static_cast<int>(sizeof piece)) n = sizeof piece;
    buffer_chain_fetch(&ps->pending_input, piece, n);
    // The piece is copied out and consumed before the owner sees it, because the owner may thaw
    // the socket from its callback and enter this loop again. 1300 held bytes arrive as 512, 512
    // and 276.
    buffer_chain_consume(&ps->pending_input, n);
    ps->owner->ops->receive(ps->owner, 0, piece, n);
    if (ps->closed) return false;
  }
  return true;
}

void proxy_set_frozen(Socket* s, int frozen) {
  ProxySocket* ps = as_proxy(s);
  // Delivering input calls the owner, which may close the socket; the guard keeps ps readable for
  // the checks that follow.
  Busy keep(ps);
  ps->frozen = frozen != 0;
  // During the handshake the wish is only noted. proxy_start_handshake looks at it when the
  // connection becomes active.
  if (ps->state != kStateActive) return;
  if (ps->frozen) {
    sk_set_frozen(ps->sub, 1);
    return;
  }
  if (!deliver_pending_input(ps, false)) return;
  // The owner may have frozen the socket again while taking the input.
  if (!ps->frozen) sk_set_frozen(ps->sub, 0);
}

const char* proxy_socket_error(Socket* s) {
  ProxySocket* ps = as_proxy(s);
  // A failure found here comes first; otherwise the socket below answers, which covers a failed
  // connection to the proxy.
  if (ps->error) return ps->error;
  if (ps->sub) return sk_socket_error(ps->sub);
  return nullptr;
}

const SocketOps kProxySocketOps = {proxy_set_plug,    proxy_close,       proxy_write,
                                   proxy_write_urgent, proxy_flush,      proxy_set_private,
                                   proxy_get_private,  proxy_set_frozen, proxy_socket_error};

// --- the proxy plug's operations ---------------------------------------------------

ProxySocket* plug_proxy(Plug* p) { return reinterpret_cast<ProxyPlug*>(p)->proxy; }

// In the active state the end is passed on after any held input. During the handshake it goes
// through the negotiator, whose common_change hands the stored error to the owner.
int proxy_plug_closing(Plug* p, const char* error, int code, int calling_back) {
  ProxySocket* ps = plug_proxy(p);
  Busy keep(ps);
  if (ps->state == kStateFailed) return 0;
  if (ps->state == kStateActive) {
    // Input held back for a frozen owner still comes before the end.
    if (!deliver_pending_input(ps, true)) return 0;
    return ps->owner->ops->closing(ps->owner, error, code, calling_back);
  }
  ps->closing_error = error;
  ps->closing_code = code;
  ps->closing_calling_back = calling_back;
  // The end of the connection also ends the handshake: nothing after it.
  ps->state = kStateFailed;
  return ps->negotiate(ps, kChangeClosing);
}

int proxy_plug_receive(Plug* p, int urgent, const char* data, int length) {
  ProxySocket* ps = plug_proxy(p);
  Busy keep(ps);
  if (ps->state == kStateFailed) return 1;
  if (ps->state == kStateActive) {
    // Held input goes first, and none goes to a frozen owner.
    if (ps->frozen || buffer_chain_size(&ps->pending_input) > 0) {
      buffer_chain_add(&ps->pending_input, data, length);
      return 1;
    }
    return ps->owner->ops->receive(ps->owner, urgent, data, length);
  }
  // Queued before the negotiator runs, since it reads its input from pending_input and may need
  // bytes from several events.
  buffer_chain_add(&ps->pending_input, data, length);
  ps->receive_urgent = urgent;
  ps->receive_data = data;
  ps->receive_length = length;
  return ps->negotiate(ps, kChangeReceive);
}

void proxy_plug_sent(Plug* p, int backlog) {
  ProxySocket* ps = plug_proxy(p);
  Busy keep(ps);
  if (ps->state == kStateFailed) return;
  if (ps->state == kStateActive) {
    ps->owner->ops->sent(ps->owner, backlog);
    return;
  }
  ps->sent_backlog = backlog;
  ps->negotiate(ps, kChangeSent);
}

int proxy_plug_accepting(Plug* p, WinSocket handle) {
  ProxySocket* ps = plug_proxy(p);
  Busy keep(ps);
  // Non-zero refuses the new connection; the owner has already been told that this socket ended.
  if (ps->state == kStateFailed) return 1;
  if (ps->state == kStateActive) return ps->owner->ops->accepting ? ps->owner->ops->accepting(ps->owner, handle) : 1;
  ps->accepted = handle;
  return ps->negotiate(ps, kChangeAccepting);
}

const PlugOps kProxyPlugOps = {proxy_plug_closing, proxy_plug_receive, proxy_plug_sent, proxy_plug_accepting};

// Both texts must have at least n characters; a terminator is not looked for, so callers compare
// lengths first.
bool equals_ignoring_case(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool entry_matches(const char* entry, std::size_t length, const char* name) {
  std::size_t n = std::strlen(name);
  if (entry[0] == '*') {
    std::size_t rest = length - 1;
    return n >= rest && equals_ignoring_case(name + n - rest, entry + 1, rest);
  }
  if (entry[length - 1] == '*') {
    std::size_t prefix = length - 1;
    return n >= prefix && equals_ignoring_case(name, entry, prefix);
  }
  return n >= length && equals_ignoring_case(name, entry, length);
}

// False for the terminating zero, which is what stops the scan for an entry's end at the end of
// the list.
bool is_entry_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '*';
}

}  // namespace

// --- public entry points --------------------------------------------------------

ProxySettings proxy_settings_from_config(const SessionConfig& c) {
  ProxySettings p;
  p.method = c.ProxyMethod;
  p.dns = c.ProxyDNS;
  p.localhost = c.ProxyLocalhost;
  p.exclude_list = c.ProxyExcludeList;
  p.host = c.ProxyHost;
  p.port = c.ProxyPort;
  p.username = c.ProxyUsername;
  p.password = c.ProxyPassword;
  p.telnet_command = c.ProxyTelnetCommand;
  return p;
}

// Returns 1 when the proxy is to be used and 0 for a direct connection. The address may be null
// while the name is still unresolved; the checks then rest on the name alone.
int proxy_applies_to_host(const NetAddress* address, const char* host, const ProxySettings& proxy) {
  // Unless the settings send local traffic through the proxy too, a local name or a local address
  // is enough to go direct.
  if (!proxy.localhost) {
    if (is_localhost_name(host) || (address && address_is_local(address))) return 0;
  }
  char address_text[64] = "";
  if (address) address_to_string(address, address_text, sizeof address_text);

  const char* s = proxy.exclude_list.c_str();
  while (*s) {
    while (*s && (std::isspace(static_cast<unsigned char>(*s)) || *s == ',')) s++;
    if (!*s) break;
    const char* entry = s;
    while (is_entry_char(*s)) s++;
    std::size_t length = static_cast<std::size_t>(s - entry);
    // An empty entry (a stray character where a name should begin) exempts
    // nothing.
    if (length > 0) {
      // An entry may match either the numeric address or the name as the caller gave it.
      if ((address && entry_matches(entry, length, address_text)) || entry_matches(entry, length, host)) return 0;
    }
    while (*s && !std::isspace(static_cast<unsigned char>(*s)) && *s != ',') s++;
  }
  return 1;
}

NetAddress* lookup_name_for_connection(const char* host, char** canonical, const ProxySettings& proxy) {
  // In automatic mode a name is left to HTTP and telnet proxies but resolved here for both SOCKS
  // versions. In either case the caller receives a new canonical string to free.
  bool proxy_resolves = proxy.dns == kProxyDnsAlways ||
                        (proxy.dns == kProxyDnsAuto && proxy.method != kProxySocks4 && proxy.method != kProxySocks5);
  if (proxy.method != kProxyNone && proxy_resolves && proxy_applies_to_host(nullptr, host, proxy)) {
    *canonical = dup_string(host);
    return make_unresolved_address(host);
  }
  return lookup_host(host, canonical);
}

// Listeners are opened directly on this machine, whatever proxy is configured.
Socket* open_listener(const char* local_address, int port, Plug* plug, bool local_only) {
  return open_tcp_listener(local_address, port, plug, local_only);
}

// The result is never null: a failure is read with sk_socket_error, and the caller then still owns
// the address and must close the socket. A handshake failure comes later, through the plug's
// closing call.
Socket* open_connection(NetAddress* address, const char* host, int port, bool privileged, bool oob_inline,
                        bool no_delay, Plug* plug, const ProxySettings& proxy) {
  if (proxy.method == kProxyNone || !proxy_applies_to_host(address, host, proxy))
    return open_tcp_socket(address, port, privileged, oob_inline, no_delay, plug);

  ProxySocket* ps = new ProxySocket;
  ps->base.ops = &kProxySocketOps;
  ps->session = plug ? plug->session : nullptr;
  ps->owner = plug;
  ps->remote_port = port;
  // A copy, because the handshake goes on after this function has returned.
  ps->settings = proxy;
  // The chains are set up before the first error return, since closing a failed socket clears them
  // as well.
  buffer_chain_init(&ps->pending_output);
  buffer_chain_init(&ps->pending_urgent);
  buffer_chain_init(&ps->pending_input);
  Socket* result = &ps->base;

  switch (proxy.method) {
    case kProxyHttp: ps->negotiate = proxy_http_handshake; break;
    case kProxySocks4: ps->negotiate = proxy_socks4_handshake; break;
    case kProxySocks5: ps->negotiate = proxy_socks5_handshake; break;
    case kProxyTelnet: ps->negotiate = proxy_telnet_handshake; break;
    default:
      ps->error = "Proxy error: Unknown proxy method";
      return result;
  }
  // What the protocol cannot carry is refused, never cut.
  if (proxy.method == kProxySocks5) {
    if (address->kind == kAddressKindName && std::strlen(address->hostname) > 255) {
      ps->error = "Proxy error: Host name too long for SOCKS 5 (at most 255 characters)";
      return result;
    }
    if (proxy.username.size() > 255 || proxy.password.size() > 255) {
      ps->error = "Proxy error: SOCKS 5 user name or password too long (at most 255 characters)";
      return result;
    }
  }

  ps->plug = new ProxyPlug;
  ps->plug->base.ops = &kProxyPlugOps;
  ps->plug->base.session = ps->session;
  ps->plug->proxy = ps;

  char* canonical = nullptr;
  NetAddress* proxy_address = lookup_host(proxy.host.c_str(), &canonical);
  safe_free(canonical);
  if (address_error(proxy_address)) {
    // A failed lookup still returns a record, which has to be freed.
    address_free(proxy_address);
    ps->error = "Proxy error: Unable to resolve proxy host name";
    return result;
  }
  ps->sub = open_tcp_socket(proxy_address, proxy.port, privileged, oob_inline, no_delay, &ps->plug->base);
  if (sk_socket_error(ps->sub)) {
    // On an error the address was not taken over by the socket below, so it is freed here. That
    // socket is kept, as its error text is what the caller will read.
    address_free(proxy_address);
    return result;
  }
  // From here on free_proxy releases the address. On the error paths above it was left with the
  // caller.
  ps->remote = address;
  // Lets the proxy's replies in, whatever the owner may ask for in the meantime; its own freeze
  // takes effect once the connection is active.
  sk_set_frozen(ps->sub, 0);
  ps->negotiate(ps, kChangeNew);
  return result;
}

// Expands backslash escapes and the words %host, %port, %user and %pass in one pass. Inserted text
// goes straight to the output and is not scanned again, so a percent sign or backslash in a
// password stays as it is. "connect %host %port\n" becomes "connect example.com 22" and a line
// feed.
std::string format_telnet_proxy_command(const NetAddress* address, int port, const ProxySettings& proxy) {
  const std::string& format = proxy.telnet_command;
  std::string out;
  std::size_t n = format.size();
  auto hex_value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::size_t i = 0;
  while (i < n) {
    char c = format[i];
    if (c == '\\') {
      // A backslash at the very end has nothing to escape and stands for itself.
      if (i + 1 >= n) {
        out += '\\';
        i++;
        continue;
      }
      char e = format[i + 1];
      switch (e) {
        case 'n': out += '\n'; i += 2; continue;
        case 'r': out += '\r'; i += 2; continue;
        case 't': out += '\t'; i += 2; continue;
        case '\\': out += '\\'; i += 2; continue;
        case '%': out += '%'; i += 2; continue;
        case 'x':
        case 'X': {
          // Digits past the end of the text count as invalid, which keeps the reads inside the
          // format. "\x41" gives 4*16+1 = 65, the letter A.
          int hi = i + 2 < n ? hex_value(format[i + 2]) : -1;
          int lo = i + 3 < n ? hex_value(format[i + 3]) : -1;
          if (hi < 0 || lo < 0) {
            out += '\\';
            i += 1;  // go on from the 'x'
            continue;
          }
          out += static_cast<char>(hi * 16 + lo);
          i += 4;
          continue;
        }
        // An unknown escape is kept whole, backslash included.
        default:
          out += '\\';
          out += e;
          i += 2;
          continue;
      }
    }
    if (c == '%') {
      if (i + 1 >= n) {
        out += '%';
        i++;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        i += 2;
        continue;
      }
      const char* rest = format.c_str() + i + 1;
      // Four characters must remain after the percent sign before they are compared with a
      // keyword.
      if (n - i - 1 >= 4) {
        if (equals_ignoring_case(rest, "host", 4)) {
          char text[512];
          address_to_string(address, text, sizeof text);
          out += text;
          // The percent sign and four letters. No separator is needed after a keyword, so
          // "%hostname" gives the host followed by "name".
          i += 5;
          continue;
        }
        if (equals_ignoring_case(rest, "port", 4)) {
          out += std::to_string(port);
          i += 5;
          continue;
        }
        if (equals_ignoring_case(rest, "user", 4)) {
          out += proxy.username;
          i += 5;
          continue;
        }
        if (equals_ignoring_case(rest, "pass", 4)) {
          out += proxy.password;
          i += 5;
          continue;
        }
      }
      // No keyword matched: the percent sign is kept and the text after it is handled as usual.
      out += '%';
      i++;
      continue;
    }
    out += c;
    i++;
  }
  return out;
}

// Returns the length of the first complete header line, folded parts included, or -1 when more
// data is needed. A line feed in last place also gives -1 unless the line is empty, since the next
// byte could continue it.
int http_header_line_end(const char* data, int length) { return header_line_end_from(data, length, 0); }
