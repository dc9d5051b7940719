// Paths of the build tree as a Windows program under Wine sees them: the
// Unix root is drive Z:.
#pragma once

#include <string>

inline std::string zor_windows_path(std::string p) {
  if (!p.empty() && p[0] == '/') {
    for (char& c : p)
      if (c == '/') c = '\\';
    p = "Z:" + p;
  }
  return p;
}
