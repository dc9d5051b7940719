/*
 * Works out folder names for a run purely from strings, without touching the disk. Folders are
 * compared through one normalized form, so spelling differences in separators and letter case
 * don't matter there, while the engine's own "D" + title + ".in" name is matched exactly.
 */
#include "RunFolders.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsRunFolderSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

CString ZorResultsDirFor(const CString& runDir, const CString& resultsDir, const CString& title) {
    int end = resultsDir.GetLength();
    while (end > 0 && IsRunFolderSeparator(resultsDir[end - 1])) --end;
    // From here start and end enclose the last part without its trailing separators: "/x/Da.in/"
    // gives "Da.in".
    int start = end;
    while (start > 0 && !IsRunFolderSeparator(resultsDir[start - 1])) --start;
    const CString last = resultsDir.Mid(start, end - start);
    const bool named = last.GetLength() > 3 && last[0] == 'D' && last.Right(3) == ".in";
    if (!resultsDir.IsEmpty() && !named) return resultsDir;
    CString dir = runDir;
    if (!dir.IsEmpty() && !IsRunFolderSeparator(dir[dir.GetLength() - 1]))
        dir += dir.Find('\\') >= 0 && dir.Find('/') < 0 ? '\\' : '/';
    // Mid(end) carries over the trailing separators of the old setting: "/x/Da.in/" with run
    // directory "/y" and title "b" becomes "/y/Db.in/".
    return dir + "D" + title + ".in" + resultsDir.Mid(end);
}

namespace {

// A folder as compared: backslashes, no doubled or trailing separator,
// letters of one case (Windows file names are not case-sensitive).
CString ComparableFolder(const CString& folder) {
    // For comparison only, never for opening: "C:/Zor//Run/" becomes "c:\zor\run", and a bare root
    // becomes empty.
    CString out = ZorWithSeparator(folder, '\\');
    while (out.Replace("\\\\", "\\") > 0) {
    }
    while (!out.IsEmpty() && out[out.GetLength() - 1] == '\\') out = out.Left(out.GetLength() - 1);
    out.MakeLower();
    return out;
}

}  // namespace

bool ZorLeaveOldDefaultFolders(CString& runDir, CString& tablesDir, bool bLocal) {
    // Both "/zor/" and "\Zor" match here. The tables directory is looked at only after the run
    // directory has matched.
    if (!bLocal || ComparableFolder(runDir) != "\\zor") return false;
    runDir.Empty();
    if (ComparableFolder(tablesDir) == "\\zor\\tables") tablesDir = "Tables";
    return true;
}

CString ZorSimFolderName(const CString& simPath, const CString& simsFolder, const CString& title) {
    int slash = std::max(simPath.ReverseFind('\\'), simPath.ReverseFind('/'));
    if (slash < 0) return title;
    const CString folder = ComparableFolder(simPath.Left(slash));
    if (folder == ComparableFolder(simsFolder)) return title;
    // FNV-1a of the folder: short, and the same at every start.
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < folder.GetLength(); ++i) {
        // Through unsigned char, so that a letter above 127 isn't sign-extended into the upper
        // bits of the hash.
        hash ^= static_cast<unsigned char>(folder[i]);
        hash *= 16777619u;
    }
    CString tagged;
    tagged.Format("%s-%08x", static_cast<LPCTSTR>(title), static_cast<unsigned>(hash));
    return tagged;
}

CString ZorWithSeparator(const CString& dir, char sep) {
    CString out = dir;
    out.Replace(sep == '/' ? '\\' : '/', sep);
    return out;
}

bool ZorIsEngineResultsDir(const CString& resultsDir, const CString& title) {
    // An empty title would otherwise make "D.in" pass for the engine's folder.
    if (title.IsEmpty()) return false;
    int end = resultsDir.GetLength();
    while (end > 0 && (resultsDir[end - 1] == '/' || resultsDir[end - 1] == '\\')) --end;
    int start = end;
    while (start > 0 && resultsDir[start - 1] != '/' && resultsDir[start - 1] != '\\') --start;
    return end > start && resultsDir.Mid(start, end - start) == "D" + title + ".in";
}
