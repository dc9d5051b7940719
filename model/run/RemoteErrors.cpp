#include "RemoteErrors.h"

#include "ModelServices.h"

namespace {

CString Formatted(UINT nID, LPCTSTR a, LPCTSTR b = "") {
    CString text;
    text.Format(ZorLoadString(nID), a, b);
    return text;
}

bool Has(const CString& text, LPCTSTR part) { return text.Find(part) >= 0; }

}  // namespace

CString RemoteConnectionErrorText(const CString& library, const CString& host, const CString& user, int port) {
    CString portText;
    portText.Format("%d", port);
    // The host-key text also says "connection refused": it comes first.
    if (Has(library, "differs from the one stored")) return Formatted(IDS_REMOTE_HOST_KEY_CHANGED, host);
    if (Has(library, "Unable to authenticate") || Has(library, "No supported authentication") ||
        Has(library, "Access denied"))
        return Formatted(IDS_REMOTE_AUTH_FAILED, host, user);
    if (Has(library, "Connection refused")) return Formatted(IDS_REMOTE_REFUSED, host, portText);
    if (Has(library, "Host does not exist") || Has(library, "No such host")) return Formatted(IDS_REMOTE_HOST_UNKNOWN, host);
    if (Has(library, "timed out") || Has(library, "Connection timeout")) return Formatted(IDS_REMOTE_TIMEOUT, host);
    const CString mkdir = "Unable to create remote directory: ";
    if (library.Find(mkdir) == 0) return Formatted(IDS_REMOTE_MKDIR_FAILED, library.Mid(mkdir.GetLength()), host);
    return Formatted(IDS_REMOTE_SSH_FAILED, host, library);
}

CString RemoteEngineStatusText(int status, const CString& engine, const CString& host) {
    if (status == 0) return CString();
    if (status == 126) return Formatted(IDS_REMOTE_ENGINE_NOT_EXECUTABLE, engine, host);
    if (status == 127) return Formatted(IDS_REMOTE_ENGINE_NOT_FOUND, engine, host);
    CString code;
    code.Format("%d", status);
    return Formatted(IDS_REMOTE_ENGINE_CODE, code);
}

CString RemoteShellTypeText(const CString& host, int shellType) {
    static const char* const kNames[] = {"Windows", "Unix-Like", "Tcsh"};
    CString type;
    if (shellType >= 0 && shellType < 3)
        type = kNames[shellType];
    else
        type.Format("%d", shellType);
    return Formatted(IDS_REMOTE_SHELL_TYPE, host, type);
}
