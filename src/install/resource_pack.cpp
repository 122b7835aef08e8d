#include "install/resource_pack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "embedded/embedded_files.h"
#include "install/fetcher.h"
#include "install/file_contents.h"
#include "install/options_file.h"
#include "install/options_lines.h"
#include "util/json_document.h"
#include "util/path_text.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka {
namespace {

constexpr std::string_view packs_key = "resourcePacks";
constexpr std::string_view packs_prefix = "resourcePacks:";
constexpr std::string_view low_on_fire_pack_id = "file/ZazAvIdez.zip";

std::optional<std::vector<std::string>> json_string_list(std::string_view text) {
  const Result<nlohmann::json> value = parse_json(text);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<std::string> packs;
  for (const auto& element : *value) {
    if (!element.is_string()) return std::nullopt;
    packs.push_back(element.get<std::string>());
  }
  return packs;
}

bool is_launcher_pack(const std::string& pack) {
  return pack == low_on_fire_pack_id || pack.starts_with("vkclient:");
}

}  // namespace

std::filesystem::path low_on_fire_path(const DataLayout& layout) {
  return layout.resourcepacks_dir() / "ZazAvIdez.zip";
}

std::vector<std::string> parse_resource_packs(std::string_view line) {
  while (line.starts_with(packs_prefix)) line.remove_prefix(packs_prefix.size());
  return json_string_list(trim_unicode_whitespace(line))
      .value_or(std::vector<std::string>{"vanilla"});
}

std::string resource_packs_line(std::vector<std::string> packs, std::string_view font_pack,
                                bool low_on_fire) {
  std::erase_if(packs, is_launcher_pack);
  if (std::ranges::find(packs, "vanilla") == packs.end()) packs.insert(packs.begin(), "vanilla");
  if (!font_pack.empty()) packs.emplace_back(font_pack);
  if (low_on_fire) packs.emplace_back(low_on_fire_pack_id);
  return format_resource_packs_line(packs);
}

std::string format_resource_packs_line(const std::vector<std::string>& packs) {
  return std::string(packs_prefix) +
         nlohmann::json(packs).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Status apply_resource_packs(const std::filesystem::path& options_txt, bool low_on_fire,
                            std::string_view font_pack) {
  const auto text = options_text_to_rewrite(options_txt);
  if (!text) return text.failure();
  std::vector<std::string> lines;
  bool rebuilt = false;
  for (const auto line : split_lines(*text)) {
    const bool has_packs = line_has_key(line, packs_key);
    lines.push_back(has_packs
                        ? resource_packs_line(parse_resource_packs(line), font_pack, low_on_fire)
                        : std::string(line));
    rebuilt = rebuilt || has_packs;
  }
  if (!rebuilt) lines.push_back(resource_packs_line({"vanilla"}, font_pack, low_on_fire));
  return write_options_text(options_txt, join_option_lines(lines, "\r\n"));
}

Status write_resource_pack(const Config& config, const DataLayout& layout) {
  std::error_code error;
  if (std::filesystem::create_directories(layout.resourcepacks_dir(), error); error) {
    return fail("{}: {}", path_text(layout.resourcepacks_dir()), error.message());
  }
  const std::string_view pack = as_text(embedded::zazavidez_zip());
  if (!is_present(low_on_fire_path(layout), pack.size())) {
    if (Status written = replace_when_different(low_on_fire_path(layout), pack); !written) {
      return written;
    }
  }
  return apply_resource_packs(layout.options_txt_path(), config.low_on_fire, config.game_font);
}

}  // namespace velka
