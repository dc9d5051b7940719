/*
 * Turns the English text of a failure into a stable code by looking for known fragments in it. The
 * lookup walks one constant table from the top and stops at the first hit, so moving a row can
 * change the code of a text that matches two. Several fragments may share a code, and a text that
 * matches none gets kSshFailureOther.
 */
#include "session/ssh_failures.h"

#include <cstring>

namespace {

// The part may sit anywhere in the text, but case counts: "Connection aborted" and "connection
// abort" are separate rows with different codes. Rewording a message can therefore change its
// code.
struct Pattern {
    const char* part;
    SshFailure code;
};

// Searched in this order: the first part found in the text gives the code.
// A text naming several causes lists the one that decides first (the
// host-key text also says the connection was abandoned).
const Pattern kPatterns[] = {
    {"differs from the one stored", kSshFailureHostKeyChanged},
    {"Connection aborted by user", kSshFailureUserRefused},
    {"Connection aborted", kSshFailureAborted},
    {"stopped answering", kSshFailureSilent},
    {"Unable to change prompt", kSshFailureNoPrompt},
    {"Unable to authenticate", kSshFailureAuth},
    {"No supported authentication", kSshFailureAuth},
    {"Access denied", kSshFailureAuth},
    {"Authentication refused", kSshFailureAuth},
    {"Connection refused", kSshFailureRefused},
    {"Host does not exist", kSshFailureHostUnknown},
    {"No such host", kSshFailureHostUnknown},
    {"Host not found", kSshFailureHostUnknown},
    {"Host name too long", kSshFailureHostUnknown},
    {"timed out", kSshFailureTimeout},
    {"Connection timeout", kSshFailureTimeout},
    {"Unable to initialise SFTP", kSshFailureNoSftp},
    {"Couldn't agree", kSshFailureAlgorithms},
    {"Receive thread is down", kSshFailureLost},
    {"unexpectedly closed", kSshFailureLost},
    {"Connection reset", kSshFailureLost},
    {"connection abort", kSshFailureLost},
    {"Internal networking trouble", kSshFailureLost},
    {"error during SSH connection setup", kSshFailureLost},
    {"Unable to connect", kSshFailureLost},
    {"Network is down", kSshFailureNetwork},
    {"WinSock", kSshFailureNetwork},
    {"WSAEventSelect", kSshFailureNetwork},
    {"Network error", kSshFailureNetwork},
    {"Unknown shell type", kSshFailureShellType},
    {"Unable to start thread", kSshFailureInternal},
    {"WaitForSingleObject failed", kSshFailureInternal},
    {"Out of memory", kSshFailureInternal},
    {"garbled", kSshFailureProtocol},
    {"Incorrect MAC", kSshFailureProtocol},
    {"Incorrect CRC", kSshFailureProtocol},
    {"Network attack", kSshFailureProtocol},
};

}  // namespace

SshFailure ssh_failure_code(const char* text)
{
    // strstr needs a real string, so null is answered before the search.
    if (!text)
        return kSshFailureOther;
    // For example, "Network error: Connection refused" meets the "Connection refused" row before
    // "Network error" and gives kSshFailureRefused.
    for (const Pattern& p : kPatterns)
        if (std::strstr(text, p.part))
            return p.code;
    return kSshFailureOther;
}
