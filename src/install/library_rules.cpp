#include "install/library_rules.h"

#include <nlohmann/json.hpp>

#include "install/document_values.h"

namespace velka {
namespace {

bool is_ignored(const nlohmann::json& rule, std::string_view os_name) {
  if (const auto& os = document_child(rule, "os"); os.is_object()) {
    const auto name = document_text(os, "name");
    if (name && *name != os_name) return true;
    if (os.contains("arch")) return true;
  }
  return rule.contains("features");
}

}  // namespace

bool rules_allow(const nlohmann::json& rules, std::string_view os_name) {
  if (!rules.is_array()) return true;
  bool allowed = false;
  for (const auto& rule : rules) {
    if (!rule.is_object() || rule.empty()) {
      allowed = false;
    } else if (!is_ignored(rule, os_name)) {
      allowed = document_text(rule, "action") == "allow";
    }
  }
  return allowed;
}

}  // namespace velka
