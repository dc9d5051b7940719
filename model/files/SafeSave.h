// Saving an archive without ever losing the old file: the data goes to a
// temporary file beside the target, which replaces the target only when
// everything was written. Failures are reported with message 415.
#pragma once

#include <functional>

#include "afx.h"

bool ZorSafeSave(LPCTSTR lpszPath, const std::function<void(CArchive&)>& write);
// The same for raw bytes (text files written in one piece).
bool ZorSafeWrite(LPCTSTR lpszPath, const void* pData, size_t nBytes);

// Replaces (or creates) lpszTarget by lpszSource; on failure fills the
// system's description of the error.
bool ZorReplaceFile(LPCTSTR lpszSource, LPCTSTR lpszTarget, CString& error);
