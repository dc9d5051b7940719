/*
 * Replaces a file's attributes with temporary plus archive, and reports success.
 */
#include <windows.h>

#include "CrystalPage.h"

bool ZorMarkTemporaryFile(LPCTSTR lpszPath) {
    return SetFileAttributesA(lpszPath, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ARCHIVE) != FALSE;
}
