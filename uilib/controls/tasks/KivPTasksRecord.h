// The tasks pane's own part of its stored record (after the docking bar's
// data): the nine layout metrics, the page shown, the page captions and,
// from data version 6.50 on, the pane's caption. Records written before
// 6.21 hold none of it.
#pragma once

#include "afx.h"

#include <vector>

struct KivPTasksRecord {
    enum { kMetrics = 9, kMaxPages = 256 };
    bool bHasPages = false;  // metrics, active page and captions were read
    int metrics[kMetrics] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int nActivePage = 0;
    std::vector<CString> captions;
    bool bHasCaption = false;
    CString strCaption;
};

// What the stored data version says a record holds.
struct KivPTasksRecordFields {
    bool bPages = true;    // 6.21 and later
    bool bCaption = true;  // 6.50 and later
};
// Which fields a record of the workspace's stored version holds (every
// field while the version is unknown: the library writes them all).
KivPTasksRecordFields KivPTasksRecordFieldsOfVersion(bool bUnknown, int nMajor, int nMinor);

// Writes every field.
void KivPTasksRecordStore(CArchive& ar, const KivPTasksRecord& record);
// Reads the fields the version holds. FALSE for a page count below 0 or
// above 256: such a record is taken as absent. Archive exceptions pass.
BOOL KivPTasksRecordLoad(CArchive& ar, const KivPTasksRecordFields& fields, KivPTasksRecord& record);
