// Text conversions between the ANSI code page and COM's wide strings, and
// the bounded copy used for every fixed buffer of the host.
#ifndef GRELT_TEXT_UTIL_H
#define GRELT_TEXT_UTIL_H

#include <windows.h>

#include <cstring>
#include <string>

namespace grelt {

inline std::string Narrow(const wchar_t* text) {
  if (!text) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), n, nullptr, nullptr);
  return narrow;
}

inline std::wstring Wide(const char* text) {
  if (!text) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  return wide;
}

// Copies what fits of the text into a buffer of `size` bytes, terminated.
inline void CopyBounded(char* to, size_t size, const std::string& from) {
  size_t n = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

}  // namespace grelt

#endif
