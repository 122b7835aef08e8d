#include "accounts/token_redaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velka {
namespace {

using nlohmann::json;

TEST(TokenRedaction, TokenNamesEndInTokenOrTicketWhateverTheirSpelling) {
  for (const char* name : {"Token", "access_token", "refresh_token", "id_token", "identityToken",
                           "accessToken", "UserTokens", "RpsTicket", "X-TOKEN"}) {
    EXPECT_TRUE(is_token_name(name)) << name;
  }
  for (const char* name : {"token_type", "expires_in", "uhs", "name", "error_description", ""}) {
    EXPECT_FALSE(is_token_name(name)) << name;
  }
}

TEST(TokenRedaction, TokenValuesAreFoundAtAnyDepth) {
  const json reply =
      json::parse(R"({"Token":"t1","DisplayClaims":{"xui":[{"uhs":"h","id_token":{"deep":"t2"}}]},)"
                  R"("UserTokens":["t3"],"n":1})");
  EXPECT_EQ(token_values_in(reply), (std::vector<std::string>{"t2", "t1", "t3"}))
      << "object members come in key order";
}

TEST(TokenRedaction, BodyTextLosesTheTextValuesOfTokenMembers) {
  const struct {
    std::string body;
    std::string shown;
  } cases[] = {
      {R"({"access_token":"abc","token_type":"bearer"})",
       R"({"access_token":"<hidden>","token_type":"bearer"})"},
      {"{\n  \"Token\" :\t\"a\\\"b\",\n  \"x\": 1\n}",
       "{\n  \"Token\" :\t\"<hidden>\",\n  \"x\": 1\n}"},
      {R"({"refresh_token":"cut sho)", R"({"refresh_token":"<hidden>")"},
      {R"({"note":"Token","access_token":5})", R"({"note":"Token","access_token":5})"},
      {R"(["Token","x"])", R"(["Token","x"])"},
      {"plain text with Token: abc", "plain text with Token: abc"},
      {R"({"id_token":)", R"({"id_token":)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hide_token_values(c.body), c.shown) << c.body;
}

TEST(TokenRedaction, SecretsAreHiddenLongestFirstAndShortValuesKept) {
  EXPECT_EQ(
      hide_secrets("ticket d=secret-value and secret-value", {"secret-value", "d=secret-value"}),
      "ticket <hidden> and <hidden>");
  EXPECT_EQ(hide_secrets("aaaaaaaaaaaaaaaa", {"aaaaaaaa"}), "<hidden><hidden>");
  EXPECT_EQ(hide_secrets("code abc in text", {"abc", ""}), "code abc in text");
}

}  // namespace
}  // namespace velka
