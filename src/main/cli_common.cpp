#include "main/cli_common.h"

#include "accounts/launcher_account.h"
#include "util/unicode.h"

namespace velka {
namespace {

// Names, paths and error texts from outside are in the lines: escaped, none of them can
// start a line of its own that a script reading the output would take as the program's.
void print_line(std::ostream& stream, std::string_view line) {
  stream << escape_control_characters(line) << '\n';
  stream.flush();
}

}  // namespace

void CliOutput::result(std::string_view line) const {
  print_line(out, line);
}

void CliOutput::error(std::string_view line) const {
  print_line(err, line);
}

LoadedSettings read_cli_settings(const DataLayout& layout,
                                 const std::optional<std::filesystem::path>& official_dir) {
  return read_settings(layout.settings_path(), [&]() -> std::optional<std::string> {
    if (auto account = read_launcher_account(official_dir)) return account->name;
    return std::nullopt;
  });
}

Config load_cli_settings(const DataLayout& layout,
                         const std::optional<std::filesystem::path>& official_dir) {
  return read_cli_settings(layout, official_dir).config;
}

}  // namespace velka
