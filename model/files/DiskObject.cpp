/*
 * Makes paths absolute by working on their text alone: the current folder is an argument and the
 * disk is not consulted. A path is first joined to whatever it is relative to, then split into
 * root and components, which resolves the dots, and put together again with backslashes. The
 * folder variant adds the trailing separator before handing over, and returns network folders at
 * that point.
 */
#include "DiskObject.h"

#include <cctype>
#include <vector>

namespace {

bool HasDrive(const CString& p) {
    // isalpha is undefined for negative values, which a plain char may hold for accented letters,
    // hence the cast.
    return p.GetLength() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

bool IsNetwork(const CString& p) { return p.GetLength() >= 2 && p[0] == '\\' && p[1] == '\\'; }

// Splits an absolute path into its root ("C:" or "\\\\server\\share") and the
// components below it, resolving "." and "..".
void Split(const CString& abs, CString& root, std::vector<CString>& parts) {
    int pos = 0;
    if (IsNetwork(abs)) {
        // In "\\srv\pub\a" the search from 2 finds the separators at 5 and 9, so the root is
        // "\\srv\pub".
        int server = abs.Find('\\', 2);
        int share = server < 0 ? -1 : abs.Find('\\', server + 1);
        root = share < 0 ? abs : abs.Left(share);
        pos = share < 0 ? abs.GetLength() : share;
    } else {
        root = abs.Left(2);
        pos = 2;
    }
    parts.clear();
    CString rest = abs.Mid(pos);
    int start = 0;
    while (start <= rest.GetLength()) {
        int end = rest.Find('\\', start);
        if (end < 0) end = rest.GetLength();
        CString part = rest.Mid(start, end - start);
        if (part == "..") {
            // At the root there is nothing left to remove, so "C:\..\a" becomes "C:\a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.IsEmpty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
}

}  // namespace

#ifdef _WIN32
CDiskObject::CDiskObject() : m_hFeedbackWnd(nullptr) {}
#else
CDiskObject::CDiskObject() = default;
#endif

CString CDiskObject::QualifyPathAgainst(const CString& path, const CString& currentDir) {
    CString p = path;
    p.Replace('/', '\\');
    CString cur = currentDir;
    cur.Replace('/', '\\');
    CString abs;
    if (HasDrive(p) || IsNetwork(p)) {
        abs = p;
        // "C:x" is relative to the drive's current folder; only the current
        // drive's is known here.
        if (HasDrive(p) && (p.GetLength() == 2 || p[2] != '\\')) {
            // Against "C:\work", "c:x" becomes "C:\work\x"; against "D:\work" it becomes "c:\x".
            if (HasDrive(cur) && toupper(static_cast<unsigned char>(cur[0])) == toupper(static_cast<unsigned char>(p[0])))
                abs = cur + "\\" + p.Mid(2);
            else
                abs = p.Left(2) + "\\" + p.Mid(2);
        }
    } else if (!p.IsEmpty() && p[0] == '\\') {
        CString root;
        std::vector<CString> ignored;
        // Only the root is wanted: "\a" against "\\srv\pub\b" gives "\\srv\pub\a".
        Split(cur, root, ignored);
        abs = root + p;
    } else {
        abs = cur + "\\" + p;
    }
    CString root;
    std::vector<CString> parts;
    Split(abs, root, parts);
    CString out = root;
    for (const CString& s : parts) out += "\\" + s;
    // A bare root needs its separator, as "C:" alone would mean the drive's current folder.
    if (parts.empty()) out += "\\";
    // A trailing separator (a folder) stays.
    if (!parts.empty() && !p.IsEmpty() && p[p.GetLength() - 1] == '\\') out += "\\";
    return out;
}

CString CDiskObject::QualifyDirectoryAgainst(const CString& folder, const CString& currentDir) {
    CString f = folder;
    f.Replace('/', '\\');
    if (f.IsEmpty() || f[f.GetLength() - 1] != '\\') f += "\\";
    if (IsNetwork(f)) return f;
    return QualifyPathAgainst(f, currentDir);
}

CString CDiskObject::GetFileName(const CString& path) {
    CString p = path;
    p.Replace('/', '\\');
    int slash = p.ReverseFind('\\');
    // A path that ends in a separator gives an empty name.
    return slash < 0 ? p : p.Mid(slash + 1);
}
