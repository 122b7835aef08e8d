#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "harness/hostile_logs.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "install/assets.h"
#include "install/mod_table.h"
#include "settings/config.h"
#include "unit/launch/stand_in_support.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kSwitcherFolder = "_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE";
constexpr const char* kFabricArgument = "\"-DFabricMcEmu= net.minecraft.client.main.Main \"";

// Failures are left to the test's own checks.
void write_file(const fs::path& path, const std::string& content) {
  std::error_code ignored;
  fs::create_directories(path.parent_path(), ignored);
  std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::size_t count_occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

bool matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

// What the settings' defaults select from the mod table.
std::string default_mod_count(int less = 0) {
  return std::to_string(static_cast<int>(selected_mods(default_config()).size()) - less);
}

bool process_alive(pid_t pid) {
  return ::kill(pid, 0) == 0;
}

// The first number after `prefix` in `text`.
std::optional<pid_t> number_after(const std::string& text, const std::string& prefix) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(prefix + "(\\d+)"))) return std::nullopt;
  return static_cast<pid_t>(std::stol(match[1]));
}

// A game the launcher left running, ended when the test ends.
class LeftRunning {
 public:
  explicit LeftRunning(std::optional<pid_t> pid) : pid_(pid) {}
  LeftRunning(const LeftRunning&) = delete;
  LeftRunning& operator=(const LeftRunning&) = delete;
  ~LeftRunning() {
    if (pid_ && *pid_ > 0) ::kill(*pid_, SIGKILL);
  }

 private:
  std::optional<pid_t> pid_;
};

// A player's folders for one run of the command line: the data folder with its settings,
// the official launcher's folder, and the stand-in game as the Java program.
class CliPlayer {
 public:
  CliPlayer() : env_(CleanEnvironment::for_home(root_)) {
    env_.set("STAND_IN_LIMIT_MS", "60000");
    settings_ = {{"username", "Tester"}, {"java_path", VELKA_STAND_IN_GAME}};
  }

  fs::path data() const { return *env_.get("VKCLIENT_HOME"); }
  fs::path official() const { return fs::path(*env_.get("APPDATA")) / ".minecraft"; }
  fs::path logs() const { return data() / "logs"; }
  fs::path record() const { return data() / "stand-in-game.txt"; }
  CleanEnvironment& env() { return env_; }
  json& settings() { return settings_; }  // null: no settings file

  ProcessResult run(const std::vector<std::string>& args,
                    std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
    write_settings();
    return run_executable(args, env_, {.stdin_text = std::nullopt, .timeout = timeout});
  }

  // The same run bound by file modes even when the tests run as root.
  ProcessResult run_bound_by_file_modes(const std::vector<std::string>& args) {
    write_settings();
    std::vector<std::string> argv = {velka_executable().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(bound_by_file_modes(argv), env_);
  }

  // The same run left going in the background.
  std::unique_ptr<RunningProcess> start(const std::vector<std::string>& args) {
    write_settings();
    std::vector<std::string> argv = {velka_executable().string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<RunningProcess>(argv, env_);
  }

  // The official launcher signed in as `name`, its token expiring at `expiry`.
  void sign_in_official_launcher(const std::string& name, const std::string& expiry) {
    const json entry = {{"accessToken", "token-of-" + name},
                        {"accessTokenExpiresAt", expiry},
                        {"minecraftProfile", {{"name", name}, {"id", std::string(32, 'a')}}}};
    write_file(official() / "launcher_accounts.json",
               json{{"accounts", {{"local", entry}}}}.dump());
  }

  bool recorded(const std::string& event) const {
    const std::string text = read_file(record());
    return text.find(event + "\n") != std::string::npos;
  }

 private:
  void write_settings() {
    if (!settings_.is_null()) write_file(data() / "vkclient.json", settings_.dump(2));
  }

  TempDir root_;
  CleanEnvironment env_;
  json settings_;
};

// --status ----------------------------------------------------------------------------------

TEST(CliStatus, FirstRunShowsNothingInstalledAndNoLauncherAccount) {
  CliPlayer player;
  player.settings() = nullptr;
  const ProcessResult result = player.run({"--status"});
  EXPECT_EQ(result.status.exit_code, 0) << result;
  const fs::path java = player.data() / "runtime" / "jre" / "bin" / "java";
  EXPECT_EQ(result.out, "root: " + player.data().string() +
                            "\n"
                            "installed: false\n"
                            "java: " +
                            java.string() +
                            " (missing)\n"
                            "account: Offline Player\n"
                            "mods: " +
                            default_mod_count() +
                            "\n"
                            "launcher account: none\n");
  EXPECT_EQ(result.err, "");
}

TEST(CliStatus, ShowsTheRuntimeVersionAccountAndLauncherSignIn) {
  struct Case {
    std::string expiry;
    std::string valid;
  };
  for (const Case& test :
       {Case{"2999-01-01T00:00:00Z", "true"}, Case{"2020-01-01T00:00:00Z", "false"}}) {
    SCOPED_TRACE(test.expiry);
    CliPlayer player;
    player.settings() = {{"username", ""}, {"account", "launcher"}, {"mod_nvidium", false}};
    player.sign_in_official_launcher("Official_Name", test.expiry);
    write_file(player.data() / "runtime" / "jre" / "release",
               "IMPLEMENTOR=\"Microsoft\"\nJAVA_VERSION=\"21.0.7\"\n");
    const ProcessResult result = player.run({"--status"});
    EXPECT_EQ(result.status.exit_code, 0) << result;
    const fs::path java = player.data() / "runtime" / "jre" / "bin" / "java";
    // A blank username is taken from the official launcher's sign-in.
    EXPECT_EQ(result.out, "root: " + player.data().string() +
                              "\ninstalled: false\njava: " + java.string() +
                              " (21.0.7)\n"
                              "account: Launcher Official_Name\n"
                              "mods: " +
                              default_mod_count(1) +
                              "\n"
                              "launcher account: Official_Name valid=" +
                              test.valid + "\n");
  }
}

// A name or a folder from outside never adds a line of its own to what the command line
// prints: a script reading "--status" would take a forged line as the launcher's.
TEST(CliStatus, ControlCharactersInNamesAndFoldersAreShownEscaped) {
  struct Case {
    std::string what;
    std::string launcher_name;
    std::string folder;  // the data folder's own name
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a line feed in the official launcher's account name",
       "Bob\n--demo",
       "data",
       {"account: Launcher Bob\\n--demo", "launcher account: Bob\\n--demo valid=true"}},
      {"a line feed in the data folder", "Bob", "data\ninstalled: true", {"installed: false"}},
      {"carriage return, tab, escape, DEL and NUL",
       std::string("A\rB\tC\x1b[2JD\x7f"
                   "E\0F",
                   14),
       "da\rt\ta",
       {"account: Launcher A\\rB\\tC\\x1b[2JD\\x7fE\\0F"}},
      {"a C1 control between letters that stay as they are",
       "Jos\u00e9\u0085\u0416",
       "d\u00e4ta\u009b",
       {"account: Launcher Jos\u00e9\\u{85}\u0416"}},
      {"a right-to-left override, isolates and line separators",
       "Bob\u202e\u2066x\u2069\u2028--demo",
       "da\u2029ta\u202e",
       {"account: Launcher Bob\\u{202e}\\u{2066}x\\u{2069}\\u{2028}--demo",
        "launcher account: Bob\\u{202e}\\u{2066}x\\u{2069}\\u{2028}--demo valid=true"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    CliPlayer player;
    const fs::path data = player.data().parent_path() / test.folder;
    player.env().set("VKCLIENT_HOME", data.string());
    player.settings() = {{"username", ""}, {"account", "launcher"}};
    player.sign_in_official_launcher(test.launcher_name, "2999-01-01T00:00:00Z");
    const ProcessResult result = player.run({"--status"});
    EXPECT_EQ(result.status.exit_code, 0) << result;
    EXPECT_EQ(count_occurrences(result.out, "\n"), 6u) << result.out;
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << result.out;
    std::string shown_folder = data.string();
    for (const auto& [raw, escaped] :
         std::vector<std::pair<std::string, std::string>>{{"\n", "\\n"},
                                                          {"\r", "\\r"},
                                                          {"\t", "\\t"},
                                                          {"\u009b", "\\u{9b}"},
                                                          {"\u2029", "\\u{2029}"},
                                                          {"\u202e", "\\u{202e}"}}) {
      for (std::size_t at = 0; (at = shown_folder.find(raw, at)) != std::string::npos;) {
        shown_folder.replace(at, raw.size(), escaped);
        at += escaped.size();
      }
    }
    EXPECT_TRUE(result.out.starts_with("root: " + shown_folder + "\n")) << result.out;
    for (const std::string& line : test.lines) {
      EXPECT_NE(result.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << result;
    }
  }
}

// The official launcher's name reaches the game as it is, as it is taken over without a
// test; only what is printed shows its control characters.
TEST(CliLaunch, ANameWithControlCharactersIsShownEscapedAndGivenUnchanged) {
  CliPlayer player;
  player.env().set("VKCLIENT_SKIP_CHECK", "");
  player.settings() = {
      {"username", ""}, {"account", "launcher"}, {"java_path", VELKA_STAND_IN_GAME}};
  player.sign_in_official_launcher("Bob\tTab", "2999-01-01T00:00:00Z");
  const ProcessResult dry_run = player.run({"--dry-run"});
  EXPECT_EQ(dry_run.status.exit_code, 0) << dry_run;
  EXPECT_NE(dry_run.out.find(" --username Bob\\tTab "), std::string::npos) << dry_run.out;
  EXPECT_EQ(dry_run.out.find('\t'), std::string::npos) << dry_run.out;
  const ProcessResult result = player.run({"--launch"});
  const LeftRunning game(number_after(result.out, "started pid "));
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_TRUE(wait_until([&] { return player.recorded("arg Bob\tTab"); }));
}

// --dry-run ---------------------------------------------------------------------------------

TEST(CliDryRun, PrintsTheCommandLineWithTheFabricArgumentQuoted) {
  CliPlayer player;
  // A relative data folder reaches the game as an absolute path.
  const fs::path relative = fs::relative(player.data(), fs::current_path());
  ASSERT_TRUE(relative.is_relative());
  player.env().set("VKCLIENT_HOME", relative.string());
  fs::create_directories(player.data());
  const ProcessResult result = player.run({"--dry-run"});
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  const std::string& line = result.out;
  ASSERT_TRUE(line.ends_with("\n")) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  EXPECT_TRUE(line.starts_with(std::string(VELKA_STAND_IN_GAME) + " ")) << line;
  EXPECT_NE(line.find(std::string(" ") + kFabricArgument + " "), std::string::npos) << line;
  EXPECT_NE(line.find(" --username Tester "), std::string::npos) << line;
  const fs::path absolute_data = fs::absolute(relative);
  EXPECT_NE(line.find(" --gameDir " + absolute_data.string() + " "), std::string::npos) << line;
  // Nothing started; the game's own full-screen flags are off.
  EXPECT_FALSE(fs::exists(player.record()));
  const std::string options = read_file(player.data() / "options.txt");
  EXPECT_NE(options.find("fullscreen:false"), std::string::npos) << options;
}

// A placeholder's text in a name or a folder is never replaced: the access token goes only
// where the version document asks for it.
TEST(CliDryRun, APlaceholderInANameOrAFolderAppearsAsItself) {
  CliPlayer player;
  const fs::path data = player.data().parent_path() / "${auth_access_token}" / "data";
  player.env().set("VKCLIENT_HOME", data.string());
  player.settings() = {
      {"username", ""}, {"account", "launcher"}, {"java_path", VELKA_STAND_IN_GAME}};
  player.sign_in_official_launcher("${auth_access_token}", "2999-01-01T00:00:00Z");
  const ProcessResult result = player.run({"--dry-run"});
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  const std::string& line = result.out;
  EXPECT_NE(line.find(" --username ${auth_access_token} "), std::string::npos) << line;
  EXPECT_NE(line.find(" -Djava.library.path=" + data.string() + "/natives/java "),
            std::string::npos)
      << line;
  EXPECT_NE(line.find(" --gameDir " + data.string() + " "), std::string::npos) << line;
  EXPECT_NE(line.find(" --accessToken token-of-${auth_access_token} "), std::string::npos) << line;
  EXPECT_EQ(line.find("token-of-"), line.rfind("token-of-")) << "the token appears once: " << line;
}

TEST(CliDryRun, ReportsWhyNoCommandCanBeMade) {
  struct Case {
    std::string name;
    json settings;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"custom Java path missing",
       {{"username", "Tester"}, {"java_path", "/no/such/java"}},
       "launch: the Java path in Options does not exist\n"},
      {"own runtime missing",
       {{"username", "Tester"}},
       "launch: Java runtime missing, open Options and run Verify files\n"},
      {"offline name not allowed",
       {{"username", "no"}, {"java_path", VELKA_STAND_IN_GAME}},
       "account: enter a username of 3 to 16 letters, digits or underscores\n"},
      {"no Microsoft sign-in",
       {{"account", "microsoft"}, {"java_path", VELKA_STAND_IN_GAME}},
       "account: sign in with Microsoft first\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CliPlayer player;
    player.settings() = test.settings;
    const ProcessResult result = player.run({"--dry-run"});
    EXPECT_EQ(result.status.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, test.err);
  }
}

// What else the logs folder holds, the command joins the server of the last real connection:
// never one a chat line names, and never waiting on or filling memory with what is no log.
TEST(CliDryRun, JoinsTheLastServerTheGameConnectedToWhateverElseTheLogsHold) {
  const std::string connection =
      "[10:00:00] [Render thread/INFO]: Connecting to Real.Example, 25565\n";
  struct Case {
    std::string name;
    std::function<void(const fs::path& logs)> add;
  };
  std::vector<Case> cases = {
      {"a chat line after the connection",
       [](const fs::path& logs) {
         write_file(logs / "latest.log",
                    "[10:05:00] [Render thread/INFO]: [CHAT] <Griefer> Connecting to "
                    "evil.example, 25565\n");
       }},
  };
  for (const HostileLog& hostile : hostile_logs()) {
    cases.push_back({hostile.name,
                     [hostile](const fs::path& logs) { hostile.make(logs / hostile.file_name); }});
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CliPlayer player;
    player.settings()["auto_join_last"] = true;
    write_file(player.logs() / "2024-05-01-1.log", connection);
    fs::last_write_time(player.logs() / "2024-05-01-1.log",
                        std::chrono::file_clock::from_sys(std::chrono::sys_seconds{
                            std::chrono::sys_days{std::chrono::year{2024} / 5 / 1}}));
    test.add(player.logs());
    const ProcessResult result = player.run({"--dry-run"});
    EXPECT_FALSE(result.timed_out) << result;
    EXPECT_EQ(result.status.exit_code, 0) << result;
    EXPECT_TRUE(result.out.ends_with(" --quickPlayMultiplayer real.example\n")) << result.out;
    EXPECT_LT(children_peak_memory_bytes(), 1ull << 30);
  }
}

// Files the modes read whole ----------------------------------------------------------------

// A file that --status and --dry-run read whole, and the settings under which they read it
// (null: the settings file is the one).
struct FileTheModesRead {
  std::string name;
  std::function<fs::path(const CliPlayer&)> path;
  json settings;
};

std::vector<FileTheModesRead> files_the_modes_read() {
  const json launcher_settings = {
      {"username", ""}, {"account", "launcher"}, {"java_path", VELKA_STAND_IN_GAME}};
  return {
      {"the settings file", [](const CliPlayer& p) { return p.data() / "vkclient.json"; }, nullptr},
      {"account.json",
       [](const CliPlayer& p) { return p.data() / "account.json"; },
       {{"username", "Tester"}, {"account", "microsoft"}, {"java_path", VELKA_STAND_IN_GAME}}},
      {"options.txt",
       [](const CliPlayer& p) { return p.data() / "options.txt"; },
       {{"username", "Tester"}, {"java_path", VELKA_STAND_IN_GAME}}},
      {"the official launcher's account file",
       [](const CliPlayer& p) { return p.official() / "launcher_accounts.json"; },
       launcher_settings},
  };
}

// Whatever stands at a name the mode reads whole, it answers at once, in little memory, as
// it answers when the file is missing, and leaves what stands there as it was.
void expect_answer_as_without_each_file(const std::string& mode) {
  for (const FileTheModesRead& file : files_the_modes_read()) {
    for (const HostileFile& hostile : hostile_files()) {
      SCOPED_TRACE(file.name + " as " + hostile.name);
      CliPlayer player;
      player.settings() = file.settings;
      const fs::path path = file.path(player);
      const ProcessResult without = player.run({mode});
      std::error_code ignored;
      fs::remove(path, ignored);  // what the run may have written there
      fs::create_directories(path.parent_path());
      hostile.make(path);
      const std::string made = describe_entry(path);
      const ProcessResult result = player.run({mode}, std::chrono::seconds(60));
      ASSERT_FALSE(result.timed_out) << result;
      EXPECT_EQ(result.status.exit_code, without.status.exit_code) << result;
      EXPECT_EQ(result.out, without.out);
      EXPECT_EQ(result.err, without.err);
      EXPECT_EQ(describe_entry(path), made) << "never written over";
    }
  }
  EXPECT_LT(children_peak_memory_bytes(), 512ull << 20);
}

TEST(CliStatus, AnswersAsWithoutEachFileItReadsWhateverStandsThere) {
  expect_answer_as_without_each_file("--status");
}

TEST(CliDryRun, AnswersAsWithoutEachFileItReadsWhateverStandsThere) {
  expect_answer_as_without_each_file("--dry-run");
}

// A file the launcher would rewrite that is there but cannot be opened (modes 000) keeps
// every byte through --dry-run and --launch: only a missing file counts as empty.
TEST(CliLaunch, FilesThatCannotBeOpenedAreNeverWrittenOver) {
  struct Case {
    std::string name;
    std::function<fs::path(const CliPlayer&)> path;
    std::string content;
    bool runs = true;  // the mode gets as far as it does with every file readable
  };
  const json settings = {{"username", "Tester"}, {"java_path", VELKA_STAND_IN_GAME}};
  const std::vector<Case> cases = {
      // The defaults name no Java program, and there is no runtime.
      {"the settings file", [](const CliPlayer& p) { return p.data() / "vkclient.json"; },
       settings.dump(2), false},
      {"options.txt", [](const CliPlayer& p) { return p.data() / "options.txt"; },
       "key_key.jump:key.keyboard.space\nlang:de_de\nfullscreen:true\n"},
      {"sodium-extra-options.json",
       [](const CliPlayer& p) { return p.data() / "config" / "sodium-extra-options.json"; },
       R"({"detail_settings": {"stars": false}})"},
  };
  for (const std::string mode : {"--dry-run", "--launch"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(mode + ", " + c.name);
      CliPlayer player;
      player.env().set("VKCLIENT_SKIP_CHECK", "1");
      player.settings() = nullptr;
      write_file(player.data() / "vkclient.json", settings.dump(2));
      const fs::path path = c.path(player);
      write_file(path, c.content);
      fs::permissions(path, fs::perms::none);
      const ProcessResult result = player.run_bound_by_file_modes({mode});
      const LeftRunning game(number_after(result.out, "started pid "));
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_FALSE(result.timed_out) << result;
      if (c.runs) {
        EXPECT_EQ(result.status.exit_code, 0) << result;
      }
      EXPECT_EQ(read_file(path), c.content) << result;
    }
  }
}

// --launch ----------------------------------------------------------------------------------

TEST(CliLaunch, NotInstalledStopsBeforeAnythingStarts) {
  CliPlayer player;
  const ProcessResult result = player.run({"--launch"});
  EXPECT_EQ(result.status.exit_code, 3) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "not installed, run --install first\n");
  EXPECT_FALSE(fs::exists(player.record()));
  EXPECT_FALSE(fs::exists(player.logs() / "last-launch.txt"));
}

TEST(CliLaunch, ReturnsWhileTheGameRuns) {
  CliPlayer player;
  // Set to an empty value, the variable still skips the installed check.
  player.env().set("VKCLIENT_SKIP_CHECK", "");
  const ProcessResult result = player.run({"--launch"});
  const std::optional<pid_t> pid = number_after(result.out, "started pid ");
  const LeftRunning game(pid);
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  const fs::path log = player.logs() / "vkclient-latest.log";
  ASSERT_TRUE(matches(result.out, "started pid \\d+ in \\d+ ms, log " +
                                      std::regex_replace(log.string(), std::regex("[.]"), "\\.") +
                                      "\n"))
      << result.out;
  const std::optional<pid_t> spawn_ms = number_after(result.out, " in ");
  EXPECT_EQ(read_file(player.logs() / "last-launch.txt"),
            "pid " + std::to_string(*pid) + "\nspawn_ms " + std::to_string(*spawn_ms) + "\n");
  std::cout << "launch spawn time with the stand-in game: " << *spawn_ms << " ms\n";

  // The game was started without the hand-off and keeps running after the command.
  ASSERT_TRUE(wait_until([&] { return player.recorded("start pid=" + std::to_string(*pid)); }));
  EXPECT_TRUE(process_alive(*pid));
  EXPECT_FALSE(player.recorded("ready"));
  ASSERT_TRUE(
      wait_until([&] { return read_file(log).find("stand-in game output") != std::string::npos; }));
}

// The report is replaced whole, as the window writes it: a link planted at its name is
// replaced, and the file it points to keeps what it held.
TEST(CliLaunch, TheReportReplacesALinkAtItsNameWithoutWritingThroughIt) {
  CliPlayer player;
  player.env().set("VKCLIENT_SKIP_CHECK", "");
  const fs::path elsewhere = player.data() / "elsewhere.txt";
  write_file(elsewhere, "kept\n");
  fs::create_directories(player.logs());
  fs::create_symlink(elsewhere, player.logs() / "last-launch.txt");
  const ProcessResult result = player.run({"--launch"});
  const LeftRunning game(number_after(result.out, "started pid "));
  ASSERT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(read_file(elsewhere), "kept\n");
  EXPECT_FALSE(fs::is_symlink(player.logs() / "last-launch.txt"));
  EXPECT_EQ(read_file(player.logs() / "last-launch.txt").rfind("pid ", 0), 0u);
}

// The settings' Java path and extra options reach the game as they are, never through a
// shell.
TEST(CliLaunch, TheJavaPathAndExtraOptionsReachTheGameUnchanged) {
  CliPlayer player;
  player.env().set("VKCLIENT_SKIP_CHECK", "");
  const fs::path java = player.data() / "my java; $(touch shell-ran)" / "java";
  fs::create_directories(java.parent_path());
  fs::create_symlink(VELKA_STAND_IN_GAME, java);
  player.settings()["java_path"] = java.string();
  player.settings()["extra_jvm"] = "-Dvk.a=$(touch${IFS}shell-ran) -Dvk.b=;true|false";
  const ProcessResult result = player.run({"--launch"});
  const LeftRunning game(number_after(result.out, "started pid "));
  EXPECT_EQ(result.status.exit_code, 0) << result;
  ASSERT_TRUE(wait_until([&] { return player.recorded("arg -Dvk.b=;true|false"); }));
  EXPECT_TRUE(player.recorded("arg -Dvk.a=$(touch${IFS}shell-ran)"));
  EXPECT_FALSE(fs::exists(player.data() / "shell-ran"));
}

TEST(CliLaunch, AFailedRefreshIsReportedAndTheExpiredSignInStopsTheLaunch) {
  CliPlayer player;
  player.env().set("VKCLIENT_SKIP_CHECK", "1");
  player.settings()["account"] = "microsoft";
  write_file(player.data() / "account.json", json{{"name", "Tester"},
                                                  {"uuid", std::string(32, 'b')},
                                                  {"access_token", "old"},
                                                  {"expires_at", 1},
                                                  {"refresh_protected", "not base64!"}}
                                                 .dump(2));
  const ProcessResult result = player.run({"--launch"});
  EXPECT_EQ(result.status.exit_code, 2) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "microsoft refresh: the stored sign in could not be read, sign in again\n"
            "account: the Microsoft session expired, sign in again\n");
}

TEST(CliLaunch, AJavaProgramThatCannotRunIsASpawnFailure) {
  for (const std::string mode : {"--launch", "--handoff-test"}) {
    SCOPED_TRACE(mode);
    CliPlayer player;
    player.env().set("VKCLIENT_SKIP_CHECK", "");
    const fs::path not_a_program = player.data() / "java.txt";
    write_file(not_a_program, "not a program");
    player.settings()["java_path"] = not_a_program.string();
    const ProcessResult result = player.run({mode});
    EXPECT_EQ(result.status.exit_code, 2) << result;
    EXPECT_EQ(result.out, "");
    const std::string prefix = mode == "--launch" ? "launch" : "spawn";
    EXPECT_EQ(result.err, prefix + ": could not start Java: Permission denied\n");
  }
}

// --handoff-test ----------------------------------------------------------------------------

// The markers' contents, the game's clock in Unix milliseconds.
long long marker_time(const CliPlayer& player, const std::string& marker) {
  return std::stoll(read_file(player.data() / ".handoff" / marker));
}

TEST(CliHandoffTest, HoldsThenShowsTheGameAndWaitsForItsEnd) {
  struct Case {
    std::string hold;
    long long least_ms;  // the hold the game must at least have seen
  };
  for (const Case& test : {Case{"0", 0}, Case{"abc", 2000}, Case{"+1", 1000}}) {
    SCOPED_TRACE(test.hold);
    CliPlayer player;
    player.env().set("STAND_IN_PLAY_MS", "100");
    const ProcessResult result = player.run({"--handoff-test", test.hold});
    EXPECT_EQ(result.status.exit_code, 0) << result;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(matches(result.out,
                        "pid \\d+ spawned in \\d+ ms\n"
                        "ready after \\d+ ms \\(hidden\\)\n"
                        "shown \\d+ ms after LAUNCH\n"))
        << result.out;
    const std::string report = read_file(player.logs() / "handoff-test.txt");
    EXPECT_TRUE(matches(report, "ready_ms \\d+\nshow_ms \\d+\n")) << report;
    std::cout << "hand-off test with hold " << test.hold << ": " << report;
    EXPECT_GE(marker_time(player, "shown") - marker_time(player, "ready"), test.least_ms);
    // The command waited for the game's end.
    EXPECT_TRUE(player.recorded("exit 0"));
    EXPECT_TRUE(player.recorded("line show"));
  }
}

TEST(CliHandoffTest, AGameThatEndsWhileLoadingNeverBecomesReady) {
  struct Case {
    std::string variable;
    std::string value;
    std::string status;
  };
  for (const Case& test : {Case{"STAND_IN_EXIT_CODE", "3", "exit code: 3"},
                           Case{"STAND_IN_SIGNAL", "9", "signal: 9"}}) {
    SCOPED_TRACE(test.status);
    CliPlayer player;
    player.env().set("STAND_IN_SCENARIO", "crash_before_ready").set(test.variable, test.value);
    const ProcessResult result = player.run({"--handoff-test", "0"});
    EXPECT_EQ(result.status.exit_code, 4) << result;
    EXPECT_TRUE(matches(result.out, "pid \\d+ spawned in \\d+ ms\n")) << result.out;
    EXPECT_EQ(result.err, "game exited early: " + test.status + "\nnever became ready\n");
    EXPECT_FALSE(fs::exists(player.logs() / "handoff-test.txt"));
  }
}

// A game that closed its input cannot be handed over; one that ignores "show" is waited for
// the 30 seconds it has to show itself. Either is left running.
TEST(CliHandoffTest, AGameThatCannotBeShownIsReportedWithItsOwnCode) {
  struct Case {
    std::string scenario;
    int exit_code;
    std::string err;
  };
  for (const Case& test : {Case{"close_input_after_ready", 5, "handoff: Broken pipe\n"},
                           Case{"ignore_show", 6, "never shown\n"}}) {
    SCOPED_TRACE(test.scenario);
    CliPlayer player;
    player.env().set("STAND_IN_SCENARIO", test.scenario);
    const ProcessResult result = player.run({"--handoff-test", "0"});
    const LeftRunning game(number_after(result.out, "pid "));
    EXPECT_EQ(result.status.exit_code, test.exit_code) << result;
    EXPECT_TRUE(
        matches(result.out, "pid \\d+ spawned in \\d+ ms\nready after \\d+ ms \\(hidden\\)\n"))
        << result.out;
    EXPECT_EQ(result.err, test.err);
    EXPECT_FALSE(fs::exists(player.logs() / "handoff-test.txt"));
  }
}

// A game that takes `ready` but never reads its input cannot hold the command: the line,
// longer than any pipe holds, is given up on at the write's limit, and the game is left
// running as after any failed hand-off line.
TEST(CliHandoffTest, AGameThatNeverReadsItsInputFailsTheHandOffAtTheWritesLimit) {
  CliPlayer player;
  player.env().set("STAND_IN_SCENARIO", "never_reads_input").set("STAND_IN_LIMIT_MS", "300000");
  player.settings()["quick_join"] = std::string(1 << 20, 'a');
  const ProcessResult result = player.run({"--handoff-test", "0"}, std::chrono::seconds(90));
  const LeftRunning game(number_after(result.out, "pid "));
  EXPECT_FALSE(result.timed_out) << result;
  EXPECT_EQ(result.status.exit_code, 5) << result;
  EXPECT_TRUE(
      matches(result.out, "pid \\d+ spawned in \\d+ ms\nready after \\d+ ms \\(hidden\\)\n"))
      << result.out;
  EXPECT_TRUE(
      matches(result.err, "handoff: timed out after 1000 ms with \\d+ of 1048587 bytes written\n"))
      << result.err;
  EXPECT_FALSE(fs::exists(player.logs() / "handoff-test.txt"));
}

// Hand-off runs share the data folder's marker folder: while one uses it, another refuses
// before it touches a marker, so none reports another's game.
TEST(CliHandoffTest, ASecondRunRefusesWhileTheFirstHoldsTheMarkerFolder) {
  CliPlayer player;
  const fs::path gate = player.data().parent_path() / "gate-load";
  player.env().set("STAND_IN_LOAD_UNTIL", gate.string()).set("STAND_IN_PLAY_MS", "100");
  player.env().set("VKCLIENT_SKIP_CHECK", "");
  const std::unique_ptr<RunningProcess> first = player.start({"--handoff-test", "0"});
  ASSERT_TRUE(wait_until([&] { return player.recorded("stdin pipe"); })) << first->stderr_text();

  const std::string in_use = "the hand-off folder " + (player.data() / ".handoff").string() +
                             " is in use by another game start\n";
  const ProcessResult second = player.run({"--handoff-test", "0"});
  EXPECT_EQ(second.status.exit_code, 2) << second;
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "spawn: " + in_use);
  EXPECT_FALSE(fs::exists(player.data() / ".handoff" / "ready"));
  // A plain launch starts its game without a marker folder, so it goes ahead.
  const ProcessResult launched = player.run({"--launch"});
  EXPECT_EQ(launched.status.exit_code, 0) << launched;
  EXPECT_FALSE(fs::exists(player.data() / ".handoff" / "ready"));

  write_file(gate, "open");
  const std::optional<ExitStatus> ended = first->wait_for_exit(std::chrono::seconds(120));
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 0) << first->stderr_text();
  EXPECT_TRUE(matches(first->stdout_text(),
                      "pid \\d+ spawned in \\d+ ms\n"
                      "ready after \\d+ ms \\(hidden\\)\n"
                      "shown \\d+ ms after LAUNCH\n"))
      << first->stdout_text();
  const std::string record = read_file(player.record());
  EXPECT_EQ(count_occurrences(record, "start pid="), 2u)
      << "the hand-off's game and the plain launch's only: " << record;

  // Its end gave the folder back.
  const ProcessResult after = player.run({"--handoff-test", "0"});
  EXPECT_EQ(after.status.exit_code, 0) << after;
}

// The marker folder is held by the open lock file, not by a file's presence: a run that is
// killed gives it up, and its hidden game ends with its input.
TEST(CliHandoffTest, AKilledRunGivesTheMarkerFolderBack) {
  CliPlayer player;
  const fs::path gate = player.data().parent_path() / "gate-load";
  player.env().set("STAND_IN_LOAD_UNTIL", gate.string());
  const std::unique_ptr<RunningProcess> killed = player.start({"--handoff-test", "0"});
  ASSERT_TRUE(wait_until([&] { return player.recorded("stdin pipe"); })) << killed->stderr_text();
  ASSERT_EQ(::kill(killed->pid(), SIGKILL), 0);
  const std::optional<ExitStatus> ended = killed->wait_for_exit(std::chrono::seconds(60));
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->signal, SIGKILL);
  ASSERT_TRUE(wait_until([&] { return player.recorded("input ended"); }));

  write_file(gate, "open");
  player.env().set("STAND_IN_PLAY_MS", "100");
  const ProcessResult after = player.run({"--handoff-test", "0"});
  EXPECT_EQ(after.status.exit_code, 0) << after;
  EXPECT_EQ(after.err, "");
}

// --install and --verify --------------------------------------------------------------------

// The whole install with the real executable needs the services; here it fails at its
// first step, before any network, and says why. The success path runs in-process against
// a loopback fixture (tests/unit/main).
TEST(CliInstall, AFailedInstallSaysWhyWithExitCodeOne) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--install"}, std::vector<std::string>{"--install", "x", "--deep"},
        std::vector<std::string>{"--verify", "ignored"}}) {
    SCOPED_TRACE(args.front());
    CliPlayer player;
    const fs::path blocker = player.data().parent_path() / "blocker";
    write_file(blocker, "a file where the data folder's parent should be");
    player.env().set("VKCLIENT_HOME", (blocker / "data").string());
    const ProcessResult result = run_executable(args, player.env());
    EXPECT_EQ(result.status.exit_code, 1) << result;
    EXPECT_TRUE(matches(result.out, "( ?[^\n]* \\d+/\\d+ \\d+ KB\n)*")) << result.out;
    EXPECT_EQ(result.err,
              "install failed: create " + (blocker / "data").string() + ": Not a directory\n");
  }
}

// An `--install` held at its class-data step, the archive being missing: the runtime in
// place is a program that waits for the gate file, so the install holds the data folder
// until the test opens the gate.
class HeldInstall {
 public:
  explicit HeldInstall(CliPlayer& player) : gate_(player.data().parent_path() / "gate-archive") {
    const fs::path started = player.data().parent_path() / "archive-started";
    const fs::path java = player.data() / "runtime" / "jre" / "bin" / "java";
    write_file(java, "#!/bin/sh\n: > '" + started.string() + "'\nwhile [ ! -e '" + gate_.string() +
                         "' ]; do sleep 0.02; done\n");
    fs::permissions(java, fs::perms::owner_all, fs::perm_options::add);
    process_ = player.start({"--install"});
    held_ = wait_until([&] { return fs::exists(started); });
  }

  bool held() const { return held_; }
  RunningProcess& process() { return *process_; }
  void open_gate() const { write_file(gate_, "open"); }

 private:
  fs::path gate_;
  std::unique_ptr<RunningProcess> process_;
  bool held_ = false;
};

// Two installs of one data folder would write the same part files: while one runs, another
// refuses at once, and the first goes on to its own end.
TEST(CliInstall, ASecondInstallOfTheFolderRefusesWhileTheFirstGoesOn) {
  CliPlayer player;
  HeldInstall first(player);
  ASSERT_TRUE(first.held()) << first.process().stderr_text();

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--install", "--deep"}, std::vector<std::string>{"--verify"}}) {
    const ProcessResult second = player.run(args);
    EXPECT_EQ(second.status.exit_code, 1) << second;
    EXPECT_EQ(second.err, "install failed: the data folder " + player.data().string() +
                              " is being installed by another launcher window or command line\n");
  }
  EXPECT_TRUE(process_alive(first.process().pid()));

  first.open_gate();
  ASSERT_TRUE(first.process().wait_for_exit(std::chrono::seconds(120)).has_value());
  // It went on past the runtime to the network, which the test has not got.
  EXPECT_TRUE(first.process().stderr_text().starts_with("install failed: download failed: "))
      << first.process().stderr_text();
}

// The folder is held by the open lock file: an install that is killed lets it go.
TEST(CliInstall, AKilledInstallGivesTheFolderBack) {
  CliPlayer player;
  HeldInstall killed(player);
  ASSERT_TRUE(killed.held()) << killed.process().stderr_text();
  ASSERT_EQ(::kill(killed.process().pid(), SIGKILL), 0);
  ASSERT_TRUE(killed.process().wait_for_exit(std::chrono::seconds(60)).has_value());

  killed.open_gate();
  const ProcessResult after = player.run({"--install"});
  EXPECT_EQ(after.status.exit_code, 1) << after;
  EXPECT_TRUE(after.err.starts_with("install failed: download failed: ")) << after.err;
}

// Files the commands open -------------------------------------------------------------------

// A file a command opens to write or to lock, or a key it reads, and what the command
// answers when something other than a regular file stands at its name (`reason`).
struct FileTheCommandsOpen {
  std::string name;
  std::vector<std::string> args;
  std::function<fs::path(const CliPlayer&)> path;
  std::function<void(CliPlayer&)> prepare;
  int exit_code;
  std::function<std::string(const fs::path&, const std::string&)> error;
  bool refuses_links;  // a lock, which is never made through a link
};

// A stored Microsoft sign-in that has run out, so the launch unseals its refresh token.
void store_expired_sign_in(CliPlayer& player) {
  player.settings()["account"] = "microsoft";
  write_file(player.data() / "account.json", json{{"name", "Tester"},
                                                  {"uuid", std::string(32, 'b')},
                                                  {"access_token", "old"},
                                                  {"expires_at", 1},
                                                  {"refresh_protected", "AAAA"}}
                                                 .dump(2));
}

std::vector<FileTheCommandsOpen> files_the_commands_open() {
  const auto skip_check = [](CliPlayer& p) { p.env().set("VKCLIENT_SKIP_CHECK", ""); };
  return {
      {"install.lock",
       {"--install"},
       [](const CliPlayer& p) { return p.data() / "install.lock"; },
       [](CliPlayer&) {},
       1,
       [](const fs::path& path, const std::string& reason) {
         return "install failed: install lock " + path.string() + ": " + reason + "\n";
       },
       true},
      {".handoff/owner.lock",
       {"--handoff-test"},
       [](const CliPlayer& p) { return p.data() / ".handoff" / "owner.lock"; },
       [](CliPlayer&) {},
       2,
       [](const fs::path& path, const std::string& reason) {
         return "spawn: hand-off folder lock " + path.string() + ": " + reason + "\n";
       },
       true},
      {"the game's output file",
       {"--launch"},
       [](const CliPlayer& p) { return p.logs() / "vkclient-latest.log"; },
       skip_check,
       2,
       [](const fs::path& path, const std::string& reason) {
         return "launch: log file " + path.string() + ": " + reason + "\n";
       },
       false},
      {"the sealing key of the stored sign-in",
       {"--launch"},
       [](const CliPlayer& p) {
         // Below the XDG data folder the test's environment gives.
         return p.data().parent_path() / "home" / ".local" / "share" / "velka-client" / "seal.key";
       },
       [skip_check](CliPlayer& p) {
         skip_check(p);
         store_expired_sign_in(p);
       },
       2,
       [](const fs::path&, const std::string&) {
         return std::string(
             "microsoft refresh: the stored sign in could not be read, sign in again\n"
             "account: the Microsoft session expired, sign in again\n");
       },
       false},
  };
}

// A FIFO that no one opens from its other end would hold the command's open for ever: the
// command answers at once, and the FIFO stays.
TEST(CliFiles, AFifoAtAFileACommandOpensIsAnsweredAtOnce) {
  for (const FileTheCommandsOpen& file : files_the_commands_open()) {
    SCOPED_TRACE(file.name);
    CliPlayer player;
    file.prepare(player);
    const fs::path path = file.path(player);
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult result = player.run(file.args, std::chrono::seconds(60));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(result.timed_out) << result;
    if (result.timed_out) continue;  // the other files are still tried
    std::cout << file.name << " as a FIFO answered in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
    EXPECT_EQ(result.status.exit_code, file.exit_code) << result;
    EXPECT_EQ(result.err, file.error(path, "not a regular file"));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
  }
}

// A lock is never taken through a link: a link at its name, leading out of the data folder,
// is refused, and nothing is made where it leads.
TEST(CliFiles, ALinkAtALockIsRefusedAndNothingIsMadeWhereItLeads) {
  for (const FileTheCommandsOpen& file : files_the_commands_open()) {
    if (!file.refuses_links) continue;
    SCOPED_TRACE(file.name);
    CliPlayer player;
    file.prepare(player);
    const fs::path path = file.path(player);
    const fs::path target = player.data().parent_path() / "outside" / "planted.lock";
    fs::create_directories(path.parent_path());
    fs::create_directories(target.parent_path());
    fs::create_symlink(target, path);
    const ProcessResult result = player.run(file.args, std::chrono::seconds(60));
    ASSERT_FALSE(result.timed_out) << result;
    EXPECT_EQ(result.status.exit_code, file.exit_code) << result;
    EXPECT_EQ(result.err, file.error(path, "a symbolic link, which is not followed"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    EXPECT_TRUE(fs::is_symlink(path));
  }
}

// Whatever stands at the asset index's name, --install and --verify read it in little
// memory without waiting on it, answer as they do without it, and leave it as it was.
TEST(CliFiles, TheInstallAnswersAsWithoutTheAssetIndexWhateverStandsThere) {
  for (const std::string mode : {"--install", "--verify"}) {
    for (const HostileFile& hostile : hostile_files()) {
      SCOPED_TRACE(mode + " with " + hostile.name);
      CliPlayer player;
      const fs::path index = asset_index_path(DataLayout(player.data()));
      const ProcessResult without = player.run({mode}, std::chrono::seconds(60));
      ASSERT_FALSE(without.timed_out) << without;
      std::error_code ignored;
      fs::remove(index, ignored);
      fs::create_directories(index.parent_path());
      hostile.make(index);
      const std::string made = describe_entry(index);
      const ProcessResult result = player.run({mode}, std::chrono::seconds(60));
      EXPECT_FALSE(result.timed_out) << result;
      if (result.timed_out) continue;  // the other files are still tried
      EXPECT_EQ(result.status.exit_code, without.status.exit_code) << result;
      EXPECT_EQ(result.err, without.err);
      EXPECT_EQ(describe_entry(index), made) << "never written over";
    }
  }
  EXPECT_LT(children_peak_memory_bytes(), 512ull << 20);
}

// --login -----------------------------------------------------------------------------------

TEST(CliLogin, WithoutADisplayTheSignInFailsCleanly) {
  CliPlayer player;
  const ProcessResult result = player.run({"--login"});
  EXPECT_EQ(result.status.exit_code, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(matches(result.err, "login: [^\n]+\n")) << result.err;
  // The settings are left as they were.
  EXPECT_EQ(json::parse(read_file(player.data() / "vkclient.json")), player.settings());
}

// --import-accounts -------------------------------------------------------------------------

void add_switcher_accounts(const fs::path& game_dir, const std::string& content) {
  write_file(game_dir / kSwitcherFolder / ".hidden" / "accounts.dat", content);
}

TEST(CliImportAccounts, EachOutcomeIsPrintedInItsDebugForm) {
  CliPlayer player;
  EXPECT_EQ(player.run({"--import-accounts"}).out, "NothingFound\n");

  add_switcher_accounts(player.official(), "official");
  ProcessResult result = player.run({"--import-accounts"});
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(result.out, "Imported(\"Minecraft Launcher\")\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(read_file(player.data() / kSwitcherFolder / ".hidden" / "accounts.dat"), "official");

  // Accounts are there now: they are replaced only when asked.
  add_switcher_accounts(player.official(), "newer");
  result = player.run({"--import-accounts"});
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(result.out, "WouldReplace(\"Minecraft Launcher\")\n");
  EXPECT_EQ(read_file(player.data() / kSwitcherFolder / ".hidden" / "accounts.dat"), "official");

  result = player.run({"--import-accounts", "x", "--replace"});
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(result.out, "Imported(\"Minecraft Launcher\")\n");
  EXPECT_EQ(read_file(player.data() / kSwitcherFolder / ".hidden" / "accounts.dat"), "newer");
}

TEST(CliImportAccounts, AnImportErrorExitsWithOne) {
  CliPlayer player;
  add_switcher_accounts(player.official(), "official");
  // The data folder is a file: nothing can be copied into it.
  write_file(player.data(), "not a folder");
  const ProcessResult result = player.run({"--import-accounts"});
  EXPECT_EQ(result.status.exit_code, 1) << result;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(matches(result.err, "import: [^\n]+\n")) << result.err;
}

}  // namespace
}  // namespace velka::test
