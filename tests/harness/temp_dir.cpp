#include "harness/temp_dir.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velka::test {

// A random name that is new under the temporary folder: create_directory reports whether it
// made the folder, so two tests never share one.
TempDir::TempDir() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 random(seed());
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "velka-test-";
    for (int i = 0; i < 12; ++i) name += letters[random() % (sizeof letters - 1)];
    std::error_code error;
    if (std::filesystem::create_directory(base / name, error)) {
      path_ = base / name;
      return;
    }
    if (error) throw std::system_error(error, "create a folder under " + base.string());
  }
  throw std::runtime_error("no new folder name under " + base.string());
}

TempDir::~TempDir() {
  // A test may leave read-only or busy files behind; cleaning up must never fail a test.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velka::test
