#include "post_body.h"

#include <windows.h>

#include <cstring>

#include "plugin_control.h"

namespace grelt {

bool BuildPostBody(const PostRequest& request, std::string& headers, std::string& body) {
  headers.clear();
  body.clear();
  std::string data;
  if (request.fromFile) {
    HANDLE file = CreateFileA(request.data, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < 0x40000000;
    if (ok) {
      data.resize(static_cast<size_t>(size.QuadPart));
      DWORD got = 0;
      ok = data.empty() || (ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &got, nullptr) &&
                            got == data.size());
    }
    CloseHandle(file);
    if (!ok) return false;
  } else {
    data.assign(request.data, request.length);
  }
  // Data that begins with a header block (lines up to an empty one) brings
  // its own request headers.
  size_t blank = data.find("\r\n\r\n");
  size_t firstLineEnd = data.find("\r\n");
  bool hasHeaders = blank != std::string::npos && data.substr(0, firstLineEnd).find(':') != std::string::npos;
  if (hasHeaders) {
    // The length goes with the body as sent: a length of the plug-in's own
    // beside it would give the server two.
    size_t at = 0;
    while (at < blank + 2) {
      size_t end = data.find("\r\n", at) + 2;
      std::string line = data.substr(at, end - at);
      if (_strnicmp(line.c_str(), "Content-length:", 15) != 0) headers += line;
      at = end;
    }
    body = data.substr(blank + 4);
  } else {
    headers = "Content-type: application/x-www-form-urlencoded\r\n";
    body = data;
  }
  return true;
}

}  // namespace grelt
