/*
 * Keeps one record per thread in a TLS slot: the mouse hook, the watched controls and the atom
 * that names a window property. A button message reaches MouseProc, which hands the window under
 * the mouse to NotifyClick; that climbs the parent chain to a watched control, stores the answer
 * on the window and posts the control its message. MouseWatchProcessAttach has to run first, since
 * without a slot, as on a machine with no mouse, the other calls do nothing.
 */
#include "mouse_hook.h"

#include <vector>

namespace grelt {
namespace {

const char kHookProperty[] = "ActiveXNSPlugInHook";
const HANDLE kNoControl = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));

struct Watch {
  HWND control;
  UINT message;
  WPARAM wParam;
};

struct ThreadHook {
  HHOOK hook = nullptr;
  std::vector<Watch> watches;
  ATOM property = 0;
};

DWORD g_slot = TLS_OUT_OF_INDEXES;

// Null means no slot, or no record yet on this thread when create is false. Only InstallMouseWatch
// creates one, so the hook and the removal paths allocate nothing.
ThreadHook* Record(bool create) {
  if (g_slot == TLS_OUT_OF_INDEXES) return nullptr;
  auto* record = static_cast<ThreadHook*>(TlsGetValue(g_slot));
  if (!record && create) {
    record = new ThreadHook;
    record->property = GlobalAddAtomA(kHookProperty);
    TlsSetValue(g_slot, record);
  }
  return record;
}

// The result points into the vector, so it is good only until a watch is added or erased.
const Watch* Find(ThreadHook* record, HWND control) {
  for (const Watch& w : record->watches)
    if (w.control == control) return &w;
  return nullptr;
}

void Post(const Watch& watch, HWND under) {
  PostMessageA(watch.control, watch.message, watch.wParam, reinterpret_cast<LPARAM>(under));
}

LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  ThreadHook* record = Record(false);
  if (code == HC_ACTION && record) {
    switch (wParam) {
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
      case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP:
      case WM_NCRBUTTONDOWN: case WM_NCRBUTTONUP: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONUP:
        NotifyClick(reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->hwnd);
        break;
    }
  }
  return CallNextHookEx(record ? record->hook : nullptr, code, wParam, lParam);
}

// A child clicked before the watch existed may carry -1 or another control. Only such cached
// answers are rewritten; a child without the property is looked up at its first click.
BOOL CALLBACK MarkChild(HWND child, LPARAM control) {
  ThreadHook* record = Record(false);
  LPCSTR name = MAKEINTATOM(record->property);
  if (GetPropA(child, name)) SetPropA(child, name, reinterpret_cast<HANDLE>(control));
  return TRUE;
}

void FreeRecord() {
  ThreadHook* record = Record(false);
  if (!record) return;
  if (record->hook) UnhookWindowsHookEx(record->hook);
  if (record->property) GlobalDeleteAtom(record->property);
  delete record;
  TlsSetValue(g_slot, nullptr);
}

}  // namespace

HWND NotifyClick(HWND under) {
  ThreadHook* record = Record(false);
  if (!record || !under) return nullptr;
  LPCSTR name = MAKEINTATOM(record->property);
  if (HANDLE cached = GetPropA(under, name)) {
    // The window was looked up before: -1 means it is no control's.
    if (cached == kNoControl) return nullptr;
    // The cached control may have been removed since. It is searched for again, and a stale handle
    // then gives null and posts nothing.
    const Watch* w = Find(record, static_cast<HWND>(cached));
    if (w) Post(*w, under);
    return w ? w->control : nullptr;
  }
  const Watch* found = nullptr;
  for (HWND w = under; w && !found; w = GetParent(w)) found = Find(record, w);
  SetPropA(under, name, found ? static_cast<HANDLE>(found->control) : kNoControl);
  if (!found) return nullptr;
  Post(*found, under);
  return found->control;
}

void MouseWatchProcessAttach() {
  if (GetSystemMetrics(SM_MOUSEPRESENT) && g_slot == TLS_OUT_OF_INDEXES) g_slot = TlsAlloc();
}

void MouseWatchThreadDetach() { FreeRecord(); }

void MouseWatchProcessDetach() {
  FreeRecord();
  if (g_slot != TLS_OUT_OF_INDEXES) TlsFree(g_slot);
  g_slot = TLS_OUT_OF_INDEXES;
}

void InstallMouseWatch(HWND control, UINT message, WPARAM wParam) {
  ThreadHook* record = Record(true);
  if (!record) return;
  if (!Find(record, control)) {
    if (!record->hook) {
      record->hook = SetWindowsHookExA(WH_MOUSE, MouseProc, nullptr, GetCurrentThreadId());
      // No watch is stored without a hook, so a later call tries again from the start.
      if (!record->hook) return;
    }
    record->watches.push_back({control, message, wParam});
  }
  // Serves a repeated install too: the control keeps its single entry and takes the new message
  // and wParam.
  for (Watch& w : record->watches)
    if (w.control == control) {
      w.message = message;
      w.wParam = wParam;
    }
  EnumChildWindows(control, MarkChild, reinterpret_cast<LPARAM>(control));
}

void RemoveMouseWatch(HWND control) {
  ThreadHook* record = Record(false);
  if (!record) return;
  for (size_t i = 0; i < record->watches.size(); ++i)
    if (record->watches[i].control == control) {
      record->watches.erase(record->watches.begin() + i);
      break;
    }
  // The hook goes with the last watch, but the record and its atom stay until the thread detaches.
  if (record->watches.empty() && record->hook) {
    UnhookWindowsHookEx(record->hook);
    record->hook = nullptr;
  }
}

bool MouseHookInstalled() {
  ThreadHook* record = Record(false);
  return record && record->hook;
}

}  // namespace grelt
