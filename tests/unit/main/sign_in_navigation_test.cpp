#include "main/sign_in_navigation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/file_facts.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"

namespace velka {
namespace {

constexpr char redirect_page[] = "https://login.live.com/oauth20_desktop.srf";

struct NavigationCase {
  const char* what;
  std::string address;
  bool block;
  std::optional<RedirectOutcome> outcome;
};

TEST(SignInNavigationFilter, JudgesEachFirstNavigation) {
  const std::string page = redirect_page;
  const std::vector<NavigationCase> cases = {
      {"the start page", "https://login.live.com/oauth20_authorize.srf?client_id=1", false, {}},
      {"the redirect page further on in the address",
       "https://example.test/next?to=" + page + "?code=abc", false, {}},
      {"shorter than the redirect page", "https://login.live.com/oauth20_desk", false, {}},
      {"another letter case", "https://login.live.com/OAUTH20_desktop.srf?code=abc", false, {}},
      {"a code", page + "?code=M.C5%2Fab%3d&lc=1033", true, RedirectOutcome{"M.C5/ab=", ""}},
      {"a refusal", page + "?error=access_denied&error_description=The+user+has+denied",
       true, RedirectOutcome{std::nullopt, "sign in cancelled"}},
      {"refusal text anywhere", page + "#access_denied", true,
       RedirectOutcome{std::nullopt, "sign in cancelled"}},
      {"no code", page + "?lc=1033", true,
       RedirectOutcome{std::nullopt, "Microsoft returned no code"}},
      {"the page itself", page, true, RedirectOutcome{std::nullopt, "Microsoft returned no code"}},
      {"an empty code", page + "?code=&state=1", true,
       RedirectOutcome{std::nullopt, "Microsoft returned no code"}},
  };
  for (const auto& c : cases) {
    SignInNavigationFilter filter(page, std::nullopt);
    const auto decision = filter.on_navigation_starting(c.address);
    EXPECT_EQ(decision.block, c.block) << c.what;
    EXPECT_EQ(decision.outcome, c.outcome) << c.what;
  }
}

TEST(SignInNavigationFilter, ReadsOnlyTheFirstRedirect) {
  const std::string page = redirect_page;
  SignInNavigationFilter filter(page, std::nullopt);
  EXPECT_FALSE(filter.on_navigation_starting("https://login.live.com/start").block);
  const auto first = filter.on_navigation_starting(page + "?code=first");
  ASSERT_TRUE(first.outcome.has_value());
  EXPECT_EQ(first.outcome->code, "first");

  // A reload, a second code or a refusal afterwards: blocked, nothing more to post.
  for (const std::string& again : {page + "?code=first", page + "?code=second",
                                   page + "?error=access_denied"}) {
    const auto decision = filter.on_navigation_starting(again);
    EXPECT_TRUE(decision.block) << again;
    EXPECT_FALSE(decision.outcome.has_value()) << again;
  }
  EXPECT_FALSE(filter.on_navigation_starting("https://login.live.com/other").block);
}

TEST(SignInNavigationFilter, WritesEachAddressToTheDebugFileForItsOwnerOnly) {
  test::TempDir dir;
  const auto file = dir.path() / "login-debug.txt";
  SignInNavigationFilter filter(redirect_page, file);

  filter.on_navigation_starting("https://login.live.com/start?x=1");
  EXPECT_EQ(read_whole_file(file), "https://login.live.com/start?x=1");
  const std::string redirect = std::string(redirect_page) + "?code=secret";
  filter.on_navigation_starting(redirect);
  EXPECT_EQ(read_whole_file(file), redirect);
  filter.on_navigation_starting("https://login.live.com/later");
  EXPECT_EQ(read_whole_file(file), "https://login.live.com/later");

  EXPECT_EQ(test::who_may_open(file), test::owner_alone);
}

TEST(SignInNavigationFilter, NeverCreatesTheDebugFileFolder) {
  test::TempDir dir;
  const auto file = dir.path() / "logs" / "login-debug.txt";
  SignInNavigationFilter filter(redirect_page, file);
  EXPECT_FALSE(filter.on_navigation_starting("https://login.live.com/start").block);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "logs"));
}

}  // namespace
}  // namespace velka
