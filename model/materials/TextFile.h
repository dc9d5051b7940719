// The catalogue files are text: written with "\r\n" line ends on every
// platform through a temporary file (the old file survives a failed save),
// read line by line whatever their line ends, and scanned with numbers in
// the C locale whatever the user's locale says.
#pragma once

#include <functional>

#include "afx.h"

// The text with every "\n" written as "\r\n".
CString ZorToCrLf(const CString& text);

// Writes the text (with "\r\n" line ends) through a temporary file beside
// the target; failures show message 415 and keep the old file.
bool ZorWriteTextFile(LPCTSTR lpszPath, const CString& text);

enum class ZorReadResult { ok, cannotOpen, readError };

// Calls onLine for every line of the file, in order, without its line end.
// A file that cannot be opened is reported with message 415 only when
// bReportOpenError is set; a read error after opening always is.
ZorReadResult ZorReadTextLines(LPCTSTR lpszPath, bool bReportOpenError,
                               const std::function<void(const CString&)>& onLine);

// A cursor over one line that reads fields the way the scanf family does,
// except that numbers always use the C locale's decimal point and integers
// are always decimal.
class CLineScanner {
public:
    explicit CLineScanner(LPCTSTR lpszLine) : m_p(lpszLine != nullptr ? lpszLine : "") {}

    // Each skips white space first, like a numeric or "%s" conversion, and
    // leaves the cursor unmoved when it fails.
    bool Int(int& n);
    bool Float(float& f);
    bool Double(double& d);
    // Up to nMax characters that are not white space ("%Ns").
    bool Word(CString& s, int nMax);
    // Up to nMax characters accepted by the test, without skipping white
    // space first ("%N[...]"); fails on zero characters.
    bool Set(CString& s, int nMax, bool (*accept)(unsigned char));
    void SkipSpace();

private:
    LPCTSTR m_p;
};
