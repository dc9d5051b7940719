// Error exits and internal invariants of the engine.
//
// The engine never throws: an error writes one text to standard error and
// ends the run with the exit code of its family (3xx files and memory, 4xx
// limits, 5xx input consistency, 6xx input syntax).
#pragma once

#include <string>

// Writes text to standard error exactly as given and exits with code.
[[noreturn]] void FatalError(int code, const std::string& text);

// Reports a broken internal invariant, naming the condition and the source
// file, and aborts.
[[noreturn]] void AssertionFailed(const char* condition, const char* file, int line);

// Active in every build type: these guard against corrupting results, not
// just against programming slips during development.
#define ZOR_ASSERT(cond) \
  ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))
