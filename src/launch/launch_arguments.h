#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "install/library_rules.h"

namespace velka {

// (placeholder, value) pairs, such as ("${game_directory}", "/home/me/VKClient"), applied in
// this order.
using PlaceholderTable = std::vector<std::pair<std::string, std::string>>;

// `text` with its placeholders replaced in one pass from left to right. A value goes in as
// it is and is never read again, so a player name or a folder that holds a placeholder's
// text (such as "${auth_access_token}") stays itself. Where two placeholders start at the
// same place, the earlier row wins.
std::string substitute_placeholders(std::string_view text, const PlaceholderTable& table);

// Appends what one element of a version document's argument list gives on the system named
// `os_name`: a text, or the text or texts under `value` of an object whose `rules` allow it.
void resolve_version_arguments(const nlohmann::json& element, std::vector<std::string>& args,
                               const PlaceholderTable& table,
                               std::string_view os_name = rules_os_name());

}  // namespace velka
