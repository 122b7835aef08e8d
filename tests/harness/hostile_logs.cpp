#include "harness/hostile_logs.h"

#include <fstream>

#include "harness/gzip_for_tests.h"
#include "harness/special_files.h"
#include "logs/game_logs.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

// 3 GiB of zeros as 48 gzip members of 64 MiB each, one stream of about 3 MB.
void write_gzip_bomb(const fs::path& path) {
  // About 64 KB each at the best compression.
  const std::string member = gzip(std::string(64u << 20, '\0'), Z_BEST_COMPRESSION);
  std::ofstream file(path, std::ios::binary);
  for (int i = 0; i < 48; ++i) file << member;
}

}  // namespace

std::vector<HostileLog> hostile_logs() {
  std::vector<HostileLog> logs;
  for (SpecialFile& special : special_files()) {
    logs.push_back({std::move(special.name), std::move(special.make), "latest.log"});
  }
  logs.push_back({"a gzip bomb", write_gzip_bomb, "2099-01-01-1.log.gz"});
  logs.push_back({"a plain log over the size cap",
                  [](const fs::path& path) {
                    std::ofstream(path, std::ios::binary)
                        << "[10:00:00] Connecting to cap.example, 1\n";
                    fs::resize_file(path, max_game_log_bytes + 1);
                  },
                  "latest.log"});
  return logs;
}

std::vector<HostileFile> hostile_files() {
  std::vector<HostileFile> files;
  for (SpecialFile& special : special_files()) {
    files.push_back({std::move(special.name), std::move(special.make)});
  }
  files.push_back({"a sparse file of 1 GiB", [](const fs::path& path) {
                     std::ofstream(path, std::ios::binary) << "{";
                     fs::resize_file(path, 1ull << 30);
                   }});
  return files;
}

std::string describe_entry(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, error).string();
  if (fs::is_fifo(status)) return "FIFO";
  if (fs::is_regular_file(status)) return "file of " + std::to_string(fs::file_size(path, error));
  return fs::exists(status) ? "something else" : "nothing";
}

}  // namespace velka::test
