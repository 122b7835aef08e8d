// Stands in for a process the launcher starts and waits for, such as the sign-in window; the
// same program on every system, so the tests that start it run alike everywhere:
//   write FILE TEXT CODE   writes TEXT to FILE (its folders created), exits with CODE
//   exit CODE              writes nothing, exits with CODE
//   wait                   waits until it is ended; after two minutes it ends by itself with
//                          0, so no test leaves it running
//   PATH                   any other single argument: creates an empty file there and exits
//                          with 0, as a folder opener given that folder

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

int write_then_exit(const std::filesystem::path& file, const std::string& text,
                    const std::string& code) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::ofstream(file, std::ios::binary) << text;
  return std::stoi(code);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 5) return write_then_exit(argv[2], argv[3], argv[4]);
  if (mode == "exit" && argc == 3) return std::stoi(argv[2]);
  if (mode == "wait" && argc == 2) {
    std::this_thread::sleep_for(std::chrono::minutes(2));
    return 0;
  }
  if (argc == 2) return std::ofstream(argv[1]) ? 0 : 1;
  return 64;
}
