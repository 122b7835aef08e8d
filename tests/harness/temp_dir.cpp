#include "harness/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace velka::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velka-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // A test may leave read-only or busy files behind; cleaning up must never fail a test.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velka::test
