#include "main/cli_common.h"

#include "accounts/launcher_account.h"

namespace velka {
namespace {

void print_line(std::ostream& stream, std::string_view line) {
  stream << line << '\n';
  stream.flush();
}

}  // namespace

void CliOutput::result(std::string_view line) const {
  print_line(out, line);
}

void CliOutput::error(std::string_view line) const {
  print_line(err, line);
}

Config load_cli_settings(const DataLayout& layout,
                         const std::optional<std::filesystem::path>& official_dir) {
  return load_settings(layout.settings_path(), [&]() -> std::optional<std::string> {
    if (auto account = read_launcher_account(official_dir)) return account->name;
    return std::nullopt;
  });
}

}  // namespace velka
