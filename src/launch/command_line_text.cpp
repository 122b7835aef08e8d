#include "launch/command_line_text.h"

#include "util/path_text.h"

namespace velka {

namespace {

// Appended in place: GCC 12 warns falsely (-Wrestrict) on the "\"" + text + "\"" form.
void append_quoted(std::string& line, std::string_view arg) {
  const bool has_blank = arg.find(' ') != std::string_view::npos;
  if (has_blank) line += '"';
  line += arg;
  if (has_blank) line += '"';
}

}  // namespace

std::string display_command_line(const LaunchSpec& spec) {
  std::string line;
  append_quoted(line, path_text(spec.java_program));
  for (const auto& arg : spec.args) {
    line += ' ';
    append_quoted(line, arg);
  }
  return line;
}

}  // namespace velka
