#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness/contained_run.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/install_check.h"
#include "main/cli_install.h"
#include "main/cli_launch.h"
#include "platform/instance_lock.h"
#include "settings/config.h"
#include "tools/make_install_fixture.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

TEST(HandoffHoldTime, DecimalSecondsWithAnOptionalPlusElseTwo) {
  struct Case {
    std::optional<std::string> argument;
    seconds hold;
  };
  const std::vector<Case> cases = {
      {std::nullopt, seconds(2)},
      {"0", seconds(0)},
      {"+1", seconds(1)},
      {"007", seconds(7)},
      {"abc", seconds(2)},
      {"", seconds(2)},
      {"+", seconds(2)},
      {"-1", seconds(2)},
      {"-0", seconds(2)},
      {"++1", seconds(2)},
      {" 1", seconds(2)},
      {"1 ", seconds(2)},
      {"1.5", seconds(2)},
      {"18446744073709551615", seconds(3'153'600'000)},  // the longest hold: a century
      {"18446744073709551616", seconds(2)},              // overflows the count
  };
  for (const Case& test : cases) {
    EXPECT_EQ(handoff_hold_time(test.argument), test.hold) << test.argument.value_or("(none)");
  }
}

TEST(InstallProgressLine, StageCountsAndEnglishSize) {
  struct Case {
    std::uint64_t bytes;
    std::string size;
  };
  const std::vector<Case> cases = {
      {0, "0 KB"},
      {1023, "0 KB"},
      {1048575, "1023 KB"},
      {1048576, "1 MB"},
      {5 * 1048576 + 524288, "6 MB"},  // 5.5 rounds to the even neighbour
      {1073741823, "1024 MB"},
      {1073741824 + 536870912, "1.5 GB"},
  };
  for (const Case& test : cases) {
    InstallProgress progress;
    progress.set_stage("Libraries");
    progress.done = 3;
    progress.total = 10;
    progress.bytes_written = test.bytes;
    EXPECT_EQ(install_progress_line(progress), "Libraries 3/10 " + test.size) << test.bytes;
  }
}

test::InstallFixtureShape install_shape() {
  test::InstallFixtureShape shape;
  shape.java_program = VELKA_FAKE_JAVA;
  return shape;
}

// The install mode of the command line, run in-process against a loopback fixture: the real
// executable cannot be pointed at other service addresses.
class CliInstallMode : public ::testing::Test {
 protected:
  int run(bool deep) {
    out.str("");
    err.str("");
    return run_install_mode(deep, context, CliOutput{out, err}, std::chrono::milliseconds(5));
  }

  Config saved_settings() const {
    return load_settings(DataLayout(root).settings_path(), [] { return std::nullopt; });
  }

  std::vector<std::string> out_lines() const {
    std::vector<std::string> lines;
    std::istringstream stream(out.str());
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
  }

  test::InstallFixtureServer server{install_shape()};
  test::TempDir temp;
  fs::path root = temp.path() / "data";
  InstallContext context = server.fixture().context(root);
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(CliInstallMode, PrintsChangedProgressThenStampsTheSettings) {
  for (const bool deep : {false, true}) {
    SCOPED_TRACE(deep);
    EXPECT_EQ(run(deep), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::vector<std::string> lines = out_lines();
    ASSERT_GE(lines.size(), 2u) << out.str();
    EXPECT_EQ(lines.back(), "install complete: " + root.string());
    const std::regex progress_line(".* \\d+/\\d+ \\d+ (KB|MB)");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_TRUE(std::regex_match(lines[i], progress_line)) << lines[i];
      if (i > 0) {
        EXPECT_NE(lines[i], lines[i - 1]);
      }
    }
    const Config saved = saved_settings();
    EXPECT_EQ(saved.installed, install_stamp(saved, context.mods));
    EXPECT_TRUE(is_installed(saved, context));
  }
}

TEST_F(CliInstallMode, AnInstallErrorIsReportedAndNothingIsStamped) {
  server.fixture().put("/runtime/index.json", "not json");
  context.java_runtime_index_url = server.fixture().url("/runtime/index.json");
  EXPECT_EQ(run(false), 1);
  EXPECT_TRUE(std::regex_match(err.str(), std::regex("install failed: [^\n]+\n"))) << err.str();
  EXPECT_EQ(saved_settings().installed, "");
}

// The command line owns only the install stamp: a setting the window saved while the install
// ran is kept, the stamp going into the settings as they are at its end.
TEST_F(CliInstallMode, TheStampGoesIntoTheSettingsAsTheyAreAtTheEnd) {
  std::atomic<bool> saved_meanwhile = false;
  server.on_request([&](const std::string&) {
    if (saved_meanwhile.exchange(true)) return;
    Config changed = saved_settings();
    changed.ram_mb = 6144;
    save_settings(changed, DataLayout(root).settings_path());
  });
  EXPECT_EQ(run(false), 0) << err.str();
  server.on_request(nullptr);
  ASSERT_TRUE(saved_meanwhile);
  const Config saved = saved_settings();
  EXPECT_EQ(saved.ram_mb, 6144u);
  EXPECT_EQ(saved.installed, install_stamp(saved, context.mods));
}

// A file the install rewrites that is there but cannot be opened keeps every byte: the
// settings file gets no stamp, which the run says, naming it, with exit code 1; options.txt
// fails the install, named; sodium-extra-options.json stays as the player had it. The
// fixture's server starts within the run: a forked child (see run_while_unopenable) must
// not come from a process whose other threads may hold a lock.
TEST(CliInstallFiles, AFileThatCannotBeOpenedIsNeverWrittenOver) {
  struct Case {
    std::string name;
    fs::path file;  // below the data folder
    std::string content;
    int exit_code;
    std::string error;  // before the file's path; empty: none
  };
  const std::vector<Case> cases = {
      {"settings", "vkclient.json", R"({"username": "Alex", "ram_mb": 8192})", 1,
       "install done, but its stamp could not be stored: "},
      {"options", "options.txt", "key_key.jump:key.keyboard.space\nlang:de_de\n", 1,
       "install failed: "},
      {"sodium", "config/sodium-extra-options.json", R"({"detail_settings": {"stars": false}})", 0,
       ""},
  };
  test::TempDir temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = temp.path() / c.name;
    const fs::path file = folder / "data" / c.file;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << c.content;
    const int exit_code = test::run_while_unopenable(folder, file, [&] {
      test::InstallFixtureServer server{install_shape()};
      std::ostringstream out;
      std::ostringstream err;
      const int code = run_install_mode(false, server.fixture().context(folder / "data"),
                                        CliOutput{out, err}, std::chrono::milliseconds(5));
      std::ofstream(folder / "err.txt", std::ios::binary) << err.str();
      return code;
    });
    EXPECT_EQ(exit_code, c.exit_code);
    EXPECT_EQ(read_whole_file(folder / "err.txt"),
              c.error.empty() ? "" : c.error + path_text(file) + ": cannot be read\n");
    EXPECT_EQ(read_whole_file(file), c.content) << "never written over";
  }
}

// While another install holds the data folder, --install and --verify refuse at once.
TEST_F(CliInstallMode, AFolderBeingInstalledIsRefused) {
  fs::create_directories(root);
  const auto other = platform::InstanceLock::acquire(DataLayout(root).install_lock_path());
  ASSERT_TRUE(other.has_value());
  for (const bool deep : {false, true}) {
    EXPECT_EQ(run(deep), 1);
    EXPECT_EQ(err.str(), "install failed: the data folder " + root.string() +
                             " is being installed by another launcher window or command line\n");
  }
  EXPECT_EQ(server.requests(), 0u);
  EXPECT_EQ(saved_settings().installed, "");
}

TEST_F(CliInstallMode, AnExceptionInTheInstallThreadEndsTheInstallNotTheProcess) {
  // The first lookup is the settings' on this thread; the install's own lookup throws.
  auto lookups = std::make_shared<int>(0);
  context.find_official_launcher_dir = [lookups]() -> std::optional<fs::path> {
    if ((*lookups)++ > 0) throw std::runtime_error("lookup failed");
    return std::nullopt;
  };
  EXPECT_EQ(run(false), 1);
  EXPECT_EQ(err.str(), "install failed: install thread panicked\n");
}

}  // namespace
}  // namespace velka
