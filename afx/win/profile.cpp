// Profile settings: under HKEY_CURRENT_USER\Software\<key>\<profile> once
// SetRegistryKey was called, else in the profile's .INI file.
#include "threadstate.h"

#include <string>
#include <vector>

// Keeps the application's integers, strings and binary blocks either in the registry or in an INI
// file, choosing anew on each call by whether m_pszRegistryKey is set. SetRegistryKey should
// therefore run before the first setting is read or the recent file list loaded, or those come
// from the INI file. Registry calls reach their section through GetAppRegistryKey, mostly by way
// of GetSectionKey, and close the key before returning. Binary data in INI mode is turned into
// letters and goes through the string methods.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    SetOwnedString(m_pszRegistryKey, lpszRegistryKey);
    // From now on the profile is the application's name under the key.
    SetOwnedString(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

// Opens the application's key and creates missing levels on the way. The two upper keys are closed
// here; the returned one belongs to the caller, who must close it. Null means no registry key was
// set or a step failed.
HKEY CWinApp::GetAppRegistryKey() {
    if (m_pszRegistryKey == nullptr || m_pszProfileName == nullptr) return nullptr;
    HKEY hSoftKey = nullptr, hCompanyKey = nullptr, hAppKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS) {
        DWORD dw;
        if (::RegCreateKeyExA(hSoftKey, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                              nullptr, &hCompanyKey, &dw) == ERROR_SUCCESS) {
            ::RegCreateKeyExA(hCompanyKey, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | KEY_READ, nullptr, &hAppKey, &dw);
        }
    }
    if (hSoftKey != nullptr) ::RegCloseKey(hSoftKey);
    if (hCompanyKey != nullptr) ::RegCloseKey(hCompanyKey);
    return hAppKey;
}

// Creates the section if it is missing, so even reading from an unknown section leaves an empty
// key behind. The caller closes the result.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr) return nullptr;
    HKEY hSectionKey = nullptr;
    DWORD dw;
    ::RegCreateKeyExA(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                      &hSectionKey, &dw);
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr) return static_cast<UINT>(nDefault);
        DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
        LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue),
                                          &dwCount);
        ::RegCloseKey(hSecKey);
        // The value counts only if it was stored as a four-byte REG_DWORD. A string "5" under the
        // same name gives the default, not 5.
        if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD)) return dwValue;
        return static_cast<UINT>(nDefault);
    }
    return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr) return FALSE;
        DWORD dwValue = static_cast<DWORD>(nValue);
        LONG lResult =
            ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<LPBYTE>(&dwValue), sizeof dwValue);
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    // The longest result, "-2147483648", needs 12 characters with its terminator, so 16 are
    // enough.
    char szT[16];
    wsprintfA(szT, "%d", nValue);
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, szT, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    if (lpszDefault == nullptr) lpszDefault = "";
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr) return lpszDefault;
        CString strValue;
        DWORD dwType = 0, dwCount = 0;
        // The first query passes no buffer and just fetches type and size, so that the second can
        // read into one that fits.
        LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
        if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ)) {
            // The extra zero byte ends the text even if the stored value has no terminator of its
            // own. REG_EXPAND_SZ text is returned with its %variables% unexpanded.
            std::vector<char> buf(dwCount + 1, '\0');
            lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(buf.data()),
                                         &dwCount);
            if (lResult == ERROR_SUCCESS) strValue = buf.data();
        } else {
            lResult = ERROR_FILE_NOT_FOUND;
        }
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS ? strValue : CString(lpszDefault);
    }
    // The INI file: grow the buffer until the value fits.
    std::vector<char> buf(256);
    for (;;) {
        DWORD n = ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, buf.data(),
                                             static_cast<DWORD>(buf.size()), m_pszProfileName);
        // The call reports a cut-off value by returning size - 1, which a value of exactly that
        // length does too. With 256 bytes, 254 characters are accepted, while 255 lead to another
        // try with 512.
        if (n < buf.size() - 1) return CString(buf.data(), static_cast<int>(n));
        buf.resize(buf.size() * 2);
    }
}

// A null entry deletes the section and a null value deletes the entry, which is also how
// WritePrivateProfileString behaves, so callers need not know which store is used.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (m_pszRegistryKey != nullptr) {
        LONG lResult;
        if (lpszEntry == nullptr) {
            // No entry: the whole section goes.
            HKEY hAppKey = GetAppRegistryKey();
            if (hAppKey == nullptr) return FALSE;
            lResult = ::RegDeleteTreeA(hAppKey, lpszSection);
            ::RegCloseKey(hAppKey);
            return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
        }
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr) return FALSE;
        if (lpszValue == nullptr) {
            lResult = ::RegDeleteValueA(hSecKey, lpszEntry);
            // An entry that was already missing counts as deleted.
            if (lResult == ERROR_FILE_NOT_FOUND) lResult = ERROR_SUCCESS;
        } else {
            // The size of a REG_SZ value includes the terminator, so "abc" is written as 4 bytes.
            lResult = ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                       static_cast<DWORD>(lstrlenA(lpszValue) + 1));
        }
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

// On TRUE the caller owns *ppData and frees it with delete[]. On FALSE the pointer is null and the
// size 0.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
    *ppData = nullptr;
    *pBytes = 0;
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr) return FALSE;
        DWORD dwType = 0, dwCount = 0;
        LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY) {
            *ppData = new BYTE[dwCount > 0 ? dwCount : 1];
            lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, *ppData, &dwCount);
        } else {
            lResult = ERROR_FILE_NOT_FOUND;
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS) {
            *pBytes = dwCount;
            return TRUE;
        }
        delete[] *ppData;
        *ppData = nullptr;
        return FALSE;
    }
    // In an INI file each byte is two letters 'A'+nibble, low nibble first.
    CString str = GetProfileString(lpszSection, lpszEntry, nullptr);
    int nLen = str.GetLength();
    // Two letters make a byte, so an odd length cannot be valid. Empty text, which also stands for
    // a missing entry, is reported as not found.
    if (nLen == 0 || (nLen % 2) != 0) return FALSE;
    UINT n = static_cast<UINT>(nLen / 2);
    *ppData = new BYTE[n];
    for (UINT i = 0; i < n; i++) {
        int lo = str[static_cast<int>(2 * i)] - 'A';
        int hi = str[static_cast<int>(2 * i + 1)] - 'A';
        // A letter outside 'A' to 'P' rejects the whole value, and the partly filled buffer is
        // freed.
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15) {
            delete[] *ppData;
            *ppData = nullptr;
            return FALSE;
        }
        (*ppData)[i] = static_cast<BYTE>((hi << 4) | lo);
    }
    *pBytes = n;
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
    if (m_pszRegistryKey != nullptr) {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr) return FALSE;
        LONG lResult = ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    std::string str;
    str.reserve(nBytes * 2);
    for (UINT i = 0; i < nBytes; i++) {
        // The byte 0x4B gives 'L' (11) for the low nibble and then 'E' (4), so "LE" is stored.
        // GetProfileBinary reads the pair in the same order, and the two must change together.
        str += static_cast<char>((pData[i] & 0x0F) + 'A');
        str += static_cast<char>(((pData[i] >> 4) & 0x0F) + 'A');
    }
    return WriteProfileString(lpszSection, lpszEntry, str.c_str());
}

// Keeps at most 16 entries, so 20 becomes 16. Zero leaves the present list as it is; another value
// replaces it and reads the stored names.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    if (nMaxMRU > 16) nMaxMRU = 16;
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
        m_pRecentFileList->ReadList();
    }
}
