/*
 * Checks the sign-in chain that turns a Microsoft authorization code into a game account: a token
 * form post, an Xbox user-token request, an XSTS request, a game login and a profile fetch, all
 * answered by MockServices on one loopback server. Each test arranges replies per path, runs
 * exchange_auth_code or one of its helpers, then compares the recorded requests, the built account
 * or the exact error text. The TokenChain fixture owns one MockServices and a temporary seal-key
 * folder. The error and expiry tests build fresh ones per case, so replies and recordings never
 * carry over between cases.
 */
#include "accounts/token_chain.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "auth/authorize.h"
#include "harness/http_server.h"
#include "harness/refusing_port.h"
#include "harness/temp_dir.h"
#include "platform/user_seal.h"
#include "util/base64.h"

namespace velka {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Route paths. endpoints() joins them to the base URL and handler() keys replies by them, so one
// constant sets both the served route and the URL the chain calls.
constexpr char token_path[] = "/oauth20_token.srf";
constexpr char user_path[] = "/user/authenticate";
constexpr char xsts_path[] = "/xsts/authorize";
constexpr char login_path[] = "/authentication/login_with_xbox";
constexpr char profile_path[] = "/minecraft/profile";

// Expected verbatim after "&scope=" in every token form body, for both the code and the refresh
// grant.
constexpr char scope_encoded[] = "service%3A%3Auser.auth.xboxlive.com%3A%3AMBI_SSL";
constexpr char user_agent[] = "VelkaClient/1.0 (Minecraft launcher)";
// Expected texts for the two XSTS refusal codes; XstsRefusalCodesCountOnlyInTheShownStartOfTheBody
// shows which code yields which.
constexpr char no_xbox_profile[] =
    "this Microsoft account has no Xbox profile yet, create one on xbox.com first";
constexpr char child_account[] =
    "this is a child account, it must be added to a family by an adult first";

struct Reply {
  int status;
  std::string body;
};

// One request as the services saw it; a header that was not sent reads "<none>". Requests
// that name no Accept type carry the HTTP client's "*/*".
struct Recorded {
  std::string method;
  std::string path;
  std::string body;
  std::map<std::string, std::string> headers;
};

// Default success replies. The user-token and XSTS hashes differ (hash-u, hash-x) so a test can
// see which one goes into the identity token; token_type lets the refresh test show that unused
// members are dropped.
const Reply ok_token{200, R"({"access_token":"ms-access","refresh_token":"ms-refresh",)"
                          R"("token_type":"bearer","expires_in":3600})"};
const Reply ok_user{200, R"({"Token":"user-token","DisplayClaims":{"xui":[{"uhs":"hash-u"}]}})"};
const Reply ok_xsts{200, R"({"Token":"xsts-token","DisplayClaims":{"xui":[{"uhs":"hash-x"}]}})"};
const Reply ok_login{200, R"({"access_token":"game-token","expires_in":86400,"username":"u"})"};
const Reply ok_profile{200, R"({"id":"0123456789abcdef0123456789abcdef","name":"Steve"})"};

// The five services on one loopback server. Each path answers from its own list of
// replies, one per request, the last one repeated; every request is recorded in order.
class MockServices {
 public:
  // Seeds every path with one success, so a test only arranges the step it cares about. Four
  // routes take POST; the profile route takes only GET.
  MockServices() {
    replies_ = {{token_path, {ok_token}},
                {user_path, {ok_user}},
                {xsts_path, {ok_xsts}},
                {login_path, {ok_login}},
                {profile_path, {ok_profile}}};
    for (const char* path : {token_path, user_path, xsts_path, login_path}) {
      http_.server().Post(path, handler(path));
    }
    http_.server().Get(profile_path, handler(profile_path));
  }

  // Replaces the whole reply list for a path. It locks because server threads read replies_ while
  // answering.
  void answer(const std::string& path, std::vector<Reply> replies) {
    const std::lock_guard lock(mutex_);
    replies_[path] = std::move(replies);
  }

  // Returns a copy taken under the lock, so callers can read it while the server keeps recording.
  std::vector<Recorded> requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

  // Iterates over the temporary copy from requests(), so moving entries out of it never touches
  // the recorded list.
  std::vector<Recorded> requests(const std::string& path) const {
    std::vector<Recorded> matching;
    for (Recorded& request : requests()) {
      if (request.path == path) matching.push_back(std::move(request));
    }
    return matching;
  }

  std::string base_url() const { return http_.base_url(); }

  // Order must follow the MicrosoftEndpoints members: authorize, redirect, token, user_token,
  // xsts_token, game_login, profile. The first two routes are not served; the redirect URL only
  // appears percent-encoded inside token forms.
  MicrosoftEndpoints endpoints() const {
    const std::string base = http_.base_url();
    return {base + "/oauth20_authorize.srf",
            base + "/oauth20_desktop.srf",
            base + token_path,
            base + user_path,
            base + xsts_path,
            base + login_path,
            base + profile_path};
  }

 private:
  // The path is captured by value and used as the reply key, not request.path. The lock covers
  // both recording and taking a reply, so the order of requests_ matches the order in which
  // replies were used. The front reply is removed only while more remain, so {400 "first"}, {401
  // "second"} answers 400, then 401 for every later request.
  httplib::Server::Handler handler(std::string path) {
    return [this, path](const httplib::Request& request, httplib::Response& response) {
      Recorded recorded{request.method, request.path, request.body, {}};
      for (const char* name : {"Content-Type", "Accept", "Authorization", "User-Agent"}) {
        recorded.headers[name] =
            request.has_header(name) ? request.get_header_value(name) : "<none>";
      }
      const std::lock_guard lock(mutex_);
      requests_.push_back(std::move(recorded));
      std::vector<Reply>& replies = replies_[path];
      const Reply reply = replies.front();
      if (replies.size() > 1) replies.erase(replies.begin());
      response.status = reply.status;
      response.set_content(reply.body, "application/json");
    };
  }

  test::HttpServer http_;
  // Mutable so the const requests() can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Reply>> replies_;
  std::vector<Recorded> requests_;
};

using test::RefusingPort;

// Builds the expected text for a JSON read failure by parsing with the same library, so the
// wording matches the library's own message. For valid input it returns "(parsed)", which no case
// expects.
std::string reader_error(const std::string& text) {
  try {
    const json parsed = json::parse(text);
  } catch (const json::exception& error) {
    return std::string("Failed to read JSON: ") + error.what();
  }
  return "(parsed)";
}

// The expected map of the four recorded headers; the same User-Agent is expected on every request.
std::map<std::string, std::string> headers(const char* content_type, const char* accept,
                                           const std::string& authorization = "<none>") {
  return {{"Content-Type", content_type},
          {"Accept", accept},
          {"Authorization", authorization},
          {"User-Agent", user_agent}};
}

// Tests read this before and after a sign-in to bound expires_at, because the chain reads the
// clock inside the call.
std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class TokenChain : public ::testing::Test {
 protected:
  // Seal keys go in a "keys" subfolder of the temporary folder, which does not exist before the
  // first sign-in.
  TokenChainContext context() const { return {services.endpoints(), keys.path() / "keys"}; }
  Result<MsAccount> sign_in(const std::string& code = "M.C5_BAY.2.U.code") const {
    return exchange_auth_code(context(), code);
  }

  MockServices services;
  test::TempDir keys;
};

TEST_F(TokenChain, CodeExchangeSendsEveryRequestExactlyAndBuildsTheAccount) {
  const std::int64_t before = unix_now();
  // The code holds reserved characters to trace form encoding: "/" becomes %2F, "=" %3D, "+" %2B,
  // " " "+", "~" %7E, and "*" stays as is.
  const auto account = sign_in("M.C5/ab=+ x~*");
  const std::int64_t after = unix_now();
  ASSERT_TRUE(account.ok()) << account.error();

  const std::string redirect = services.base_url() + "/oauth20_desktop.srf";
  const std::vector<Recorded> requests = services.requests();
  ASSERT_EQ(requests.size(), 5u);

  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, token_path);
  // In this form the fields come in alphabetical order: client_id, code, grant_type, redirect_uri,
  // scope.
  EXPECT_EQ(requests[0].body,
            "client_id=00000000402b5328&code=M.C5%2Fab%3D%2B+x%7E*"
            "&grant_type=authorization_code&redirect_uri=" +
                percent_encode(redirect) + "&scope=" + scope_encoded);
  EXPECT_EQ(requests[0].headers, headers("application/x-www-form-urlencoded", "*/*"));

  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].path, user_path);
  EXPECT_EQ(requests[1].body, R"({"Properties":{"AuthMethod":"RPS","RpsTicket":"ms-access",)"
                              R"("SiteName":"user.auth.xboxlive.com"},)"
                              R"("RelyingParty":"http://auth.xboxlive.com","TokenType":"JWT"})");
  EXPECT_EQ(requests[1].headers, headers("application/json", "application/json"));

  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].path, xsts_path);
  EXPECT_EQ(requests[2].body,
            R"({"Properties":{"SandboxId":"RETAIL","UserTokens":["user-token"]},)"
            R"("RelyingParty":"rp://api.minecraftservices.com/","TokenType":"JWT"})");
  EXPECT_EQ(requests[2].headers, headers("application/json", "application/json"));

  // The user hash is the XSTS reply's, not the user-token reply's.
  EXPECT_EQ(requests[3].method, "POST");
  EXPECT_EQ(requests[3].path, login_path);
  EXPECT_EQ(requests[3].body, R"({"identityToken":"XBL3.0 x=hash-x;xsts-token"})");
  EXPECT_EQ(requests[3].headers, headers("application/json", "application/json"));

  EXPECT_EQ(requests[4].method, "GET");
  EXPECT_EQ(requests[4].path, profile_path);
  EXPECT_EQ(requests[4].body, "");
  // The profile GET carries no Content-Type, the client's default Accept and the game token as a
  // bearer.
  EXPECT_EQ(requests[4].headers, headers("<none>", "*/*", "Bearer game-token"));

  EXPECT_EQ(account->name, "Steve");
  EXPECT_EQ(account->uuid, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(account->access_token, "game-token");
  // expires_at is the clock inside the call plus expires_in minus 300. With before = 1000 it must
  // be at least 1000 + 86400 - 300 = 87100.
  EXPECT_GE(account->expires_at, before + 86400 - 300);
  EXPECT_LE(account->expires_at, after + 86400 - 300);

  // refresh_protected is base64 of the sealed bytes; unsealing with the same key folder must give
  // back the Microsoft refresh token.
  const auto sealed = base64_decode(account->refresh_protected);
  ASSERT_TRUE(sealed.ok()) << account->refresh_protected;
  const auto refresh_token = platform::unseal_for_user(*sealed, context().seal_key_folder);
  ASSERT_TRUE(refresh_token.ok()) << refresh_token.error();
  EXPECT_EQ(*refresh_token, "ms-refresh");
}

// The refresh form keeps its own field order (client_id, refresh_token, grant_type, redirect_uri,
// scope), not alphabetical. "a*b c" is sent as "a*b+c". The parsed reply keeps only access_token,
// refresh_token and expires_in.
TEST_F(TokenChain, RefreshFormIsPostedInItsOrder) {
  const MicrosoftEndpoints endpoints = services.endpoints();
  const auto reply = post_token_form(context(), refresh_token_form(endpoints, "M.R3_BL2.a*b c"));
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(*reply, json::parse(R"({"access_token":"ms-access","refresh_token":"ms-refresh",)"
                                R"("expires_in":3600})"))
      << "the members the chain does not use are dropped";

  const std::vector<Recorded> requests = services.requests(token_path);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body,
            "client_id=00000000402b5328&refresh_token=M.R3_BL2.a*b+c&grant_type=refresh_token"
            "&redirect_uri=" +
                percent_encode(endpoints.redirect) + "&scope=" + scope_encoded);
  EXPECT_EQ(requests[0].headers, headers("application/x-www-form-urlencoded", "*/*"));
}

TEST_F(TokenChain, FormEncodingAndPercentEncodingDiffer) {
  struct Case {
    std::string text;
    std::string form;
    std::string percent;
  };
  // Form encoding keeps "*", encodes "~" and writes a space as "+"; percent_encode does the
  // reverse for "*" and "~" and writes a space as %20. Both encode "%" itself, so "a%20" is never
  // read as an escape, and both encode UTF-8 byte by byte.
  const Case cases[] = {
      {"AZaz09-._", "AZaz09-._", "AZaz09-._"},
      {"a b", "a+b", "a%20b"},
      {"*", "*", "%2A"},
      {"~", "%7E", "~"},
      {"+", "%2B", "%2B"},
      {"=&", "%3D%26", "%3D%26"},
      {"a%20", "a%2520", "a%2520"},
      {":/", "%3A%2F", "%3A%2F"},
      {"\n\t", "%0A%09", "%0A%09"},
      {"\xC3\xA9", "%C3%A9", "%C3%A9"},
  };
  const MicrosoftEndpoints endpoints = services.endpoints();
  for (const Case& c : cases) {
    // Key and value are the same text, so the body is expected to be the encoded text twice,
    // joined by "=".
    const auto reply = post_token_form(context(), {{c.text, c.text}});
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(services.requests().back().body, c.form + "=" + c.form) << c.text;
    EXPECT_EQ(percent_encode(c.text), c.percent) << c.text;
  }
}

// arrange sets replies on a fresh MockServices before the sign-in; message is the exact error text
// expected.
struct ErrorCase {
  const char* what;
  std::function<void(MockServices&)> arrange;
  std::string message;
};

// Copies the replies into the closure; path points at the constants above, which outlive every
// case.
std::function<void(MockServices&)> answer(const char* path, std::vector<Reply> replies) {
  return [path, replies](MockServices& services) { services.answer(path, replies); };
}

TEST(TokenChainErrors, EveryFailureGivesItsText) {
  // Longer than the 240 characters an HTTP error shows, so the profile 500 case checks the cut.
  const std::string long_body(1000, 'z');
  const ErrorCase cases[] = {
      {"token endpoint refuses",
       answer(token_path, {{400, R"({"error":"invalid_grant","error_description":"expired"})"}}),
       R"(HTTP 400: {"error":"invalid_grant","error_description":"expired"})"},
      {"token reply not JSON", answer(token_path, {{200, "<html>"}}), reader_error("<html>")},
      {"token reply empty", answer(token_path, {{200, ""}}), reader_error("")},
      {"no access token, no description", answer(token_path, {{200, "{}"}}),
       "Microsoft did not return a token: unknown error"},
      {"no access token, a description",
       answer(token_path, {{200, R"({"error":"x","error_description":"AADSTS70000: bad"})"}}),
       "Microsoft did not return a token: AADSTS70000: bad"},
      {"access token and description not texts",
       answer(token_path, {{200, R"({"access_token":5,"error_description":7})"}}),
       "Microsoft did not return a token: unknown error"},
      {"token reply an array", answer(token_path, {{200, R"(["access_token"])"}}),
       "Microsoft did not return a token: unknown error"},
      {"both user-token attempts refused", answer(user_path, {{400, "first"}, {401, "second"}}),
       "Xbox Live sign in failed: HTTP 401: second"},
      {"user-token reply without user hash", answer(user_path, {{200, R"({"Token":"t"})"}}),
       R"(Xbox Live sign in failed: unexpected Xbox reply: {"Token":"<hidden>"})"},
      {"user-token claims not an array",
       answer(user_path, {{200, R"({"Token":"t","DisplayClaims":{"xui":{"0":{"uhs":"h"}}}})"}}),
       R"(Xbox Live sign in failed: unexpected Xbox reply: )"
       R"({"Token":"<hidden>","DisplayClaims":{"xui":{"0":{"uhs":"h"}}}})"},
      {"user-token claims empty",
       answer(user_path, {{200, R"({"Token":"t","DisplayClaims":{"xui":[]}})"}}),
       R"(Xbox Live sign in failed: unexpected Xbox reply: )"
       R"({"Token":"<hidden>","DisplayClaims":{"xui":[]}})"},
      {"user-token not JSON", answer(user_path, {{200, "nope"}}),
       "Xbox Live sign in failed: " + reader_error("nope")},
      {"XSTS: no Xbox profile",
       answer(xsts_path, {{401, R"({"Identity":"0","XErr":2148916233,"Message":""})"}}),
       no_xbox_profile},
      {"XSTS: child account", answer(xsts_path, {{401, R"({"XErr":2148916238})"}}), child_account},
      {"XSTS fails otherwise", answer(xsts_path, {{500, "busy"}}),
       "Xbox security token failed: HTTP 500: busy"},
      {"XSTS reply incomplete", answer(xsts_path, {{200, R"({"Token":"x"})"}}),
       R"(unexpected XSTS reply: {"Token":"<hidden>"})"},
      {"game login fails", answer(login_path, {{503, "down"}}),
       "Minecraft sign in failed: HTTP 503: down"},
      {"game login not JSON", answer(login_path, {{200, "{"}}),
       "Minecraft sign in failed: " + reader_error("{")},
      {"game login without access token", answer(login_path, {{200, R"({"expires_in":10})"}}),
       R"(unexpected Minecraft reply: {"expires_in":10})"},
      {"profile 404", answer(profile_path, {{404, R"({"error":"NOT_FOUND"})"}}),
       "this Microsoft account does not own Minecraft Java Edition"},
      {"profile 500", answer(profile_path, {{500, long_body}}),
       "HTTP 500: " + long_body.substr(0, 240)},
      {"profile not JSON", answer(profile_path, {{200, "<p>"}}), reader_error("<p>")},
      {"profile without name", answer(profile_path, {{200, R"({"id":"abc"})"}}),
       R"(no Minecraft profile on this account: {"id":"abc"})"},
      {"profile id not a text", answer(profile_path, {{200, R"({"name":"Steve","id":5})"}}),
       R"(no Minecraft profile on this account: {"name":"Steve","id":5})"},
  };
  // Each case gets its own server and key folder. The folder itself is the seal folder, so
  // is_empty proves that no failure left anything sealed.
  for (const ErrorCase& c : cases) {
    MockServices services;
    c.arrange(services);
    test::TempDir keys;
    const auto account =
        exchange_auth_code({services.endpoints(), keys.path()}, "M.C5_BAY.2.U.code");
    ASSERT_FALSE(account.ok()) << c.what;
    EXPECT_EQ(account.error(), c.message) << c.what;
    EXPECT_TRUE(fs::is_empty(keys.path())) << c.what << ": nothing sealed";
  }
}

// Replies that hold credentials, or echo the ones the request sent, at every step: the
// error text still shows the reply, but none of the credentials.
TEST(TokenChainErrors, NoErrorTextCarriesACredential) {
  const std::string code = "M.C5_BAY.2.U.code";
  // The body of the last case puts 219 characters before this token: 8 for {"pad":", 200 pad
  // characters and 11 for ","Token":". The token therefore starts inside the 240 shown characters
  // and runs past them. Checking only its first 8 characters catches even the cut piece.
  const std::string cut_token(100, 'T');
  const struct {
    const char* what;
    std::function<void(MockServices&)> arrange;
  } cases[] = {
      {"token endpoint refusal quoting tokens and the code",
       answer(token_path, {{400, R"({"error":"invalid_grant","refresh_token":"leaked-refresh-1",)"
                                 R"("id_token":"leaked-id-2","error_description":"code )" +
                                     code + R"( was used"})"}})},
      {"user-token refusals echoing the tickets",
       answer(user_path, {{401, "bad ticket ms-access"}, {401, "bad ticket d=ms-access"}})},
      {"user-token reply without claims",
       answer(user_path, {{200, R"({"Token":"fresh-user-3"})"}})},
      {"XSTS reply incomplete, echoing the user token",
       answer(xsts_path, {{200, R"({"Token":"fresh-xsts-4","UserTokens":["user-token"]})"}})},
      {"XSTS refusal echoing the request",
       answer(xsts_path, {{500, R"({"Properties":{"UserTokens": [ "user-token" ]}})"}})},
      {"game login reply without its access token",
       answer(login_path, {{200, R"({"accessToken":"camel-game-5","identityToken":)"
                                 R"("XBL3.0 x=hash-x;xsts-token"})"}})},
      {"game login refusal echoing the identity token",
       answer(login_path, {{401, "unauthorized: XBL3.0 x=hash-x;xsts-token"}})},
      {"profile refusal echoing the bearer token",
       answer(profile_path, {{401, R"({"error":"invalid bearer game-token"})"}})},
      {"profile without a name, echoing the token",
       answer(profile_path, {{200, R"({"id":"abc","accessToken":"game-token"})"}})},
      {"token value running past the shown start of the body",
       answer(profile_path, {{500, R"({"pad":")" + std::string(200, 'p') + R"(","Token":")" +
                                       cut_token + "\"}"}})},
  };
  // Every case must leave out all of these and show "<hidden>" at least once, so the mask is
  // proven to be used, not the reply dropped.
  const std::vector<std::string> credentials = {
      "ms-access",    "ms-refresh",   "user-token",       "xsts-token",
      "game-token",   code,           "leaked-refresh-1", "leaked-id-2",
      "fresh-user-3", "fresh-xsts-4", "camel-game-5",     cut_token.substr(0, 8)};
  for (const auto& c : cases) {
    MockServices services;
    c.arrange(services);
    test::TempDir keys;
    const auto account = exchange_auth_code({services.endpoints(), keys.path()}, code);
    ASSERT_FALSE(account.ok()) << c.what;
    for (const std::string& credential : credentials) {
      EXPECT_EQ(account.error().find(credential), std::string::npos)
          << c.what << ": " << account.error();
    }
    EXPECT_NE(account.error().find("<hidden>"), std::string::npos)
        << c.what << ": " << account.error();
  }
}

TEST(TokenChainErrors, TransportFailuresGiveTheClientsText) {
  struct Case {
    const char* path;
    std::string prefix;
  };
  // Prefixes per step: the token and profile steps add none. Every step must pass the HTTP
  // client's own text, never an "HTTP " status text, and that text must name the port.
  const Case cases[] = {
      {token_path, ""},
      {user_path, "Xbox Live sign in failed: "},
      {xsts_path, "Xbox security token failed: "},
      {login_path, "Minecraft sign in failed: "},
      {profile_path, ""},
  };
  for (const Case& c : cases) {
    MockServices services;
    const RefusingPort refusing;
    MicrosoftEndpoints endpoints = services.endpoints();
    // Only the one URL ending in the case's path is pointed at the refusing port; the five paths
    // are distinct suffixes of one base, so exactly one URL matches.
    for (std::string* url : {&endpoints.token, &endpoints.user_token, &endpoints.xsts_token,
                             &endpoints.game_login, &endpoints.profile}) {
      if (url->ends_with(c.path)) *url = refusing.url(c.path);
    }
    test::TempDir keys;
    const auto account = exchange_auth_code({endpoints, keys.path()}, "code");
    ASSERT_FALSE(account.ok()) << c.path;
    const std::string& message = account.error();
    EXPECT_TRUE(message.starts_with(c.prefix)) << message;
    const std::string client_text = message.substr(c.prefix.size());
    EXPECT_FALSE(client_text.starts_with("HTTP ")) << message;
    EXPECT_NE(client_text.find(refusing.port()), std::string::npos) << message;
  }
}

TEST_F(TokenChain, BareTicketRefusedThenDPrefixedTicketAccepted) {
  // A refused first user-token request is repeated once, with the ticket prefixed "d=". XSTS then
  // runs exactly once.
  services.answer(user_path, {{400, "bare refused"}, ok_user});
  const auto account = sign_in();
  ASSERT_TRUE(account.ok()) << account.error();
  const auto attempts = services.requests(user_path);
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(json::parse(attempts[0].body)["Properties"]["RpsTicket"], "ms-access");
  EXPECT_EQ(json::parse(attempts[1].body)["Properties"]["RpsTicket"], "d=ms-access");
  EXPECT_EQ(services.requests(xsts_path).size(), 1u);
}

TEST_F(TokenChain, IncompleteFirstUserTokenReplyIsRetriedToo) {
  // A 200 reply without a user hash counts as a failed first attempt and is retried the same way.
  services.answer(user_path, {{200, R"({"Token":"t"})"}, ok_user});
  const auto account = sign_in();
  ASSERT_TRUE(account.ok()) << account.error();
  EXPECT_EQ(services.requests(user_path).size(), 2u);
}

TEST_F(TokenChain, FirstUserTokenAcceptedIsNotRetried) {
  ASSERT_TRUE(sign_in().ok());
  EXPECT_EQ(services.requests(user_path).size(), 1u);
}

TEST_F(TokenChain, BothUserTokenFailuresStopBeforeXsts) {
  // When the second attempt also fails, its error alone is shown and the chain stops before XSTS.
  services.answer(user_path, {{400, "first"}, {200, R"({"DisplayClaims":{}})"}});
  const auto account = sign_in();
  ASSERT_FALSE(account.ok());
  EXPECT_EQ(account.error(),
            R"(Xbox Live sign in failed: unexpected Xbox reply: {"DisplayClaims":{}})");
  EXPECT_EQ(services.requests(user_path).size(), 2u);
  EXPECT_TRUE(services.requests(xsts_path).empty());
}

TEST(TokenChainErrors, XstsRefusalCodesCountOnlyInTheShownStartOfTheBody) {
  // The codes are looked for as plain text in the first 240 characters of the body. 230 pad + 10
  // digits fits exactly, so it matches. After 235 pad only "21489" is shown, so it falls to the
  // generic text; after 240 pad no digit is shown. When both codes appear, 2148916233 wins
  // whatever their order.
  const std::string padding_240(240, 'x');
  const std::string padding_235(235, 'x');
  const std::string padding_230(230, 'x');
  const struct {
    std::string body;
    std::string message;
  } cases[] = {
      {R"({"XErr":2148916233,"Redirect":"https://start.ui.xboxlive.com/CreateAccount"})",
       no_xbox_profile},
      {R"({"XErr":2148916238,"Redirect":"https://start.ui.xboxlive.com/AddChildToFamily"})",
       child_account},
      {"any text at all 2148916238 and more", child_account},
      {"2148916238 2148916233", no_xbox_profile},
      {padding_230 + "2148916238", child_account},
      {padding_235 + "2148916238",
       "Xbox security token failed: HTTP 401: " + padding_235 + "21489"},
      {padding_240 + "2148916233", "Xbox security token failed: HTTP 401: " + padding_240},
      {"2148916230", "Xbox security token failed: HTTP 401: 2148916230"},
  };
  for (const auto& c : cases) {
    MockServices services;
    services.answer(xsts_path, {{401, c.body}});
    test::TempDir keys;
    const auto account = exchange_auth_code({services.endpoints(), keys.path()}, "code");
    ASSERT_FALSE(account.ok()) << c.body;
    EXPECT_EQ(account.error(), c.message) << c.body;
    EXPECT_TRUE(services.requests(login_path).empty());
  }
}

// Only a JSON integer that fits in int64 is taken, including 0 and negatives. A float, a string,
// null, a missing member or 9223372036854775808 (one past the int64 maximum) falls back to 86400.
// The bounds use account_expires_at itself, so this checks the choice of expires_in, not the
// arithmetic.
TEST(TokenChainExpiry, GameLoginExpiresInDecidesTheExpiry) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::string reply;
    std::int64_t expires_in;
  } cases[] = {
      {R"({"access_token":"g"})", 86400},
      {R"({"access_token":"g","expires_in":3600})", 3600},
      {R"({"access_token":"g","expires_in":0})", 0},
      {R"({"access_token":"g","expires_in":-100})", -100},
      {R"({"access_token":"g","expires_in":3600.0})", 86400},
      {R"({"access_token":"g","expires_in":"3600"})", 86400},
      {R"({"access_token":"g","expires_in":null})", 86400},
      {R"({"access_token":"g","expires_in":9223372036854775807})", max},
      {R"({"access_token":"g","expires_in":9223372036854775808})", 86400},
      {R"({"access_token":"g","expires_in":-9223372036854775808})", min},
  };
  for (const auto& c : cases) {
    MockServices services;
    services.answer(login_path, {{200, c.reply}});
    test::TempDir keys;
    const std::int64_t before = unix_now();
    const auto account = exchange_auth_code({services.endpoints(), keys.path()}, "code");
    const std::int64_t after = unix_now();
    ASSERT_TRUE(account.ok()) << c.reply << ": " << account.error();
    EXPECT_GE(account->expires_at, account_expires_at(before, c.expires_in)) << c.reply;
    EXPECT_LE(account->expires_at, account_expires_at(after, c.expires_in)) << c.reply;
  }
}

// now + expires_in - 300, clamped to the int64 range without overflowing on the way. Traces:
// {1000, 3600} gives 4300; {max, 1} gives max - 299; {300, max} lands exactly on max; {1000, max}
// clamps to max; {0, min} clamps to min; {max, min} gives -1 - 300 = -301.
TEST(TokenChainExpiry, ArithmeticHoldsAtTheEndsOfTheRange) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::int64_t now;
    std::int64_t expires_in;
    std::int64_t expires_at;
  } cases[] = {
      {1000, 3600, 4300},
      {0, 0, -300},
      {1'700'000'000, 86400, 1'700'086'100},
      {max, 1, max - 299},
      {100, max, max - 200},
      {300, max, max},
      {1000, max, max},
      {1000, max - 800, max - 100},
      {max, 300, max},
      {max, 299, max - 1},
      {min, -1, min},
      {0, min, min},
      {min + 100, 0, min},
      {min + 300, 0, min},
      {max, min, -301},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(account_expires_at(c.now, c.expires_in), c.expires_at)
        << c.now << " + " << c.expires_in;
  }
}

TEST_F(TokenChain, ReplyWithoutRefreshTokenSealsTheEmptyText) {
  // A refresh_token that is not a string seals the empty text, and the sign-in still succeeds.
  services.answer(token_path, {{200, R"({"access_token":"ms-access","refresh_token":7})"}});
  const auto account = sign_in();
  ASSERT_TRUE(account.ok()) << account.error();
  const auto sealed = base64_decode(account->refresh_protected);
  ASSERT_TRUE(sealed.ok());
  const auto refresh_token = platform::unseal_for_user(*sealed, context().seal_key_folder);
  ASSERT_TRUE(refresh_token.ok()) << refresh_token.error();
  EXPECT_EQ(*refresh_token, "");
}

// Sealing fails here through its key folder, a file standing where the folder goes; a
// system that seals without one (an empty key folder) cannot be made to fail so.
TEST_F(TokenChain, SealingFailureLeavesTheProtectedTokenEmptyAndSignsIn) {
  if (platform::user_seal_key_folder().empty()) {
    GTEST_SKIP() << "this system seals without a key folder, so none can be put in the way";
  }
  // A file where the key folder should be makes sealing fail. The sign-in still succeeds, with an
  // empty refresh_protected.
  const fs::path not_a_folder = keys.path() / "file";
  std::ofstream(not_a_folder) << "x";
  const auto account = exchange_auth_code({services.endpoints(), not_a_folder}, "code");
  ASSERT_TRUE(account.ok()) << account.error();
  EXPECT_EQ(account->name, "Steve");
  EXPECT_EQ(account->refresh_protected, "");
}

TEST_F(TokenChain, MicrosoftSignInTakesTheTokenReplyDirectly) {
  // Starts after the token step, from an already parsed token reply, so no token request is sent.
  const auto account = microsoft_sign_in(context(), json::parse(ok_token.body));
  ASSERT_TRUE(account.ok()) << account.error();
  EXPECT_EQ(account->name, "Steve");
  EXPECT_TRUE(services.requests(token_path).empty());
}

TEST(HttpErrorText, ShowsTheStatusAndTheStartOfTheBody) {
  constexpr std::size_t mib = 1024 * 1024;
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  std::string accents_240;
  for (int i = 0; i < 240; ++i) accents_240 += "\xC3\xA9";
  const std::string replacement = "\xEF\xBF\xBD";
  const struct {
    net::HttpError error;
    // Status 0 shows the client's message. Otherwise the text is "HTTP <status>: " plus the first
    // 240 characters of the body, counted as UTF-8 characters: 300 two-byte accents give 240
    // characters, 480 bytes. Bodies of exactly 10 MiB are still cut and shown; one byte more drops
    // the body. Each invalid byte becomes U+FFFD, so an overlong pair gives two, an encoded
    // surrogate three and a code point above U+10FFFF four. A sequence that is cut short gives one
    // U+FFFD. After 239 letters only the first of two bad bytes fits.
    std::string text;
  } cases[] = {
      {{"Couldn't connect to server", 0, ""}, "Couldn't connect to server"},
      {{"u: status code 400", 400, ""}, "HTTP 400: "},
      {{"u: status code 500", 500, "short"}, "HTTP 500: short"},
      {{"m", 500, std::string(1000, 'a')}, "HTTP 500: " + std::string(240, 'a')},
      {{"m", 500, std::string(5 * mib, 'b')}, "HTTP 500: " + std::string(240, 'b')},
      {{"m", 500, std::string(10 * mib, 'c')}, "HTTP 500: " + std::string(240, 'c')},
      {{"m", 500, std::string(10 * mib + 1, 'd')}, "HTTP 500: "},
      {{"m", 502, accents}, "HTTP 502: " + accents_240},
      {{"m", 500, "\xF0\x9F\x98\x80!"}, "HTTP 500: \xF0\x9F\x98\x80!"},
      {{"m", 500, "\xFFok"}, "HTTP 500: " + replacement + "ok"},
      {{"m", 500, "\xE2\x82x"}, "HTTP 500: " + replacement + "x"},
      {{"m", 500, "\xC0\xAF"}, "HTTP 500: " + replacement + replacement},
      {{"m", 500, "\xED\xA0\x80"}, "HTTP 500: " + replacement + replacement + replacement},
      {{"m", 500, "\xF4\x90\x80\x80"},
       "HTTP 500: " + replacement + replacement + replacement + replacement},
      {{"m", 500, "ab\xF0\x9F\x98"}, "HTTP 500: ab" + replacement},
      {{"m", 500, std::string(239, 'e') + "\xFF\xFF"},
       "HTTP 500: " + std::string(239, 'e') + replacement},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(http_error_text(c.error), c.text) << c.error.body.substr(0, 20);
  }
}

TEST_F(TokenChain, LargeBodiesAreCutAndOversizedOnesLeftOut) {
  // The same size rule holds at the profile step of the full chain: 5 MiB shows its start "abc",
  // and 10 MiB + 1 shows an empty body.
  for (const std::size_t size : {std::size_t{5} * 1024 * 1024, std::size_t{10} * 1024 * 1024 + 1}) {
    std::string body(size, 'm');
    body.replace(0, 3, "abc");
    services.answer(profile_path, {{500, body}});
    const auto account = sign_in();
    ASSERT_FALSE(account.ok());
    const bool oversized = size > std::size_t{10} * 1024 * 1024;
    EXPECT_EQ(account.error(), "HTTP 500: " + (oversized ? "" : body.substr(0, 240))) << size;
  }
}

// A reply is read for the values the chain uses: members it does not use, however wide,
// change nothing; an unexpected reply shows only its start; one past the limit is refused.
TEST(TokenChainErrors, WideRepliesGiveTheSameAccountAndShowOnlyTheirStart) {
  // An array of 20000 empty objects in a member the chain does not use.
  std::string wide_scope = R"(,"scope":[0)";
  for (int i = 0; i < 20000; ++i) wide_scope += ",{}";
  wide_scope += "]";
  const std::string wide_claims = R"(,{"uhs":"other"})";
  const std::string long_note = std::string(2000, 'n');
  // Appended after a valid profile object, this makes the reply longer than
  // max_sign_in_reply_bytes. It is refused by size even though it is well-formed JSON.
  const std::string past_limit(max_sign_in_reply_bytes, ' ');
  const ErrorCase cases[] = {
      {"token reply with a wide member it does not use",
       answer(token_path, {{200, R"({"access_token":"ms-access","error":"x")" + wide_scope + "}"}}),
       "(signed in as Steve)"},
      {"user-token reply with more claims than the first",
       answer(user_path, {{200, R"({"Token":"user-token","DisplayClaims":{"xui":[{"uhs":"h"})" +
                                    wide_claims + "]}}"}}),
       "(signed in as Steve)"},
      {"user-token reply without user hash, with a long member",
       answer(user_path, {{200, R"({"Token":"t","note":")" + long_note + R"("})"}}),
       "Xbox Live sign in failed: unexpected Xbox reply: " +
           (R"({"Token":"<hidden>","note":")" + long_note).substr(0, 240)},
      {"profile reply past the limit",
       answer(profile_path, {{200, R"({"id":"abc","name":"Steve"})" + past_limit}}),
       "the reply is larger than 1 MiB"},
  };
  for (const ErrorCase& c : cases) {
    MockServices services;
    c.arrange(services);
    test::TempDir keys;
    const auto account =
        exchange_auth_code({services.endpoints(), keys.path() / "keys"}, "M.C5_BAY.2.U.code");
    // Turns success and failure into one string, so a single table can expect either.
    EXPECT_EQ(account ? "(signed in as " + account->name + ")" : account.error(), c.message)
        << c.what;
  }
}

}  // namespace
}  // namespace velka
