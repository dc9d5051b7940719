// The initialisation data kept beside a dialog template (a resource of type
// 240 under the template's name): records of a 16-bit control id, a 16-bit
// message, a 32-bit byte count and that many bytes, ended by a zero control
// id. The messages are the 16-bit ones: 0x401 adds a list-box string,
// 0x403 a combo-box string. CWnd::ExecuteDlgInit runs it on a window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct AfxDlgInitRecord {
    unsigned nControl = 0;
    unsigned nMessage = 0;
    std::string data;  // the bytes as stored (a string's terminator included)
};

constexpr unsigned kAfxDlgInitListAdd = 0x401;
constexpr unsigned kAfxDlgInitComboAdd = 0x403;
// The resource type of the data.
constexpr unsigned kAfxDlgInitResourceType = 240;

// The records up to the end mark (or the end of the data), never reading
// past nSize. false when a record runs past the data (or there is data
// without bytes to read): the records before it are kept.
bool AfxParseDlgInit(const unsigned char* pData, size_t nSize, std::vector<AfxDlgInitRecord>& records);
