/*
 * Reads result files line by line and turns the lines into curve points or a checked preview.
 * ReadLines hands each line to a callback, which can stop the reading. PointOf and
 * Preview::AddLine both pass a line through DataOf first, so blank lines and comment lines count
 * as no data in either use.
 */
#include "ResultFile.h"

#include <cstdlib>

#include "afxfile.h"

namespace resultfile {

namespace {

// Blanks and tabs separate fields; a line end left by a file written on
// another system is no part of the last field.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsLeadingSpace(char c) { return IsSeparator(c) || c == '\v' || c == '\f'; }

// Tests characters only, not the form of the number: 1.5e-3 passes, while 1E5 and nan do not.
bool IsNumberField(const std::string& field) {
    for (char c : field)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e')) return false;
    return true;
}

// strtod reads what it can and gives 0 for a field that is no number.
double NumberOf(const std::string& field) { return std::strtod(field.c_str(), nullptr); }

std::string WithoutLineEnd(const std::string& line) {
    size_t n = line.size();
    while (n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n')) n--;
    return line.substr(0, n);
}

}  // namespace

std::string DataOf(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && IsLeadingSpace(line[i])) i++;
    // Only a # at the start makes a comment; one later in the line stays in the data.
    if (i == line.size() || line[i] == '#') return std::string();
    return line.substr(i);
}

std::vector<std::string> Fields(const std::string& data) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < data.size()) {
        while (i < data.size() && IsSeparator(data[i])) i++;
        size_t start = i;
        while (i < data.size() && !IsSeparator(data[i])) i++;
        if (i > start) fields.push_back(data.substr(start, i - start));
    }
    return fields;
}

// Without a y value the point keeps its default kind, even if x was read. With columns 1 and 3,
// "0.5 7 2" gives x 0.5, y 2 and kind xy. A column number of 0 matches no field, so x column 0
// gives yOnly.
CurvePoint PointOf(const std::string& line, int xColumn, int yColumn) {
    CurvePoint point;
    const std::string data = DataOf(line);
    if (data.empty()) return point;
    bool hasX = false, hasY = false;
    const int last = xColumn > yColumn ? xColumn : yColumn;
    // Numbered from 1; the fields after both columns are not looked at.
    int column = 0;
    size_t i = 0;
    while (i < data.size() && column < last) {
        while (i < data.size() && IsSeparator(data[i])) i++;
        size_t start = i;
        while (i < data.size() && !IsSeparator(data[i])) i++;
        // Trailing separators leave no field, and must not count as a column.
        if (i == start) break;
        column++;
        const std::string field = data.substr(start, i - start);
        if (column == xColumn) {
            point.x = NumberOf(field);
            hasX = true;
        }
        if (column == yColumn) {
            point.y = NumberOf(field);
            hasY = true;
        }
    }
    if (hasY) point.kind = hasX ? CurvePoint::xy : CurvePoint::yOnly;
    return point;
}

void Preview::AddLine(const std::string& line) {
    // After the first bad line, which is still added to the text, nothing more is added or
    // checked.
    if (m_bBad) return;
    m_text += WithoutLineEnd(line);
    m_text += "\r\n";
    const std::string data = DataOf(line);
    if (data.empty()) return;
    const std::vector<std::string> fields = Fields(data);
    const int n = static_cast<int>(fields.size());
    // The first data line sets the column count: after "1 2 3", the line "4 5" is bad.
    if (n < 2 || (m_nColumns != 0 && n != m_nColumns)) {
        m_bBad = true;
        return;
    }
    for (const std::string& f : fields)
        if (!IsNumberField(f)) {
            m_bBad = true;
            return;
        }
    m_nColumns = n;
}

// A negative nMaxLines reads to the end. Stopping early through onLine still returns true; error
// is set only on failure.
bool ReadLines(LPCTSTR lpszPath, int nMaxLines, const std::function<bool(const std::string&)>& onLine,
               CString& error) {
    CStdioFile file;
    CFileException fe;
    // The engine may still be writing the file.
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeText, &fe)) {
        error = fe.GetErrorMessage();
        return false;
    }
    try {
        CString line;
        // The limit is tested before ReadString, so no line beyond it is read.
        for (int n = 0; (nMaxLines < 0 || n < nMaxLines) && file.ReadString(line); n++)
            if (!onLine(std::string(static_cast<LPCTSTR>(line)))) break;
        file.Close();
    } catch (CException* e) {
        error = e->GetErrorMessage();
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}

}  // namespace resultfile
