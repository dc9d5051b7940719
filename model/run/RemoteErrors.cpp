/*
 * Turns the causes a remote run can fail for into messages loaded from string resources.
 * Connection failures are sorted by the library's text, engine failures by the exit status, and a
 * refused command line by the shell type. The functions keep no state and only return text; the
 * run's threads record it or show it to the user.
 */
#include "RemoteErrors.h"

#include "ModelServices.h"
#include "session/ssh_failures.h"

namespace {

// Taking LPCTSTR turns each CString into a plain pointer before it reaches the variadic Format.
// The resource's placeholders must be strings, in the order a, b; a text with one placeholder
// leaves b unused.
CString Formatted(UINT nID, LPCTSTR a, LPCTSTR b = "") {
    CString text;
    text.Format(ZorLoadString(nID), a, b);
    return text;
}

}  // namespace

CString RemoteConnectionErrorText(const CString& library, const CString& host, const CString& user, int port) {
    CString portText;
    portText.Format("%d", port);
    // Raised by the run itself, not by the library.
    const CString mkdir = "Unable to create remote directory: ";
    // CRemoteRunThread::CreateRemoteDirectory throws this exact prefix followed by the folder, so
    // both literals must change together. "Unable to create remote directory: runs" yields "runs"
    // and the host.
    if (library.Find(mkdir) == 0) return Formatted(IDS_REMOTE_MKDIR_FAILED, library.Mid(mkdir.GetLength()), host);
    switch (ssh_failure_code(library)) {
    case kSshFailureAuth: return Formatted(IDS_REMOTE_AUTH_FAILED, host, user);
    case kSshFailureRefused: return Formatted(IDS_REMOTE_REFUSED, host, portText);
    case kSshFailureHostKeyChanged: return Formatted(IDS_REMOTE_HOST_KEY_CHANGED, host);
    case kSshFailureHostUnknown: return Formatted(IDS_REMOTE_HOST_UNKNOWN, host);
    case kSshFailureTimeout: return Formatted(IDS_REMOTE_TIMEOUT, host);
    case kSshFailureLost: return Formatted(IDS_REMOTE_LOST, host);
    case kSshFailureAborted: return ZorLoadString(IDS_REMOTE_STOPPED_BY_USER);
    case kSshFailureSilent: return Formatted(IDS_REMOTE_SILENT, host);
    case kSshFailureNoPrompt: return Formatted(IDS_REMOTE_NO_PROMPT, host);
    case kSshFailureUserRefused: return Formatted(IDS_REMOTE_USER_REFUSED, host);
    case kSshFailureNoSftp: return Formatted(IDS_REMOTE_NO_SFTP, host);
    case kSshFailureAlgorithms: return Formatted(IDS_REMOTE_ALGORITHMS, host);
    case kSshFailureNetwork: return Formatted(IDS_REMOTE_NETWORK, host);
    case kSshFailureShellType: return Formatted(IDS_REMOTE_UNKNOWN_SHELL_TYPE, host);
    case kSshFailureInternal: return Formatted(IDS_REMOTE_INTERNAL, host);
    case kSshFailureProtocol: return Formatted(IDS_REMOTE_PROTOCOL, host);
    case kSshFailureOther: break;
    }
    // A code without a case of its own ends here too, so the library's words are not lost.
    return Formatted(IDS_REMOTE_SSH_FAILED, host, library);
}

CString RemoteEngineStatusText(int status, const CString& engine, const CString& host) {
    if (status == 0) return CString();
    if (status == 126) return Formatted(IDS_REMOTE_ENGINE_NOT_EXECUTABLE, engine, host);
    if (status == 127) return Formatted(IDS_REMOTE_ENGINE_NOT_FOUND, engine, host);
    CString code;
    // Any other status is shown as its number alone: 3 gives "3", without engine or host.
    code.Format("%d", status);
    return Formatted(IDS_REMOTE_ENGINE_CODE, code);
}

CString RemoteShellTypeText(const CString& host, int shellType) {
    static const char* const kNames[] = {"Windows", "Unix-Like", "Tcsh"};
    CString type;
    // The bound must match the entries in kNames: 1 gives "Unix-Like", while 7 is shown as "7"
    // instead of reading past the array.
    if (shellType >= 0 && shellType < 3)
        type = kNames[shellType];
    else
        type.Format("%d", shellType);
    return Formatted(IDS_REMOTE_SHELL_TYPE, host, type);
}
