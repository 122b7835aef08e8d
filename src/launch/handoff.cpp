#include "launch/handoff.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace velka {

namespace fs = std::filesystem;

bool marker_present(const fs::path& handoff_dir, std::string_view marker) {
  std::error_code error;
  const fs::file_status status = fs::status(handoff_dir / marker, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

void clear_markers(const fs::path& handoff_dir) {
  std::error_code ignored;
  fs::create_directories(handoff_dir, ignored);
  for (const std::string_view marker : {ready_marker, shown_marker, closing_marker}) {
    fs::remove(handoff_dir / marker, ignored);
  }
}

std::string handoff_line(const std::optional<std::string>& server) {
  std::string address = server.value_or(std::string());
  std::erase_if(address, [](char c) { return c == '\r' || c == '\n'; });
  if (address.empty()) return "show\n";
  return fmt::format("show join={}\n", address);
}

}  // namespace velka
