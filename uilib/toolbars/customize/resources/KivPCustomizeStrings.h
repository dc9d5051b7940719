// The customisation layer's English texts: the program's string table when
// it has the id, else the library's own.
#pragma once

#include "afxwin.h"

#include "KivPCustomizeRes.h"

CString KivPCustomizeString(UINT nID);

// A library text with its English default.
struct KivPDefaultText {
    UINT nID;
    const char* text;
};

// The program's string nID when its table has one, else the default the
// table of the calling module gives (empty when none).
CString KivPLibraryString(UINT nID, const KivPDefaultText* pTexts, size_t nTexts);
template <size_t N>
CString KivPLibraryString(UINT nID, const KivPDefaultText (&texts)[N]) {
    return KivPLibraryString(nID, texts, N);
}
