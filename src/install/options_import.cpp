#include "install/options_import.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "install/fetcher.h"
#include "install/options_file.h"
#include "install/options_lines.h"
#include "install/resource_pack.h"
#include "platform/file_replace.h"
#include "platform/regular_file.h"
#include "util/safe_paths.h"
#include "util/text_lines.h"

namespace velka {
namespace {

constexpr std::uintmax_t pack_size_limit = 64ull * 1024 * 1024;

// The most a server list may hold to be taken over; a real one, even with hundreds of
// servers and their icons, holds well under a megabyte.
constexpr std::uint64_t max_server_list_bytes = 16 << 20;

// What the first run writes when the official options cannot be read.
const std::vector<std::string> default_option_lines = {
    "renderDistance:6",    "simulationDistance:5", "maxFps:144",
    "entityShadows:false", "cutoutLeaves:false",   R"(resourcePacks:["vanilla"])",
};

struct ImportFolders {
  std::filesystem::path official;
  const DataLayout& layout;
};

bool has_entry(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool is_launcher_pack_name(std::string_view name) {
  std::string lower(name.substr(0, 9));
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return lower == "zazavidez";
}

bool is_importable_source(const std::filesystem::path& source) {
  std::error_code error;
  return is_present(source, std::nullopt) &&
         std::filesystem::file_size(source, error) < pack_size_limit;
}

// Whether the official pack `name` is now in the data folder's packs folder.
bool import_pack(const ImportFolders& folders, std::string_view name) {
  if (is_launcher_pack_name(name) || !is_plain_file_name(name)) return false;
  const auto source = folders.official / "resourcepacks" / name;
  if (!is_importable_source(source)) return false;
  const auto destination = folders.layout.resourcepacks_dir() / name;
  return has_entry(destination) ||
         copy_local_source(source, destination, std::nullopt, std::nullopt).ok();
}

// Appends the imported form of the official "resourcePacks:" `line` to `out`: "vanilla",
// then each "file/" pack that could be copied over. A value that turns out not to be a list
// of strings imports nothing, so the whole list is read once before any copy.
void append_imported_packs_line(std::string& out, const ImportFolders& folders,
                                std::string_view line) {
  std::vector<std::string> packs = {"vanilla"};
  if (for_each_resource_pack(line, [](std::string_view) {})) {
    for_each_resource_pack(line, [&](std::string_view pack) {
      if (pack.starts_with("file/") && import_pack(folders, pack.substr(5))) {
        packs.emplace_back(pack);
      }
    });
  }
  append_packs_line_as_is(out, packs);
}

// The official options as the data folder takes them over, written line by line in place:
// an options.txt of millions of short lines is never held as a list of them.
std::string imported_options_text(const ImportFolders& folders, std::string_view official_text) {
  std::string text;
  text.reserve(official_text.size() +
               static_cast<std::size_t>(std::ranges::count(official_text, '\n')) + 64);
  for_each_line(official_text, [&](std::string_view line) {
    if (line_has_key(line, "fullscreen") || line_has_key(line, "lastServer")) return;
    if (line_has_key(line, "resourcePacks")) {
      append_imported_packs_line(text, folders, line);
    } else {
      text += line;
    }
    text += "\r\n";
  });
  return text;
}

void import_options_file(const ImportFolders& folders) {
  const auto official_text = read_options_text(folders.official / "options.txt");
  const std::string text = official_text ? imported_options_text(folders, *official_text)
                                         : join_option_lines(default_option_lines, "\r\n");
  (void)write_options_text(folders.layout.options_txt_path(), text);
}

// Copied through a bounded read: a server list that is no regular file, or over its limit,
// counts as one that cannot be read and is left where it is.
void import_server_list(const ImportFolders& folders) {
  const auto destination = folders.layout.root() / "servers.dat";
  if (has_entry(destination)) return;
  const auto bytes =
      platform::read_regular_file(folders.official / "servers.dat", max_server_list_bytes);
  if (bytes) (void)platform::replace_file_contents(destination, *bytes);
}

}  // namespace

void import_game_options(const DataLayout& layout,
                         const std::optional<std::filesystem::path>& official_launcher_dir) {
  std::error_code error;
  if (!official_launcher_dir || !std::filesystem::is_directory(*official_launcher_dir, error)) {
    return;
  }
  const ImportFolders folders{*official_launcher_dir, layout};
  if (!has_entry(layout.options_txt_path())) import_options_file(folders);
  import_server_list(folders);
}

}  // namespace velka
