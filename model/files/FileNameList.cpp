/*
 * Searches a name list without regard to case and fills a list from the lines of a text file.
 */
#include "FileNameList.h"

#include "ModelServices.h"

// To find further matches, pass the position after the hit, but stop when that is null: null
// starts again at the head.
POSITION CFileNameList::Find(LPCTSTR lpszName, POSITION start) const {
    POSITION pos = start != nullptr ? start : GetHeadPosition();
    while (pos != nullptr) {
        POSITION at = pos;
        if (GetNext(pos).CompareNoCase(lpszName) == 0) return at;
    }
    return nullptr;
}

// Lines read before a failure stay in the list.
bool ReadNameList(LPCTSTR lpszPath, CStringList& list) {
    CStdioFile file;
    CFileException fe;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &fe)) {
        ZorReportException(lpszPath, &fe);
        return false;
    }
    try {
        CString line;
        while (file.ReadString(line)) list.AddTail(line);
        file.Close();
    } catch (CException* e) {
        ZorReportException(lpszPath, e);
        e->Delete();
        file.Abort();
        return false;
    }
    return true;
}
