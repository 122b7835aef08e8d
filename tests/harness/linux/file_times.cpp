/*
 * Sets a file's modification time through std::filesystem.
 */
#include "harness/file_times.h"

namespace velka::test {

void set_last_write_time(const std::filesystem::path& path, std::filesystem::file_time_type time) {
  std::filesystem::last_write_time(path, time);
}

}  // namespace velka::test
