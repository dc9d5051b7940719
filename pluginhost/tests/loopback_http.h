// A small HTTP/1.0 server on the loopback interface for the host's download
// tests. It answers one request per connection, on a thread of its own:
//   /big.xyz     a crystal of more than 1 MiB, with its length
//   /small.xyz   a crystal of three atoms
//   /echo        the request as it arrived: request line, headers, body
//   /cut.xyz     announces 200000 bytes, sends 50000 and closes
//   anything else: 404
#ifndef GRELT_TESTS_LOOPBACK_HTTP_H
#define GRELT_TESTS_LOOPBACK_HTTP_H

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace greltest {

class LoopbackHttp {
 public:
  LoopbackHttp();
  ~LoopbackHttp();
  bool Start();  // false when no port could be had
  int Port() const { return port_; }
  std::string Url(const std::string& path) const;
  const std::string& BigBody() const { return big_; }
  int BigAtoms() const { return bigAtoms_; }
  int Requests() const { return requests_; }

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Serve();
  void Answer(uintptr_t client);

  uintptr_t listener_ = ~uintptr_t(0);  // a SOCKET
  HANDLE thread_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  int port_ = 0;
  std::string big_;
  int bigAtoms_ = 0;
};

}  // namespace greltest

#endif
