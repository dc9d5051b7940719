/*
 * Answers true without touching the file, so callers proceed as after success.
 */
#include "CrystalPage.h"

bool ZorMarkTemporaryFile(LPCTSTR) { return true; }
