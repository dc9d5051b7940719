// Error exits and internal invariants of the engine.
//
// The engine never throws: an error writes one text to standard error and
// ends the run with the exit code of its family (3xx files and memory, 4xx
// limits, 5xx input consistency, 6xx input syntax).
#pragma once

#include <string>

// Writes text to standard error exactly as given and exits with code. The
// lock files the run holds go first (the exit skips their destructors).
[[noreturn]] void FatalError(int code, const std::string& text);

// Programs that read many inputs in one process (the input fuzzers) cannot
// let an input end the process: a hook, when set, receives the code and the
// text in place of the write and the exit, and leaves by throwing. Should it
// return, the error is written and the process exits as without it.
using FatalHook = void (*)(int code, const std::string& text);
// Sets the hook (nullptr: none); returns the previous one.
FatalHook SetFatalHook(FatalHook hook);

// Reports a broken internal invariant, naming the condition and the source
// file, and aborts.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

// Active in every build type: these guard against corrupting results, not
// just against programming slips during development.
#define ZOR_ASSERT(cond) \
  ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))
