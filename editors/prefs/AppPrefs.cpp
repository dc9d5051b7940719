/*
 * Holds one process-wide preferences pointer, stored and loaded atomically.
 */
#include "AppPrefs.h"

#include <atomic>

namespace {

std::atomic<CPrefs*> g_prefs{nullptr};

}  // namespace

void ZorSetAppPrefs(CPrefs* pPrefs) { g_prefs.store(pPrefs); }

CPrefs* ZorGetAppPrefs() { return g_prefs.load(); }
