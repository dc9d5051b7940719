// File and event helpers of the run worker threads.
#pragma once

#include <functional>

#include "afx.h"
#include "afxcoll.h"
#include "afxmt.h"

#ifdef _WIN32

// Tests an auto-reset event without consuming it: a set event stays set.
bool PeekEvent(CEvent& event);

// Timer procedure whose timer id is the address of a CEvent to set.
void CALLBACK SetEventTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIDEvent, DWORD dwTime);

// True when a file (not a folder) is at path.
bool FileExists(const CString& path);

// Appends the bytes to the file at path, creating it when missing. A file
// that someone holds without sharing writes (a view reloading it) is tried
// again until dwWaitMs have passed; false when it could not be written.
bool AppendToFile(const CString& path, const char* pData, DWORD nLength, DWORD dwWaitMs);
// Moves a file over another, waiting as AppendToFile does while a reader
// holds the one replaced.
bool ReplaceFileWithWait(const CString& from, const CString& to, DWORD dwWaitMs);

enum : UINT { findSize = 1, findLastAccess = 2, findLastWrite = 4 };

// True when folder holds a file of the entry's name that agrees with the
// entry in every aspect the flags select.
bool CompareFindData(const CString& folder, const WIN32_FIND_DATAA& entry, UINT nFlags);

class CDiskObject;

// Copies the files of source into dest that are new or changed there (size
// or last-write time). With a list, a file is skipped when its being listed
// (letter case ignored) equals bExcludeListed. onCopied, when given, gets the
// name of every file copied. Stops after the entry at which stop is set.
void CopyChangedFiles(CDiskObject& disk, const CString& source, const CString& dest, const CStringList* pList,
                      bool bExcludeListed, CEvent* pStop, const std::function<void(const CString&)>& onCopied);

#endif
