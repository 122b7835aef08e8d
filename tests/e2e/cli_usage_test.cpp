#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "harness/run_process.h"
#include "harness/temp_dir.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* usage_line =
    "VelkaClient [--install [--deep] | --verify | --dry-run | --launch | --handoff-test [hold_s] "
    "| --login | --status | --import-accounts [--replace]]\n";

class CliUsage : public ::testing::TestWithParam<std::vector<std::string>> {};

// Arguments no mode knows print the usage line and succeed; a command-line run never
// takes the window's lock, even in an existing data folder.
TEST_P(CliUsage, PrintsTheUsageLine) {
  const TempDir root;
  const auto env = CleanEnvironment::for_home(root);
  const fs::path data = *env.get("VKCLIENT_HOME");
  fs::create_directories(data);

  const auto result = run_executable(GetParam(), env);
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(result.out, usage_line);
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(fs::exists(data / "launcher.lock"));
}

INSTANTIATE_TEST_SUITE_P(
    UnknownFirstArguments, CliUsage,
    ::testing::Values(std::vector<std::string>{"--anything"}, std::vector<std::string>{"--help"},
                      std::vector<std::string>{"-h"},
                      // --deep only counts after --install
                      std::vector<std::string>{"--deep", "--install"},
                      // the sign-in window is chosen by the exact lower-case word only
                      std::vector<std::string>{"--MS-LOGIN"},
                      std::vector<std::string>{"x", "--ms-login"}));

// Without a display the window cannot open, but the data folder and its lock come first.
TEST(WindowMode, CreatesTheDataFolderAndItsLockFileBeforeTheWindow) {
  const TempDir root;
  const fs::path data = root.path() / "not" / "yet" / "there";
  const auto env = CleanEnvironment::for_home(root).set("VKCLIENT_HOME", data.string());

  const auto result = run_executable({}, env);
  EXPECT_EQ(result.status.exit_code, 1) << result;
  EXPECT_TRUE(std::regex_match(result.err, std::regex("could not open the window: [^\n]+\n")))
      << result.err;
  EXPECT_TRUE(fs::is_directory(data));
  ASSERT_TRUE(fs::is_regular_file(data / "launcher.lock"));
  EXPECT_EQ(fs::file_size(data / "launcher.lock"), 0u);
}

}  // namespace
}  // namespace velka::test
