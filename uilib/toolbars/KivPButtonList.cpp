/*
 * Turns lists of toolbar buttons into bytes and back, either alone or inside a toolbar's saved
 * state. Both writers drop buttons that may not be stored, and both readers share one routine that
 * hands over a list only once it is complete. Archive exceptions end in the readers, which return
 * FALSE. Fields carry no names, so reader and writer must keep the same order.
 */
#include "KivPButtonList.h"

#include "KivPStateVersion.h"

#include <new>

void KivPDeleteButtons(CObList& buttons) {
    while (!buttons.IsEmpty())
        delete buttons.RemoveHead();
}

void KivPReadButtons(CArchive& ar, CObList& list, CRuntimeClass* pClass) {
    // Each button owns its data alone: a reference back to an object read
    // before would let two lists delete one button.
    ar.SetBackReferencesAllowed(FALSE);
    // Buttons collect here first, so a failure halfway deletes what was read and leaves the
    // caller's list as it was.
    CObList temp;
    try {
        DWORD_PTR nCount = ar.ReadCount();
        // Every entry takes at least its two-byte tag: a larger count is a
        // damaged value, refused before anything is read for it.
        ar.CheckAvailable(static_cast<ULONGLONG>(nCount) * 2);
        for (DWORD_PTR i = 0; i < nCount; i++) {
            CObject* pOb = ar.ReadObject(pClass);
            // An archive can validly hold a null object, but users of the list expect a button in
            // each entry.
            if (pOb == nullptr)
                AfxThrowArchiveException(CArchiveException::badIndex);
            temp.AddTail(pOb);
        }
    } catch (...) {
        KivPDeleteButtons(temp);
        throw;
    }
    // Copies only the pointers; temp frees its nodes but not the buttons, so list now owns them.
    list.AddTail(&temp);
}

void KivPToolbarArchive::Clear() {
    KivPDeleteButtons(buttons);
    dwAlignment = 0;
    bVisible = FALSE;
    bTextLabels = FALSE;
    strName.Empty();
    bHasMRUWidth = FALSE;
    nMRUWidth = 0;
}

static std::vector<BYTE> TakeBytes(CMemFile& file) {
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty())
        file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

static void WriteStorable(CArchive& ar, const CObList& buttons) {
    // Borrows the pointers: destroying this list does not delete the caller's buttons.
    CObList stored;
    for (POSITION pos = buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(buttons.GetNext(pos));
        if (pButton != nullptr && pButton->CanBeStored())
            stored.AddTail(pButton);
    }
    stored.Serialize(ar);
}

std::vector<BYTE> KivPWriteToolbarArchive(const KivPToolbarArchive& state) {
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar << state.dwAlignment << state.bVisible;
        WriteStorable(ar, state.buttons);
        ar << state.bTextLabels << state.strName;
        // The width comes last, so a reader that stops before it still gets all the other fields.
        if (KivPStateVersion::IsUnknown() || KivPStateVersion::IsAtLeast(6, 2))
            ar << state.nMRUWidth;
        // Writes out the buffered bytes, so the file is complete when TakeBytes measures it.
        ar.Close();
    }
    return TakeBytes(file);
}

BOOL KivPReadToolbarArchive(const BYTE* pData, size_t nSize, KivPToolbarArchive& state) {
    // Comes before the checks so that refused input also leaves the state empty.
    state.Clear();
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return FALSE;
    // CMemFile wants a writable buffer and does not own it, so this copy has to outlive the file.
    std::vector<BYTE> copy(pData, pData + nSize);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar >> state.dwAlignment >> state.bVisible;
        KivPReadButtons(ar, state.buttons, RUNTIME_CLASS(CKivPToolbarButton));
        ar >> state.bTextLabels >> state.strName;
        if (KivPStateVersion::IsAtLeast(6, 2)) {
            ar >> state.nMRUWidth;
            // Tells a stored width of 0 from one that was not in the data.
            state.bHasMRUWidth = TRUE;
        }
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        // Some fields and buttons may already be filled in; none of them survive a failure.
        state.Clear();
        return FALSE;
    } catch (const std::bad_alloc&) {
        state.Clear();
        return FALSE;
    }
    return TRUE;
}

std::vector<BYTE> KivPWriteButtonList(const CObList& buttons) {
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        WriteStorable(ar, buttons);
        ar.Close();
    }
    return TakeBytes(file);
}

BOOL KivPReadButtonList(const BYTE* pData, size_t nSize, CObList& buttons) {
    if (pData == nullptr || nSize == 0 || nSize > 0x7FFFFFFF)
        return FALSE;
    std::vector<BYTE> copy(pData, pData + nSize);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    try {
        CArchive ar(&file, CArchive::load, 4096);
        // Appends to what the list already holds, unlike KivPReadToolbarArchive, which clears its
        // state first.
        KivPReadButtons(ar, buttons, RUNTIME_CLASS(CKivPToolbarButton));
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}
