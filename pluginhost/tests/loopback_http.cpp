/*
 * Serves canned HTTP replies from a background thread. The constructor builds the large body,
 * Start binds the listener and then launches the thread, and Serve passes each accepted connection
 * to Answer, which reads one request and picks the reply by path. Connections are handled one
 * after another, so a slow client holds up the next. Url gives a usable address only after Start
 * has succeeded.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "loopback_http.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace greltest {
namespace {

// send may take only part of the data, so the rest is offered again from the sent offset. On an
// error the remainder is dropped without a report.
void SendAll(SOCKET s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

std::string Head(int status, const char* reason, const char* type, size_t length) {
  char head[256];
  snprintf(head, sizeof head, "HTTP/1.0 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
           status, reason, type, length);
  return head;
}

}  // namespace

LoopbackHttp::LoopbackHttp() {
  // A crystal of a little more than 1 MiB: count, comment, one line per atom.
  std::string atoms;
  // Atoms fill rows of 10 and layers of 20 rows: index 1234 is 4, 3 and 6 steps of 5.431, written
  // as "Si 21.724 16.293 32.586".
  while (atoms.size() < (1u << 20)) {
    char line[64];
    snprintf(line, sizeof line, "Si %.3f %.3f %.3f\r\n", (bigAtoms_ % 10) * 5.431, (bigAtoms_ / 10 % 20) * 5.431,
             (bigAtoms_ / 200) * 5.431);
    atoms += line;
    ++bigAtoms_;
  }
  big_ = std::to_string(bigAtoms_) + "\nsilicon served\n" + atoms;
}

LoopbackHttp::~LoopbackHttp() {
  // The thread selects on the listener, so it is told to stop and waited for before the socket is
  // closed.
  stop_ = true;
  if (thread_) {
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
  }
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  WSACleanup();
}

bool LoopbackHttp::Start() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return false;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  int size = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return false;
  // getsockname has put the port the system chose into address, in network byte order.
  port_ = ntohs(address.sin_port);
  thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
  return thread_ != nullptr;
}

std::string LoopbackHttp::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

DWORD WINAPI LoopbackHttp::ThreadMain(void* self) {
  static_cast<LoopbackHttp*>(self)->Serve();
  return 0;
}

void LoopbackHttp::Serve() {
  while (!stop_) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener_, &ready);
    // Waking every 100 ms lets the loop notice stop_ even when nobody connects.
    timeval wait = {0, 100000};
    if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    DWORD timeout = 10000;  // a client that stops talking is dropped
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    Answer(client);
    shutdown(client, SD_BOTH);
    closesocket(client);
  }
}

void LoopbackHttp::Answer(uintptr_t client) {
  std::string request;
  char buffer[8192];
  size_t headEnd;
  while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
    int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  size_t length = 0;
  // Each pass starts at the line break before a header, so the name begins 2 characters on and the
  // value 17 (2 plus 15 for "Content-Length:"). Without that header, length stays 0 and no body is
  // awaited.
  for (size_t at = request.find("\r\n"); at < headEnd; at = request.find("\r\n", at + 2)) {
    if (_strnicmp(request.c_str() + at + 2, "Content-Length:", 15) == 0)
      length = strtoul(request.c_str() + at + 17, nullptr, 10);
  }
  while (request.size() < headEnd + 4 + length) {
    int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // Counted once the head is complete, even if the body fell short, and before the reply goes out.
  ++requests_;
  // In "GET /echo HTTP/1.0" the path starts at 4 and the next space is at 9, giving 5 characters.
  size_t pathStart = request.find(' ') + 1;
  std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
  if (path == "/big.xyz") {
    SendAll(client, Head(200, "OK", "chemical/x-qrb-qrbfile", big_.size()) + big_);
  } else if (path == "/small.xyz") {
    std::string body = "3\nthree atoms\nSi 0 0 0\nSi 1.3 1.3 1.3\nSi 2.7 2.7 0\n";
    SendAll(client, Head(200, "OK", "chemical/x-qrb-qrbfile; charset=us-ascii", body.size()) + body);
  } else if (path == "/echo") {
    SendAll(client, Head(200, "OK", "text/plain", request.size()) + request);
  } else if (path == "/cut.xyz") {
    SendAll(client, Head(200, "OK", "chemical/x-qrb-qrbfile", 200000) + big_.substr(0, 50000));
  } else {
    std::string body = "not here\n";
    SendAll(client, Head(404, "Not Found", "text/plain", body.size()) + body);
  }
}

}  // namespace greltest
