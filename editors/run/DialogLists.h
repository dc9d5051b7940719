// The initial entries of a dialog's list and combo boxes, kept beside its
// template as a resource of type 240: records of a control id, a message
// (0x401 list add, 0x403 combo add), a 32-bit byte length and the text with
// its terminator, ended by a zero control id.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct DialogListEntry {
    unsigned nControl;
    unsigned nMessage;
    std::string text;
};

// The records up to the end mark; a record that runs past the data ends the
// reading there (what came before stands).
std::vector<DialogListEntry> ZorParseDialogLists(const unsigned char* pData, size_t nSize);

#ifdef _WIN32
#include "afxwin.h"
// Adds the entries of the template's list resource to the dialog's boxes
// (nothing when the template has none). The number of entries added.
int ZorFillDialogLists(CWnd& dlg, LPCTSTR lpszTemplateName);
#endif
