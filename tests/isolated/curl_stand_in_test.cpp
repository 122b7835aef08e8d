// A process whose HTTP library cannot be loaded or cannot start: the system has no libcurl,
// or its curl_global_init fails, as it can where the system's TLS or sockets cannot be set
// up. This program stands in for such a system through the loader: its dlopen gives the
// library VELKA_CURL_STAND_IN for libcurl, a name that is nowhere or a library whose
// curl_global_init fails. The launcher itself still starts; only its requests fail, each
// with VELKA_EXPECTED_ERROR. Built once per case, which VELKA_TEST_SUITE names; each runs
// alone, as the library is loaded and started once for the whole process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <string_view>

#include "harness/http_server.h"
#include "net/http_agent.h"

extern "C" void* dlopen(const char* file, int mode) noexcept {
  using Dlopen = void* (*)(const char*, int);
  static const auto real = reinterpret_cast<Dlopen>(dlvsym(RTLD_NEXT, "dlopen", "GLIBC_2.34"));
  const bool curl = file != nullptr && std::string_view(file) == "libcurl.so.4";
  return real(curl ? VELKA_CURL_STAND_IN : file, mode);
}

namespace velka::net {
namespace {

TEST(VELKA_TEST_SUITE, EveryRequestFailsWithTheReasonAndNothingIsSent) {
  std::atomic<int> requests = 0;
  test::HttpServer http;
  http.server().Get("/", [&](const httplib::Request&, httplib::Response&) { ++requests; });
  for (int attempt = 0; attempt < 2; ++attempt) {
    const HttpResult reply = http_agent().get(http.base_url() + "/");
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().message, VELKA_EXPECTED_ERROR);
    EXPECT_EQ(reply.error().status, 0);
  }
  EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace velka::net
