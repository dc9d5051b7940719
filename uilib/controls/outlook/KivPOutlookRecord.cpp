/*
 * Writes the page count, then an id and name for each page, then the visible-button count, and
 * reads them back in that same order.
 */
#include "KivPOutlookRecord.h"

#include "KivPArchiveBytes.h"

std::vector<BYTE> KivPOutlookRecordToBytes(const KivPOutlookRecord& record) {
    return KivPStoreToBytes([&](CArchive& ar) {
        ar << static_cast<int>(record.pages.size());
        for (const KivPOutlookPageRecord& page : record.pages) ar << page.nID << page.strName;
        ar << record.nVisiblePageButtons;
    });
}

BOOL KivPOutlookRecordFromBytes(const BYTE* pData, size_t nSize, BOOL bReadVisible, KivPOutlookRecord& record) {
    KivPOutlookRecord read;
    BOOL bWhole = FALSE;
    const BOOL bOk = KivPLoadFromBytes(pData, nSize, [&](CArchive& ar) {
        int nCount = 0;
        ar >> nCount;
        // Returning here leaves bWhole FALSE, so a bad count is refused even if loading reports
        // success.
        if (nCount < 0 || nCount > KivPOutlookRecord::kMaxPages) return;
        for (int i = 0; i < nCount; i++) {
            KivPOutlookPageRecord page;
            ar >> page.nID >> page.strName;
            read.pages.push_back(page);
        }
        if (bReadVisible) ar >> read.nVisiblePageButtons;
        bWhole = TRUE;
    });
    // The caller's record stays untouched unless the whole read succeeded.
    if (!bOk || !bWhole) return FALSE;
    record = read;
    return TRUE;
}
