#include "harness/hostile_logs.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "harness/gzip_for_tests.h"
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

std::uint64_t status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) {
      std::istringstream value(line.substr(field.size() + 1));
      std::uint64_t kilobytes = 0;
      value >> kilobytes;
      return kilobytes;
    }
  }
  throw std::runtime_error("no " + field + " in /proc/self/status");
}

void make_fifo(const fs::path& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

void link_to_dev_zero(const fs::path& path) {
  fs::create_symlink("/dev/zero", path);
}

}  // namespace

std::vector<HostileLog> hostile_logs() {
  return {
      {"a FIFO without a writer", make_fifo, "latest.log"},
      {"a link to /dev/zero", link_to_dev_zero, "latest.log"},
      {"a gzip bomb", write_gzip_bomb, "2099-01-01-1.log.gz"},
      {"a plain log over the size cap",
       [](const fs::path& path) {
         std::ofstream(path, std::ios::binary) << "[10:00:00] Connecting to cap.example, 1\n";
         fs::resize_file(path, max_game_log_bytes + 1);
       },
       "latest.log"},
  };
}

std::vector<HostileFile> hostile_files() {
  return {
      {"a FIFO without a writer", make_fifo},
      {"a link to /dev/zero", link_to_dev_zero},
      {"a sparse file of 1 GiB",
       [](const fs::path& path) {
         std::ofstream(path, std::ios::binary) << "{";
         fs::resize_file(path, 1ull << 30);
       }},
  };
}

std::string describe_entry(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, error).string();
  if (fs::is_fifo(status)) return "FIFO";
  if (fs::is_regular_file(status)) return "file of " + std::to_string(fs::file_size(path, error));
  return fs::exists(status) ? "something else" : "nothing";
}

std::uint64_t peak_memory_bytes() {
  return status_kilobytes("VmHWM") * 1024;
}

void reset_peak_memory() {
  // "5" resets the peak resident size to the present one.
  std::ofstream("/proc/self/clear_refs") << "5";
}

std::uint64_t children_peak_memory_bytes() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace velka::test
