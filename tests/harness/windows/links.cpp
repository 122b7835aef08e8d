#include "harness/links.h"

#include <windows.h>

#include <system_error>

#include "harness/temp_dir.h"
#include "platform/windows/wide_text.h"

namespace velka::test {
namespace {

namespace fs = std::filesystem;

bool is_link(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Wine's CreateSymbolicLinkW reports success without making anything: the link is looked
// for afterwards.
std::optional<std::string> link_failure(const fs::path& target, const fs::path& link, DWORD flags) {
  flags |= SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)) {
    return "CreateSymbolicLinkW failed: " + platform::last_error_text();
  }
  if (!is_link(link)) return std::string("CreateSymbolicLinkW reported success but made no link");
  return std::nullopt;
}

void make(const fs::path& target, const fs::path& link, DWORD flags) {
  if (const auto failure = link_failure(target, link, flags)) {
    throw fs::filesystem_error(*failure, target, link,
                               std::make_error_code(std::errc::operation_not_permitted));
  }
}

}  // namespace

const std::optional<std::string>& links_unavailable_reason() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    const TempDir probe;
    const auto failure = link_failure(probe.path() / "target", probe.path() / "link", 0);
    if (!failure) return std::nullopt;
    return "symbolic links cannot be made here (" + *failure + ")";
  }();
  return reason;
}

void make_link(const fs::path& target, const fs::path& link) {
  make(target, link, 0);
}

void make_folder_link(const fs::path& target, const fs::path& link) {
  make(target, link, SYMBOLIC_LINK_FLAG_DIRECTORY);
}

}  // namespace velka::test
