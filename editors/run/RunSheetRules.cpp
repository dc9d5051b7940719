/*
 * Turns the texts typed on the run sheet into checked values and stores them in a run. ParseDigits
 * underlies both the port and the interval, which differ in how they treat bad text: a port
 * becomes 0, an interval is pulled into its range. ZorStoreConnection writes field by field, so
 * the run may be partly updated even when it answers false.
 */
#include "RunSheetRules.h"

#include "FixedField.h"
#include "PathNormalize.h"
#include "SimRun.h"
#include "Version.h"

namespace {

// Decimal digits only (after blanks at either end), saturating; false for
// anything else.
bool ParseDigits(const CString& text, unsigned long long& value) {
    CString t = text;
    t.Trim();
    if (t.IsEmpty()) return false;
    value = 0;
    for (int i = 0; i < t.GetLength(); ++i) {
        const char c = t[i];
        if (c < '0' || c > '9') return false;
        // Digits past this bound are still checked but no longer added, so the value stays below
        // 10^12. It cannot overflow and remains too large for a port.
        if (value < 100000000000ULL) value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

}  // namespace

int ZorParsePort(const CString& text) {
    unsigned long long v = 0;
    if (!ParseDigits(text, v) || v < 1 || v > 65535) return 0;
    return static_cast<int>(v);
}

bool ZorStoreConnection(CSimRun& run, const RunConnectionInput& in, RunField* pFirstMissing) {
    RunField first = RunField::None;
    // Every missing field is noted; the first is the one to show.
    auto missing = [&first](RunField field) {
        if (first == RunField::None) first = field;
    };
    // From here on the run's own flag decides what is required, so for a running run the check box
    // has no influence on the checks either.
    if (run.m_nState != CSimRun::stateRunning) run.m_bLocal = in.bLocal;
    const bool bRemote = !run.m_bLocal;

    // Host, port, user and password: a remote run needs all four (a port
    // 1..65535); a missing one keeps what the run had, the others are stored.
    const int nPort = ZorParsePort(in.strPort);
    // A local run always takes the else branch, so an empty host is stored as empty; the same goes
    // for the port, which becomes 0.
    if (bRemote && in.strHost.IsEmpty())
        missing(RunField::Host);
    else
        CopyField(run.m_ConnParams.hostName, in.strHost);
    if (bRemote && nPort == 0)
        missing(RunField::Port);
    else
        run.m_ConnParams.port = nPort;
    if (bRemote && in.strUser.IsEmpty())
        missing(RunField::User);
    else
        CopyField(run.m_ConnParams.userName, in.strUser);
    if (bRemote && in.strPassword.IsEmpty())
        missing(RunField::Password);
    else
        CopyField(run.m_ConnParams.password, in.strPassword);

    run.m_ConnParams.shellType = in.nShellType;
    run.m_ConnParams.compression = in.bCompression ? 1 : 0;
    run.m_strEnvScript = in.strScript;

    // A version is required of local runs too.
    if (in.pVersion == nullptr)
        missing(RunField::Version);
    else
        run.m_Version = *in.pVersion;

    run.m_ConnParams.proxyType = in.nProxyType;
    run.m_ConnParams.proxyDNS = in.nProxyDNS;
    const int nProxyPort = ZorParsePort(in.strProxyPort);
    const bool bProxy = bRemote && in.nProxyType != 0;
    if (bProxy && in.strProxyHost.IsEmpty())
        missing(RunField::ProxyHost);
    else
        CopyField(run.m_ConnParams.proxyHost, in.strProxyHost);
    if (bProxy && nProxyPort == 0)
        missing(RunField::ProxyPort);
    else
        run.m_ConnParams.proxyPort = nProxyPort;
    CopyField(run.m_ConnParams.proxyUserName, in.strProxyUser);
    CopyField(run.m_ConnParams.proxyPassword, in.strProxyPassword);
    CopyField(run.m_ConnParams.proxyTelnetCommand, in.strTelnetCommand);

    run.m_bSSHLog = in.bLog;
    run.m_strShellLog = in.strShellLog;
    run.m_strTransferLog = in.strTransferLog;
    // Written on success as well, as RunField::None.
    if (pFirstMissing != nullptr) *pFirstMissing = first;
    return first == RunField::None;
}

CString ZorRemoteDirEnding(const CString& dir) {
    CString ending = dir;
    NormalizePath(ending, false, false);
    while (!ending.IsEmpty() && ending[ending.GetLength() - 1] == '/') ending.Truncate(ending.GetLength() - 1);
    const int nSlash = ending.ReverseFind('/');
    // Without a slash the whole text is the ending; "/" alone has already become empty.
    if (nSlash >= 0) ending = ending.Mid(nSlash + 1);
    return ending;
}

CString ZorLockedDir(const CString& runDir, const CString& ending) {
    // An empty run folder gives the bare ending, with no leading "/".
    if (runDir.IsEmpty() || runDir[runDir.GetLength() - 1] == '/') return runDir + ending;
    return runDir + "/" + ending;
}

DWORD ZorParseDownloadInterval(const CString& text) {
    unsigned long long v = 0;
    // ParseDigits may fail halfway: "12x" leaves 12 in v, hence the reset before the limits apply.
    if (!ParseDigits(text, v)) v = 0;
    if (v < CSimRun::kMinDownloadInterval) v = CSimRun::kMinDownloadInterval;
    if (v > CSimRun::kMaxDownloadInterval) v = CSimRun::kMaxDownloadInterval;
    return static_cast<DWORD>(v);
}

int ZorFindNameNoCase(const std::vector<CString>& names, const CString& name) {
    // With duplicates the lowest index wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].CompareNoCase(name) == 0) return static_cast<int>(i);
    return -1;
}
