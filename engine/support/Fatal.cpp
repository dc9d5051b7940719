#include "support/Fatal.h"

#include <cstdio>
#include <cstdlib>

#include "support/ProcessLockFile.h"

namespace {
FatalHook g_fatalHook = nullptr;
}  // namespace

FatalHook SetFatalHook(FatalHook hook) {
  FatalHook old = g_fatalHook;
  g_fatalHook = hook;
  return old;
}

void FatalError(int code, const std::string& text) {
  if (g_fatalHook) g_fatalHook(code, text);
  // The exit skips the destructors of what the run holds on the stack (a
  // table being built): its lock file would stay in the shared folder.
  ProcessLockFile::ReleaseAll();
  std::fflush(stdout);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  std::exit(code);
}

void AssertionFailed(const char* condition, const char* file, int line) {
  ProcessLockFile::ReleaseAll();
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}
