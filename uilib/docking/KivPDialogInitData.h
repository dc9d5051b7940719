// The initialisation data kept beside a dialog template (a resource of type
// 240 under the template's name): records of a 16-bit control id, a 16-bit
// message, a 32-bit byte count and that many bytes, ended by a zero control
// id. The messages are the 16-bit ones: 0x401 adds a list-box string,
// 0x403 a combo-box string.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct KivPDlgInitRecord {
    unsigned nControl = 0;
    unsigned nMessage = 0;
    std::string data;  // the bytes as stored (a string's terminator included)
};

constexpr unsigned kKivPDlgInitListAdd = 0x401;
constexpr unsigned kKivPDlgInitComboAdd = 0x403;
// The resource type of the data.
constexpr unsigned kKivPDlgInitResourceType = 240;

// The records up to the end mark (or the end of the data). FALSE when a
// record runs past the data: the records before it are kept.
bool KivPParseDlgInit(const unsigned char* pData, size_t nSize, std::vector<KivPDlgInitRecord>& records);

#ifdef _WIN32
#include "afxwin.h"
// Adds the strings of the template's initialisation data to the window's
// list and combo boxes (nothing when the template has none). FALSE when the
// data is damaged or names a control the window does not have.
BOOL KivPExecuteDlgInit(CWnd* pWnd, LPCTSTR lpszTemplateName);
#endif
