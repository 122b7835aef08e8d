#include "accounts/switcher_import.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_status.h"
#include "platform/file_tree.h"
#include "platform/platform_values.h"
#include "platform/regular_file.h"
#include "util/path_text.h"
#include "util/unicode.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view accounts_folder_name = "_IAS_ACCOUNTS_DO_NOT_SEND_TO_ANYONE";

// The most one file the import copies may hold: the switcher's account files and its
// ias.json hold a few kilobytes. A larger file, or one that is no regular file, is not copied.
constexpr std::uint64_t max_switcher_file_bytes = 16 << 20;

// ---- Texts: names that are not UTF-8, and the debug form of a label ----

// Code points a debug text writes as \u{...}: controls, separators and spaces other than
// the ASCII space, format characters, combining marks, private use and non-characters.
constexpr std::pair<char32_t, char32_t> escaped_ranges[] = {
    {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x0300, 0x036F},
    {0x0483, 0x0489},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x1680, 0x1680},
    {0x180E, 0x180E},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x2000, 0x200F},
    {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x20D0, 0x20FF},
    {0x3000, 0x3000},   {0xE000, 0xF8FF},   {0xFDD0, 0xFDEF},   {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}, {0xF0000, 0x10FFFF},
};

bool is_escaped(char32_t c) {
  if ((c & 0xFFFE) == 0xFFFE) return true;  // U+FFFE and U+FFFF of every plane
  return std::ranges::any_of(
      escaped_ranges, [c](const auto& range) { return c >= range.first && c <= range.second; });
}

struct ShortEscape {
  char32_t code_point;
  std::string_view text;
};

constexpr ShortEscape short_escapes[] = {
    {U'\0', "\\0"}, {U'\t', "\\t"}, {U'\r', "\\r"}, {U'\n', "\\n"}, {U'"', "\\\""}, {U'\\', "\\\\"},
};

// Appends one code point of valid UTF-8 `text` at `pos`; returns the position after it.
std::size_t append_escaped(std::string& out, std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = utf8_sequence_length(lead);
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (text[pos + i] & 0x3F);
  const auto* escape = std::ranges::find(short_escapes, c, &ShortEscape::code_point);
  if (escape != std::end(short_escapes)) {
    out += escape->text;
  } else if (is_escaped(c)) {
    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
  } else {
    out.append(text.substr(pos, length));
  }
  return pos + length;
}

std::string debug_quoted(std::string_view label) {
  const std::string text = lossy_utf8(label);
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) pos = append_escaped(out, text, pos);
  return out + "\"";
}

// ---- Looking for sources ----

struct Source {
  fs::path game_dir;
  std::string label;
};

fs::path accounts_dir(const fs::path& game_dir) {
  return game_dir / accounts_folder_name;
}

bool has_accounts(const fs::path& game_dir) {
  return dir_has_files(accounts_dir(game_dir) / ".hidden");
}

bool has_entry(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool is_real_folder(const fs::path& path) {
  std::error_code error;
  return !platform::is_link(path) && fs::is_directory(path, error);
}

void add_profiles(const fs::path& profiles_dir, std::vector<Source>& sources) {
  std::error_code error;
  fs::directory_iterator entry(profiles_dir, error);
  for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
    const auto name = path_text(entry->path().filename());
    sources.push_back({entry->path(), fmt::format("Modrinth ({})", name)});
  }
}

std::vector<Source> list_sources(const SwitcherImportContext& context) {
  std::vector<Source> sources;
  if (context.official_dir) sources.push_back({*context.official_dir, "Minecraft Launcher"});
  if (context.modrinth_base_dir) {
    for (const char* app : {"ModrinthApp", "com.modrinth.theseus"}) {
      add_profiles(*context.modrinth_base_dir / app / "profiles", sources);
    }
  }
  return sources;
}

std::optional<fs::path> canonical_path(const fs::path& path) {
  std::error_code error;
  auto resolved = fs::canonical(path, error);
  if (error) return std::nullopt;
  return resolved;
}

fs::file_time_type source_time(const fs::path& game_dir) {
  const auto hidden = accounts_dir(game_dir) / ".hidden";
  std::error_code error;
  const auto own = fs::last_write_time(hidden, error);
  return newest_mtime(error ? fs::file_time_type::min() : own, hidden);
}

// The source with accounts that was written last; the earlier one in the list on a tie.
std::optional<Source> best_source(const SwitcherImportContext& context) {
  const auto data_dir = canonical_path(context.data_dir);
  std::optional<Source> best;
  fs::file_time_type best_time;
  for (auto& source : list_sources(context)) {
    if (data_dir && canonical_path(source.game_dir) == data_dir) continue;
    if (!has_accounts(source.game_dir)) continue;
    const auto time = source_time(source.game_dir);
    if (!best || time > best_time) {
      best = std::move(source);
      best_time = time;
    }
  }
  return best;
}

// ---- Putting the accounts in place ----

struct Places {
  fs::path destination;
  fs::path staging;
};

Places places_in(const fs::path& data_dir) {
  const std::string name(accounts_folder_name);
  return {data_dir / name, data_dir / (name + "_importing")};
}

void remove_tree(const fs::path& path) {
  static_cast<void>(platform::remove_tree(path));
}

fs::path free_backup_path(const SwitcherImportContext& context) {
  const auto seconds = std::max<std::int64_t>(0, context.unix_seconds());
  const auto base = fmt::format("{}_backup_{}", accounts_folder_name, seconds);
  auto candidate = context.data_dir / base;
  for (std::uint64_t n = 1; has_entry(candidate); ++n) {
    candidate = context.data_dir / fmt::format("{}_{}", base, n);
  }
  return candidate;
}

// Moves the accounts already in the data folder aside: to a backup when they hold
// accounts, else away for good. Returns the backup made, if any.
Result<std::optional<fs::path>> clear_destination(const SwitcherImportContext& context,
                                                  const fs::path& destination,
                                                  bool destination_has_accounts) {
  std::error_code error;
  if (destination_has_accounts) {
    auto backup = free_backup_path(context);
    fs::rename(destination, backup, error);
    if (error) return fail("backup {}: {}", path_text(destination), error.message());
    return std::optional<fs::path>(std::move(backup));
  }
  if (has_entry(destination)) {
    if (const Status cleared = platform::remove_tree(destination); !cleared) {
      return fail("clear {}", cleared.error());
    }
  }
  return std::optional<fs::path>();
}

// Copies the source's `ias.json` unless the data folder has one; failures are ignored.
void copy_switcher_settings(const fs::path& game_dir, const fs::path& data_dir) {
  const auto source = game_dir / "config" / "ias.json";
  const auto target = data_dir / "config" / "ias.json";
  std::error_code ignored;
  if (!fs::is_regular_file(source, ignored) || has_entry(target) ||
      platform::reading_refusal(source, max_switcher_file_bytes)) {
    return;
  }
  fs::create_directories(target.parent_path(), ignored);
  fs::copy_file(source, target, ignored);  // never replaces: a file that appeared stays
}

Result<ImportOutcome> put_in_place(const SwitcherImportContext& context, const Source& source,
                                   bool destination_has_accounts) {
  const auto [destination, staging] = places_in(context.data_dir);
  remove_tree(staging);
  if (auto copied = copy_dir_recursive(accounts_dir(source.game_dir), staging); !copied) {
    remove_tree(staging);
    return fail("copy from {}: {}", source.label, copied.error());
  }
  auto backup = clear_destination(context, destination, destination_has_accounts);
  if (!backup) {
    remove_tree(staging);
    return backup.failure();
  }
  std::error_code error;
  fs::rename(staging, destination, error);
  if (error) {
    std::error_code ignored;
    if (*backup) fs::rename(**backup, destination, ignored);
    remove_tree(staging);
    return fail("move into {}: {}", path_text(destination), error.message());
  }
  copy_switcher_settings(source.game_dir, context.data_dir);
  return ImportOutcome(Imported{source.label});
}

// ---- Copying ----

// The system's text after the entry it is about.
Status system_failure(const fs::path& path, const std::error_code& error) {
  return fail("{}: {}", path_text(path), error.message());
}

// Creates `target` (with the mode of `source`) and its missing parents, and makes sure it
// is a folder itself rather than a link to one, so nothing is written outside it.
Status make_target_folder(const fs::path& source, const fs::path& target) {
  std::error_code error;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), error);
  if (error) return system_failure(target.parent_path(), error);
  fs::create_directory(target, source, error);
  if (error) return system_failure(target, error);
  if (!is_real_folder(target)) {
    return system_failure(target, std::make_error_code(std::errc::not_a_directory));
  }
  return {};
}

Status copy_as_file(const fs::path& source, const fs::path& target) {
  std::error_code error;
  // A link to a folder is not followed (it may lead into a cycle) and cannot be a file.
  if (fs::is_directory(source, error)) {
    return system_failure(source, std::make_error_code(std::errc::is_a_directory));
  }
  // A pipe is never waited on, a device never read from, and a file over the limit never
  // copied; the error names the entry.
  if (const auto refused = platform::reading_refusal(source, max_switcher_file_bytes)) {
    return platform::unread_file_error(source, *refused, max_switcher_file_bytes);
  }
  // Replaced, not written through: a link at the target is removed, not followed.
  if (!is_real_folder(target)) fs::remove(target, error);
  error.clear();
  fs::copy_file(source, target, error);
  if (error) return fail("{} to {}: {}", path_text(source), path_text(target), error.message());
  return {};
}

Status copy_entry(const fs::directory_entry& entry, const fs::path& target) {
  std::error_code error;
  if (!platform::is_link(entry.path()) && entry.is_directory(error)) {
    return copy_dir_recursive(entry.path(), target);
  }
  return copy_as_file(entry.path(), target);
}

// ---- The real environment ----

std::optional<fs::path> user_data_dir(const EnvLookup& env) {
  return folder_from_environment(env, platform::platform_values().app_data_bases);
}

}  // namespace

SwitcherImportContext switcher_import_context(const EnvLookup& env, fs::path data_dir,
                                              const Clock& clock) {
  return {std::move(data_dir), official_launcher_dir(env), user_data_dir(env), clock.unix_seconds};
}

Result<ImportOutcome> import_switcher_accounts(bool replace, const SwitcherImportContext& context) {
  const auto best = best_source(context);
  if (!best) return ImportOutcome(NothingFound{});
  const bool destination_has_accounts = has_accounts(context.data_dir);
  if (destination_has_accounts && !replace) return ImportOutcome(WouldReplace{best->label});
  return put_in_place(context, *best, destination_has_accounts);
}

std::string debug_text(const ImportOutcome& outcome) {
  if (const auto* imported = std::get_if<Imported>(&outcome)) {
    return fmt::format("Imported({})", debug_quoted(imported->label));
  }
  if (const auto* would = std::get_if<WouldReplace>(&outcome)) {
    return fmt::format("WouldReplace({})", debug_quoted(would->label));
  }
  return "NothingFound";
}

bool dir_has_files(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
    std::error_code kind_error;
    if (entry->is_regular_file(kind_error)) return true;
    if (is_real_folder(entry->path()) && dir_has_files(entry->path())) return true;
  }
  return false;
}

fs::file_time_type newest_mtime(fs::file_time_type start, const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
    std::error_code time_error;
    const auto written = fs::last_write_time(entry->path(), time_error);
    if (!time_error) start = std::max(start, written);
  }
  return start;
}

Status copy_dir_recursive(const fs::path& source, const fs::path& target) {
  if (auto made = make_target_folder(source, target); !made) return made;
  std::error_code error;
  fs::directory_iterator entry(source, error);
  for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
    if (auto copied = copy_entry(*entry, target / entry->path().filename()); !copied) {
      return copied;
    }
  }
  if (error) return system_failure(source, error);
  return {};
}

}  // namespace velka
