// The outlook bar's stored record ("KivPOutlookCustomPages"): the pages made
// at run time (their control ids and captions) and how many page buttons
// the window shows. Written with the class library's archive.
#pragma once

#include "afx.h"

#include <vector>

struct KivPOutlookPageRecord {
    int nID = 0;
    CString strName;
};

struct KivPOutlookRecord {
    std::vector<KivPOutlookPageRecord> pages;
    int nVisiblePageButtons = -1;  // -1: all
    // No record holds more pages than this; a larger (or negative) count is
    // a record that is not there.
    enum { kMaxPages = 256 };
};

std::vector<BYTE> KivPOutlookRecordToBytes(const KivPOutlookRecord& record);
// FALSE for bytes that hold no whole record (the record is then absent);
// bReadVisible: the stored data version says the visible-buttons count
// is there and it is to be taken.
BOOL KivPOutlookRecordFromBytes(const BYTE* pData, size_t nSize, BOOL bReadVisible, KivPOutlookRecord& record);
