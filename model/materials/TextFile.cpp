/*
 * Moves text between files and callers: writing converts line ends and hands the bytes to
 * ZorSafeWrite, while reading feeds lines one by one to a callback. CLineScanner then splits a
 * line into fields, each reader working on a copy of the cursor and storing it back on success, so
 * a caller can try another field type at the same place.
 */
#include "TextFile.h"

#include <cctype>
#include <charconv>
#include <string>

#include "ModelServices.h"
#include "SafeSave.h"

// Expects bare "\n" line ends; a text that already has "\r\n" would come out with "\r\r\n".
CString ZorToCrLf(const CString& text) {
    std::string out;
    LPCTSTR p = text;
    out.reserve(static_cast<size_t>(text.GetLength()) + 64);
    for (; *p != '\0'; ++p) {
        if (*p == '\n') out.push_back('\r');
        out.push_back(*p);
    }
    return CString(out);
}

bool ZorWriteTextFile(LPCTSTR lpszPath, const CString& text) {
    CString bytes = ZorToCrLf(text);
    return ZorSafeWrite(lpszPath, static_cast<LPCTSTR>(bytes), static_cast<size_t>(bytes.GetLength()));
}

ZorReadResult ZorReadTextLines(LPCTSTR lpszPath, bool bReportOpenError,
                               const std::function<void(const CString&)>& onLine) {
    CStdioFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &fe)) {
        if (bReportOpenError) ZorReportException(lpszPath, &fe);
        return ZorReadResult::cannotOpen;
    }
    try {
        // An MFC exception thrown by onLine lands in the handler below as well and counts as a
        // read error. Lines delivered before a failure are not taken back.
        CString line;
        while (file.ReadString(line)) onLine(line);
        file.Close();
    } catch (CException* e) {
        ZorReportException(lpszPath, e);
        e->Delete();
        // Abort closes the file without throwing, unlike Close.
        file.Abort();
        return ZorReadResult::readError;
    }
    return ZorReadResult::ok;
}

namespace {

// The cast matters because isspace is undefined for negative char values, which accented letters
// can have.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A number in the form strtod takes (sign, digits, point, exponent, "inf",
// "nan"), parsed without looking at the locale.
template <typename T>
bool ParseReal(LPCTSTR& p, T& value) {
    LPCTSTR q = p;
    while (IsSpace(*q)) ++q;
    bool negative = false;
    // from_chars takes no leading plus, so the sign is removed here; the next test then refuses a
    // second one, as in "+-5".
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (*q == '+' || *q == '-') return false;
    T v{};
    auto r = std::from_chars(q, q + std::char_traits<char>::length(q), v);
    // A number out of range for T fails, leaving value and cursor as they were.
    if (r.ec != std::errc() || r.ptr == q) return false;
    value = negative ? -v : v;
    p = r.ptr;
    return true;
}

}  // namespace

void CLineScanner::SkipSpace() {
    while (IsSpace(*m_p)) ++m_p;
}

bool CLineScanner::Int(int& n) {
    LPCTSTR q = m_p;
    while (IsSpace(*q)) ++q;
    // In "+-5" the plus is left in place, so that from_chars fails instead of reading -5. For
    // "3.5" the result is 3, with the cursor at ".5".
    if (*q == '+' && q[1] != '-') ++q;
    auto r = std::from_chars(q, q + std::char_traits<char>::length(q), n);
    if (r.ec != std::errc()) return false;
    m_p = r.ptr;
    return true;
}

bool CLineScanner::Float(float& f) { return ParseReal(m_p, f); }

bool CLineScanner::Double(double& d) { return ParseReal(m_p, d); }

// A longer word is split, not refused: with a limit of 15, a word of 20 characters leaves 5 for
// the next read.
bool CLineScanner::Word(CString& s, int nMax) {
    LPCTSTR q = m_p;
    while (IsSpace(*q)) ++q;
    LPCTSTR start = q;
    while (*q != '\0' && !IsSpace(*q) && q - start < nMax) ++q;
    if (q == start) return false;
    s = CString(start, static_cast<int>(q - start));
    m_p = q;
    return true;
}

bool CLineScanner::Set(CString& s, int nMax, bool (*accept)(unsigned char)) {
    LPCTSTR q = m_p;
    while (*q != '\0' && accept(static_cast<unsigned char>(*q)) && q - m_p < nMax) ++q;
    if (q == m_p) return false;
    s = CString(m_p, static_cast<int>(q - m_p));
    m_p = q;
    return true;
}
