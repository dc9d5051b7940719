// Control identifiers of the per-simulation tree bars. They come from a
// range of their own, which no command of the program, of its menus or of
// the UI library uses: the bars' identifiers name their saved layout and
// the library also routes a bar's identifier as a command (its show/hide
// item), so a bar that shared an identifier with a command would answer it.
#pragma once

#include <set>

constexpr unsigned kFirstTreeBarId = 0xA000;  // 40960
constexpr unsigned kLastTreeBarId = 0xA3FF;   // 41983

// The lowest identifier of the range that is not in use, or 0 when every
// one is taken.
unsigned NextTreeBarId(const std::set<unsigned>& used);
