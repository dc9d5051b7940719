#include "call_guard.h"

#include <windows.h>

#include <cstdint>
#include <initializer_list>

namespace grelt {
namespace {

struct GuardFrame {
  void* jump[5];  // __builtin_setjmp's buffer
  GuardFrame* previous;
};

DWORD g_guardSlot = TLS_OUT_OF_INDEXES;  // innermost guard of each thread
PVOID g_handler;

bool IsHardwareFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
      return true;
    default:
      return false;  // C++ throws, debug output, RaiseException: not ours
  }
}

// The system's probing functions (IsBadReadPtr and the like) fault on
// purpose and catch the fault themselves; a fault there is not a crash.
bool InSystemCore(void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module))
    return false;
  for (const char* name : {"ntdll.dll", "kernelbase.dll", "kernel32.dll"})
    if (module == GetModuleHandleA(name)) return true;
  return false;
}

// Runs on the faulting thread once the handler has returned: the plug-in's
// frames are abandoned and the innermost guard returns false.
[[noreturn]] void Recover() {
  GuardFrame* frame = static_cast<GuardFrame*>(TlsGetValue(g_guardSlot));
  TlsSetValue(g_guardSlot, frame->previous);
  __builtin_longjmp(frame->jump, 1);
}

LONG CALLBACK Handler(EXCEPTION_POINTERS* info) {
  if (g_guardSlot == TLS_OUT_OF_INDEXES) return EXCEPTION_CONTINUE_SEARCH;
  auto* frame = static_cast<GuardFrame*>(TlsGetValue(g_guardSlot));
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (!frame || !IsHardwareFault(record->ExceptionCode) || InSystemCore(record->ExceptionAddress))
    return EXCEPTION_CONTINUE_SEARCH;
  // Resume in Recover on the dead part of the stack below the guard's frame
  // (committed, and no longer used by anyone), aligned as after a call.
  uintptr_t sp = (reinterpret_cast<uintptr_t>(frame) - 1024) & ~static_cast<uintptr_t>(15);
  CONTEXT* context = info->ContextRecord;
#ifdef _WIN64
  context->Rsp = sp - 8;
  context->Rip = reinterpret_cast<DWORD64>(&Recover);
#else
  context->Esp = static_cast<DWORD>(sp - 4);
  context->Eip = static_cast<DWORD>(reinterpret_cast<uintptr_t>(&Recover));
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void InstallCallGuard() {
  if (g_guardSlot == TLS_OUT_OF_INDEXES) g_guardSlot = TlsAlloc();
  if (!g_handler) g_handler = AddVectoredExceptionHandler(1, Handler);
}

void RemoveCallGuard() {
  if (g_handler) RemoveVectoredExceptionHandler(g_handler);
  g_handler = nullptr;
  if (g_guardSlot != TLS_OUT_OF_INDEXES) TlsFree(g_guardSlot);
  g_guardSlot = TLS_OUT_OF_INDEXES;
}

__attribute__((noinline)) bool RunGuarded(void (*fn)(void*), void* context) {
  if (g_guardSlot == TLS_OUT_OF_INDEXES) {
    fn(context);
    return true;
  }
  GuardFrame frame;
  frame.previous = static_cast<GuardFrame*>(TlsGetValue(g_guardSlot));
  if (__builtin_setjmp(frame.jump)) return false;  // back from Recover
  TlsSetValue(g_guardSlot, &frame);
  fn(context);
  TlsSetValue(g_guardSlot, frame.previous);
  return true;
}

}  // namespace grelt
