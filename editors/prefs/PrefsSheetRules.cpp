/*
 * Turns what the preferences pages hold into values fit to store, without needing a window. Typed
 * numbers pass through ParseWhole and are then clamped, while version texts are trimmed, cut and
 * checked for completeness before the list is offered them. A new version belongs to these
 * functions until the list accepts it, so they delete it on the paths where it is not taken.
 */
#include "PrefsSheetRules.h"

#include "PrefsRules.h"
#include "Version.h"

namespace {

// The text read as a decimal whole number: an optional sign and digits
// (blanks around are ignored); anything else counts as 0. Saturates far
// beyond the ranges it is clamped to.
long long ParseWhole(const CString& text) {
    CString t = text;
    t.Trim();
    int i = 0;
    bool bNegative = false;
    if (i < t.GetLength() && (t[i] == '-' || t[i] == '+')) bNegative = t[i++] == '-';
    if (i >= t.GetLength()) return 0;
    long long v = 0;
    for (; i < t.GetLength(); ++i) {
        if (t[i] < '0' || t[i] > '9') return 0;
        // Later digits are still checked but no longer added, which rules out overflow: twenty
        // nines stop at 9999999999999, thirteen digits.
        if (v < 1000000000000LL) v = v * 10 + (t[i] - '0');
    }
    return bNegative ? -v : v;
}

CString Cut(const CString& text, int nMax) {
    CString t = text;
    // The trim comes first, so that surrounding spaces do not count towards nMax.
    t.Trim(" ");
    if (t.GetLength() > nMax) t.Truncate(nMax);
    return t;
}

}  // namespace

int ZorLangIndex(int nLang) { return nLang != 0 ? 1 : 0; }

bool ZorLanguageNeedsRestart(int nChosenIndex, int nLang, int nLangInForce) {
    // With 1 stored and in force, choosing 0 gives true. With 0 stored and 1 still in force,
    // choosing 1 gives false, as that language is already running.
    return nChosenIndex != ZorLangIndex(nLang) && nChosenIndex != ZorLangIndex(nLangInForce);
}

int ZorBarsConfigParam(bool bOldMultiple, bool bNewMultiple, bool bOldOutlook, bool bNewOutlook) {
    if (bOldMultiple != bNewMultiple) return 0;
    if (bOldOutlook != bNewOutlook) return 1;
    return -1;
}

int ZorRefreshFromText(const CString& text) {
    const long long v = ParseWhole(text);
    // A negative number goes to the upper limit, not the lower: "-1" gives 30000, while "0" gives
    // 1000.
    if (v < 0 || v > kPrefsRefreshMax) return kPrefsRefreshMax;
    if (v < kPrefsRefreshMin) return kPrefsRefreshMin;
    return static_cast<int>(v);
}

int ZorPreviewLinesFromText(const CString& text) {
    const long long v = ParseWhole(text);
    if (v < kPrefsPreviewMin) return kPrefsPreviewMin;
    if (v > kPrefsPreviewMax) return kPrefsPreviewMax;
    return static_cast<int>(v);
}

CVersion* ZorMakeVersion(const VersionEdits& edits) {
    CVersion* p = new CVersion;
    p->m_strName = Cut(edits.strName, 256);
    p->m_strNumber = Cut(edits.strNumber, 256);
    p->m_strArchitecture = Cut(edits.strArchitecture, 256);
    p->m_strExecutable = Cut(edits.strExecutable, 260);
    p->m_strDescription = Cut(edits.strDescription, 256);
    return p;
}

bool ZorIsVersionComplete(const CVersion& v) {
    return !v.m_strName.IsEmpty() && !v.m_strNumber.IsEmpty() && !v.m_strArchitecture.IsEmpty() &&
           !v.m_strExecutable.IsEmpty();
}

VersionChange ZorAddVersion(CVersionList& list, const VersionEdits& edits, CVersion** ppAdded) {
    *ppAdded = nullptr;
    CVersion* p = ZorMakeVersion(edits);
    if (!ZorIsVersionComplete(*p)) {
        delete p;
        return VersionChange::Incomplete;
    }
    if (!list.Add(p, false)) {  // it has told the user why
        delete p;
        return VersionChange::Refused;
    }
    *ppAdded = p;
    return VersionChange::Added;
}

VersionChange ZorReplaceVersion(CVersionList& list, CVersion* pOld, const VersionEdits& edits, CVersion** ppNew) {
    *ppNew = nullptr;
    CVersion* p = ZorMakeVersion(edits);
    if (!ZorIsVersionComplete(*p)) {
        delete p;
        return VersionChange::Incomplete;
    }
    // Must come before Add, which would refuse such edits as a duplicate of pOld itself.
    if (pOld != nullptr && list.m_Versions.Find(pOld) != nullptr && CVersion::Equals(*p, *pOld)) {
        // Only letter case may differ: the texts are taken as typed.
        *pOld = *p;
        delete p;
        *ppNew = pOld;
        return VersionChange::Unchanged;
    }
    if (!list.Add(p, false)) {
        delete p;
        return VersionChange::Refused;
    }
    // In the old one's place, then the old one goes.
    POSITION posOld = pOld != nullptr ? list.m_Versions.Find(pOld) : nullptr;
    if (posOld != nullptr) {
        // Add has put p at the tail; only its list entry is moved. Replacing b in a, b, c goes
        // from a, b, c, p to a, p, b, c and then a, p, c. When pOld is null or not listed, p stays
        // at the tail.
        list.m_Versions.RemoveTail();
        list.m_Versions.InsertBefore(posOld, p);
        list.Remove(pOld);
    }
    *ppNew = p;
    return VersionChange::Added;
}
