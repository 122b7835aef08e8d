#include "util/safe_paths.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

TEST(SafePaths, OnlyRelativePathsWithoutParentStepsStayInside) {
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {"a/b/c.jar", true},   {"a..b/c", true},      {"./a", true},
      {"", false},           {"/etc/passwd", false}, {"\\server\\share", false},
      {"..", false},         {"a/../../b", false},  {"a\\..\\b", false},
      {"a/..", false},       {std::string_view("a\0b", 3), false},
  };
  for (const auto& [path, inside] : cases) {
    EXPECT_EQ(stays_inside(path), inside) << path;
  }
  EXPECT_EQ(join_inside("/data/libraries", "x/y.jar", "libraries").value(),
            std::filesystem::path("/data/libraries/x/y.jar"));
  EXPECT_EQ(join_inside("/data/libraries", "../y.jar", "libraries").error(),
            "\"../y.jar\" is not a path inside the libraries folder");
}

TEST(SafePaths, PlainFileNamesHaveNoSeparators) {
  for (std::string_view good : {"pack.zip", "a..b.zip", ".hidden"}) {
    EXPECT_TRUE(is_plain_file_name(good)) << good;
  }
  for (std::string_view bad : {"", ".", "..", "a/b.zip", "a\\b.zip", "/abs.zip"}) {
    EXPECT_FALSE(is_plain_file_name(bad)) << bad;
  }
}

}  // namespace
}  // namespace velka
