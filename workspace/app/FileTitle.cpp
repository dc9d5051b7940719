// The file-name part of a path: what follows the last folder separator (or
// a drive's colon), without the extension unless asked for. The extension
// is the part from the last dot of the name.
#include "LangStrings.h"

CString GetFileTitlePart(LPCTSTR lpszPath, bool bWithExtension) {
    CString path(lpszPath != nullptr ? lpszPath : "");
    int start = 0;
    for (int i = 0; i < path.GetLength(); i++) {
        const char c = path[i];
        if (c == '\\' || c == '/' || (c == ':' && i == 1)) start = i + 1;
    }
    CString name = path.Mid(start);
    if (bWithExtension) return name;
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}
