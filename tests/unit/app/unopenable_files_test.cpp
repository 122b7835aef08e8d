// A file that is there but cannot be opened (a file the user may not read, one another
// program holds) is not an empty one: what it holds was never seen, so no writer replaces
// it, and the writers that report errors name it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accounts/stored_sign_in.h"
#include "accounts/switcher_import.h"
#include "harness/contained_run.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/options_file.h"
#include "install/resource_pack.h"
#include "install/tuning.h"
#include "platform/regular_file.h"
#include "settings/config.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// What a check run where the file cannot be opened found wrong; none when all was right.
enum Wrong : int { nothing = 0, not_refused = 1, error_not_named = 2, not_defaults = 3 };

int named_error(const Status& written, const fs::path& file) {
  if (written) return not_refused;
  return written.error().starts_with(path_text(file) + ": ") ? nothing : error_not_named;
}

// One file, what stands in it, and what its readers and writers do with it when it cannot
// be opened.
struct Writer {
  std::string name;
  fs::path file;  // below the data folder
  std::string content;
  std::function<int(const fs::path& folder)> check;
};

const std::string player_settings = R"({"username": "Alex", "ram_mb": 8192})";

std::vector<Writer> writers() {
  const auto no_name = [] { return std::optional<std::string>(); };
  return {
      {"the bounded reader", "file", "bytes",
       [](const fs::path& folder) -> int {
         const platform::FileRead read = platform::read_bounded_file(folder / "file", 100);
         if (read.bytes || read.unread != platform::UnreadFile::failed || !read.refused()) {
           return not_refused;
         }
         return named_error(platform::check_rewritable(folder / "file", 100), folder / "file");
       }},
      {"the settings loader", "vkclient.json", player_settings,
       [no_name](const fs::path& folder) -> int {
         const LoadedSettings loaded = read_settings(folder / "vkclient.json", no_name);
         if (!loaded.unread) return not_refused;
         if (!loaded.unread->starts_with(path_text(folder / "vkclient.json") + ": ")) {
           return error_not_named;
         }
         return loaded.config == load_settings(folder / "none", no_name) ? nothing : not_defaults;
       }},
      {"the settings writer", "vkclient.json", player_settings,
       [](const fs::path& folder) -> int {
         save_settings(default_config(), folder / "vkclient.json");
         return named_error(write_settings(default_config(), folder / "vkclient.json"),
                            folder / "vkclient.json");
       }},
      {"the stored sign-in's writer", "account.json", R"({"name": "Steve"})",
       [](const fs::path& folder) -> int {
         MsAccount account;
         account.name = "Alex";
         return named_error(save_account(account, folder / "account.json"),
                            folder / "account.json");
       }},
      {"the game options' writer (a launch, the window's choices)", "options.txt",
       "key_key.jump:key.keyboard.space\nlang:de_de\n",
       [](const fs::path& folder) -> int {
         return named_error(set_game_options(folder / "options.txt", {{"fullscreen", "false"}}),
                            folder / "options.txt");
       }},
      {"the install's resource packs", "options.txt", "lang:de_de\n",
       [](const fs::path& folder) -> int {
         return named_error(write_resource_pack(Config{}, DataLayout(folder)),
                            folder / "options.txt");
       }},
      {"the tuning of options.txt", "options.txt", "renderDistance:32\n",
       [](const fs::path& folder) -> int {
         tune_performance(DataLayout(folder));
         return nothing;
       }},
      {"the account import", "official/_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE/.hidden/accounts.dat",
       "official",
       [](const fs::path& folder) -> int {
         const fs::path source =
             folder / "official" / "_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE" / ".hidden";
         const SwitcherImportContext context{folder, folder / "official", std::nullopt,
                                             [] { return 1'700'000'000; }};
         const auto outcome = import_switcher_accounts(true, context);
         if (outcome) return not_refused;
         return outcome.error() == "copy from Minecraft Launcher: " +
                                       path_text(source / "accounts.dat") + ": cannot be read"
                    ? nothing
                    : error_not_named;
       }},
      {"the tuning of sodium-extra-options.json", "config/sodium-extra-options.json",
       R"({"detail_settings": {"stars": false}})",
       [](const fs::path& folder) -> int {
         tune_performance(DataLayout(folder));
         return nothing;
       }},
  };
}

TEST(UnopenableFiles, NoWriterReplacesAFileThatIsThereButCannotBeOpened) {
  for (const Writer& writer : writers()) {
    SCOPED_TRACE(writer.name);
    test::TempDir folder;
    const fs::path file = folder.path() / writer.file;
    write_whole_file(file, writer.content);
    EXPECT_EQ(test::run_while_unopenable(folder.path(), file,
                                         [&] { return writer.check(folder.path()); }),
              nothing);
    EXPECT_EQ(read_whole_file(file), writer.content) << "never written over";
  }
}

}  // namespace
}  // namespace velka
