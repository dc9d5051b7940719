/*
 * Runs a caller's store or load function on an archive over a memory file, so that code written
 * for archives can work with plain byte blocks.
 */
#include "KivPArchiveBytes.h"

#include <new>

std::vector<BYTE> KivPStoreToBytes(const std::function<void(CArchive&)>& store) {
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        store(ar);
        // Closing flushes the archive's buffer into the file; the length read below would
        // otherwise miss the last bytes.
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

BOOL KivPLoadFromBytes(const BYTE* pData, size_t nSize, const std::function<void(CArchive&)>& load) {
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return FALSE;
    try {
        // Declared before the file and the archive, so it is destroyed after them.
        std::vector<BYTE> copy(pData, pData + nSize);
        CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
        CArchive ar(&file, CArchive::load, 4096);
        load(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}
