// What the run sheet's pages decide without a window: which connection
// fields a run needs and how they are stored into the run, the remote
// folders that follow the run folder while "Bloquear" is on, the download
// interval, and the search of the file lists.
#pragma once

#include <vector>

#include "afx.h"

class CSimRun;
class CVersion;

// The longest text the connection record's fixed fields hold.
constexpr int kRunFieldMaxChars = 49;

// The connection page's controls as read when the page is left.
struct RunConnectionInput {
    bool bLocal = true;
    CString strHost, strPort, strUser, strPassword;
    int nShellType = 0;
    bool bCompression = false;
    CString strScript;
    const CVersion* pVersion = nullptr;  // the chosen one; null when none is
    int nProxyType = 0;                  // 0 none, 1 SOCKS 4, 2 SOCKS 5, 3 HTTP, 4 telnet
    int nProxyDNS = 0;
    CString strProxyHost, strProxyPort, strProxyUser, strProxyPassword, strTelnetCommand;
    bool bLog = false;
    CString strShellLog, strTransferLog;
};

// A port typed as decimal digits: 1..65535, else 0 (empty, no number, out
// of range).
int ZorParsePort(const CString& text);

// The fields a run may lack, in the order the page checks them.
enum class RunField { None, Host, Port, User, Password, Version, ProxyHost, ProxyPort };

// Stores what is complete into the run and answers false when a required
// field is missing (it is left as it was in the run); the first one missing
// goes to pFirstMissing when given, so that the page can show it. A running
// run keeps its place whatever the check box says.
bool ZorStoreConnection(CSimRun& run, const RunConnectionInput& in, RunField* pFirstMissing = nullptr);

// The last folder of a remote folder setting ("/zor/Tables/" gives
// "Tables"), which follows the run folder while the folders are locked.
CString ZorRemoteDirEnding(const CString& dir);
// The run folder and an ending joined by one "/".
CString ZorLockedDir(const CString& runDir, const CString& ending);

// The download interval typed in milliseconds, kept within 1000..300000
// (a text that is no number counts as 0).
DWORD ZorParseDownloadInterval(const CString& text);

// The index of the entry equal to the name without regard to letter case,
// or -1.
int ZorFindNameNoCase(const std::vector<CString>& names, const CString& name);
