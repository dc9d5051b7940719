/*
 * Implements an 8-bit string class on top of std::string, with text treated as Windows-1252. Wide
 * input is converted to that code page on the way in, and case changes use fixed arithmetic on its
 * byte values, not the C locale. Formatting goes through one routine that parses each printf
 * directive, rebuilds it with a known argument size and hands it to snprintf, so Microsoft size
 * prefixes work with the host library. Positions are ints that are clamped or rejected before they
 * reach std::string. String resources come from a replaceable loader callback, the only state
 * shared between strings here.
 */
#include "afxstr.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <clocale>

namespace {

// Atomic, so the loader can be swapped while another thread is loading a string. Null means none
// is installed, and AfxLoadString then fails.
std::atomic<AFX_STRING_LOADER> g_stringLoader{nullptr};

// Windows-1252 code points 0x80..0x9F; 0 marks the five unused slots.
const char16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0..0xFF have the same value in both sets. The rest is searched in the table, where
// the index gives the byte: 0x20AC is entry 0 and becomes 0x80, 0x0178 is entry 31 and becomes
// 0x9F. Whatever is not found becomes '?'.
char unicodeTo1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] != 0 && k1252High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

int clampIndex(int n, int lo, int hi) { return n < lo ? lo : (n > hi ? hi : n); }

// A null set matches nothing. The terminator ends the loop before it is compared, so a NUL byte
// inside a string is never a member of a set.
bool inSet(char c, LPCTSTR set) {
    if (set == nullptr) return false;
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

// A fixed list does not change with the locale, and it accepts negative char values, which
// std::isspace does not. The no-break space 0xA0 is not in it, so trimming keeps it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Formats one floating conversion with the host printf and makes sure the
// decimal separator is a point whatever the current C locale says.
void appendFloat(std::string& out, const char* directive, bool isLong, long double ld, double d) {
    // Only one of ld and d is used, as isLong says; the directive must carry the matching L
    // prefix, or snprintf would read the wrong argument type.
    char small[128];
    int n = isLong ? std::snprintf(small, sizeof small, directive, ld) : std::snprintf(small, sizeof small, directive, d);
    if (n < 0) return;
    std::string piece;
    // snprintf returns the length without the terminator, so 127 characters still fit in the
    // buffer while 128 need the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) {
        piece.assign(small, static_cast<std::size_t>(n));
    } else {
        // The extra byte is room for the terminator that snprintf writes; the resize after the
        // call drops it again.
        piece.resize(static_cast<std::size_t>(n) + 1);
        if (isLong)
            std::snprintf(piece.data(), piece.size(), directive, ld);
        else
            std::snprintf(piece.data(), piece.size(), directive, d);
        piece.resize(static_cast<std::size_t>(n));
    }
    const lconv* lc = std::localeconv();
    const char* dp = (lc && lc->decimal_point && *lc->decimal_point) ? lc->decimal_point : ".";
    if (std::strcmp(dp, ".") != 0) {
        // In a locale with a decimal comma, "1,5" becomes "1.5". The separator is replaced as a
        // string because it may be longer than one byte.
        std::size_t at = piece.find(dp);
        if (at != std::string::npos) piece.replace(at, std::strlen(dp), ".");
    }
    out += piece;
}

// Used for strings and characters as well as integers: T only has to match the conversion at the
// end of the directive. A result that overflows the small buffer is formatted again at its exact
// size, so "%200lld" yields all 200 characters.
template <class T>
void appendInt(std::string& out, const std::string& directive, T value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, directive.c_str(), value);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
    } else {
        std::string piece(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(piece.data(), piece.size(), directive.c_str(), value);
        piece.resize(static_cast<std::size_t>(n));
        out += piece;
    }
}

}  // namespace

// ---------------------------------------------------------------- 1252 helpers

TCHAR AfxCharUpper1252(TCHAR ch) {
    // char may be signed, and 0xE9 would then be negative and miss every range below.
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') return static_cast<TCHAR>(c - 32);
    // The accented letters keep ASCII's distance of 32, so 0xE9 becomes 0xC9. 0xF7 is the division
    // sign and has no case; 0xDF, the sharp s, lies below the range and stays as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<TCHAR>(c - 32);
    // These three pairs are only 16 apart, as 0x9A and 0x8A are, so they cannot share the rule
    // above.
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<TCHAR>(c - 16);  // š œ ž
    if (c == 0xFF) return static_cast<TCHAR>(0x9F);                              // ÿ
    return ch;
}

TCHAR AfxCharLower1252(TCHAR ch) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') return static_cast<TCHAR>(c + 32);
    // Mirrors the upper-case rule: 0xD7 is the multiplication sign and is skipped, and the range
    // stops short of 0xDF, which has no capital in this code page.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<TCHAR>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<TCHAR>(c + 16);  // Š Œ Ž
    if (c == 0x9F) return static_cast<TCHAR>(0xFF);                              // Ÿ
    return ch;
}

// Takes explicit lengths, so NUL bytes do not end the comparison. Folding to lower case affects
// the order: '_' (0x5F) sorts before every letter, which it would not do against capitals. When
// one text is a prefix of the other the shorter is less, so "ab" against "ABC" gives -1.
int AfxCompareNoCase1252(LPCTSTR a, int na, LPCTSTR b, int nb) {
    int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(AfxCharLower1252(a[i]));
        auto cb = static_cast<unsigned char>(AfxCharLower1252(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

std::string AfxUtf16To1252(const char16_t* p, std::size_t nLength) {
    std::string out;
    out.reserve(nLength);
    for (std::size_t i = 0; i < nLength; ++i) {
        char32_t c = p[i];
        // A surrogate pair is one character outside the code page and gives a single '?', so the
        // result can be shorter than the input. A lone surrogate falls through and becomes '?' in
        // unicodeTo1252.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < nLength && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            ++i;
            out.push_back('?');
            continue;
        }
        out.push_back(unicodeTo1252(c));
    }
    return out;
}

std::string AfxWideTo1252(const wchar_t* pwsz, std::size_t nLength) {
    // Where wchar_t is 2 bytes the text is UTF-16 and pairs must be joined. Where it is wider,
    // each element is taken as a whole code point.
    if constexpr (sizeof(wchar_t) == 2) {
        return AfxUtf16To1252(reinterpret_cast<const char16_t*>(pwsz), nLength);
    } else {
        std::string out;
        out.reserve(nLength);
        for (std::size_t i = 0; i < nLength; ++i) out.push_back(unicodeTo1252(static_cast<char32_t>(pwsz[i])));
        return out;
    }
}

// ------------------------------------------------------------------ formatter

std::string AfxFormatV(LPCTSTR fmt, va_list args) {
    std::string out;
    if (fmt == nullptr) return out;
    va_list ap;
    // Working on a copy leaves the caller's list where it was, so the caller still does its own
    // va_end.
    va_copy(ap, args);
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            const char* q = std::strchr(p, '%');
            if (q == nullptr) q = p + std::strlen(p);
            out.append(p, static_cast<std::size_t>(q - p));
            p = q;
            continue;
        }
        // start keeps the position of the '%', so that a directive which turns out to be
        // incomplete or unknown can be copied out as it was written.
        const char* start = p++;
        if (*p == '%') {
            out.push_back('%');
            ++p;
            continue;
        }
        std::string directive = "%";
        // The test of *p has to come first: strchr also finds the terminator, and the loop would
        // run past the end of the format.
        while (*p && std::strchr("-+ #0'", *p)) {
            if (*p != '\'') directive.push_back(*p);  // no digit grouping: C locale
            ++p;
        }
        if (*p == '*') {
            // The width is written into the directive as digits. A negative one keeps its sign,
            // which printf reads as the left-align flag: -5 gives "%-5".
            directive += std::to_string(va_arg(ap, int));
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') directive.push_back(*p++);
        }
        if (*p == '.') {
            directive.push_back(*p++);
            if (*p == '*') {
                int prec = va_arg(ap, int);
                directive += std::to_string(prec < 0 ? 0 : prec);
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') directive.push_back(*p++);
            }
        }
        // Size prefix: 0 int, 1 short, 2 char, 3 long, 4 long long, 5 size_t/ptr,
        // 6 intmax, 7 ptrdiff, 8 long double, 9 int64 (I64), 10 int32 (I32).
        int size = 0;
        // Longer prefixes are tested before the shorter ones they begin with; otherwise "ll" would
        // be taken as "l" and "I64" as a bare "I". The prefix is not copied to the directive,
        // since each conversion below adds its own.
        if (p[0] == 'h' && p[1] == 'h') { size = 2; p += 2; }
        else if (p[0] == 'h') { size = 1; ++p; }
        else if (p[0] == 'l' && p[1] == 'l') { size = 4; p += 2; }
        else if (p[0] == 'l') { size = 3; ++p; }
        else if (p[0] == 'z') { size = 5; ++p; }
        else if (p[0] == 'j') { size = 6; ++p; }
        else if (p[0] == 't') { size = 7; ++p; }
        else if (p[0] == 'L') { size = 8; ++p; }
        else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') { size = 9; p += 3; }
        else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') { size = 10; p += 3; }
        else if (p[0] == 'I') { size = 5; ++p; }
        char conv = *p;
        if (conv == '\0') {
            out.append(start);  // a dangling '%' is kept as text
            break;
        }
        ++p;
        switch (conv) {
        case 'd': case 'i': {
            long long v;
            // The size decides what is read from the list, and a wrong type here would shift every
            // later argument. short and char arrive promoted to int and are cut back, so 65535
            // under %hd prints as -1. Everything is then widened to long long, so one "lld" serves
            // all sizes.
            switch (size) {
            case 1: v = static_cast<short>(va_arg(ap, int)); break;
            case 2: v = static_cast<signed char>(va_arg(ap, int)); break;
            case 3: v = va_arg(ap, long); break;
            case 4: case 9: v = va_arg(ap, long long); break;
            case 5: case 7: v = static_cast<long long>(va_arg(ap, std::ptrdiff_t)); break;
            case 6: v = static_cast<long long>(va_arg(ap, std::intmax_t)); break;
            default: v = va_arg(ap, int); break;
            }
            appendInt(out, directive + "lld", v);
            break;
        }
        case 'u': case 'o': case 'x': case 'X': {
            unsigned long long v;
            // As for the signed case, but narrowing to unsigned types keeps sign bits out: -1
            // under %hhx prints as "ff", not as a long row of f's.
            switch (size) {
            case 1: v = static_cast<unsigned short>(va_arg(ap, unsigned)); break;
            case 2: v = static_cast<unsigned char>(va_arg(ap, unsigned)); break;
            case 3: v = va_arg(ap, unsigned long); break;
            case 4: case 9: v = va_arg(ap, unsigned long long); break;
            case 5: case 7: v = static_cast<unsigned long long>(va_arg(ap, std::size_t)); break;
            case 6: v = static_cast<unsigned long long>(va_arg(ap, std::uintmax_t)); break;
            default: v = va_arg(ap, unsigned); break;
            }
            appendInt(out, directive + "ll" + conv, v);
            break;
        }
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
            if (size == 8) {
                long double v = va_arg(ap, long double);
                // The L is put back because appendFloat passes the value on as a long double; the
                // 0.0 fills the parameter it will not use.
                appendFloat(out, (directive + "L" + conv).c_str(), true, v, 0.0);
            } else {
                double v = va_arg(ap, double);
                appendFloat(out, (directive + conv).c_str(), false, 0.0L, v);
            }
            break;
        }
        case 'c': case 'C': {
            int v = va_arg(ap, int);
            if (size == 3 || conv == 'C') {
                wchar_t w = static_cast<wchar_t>(v);
                // The converted character goes out as a one-character string, so flags and width
                // still apply. The temporary string lives until the end of the statement, which
                // covers the call.
                appendInt(out, directive + "s", AfxWideTo1252(&w, 1).c_str());
            } else {
                appendInt(out, directive + "c", v);
            }
            break;
        }
        case 's': case 'S': {
            if (size == 3 || conv == 'S') {
                const wchar_t* w = va_arg(ap, const wchar_t*);
                // Wide text is converted before formatting, so width and precision count
                // Windows-1252 bytes. A null pointer prints as "(null)" and is never handed to
                // snprintf.
                std::string narrow = w ? AfxWideTo1252(w, std::wcslen(w)) : std::string("(null)");
                appendInt(out, directive + "s", narrow.c_str());
            } else {
                const char* s = va_arg(ap, const char*);
                appendInt(out, directive + "s", s ? s : "(null)");
            }
            break;
        }
        case 'p': {
            void* v = va_arg(ap, void*);
            char buf[32];
            // Flags, width and precision are ignored here. The pointer is printed in upper-case
            // hex, zero-filled to two digits per byte: 0x1234 gives 0000000000001234 with 8-byte
            // pointers.
            std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                          static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v)));
            out += buf;
            break;
        }
        // The argument is still taken from the list, so that the conversions after it read their
        // own values.
        case 'n':
            // Writing through a pointer taken from the arguments is never done.
            (void)va_arg(ap, int*);
            break;
        // An unknown conversion is copied through as text, so "%5k" stays "%5k". No value is taken
        // for it, as its type is not known.
        default:
            out.append(start, static_cast<std::size_t>(p - start));
            break;
        }
    }
    va_end(ap);
    return out;
}

// ------------------------------------------------------------------- CString

CString::CString(LPCTSTR psz) : m_str(psz ? psz : "") {}

// The length is trusted over any terminator, so the text may hold NUL bytes; pch must have nLength
// readable characters. Null, zero and negative lengths give an empty string.
CString::CString(LPCTSTR pch, int nLength) {
    if (pch != nullptr && nLength > 0) m_str.assign(pch, static_cast<std::size_t>(nLength));
}

CString::CString(TCHAR ch, int nRepeat) {
    if (nRepeat > 0) m_str.assign(static_cast<std::size_t>(nRepeat), ch);
}

CString::CString(const unsigned char* psz) : m_str(psz ? reinterpret_cast<const char*>(psz) : "") {}

CString::CString(const wchar_t* pwsz) {
    if (pwsz) m_str = AfxWideTo1252(pwsz, std::wcslen(pwsz));
}

CString& CString::operator=(LPCTSTR psz) {
    if (psz == nullptr) {
        m_str.clear();
    } else {
        m_str = std::string(psz);  // psz may point into m_str itself
    }
    return *this;
}

CString& CString::operator=(TCHAR ch) {
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator=(const wchar_t* pwsz) {
    m_str = pwsz ? AfxWideTo1252(pwsz, std::wcslen(pwsz)) : std::string();
    return *this;
}

// An index out of range yields '\0' and does not throw, so a scan may stop on that value. SetAt
// likewise ignores such an index.
TCHAR CString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLength()) return '\0';
    return m_str[static_cast<std::size_t>(nIndex)];
}

void CString::SetAt(int nIndex, TCHAR ch) {
    if (nIndex >= 0 && nIndex < GetLength()) m_str[static_cast<std::size_t>(nIndex)] = ch;
}

CString& CString::operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
}

CString& CString::operator+=(LPCTSTR psz) {
    // The temporary copy keeps the source alive when psz points into this string, whose buffer may
    // move as it grows. Null appends nothing.
    if (psz) m_str += std::string(psz);
    return *this;
}

CString& CString::operator+=(TCHAR ch) {
    m_str.push_back(ch);
    return *this;
}

void CString::Append(LPCTSTR psz) { *this += psz; }

void CString::Append(LPCTSTR pch, int nLength) {
    if (pch && nLength > 0) m_str += std::string(pch, static_cast<std::size_t>(nLength));
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, LPCTSTR b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(LPCTSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, TCHAR b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(TCHAR a, const CString& b) {
    CString r(a, 1);
    r += b;
    return r;
}

// Reduces strcmp's result to -1, 0 or 1. Null counts as an empty string, and the comparison ends
// at the first NUL byte.
int CString::Compare(LPCTSTR psz) const {
    int r = std::strcmp(m_str.c_str(), psz ? psz : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCTSTR psz) const {
    const char* a = m_str.c_str();
    if (psz == nullptr) psz = "";
    return AfxCompareNoCase1252(a, static_cast<int>(std::strlen(a)), psz, static_cast<int>(std::strlen(psz)));
}

// The full length is more than can remain after nFirst; the two-argument form cuts it down to the
// rest of the string.
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }

CString CString::Mid(int nFirst, int nCount) const {
    // The start is clamped first because the limit for the count depends on it, and substr throws
    // for a start past the end. On "hello", Mid(3, 10) becomes (3, 2) and gives "lo", while
    // Mid(-2, 3) starts at 0 and gives "hel".
    nFirst = clampIndex(nFirst, 0, GetLength());
    nCount = clampIndex(nCount, 0, GetLength() - nFirst);
    return CString(m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const {
    nCount = clampIndex(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

// With a null set this returns an empty string, as nothing matches, whereas SpanExcluding returns
// the whole string.
CString CString::SpanIncluding(LPCTSTR set) const {
    std::size_t n = 0;
    while (n < m_str.size() && inSet(m_str[n], set)) ++n;
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(LPCTSTR set) const {
    std::size_t n = 0;
    while (n < m_str.size() && !inSet(m_str[n], set)) ++n;
    return CString(m_str.substr(0, n));
}

// Call it with iStart at 0 and repeat until iStart is -1. For "a,,b" split at ",", the first call
// returns "a" and leaves 2, the second skips the other comma, returns "b" and leaves 4, and the
// third returns empty with -1. The last token thus comes with a valid iStart, and empty tokens are
// never returned.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const {
    if (iStart < 0 || iStart >= GetLength()) {
        iStart = -1;
        return CString();
    }
    std::size_t i = static_cast<std::size_t>(iStart);
    while (i < m_str.size() && inSet(m_str[i], pszTokens)) ++i;
    if (i >= m_str.size()) {
        iStart = -1;
        return CString();
    }
    std::size_t j = i;
    while (j < m_str.size() && !inSet(m_str[j], pszTokens)) ++j;
    // Steps over the one delimiter that ended the token; at the end of the string there is none to
    // skip.
    iStart = static_cast<int>(j + (j < m_str.size() ? 1 : 0));
    return CString(m_str.substr(i, j - i));
}

CString& CString::MakeUpper() {
    for (char& c : m_str) c = AfxCharUpper1252(c);
    return *this;
}

CString& CString::MakeLower() {
    for (char& c : m_str) c = AfxCharLower1252(c);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

int CString::Replace(TCHAR chOld, TCHAR chNew) {
    int n = 0;
    for (char& c : m_str)
        if (c == chOld) {
            c = chNew;
            ++n;
        }
    return n;
}

// Matches are found from left to right in the original text, and inserted text is not searched
// again. Replacing "aa" with "a" in "aaa" gives "aa" and returns 1. A null replacement deletes the
// matches, while a null or empty search string changes nothing.
int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
    if (pszOld == nullptr || *pszOld == '\0') return 0;
    const std::string from(pszOld);
    const std::string to(pszNew ? pszNew : "");
    std::string result;
    int n = 0;
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = m_str.find(from, pos);
        if (at == std::string::npos) break;
        result.append(m_str, pos, at - pos);
        result += to;
        pos = at + from.size();
        ++n;
    }
    // Without a match the string is left untouched; otherwise the tail after the last match still
    // has to be added before the swap.
    if (n) {
        result.append(m_str, pos, std::string::npos);
        m_str.swap(result);
    }
    return n;
}

int CString::Remove(TCHAR ch) {
    // std::remove only moves the kept characters forward. The count must be taken before the
    // erase, which invalidates the iterator.
    auto it = std::remove(m_str.begin(), m_str.end(), ch);
    int n = static_cast<int>(m_str.end() - it);
    m_str.erase(it, m_str.end());
    return n;
}

int CString::Insert(int nIndex, TCHAR ch) {
    // A negative index inserts at the front and one past the end appends. The new length is
    // returned in either case.
    nIndex = clampIndex(nIndex, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz) {
    nIndex = clampIndex(nIndex, 0, GetLength());
    if (psz) m_str.insert(static_cast<std::size_t>(nIndex), std::string(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
    nIndex = clampIndex(nIndex, 0, GetLength());
    // Limits the count to what follows nIndex, so Delete(3, 10) on "hello" removes two characters
    // and returns 3.
    nCount = clampIndex(nCount, 0, GetLength() - nIndex);
    m_str.erase(static_cast<std::size_t>(nIndex), static_cast<std::size_t>(nCount));
    return GetLength();
}

CString& CString::TrimLeft() {
    std::size_t i = 0;
    while (i < m_str.size() && isSpace(m_str[i])) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(TCHAR chTarget) {
    std::size_t i = 0;
    while (i < m_str.size() && m_str[i] == chTarget) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets) {
    std::size_t i = 0;
    while (i < m_str.size() && inSet(m_str[i], pszTargets)) ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    std::size_t n = m_str.size();
    while (n > 0 && isSpace(m_str[n - 1])) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(TCHAR chTarget) {
    std::size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] == chTarget) --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets) {
    std::size_t n = m_str.size();
    while (n > 0 && inSet(m_str[n - 1], pszTargets)) --n;
    m_str.resize(n);
    return *this;
}

// Trimming the right end first leaves fewer characters to move when the left end is erased. An
// all-blank string is already empty by the second step.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(TCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCTSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

void CString::Truncate(int nNewLength) {
    if (nNewLength >= 0 && nNewLength < GetLength()) m_str.resize(static_cast<std::size_t>(nNewLength));
}

int CString::Find(TCHAR ch, int nStart) const {
    // A start equal to the length is refused here, but the substring form accepts it, because an
    // empty substring can be found there: Find("", 3) on "abc" returns 3.
    if (nStart < 0 || nStart >= GetLength()) return -1;
    std::size_t at = m_str.find(ch, static_cast<std::size_t>(nStart));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR pszSub, int nStart) const {
    if (pszSub == nullptr || nStart < 0 || nStart > GetLength()) return -1;
    std::size_t at = m_str.find(pszSub, static_cast<std::size_t>(nStart));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
    std::size_t at = m_str.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCTSTR pszCharSet) const {
    if (pszCharSet == nullptr) return -1;
    std::size_t at = m_str.find_first_of(pszCharSet);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::Format(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

// The result is built completely before it is assigned, so the format and its arguments may point
// into this string's current text.
void CString::FormatV(LPCTSTR pszFormat, va_list args) { m_str = AfxFormatV(pszFormat, args); }

void CString::AppendFormat(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormatV(LPCTSTR pszFormat, va_list args) { m_str += AfxFormatV(pszFormat, args); }

void CString::Format(UINT nFormatID, ...) {
    CString fmt;
    // If the load fails, fmt is empty and so is the formatted result; the arguments are then not
    // read.
    fmt.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(fmt, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID) { return AfxLoadString(nID, *this); }

LPTSTR CString::GetBuffer() { return m_str.data(); }

LPTSTR CString::GetBuffer(int nMinBufLength) {
    // Growing fills with NULs that count towards the length until ReleaseBuffer is called. After
    // GetBuffer(10) on "abc" the length is 10, and ReleaseBuffer with a negative length brings it
    // back to 3 if nothing was written. The pointer holds only until the string is next changed.
    if (nMinBufLength > GetLength()) m_str.resize(static_cast<std::size_t>(nMinBufLength), '\0');
    return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
    m_str.resize(static_cast<std::size_t>(nNewLength < 0 ? 0 : nNewLength), '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
    // A negative length means the text ends at its first NUL. Pass the real length if the buffer
    // may contain NUL bytes that belong to the text.
    if (nNewLength < 0) {
        nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
    }
    // Without this limit, resize would lengthen the string with NULs.
    if (nNewLength > GetLength()) nNewLength = GetLength();
    m_str.resize(static_cast<std::size_t>(nNewLength));
}

void CString::Preallocate(int nLength) {
    // Only capacity is reserved; the length and text stay the same.
    if (nLength > 0) m_str.reserve(static_cast<std::size_t>(nLength));
}

bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
// The forms that take a plain pointer, and all the ordering operators, go through Compare, so a
// null pointer equals an empty string.
bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCTSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
bool operator!=(LPCTSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCTSTR b) { return a.Compare(b) < 0; }
// With the pointer on the left the operands are swapped, so the sign test is reversed: a < b holds
// when b.Compare(a) is positive.
bool operator<(LPCTSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, LPCTSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCTSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, LPCTSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCTSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, LPCTSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCTSTR a, const CString& b) { return b.Compare(a) <= 0; }

// Returns the previous loader, so a caller can put it back later.
AFX_STRING_LOADER AFXAPI AfxSetStringLoader(AFX_STRING_LOADER pfnLoader) { return g_stringLoader.exchange(pfnLoader); }

BOOL AFXAPI AfxLoadString(UINT nID, CString& rString) {
    AFX_STRING_LOADER loader = g_stringLoader.load();
    // The loader fills a local string, so partial text from a failed load never reaches rString,
    // which is emptied on failure.
    CString text;
    if (loader != nullptr && loader(nID, text)) {
        rString = text;
        return TRUE;
    }
    rString.Empty();
    return FALSE;
}
