// Stable codes for the reasons a connection of the library fails. The
// library's texts are English and written for its log; a program that tells
// its user why a connection failed reads the code of the text (the same
// code for every wording of one cause) and says it in its own language.
#pragma once

enum SshFailure {
    kSshFailureOther = 0,          // none of those below: the text itself is the reason
    kSshFailureAuth = 1,           // the server refused the user's password or key
    kSshFailureRefused = 2,        // nothing listens on the port
    kSshFailureHostKeyChanged = 3, // the host's key differs from the stored one
    kSshFailureHostUnknown = 4,    // the host name is not known
    kSshFailureTimeout = 5,        // the connection attempt timed out
    kSshFailureLost = 6,           // the server or the network closed the connection
    kSshFailureAborted = 7,        // the connection was closed on request (a stop)
    kSshFailureSilent = 8,         // the server keeps the connection open but answers nothing
    kSshFailureNoPrompt = 9,       // the login shell never showed the prompt it was given
    kSshFailureUserRefused = 10,   // a host key or cipher refused by the program's own answer
    kSshFailureNoSftp = 11,        // the server offers no file transfer
    kSshFailureAlgorithms = 12,    // no key exchange, host key, cipher or MAC in common
    kSshFailureNetwork = 13,       // the system's network or socket library is unusable
    kSshFailureShellType = 14,     // a shell type the library does not know
    kSshFailureInternal = 15,      // a thread or memory of this machine failed
    kSshFailureProtocol = 16,      // the server sent data the protocol does not allow
};

// The code of a failure text of the library (as a CSSHException carries it).
SshFailure ssh_failure_code(const char* text);
