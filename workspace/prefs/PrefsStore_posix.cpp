/*
 * Supplies one memory store, built on first use, so settings last only as long as the process.
 */
#include "PrefsStore.h"

CPrefsStore& ZorAppPrefsStore() {
    static CMemoryPrefsStore store;
    return store;
}
