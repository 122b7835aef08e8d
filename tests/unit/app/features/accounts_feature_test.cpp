#include "app/features/accounts_feature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harness/child_stand_in.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "unit/accounts/refresh_setup.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
  return read_whole_file(path).value_or("<missing>");
}

constexpr std::int64_t kNow = 1'700'000'000;

// The accounts feature of a window whose data folder holds a sign-in expiring within the
// hour, refreshed against the loopback services.
class AccountsFeatureTest : public ::testing::Test {
 protected:
  AccountsFeatureTest() {
    shared.settings_file = data.path() / "vkclient.json";
    store_expiring_sign_in();
  }

  void store_expiring_sign_in() {
    const MsAccount stored{"Steve", "0123456789abcdef0123456789abcdef", "old-token", kNow + 600,
                           setup.sealed("refresh")};
    stored_text = account_json_text(stored);
    std::ofstream(account_file(), std::ios::binary | std::ios::trunc) << stored_text;
    accounts.load(std::nullopt);
  }

  fs::path account_file() const { return data.path() / "account.json"; }

  std::optional<bool> poll_until_done() {
    const auto give_up = std::chrono::steady_clock::now() + 2min;
    while (std::chrono::steady_clock::now() < give_up) {
      if (const std::optional<bool> refreshed = accounts.poll_refresh(shared)) return refreshed;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the refresh never ended";
    return std::nullopt;
  }

  test::RefreshSetup setup;
  test::TempDir data;
  std::string stored_text;
  SharedState shared;
  AccountsFeature accounts{setup.context, account_file(), login_result_file()};

  fs::path login_result_file() const { return data.path() / "logs" / "login-result.txt"; }
};

TEST_F(AccountsFeatureTest, ARefreshedSignInIsSavedHeldAndNamedInTheStatus) {
  const struct {
    UiLanguage language;
    const char* status;
  } cases[] = {{UiLanguage::en_us, "Alex: signed in"}, {UiLanguage::fr_fr, "Alex : connecté"}};
  for (const auto& c : cases) {
    store_expiring_sign_in();
    shared.set_language(c.language);
    shared.config.account = AccountKind::offline;
    ASSERT_TRUE(accounts.held().has_value());
    ASSERT_TRUE(accounts.refresh_if_due_at_start(kNow)) << "expires within three hours";
    EXPECT_TRUE(accounts.refresh_busy());

    EXPECT_EQ(poll_until_done(), std::optional<bool>(true));
    EXPECT_FALSE(accounts.refresh_busy());
    ASSERT_TRUE(accounts.held().has_value());
    EXPECT_EQ(accounts.held()->name, "Alex");
    EXPECT_EQ(load_account(account_file()), accounts.held());
    EXPECT_EQ(shared.config.account, AccountKind::microsoft);
    EXPECT_NE(read_file(shared.settings_file).find("\"account\": \"microsoft\""),
              std::string::npos);
    ASSERT_TRUE(shared.status.has_value());
    EXPECT_EQ(shared.status->text, c.status);
    EXPECT_FALSE(shared.status->is_error);
  }
}

TEST_F(AccountsFeatureTest, AFailedRefreshChangesNothingButTheStatus) {
  setup.services.reply_to_token(400, R"({"error":"invalid_grant"})");
  const std::optional<MsAccount> before = accounts.held();
  ASSERT_TRUE(accounts.refresh_if_due_at_start(kNow));

  EXPECT_EQ(poll_until_done(), std::optional<bool>(false));
  ASSERT_TRUE(shared.status.has_value());
  EXPECT_EQ(shared.status->text, R"(HTTP 400: {"error":"invalid_grant"})");
  EXPECT_TRUE(shared.status->is_error);
  EXPECT_EQ(accounts.held(), before);
  EXPECT_EQ(read_file(account_file()), stored_text);
  EXPECT_EQ(shared.config.account, AccountKind::offline);
  EXPECT_FALSE(fs::exists(shared.settings_file));
}

// The player signs out while the refresh waits on the server: the sign-in is gone, and
// the refresh's result, when it ends, does not bring it back.
TEST_F(AccountsFeatureTest, SigningOutDuringARefreshDropsItsResult) {
  setup.services.hold_token_replies();
  ASSERT_TRUE(accounts.refresh_if_due_at_start(kNow));
  const auto asked = std::chrono::steady_clock::now() + 1min;
  while (setup.services.token_bodies().empty() && std::chrono::steady_clock::now() < asked) {
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_EQ(setup.services.token_bodies().size(), 1u);

  ASSERT_TRUE(accounts.sign_out());
  EXPECT_FALSE(accounts.held().has_value());
  EXPECT_FALSE(fs::exists(account_file()));
  setup.services.open();

  const auto give_up = std::chrono::steady_clock::now() + 2min;
  while (accounts.refresh_busy() && std::chrono::steady_clock::now() < give_up) {
    EXPECT_EQ(accounts.poll_refresh(shared), std::nullopt);
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_FALSE(accounts.refresh_busy());
  EXPECT_FALSE(accounts.held().has_value());
  EXPECT_FALSE(fs::exists(account_file()));
  EXPECT_FALSE(shared.status.has_value());
  EXPECT_EQ(shared.config.account, AccountKind::offline);
}

TEST_F(AccountsFeatureTest, ASignOutThatCannotDeleteTheFileKeepsTheSignIn) {
  fs::remove(account_file());
  fs::create_directories(account_file() / "inside");
  const Status signed_out = accounts.sign_out();
  ASSERT_FALSE(signed_out);
  EXPECT_TRUE(signed_out.error().starts_with(account_file().string() + ": ")) << signed_out.error();
  EXPECT_TRUE(accounts.held().has_value()) << "still stored, so still held";
}

// A stand-in for the sign-in window process writes the result file as the real one does,
// and ends.
TEST_F(AccountsFeatureTest, TheEndedSignInWindowsResultDecidesTheStatus) {
  struct Case {
    const char* name;
    const char* result;  // none: the window wrote nothing
    UiLanguage language;
    const char* status;
    bool is_error;
  };
  const Case cases[] = {
      {"signed in", "ok Steve", UiLanguage::en_us, "Steve: signed in", false},
      {"signed in, French", "ok Steve", UiLanguage::fr_fr, "Steve : connecté", false},
      {"error", "error the sign in failed", UiLanguage::en_us, "the sign in failed", true},
      {"closed", nullptr, UiLanguage::en_us, "sign in window closed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(accounts.sign_out());
    std::ofstream(account_file(), std::ios::binary) << stored_text;  // as the window saves it
    shared.set_language(c.language);
    shared.config.account = AccountKind::offline;
    fs::remove(login_result_file());
    Result<platform::ChildProcess> child = platform::spawn_process(
        c.result ? test::child_writing(login_result_file(), std::string(c.result) + "\n", 0)
                 : test::child_exiting(3));
    ASSERT_TRUE(child.ok()) << child.error();
    accounts.sign_in_child() = std::move(*child);

    const auto give_up = std::chrono::steady_clock::now() + 1min;
    while (accounts.sign_in_child() && std::chrono::steady_clock::now() < give_up) {
      accounts.poll_sign_in(shared);
      std::this_thread::sleep_for(2ms);
    }
    ASSERT_FALSE(accounts.sign_in_child().has_value()) << "the child was never seen to end";
    ASSERT_TRUE(shared.status.has_value());
    EXPECT_EQ(shared.status->text, c.status);
    EXPECT_EQ(shared.status->is_error, c.is_error);
    EXPECT_EQ(accounts.held().has_value(), !c.is_error);
    EXPECT_EQ(shared.config.account, c.is_error ? AccountKind::offline : AccountKind::microsoft);
  }
}

}  // namespace
}  // namespace velka
