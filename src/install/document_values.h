#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velka {

// Lenient reads of version-document values: a missing key or a value of another type gives
// nothing, never an error.

// The member `key` of `value`; null when `value` is not an object or has no such key.
const nlohmann::json& document_child(const nlohmann::json& value, std::string_view key);

// The member `key` when it is a string.
std::optional<std::string> document_text(const nlohmann::json& value, std::string_view key);

// The member `key` when it is a non-negative integer.
std::optional<std::uint64_t> document_size(const nlohmann::json& value, std::string_view key);

}  // namespace velka
