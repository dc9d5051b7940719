// A socket owner for tests: records every call it gets and can act from
// inside its callbacks (close or freeze the socket).
#pragma once

#include <string>
#include <vector>

#include "net/network.h"

// A socket owner that records what it is told.
struct RecordingPlug {
  // Must stay the first member: self() casts the Plug* that each callback gets back to the whole
  // RecordingPlug, which works only while both share one address.
  Plug plug;
  std::string received;
  std::vector<int> urgent_kinds;
  std::vector<std::string> pieces;
  int closings = 0;
  // Bytes received when the latest closing call came, so a test can tell data delivered before the
  // close from data after it.
  std::size_t received_at_closing = 0;
  std::string closing_error;
  bool closing_error_null = true;
  int closing_code = -1;
  std::vector<int> sent;
  std::vector<WinSocket> accepted;
  int accept_answer = 0;
  int receive_answer = 1;
  // Actions taken from inside callbacks.
  Socket* close_on_receive = nullptr;
  // One-shot, like the other two action pointers: the callback clears it before acting.
  Socket* close_on_closing = nullptr;
  Socket* freeze_on_receive = nullptr;

  explicit RecordingPlug(void* session = nullptr) {
    // Shared by all instances, as it holds only function pointers; the per-object state is reached
    // through the Plug*.
    static const PlugOps ops = {closing_cb, receive_cb, sent_cb, accepting_cb};
    plug.ops = &ops;
    plug.session = session;
  }
  static RecordingPlug* self(Plug* p) { return reinterpret_cast<RecordingPlug*>(p); }
  static int closing_cb(Plug* p, const char* error, int code, int) {
    RecordingPlug* r = self(p);
    r->closings++;
    r->received_at_closing = r->received.size();
    r->closing_error_null = error == nullptr;
    r->closing_error = error ? error : "";
    r->closing_code = code;
    if (r->close_on_closing) {
      Socket* s = r->close_on_closing;
      // Cleared first, so a closing call made from within sk_close would not close the same socket
      // again.
      r->close_on_closing = nullptr;
      sk_close(s);
    }
    return 0;
  }
  static int receive_cb(Plug* p, int urgent, const char* data, int length) {
    RecordingPlug* r = self(p);
    r->received.append(data, static_cast<std::size_t>(length));
    r->pieces.emplace_back(data, static_cast<std::size_t>(length));
    r->urgent_kinds.push_back(urgent);
    // Freezing comes before closing, so with both set the socket is still open when frozen. A
    // close returns 0 whatever receive_answer says.
    if (r->freeze_on_receive) {
      Socket* s = r->freeze_on_receive;
      r->freeze_on_receive = nullptr;
      sk_set_frozen(s, 1);
    }
    if (r->close_on_receive) {
      Socket* s = r->close_on_receive;
      r->close_on_receive = nullptr;
      sk_close(s);
      return 0;
    }
    return r->receive_answer;
  }
  static void sent_cb(Plug* p, int backlog) { self(p)->sent.push_back(backlog); }
  static int accepting_cb(Plug* p, WinSocket h) {
    RecordingPlug* r = self(p);
    r->accepted.push_back(h);
    return r->accept_answer;
  }
};

