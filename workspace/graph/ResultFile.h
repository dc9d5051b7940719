// Result text files as the graphs read them: lines whose first non-blank
// character is "#" and blank lines are comments; fields are separated by
// blanks and tabs and numbered from 1. The curve columns dialog previews
// the first lines and counts the columns; a plotted curve takes one point
// per data line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afx.h"

namespace resultfile {

// The data of a line with its leading white space removed; empty for a
// comment or a blank line.
std::string DataOf(const std::string& line);

// The fields of a data line, split at blanks and tabs.
std::vector<std::string> Fields(const std::string& data);

// What one line gives a curve of the columns xColumn and yColumn (1-based;
// an x column of 0 plots against the point number).
struct CurvePoint {
    enum Kind { none, yOnly, xy } kind = none;
    double x = 0;
    double y = 0;
};
CurvePoint PointOf(const std::string& line, int xColumn, int yColumn);

// The preview of the first lines of a file and the number of columns of
// its data. A data line with fewer than 2 fields, with another number of
// fields than the first data line, or with a field that is not made of
// digits, '.', '-', '+' and 'e' makes the file unusable, and so does a file
// without data lines.
class Preview {
public:
    // Lines read after the file was found unusable are not looked at.
    void AddLine(const std::string& line);
    // Once every line has been added.
    bool Usable() const { return !m_bBad && m_nColumns > 0; }
    // False once the reading should stop (the file is unusable).
    bool WantsMore() const { return !m_bBad; }
    int Columns() const { return m_nColumns; }
    // Every line read, each followed by "\r\n".
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    int m_nColumns = 0;
    bool m_bBad = false;
};

// Reads the lines of a file opened for reading while others may write it,
// at most nMaxLines of them (all when negative), calling onLine for each
// until it answers false. False when the file can't be opened or read, with
// the system's description of the error.
bool ReadLines(LPCTSTR lpszPath, int nMaxLines, const std::function<bool(const std::string&)>& onLine,
               CString& error);

}  // namespace resultfile
