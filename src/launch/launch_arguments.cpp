#include "launch/launch_arguments.h"

#include <nlohmann/json.hpp>

#include "install/document_values.h"

namespace velka {

std::string substitute_placeholders(std::string_view text, const PlaceholderTable& table) {
  std::string result(text);
  for (const auto& [placeholder, value] : table) {
    if (placeholder.empty()) continue;  // it would match everywhere
    std::string replaced;
    std::size_t from = 0;
    for (auto found = result.find(placeholder); found != std::string::npos;
         found = result.find(placeholder, from)) {
      replaced.append(result, from, found - from).append(value);
      from = found + placeholder.size();
    }
    result = replaced.append(result, from);
  }
  return result;
}

void resolve_version_arguments(const nlohmann::json& element, std::vector<std::string>& args,
                               const PlaceholderTable& table, std::string_view os_name) {
  const auto append = [&](const nlohmann::json& text) {
    args.push_back(substitute_placeholders(text.get_ref<const std::string&>(), table));
  };
  if (element.is_string()) return append(element);
  if (!element.is_object()) return;
  if (!rules_allow(document_child(element, "rules"), os_name)) return;
  const auto& value = document_child(element, "value");
  if (value.is_string()) return append(value);
  if (!value.is_array()) return;
  for (const auto& item : value)
    if (item.is_string()) append(item);
}

}  // namespace velka
