/*
 * Both save functions hand WriteTemp a callback that fills the temporary file; WriteTemp then
 * closes it and lets ZorReplaceFile put it in the target's place. On a reported failure after
 * opening, the temporary file is removed and the target stays as it was.
 */
#include "SafeSave.h"

#include "ModelServices.h"

namespace {

CString TempNameFor(LPCTSTR lpszPath) { return CString(lpszPath) + ".tmp~"; }

void RemoveQuietly(LPCTSTR lpszPath) {
    try {
        CFile::Remove(lpszPath);
    } catch (CException* e) {
        e->Delete();
    }
}

bool WriteTemp(LPCTSTR lpszPath, const CString& temp, const std::function<void(CFile&)>& write) {
    CFile file;
    CFileException fe;
    if (!file.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &fe)) {
        // Errors are reported under the target's name, the one the user knows.
        ZorReportException(lpszPath, &fe);
        return false;
    }
    try {
        write(file);
        // Must come before the replacement: it writes out what is pending, and the exclusive
        // handle would block the move.
        file.Close();
    } catch (CException* e) {
        ZorReportException(lpszPath, e);
        e->Delete();
        file.Abort();
        RemoveQuietly(temp);
        return false;
    }
    CString error;
    if (!ZorReplaceFile(temp, lpszPath, error)) {
        ZorReportFileError(lpszPath, error);
        RemoveQuietly(temp);
        return false;
    }
    return true;
}

}  // namespace

bool ZorSafeSave(LPCTSTR lpszPath, const std::function<void(CArchive&)>& write) {
    return WriteTemp(lpszPath, TempNameFor(lpszPath), [&](CFile& file) {
        CArchive ar(&file, CArchive::store, 4096);
        try {
            write(ar);
            ar.Close();
        } catch (...) {
            // Without this the archive's destructor would try to flush its buffer while the
            // exception unwinds.
            ar.Abort();
            throw;
        }
    });
}

bool ZorSafeWrite(LPCTSTR lpszPath, const void* pData, size_t nBytes) {
    return WriteTemp(lpszPath, TempNameFor(lpszPath), [&](CFile& file) {
        const BYTE* p = static_cast<const BYTE*>(pData);
        while (nBytes > 0) {
            // CFile::Write takes a 32-bit count, so larger data goes out in pieces of at most
            // 0x40000000 bytes.
            UINT n = nBytes > 0x40000000u ? 0x40000000u : static_cast<UINT>(nBytes);
            file.Write(p, n);
            p += n;
            nBytes -= n;
        }
    });
}
