// Lists of buttons in archives and registry values: a tool bar's state
// ("Buttons": the bar's archive form) and its default sets ("OriginalItems",
// "OrigResetItems": plain object lists). Every list is read into a temporary
// list first; a truncated or corrupt value, an object of another class, a
// null entry or a count larger than the bytes left leaves the caller's list
// untouched.
#pragma once

#include <vector>

#include "KivPToolbarButton.h"

// Reads an object list (count, then each object with its class) whose
// objects must all be of pClass (or derived), appending them to list.
// Throws CArchiveException (badClass, badIndex for a null entry, endOfFile)
// and then adds nothing and leaks nothing.
void KivPReadButtons(CArchive& ar, CObList& list, CRuntimeClass* pClass);

// The archive form of a tool bar: the base bar's alignment and visibility,
// the stored buttons, the text-labels flag, the bar's name and (from 6.2 on)
// its most recently used width.
struct KivPToolbarArchive {
    DWORD dwAlignment = 0;
    BOOL bVisible = FALSE;
    CObList buttons;  // owned CKivPToolbarButton*
    BOOL bTextLabels = FALSE;
    CString strName;
    BOOL bHasMRUWidth = FALSE;
    int nMRUWidth = 0;

    KivPToolbarArchive() = default;
    ~KivPToolbarArchive() { Clear(); }
    KivPToolbarArchive(const KivPToolbarArchive&) = delete;
    KivPToolbarArchive& operator=(const KivPToolbarArchive&) = delete;
    void Clear();
};

// Writes the archive form (buttons that cannot be stored are skipped; the
// width is written for 6.2 and later and for an unknown version).
std::vector<BYTE> KivPWriteToolbarArchive(const KivPToolbarArchive& state);
// Reads it; FALSE (and an empty state) for anything but a whole, sound value.
BOOL KivPReadToolbarArchive(const BYTE* pData, size_t nSize, KivPToolbarArchive& state);

// Object lists of buttons ("OriginalItems", "OrigResetItems").
std::vector<BYTE> KivPWriteButtonList(const CObList& buttons);
// FALSE and nothing added for anything but a whole list of buttons.
BOOL KivPReadButtonList(const BYTE* pData, size_t nSize, CObList& buttons);
void KivPDeleteButtons(CObList& buttons);
