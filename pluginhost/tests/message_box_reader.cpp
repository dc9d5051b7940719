/*
 * Polls the desktop's top-level windows from a background thread, about every 50 ms, for visible
 * dialogs of the watched process. Poll finds them and Answer records the text and then presses a
 * button. Boxes hands out a copy under the lock, so a caller can read while the thread goes on
 * adding.
 */
#include "message_box_reader.h"

namespace greltest {

// Started in the body, when all members, even those declared after thread_, are already
// constructed.
MessageBoxReader::MessageBoxReader() { thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr); }

MessageBoxReader::~MessageBoxReader() {
  stop_ = true;
  if (thread_) {
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
  }
}

std::vector<std::string> MessageBoxReader::Boxes() {
  std::lock_guard<std::mutex> hold(lock_);
  return boxes_;
}

DWORD WINAPI MessageBoxReader::ThreadMain(void* self) {
  auto* reader = static_cast<MessageBoxReader*>(self);
  while (!reader->stop_) {
    reader->Poll();
    Sleep(50);
  }
  return 0;
}

void MessageBoxReader::Poll() {
  if (!process_) return;
  EnumWindows(
      [](HWND window, LPARAM p) -> BOOL {
        auto* reader = reinterpret_cast<MessageBoxReader*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char cls[32] = {};
        GetClassNameA(window, cls, sizeof cls);
        // "#32770" is the window class of system dialogs.
        if (owner == reader->process_ && std::string(cls) == "#32770" && IsWindowVisible(window) &&
            !reader->answered_.count(window))
          reader->Answer(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(this));
}

void MessageBoxReader::Answer(HWND box) {
  // The click is only posted, so the box may still be visible at the next poll; this entry keeps
  // it from being recorded twice.
  answered_.insert(box);
  char caption[256] = {};
  GetWindowTextA(box, caption, sizeof caption);
  std::string text;
  HWND no = nullptr, ok = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {}, piece[2048] = {};
    GetClassNameA(child, cls, sizeof cls);
    int id = GetDlgCtrlID(child);
    if (_stricmp(cls, "Static") == 0) {
      GetWindowTextA(child, piece, sizeof piece);
      if (piece[0]) text += std::string(text.empty() ? "" : "\n") + piece;
    } else if (_stricmp(cls, "Button") == 0) {
      if (id == IDNO) no = child;
      if (id == IDOK) ok = child;
    }
  }
  {
    // Recorded before the button is pressed, so a box that has closed through this answer is
    // already in the list.
    std::lock_guard<std::mutex> hold(lock_);
    boxes_.push_back(std::string(caption) + ": " + text);
  }
  HWND button = no ? no : ok;
  int id = no ? IDNO : IDOK;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace greltest
