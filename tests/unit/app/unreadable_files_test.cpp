// Every file the launcher reads whole may be anything: a pipe no one writes to, a link to a
// device that never ends, a file of a gigabyte. Each reader takes it for a file it cannot
// read, at once and in little memory, and no writer replaces what it could not read.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accounts/launcher_account.h"
#include "accounts/sign_in_result.h"
#include "accounts/stored_sign_in.h"
#include "accounts/switcher_import.h"
#include "app/settings/options/options_cache.h"
#include "app/startup_estimate.h"
#include "harness/hostile_logs.h"
#include "harness/process_counts.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/java_runtime.h"
#include "install/options_file.h"
#include "install/options_import.h"
#include "install/resource_pack.h"
#include "install/tuning.h"
#include "perf/perf_score.h"
#include "settings/config.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t memory_bound = 256ull << 20;

// One reader of one file below a folder, with what it must answer when the file cannot be
// read, and its writers, which must leave the file as it is.
struct Reader {
  std::string name;
  fs::path file;  // below the folder
  std::function<void(const fs::path& folder)> expect_cannot_read;
};

const std::string official_accounts =
    R"({"accounts":{"a":{"accessToken":"t","minecraftProfile":{"name":"Official","id":"1-2"}}}})";

std::vector<Reader> readers() {
  return {
      {"the settings loader and saver", "vkclient.json",
       [](const fs::path& folder) {
         const auto name = [] { return std::optional<std::string>("Official"); };
         const Config loaded = load_settings(folder / "vkclient.json", name);
         EXPECT_EQ(serialize_config(loaded),
                   serialize_config(load_settings(folder / "none", name)));
         save_settings(loaded, folder / "vkclient.json");
       }},
      {"the stored sign-in's loader and saver", "account.json",
       [](const fs::path& folder) {
         EXPECT_EQ(load_account(folder / "account.json"), std::nullopt);
         MsAccount account;
         account.name = "Steve";
         const Status saved = save_account(account, folder / "account.json");
         ASSERT_FALSE(saved);
         EXPECT_TRUE(saved.error().starts_with(path_text(folder / "account.json") + ": "))
             << saved.error();
       }},
      {"the official launcher's account reader", "launcher_accounts.json",
       [](const fs::path& folder) { EXPECT_EQ(read_launcher_account(folder), std::nullopt); }},
      {"the official launcher's account reader, passing over the Store file",
       "launcher_accounts_microsoft_store.json",
       [](const fs::path& folder) {
         write_whole_file(folder / "launcher_accounts.json", official_accounts);
         const auto account = read_launcher_account(folder);
         ASSERT_TRUE(account);
         EXPECT_EQ(account->name, "Official");
       }},
      {"options.txt's readers and writers", "options.txt",
       [](const fs::path& folder) {
         const fs::path options = folder / "options.txt";
         EXPECT_EQ(get_game_option(options, "lang"), std::nullopt);
         OptionsCache cache(options);
         cache.refresh_if_stale(OptionsCache::Clock::now());
         EXPECT_EQ(cache.value("lang"), std::nullopt);
         const std::string named = path_text(options) + ": ";
         const Status set = set_game_options(options, {{"lang", "en_us"}});
         ASSERT_FALSE(set);
         EXPECT_TRUE(set.error().starts_with(named)) << set.error();
         const Status packs = apply_resource_packs(options, true, "");
         ASSERT_FALSE(packs);
         EXPECT_TRUE(packs.error().starts_with(named)) << packs.error();
         tune_performance(DataLayout(folder));
       }},
      {"the first run's import of the official options", "official/options.txt",
       [](const fs::path& folder) {
         fs::create_directories(folder / "data");
         import_game_options(DataLayout(folder / "data"), folder / "official");
         EXPECT_EQ(read_whole_file(folder / "data" / "options.txt").value_or(""),
                   "renderDistance:6\r\nsimulationDistance:5\r\nmaxFps:144\r\n"
                   "entityShadows:false\r\ncutoutLeaves:false\r\nresourcePacks:[\"vanilla\"]\r\n");
       }},
      {"the first run's import of the server list", "official/servers.dat",
       [](const fs::path& folder) {
         fs::create_directories(folder / "data");
         import_game_options(DataLayout(folder / "data"), folder / "official");
         EXPECT_EQ(test::describe_entry(folder / "data" / "servers.dat"), "nothing");
       }},
      {"the tuning of sodium-extra-options.json", "config/sodium-extra-options.json",
       [](const fs::path& folder) { tune_performance(DataLayout(folder)); }},
      {"the start-up estimate and the performance probe", "logs/startup-time.txt",
       [](const fs::path& folder) {
         EXPECT_EQ(read_startup_estimate_ms(folder / "logs" / "startup-time.txt"), 30'000u);
         EXPECT_EQ(read_startup_time_text(folder / "logs" / "startup-time.txt"), std::nullopt);
       }},
      {"the Java runtime's version", "runtime/release",
       [](const fs::path& folder) { EXPECT_EQ(java_version(folder / "runtime"), std::nullopt); }},
      {"the sign-in window's result", "logs/login-result.txt",
       [](const fs::path& folder) {
         EXPECT_EQ(read_login_result(folder / "logs" / "login-result.txt"),
                   (SignInResult{false, "sign in window closed"}));
       }},
  };
}

TEST(UnreadableFiles, EachReaderTakesWhatIsNoRegularFileOrTooLargeForAFileItCannotRead) {
  for (const Reader& reader : readers()) {
    for (const test::HostileFile& hostile : test::hostile_files()) {
      SCOPED_TRACE(reader.name + ", " + hostile.name);
      test::TempDir folder;
      const fs::path file = folder.path() / reader.file;
      fs::create_directories(file.parent_path());
      hostile.make(file);
      const std::string made = test::describe_entry(file);
      const test::MemoryRise memory;
      reader.expect_cannot_read(folder.path());
      EXPECT_LT(memory.bytes(), memory_bound);
      EXPECT_EQ(test::describe_entry(file), made) << "never written over";
    }
  }
}

// The account import copies files it does not read; what is no regular file, or larger than
// any account file, it names in its error and copies nothing, leaving the old accounts.
TEST(UnreadableFiles, TheAccountImportNamesAnEntryItWillNotCopy) {
  const std::vector<std::string> why = {"not a regular file", "not a regular file",
                                        "larger than 16777216 bytes"};
  const auto hostile = test::hostile_files();
  ASSERT_EQ(hostile.size(), why.size());
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(hostile[i].name);
    test::TempDir folder;
    const fs::path accounts = "_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE";
    const fs::path hidden = folder.path() / "official" / accounts / ".hidden";
    write_whole_file(hidden / "accounts.dat", "official");
    hostile[i].make(hidden / "entry");
    write_whole_file(folder.path() / "data" / accounts / ".hidden" / "accounts.dat", "mine");
    const SwitcherImportContext context{folder.path() / "data", folder.path() / "official",
                                        std::nullopt, [] { return 1'700'000'000; }};
    const test::MemoryRise memory;
    const auto outcome = import_switcher_accounts(true, context);
    EXPECT_LT(memory.bytes(), memory_bound);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(),
              "copy from Minecraft Launcher: " + path_text(hidden / "entry") + ": " + why[i]);
    EXPECT_EQ(read_whole_file(folder.path() / "data" / accounts / ".hidden" / "accounts.dat"),
              "mine");
    EXPECT_FALSE(
        fs::exists(folder.path() / "data" / "_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE_importing"));
  }
}

}  // namespace
}  // namespace velka
