// Runs a call on a stack of its own: a fiber made for the call, on the
// calling thread (thread-local state, the window's messages and the call
// guard stay as they are), so that the call starts on clean, unused stack
// memory whatever depth the caller has reached.
#ifndef GRELT_FRESH_STACK_H
#define GRELT_FRESH_STACK_H

namespace grelt {

// Runs fn(context) on a fresh stack; when no fiber can be had, on the
// caller's stack (false).
bool RunOnFreshStack(void (*fn)(void*), void* context);

template <class F>
bool OnFreshStack(F&& f) {
  return RunOnFreshStack([](void* p) { (*static_cast<decltype(&f)>(p))(); }, &f);
}

}  // namespace grelt

#endif
