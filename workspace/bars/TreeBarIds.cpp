/*
 * Searches the range upwards, so a destroyed bar's identifier is soon given out again.
 */
#include "TreeBarIds.h"

unsigned NextTreeBarId(const std::set<unsigned>& used) {
    for (unsigned id = kFirstTreeBarId; id <= kLastTreeBarId; id++)
        if (used.count(id) == 0) return id;
    return 0;
}
