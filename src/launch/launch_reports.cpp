/*
 * Makes the report's folder, then replaces the file with the text, dropping the errors of both
 * calls.
 */
#include "launch/launch_reports.h"

#include <system_error>

#include "platform/file_replace.h"

namespace velka {

void write_launch_report(const std::filesystem::path& file, std::string_view text) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  (void)platform::replace_file_contents(file, text);
}

}  // namespace velka
