#include "settings/data_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "harness/environment_variables.h"
#include "harness/links.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"

namespace velka {
namespace {

EnvLookup fake_environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(DataHome, ConfiguredFolderIsTrimmedAndUsedAsGiven) {
  test::TempDir base;
  const std::string home = base.path().string();
  const std::vector<std::tuple<std::string, std::string, std::filesystem::path>> cases = {
      {"blanks around", "  /srv/velka \t", "/srv/velka"},
      {"unicode blanks around", "\u3000\u00A0/srv/velka\u2028", "/srv/velka"},
      {"relative kept relative", "data/here", "data/here"},
      {"empty is ignored", "", base.path() / "VelkaClient"},
      {"blank is ignored", " \u2003 ", base.path() / "VelkaClient"},
  };
  for (const auto& [name, configured, expected] : cases) {
    const auto env = fake_environment({{"VKCLIENT_HOME", configured}, {"USERPROFILE", home}});
    EXPECT_EQ(resolve_data_home(env), expected) << name;
  }
}

TEST(DataHome, BaseFolderComesFromTheFirstVariableSet) {
  const std::vector<std::tuple<std::string, std::map<std::string, std::string>, std::string>>
      cases = {
          {"profile first", {{"USERPROFILE", "/p"}, {"HOME", "/h"}, {"APPDATA", "/a"}}, "/p"},
          {"then home", {{"HOME", "/h"}, {"APPDATA", "/a"}}, "/h"},
          {"then appdata", {{"APPDATA", "/a"}}, "/a"},
          {"empty profile is a base too", {{"USERPROFILE", ""}, {"HOME", "/h"}}, ""},
          {"nothing set", {}, "."},
      };
  for (const auto& [name, variables, base] : cases) {
    EXPECT_EQ(resolve_data_home(fake_environment(variables)),
              std::filesystem::path(base) / "VelkaClient")
        << name;
  }
}

TEST(DataHome, ExistingShortFolderWinsOnlyWhenItIsAFolder) {
  test::TempDir base;
  const auto env = fake_environment({{"HOME", base.path().string()}});
  std::filesystem::create_directory(base.path() / "VelkaClient");
  EXPECT_EQ(resolve_data_home(env), base.path() / "VelkaClient");

  std::ofstream(base.path() / "VKClient") << "a file, not a folder";
  EXPECT_EQ(resolve_data_home(env), base.path() / "VelkaClient");

  std::filesystem::remove(base.path() / "VKClient");
  std::filesystem::create_directory(base.path() / "VKClient");
  EXPECT_EQ(resolve_data_home(env), base.path() / "VKClient");
}

TEST(DataHome, ShortFolderReachedThroughALinkCounts) {
  VELKA_SKIP_WITHOUT_LINKS();
  test::TempDir base;
  std::filesystem::create_directory(base.path() / "elsewhere");
  test::make_folder_link(base.path() / "elsewhere", base.path() / "VKClient");
  EXPECT_EQ(resolve_data_home(fake_environment({{"HOME", base.path().string()}})),
            base.path() / "VKClient");
}

// The only test that reads this process's real data folder: the first call fixes it.
TEST(DataHome, ResolvedOnceAndMadeAbsolute) {
  test::set_environment_variable("VKCLIENT_HOME", " relative-data ");
  const std::filesystem::path first = data_home();
  EXPECT_TRUE(first.is_absolute());
  EXPECT_EQ(first, std::filesystem::current_path() / "relative-data");

  test::set_environment_variable("VKCLIENT_HOME", "/somewhere/else");
  EXPECT_EQ(data_home(), first);
  EXPECT_EQ(data_layout().settings_path(), first / "vkclient.json");
  EXPECT_EQ(data_layout().runtime_dir(), first / "runtime" / "jre");
  EXPECT_EQ(data_layout().login_result_path(), first / "logs" / "login-result.txt");
}

TEST(OfficialLauncherDir, FoundUnderAppDataElseHome) {
  test::TempDir appdata;
  test::TempDir home;
  std::filesystem::create_directory(appdata.path() / ".minecraft");
  std::filesystem::create_directory(home.path() / ".minecraft");
  const std::string a = appdata.path().string();
  const std::string h = home.path().string();

  EXPECT_EQ(official_launcher_dir(fake_environment({{"APPDATA", a}, {"HOME", h}})),
            appdata.path() / ".minecraft");
  // Windows never looks in the home folder.
  const std::optional<std::filesystem::path> from_home =
      test::built_for_windows() ? std::nullopt : std::optional(home.path() / ".minecraft");
  EXPECT_EQ(official_launcher_dir(fake_environment({{"HOME", h}})), from_home);
  EXPECT_EQ(official_launcher_dir(fake_environment({})), std::nullopt);

  std::filesystem::remove(appdata.path() / ".minecraft");
  EXPECT_EQ(official_launcher_dir(fake_environment({{"APPDATA", a}, {"HOME", h}})), std::nullopt)
      << "APPDATA set without the folder does not fall back to HOME";
  std::ofstream(appdata.path() / ".minecraft") << "a file";
  EXPECT_EQ(official_launcher_dir(fake_environment({{"APPDATA", a}})), std::nullopt);
}

}  // namespace
}  // namespace velka
