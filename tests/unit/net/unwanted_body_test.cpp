#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/endless_page.h"
#include "harness/http_server.h"
#include "net/http_agent.h"

namespace velka::net {
namespace {

using test::flood;
using test::trickle;

constexpr std::size_t mib = 1024 * 1024;

struct EndlessCase {
  const char* name;
  int status;
  test::Pace pace;
  std::size_t kept_error_body;
  // The bytes the server may send before it sees the connection closed: the kept part,
  // and what the system's socket buffers and the client's read buffer take meanwhile.
  std::size_t most_sent;
};

// A redirect's or an error's page is read only as far as its kept part, then its connection
// is closed; the reply stays what it is, a redirect followed or an error with its status and
// the start of its page.
TEST(HttpAgent, EndlessRedirectAndErrorPagesAreReadOnlyAsFarAsTheirKeptPart) {
  const std::size_t sign_in_kept = HttpAgentOptions{}.kept_error_body;
  const std::vector<EndlessCase> cases = {
      {"redirect flood", 302, flood, sign_in_kept, 32 * mib},
      {"redirect trickle", 302, trickle, sign_in_kept, 64 * 1024},
      {"error flood", 500, flood, sign_in_kept, sign_in_kept + 32 * mib},
      {"error flood, nothing kept", 500, flood, 0, 32 * mib},
      {"error trickle, nothing kept", 500, trickle, 0, 64 * 1024},
  };
  for (const EndlessCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto pages = std::make_shared<test::EndlessPages>();
    test::HttpServer http;
    http.server().Get("/endless", [&](const httplib::Request&, httplib::Response& response) {
      response.status = c.status;
      if (c.status == 302) response.set_header("Location", "/landing");
      test::serve_endless(response, c.pace, pages);
    });
    http.server().Get("/landing", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("arrived", "text/plain");
    });

    const HttpAgent agent = HttpAgent().keeping_error_body(c.kept_error_body);
    const HttpResult reply = agent.get(http.base_url() + "/endless");
    if (c.status == 302) {
      EXPECT_TRUE(reply.ok() && reply->body == "arrived")
          << (reply.ok() ? reply->body : reply.error().message);
    } else if (reply.ok()) {
      ADD_FAILURE() << "an error status gave a reply";
    } else {
      EXPECT_EQ(reply.error().message, http.base_url() + "/endless: status code 500");
      EXPECT_EQ(reply.error().status, 500);
      EXPECT_EQ(reply.error().body, std::string(c.kept_error_body, 'e'));
    }
    ASSERT_TRUE(pages->wait_for_ends(1)) << "the server never saw the page end";
    EXPECT_EQ(pages->closed_by_client, 1) << "the page ran to its own limit: " << pages->sent;
    EXPECT_LE(pages->sent, c.most_sent);
  }
}

}  // namespace
}  // namespace velka::net
