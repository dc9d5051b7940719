// The failure codes of the library's texts: each wording of one cause has
// the cause's code, so that a program can name it in its user's language.
#include <gtest/gtest.h>

#include "session/ssh_failures.h"

// Runs a table of texts through ssh_failure_code and expects an exact code for each. Some rows
// share words but not a cause: "SSHELL: Connection aborted" is kSshFailureAborted, "Connection
// aborted by user" is kSshFailureUserRefused. A matcher that tried the shorter phrase first would
// give the longer text the wrong code.
TEST(SshFailures, EveryTextOfTheLibraryHasItsCode)
{
    // A prefix such as "SFTP: ssh_init: " does not settle the code; what follows it does. Behind
    // that prefix, "Network error: Connection refused" gives kSshFailureRefused and "Host not
    // found" gives kSshFailureHostUnknown.
    struct {
        const char* text;
        SshFailure code;
    } cases[] = {
        {"Receive thread is down", kSshFailureLost},
        {"Server unexpectedly closed network connection", kSshFailureLost},
        {"Remote side unexpectedly closed network connection", kSshFailureLost},
        {"Network error: Connection reset by peer", kSshFailureLost},
        {"Network error: Software caused connection abort", kSshFailureLost},
        {"SFTP: ssh_init: error during SSH connection setup", kSshFailureLost},
        {"SSHELL: Unable to connect", kSshFailureLost},
        {"SSHELL: Connection aborted", kSshFailureAborted},
        {"SFTP: Connection aborted", kSshFailureAborted},
        {"Connection aborted by user", kSshFailureUserRefused},
        {"SFTP: The server stopped answering", kSshFailureSilent},
        {"SSHELL: Unable to change prompt", kSshFailureNoPrompt},
        {"Unable to authenticate", kSshFailureAuth},
        {"No supported authentication methods available", kSshFailureAuth},
        {"SSHELL: Unable to open connection: Network error: Connection refused", kSshFailureRefused},
        {"SFTP: ssh_init: Network error: Connection refused", kSshFailureRefused},
        {"SSHELL: Unable to open connection: Host does not exist", kSshFailureHostUnknown},
        {"SFTP: ssh_init: Host not found", kSshFailureHostUnknown},
        {"SSHELL: Connection timeout", kSshFailureTimeout},
        {"Network error: Connection timed out", kSshFailureTimeout},
        {"WARNING - POTENTIAL SECURITY BREACH! The server's host key differs from the one stored",
         kSshFailureHostKeyChanged},
        {"SFTP: Unable to initialise SFTP: could not connect", kSshFailureNoSftp},
        {"Couldn't agree a key exchange algorithm (available: curve25519-sha256)", kSshFailureAlgorithms},
        {"Network is down", kSshFailureNetwork},
        {"Unable to load any WinSock library", kSshFailureNetwork},
        {"Unknown shell type", kSshFailureShellType},
        {"SSHELL: Unable to start thread", kSshFailureInternal},
        {"Out of memory!", kSshFailureInternal},
        {"Incorrect MAC received on packet", kSshFailureProtocol},
        {"something new", kSshFailureOther},
        {"", kSshFailureOther},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every row that is off, each
    // with its text.
    for (auto& c : cases)
        EXPECT_EQ(ssh_failure_code(c.text), c.code) << c.text;
    // Null has no row in the table; it must be accepted and count like an unknown text.
    EXPECT_EQ(ssh_failure_code(nullptr), kSshFailureOther);
}
