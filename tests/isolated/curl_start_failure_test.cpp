// A process whose HTTP library cannot start: this program's own curl_global_init stands in
// for the library's and fails, as it can where the system's TLS or sockets cannot be set
// up. It runs alone, as the failure holds for the whole process.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>

#include "harness/http_server.h"
#include "net/http_agent.h"

extern "C" CURLcode curl_global_init(long /*flags*/) {
  return CURLE_FAILED_INIT;
}

namespace velka::net {
namespace {

TEST(HttpAgentWithoutItsLibrary, EveryRequestFailsWithTheReasonAndNothingIsSent) {
  std::atomic<int> requests = 0;
  test::HttpServer http;
  http.server().Get("/", [&](const httplib::Request&, httplib::Response&) { ++requests; });
  for (int attempt = 0; attempt < 2; ++attempt) {
    const HttpResult reply = http_agent().get(http.base_url() + "/");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().message, "could not start the HTTP library: Failed initialization");
    EXPECT_EQ(reply.error().status, 0);
  }
  EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace velka::net
