/*
 * Turns lists of tool-bar buttons into bytes and back, as a bare object list or inside a tool
 * bar's wider state. Both writers pass through one filter that drops buttons that cannot be
 * stored, and both readers through one routine that collects into a temporary list. Fields carry
 * no names, so the readers must follow the order of the writes, and the current state version
 * decides whether the width takes part.
 */
#include "KivPButtonList.h"

#include "KivPArchiveBytes.h"
#include "KivPStateVersion.h"

void KivPDeleteButtons(CObList& buttons) {
    while (!buttons.IsEmpty())
        delete buttons.RemoveHead();
}

void KivPReadButtons(CArchive& ar, CObList& list, CRuntimeClass* pClass) {
    // Each button owns its data alone: a reference back to an object read
    // before would let two lists delete one button.
    ar.SetBackReferencesAllowed(FALSE);
    CObList temp;
    try {
        DWORD_PTR nCount = ar.ReadCount();
        // Every entry takes at least its two-byte tag: a larger count is a
        // damaged value, refused before anything is read for it.
        ar.CheckAvailable(static_cast<ULONGLONG>(nCount) * 2);
        for (DWORD_PTR i = 0; i < nCount; i++) {
            CObject* pOb = ar.ReadObject(pClass);
            if (pOb == nullptr)
                AfxThrowArchiveException(CArchiveException::badIndex);
            temp.AddTail(pOb);
        }
    } catch (...) {
        // CObList frees its nodes but not the objects they point to, so buttons already read must
        // be deleted here.
        KivPDeleteButtons(temp);
        throw;
    }
    // Only pointers are copied; ownership passes to list, and temp's destructor leaves the buttons
    // alone.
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

// The stored list merely borrows the pointers. Filtering before Serialize keeps the written count
// equal to the entries that follow.
static void WriteStorable(CArchive& ar, const CObList& buttons) {
    CObList stored;
    for (POSITION pos = buttons.GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(buttons.GetNext(pos));
        if (pButton != nullptr && pButton->CanBeStored())
            stored.AddTail(pButton);
    }
    stored.Serialize(ar);
}

std::vector<BYTE> KivPWriteToolbarArchive(const KivPToolbarArchive& state) {
    return KivPStoreToBytes([&state](CArchive& ar) {
        ar << state.dwAlignment << state.bVisible;
        WriteStorable(ar, state.buttons);
        ar << state.bTextLabels << state.strName;
        if (KivPStateVersion::IsUnknown() || KivPStateVersion::IsAtLeast(6, 2))
            ar << state.nMRUWidth;
    });
}

BOOL KivPReadToolbarArchive(const BYTE* pData, size_t nSize, KivPToolbarArchive& state) {
    state.Clear();
    BOOL bOk = KivPLoadFromBytes(pData, nSize, [&state](CArchive& ar) {
        ar >> state.dwAlignment >> state.bVisible;
        KivPReadButtons(ar, state.buttons, RUNTIME_CLASS(CKivPToolbarButton));
        ar >> state.bTextLabels >> state.strName;
        if (KivPStateVersion::IsAtLeast(6, 2)) {
            ar >> state.nMRUWidth;
            state.bHasMRUWidth = TRUE;
        }
    });
    // A failure after the button list, such as a cut name, finds buttons already in state; they
    // are deleted here.
    if (!bOk)
        state.Clear();
    return bOk;
}

std::vector<BYTE> KivPWriteButtonList(const CObList& buttons) {
    return KivPStoreToBytes([&buttons](CArchive& ar) { WriteStorable(ar, buttons); });
}

BOOL KivPReadButtonList(const BYTE* pData, size_t nSize, CObList& buttons) {
    return KivPLoadFromBytes(pData, nSize, [&buttons](CArchive& ar) {
        KivPReadButtons(ar, buttons, RUNTIME_CLASS(CKivPToolbarButton));
    });
}
