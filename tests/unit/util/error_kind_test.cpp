// The kind each failure carries beside its text, from where the cause is known up through the
// layers that pass it on.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "accounts/launch_identity.h"
#include "accounts/stored_sign_in.h"
#include "accounts/token_chain.h"
#include "harness/http_server.h"
#include "harness/temp_dir.h"
#include "install/fetcher.h"
#include "net/http_agent.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

// A loopback port that nothing listens on: every connection is refused.
std::string closed_port_url() {
  std::string url;
  {
    test::HttpServer gone;
    url = gone.base_url();
  }
  return url;
}

// One server whose paths answer with each kind of reply.
class Replies {
 public:
  Replies() {
    answer("/teapot", 418, "no");
    answer("/not-json", 200, "<html>");
    answer("/no-token", 200, R"({"error_description":"try later"})");
    answer("/short", 200, "12");
  }
  std::string url(const std::string& path) const { return http_.base_url() + path; }

 private:
  void answer(const std::string& path, int status, std::string body) {
    http_.server().Get(path, [status, body](const httplib::Request&, httplib::Response& reply) {
      reply.status = status;
      reply.set_content(body, "application/json");
    });
    http_.server().Post(path, [status, body](const httplib::Request&, httplib::Response& reply) {
      reply.status = status;
      reply.set_content(body, "application/json");
    });
  }
  test::HttpServer http_;
};

Error failure_of(const net::HttpResult& result) {
  return Error{result.error().message, result.error().kind};
}

TEST(ErrorKind, IsSetWhereTheCauseIsKnownAndPassedOnUnchanged) {
  const Replies replies;
  const std::string nowhere = closed_port_url();
  test::TempDir folder;
  const FetchOptions no_retries{.attempt_waits = {}};
  const auto download = [&](const std::string& url, std::optional<std::uint64_t> size) {
    InstallProgress progress;
    return fetch_all({DownloadItem{size, folder.path() / "file", std::nullopt, std::nullopt, url}},
                     progress, false, no_retries);
  };
  const auto chain_to = [&](const std::string& token_url) {
    MicrosoftEndpoints endpoints;
    endpoints.token = token_url;
    return TokenChainContext{endpoints, folder.path()};
  };
  Config bad_name = default_config();
  bad_name.username = "a b";

  const struct {
    const char* what;
    Error error;
    ErrorKind kind;
  } cases[] = {
      {"no reply", failure_of(net::HttpAgent().get(nowhere)), ErrorKind::offline},
      {"an error status", failure_of(net::HttpAgent().get(replies.url("/teapot"))),
       ErrorKind::refused},
      {"token endpoint unreachable", exchange_auth_code(chain_to(nowhere), "c").failure(),
       ErrorKind::offline},
      {"token endpoint error status",
       exchange_auth_code(chain_to(replies.url("/teapot")), "c").failure(), ErrorKind::refused},
      {"token reply not JSON",
       exchange_auth_code(chain_to(replies.url("/not-json")), "c").failure(), ErrorKind::invalid},
      {"no token given", exchange_auth_code(chain_to(replies.url("/no-token")), "c").failure(),
       ErrorKind::refused},
      {"stored sign-in unreadable", refresh_stored_sign_in("", chain_to(nowhere)).failure(),
       ErrorKind::invalid},
      {"download unreachable", download(nowhere + "/file", std::nullopt).failure(),
       ErrorKind::offline},
      {"download refused", download(replies.url("/teapot"), std::nullopt).failure(),
       ErrorKind::refused},
      {"download of the wrong size", download(replies.url("/short"), 3).failure(),
       ErrorKind::invalid},
      {"offline name unusable",
       launch_account(bad_name, IdentitySources{folder.path() / "account.json", std::nullopt,
                                                chain_to(nowhere), 0})
           .failure(),
       ErrorKind::invalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.error.kind), static_cast<int>(c.kind))
        << c.what << ": " << c.error.message;
  }
}

TEST(ErrorKind, PlainFailuresAreInternal) {
  const Status status = fail("create {}: {}", "folder", "denied");
  EXPECT_EQ(status.error(), "create folder: denied");
  EXPECT_EQ(status.error_kind(), ErrorKind::internal);
  const Result<int> offline = fail(ErrorKind::offline, "no {}", "network");
  EXPECT_EQ(offline.error(), "no network");
  EXPECT_EQ(offline.failure().kind, ErrorKind::offline);
}

}  // namespace
}  // namespace velka
