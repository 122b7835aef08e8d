/*
 * Expands the argument lists of a version document. Each element is either a plain string or an
 * object guarded by rules, and every kept text has its placeholders replaced by a single
 * left-to-right scan against an ordered table.
 */
#include "launch/launch_arguments.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "install/document_values.h"

namespace velka {

std::string substitute_placeholders(std::string_view text, const PlaceholderTable& table) {
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::string_view rest = text.substr(at);
    // At each position the rows are tried in table order, so the first row that matches wins even
    // when a later, longer row would also match.
    const auto row = std::ranges::find_if(table, [&](const auto& pair) {
      return !pair.first.empty() && rest.starts_with(pair.first);  // empty would match anywhere
    });
    if (row == table.end()) {
      // Where no placeholder starts, one character is copied as it is. For example, "-Dx=${a}b"
      // with ("${a}", "1") gives "-Dx=1b".
      result += text[at++];
      continue;
    }
    result += row->second;
    at += row->first.size();
  }
  return result;
}

void resolve_version_arguments(const nlohmann::json& element, std::vector<std::string>& args,
                               const PlaceholderTable& table, std::string_view os_name) {
  const auto append = [&](const nlohmann::json& text) {
    // Each call site checks `is_string` first, so `get_ref` always finds a string.
    args.push_back(substitute_placeholders(text.get_ref<const std::string&>(), table));
  };
  if (element.is_string()) return append(element);
  // Numbers, booleans, null and bare arrays add nothing. Inside `value`, items that are not
  // strings are skipped.
  if (!element.is_object()) return;
  if (!rules_allow(document_child(element, "rules"), os_name)) return;
  const auto& value = document_child(element, "value");
  if (value.is_string()) return append(value);
  if (!value.is_array()) return;
  for (const auto& item : value)
    if (item.is_string()) append(item);
}

}  // namespace velka
