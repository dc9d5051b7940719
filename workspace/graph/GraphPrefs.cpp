/*
 * Answers from the object last given to Use, which is held by pointer and must outlive every later
 * call.
 */
#include "GraphPrefs.h"

#include "ModelServices.h"
#include "Prefs.h"

namespace GraphPrefs {

namespace {
const CPrefs* g_pPrefs = nullptr;
}

void Use(const CPrefs* pPrefs) { g_pPrefs = pPrefs; }

bool ScrollGraphView() { return g_pPrefs != nullptr && g_pPrefs->ScrollGraphView; }

int LinesGrpPreview() {
    const int n = g_pPrefs != nullptr ? g_pPrefs->LinesGrpPreview : 15;
    // A stored 0 gives 3 and a stored 50 gives 20.
    return n < 3 ? 3 : n > 20 ? 20 : n;
}

CString SimsFolder() {
    CString path = g_pPrefs != nullptr ? g_pPrefs->Path : ZorGetBasePath();
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/') path += '\\';
    return path + "sims\\";
}

}  // namespace GraphPrefs
