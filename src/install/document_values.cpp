#include "install/document_values.h"

#include <nlohmann/json.hpp>

namespace velka {

const nlohmann::json& document_child(const nlohmann::json& value, std::string_view key) {
  static const nlohmann::json null_value;
  if (!value.is_object()) return null_value;
  const auto found = value.find(key);
  return found == value.end() ? null_value : *found;
}

std::optional<std::string> document_text(const nlohmann::json& value, std::string_view key) {
  const auto& member = document_child(value, key);
  if (!member.is_string()) return std::nullopt;
  return member.get<std::string>();
}

std::optional<std::uint64_t> document_size(const nlohmann::json& value, std::string_view key) {
  const auto& member = document_child(value, key);
  if (member.is_number_unsigned()) return member.get<std::uint64_t>();
  if (member.is_number_integer() && member.get<std::int64_t>() >= 0)
    return static_cast<std::uint64_t>(member.get<std::int64_t>());
  return std::nullopt;
}

}  // namespace velka
