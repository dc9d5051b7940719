#include "OutputPlacement.h"

OutputPlacement PlaceAfterReload(bool bAutoScroll, int nFirstLineBefore, int nLineCountAfter) {
    if (bAutoScroll) return {true, 0};
    // A new run's text may be shorter than what the user was reading: the
    // last line is the furthest there is to go back to.
    int line = nFirstLineBefore < 0 ? 0 : nFirstLineBefore;
    const int last = nLineCountAfter > 0 ? nLineCountAfter - 1 : 0;
    if (line > last) line = last;
    return {false, line};
}

namespace OutputViewPrefs {

namespace {
AutoScrollSource g_source = nullptr;
}

AutoScrollSource SetAutoScrollSource(AutoScrollSource pfn) {
    AutoScrollSource old = g_source;
    g_source = pfn;
    return old;
}

bool AutoScrollText() { return g_source == nullptr || g_source(); }

}  // namespace OutputViewPrefs
