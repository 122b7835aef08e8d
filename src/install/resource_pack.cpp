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

bool is_launcher_pack(std::string_view pack) {
  return pack == low_on_fire_pack_id || pack.starts_with("vkclient:");
}

std::string pack_json(std::string_view pack) {
  return nlohmann::json(pack).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Writes a new "resourcePacks:" line at the end of `out`, pack by pack as they come, so a
// list of millions of names is never held as a list: the launcher's packs dropped, "vanilla"
// put in front when missing, then the font pack and the launcher's pack appended.
class PacksLineWriter {
 public:
  explicit PacksLineWriter(std::string& out) : out_(out), line_start_(out.size()) {
    out_ += packs_prefix;
    out_ += '[';
    list_start_ = out_.size();
  }

  void add(std::string_view pack) {
    if (is_launcher_pack(pack)) return;
    has_vanilla_ = has_vanilla_ || pack == "vanilla";
    append(pack);
  }

  void finish(std::string_view font_pack, bool low_on_fire) {
    if (!has_vanilla_) {
      out_.insert(list_start_, out_.size() > list_start_ ? "\"vanilla\"," : "\"vanilla\"");
    }
    if (!font_pack.empty()) append(font_pack);
    if (low_on_fire) append(low_on_fire_pack_id);
    out_ += ']';
  }

  // Takes back what was written, to start the line again.
  void discard() {
    out_.resize(line_start_);
    out_ += packs_prefix;
    out_ += '[';
    has_vanilla_ = false;
  }

 private:
  void append(std::string_view pack) {
    if (out_.size() > list_start_) out_ += ',';
    out_ += pack_json(pack);
  }

  std::string& out_;
  std::size_t line_start_;
  std::size_t list_start_;
  bool has_vanilla_ = false;
};

// Reads a JSON list of strings element by element, handing each to a visitor; any other
// value stops the reading.
class PackListReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit PackListReader(const PackVisitor& visit) : visit_(visit) {}

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  bool start_array(std::size_t) override {
    if (in_list_) return false;
    in_list_ = true;
    return true;
  }

  bool string(string_t& value) override {
    if (!in_list_) return false;
    visit_(value);
    return true;
  }

 private:
  const PackVisitor& visit_;
  bool in_list_ = false;
};

std::string_view packs_value(std::string_view line) {
  while (line.starts_with(packs_prefix)) line.remove_prefix(packs_prefix.size());
  return trim_unicode_whitespace(line);
}

// Appends the rebuilt form of the "resourcePacks:" `line` to `out`; a value that is not a
// JSON list of strings counts as ["vanilla"].
void append_resource_packs_line(std::string& out, std::string_view line, std::string_view font_pack,
                                bool low_on_fire) {
  PacksLineWriter writer(out);
  if (!for_each_resource_pack(line, [&writer](std::string_view pack) { writer.add(pack); })) {
    writer.discard();
    writer.add("vanilla");
  }
  writer.finish(font_pack, low_on_fire);
}

// The size of `text` once every line ends in "\r\n", and room for a new pack list line.
std::size_t rewritten_size(std::string_view text, std::string_view font_pack) {
  constexpr std::size_t pack_list_room = 64;
  return text.size() + static_cast<std::size_t>(std::ranges::count(text, '\n')) + font_pack.size() +
         pack_list_room;
}

}  // namespace

std::filesystem::path low_on_fire_path(const DataLayout& layout) {
  return layout.resourcepacks_dir() / "ZazAvIdez.zip";
}

bool for_each_resource_pack(std::string_view line, const PackVisitor& visit) {
  PackListReader reader(visit);
  return nlohmann::json::sax_parse(packs_value(line), &reader);
}

std::string resource_packs_line(const std::vector<std::string>& packs, std::string_view font_pack,
                                bool low_on_fire) {
  std::string line;
  PacksLineWriter writer(line);
  for (const auto& pack : packs) writer.add(pack);
  writer.finish(font_pack, low_on_fire);
  return line;
}

void append_packs_line_as_is(std::string& out, const std::vector<std::string>& packs) {
  out += packs_prefix;
  out += '[';
  for (std::size_t i = 0; i < packs.size(); ++i) {
    if (i > 0) out += ',';
    out += pack_json(packs[i]);
  }
  out += ']';
}

Status apply_resource_packs(const std::filesystem::path& options_txt, bool low_on_fire,
                            std::string_view font_pack) {
  const auto text = options_text_to_rewrite(options_txt);
  if (!text) return text.failure();
  std::string rewritten;
  rewritten.reserve(rewritten_size(*text, font_pack));
  bool rebuilt = false;
  for_each_line(*text, [&](std::string_view line) {
    if (line_has_key(line, packs_key)) {
      append_resource_packs_line(rewritten, line, font_pack, low_on_fire);
      rebuilt = true;
    } else {
      rewritten += line;
    }
    rewritten += "\r\n";
  });
  if (!rebuilt) {
    PacksLineWriter writer(rewritten);
    writer.add("vanilla");
    writer.finish(font_pack, low_on_fire);
    rewritten += "\r\n";
  }
  return write_options_text(options_txt, rewritten);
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
