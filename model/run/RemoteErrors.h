// The user is told why a remote run failed in the interface's language,
// naming what failed and the host: the SSH library's texts (English, and
// written for a log) are read for the cause they report.
#pragma once

#include "afx.h"

// The text for a failure the SSH or SFTP connection to host (as user, on
// port) reported with the library's text: the library's failure code of
// that text decides; only a cause it has no code for is named with the
// library's text after the host.
CString RemoteConnectionErrorText(const CString& library, const CString& host, const CString& user, int port);

// The text for the status the engine left in the remote shell: "" for 0.
// Shells give 126 for a program they cannot run and 127 for one they
// cannot find.
CString RemoteEngineStatusText(int status, const CString& engine, const CString& host);

// The text for a login shell on host that did not take the engine's line as
// the run sheet's shell type wrote it (0 "Windows", 1 "Unix-Like", 2
// "Tcsh", as the sheet names them).
CString RemoteShellTypeText(const CString& host, int shellType);
