// Where the preferences live: the application's profile (the registry under
// its key) in the program, a map in memory where there is no registry.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "afx.h"

class CPrefsStore {
public:
    virtual ~CPrefsStore();
    virtual int GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) = 0;
    virtual void WriteInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) = 0;
    // False, and the data left empty, when the value is absent.
    virtual bool GetBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data) = 0;
    virtual void WriteBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes) = 0;
};

class CMemoryPrefsStore : public CPrefsStore {
public:
    int GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) override;
    void WriteInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) override;
    bool GetBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data) override;
    void WriteBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes) override;

    using Key = std::pair<std::string, std::string>;  // section, entry
    std::map<Key, int> m_ints;
    std::map<Key, std::vector<BYTE>> m_binaries;
};

// The store the program's preferences use: the application object's profile
// functions on Windows, one memory store elsewhere.
CPrefsStore& ZorAppPrefsStore();
