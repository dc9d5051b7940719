#include "fresh_stack.h"

#include <windows.h>

namespace grelt {
namespace {

constexpr SIZE_T kCommit = 64 * 1024;
constexpr SIZE_T kReserve = 1024 * 1024;

struct FiberCall {
  void (*fn)(void*);
  void* context;
  void* caller;
};

void CALLBACK FiberMain(void* parameter) {
  auto* call = static_cast<FiberCall*>(parameter);
  call->fn(call->context);
  SwitchToFiber(call->caller);  // never returns here: the fiber is deleted
}

// GetCurrentFiber reads the thread's block through a segment register, an
// access that GCC takes for one outside an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
__attribute__((noinline)) void* CurrentFiber() { return GetCurrentFiber(); }
#pragma GCC diagnostic pop

}  // namespace

bool RunOnFreshStack(void (*fn)(void*), void* context) {
  // A thread that is a fiber already (its container's choice) stays one.
  bool converted = false;
  void* caller = IsThreadAFiber() ? CurrentFiber() : nullptr;
  if (!caller) {
    caller = ConvertThreadToFiber(nullptr);
    converted = caller != nullptr;
  }
  FiberCall call = {fn, context, caller};
  void* fiber = caller ? CreateFiberEx(kCommit, kReserve, 0, FiberMain, &call) : nullptr;
  if (fiber) {
    SwitchToFiber(fiber);
    DeleteFiber(fiber);
  } else {
    fn(context);
  }
  if (converted) ConvertFiberToThread();
  return fiber != nullptr;
}

}  // namespace grelt
