/*
 * Converts the pane's record to and from an archive in one fixed field order. Storing writes every
 * field, while loading follows flags derived from the stored version, so both functions must
 * change together or later reads go out of step.
 */
#include "KivPTasksRecord.h"

KivPTasksRecordFields KivPTasksRecordFieldsOfVersion(bool bUnknown, int nMajor, int nMinor) {
    KivPTasksRecordFields f;
    if (bUnknown) return f;
    // Minor counts only when the majors are equal: 7.0 passes the 6.50 test, 5.90 fails even 6.21.
    auto atLeast = [&](int major, int minor) { return nMajor > major || (nMajor == major && nMinor >= minor); };
    f.bPages = atLeast(6, 21);
    f.bCaption = atLeast(6, 50);
    return f;
}

void KivPTasksRecordStore(CArchive& ar, const KivPTasksRecord& record) {
    for (int v : record.metrics) ar << v;
    ar << record.nActivePage;
    // The class library's string array: its count, then each string.
    ar.WriteCount(static_cast<DWORD_PTR>(record.captions.size()));
    for (const CString& s : record.captions) ar << s;
    ar << record.strCaption;
}

BOOL KivPTasksRecordLoad(CArchive& ar, const KivPTasksRecordFields& fields, KivPTasksRecord& record) {
    // Filled first and copied at the end, so a rejected count or an archive exception leaves the
    // caller's record untouched.
    KivPTasksRecord read;
    if (fields.bPages) {
        for (int& v : read.metrics) ar >> v;
        ar >> read.nActivePage;
        const DWORD_PTR nCount = ar.ReadCount();
        // A count above 256 (a negative one reads as a huge one) is no
        // record of ours.
        if (static_cast<int>(nCount) < 0 || nCount > static_cast<DWORD_PTR>(KivPTasksRecord::kMaxPages))
            return FALSE;
        for (DWORD_PTR i = 0; i < nCount; i++) {
            CString s;
            ar >> s;
            read.captions.push_back(s);
        }
        read.bHasPages = true;
        // Nested because the caption follows the page data in the archive.
        if (fields.bCaption) {
            ar >> read.strCaption;
            read.bHasCaption = true;
        }
    }
    record = read;
    return TRUE;
}
