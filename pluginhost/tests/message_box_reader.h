// Reads the message boxes that another process shows, as a user would, and
// answers them: "No" where the box asks, else "OK". Each box is kept as its
// caption and its texts ("caption: text").
#ifndef GRELT_TESTS_MESSAGE_BOX_READER_H
#define GRELT_TESTS_MESSAGE_BOX_READER_H

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace greltest {

class MessageBoxReader {
 public:
  MessageBoxReader();
  ~MessageBoxReader();
  // The process whose boxes are read (0: none yet).
  void Watch(DWORD processId) { process_ = processId; }
  std::vector<std::string> Boxes();

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Poll();
  void Answer(HWND box);

  std::atomic<DWORD> process_{0};
  std::atomic<bool> stop_{false};
  HANDLE thread_ = nullptr;
  std::mutex lock_;
  std::vector<std::string> boxes_;
  std::set<HWND> answered_;
};

}  // namespace greltest

#endif
