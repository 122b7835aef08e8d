#include "launch/command_line_text.h"

#include "util/path_text.h"

namespace velka {

std::string quote_arg(std::string_view arg) {
  if (arg.find(' ') == std::string_view::npos) return std::string(arg);
  return "\"" + std::string(arg) + "\"";
}

std::string display_command_line(const LaunchSpec& spec) {
  std::string line = quote_arg(path_text(spec.java_program));
  for (const auto& arg : spec.args) line += " " + quote_arg(arg);
  return line;
}

}  // namespace velka
