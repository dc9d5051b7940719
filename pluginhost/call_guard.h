// Calls into a plug-in run inside a guard: a hardware fault (access
// violation, illegal instruction, division by zero...) inside the call ends
// the call instead of the process. GCC has no __try, so a vectored exception
// handler sends the faulting thread back to the innermost guard on its stack.
#ifndef GRELT_CALL_GUARD_H
#define GRELT_CALL_GUARD_H

namespace grelt {

void InstallCallGuard();  // at process attach
void RemoveCallGuard();   // at process detach

// Runs fn(context); false when a fault ended it early. Guards nest: a
// plug-in may call the host, which calls the plug-in again.
bool RunGuarded(void (*fn)(void*), void* context);

template <class F>
bool Guarded(F&& f) {
  return RunGuarded([](void* p) { (*static_cast<decltype(&f)>(p))(); }, &f);
}

}  // namespace grelt

#endif
