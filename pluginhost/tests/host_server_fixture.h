// The host's set-up with a loopback HTTP server beside it, for the tests
// whose plug-ins download over the network.
#ifndef GRELT_TESTS_HOST_SERVER_FIXTURE_H
#define GRELT_TESTS_HOST_SERVER_FIXTURE_H

#include <windows.h>

#include "host_fixture.h"
#include "loopback_http.h"

namespace greltest {

class PluginHostServerTest : public PluginHostTest {
 protected:
  static void SetUpTestSuite() {
    PluginHostTest::SetUpTestSuite();
    // The server is on this machine: no proxy of the environment may stand between.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      SetEnvironmentVariableA(name, nullptr);
    server_ = new LoopbackHttp;
    ASSERT_TRUE(server_->Start());
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    PluginHostTest::TearDownTestSuite();
  }
  inline static LoopbackHttp* server_ = nullptr;
};

}  // namespace greltest

#endif
