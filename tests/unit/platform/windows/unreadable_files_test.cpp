// The Windows reader's hostile files: a named pipe no one writes to, the NUL device and a
// file of 1 GiB. Each reader given one takes it for a file it cannot read, at once, and no
// writer writes to it.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/sign_in_result.h"
#include "accounts/stored_sign_in.h"
#include "app/startup_estimate.h"
#include "harness/temp_dir.h"
#include "install/options_file.h"
#include "install/resource_pack.h"
#include "platform/owned_handle.h"
#include "platform/regular_file.h"
#include "platform/windows/wide_text.h"
#include "settings/config.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// A hostile file at a path of its own, alive while the value is.
struct Hostile {
  std::string name;
  std::function<fs::path(const fs::path& folder, platform::OwnedHandle& held)> make;
};

std::vector<Hostile> hostile_files() {
  return {
      {"a named pipe no one writes to",
       [](const fs::path&, platform::OwnedHandle& held) {
         const fs::path name =
             L"\\\\.\\pipe\\velka-unreadable-" + std::to_wstring(::GetCurrentProcessId());
         held.reset(platform::native_of(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                                           4096, 0, nullptr)));
         return name;
       }},
      {"the NUL device", [](const fs::path&, platform::OwnedHandle&) { return fs::path("NUL"); }},
      {"a file of 1 GiB",
       [](const fs::path& folder, platform::OwnedHandle&) {
         const fs::path file = folder / "large";
         std::ofstream(file, std::ios::binary) << "{";
         fs::resize_file(file, 1ull << 30);
         return file;
       }},
  };
}

TEST(WindowsUnreadableFiles, EachReaderTakesAPipeADeviceOrAHugeFileForAFileItCannotRead) {
  const auto name = [] { return std::optional<std::string>("Official"); };
  for (const Hostile& hostile : hostile_files()) {
    SCOPED_TRACE(hostile.name);
    test::TempDir folder;
    platform::OwnedHandle held;
    const fs::path file = hostile.make(folder.path(), held);
    EXPECT_TRUE(platform::read_bounded_file(file, 64 << 20).refused());

    const Config loaded = load_settings(file, name);
    EXPECT_EQ(serialize_config(loaded),
              serialize_config(load_settings(folder.path() / "none", name)));
    save_settings(loaded, file);
    EXPECT_EQ(load_account(file), std::nullopt);
    EXPECT_EQ(get_game_option(file, "lang"), std::nullopt);
    const std::vector<std::pair<std::string, Status>> writers = {
        {"save_account", save_account(MsAccount{}, file)},
        {"set_game_options", set_game_options(file, {{"lang", "en_us"}})},
        {"apply_resource_packs", apply_resource_packs(file, true, "")},
    };
    for (const auto& [writer, written] : writers) {
      ASSERT_FALSE(written) << writer;
      EXPECT_TRUE(written.error().starts_with(path_text(file) + ": "))
          << writer << ": " << written.error();
    }
    EXPECT_EQ(read_startup_estimate_ms(file), 30'000u);
    EXPECT_EQ(read_login_result(file), (SignInResult{false, "sign in window closed"}));
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(fs::file_size(file), 1ull << 30) << "not written";
    }
  }
}

}  // namespace
}  // namespace velka
