// The error's text is reachable whether windows.h (which renames
// GetMessage) is included before or after the session header.
#include <gtest/gtest.h>

#include "session/SSHSession.h"

#include <windows.h>

namespace {

TEST(SessionErrorText, ReadableAfterWindowsHeader)
{
    CSSHException* e = new CSSHException("SFTP: ssh_init: refused", 0, nullptr);
    EXPECT_STREQ(e->GetMessage(), "SFTP: ssh_init: refused");
    e->Release();
}

}  // namespace
