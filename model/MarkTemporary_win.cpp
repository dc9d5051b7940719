/*
 * Replaces a file's attributes with temporary and archive, dropping others.
 */
#include <windows.h>

#include "CrystalPage.h"

void ZorMarkTemporaryFile(LPCTSTR lpszPath) {
    SetFileAttributesA(lpszPath, FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ARCHIVE);
}
