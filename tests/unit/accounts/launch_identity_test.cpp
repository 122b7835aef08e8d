#include "accounts/launch_identity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <variant>

#include "harness/temp_dir.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1'709'208'000;  // 2024-02-29T12:00:00Z

constexpr char kOfflineRule[] = "enter a username of 3 to 16 letters, digits or underscores";
constexpr char kSignInFirst[] = "sign in with Microsoft first";
constexpr char kMicrosoftExpired[] = "the Microsoft session expired, sign in again";
constexpr char kNoLauncherAccount[] = "no account found in the Minecraft Launcher";
constexpr char kLauncherExpired[] =
    "the Minecraft Launcher session expired, open that launcher once or use Microsoft sign in";

const MsAccount kStored{"Steve", "0123456789abcdef0123456789abcdef", "game.token", kNow + 60, ""};

Config config_of(AccountKind kind, std::string username = "Player") {
  Config config = default_config();
  config.account = kind;
  config.username = std::move(username);
  return config;
}

// A data folder, an official launcher folder and a key folder of the test's own.
struct Folders {
  test::TempDir data;
  test::TempDir official;
  test::TempDir keys;

  IdentitySources sources(std::int64_t now = kNow) const {
    return {data.path() / "account.json", official.path(),
            TokenChainContext{MicrosoftEndpoints{}, keys.path()}, now};
  }

  void store(const MsAccount& account) const {
    ASSERT_TRUE(save_account(account, data.path() / "account.json"));
  }

  void official_session(const std::string& expires_at,
                        const std::string& token = "launcher.token") const {
    std::ofstream(official.path() / "launcher_accounts.json")
        << R"({"accounts":{"a":{"accessToken":")" << token << R"(","accessTokenExpiresAt":")"
        << expires_at
        << R"(","minecraftProfile":{"name":"Alex","id":"fedcba98-7654-3210-fedc-ba9876543210"}}}})";
  }
};

std::string error_of(const Result<LaunchIdentity>& identity) {
  return identity ? "<identity " + identity->name + ">" : identity.error();
}

TEST(OfflineUuid, IsTheVersionThreeUuidOfTheOfflineName) {
  const struct {
    const char* name;
    const char* uuid;
  } cases[] = {
      {"abc", "3d5cec06bd1531fa982f5dac8c06f1c7"},
      {"Notch", "b50ad385829d3141a2167e7d7539ba7f"},
      {"Steve_1", "ed378328805a3b9a940a29bd82fbcf20"},
      {"", "fc5bc365aedf30a88b8904e462e29bde"},
  };
  for (const auto& c : cases) {
    const std::string uuid = offline_uuid(c.name);
    EXPECT_EQ(uuid, c.uuid) << c.name;
    ASSERT_EQ(uuid.size(), 32u);
    EXPECT_EQ(uuid[12], '3') << "version 3";
    EXPECT_NE(std::string("89ab").find(uuid[16]), std::string::npos) << "RFC 4122 variant";
  }
}

TEST(LaunchAccount, OfflineTakesTheTrimmedNameAndItsUuid) {
  const struct {
    const char* username;
    const char* name;
  } accepted[] = {
      {"  Steve_1  ", "Steve_1"},
      {"\u3000\u00a0\tabc\n", "abc"},
      {"___", "___"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
      {"xyz0123456789", "xyz0123456789"},
  };
  Folders folders;
  for (const auto& c : accepted) {
    const auto identity =
        launch_account(config_of(AccountKind::offline, c.username), folders.sources());
    ASSERT_TRUE(identity) << c.username << ": " << identity.error();
    EXPECT_EQ(*identity, (LaunchIdentity{c.name, offline_uuid(c.name), "0", "legacy", ""}));
  }
}

TEST(LaunchAccount, OfflineRefusesNamesOutsideTheRule) {
  Folders folders;
  for (const char* username : {"ab", "ABCDEFGHIJKLMNOPQ", "J\u00f6rg", "a b", "", "   ", "abc-def",
                               "abc.", "\u00e9\u00e9\u00e9", "Steve\xff"}) {
    EXPECT_EQ(
        error_of(launch_account(config_of(AccountKind::offline, username), folders.sources())),
        kOfflineRule)
        << username;
  }
}

TEST(LaunchAccount, MicrosoftReadsTheStoredSignInFromTheFile) {
  Folders folders;
  EXPECT_EQ(error_of(launch_account(config_of(AccountKind::microsoft), folders.sources())),
            kSignInFirst);

  folders.store(kStored);
  const auto identity = launch_account(config_of(AccountKind::microsoft), folders.sources());
  ASSERT_TRUE(identity) << identity.error();
  EXPECT_EQ(*identity, (LaunchIdentity{"Steve", kStored.uuid, "game.token", "msa", ""}));

  std::ofstream(folders.data.path() / "account.json") << R"({"expires_at":"1"})";
  EXPECT_EQ(error_of(launch_account(config_of(AccountKind::microsoft), folders.sources())),
            kSignInFirst)
      << "a file that does not load is no sign-in";
}

TEST(LaunchAccount, MicrosoftSessionMustBeCurrent) {
  const struct {
    const char* what;
    std::string token;
    std::int64_t expires_at;
    std::int64_t now;
    bool current;
  } cases[] = {
      {"expires exactly now", "t", kNow, kNow, false},
      {"expires one second later", "t", kNow + 1, kNow, true},
      {"expired", "t", kNow - 100, kNow, false},
      {"no token", "", kNow + 100, kNow, false},
      {"clock before 1970, expiry 1", "t", 1, 0, true},
      {"clock before 1970, expiry 0", "t", 0, 0, false},
  };
  Folders folders;
  for (const auto& c : cases) {
    folders.store(MsAccount{"Steve", "u", c.token, c.expires_at, ""});
    const auto identity = launch_account(config_of(AccountKind::microsoft), folders.sources(c.now));
    EXPECT_EQ(identity.ok(), c.current) << c.what;
    if (!c.current) {
      EXPECT_EQ(error_of(identity), kMicrosoftExpired) << c.what;
    }
  }
}

TEST(LaunchAccount, LauncherUsesTheOfficialSessionWithoutDashes) {
  Folders folders;
  EXPECT_EQ(error_of(launch_account(config_of(AccountKind::launcher), folders.sources())),
            kNoLauncherAccount);
  IdentitySources no_folder = folders.sources();
  no_folder.official_dir.reset();
  EXPECT_EQ(error_of(launch_account(config_of(AccountKind::launcher), no_folder)),
            kNoLauncherAccount);

  folders.official_session("2024-02-29T12:00:01Z");
  const auto identity = launch_account(config_of(AccountKind::launcher), folders.sources());
  ASSERT_TRUE(identity) << identity.error();
  EXPECT_EQ(*identity, (LaunchIdentity{"Alex", "fedcba9876543210fedcba9876543210", "launcher.token",
                                       "msa", ""}));
}

TEST(LaunchAccount, LauncherSessionMustBeCurrent) {
  const struct {
    const char* what;
    std::string expires_at;
    std::string token;
  } cases[] = {
      {"expires exactly now", "2024-02-29T12:00:00Z", "launcher.token"},
      {"expired", "2024-02-28T12:00:00Z", "launcher.token"},
      {"no token", "2030-01-01T00:00:00Z", ""},
      {"unreadable expiry", "tomorrow", "launcher.token"},
  };
  Folders folders;
  for (const auto& c : cases) {
    folders.official_session(c.expires_at, c.token);
    EXPECT_EQ(error_of(launch_account(config_of(AccountKind::launcher), folders.sources())),
              kLauncherExpired)
        << c.what;
  }
}

TEST(EnsureFreshSession, OtherKindsAndNoHeldSignInAnswerAsLaunchAccount) {
  Folders folders;
  folders.store(kStored);
  AccountJob job;
  const auto offline =
      ensure_fresh_session(config_of(AccountKind::offline, "abc"), kStored, job, folders.sources());
  ASSERT_TRUE(std::holds_alternative<LaunchIdentity>(offline));
  EXPECT_EQ(std::get<LaunchIdentity>(offline).uuid, offline_uuid("abc"));

  const auto launcher =
      ensure_fresh_session(config_of(AccountKind::launcher), kStored, job, folders.sources());
  ASSERT_TRUE(std::holds_alternative<Error>(launcher));
  EXPECT_EQ(std::get<Error>(launcher).message, kNoLauncherAccount);

  // Nothing held: the file decides, so an expired file reports the expired session.
  folders.store(MsAccount{"Steve", "u", "t", kNow - 1, ""});
  const auto unheld =
      ensure_fresh_session(config_of(AccountKind::microsoft), std::nullopt, job, folders.sources());
  ASSERT_TRUE(std::holds_alternative<Error>(unheld));
  EXPECT_EQ(std::get<Error>(unheld).message, kMicrosoftExpired);
  EXPECT_FALSE(job.busy());
}

TEST(EnsureFreshSession, ACurrentHeldSignInTakesTheIdentityFromTheFile) {
  Folders folders;
  AccountJob job;
  MsAccount renamed = kStored;
  renamed.name = "FromFile";
  folders.store(renamed);
  const auto answer =
      ensure_fresh_session(config_of(AccountKind::microsoft), kStored, job, folders.sources());
  ASSERT_TRUE(std::holds_alternative<LaunchIdentity>(answer));
  EXPECT_EQ(std::get<LaunchIdentity>(answer).name, "FromFile");

  fs::remove(folders.data.path() / "account.json");
  const auto deleted =
      ensure_fresh_session(config_of(AccountKind::microsoft), kStored, job, folders.sources());
  ASSERT_TRUE(std::holds_alternative<Error>(deleted));
  EXPECT_EQ(std::get<Error>(deleted).message, kSignInFirst);
  EXPECT_FALSE(job.busy());
}

TEST(EnsureFreshSession, AnExpiredHeldSignInStartsOneRefreshAndWaits) {
  Folders folders;
  for (const MsAccount& held :
       {MsAccount{"Steve", "u", "t", kNow, ""}, MsAccount{"Steve", "u", "", kNow + 100, ""}}) {
    AccountJob job;
    const auto answer =
        ensure_fresh_session(config_of(AccountKind::microsoft), held, job, folders.sources());
    EXPECT_TRUE(std::holds_alternative<RefreshPending>(answer));
    EXPECT_TRUE(job.busy());
    ASSERT_TRUE(job.refresh.ended_by(std::chrono::steady_clock::now() + std::chrono::minutes(1)));

    // The first refresh's result has not been taken, so the job is still busy.
    const auto again =
        ensure_fresh_session(config_of(AccountKind::microsoft), held, job, folders.sources());
    EXPECT_TRUE(std::holds_alternative<RefreshPending>(again));
    const auto result = take_refresh_result(job);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error(), "the stored sign in could not be read, sign in again");
    EXPECT_FALSE(job.busy()) << "no second refresh started";
  }
}

}  // namespace
}  // namespace velka
