/*
 * Brings a folder setting into Windows or Unix form by editing the string in fixed steps.
 */
#include "PathNormalize.h"

#include "ModelServices.h"

void NormalizePath(CString& path, bool bKeepLeading, bool bWindowsForm) {
    const char sep = bWindowsForm ? '\\' : '/';
    const char other = bWindowsForm ? '/' : '\\';
    path.Replace(other, sep);
    if (!bKeepLeading) {
        int n = 0;
        while (n < path.GetLength() && path[n] == sep) ++n;
        path = path.Mid(n);
    }
    // An empty path becomes a lone separator here, which also makes path[0] valid below.
    if (path.IsEmpty() || path[path.GetLength() - 1] != sep) path += sep;
    // A network path keeps its leading pair.
    CString lead;
    if (bWindowsForm && bKeepLeading && path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\') {
        lead = "\\";
        // One backslash of the pair is set aside, so that the collapsing below cannot merge the
        // two.
        path = path.Mid(1);
    }
    // One Replace pass turns four separators into two, hence the loop.
    const char doubled[3] = {sep, sep, '\0'};
    const char single[2] = {sep, '\0'};
    while (path.Find(doubled) >= 0) path.Replace(doubled, single);
    path = lead + path;
    if (bWindowsForm && path[0] != '\\' && !(path.GetLength() >= 2 && path[1] == ':'))
        path = ZorSimsPath(path);
}
