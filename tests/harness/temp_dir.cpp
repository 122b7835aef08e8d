#include "harness/temp_dir.h"

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "platform/file_tree.h"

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

// A test may leave busy files behind (under wine a game's files close a moment after its
// end is seen): they are waited for a while. Cleaning up must never fail a test, nor hang
// it: the Windows build's std::filesystem::remove_all can loop for ever on a file it cannot
// remove, so the launcher's own walk does it.
TempDir::~TempDir() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!platform::remove_tree(path_) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace velka::test
