/*
 * Tests the import of a switcher's accounts folder (kAccounts) from the official launcher folder
 * or a Modrinth App profile into the data folder. Player builds the three folders inside one
 * temporary folder, with a fixed clock, and import() turns the outcome into debug_text, or "error:
 * " plus the message. The source is chosen by the newest modification time among entries under
 * each candidate's hidden folder. The copy goes through a staging folder, existing accounts are
 * moved to backups named after the clock, and a failed copy leaves every folder as it was. Further
 * tests cover the settings copy, label escaping, dir_has_files, newest_mtime, copy_dir_recursive
 * and switcher_import_context. Link cases are skipped where links cannot be made.
 */
#include "accounts/switcher_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "harness/file_times.h"
#include "harness/links.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "util/path_text.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;

// The folder name looked for in each source and written into the data folder. The staging and
// backup names are built from it.
constexpr const char* kAccounts = "_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE";
// A fixed clock value, so backup names are predictable: with this value the first backup ends in
// "_backup_1700000000".
constexpr std::int64_t kNow = 1700000000;

// Creates missing parents first, so cases can write deep paths in one call.
void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every entry below `root` (links not followed): files with their content, folders as "/",
// links as "-> target".
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  // Uses symlink_status so that a missing root gives an empty map, letting "nothing there" compare
  // equal.
  if (!fs::exists(fs::symlink_status(root))) return entries;
  // The iterator does not descend into folder links by default, so a link appears once as a "->"
  // entry and its target is not walked.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto name = entry.path().lexically_relative(root).string();
    // Checked before is_directory, which follows links and would report a folder link as a folder.
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "/";
    } else {
      entries[name] = read_file(entry.path());
    }
  }
  return entries;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted because the order of directory entries is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

// Whole seconds: the Windows build's standard library reads times to the second.
const fs::file_time_type kOld =
    std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now()) - hours(1000);

// A game folder whose switcher folder holds one account file, all written at `time`.
void add_accounts(const fs::path& game_dir, const std::string& content,
                  fs::file_time_type time = kOld) {
  // Only entries under ".hidden" count as accounts. The readme outside it shows that other content
  // of the folder is ignored.
  const auto hidden = game_dir / kAccounts / ".hidden";
  write_file(hidden / "accounts.dat", content);
  write_file(game_dir / kAccounts / "readme.txt", "do not share");
  // The times are set after every write, and the file before its folder, because writing into a
  // folder updates that folder's own time.
  test::set_last_write_time(hidden / "accounts.dat", time);
  test::set_last_write_time(hidden, time);
}

// The folders of one player: the data folder, the official launcher's folder and the
// Modrinth App's base folder, all in a temporary folder.
struct Player {
  test::TempDir temp;
  // Mutable per test: the backup-name tests change it before importing.
  std::int64_t now = kNow;

  fs::path data() const { return temp.path() / "data"; }
  fs::path official() const { return temp.path() / "appdata" / ".minecraft"; }
  fs::path share() const { return temp.path() / "share"; }
  fs::path profile(const std::string& app, const std::string& name) const {
    return share() / app / "profiles" / name;
  }
  fs::path destination() const { return data() / kAccounts; }
  fs::path staging() const { return data() / (std::string(kAccounts) + "_importing"); }
  fs::path backup(const std::string& suffix) const {
    return data() / (std::string(kAccounts) + "_backup_" + suffix);
  }

  SwitcherImportContext context() const {
    // The clock lambda captures this, so the Player must outlive every use of the context.
    return {data(), official(), share(), [this] { return now; }};
  }
  std::string import(bool replace) const {
    const auto outcome = import_switcher_accounts(replace, context());
    return outcome ? debug_text(*outcome) : "error: " + outcome.error();
  }
};

TEST(SwitcherImport, PicksTheNewestSourceWithAccounts) {
  struct Case {
    std::string name;
    std::function<void(const Player&)> arrange;
    std::string expected;
    bool makes_links = false;
  };
  // Every case starts from a fresh Player. The expected text names the chosen source, or reports
  // NothingFound.
  const std::vector<Case> cases = {
      {"no source folder at all", [](const Player&) {}, "NothingFound"},
      {"source folders without accounts",
       [](const Player& p) {
         // Only empty folders sit inside ".hidden", the one file lies outside it, and the profile
         // has no accounts folder at all, so there is nothing to import.
         fs::create_directories(p.official() / kAccounts / ".hidden" / "empty" / "deeper");
         write_file(p.official() / kAccounts / "not-hidden.dat", "x");
         fs::create_directories(p.profile("ModrinthApp", "Plain"));
       },
       "NothingFound"},
      {"official launcher only", [](const Player& p) { add_accounts(p.official(), "official"); },
       "Imported(\"Minecraft Launcher\")"},
      {"account file deep inside the hidden folder",
       [](const Player& p) {
         // A regular file at any depth under ".hidden" counts.
         write_file(p.official() / kAccounts / ".hidden" / "a" / "b" / "acc.dat", "deep");
       },
       "Imported(\"Minecraft Launcher\")"},
      {"profile written later wins",
       [](const Player& p) {
         add_accounts(p.official(), "official");
         // The profile's accounts are one hour newer, so they beat the official launcher's.
         add_accounts(p.profile("ModrinthApp", "Fabulous"), "modrinth", kOld + hours(1));
       },
       "Imported(\"Modrinth (Fabulous)\")"},
      {"equal times keep the official launcher",
       [](const Player& p) {
         // On equal times the official launcher is kept, so ties do not go to a profile.
         add_accounts(p.official(), "official");
         add_accounts(p.profile("ModrinthApp", "Fabulous"), "modrinth");
       },
       "Imported(\"Minecraft Launcher\")"},
      {"older app's profile written last wins",
       [](const Player& p) {
         // Profiles under both app folder names are searched, and only the time decides between
         // them.
         add_accounts(p.profile("ModrinthApp", "New"), "new");
         add_accounts(p.profile("com.modrinth.theseus", "Old App"), "old", kOld + hours(2));
       },
       "Imported(\"Modrinth (Old App)\")"},
      {"an entry written later inside the hidden folder counts",
       [](const Player& p) {
         // The official accounts are an hour newer than the profile's folder. The profile still
         // wins because one entry inside it is three hours newer.
         add_accounts(p.official(), "official", kOld + hours(1));
         add_accounts(p.profile("ModrinthApp", "Fabulous"), "modrinth");
         const auto late = p.profile("ModrinthApp", "Fabulous") / kAccounts / ".hidden" / "x";
         write_file(late, "late");
         test::set_last_write_time(late, kOld + hours(3));
         // Resetting the parent folder's time after the write leaves only the entry's own time to
         // make the difference.
         test::set_last_write_time(late.parent_path(), kOld);
       },
       "Imported(\"Modrinth (Fabulous)\")"},
      {"a profile entry that is a file drops out",
       [](const Player& p) { write_file(p.profile("ModrinthApp", "stray.txt"), "x"); },
       "NothingFound"},
      {"a link to an account file counts",
       [](const Player& p) {
         // The link's target lies outside the accounts folder, yet a link to a regular file still
         // counts as an account file.
         write_file(p.temp.path() / "elsewhere.dat", "x");
         fs::create_directories(p.official() / kAccounts / ".hidden");
         test::make_link(p.temp.path() / "elsewhere.dat",
                         p.official() / kAccounts / ".hidden" / "acc.dat");
       },
       "Imported(\"Minecraft Launcher\")", true},
      {"a link cycle alone has no accounts and ends the search",
       [](const Player& p) {
         const auto hidden = p.official() / kAccounts / ".hidden";
         fs::create_directories(hidden);
         // A link to ".hidden" itself and a relative link to its parent give no regular file. The
         // search must end with NothingFound rather than loop.
         test::make_folder_link(hidden, hidden / "loop");
         test::make_folder_link("..", hidden / "up");
       },
       "NothingFound", true},
      {"a dangling link is no account",
       [](const Player& p) {
         const auto hidden = p.official() / kAccounts / ".hidden";
         fs::create_directories(hidden);
         // A link to nothing is not an account file.
         test::make_link(p.temp.path() / "missing", hidden / "gone.dat");
       },
       "NothingFound", true},
  };
  for (const auto& c : cases) {
    // Link cases are skipped when case_needs_missing_links reports that links cannot be made here.
    if (c.makes_links && test::case_needs_missing_links(c.name)) continue;
    Player player;
    c.arrange(player);
    EXPECT_EQ(player.import(false), c.expected) << c.name;
  }
}

TEST(SwitcherImport, ProfileNamesThatAreNotUtf8AreShownWithReplacementCharacters) {
  VELKA_SKIP_WHEN(test::ill_formed_names_unavailable_reason());
  Player player;
  // The profile name holds one ill-formed unit before a space and a non-ASCII character. The label
  // must show U+FFFD for that unit alone and keep the rest.
  add_accounts(player.share() / "ModrinthApp" / "profiles" /
                   test::path_with_ill_formed_unit("caf", " \xF0\x9F\x8E\xAE"),
               "modrinth");
  const auto outcome = import_switcher_accounts(false, player.context());
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  ASSERT_TRUE(std::holds_alternative<Imported>(*outcome));
  EXPECT_EQ(std::get<Imported>(*outcome).label, "Modrinth (caf\uFFFD \U0001F3AE)");
}

TEST(SwitcherImport, DataFolderIsNeverImportedIntoItself) {
  VELKA_SKIP_WITHOUT_LINKS();
  Player player;
  add_accounts(player.official(), "official");
  fs::create_directories(player.temp.path() / "links");
  const auto link = player.temp.path() / "links" / "home";
  test::make_folder_link(player.official(), link);
  auto context = player.context();
  // The data folder is a link to the official folder, so the official source is the destination
  // itself. It is not imported even with replace set.
  context.data_dir = link;
  const auto outcome = import_switcher_accounts(true, context);
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(debug_text(*outcome), "NothingFound");

  // Another source is still taken, into the data folder that is the official one.
  add_accounts(player.profile("ModrinthApp", "Other"), "modrinth");
  const auto second = import_switcher_accounts(true, context);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(debug_text(*second), "Imported(\"Modrinth (Other)\")");
  EXPECT_EQ(read_file(player.official() / kAccounts / ".hidden" / "accounts.dat"), "modrinth");
}

TEST(SwitcherImport, ImportCopiesTheWholeAccountsFolder) {
  Player player;
  add_accounts(player.official(), "official");
  // Owner-only modes on the source show that the copy keeps each entry's modes.
  fs::permissions(player.official() / kAccounts / ".hidden", fs::perms::owner_all);
  fs::permissions(player.official() / kAccounts / ".hidden" / "accounts.dat",
                  fs::perms::owner_read | fs::perms::owner_write);
  // A staging folder left from an earlier run is replaced. The snapshot comparison shows stale.dat
  // is not carried over, and the staging folder is gone afterwards.
  write_file(player.staging() / "stale.dat", "left from an earlier run");

  EXPECT_EQ(player.import(false), "Imported(\"Minecraft Launcher\")");
  EXPECT_EQ(snapshot(player.destination()), snapshot(player.official() / kAccounts));
  EXPECT_FALSE(fs::exists(player.staging()));
  // The mode checks are skipped where POSIX modes are not available.
  if (test::case_left_out("the copy's modes", test::posix_modes_unavailable_reason())) return;
  EXPECT_EQ(fs::status(player.destination() / ".hidden").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(player.destination() / ".hidden" / "accounts.dat").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(SwitcherImport, AccountsAlreadyThereAreOnlyReplacedWhenAsked) {
  Player player;
  add_accounts(player.official(), "official");
  add_accounts(player.data(), "mine");
  const auto before = snapshot(player.data());

  // Without replace, existing accounts give WouldReplace and nothing in the data folder changes.
  EXPECT_EQ(player.import(false), "WouldReplace(\"Minecraft Launcher\")");
  EXPECT_EQ(snapshot(player.data()), before);
}

TEST(SwitcherImport, ReplacingMovesTheOldAccountsToABackup) {
  Player player;
  add_accounts(player.official(), "official");
  add_accounts(player.data(), "first");

  // The old accounts move to a backup named after the clock, 1700000000.
  EXPECT_EQ(player.import(true), "Imported(\"Minecraft Launcher\")");
  EXPECT_EQ(read_file(player.destination() / ".hidden" / "accounts.dat"), "official");
  EXPECT_EQ(read_file(player.backup("1700000000") / ".hidden" / "accounts.dat"), "first");

  // Further imports within the same second take the next free name.
  write_file(player.destination() / ".hidden" / "accounts.dat", "second");
  // The same clock second is taken, so the name gets "_1", then "_2".
  EXPECT_EQ(player.import(true), "Imported(\"Minecraft Launcher\")");
  EXPECT_EQ(read_file(player.backup("1700000000_1") / ".hidden" / "accounts.dat"), "second");
  write_file(player.destination() / ".hidden" / "accounts.dat", "third");
  EXPECT_EQ(player.import(true), "Imported(\"Minecraft Launcher\")");
  EXPECT_EQ(read_file(player.backup("1700000000_2") / ".hidden" / "accounts.dat"), "third");

  // The data folder holds only the accounts and the three backups, with no staging folder left
  // behind.
  EXPECT_EQ(names_in(player.data()),
            (std::vector<std::string>{kAccounts, std::string(kAccounts) + "_backup_1700000000",
                                      std::string(kAccounts) + "_backup_1700000000_1",
                                      std::string(kAccounts) + "_backup_1700000000_2"}));
}

TEST(SwitcherImport, BackupNameUsesZeroSecondsBefore1970) {
  Player player;
  // A negative clock is shown as "0" in the backup name rather than as a negative number.
  player.now = -42;
  add_accounts(player.official(), "official");
  add_accounts(player.data(), "mine");
  EXPECT_EQ(player.import(true), "Imported(\"Minecraft Launcher\")");
  EXPECT_EQ(read_file(player.backup("0") / ".hidden" / "accounts.dat"), "mine");
}

TEST(SwitcherImport, DestinationWithoutAccountsIsClearedNotBackedUp) {
  struct Leftover {
    std::string name;
    std::function<void(const Player&)> arrange;
    bool makes_links = false;
  };
  // Each leftover has no regular file under the destination, so it is removed rather than backed
  // up, and the import succeeds even without replace.
  const std::vector<Leftover> leftovers = {
      {"empty hidden folder",
       [](const Player& p) {
         fs::create_directories(p.destination() / ".hidden" / "empty");
         write_file(p.destination() / "notes.txt", "no accounts");
       }},
      {"a plain file by that name", [](const Player& p) { write_file(p.destination(), "x"); }},
      {"a dangling link by that name",
       [](const Player& p) {
         fs::create_directories(p.data());
         test::make_link(p.temp.path() / "missing", p.destination());
       },
       true},
  };
  for (const auto& [name, arrange, makes_links] : leftovers) {
    if (makes_links && test::case_needs_missing_links(name)) continue;
    Player player;
    add_accounts(player.official(), "official");
    arrange(player);
    EXPECT_EQ(player.import(false), "Imported(\"Minecraft Launcher\")") << name;
    EXPECT_EQ(snapshot(player.destination()), snapshot(player.official() / kAccounts)) << name;
    // Only the accounts folder remains, so no backup was made.
    EXPECT_EQ(names_in(player.data()), std::vector<std::string>{kAccounts}) << name;
  }
}

// The error names the entry that could not be copied.
TEST(SwitcherImport, FailedCopyLeavesNoStagingAndTheOldAccounts) {
  VELKA_SKIP_WITHOUT_LINKS();
  // Builds each expected reason from the platform's own text for the error code, so the strings
  // match wherever the tests run.
  const auto message = [](std::errc code) { return std::make_error_code(code).message(); };
  struct Case {
    std::string name;
    std::function<void(const fs::path& hidden)> spoil;
    std::function<std::string(const fs::path& hidden, const fs::path& staged)> error;
  };
  const std::vector<Case> cases = {
      {"dangling link",
       [](const fs::path& hidden) { test::make_link(hidden / "nowhere", hidden / "zz"); },
       [&](const fs::path& hidden, const fs::path& staged) {
         // A dangling link fails when it is copied, and the error names both the source entry and
         // its staged path.
         return path_text(hidden / "zz") + " to " + path_text(staged / "zz") + ": " +
                message(std::errc::no_such_file_or_directory);
       }},
      {"link to itself",
       [](const fs::path& hidden) { test::make_link(hidden / "self", hidden / "self"); },
       [](const fs::path& hidden, const fs::path&) {
         // A link to itself is reported as unreadable, naming only the source entry.
         return path_text(hidden / "self") + ": cannot be read";
       }},
      {"link cycle through a parent folder",
       [](const fs::path& hidden) { test::make_folder_link("..", hidden / "up"); },
       [&](const fs::path& hidden, const fs::path&) {
         // The link back to the parent folder fails with is_a_directory instead of being walked
         // into.
         return path_text(hidden / "up") + ": " + message(std::errc::is_a_directory);
       }},
  };
  for (const auto& c : cases) {
    Player player;
    add_accounts(player.official(), "official");
    // An extra file in a sub-folder means the copy has already written entries before it reaches
    // the spoiled one.
    write_file(player.official() / kAccounts / ".hidden" / "more" / "b.dat", "b");
    const fs::path hidden = player.official() / kAccounts / ".hidden";
    c.spoil(hidden);
    // The data folder holds accounts and replace is set, so a failure after any step would show up
    // as a changed data folder.
    add_accounts(player.data(), "mine");
    const auto before = snapshot(player.data());
    const auto outside = snapshot(player.temp.path());

    // Where the copy of ".hidden" was going inside the staging folder. Errors name paths here.
    const fs::path staged = player.data() / (std::string(kAccounts) + "_importing") / ".hidden";
    EXPECT_EQ(player.import(true),
              "error: copy from Minecraft Launcher: " + c.error(hidden, staged))
        << c.name;
    // After the failure the data folder is as before, with no staging folder and no backup.
    EXPECT_EQ(snapshot(player.data()), before) << c.name;
    // Nothing outside the data folder was written either, including through the spoiled links.
    EXPECT_EQ(snapshot(player.temp.path()), outside) << c.name;
  }
}

TEST(SwitcherImport, SwitcherSettingsAreCopiedOnlyWhenTheDataFolderHasNone) {
  struct Case {
    std::string name;
    std::function<void(const Player&)> arrange;
    std::map<std::string, std::string> expected_config;
    bool makes_links = false;
  };
  // The source settings live in the official folder's config folder, as config/ias.json.
  const auto source_settings = [](const Player& p) {
    write_file(p.official() / "config" / "ias.json", R"({"from":"official"})");
  };
  // The settings are copied only when the data folder's config has no entry by that name. Any
  // entry blocks the copy, even an empty file or a dangling link.
  const std::vector<Case> cases = {
      {"copied into a new config folder",
       source_settings,
       {{"ias.json", R"({"from":"official"})"}}},
      {"an existing one is kept",
       [&](const Player& p) {
         source_settings(p);
         write_file(p.data() / "config" / "ias.json", R"({"mine":true})");
       },
       {{"ias.json", R"({"mine":true})"}}},
      {"an existing empty one is kept",
       [&](const Player& p) {
         source_settings(p);
         write_file(p.data() / "config" / "ias.json", "");
       },
       {{"ias.json", ""}}},
      {"a dangling link by that name is kept",
       [&](const Player& p) {
         source_settings(p);
         fs::create_directories(p.data() / "config");
         // The relative target would resolve to data/target.json, which the check after the import
         // must find absent.
         test::make_link("../target.json", p.data() / "config" / "ias.json");
       },
       {{"ias.json", "-> ../target.json"}},
       true},
      {"a source folder by that name is no settings file",
       [](const Player& p) { fs::create_directories(p.official() / "config" / "ias.json"); },
       {}},
      {"no source settings", [](const Player&) {}, {}},
  };
  for (const auto& c : cases) {
    if (c.makes_links && test::case_needs_missing_links(c.name)) continue;
    Player player;
    add_accounts(player.official(), "official");
    c.arrange(player);
    EXPECT_EQ(player.import(false), "Imported(\"Minecraft Launcher\")") << c.name;
    EXPECT_EQ(snapshot(player.data() / "config"), c.expected_config) << c.name;
    EXPECT_FALSE(fs::exists(player.data() / "target.json")) << c.name;
  }
}

TEST(SwitcherImport, DebugTextQuotesAndEscapesTheLabel) {
  const std::vector<std::pair<ImportOutcome, std::string>> cases = {
      {NothingFound{}, "NothingFound"},
      {Imported{"Minecraft Launcher"}, R"(Imported("Minecraft Launcher"))"},
      {WouldReplace{"Modrinth (A)"}, R"#(WouldReplace("Modrinth (A)"))#"},
      {Imported{"say \"hi\" \\ bye"}, R"(Imported("say \"hi\" \\ bye"))"},
      {Imported{"tab\there\nline\rret"}, R"(Imported("tab\there\nline\rret"))"},
      {Imported{std::string("nul\0end", 7)}, R"(Imported("nul\0end"))"},
      {Imported{"esc\x1b del\x7f"}, R"(Imported("esc\u{1b} del\u{7f}"))"},
      {Imported{"it's"}, R"(Imported("it's"))"},
      {Imported{"e\u0301 nb\u00A0sp zw\u200Bsp"},
       R"(Imported("e\u{301} nb\u{a0}sp zw\u{200b}sp"))"},
      {Imported{"\u041F\u0440\u043E\u0444\u0438\u043B\u044C \U0001F3AE \uFFFD"},
       "Imported(\"\u041F\u0440\u043E\u0444\u0438\u043B\u044C \U0001F3AE \uFFFD\")"},
      {Imported{"private\uE000 bom\uFEFF"}, R"(Imported("private\u{e000} bom\u{feff}"))"},
      {WouldReplace{"bad\xFF\xC3("}, "WouldReplace(\"bad\uFFFD\uFFFD(\")"},
  };
  for (const auto& [outcome, expected] : cases) {
    EXPECT_EQ(debug_text(outcome), expected);
  }
}

TEST(DirHasFiles, FindsRegularFilesAtAnyDepthWithoutFollowingFolderLinks) {
  struct Case {
    std::string name;
    std::function<void(const fs::path& root, const fs::path& folder)> arrange;
    bool expected;
    bool makes_links = false;
  };
  // Only regular files count. A link to a file counts, but links to folders are never descended.
  const std::vector<Case> cases = {
      {"missing folder", [](const fs::path&, const fs::path&) {}, false},
      {"empty folder", [](const fs::path&, const fs::path& f) { fs::create_directories(f); },
       false},
      {"only empty sub-folders",
       [](const fs::path&, const fs::path& f) { fs::create_directories(f / "a" / "b"); }, false},
      {"file deep down",
       [](const fs::path&, const fs::path& f) { write_file(f / "a" / "b" / "c", "x"); }, true},
      {"link to a file",
       [](const fs::path& root, const fs::path& f) {
         write_file(root / "file", "x");
         fs::create_directories(f);
         test::make_link(root / "file", f / "link");
       },
       true, true},
      {"link to a folder with files is not searched",
       [](const fs::path& root, const fs::path& f) {
         write_file(root / "other" / "file", "x");
         fs::create_directories(f);
         // The folder behind the link holds a file, but the link itself is not searched, so the
         // answer is false.
         test::make_folder_link(root / "other", f / "link");
       },
       false, true},
      {"link cycles",
       [](const fs::path&, const fs::path& f) {
         // A folder link back to the root and two file links naming each other give no regular
         // file, and the search must still end.
         fs::create_directories(f / "sub");
         test::make_folder_link(f, f / "sub" / "back");
         test::make_link(f / "a", f / "b");
         test::make_link(f / "b", f / "a");
       },
       false, true},
      {"the folder itself is a file",
       [](const fs::path&, const fs::path& f) { write_file(f, "x"); }, false},
  };
  for (const auto& c : cases) {
    if (c.makes_links && test::case_needs_missing_links(c.name)) continue;
    test::TempDir temp;
    const auto folder = temp.path() / "folder";
    c.arrange(temp.path(), folder);
    EXPECT_EQ(dir_has_files(folder), c.expected) << c.name;
  }
}

TEST(NewestMtime, TakesTheNewestReadableEntry) {
  test::TempDir temp;
  const auto start = kOld;
  // A missing folder leaves the start value unchanged.
  EXPECT_EQ(newest_mtime(start, temp.path() / "missing"), start);
  write_file(temp.path() / "a", "x");
  write_file(temp.path() / "b", "x");
  test::set_last_write_time(temp.path() / "a", kOld - hours(1));
  test::set_last_write_time(temp.path() / "b", kOld + hours(5));
  // The dangling link is made only where links can be, to show that an unreadable entry is skipped
  // rather than failing.
  if (!test::case_needs_missing_links("a dangling link among the entries")) {
    test::make_link(temp.path() / "nowhere", temp.path() / "dangling");
  }
  // The result is the newest entry time, or the start value when that is newer.
  EXPECT_EQ(newest_mtime(start, temp.path()), kOld + hours(5));
  EXPECT_EQ(newest_mtime(kOld + hours(9), temp.path()), kOld + hours(9));
}

TEST(CopyDirRecursive, NeverWritesThroughALinkAtTheTarget) {
  VELKA_SKIP_WITHOUT_LINKS();
  test::TempDir temp;
  const auto source = temp.path() / "source";
  const auto target = temp.path() / "target";
  const auto outside = temp.path() / "outside";
  write_file(source / "f", "new");
  write_file(source / "sub" / "g", "new");
  write_file(outside / "f", "outside");
  write_file(outside / "dir" / "g", "outside");
  fs::create_directories(target);
  // The target already holds a link at the name the copy will write.
  test::make_link(outside / "f", target / "f");

  // The copy replaces the link with a regular file and leaves the link's target alone.
  ASSERT_TRUE(copy_dir_recursive(source, target).ok());
  EXPECT_FALSE(fs::is_symlink(target / "f"));
  EXPECT_EQ(read_file(target / "f"), "new");
  EXPECT_EQ(read_file(outside / "f"), "outside");

  fs::remove_all(target / "sub");
  // A folder link where the copy needs a folder makes the copy fail with not_a_directory rather
  // than write through it.
  test::make_folder_link(outside / "dir", target / "sub");
  const auto copied = copy_dir_recursive(source, target);
  ASSERT_FALSE(copied.ok());
  EXPECT_EQ(copied.error(), path_text(target / "sub") + ": " +
                                std::make_error_code(std::errc::not_a_directory).message());
  EXPECT_EQ(read_file(outside / "dir" / "g"), "outside");
  // The outside folder still holds exactly f, dir and dir/g.
  EXPECT_EQ(snapshot(outside).size(), 3u);
}

TEST(CopyDirRecursive, CopiesLinksAsTheFilesTheyName) {
  VELKA_SKIP_WITHOUT_LINKS();
  test::TempDir temp;
  const auto source = temp.path() / "source";
  write_file(temp.path() / "named.dat", "through the link");
  write_file(source / "a" / "b" / "c.dat", "deep");
  // A source link is copied as a regular file holding its target's content.
  test::make_link(temp.path() / "named.dat", source / "link.dat");

  // The target's missing parent folders are created by the copy.
  ASSERT_TRUE(copy_dir_recursive(source, temp.path() / "new" / "parents" / "target").ok());
  EXPECT_EQ(
      snapshot(temp.path() / "new" / "parents" / "target"),
      (std::map<std::string, std::string>{
          {"a", "/"}, {"a/b", "/"}, {"a/b/c.dat", "deep"}, {"link.dat", "through the link"}}));
}

TEST(SwitcherImportContext, FindsTheSourceFoldersInTheEnvironment) {
  test::TempDir temp;
  const auto home = temp.path() / "home";
  const auto appdata = temp.path() / "appdata";
  fs::create_directories(home / ".minecraft");
  fs::create_directories(appdata / ".minecraft");
  struct Folders {
    std::optional<fs::path> official;
    std::optional<fs::path> modrinth_base;
  };
  // Linux looks in the home folder and the XDG data folder; Windows in APPDATA alone.
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    Folders on_linux;
    Folders on_windows;
  };
  const Folders none{std::nullopt, std::nullopt};
  // The official folder is reported only where .minecraft exists. On Linux, APPDATA is preferred
  // to HOME for it. An XDG_DATA_HOME that is absolute and non-empty is used as the Modrinth base;
  // otherwise HOME/.local/share is used. Windows uses APPDATA alone for both.
  const std::vector<Case> cases = {
      {"nothing set", {}, none, none},
      {"home only", {{"HOME", home.string()}}, {home / ".minecraft", home / ".local/share"}, none},
      {"appdata only",
       {{"APPDATA", appdata.string()}},
       {appdata / ".minecraft", std::nullopt},
       {appdata / ".minecraft", appdata}},
      {"appdata first",
       {{"HOME", home.string()}, {"APPDATA", appdata.string()}, {"XDG_DATA_HOME", "/xdg"}},
       {appdata / ".minecraft", fs::path("/xdg")},
       {appdata / ".minecraft", appdata}},
      {"relative data home ignored",
       {{"HOME", home.string()}, {"XDG_DATA_HOME", "rel/share"}},
       {home / ".minecraft", home / ".local/share"},
       none},
      {"empty data home ignored",
       {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}},
       {home / ".minecraft", home / ".local/share"},
       none},
      {"no official folder there",
       {{"HOME", (temp.path() / "nobody").string()}},
       {std::nullopt, temp.path() / "nobody" / ".local/share"},
       none},
  };
  for (const auto& c : cases) {
    // Unset names give nullopt, which stays apart from a name set to the empty string.
    const EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
      const auto found = c.env.find(name);
      if (found == c.env.end()) return std::nullopt;
      return found->second;
    };
    const auto context = switcher_import_context(env, temp.path() / "data", Clock{});
    EXPECT_EQ(context.data_dir, temp.path() / "data") << c.name;
    const Folders& expected = test::built_for_windows() ? c.on_windows : c.on_linux;
    EXPECT_EQ(context.official_dir, expected.official) << c.name;
    EXPECT_EQ(context.modrinth_base_dir, expected.modrinth_base) << c.name;
    // Clock{} reads the real clock, which must be past the fixed test time.
    EXPECT_GT(context.unix_seconds(), kNow) << c.name;
  }
}

}  // namespace
}  // namespace velka
