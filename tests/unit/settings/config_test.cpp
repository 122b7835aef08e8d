#include "settings/config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "harness/contained_run.h"
#include "harness/temp_dir.h"
#include "util/path_text.h"

namespace velka {
namespace {

using namespace std::string_literals;

std::optional<std::string> no_launcher_account() {
  return std::nullopt;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::stringstream buffer;
  buffer << stream.rdbuf();
  return buffer.str();
}

Config load_text(const std::string& text,
                 const LauncherPlayerName& launcher = no_launcher_account) {
  test::TempDir dir;
  write_file(dir.path() / "vkclient.json", text);
  return load_settings(dir.path() / "vkclient.json", launcher);
}

Config defaults_as_loaded() {
  Config config = default_config();
  config.username = "Player";
  return config;
}

std::string nested_arrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ConfigLoad, MissingFileGivesDefaultsWithLauncherNameAndWritesNothing) {
  test::TempDir dir;
  const auto file = dir.path() / "vkclient.json";
  const Config config = load_settings(file, [] { return std::optional<std::string>("Steve"); });
  Config expected = default_config();
  expected.username = "Steve";
  EXPECT_EQ(config, expected);
  EXPECT_FALSE(std::filesystem::exists(file));

  EXPECT_EQ(load_settings(file, no_launcher_account).username, "Player");
}

TEST(ConfigLoad, EmptyObjectEqualsNoFile) {
  EXPECT_EQ(load_text("{}"), defaults_as_loaded());
}

TEST(ConfigLoad, LauncherNameAskedOnlyForBlankUsername) {
  int asked = 0;
  const LauncherPlayerName counting = [&] {
    ++asked;
    return std::optional<std::string>("Alex");
  };
  EXPECT_EQ(load_text(R"({"username": "Notch"})", counting).username, "Notch");
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(load_text("{\"username\": \" \\u3000\\t\"}", counting).username, "Alex");
  EXPECT_EQ(asked, 1);
}

TEST(ConfigRead, RejectsEveryMalformedOrMistypedFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty text", ""},
      {"only white space", " \n\t"},
      {"byte-order mark", "\xEF\xBB\xBF{}"},
      {"bare null", "null"},
      {"bare string", "\"x\""},
      {"integer with fraction", R"({"ram_mb": 4096.0})"},
      {"integer with exponent", R"({"ram_mb": 4e3})"},
      {"negative integer", R"({"ram_mb": -1})"},
      {"integer above 32 bits", R"({"width": 4294967296})"},
      {"integer as text", R"({"width": "1280"})"},
      {"null text", R"({"username": null})"},
      {"number as text", R"({"username": 5})"},
      {"bool as number", R"({"fullscreen": 1})"},
      {"ui_scale as text", R"({"ui_scale": "1.0"})"},
      {"account in capitals", R"({"account": "Offline"})"},
      {"account unknown", R"({"account": "mojang"})"},
      {"account empty object", R"({"account": {}})"},
      {"account object with value", R"({"account": {"offline": 1}})"},
      {"account object two members", R"({"account": {"offline": null, "launcher": null}})"},
      {"account object unknown name", R"({"account": {"guest": null}})"},
      {"account as array", R"({"account": ["offline"]})"},
      {"duplicate key", R"({"ram_mb": 4096, "ram_mb": 4096})"},
      {"text after the object", R"({} x)"},
      {"second object", R"({} {})"},
      {"unterminated", R"({"ram_mb": 4096)"},
      {"array of 34 values",
       "[\"a\",\"offline\",1,true,1,1,true,true,false,\"\",\"r\",\"\",true,\"\",\"\",\"\","
       "false,false,true,true,4,true,true,\"g1\",1.0,true,true,true,true,true,\"auto\",\"\",4,1]"},
      {"nesting of 128 levels", "{\"x\": " + nested_arrays(127) + "}"},
      {"invalid escape", R"({"username": "\q"})"},
      // The parser would stop at a NUL byte and never see what follows.
      {"NUL and a second object", "{\"username\": \"N\"}\0{\"username\": \"evil\"}"s},
      {"NUL after the object", "{}\0"s},
      {"NUL inside a text", "{\"username\": \"N\0\"}"s},
  };
  for (const auto& [name, text] : cases) {
    EXPECT_FALSE(deserialize_config(text).ok()) << name;
  }
}

TEST(ConfigRead, AcceptsEveryWellFormedFile) {
  const auto read = [](const std::string& text) {
    auto result = deserialize_config(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.ok() ? result.value() : Config{};
  };
  EXPECT_EQ(read(R"({"account": {"microsoft": null}})").account, AccountKind::microsoft);
  EXPECT_EQ(read(R"({"account": "launcher"})").account, AccountKind::launcher);
  EXPECT_EQ(read(R"({"width": 4294967295})").width, 4294967295u);
  EXPECT_EQ(read(R"({"ui_scale": 1})").ui_scale, 1.0f);
  EXPECT_EQ(read(R"({"ui_scale": -3})").ui_scale, -3.0f);
  EXPECT_EQ(read(R"({"Username": "x"})").username, "");
  EXPECT_EQ(read(R"({"extra": 1, "extra": [2], "gc": "zgc"})").gc, "zgc");
  EXPECT_EQ(read("{\"x\": " + nested_arrays(126) + ", \"gc\": \"zgc\"}").gc, "zgc");
  EXPECT_EQ(read(" \r\n{\"gc\": \"parallel\"}\n\t ").gc, "parallel");

  EXPECT_EQ(read("[\"a\",\"offline\",1,true,1,1,true,true,false,\"\",\"r\",\"\",true,\"\",\"\","
                 "\"\",false,false,true,true,4,true,true,\"g1\",1.0,true,true,true,true,true,"
                 "\"auto\",\"\",4]")
                .settings_version,
            4u)
      << "all 33 keys as an array";

  const Config from_array = read(R"(["Notch", {"launcher": null}, 8192])");
  EXPECT_EQ(from_array.username, "Notch");
  EXPECT_EQ(from_array.account, AccountKind::launcher);
  EXPECT_EQ(from_array.ram_mb, 8192u);
  EXPECT_EQ(from_array.width, 1280u);
}

struct MigrationCase {
  std::string name;
  std::string text;
  std::function<void(Config&)> expected_changes;
};

TEST(ConfigLoad, MigratesOlderRecords) {
  const std::vector<MigrationCase> cases = {
      {"version 1 raises small heap and resets fonts",
       R"({"ram_mb": 2048, "settings_version": 1, "fullscreen": false, "launcher_font": "play"})",
       [](Config& c) { c.ram_mb = 4096; }},
      {"version 1 keeps a heap of 3072", R"({"ram_mb": 3072, "settings_version": 1})",
       [](Config& c) { c.ram_mb = 3072; }},
      {"version 4 keeps a small heap", R"({"ram_mb": 2048, "settings_version": 4})",
       [](Config& c) { c.ram_mb = 2048; }},
      {"version 0 turns shaders and keep_open on",
       R"({"settings_version": 0, "shaders": false, "keep_open": false})", [](Config&) {}},
      {"version 2 custom font becomes the montserrat game font",
       R"({"custom_font": true, "settings_version": 2})",
       [](Config& c) { c.game_font = "vkclient:montserrat"; }},
      {"version 2 keeps a chosen game font",
       R"({"custom_font": true, "game_font": "vkclient:poppins", "settings_version": 2})",
       [](Config& c) { c.game_font = "vkclient:poppins"; }},
      {"version 3 custom font stays untouched", R"({"custom_font": true, "settings_version": 3})",
       [](Config& c) { c.custom_font = true; }},
      {"version 7 is kept and not migrated",
       R"({"settings_version": 7, "fullscreen": false, "ram_mb": 100, "ui_scale": 9})",
       [](Config& c) {
         c.settings_version = 7;
         c.fullscreen = false;
         c.ram_mb = 100;
       }},
  };
  for (const auto& test_case : cases) {
    Config expected = defaults_as_loaded();
    test_case.expected_changes(expected);
    EXPECT_EQ(load_text(test_case.text), expected) << test_case.name;
  }
}

TEST(ConfigLoad, RepairsValuesOutOfRange) {
  const std::vector<MigrationCase> cases = {
      {"ui_scale too large", R"({"ui_scale": 2})", [](Config&) {}},
      {"ui_scale too small", R"({"ui_scale": 0.69})", [](Config&) {}},
      {"ui_scale lower bound", R"({"ui_scale": 0.7})", [](Config& c) { c.ui_scale = 0.7f; }},
      {"ui_scale upper bound", R"({"ui_scale": 1.6})", [](Config& c) { c.ui_scale = 1.6f; }},
      {"ui_scale beyond float range", R"({"ui_scale": 1e300})", [](Config&) {}},
      {"cpu_reserve 16 stays", R"({"cpu_reserve": 16})", [](Config& c) { c.cpu_reserve = 16; }},
      {"cpu_reserve 17", R"({"cpu_reserve": 17})", [](Config&) {}},
      {"gc in capitals", R"({"gc": "G1"})", [](Config&) {}},
      {"gc zgc stays", R"({"gc": "zgc"})", [](Config& c) { c.gc = "zgc"; }},
      {"preload with a blank", R"({"preload": " on"})", [](Config&) {}},
      {"preload off stays", R"({"preload": "off"})", [](Config& c) { c.preload = "off"; }},
      {"blank launcher font", R"({"launcher_font": " \t"})", [](Config&) {}},
      {"unknown launcher font stays", R"({"launcher_font": "comic"})",
       [](Config& c) { c.launcher_font = "comic"; }},
  };
  for (const auto& test_case : cases) {
    Config expected = defaults_as_loaded();
    test_case.expected_changes(expected);
    EXPECT_EQ(load_text(test_case.text), expected) << test_case.name;
  }
}

TEST(ConfigLoad, BadFilesGiveDefaults) {
  EXPECT_EQ(load_text(R"({"ram_mb": 4096.0, "gc": "zgc"})"), defaults_as_loaded());
  EXPECT_EQ(load_text("{\"username\": \"\xFF\"}"), defaults_as_loaded());
  EXPECT_EQ(load_text("{\"username\": \"N\"}\0{\"username\": \"evil\"}"s), defaults_as_loaded());

  test::TempDir dir;
  EXPECT_EQ(load_settings(dir.path(), no_launcher_account), defaults_as_loaded())
      << "a folder in place of the file";
}

TEST(ConfigSave, WritesTheExactPrettyText) {
  Config config = default_config();
  config.username = "Q\"uote\\ \x01 Ünï";
  config.account = AccountKind::microsoft;
  config.ui_scale = 0.85f;
  const std::string expected =
      "{\n"
      "  \"username\": \"Q\\\"uote\\\\ \\u0001 Ünï\",\n"
      "  \"account\": \"microsoft\",\n"
      "  \"ram_mb\": 4096,\n"
      "  \"fullscreen\": true,\n"
      "  \"width\": 1280,\n"
      "  \"height\": 720,\n"
      "  \"shaders\": true,\n"
      "  \"low_on_fire\": true,\n"
      "  \"custom_font\": false,\n"
      "  \"game_font\": \"\",\n"
      "  \"launcher_font\": \"rajdhani\",\n"
      "  \"language\": \"\",\n"
      "  \"keep_open\": true,\n"
      "  \"quick_join\": \"\",\n"
      "  \"extra_jvm\": \"\",\n"
      "  \"java_path\": \"\",\n"
      "  \"close_on_game_exit\": false,\n"
      "  \"auto_join_last\": false,\n"
      "  \"open_logs_on_crash\": true,\n"
      "  \"priority_drop\": true,\n"
      "  \"cpu_reserve\": 4,\n"
      "  \"loading_anim\": true,\n"
      "  \"watermark\": true,\n"
      "  \"gc\": \"g1\",\n"
      "  \"ui_scale\": 0.85,\n"
      "  \"mod_voicechat\": true,\n"
      "  \"mod_ias\": true,\n"
      "  \"mod_nvidium\": true,\n"
      "  \"mod_moreculling\": true,\n"
      "  \"mod_dynamicfps\": true,\n"
      "  \"preload\": \"auto\",\n"
      "  \"installed\": \"\",\n"
      "  \"settings_version\": 4\n"
      "}";
  EXPECT_EQ(serialize_config(config), expected);
}

TEST(ConfigSave, FloatsAreShortestTextThatReadsBack) {
  const std::vector<std::pair<float, std::string>> cases = {
      {1.0f, "1.0"},   {0.85f, "0.85"}, {1.6f, "1.6"},   {0.7f, "0.7"},
      {1e16f, "1e16"}, {1e-7f, "1e-7"}, {-2.5f, "-2.5"},
  };
  for (const auto& [value, text] : cases) {
    Config config = default_config();
    config.ui_scale = value;
    const std::string saved = serialize_config(config);
    EXPECT_NE(saved.find("\"ui_scale\": " + text + ",\n"), std::string::npos) << text;
    EXPECT_EQ(deserialize_config(saved)->ui_scale, value) << text;
  }
}

TEST(ConfigSave, SavedFileLoadsBackUnchanged) {
  test::TempDir dir;
  const auto file = dir.path() / "nested" / "folder" / "vkclient.json";
  Config config = defaults_as_loaded();
  config.username = "Notch";
  config.account = AccountKind::launcher;
  config.quick_join = "play.example.org:25565";
  config.settings_version = 9;
  config.ui_scale = 1.25f;
  save_settings(config, file);

  EXPECT_EQ(load_settings(file, no_launcher_account), config);
  const std::string text = read_file(file);
  EXPECT_EQ(text.substr(0, 2), "{\n");
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
      << "no temporary file may be left behind";
}

TEST(ConfigSave, ReplacesAnExistingFileWhole) {
  test::TempDir dir;
  const auto file = dir.path() / "vkclient.json";
  write_file(file, std::string(10000, ' ') + "{}");
  save_settings(defaults_as_loaded(), file);
  EXPECT_EQ(read_file(file), serialize_config(defaults_as_loaded()));
}

// A save that fails throws nothing, prints nothing and leaves what was on disk as it was:
// here a file stands where the folder should be, and the disk fills up while the new text is
// written.
TEST(ConfigSave, FailureIsSilentAndLeavesTheOldFile) {
  test::TempDir dir;
  const auto blocker = dir.path() / "blocker";
  write_file(blocker, "a file where a folder should be");
  const auto file = dir.path() / "vkclient.json";
  const std::string old_text = serialize_config(defaults_as_loaded());
  write_file(file, old_text);
  Config changed = defaults_as_loaded();
  changed.username = "Changed";

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(save_settings(changed, blocker / "vkclient.json"));
  const int saved = test::run_on_full_disk(file, 100, [&] {
    save_settings(changed, file);
    return 0;
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  EXPECT_EQ(saved, 0);
  EXPECT_EQ(read_file(blocker), "a file where a folder should be");
  EXPECT_EQ(read_file(file), old_text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
      << "no temporary file may be left behind";
}

// The settings reader takes at most its limit: a record whose text would be longer (a
// name of escaped control characters grows sixfold) is not written, and the file keeps what
// it held, so the next start still reads it.
TEST(ConfigSave, NeverWritesMoreThanItsReaderTakes) {
  test::TempDir dir;
  const auto file = dir.path() / "vkclient.json";
  const std::string old_text = serialize_config(defaults_as_loaded());
  write_file(file, old_text);
  Config grown = defaults_as_loaded();
  grown.username = std::string(max_settings_file_bytes / 6 + 1, '\x01');
  const Status written = write_settings(grown, file);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), path_text(file) + ": not written: it would hold more than " +
                                 std::to_string(max_settings_file_bytes) + " bytes");
  EXPECT_EQ(read_file(file), old_text);
}

}  // namespace
}  // namespace velka
