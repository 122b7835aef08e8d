/*
 * Tests parsing of the game's key:value options text and the cache that holds it, which rereads
 * the file only once more than two seconds have passed since its last read or write. Edits go
 * through write_option_edits, which updates the cache at once, rewrites the file and restarts the
 * refresh window. A write failure comes back as an error message while the edits stay in the
 * cache.
 */
#include "app/settings/options/options_cache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/settings/options/options_actions.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "util/path_text.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

// Binary mode keeps the text byte for byte, so no newline translation changes what the tests
// compare.
void write_text(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(OptionsText, LaterLineWinsKeysKeptAsTheyAre) {
  // The expected map shows that only the first colon splits, so url keeps its port; spaces around
  // the maxFps value are dropped while a key keeps its leading space; a line without a colon is
  // skipped; and the later fov replaces the earlier one.
  const OptionValues values = parse_options_text(
      "fov:0.0\r\nmaxFps: 144 \nno colon here\n key:spaced\nfov:95\nurl:http://x:1\nempty:\n");
  const OptionValues expected = {
      {"fov", "95"}, {"maxFps", "144"}, {" key", "spaced"}, {"url", "http://x:1"}, {"empty", ""}};
  EXPECT_EQ(values, expected);
  EXPECT_TRUE(parse_options_text("").empty());
}

TEST(OptionsCache, ReadsOnceThenAgainOnlyAfterTwoSeconds) {
  test::TempDir dir;
  const auto file = dir.path() / "options.txt";
  write_text(file, "maxFps:60\n");
  OptionsCache cache(file);
  const auto start = OptionsCache::Clock::now();

  cache.refresh_if_stale(start);
  EXPECT_EQ(cache.value("maxFps"), "60");

  write_text(file, "maxFps:90\n");
  cache.refresh_if_stale(start + 2s);
  EXPECT_EQ(cache.value("maxFps"), "60") << "exactly two seconds still counts as fresh";
  cache.refresh_if_stale(start + 2001ms);
  EXPECT_EQ(cache.value("maxFps"), "90");

  // Removing the file makes the next stale refresh drop every key rather than keep the old values.
  std::filesystem::remove(file);
  cache.refresh_if_stale(start + 5s);
  EXPECT_EQ(cache.value("maxFps"), std::nullopt) << "a missing file reads as empty";
}

TEST(OptionsCache, EditsShowAtOnceAndRestartTheRefreshWindow) {
  test::TempDir dir;
  const auto file = dir.path() / "options.txt";
  write_text(file, "gamma:0.5\ngamma:0.9\n");
  OptionsCache cache(file);
  const auto start = OptionsCache::Clock::now();
  cache.refresh_if_stale(start);
  EXPECT_EQ(cache.value("gamma"), "0.9");

  EXPECT_EQ(write_option_edits(cache, {{"gamma", "0.37"}, {"fov", "0.5"}}, start + 1s),
            std::nullopt);
  EXPECT_EQ(cache.value("gamma"), "0.37");
  // Only the first gamma line is rewritten and the new fov key is appended, so the file still
  // holds 0.9 on its later line, which wins again once the cache rereads.
  EXPECT_EQ(read_whole_file(file), "gamma:0.37\ngamma:0.9\nfov:0.5\n")
      << "the file's first line of a key is rewritten";

  cache.refresh_if_stale(start + 3s);
  EXPECT_EQ(cache.value("gamma"), "0.37") << "two seconds count from the write";
  cache.refresh_if_stale(start + 3001ms);
  EXPECT_EQ(cache.value("gamma"), "0.9") << "after the refresh the later line shows again";
}

TEST(OptionsCache, FirstEditCreatesAMissingFile) {
  test::TempDir dir;
  OptionsCache cache(dir.path() / "options.txt");
  cache.refresh_if_stale(OptionsCache::Clock::now());
  EXPECT_EQ(write_option_edits(cache, {{"renderDistance", "12"}}, OptionsCache::Clock::now()),
            std::nullopt);
  EXPECT_EQ(read_whole_file(dir.path() / "options.txt"), "renderDistance:12\n");
}

// The edit still shows in the panel, and the status line says why the game will not see it.
TEST(OptionsCache, AnEditThatCannotBeWrittenIsAnError) {
  test::TempDir dir;
  // A folder at the options path exists but cannot be written as a file, which makes the write
  // fail.
  const auto folder_in_the_way = dir.path() / "options.txt";
  std::filesystem::create_directory(folder_in_the_way);
  OptionsCache cache(folder_in_the_way);
  const auto now = OptionsCache::Clock::now();
  const auto failure = write_option_edits(cache, {{"renderDistance", "12"}, {"fov", "0.5"}}, now);
  ASSERT_TRUE(failure);
  // The error text is the path followed by a short reason.
  EXPECT_EQ(failure->text, path_text(folder_in_the_way) + ": a folder");
  EXPECT_TRUE(failure->error);
  EXPECT_EQ(cache.value("renderDistance"), "12");
  EXPECT_EQ(cache.value("fov"), "0.5");
}

}  // namespace
}  // namespace velka
