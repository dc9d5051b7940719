#include "RunFolders.h"

namespace {

bool IsRunFolderSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

CString ZorResultsDirFor(const CString& runDir, const CString& resultsDir, const CString& title) {
    int end = resultsDir.GetLength();
    while (end > 0 && IsRunFolderSeparator(resultsDir[end - 1])) --end;
    int start = end;
    while (start > 0 && !IsRunFolderSeparator(resultsDir[start - 1])) --start;
    const CString last = resultsDir.Mid(start, end - start);
    const bool named = last.GetLength() > 3 && last[0] == 'D' && last.Right(3) == ".in";
    if (!resultsDir.IsEmpty() && !named) return resultsDir;
    CString dir = runDir;
    if (!dir.IsEmpty() && !IsRunFolderSeparator(dir[dir.GetLength() - 1]))
        dir += dir.Find('\\') >= 0 && dir.Find('/') < 0 ? '\\' : '/';
    return dir + "D" + title + ".in" + resultsDir.Mid(end);
}

CString ZorWithSeparator(const CString& dir, char sep) {
    CString out = dir;
    out.Replace(sep == '/' ? '\\' : '/', sep);
    return out;
}
