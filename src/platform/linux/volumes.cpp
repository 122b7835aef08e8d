#include "platform/volumes.h"

#include <sys/statvfs.h>

#include "platform/linux/system_texts.h"
#include "util/path_components.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka::platform {
namespace {

// mountinfo writes blank, tab, line break and backslash in paths as "\ooo".
std::string decode_octal_escapes(std::string_view field) {
  std::string decoded;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const bool escape = field[i] == '\\' && i + 3 < field.size() &&
                        field.substr(i + 1, 3).find_first_not_of("01234567") == std::string::npos;
    if (escape) {
      decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                   (field[i + 3] - '0'));
      i += 3;
    } else {
      decoded += field[i];
    }
  }
  return decoded;
}

}  // namespace

std::vector<std::filesystem::path> parse_mount_paths(std::string_view mountinfo) {
  std::vector<std::filesystem::path> paths;
  for (std::string_view line : split_lines(mountinfo)) {
    // id parent major:minor root mount-path options [optional fields...] - type source ...
    const std::vector<std::string_view> fields = split_unicode_whitespace(line);
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    if (fields.size() < 5 || separator + 2 >= fields.size()) continue;
    paths.emplace_back(decode_octal_escapes(fields[4]));
  }
  return paths;
}

bool lies_on_mount_path(const std::filesystem::path& folder,
                        const std::filesystem::path& mount_path) {
  return begins_with_components(folder, mount_path);
}

std::vector<Volume> read_volumes(const std::filesystem::path& folder) {
  std::vector<Volume> volumes;
  for (auto& path : parse_mount_paths(read_system_text("/proc/self/mountinfo").value_or(""))) {
    if (!lies_on_mount_path(folder, path)) continue;
    struct statvfs info {};
    if (statvfs(path.c_str(), &info) != 0 || info.f_blocks == 0) continue;
    volumes.push_back({std::move(path), static_cast<std::uint64_t>(info.f_bfree) * info.f_frsize});
  }
  return volumes;
}

}  // namespace velka::platform
