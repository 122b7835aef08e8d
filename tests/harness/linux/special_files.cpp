/*
 * Lists two unusual files for tests, each with a description, a name and a maker for a given path:
 * a FIFO nobody opens for writing, and a symbolic link to /dev/zero.
 */
#include "harness/special_files.h"

#include <sys/stat.h>

#include <stdexcept>

namespace velka::test {

std::vector<SpecialFile> special_files() {
  return {
      {"a FIFO without a writer", "fifo",
       [](const std::filesystem::path& path) {
         if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
       }},
      {"a link to /dev/zero", "link-to-dev-zero",
       [](const std::filesystem::path& path) {
         std::filesystem::create_symlink("/dev/zero", path);
       }},
  };
}

}  // namespace velka::test
