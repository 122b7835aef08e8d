/*
 * Tests the hand-off helpers between launcher and game. marker_present treats a name in a folder
 * as a marker when it exists and is not a folder, following links. MarkerFolderClaim::take holds
 * an owner.lock in the folder so only one claim per folder exists at a time. clear_markers creates
 * the folder and deletes only the ready, shown and closing markers. handoff_line builds the single
 * show command sent to the game.
 */
#include "launch/handoff.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/links.h"
#include "harness/special_files.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

TEST(Handoff, MarkerIsPresentWhenItExistsAndIsNotAFolder) {
  test::TempDir dir;
  // The content is not looked at: a file with text and an empty file both count.
  std::ofstream(dir.path() / "file") << "1700000000000";
  std::ofstream(dir.path() / "empty");
  fs::create_directory(dir.path() / "folder");
  std::vector<std::pair<std::string, bool>> cases = {
      {"file", true}, {"empty", true}, {"folder", false}, {"missing", false}};
  // Each special file kind from the harness counts as a marker, since only a folder is refused.
  for (const test::SpecialFile& special : test::special_files()) {
    special.make(dir.path() / special.file_name);
    cases.emplace_back(special.file_name, true);
  }
  // Links are followed: a link to a file is a marker, while a link to a folder and a dangling link
  // are not. These cases run only where links can be made.
  if (!test::case_needs_missing_links("the links to a file, a folder and nothing")) {
    test::make_link(dir.path() / "file", dir.path() / "link-to-file");
    test::make_folder_link(dir.path() / "folder", dir.path() / "link-to-folder");
    test::make_link(dir.path() / "missing", dir.path() / "dangling");
    cases.insert(cases.end(),
                 {{"link-to-file", true}, {"link-to-folder", false}, {"dangling", false}});
  }
  for (const auto& [name, present] : cases) {
    EXPECT_EQ(marker_present(dir.path(), name), present) << name;
  }
  // A missing folder gives false rather than an error.
  EXPECT_FALSE(marker_present(dir.path() / "no-such-folder", "ready"));
}

TEST(Handoff, OneClaimOnAMarkerFolderAtATime) {
  test::TempDir dir;
  const fs::path handoff = dir.path() / "data" / ".handoff";
  const fs::path other = dir.path() / "other" / ".handoff";
  {
    // The claim creates the folder and its missing parents.
    Result<MarkerFolderClaim> first = MarkerFolderClaim::take(handoff);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first->folder(), handoff);
    EXPECT_TRUE(fs::is_directory(handoff)) << "created when needed";
    // A second claim on the same folder fails while the first is alive, even within one process.
    // The error names the folder.
    const Result<MarkerFolderClaim> second = MarkerFolderClaim::take(handoff);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(),
              "the hand-off folder " + handoff.string() + " is in use by another game start");
    // Claims are per folder, so a different path succeeds alongside.
    EXPECT_TRUE(MarkerFolderClaim::take(other).ok()) << "another folder is another claim";
    // The game clears its markers by name; the claim stays.
    clear_markers(handoff);
    EXPECT_FALSE(MarkerFolderClaim::take(handoff).ok());
  }
  // Leaving the block destroys the claims, which gives the folder back.
  EXPECT_TRUE(MarkerFolderClaim::take(handoff).ok()) << "given back when the claim goes";

  const fs::path blocked = dir.path() / "file-in-the-way";
  std::ofstream(blocked) << "x";
  // A file where the parent folder should be makes the lock unwritable. The error names owner.lock
  // and appends the platform's text for that obstacle.
  const Result<MarkerFolderClaim> unusable = MarkerFolderClaim::take(blocked / ".handoff");
  ASSERT_FALSE(unusable.ok());
  EXPECT_EQ(unusable.error(), "hand-off folder lock " +
                                  (blocked / ".handoff" / "owner.lock").string() + ": " +
                                  test::writing_error_text(test::Obstacle::file_in_the_way));
}

TEST(Handoff, ClearingCreatesTheFolderAndDeletesOnlyTheThreeMarkers) {
  test::TempDir dir;
  const fs::path handoff = dir.path() / "data" / ".handoff";
  // Clearing a folder that does not exist creates it.
  clear_markers(handoff);
  EXPECT_TRUE(fs::is_directory(handoff));
  // "other" checks that names besides the three markers are left alone.
  for (const char* name : {"ready", "shown", "closing", "other"}) {
    std::ofstream(handoff / name) << "1";
  }
  clear_markers(handoff);
  EXPECT_FALSE(fs::exists(handoff / "ready"));
  EXPECT_FALSE(fs::exists(handoff / "shown"));
  EXPECT_FALSE(fs::exists(handoff / "closing"));
  EXPECT_TRUE(fs::exists(handoff / "other"));

  const fs::path blocked = dir.path() / "file-in-the-way";
  std::ofstream(blocked) << "x";
  // Clearing returns nothing and must not throw when the folder cannot be made.
  clear_markers(blocked / ".handoff");  // failures are ignored
}

// A missing or empty server gives a bare "show". Otherwise the line is "show join=" plus the
// server with every CR and LF removed and spaces kept, so "a.example\nquit" becomes one command
// and not a second quit line. Removal happens before the emptiness check, so "\r\n" alone gives
// "show".
TEST(Handoff, TheLineIsOneShowCommand) {
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "show\n"},
      {"", "show\n"},
      {"mc.example.net", "show join=mc.example.net\n"},
      {" spaced.example ", "show join= spaced.example \n"},
      {"a.example\nquit", "show join=a.examplequit\n"},
      {"a.example\r\nquit\r", "show join=a.examplequit\n"},
      {"\r\n", "show\n"},
  };
  for (const auto& [server, line] : cases) {
    EXPECT_EQ(handoff_line(server), line) << server.value_or("<none>");
  }
}

}  // namespace
}  // namespace velka
