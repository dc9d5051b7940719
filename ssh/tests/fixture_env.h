// What a test program reads of the fixture that sshd_fixture.sh (and the
// scripts it runs) set up around it: the environment it was given and
// whether its OpenSSH server runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace brisca_test {

inline std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Skips the test unless the fixture's server runs.
#define BRISCA_REQUIRE_SSHD()                                                      \
    do {                                                                           \
        if (!::brisca_test::env("BRISCA_SSHD_SKIP").empty())                      \
            GTEST_SKIP() << ::brisca_test::env("BRISCA_SSHD_SKIP");                \
        if (::brisca_test::env("BRISCA_SSHD_PORT").empty())                       \
            GTEST_SKIP() << "not run under ssh/tests/sshd_fixture.sh";             \
    } while (0)

// The port of the fixture's server.
inline int sshd_port() {
    return std::atoi(env("BRISCA_SSHD_PORT").c_str());
}

}  // namespace brisca_test
