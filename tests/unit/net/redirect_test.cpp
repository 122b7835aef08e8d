#include "net/redirect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velka::net {
namespace {

HttpRequest plain_get(std::string url) {
  return {std::move(url), {{"Accept", "text/plain"}}, {}};
}

HttpRequest signed_get(std::string url) {
  return {std::move(url), {{"Authorization", "Bearer secret"}, {"Accept", "text/plain"}}, {}};
}

HttpRequest signed_post(std::string url) {
  return {std::move(url),
          {{"authorization", "Bearer secret"},
           {"Content-Type", "application/json"},
           {"Accept", "text/plain"}},
          "{}"};
}

void expect_same_request(const HttpRequest& actual, const HttpRequest& expected,
                         const std::string& name) {
  EXPECT_EQ(actual.url, expected.url) << name;
  EXPECT_EQ(actual.body, expected.body) << name;
  ASSERT_EQ(actual.headers.size(), expected.headers.size()) << name;
  for (std::size_t i = 0; i < actual.headers.size(); ++i) {
    EXPECT_EQ(actual.headers[i].name, expected.headers[i].name) << name;
    EXPECT_EQ(actual.headers[i].value, expected.headers[i].value) << name;
  }
}

TEST(Redirect, FollowedRequestLeavesCredentialsAndBodyBehind) {
  struct Case {
    std::string name;
    HttpRequest request;
    long status;
    std::string target;
    HttpRequest expected;
  };
  const std::vector<Case> cases = {
      {"same scheme", signed_get("http://a/x"), 302, "http://b/y", plain_get("http://b/y")},
      {"https stays https", signed_get("https://a/x"), 301, "https://a/z",
       plain_get("https://a/z")},
      {"http may become https", plain_get("http://a/x"), 308, "https://a/x",
       plain_get("https://a/x")},
      {"a get stays a get on 307", plain_get("http://a/x"), 307, "http://a/y",
       plain_get("http://a/y")},
      {"post turns get on 303", signed_post("https://a/x"), 303, "https://a/y",
       plain_get("https://a/y")},
      {"post turns get on 302", signed_post("https://a/x"), 302, "https://a/y",
       plain_get("https://a/y")},
      {"post turns get on 301", signed_post("https://a/x"), 301, "https://a/y",
       plain_get("https://a/y")},
  };
  for (const Case& c : cases) {
    const Result<HttpRequest> next = redirected_request(c.request, c.status, c.target, 0);
    ASSERT_TRUE(next.ok()) << c.name << ": " << next.error();
    expect_same_request(*next, c.expected, c.name);
  }
}

TEST(Redirect, RefusesDowngradesResentBodiesOtherProtocolsAndASixthRedirect) {
  struct Case {
    std::string name;
    HttpRequest request;
    long status;
    std::string target;
    int followed;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"sixth redirect", plain_get("http://a/x"), 302, "http://a/y", 5, "too many redirects"},
      {"https to http", plain_get("https://a/x"), 302, "http://a/x", 0, "https to plain http"},
      {"letter case", plain_get("HTTPS://a/x"), 302, "Http://a/x", 0, "https to plain http"},
      {"post on 307", signed_post("https://a/x"), 307, "https://a/y", 0, "request body again"},
      {"post on 308", signed_post("https://a/x"), 308, "https://a/y", 0, "request body again"},
      {"ftp", plain_get("https://a/x"), 302, "ftp://a/x", 0, "only http and https"},
      {"local file", plain_get("http://a/x"), 302, "file:///etc/passwd", 0, "only http and https"},
  };
  for (const Case& c : cases) {
    const Result<HttpRequest> next = redirected_request(c.request, c.status, c.target, c.followed);
    ASSERT_FALSE(next.ok()) << c.name;
    EXPECT_NE(next.error().find(c.reason), std::string::npos) << c.name << ": " << next.error();
  }
  EXPECT_TRUE(redirected_request(plain_get("http://a/x"), 302, "http://a/y", 4).ok())
      << "the fifth redirect is followed";
}

TEST(Redirect, OnlyTheFiveRedirectStatusesAreFollowed) {
  for (const long status : {301, 302, 303, 307, 308}) EXPECT_TRUE(is_redirect_status(status));
  for (const long status : {200, 204, 300, 304, 305, 306, 309, 404}) {
    EXPECT_FALSE(is_redirect_status(status)) << status;
  }
}

}  // namespace
}  // namespace velka::net
