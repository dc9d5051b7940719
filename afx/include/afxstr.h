// CString: a single-byte (Windows-1252) text string with the members of the
// class library's string class.
//
// Positions and lengths are int, as in the class library. Embedded NUL bytes
// are kept (the length is explicit); LPCTSTR conversion stops at the first.
// Case operations (MakeUpper, MakeLower, CompareNoCase) know the letters of
// Windows-1252, so "Á" and "á" compare equal whatever the C locale.
// Format and FormatV always use the C locale for numbers.
#pragma once

#include <cstdarg>
#include <string>

#include "afxtypes.h"

class CString {
public:
    CString() = default;
    CString(const CString& s) = default;
    CString(CString&& s) noexcept = default;
    CString(LPCTSTR psz);
    CString(LPCTSTR pch, int nLength);
    CString(TCHAR ch, int nRepeat = 1);
    CString(const unsigned char* psz);
    // Wide text is converted to Windows-1252 ('?' for what it cannot hold).
    CString(const wchar_t* pwsz);
    CString(const std::string& s) : m_str(s) {}
    ~CString() = default;

    CString& operator=(const CString& s) = default;
    CString& operator=(CString&& s) noexcept = default;
    CString& operator=(LPCTSTR psz);
    CString& operator=(TCHAR ch);
    CString& operator=(const wchar_t* pwsz);

    // Length and content.
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    TCHAR GetAt(int nIndex) const;
    void SetAt(int nIndex, TCHAR ch);
    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    // Concatenation.
    CString& operator+=(const CString& s);
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(TCHAR ch);
    void Append(LPCTSTR psz);
    void Append(LPCTSTR pch, int nLength);
    void Append(const CString& s) { *this += s; }
    void AppendChar(TCHAR ch) { m_str.push_back(ch); }

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCTSTR b);
    friend CString operator+(LPCTSTR a, const CString& b);
    friend CString operator+(const CString& a, TCHAR b);
    friend CString operator+(TCHAR a, const CString& b);

    // Comparison: Compare is byte-wise, CompareNoCase folds Windows-1252
    // letters; Collate and CollateNoCase are the same as these (the C locale).
    int Compare(LPCTSTR psz) const;
    int CompareNoCase(LPCTSTR psz) const;
    int Collate(LPCTSTR psz) const { return Compare(psz); }
    int CollateNoCase(LPCTSTR psz) const { return CompareNoCase(psz); }

    // Extraction. Out-of-range arguments are clamped, never an error.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCTSTR pszCharSet) const;
    CString SpanExcluding(LPCTSTR pszCharSet) const;
    CString Tokenize(LPCTSTR pszTokens, int& iStart) const;

    // In-place changes.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    int Replace(TCHAR chOld, TCHAR chNew);
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);
    int Remove(TCHAR ch);
    int Insert(int nIndex, TCHAR ch);
    int Insert(int nIndex, LPCTSTR psz);
    int Delete(int nIndex, int nCount = 1);
    CString& Trim();
    CString& Trim(TCHAR chTarget);
    CString& Trim(LPCTSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(TCHAR chTarget);
    CString& TrimLeft(LPCTSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(TCHAR chTarget);
    CString& TrimRight(LPCTSTR pszTargets);
    void Truncate(int nNewLength);

    // Searching; results are 0-based positions or -1.
    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR pszCharSet) const;

    // printf-style formatting in the C locale. Besides the C conversions
    // it takes the Microsoft size prefixes I, I32 and I64.
    void AFX_CDECL Format(LPCTSTR pszFormat, ...);
    void FormatV(LPCTSTR pszFormat, va_list args);
    void AFX_CDECL AppendFormat(LPCTSTR pszFormat, ...);
    void AppendFormatV(LPCTSTR pszFormat, va_list args);
    void AFX_CDECL Format(UINT nFormatID, ...);

    // String table: loads through the hook set with AfxSetStringLoader.
    BOOL LoadString(UINT nID);

    // Direct buffer access. GetBuffer gives room for at least nMinBufLength
    // characters plus a terminating NUL; ReleaseBuffer(-1) takes the length
    // up to the first NUL.
    LPTSTR GetBuffer();
    LPTSTR GetBuffer(int nMinBufLength);
    LPTSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    void FreeExtra() { m_str.shrink_to_fit(); }
    LPTSTR LockBuffer() { return GetBuffer(); }
    void UnlockBuffer() {}
    int GetAllocLength() const { return static_cast<int>(m_str.capacity()); }
    void Preallocate(int nLength);

private:
    std::string m_str;
};

// Comparison operators (byte-wise).
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCTSTR b);
bool operator<(LPCTSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCTSTR b);
bool operator>(LPCTSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCTSTR b);
bool operator<=(LPCTSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCTSTR b);
bool operator>=(LPCTSTR a, const CString& b);

// The string-table hook: a function that fills the text of a string
// resource and answers whether it exists. The application installs the one
// that looks up the resource module of its interface language; without a
// hook, every LoadString fails and leaves the string empty.
typedef BOOL (*AFX_STRING_LOADER)(UINT nID, CString& rString);
AFX_STRING_LOADER AFXAPI AfxSetStringLoader(AFX_STRING_LOADER pfnLoader);
BOOL AFXAPI AfxLoadString(UINT nID, CString& rString);

// Windows-1252 helpers shared with the rest of the layer.
TCHAR AfxCharUpper1252(TCHAR ch);
TCHAR AfxCharLower1252(TCHAR ch);
int AfxCompareNoCase1252(LPCTSTR a, int na, LPCTSTR b, int nb);
// Converts one UTF-16 code unit sequence to Windows-1252 ('?' for others).
std::string AfxWideTo1252(const wchar_t* pwsz, std::size_t nLength);
std::string AfxUtf16To1252(const char16_t* p, std::size_t nLength);

// printf-style formatting in the C locale into a std::string (what
// CString::Format uses); exported for code that formats without a CString.
std::string AfxFormatV(LPCTSTR pszFormat, va_list args);
