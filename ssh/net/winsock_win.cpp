// Binding of the system's WinSock library, loaded at run time so that the
// program starts on machines with either generation of the library.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "net/winsock.h"

namespace {

HMODULE g_library = nullptr;

static_assert(sizeof(WinsockApi) == 26 * sizeof(void*), "one pointer per entry point");

}  // namespace

const char* load_winsock() {
  if (winsock_loaded()) return nullptr;
  int major = 2, minor = 0;
  HMODULE library = LoadLibraryA("WS2_32.DLL");
  if (!library) {
    major = 1;
    minor = 1;
    library = LoadLibraryA("WSOCK32.DLL");
  }
  if (!library) return "Unable to load any WinSock library";

  // A function that this library lacks stays null.
  FARPROC found[26];
  for (int i = 0; i < 26; i++) found[i] = GetProcAddress(library, kWinsockFunctionNames[i]);
  WinsockApi api;
  std::memcpy(&api, found, sizeof api);

  const char* error = winsock_start(api, major, minor);
  if (error) {
    FreeLibrary(library);
    return error;
  }
  g_library = library;
  return nullptr;
}

void unload_winsock() {
  winsock_stop();
  if (g_library) {
    FreeLibrary(g_library);
    g_library = nullptr;
  }
}
