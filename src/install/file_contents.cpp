#include "install/file_contents.h"

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/file_blocks.h"
#include "platform/file_replace.h"
#include "platform/file_status.h"
#include "util/path_text.h"

namespace velka {
namespace {

// The replace names the step that failed and the file ("create {}: {}"); callers here
// report the file and the operating system's text.
std::string named_os_error_text(const std::string& error, const std::filesystem::path& path) {
  for (const std::string_view step : std::array<std::string_view, 2>{"create", "write"}) {
    const std::string prefix = fmt::format("{} {}: ", step, path_text(path));
    if (error.starts_with(prefix)) {
      return fmt::format("{}: {}", path_text(path), error.substr(prefix.size()));
    }
  }
  return error;
}

}  // namespace

bool file_holds(const std::filesystem::path& path, std::string_view bytes) {
  if (platform::regular_file_length(path) != bytes.size()) return false;
  std::string_view rest = bytes;
  const Status same = platform::read_file_blocks(path, [&rest](std::string_view block) -> Status {
    if (block.size() > rest.size() || std::memcmp(block.data(), rest.data(), block.size()) != 0) {
      return fail("different");
    }
    rest.remove_prefix(block.size());
    return {};
  });
  return same && rest.empty();
}

Status replace_when_different(const std::filesystem::path& path, std::string_view contents) {
  if (file_holds(path, contents)) return {};
  if (Status written = platform::replace_file_contents(path, contents); !written) {
    return Error{named_os_error_text(written.error(), path)};
  }
  return {};
}

}  // namespace velka
