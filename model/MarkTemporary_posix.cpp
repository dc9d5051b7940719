/*
 * Does nothing, so callers can mark temporary files without a platform check.
 */
#include "CrystalPage.h"

void ZorMarkTemporaryFile(LPCTSTR) {}
