#include "platform/own_executable.h"

#include <system_error>

namespace velka::platform {

Result<std::filesystem::path> own_executable_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return Error{error.message()};
  return path;
}

}  // namespace velka::platform
