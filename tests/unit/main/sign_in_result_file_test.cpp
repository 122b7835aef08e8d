#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "harness/file_facts.h"
#include "harness/temp_dir.h"
#include "main/sign_in_window.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A failed chain's line may quote a server's reply, so the result file is the owner's alone,
// whether it is new or replaces one that others could read.
TEST(LoginResultFile, IsWrittenWholeForTheOwnerAlone) {
  const test::PermissiveCreationMask any_mode;
  test::TempDir dir;
  const DataLayout layout(dir.path());
  write_login_result(layout, "error Xbox security token failed: HTTP 500: busy");
  EXPECT_EQ(read_file(layout.login_result_path()),
            "error Xbox security token failed: HTTP 500: busy");
  EXPECT_EQ(test::who_may_open(layout.login_result_path()), test::owner_alone);

  fs::permissions(layout.login_result_path(), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
  write_login_result(layout, "ok Steve");
  EXPECT_EQ(read_file(layout.login_result_path()), "ok Steve");
  EXPECT_EQ(test::who_may_open(layout.login_result_path()), test::owner_alone);
}

}  // namespace
}  // namespace velka
