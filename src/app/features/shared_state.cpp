#include "app/features/shared_state.h"

#include "util/unicode.h"

namespace velka {

void SharedState::save_settings() const {
  if (!settings_unread) velka::save_settings(config, settings_file);
}

std::optional<std::filesystem::path> SharedState::settings_to_save() const {
  if (settings_unread) return std::nullopt;
  return settings_file;
}

void SharedState::show_info(std::string text) {
  status = StatusLine{std::move(text), clock.steady_now(), false};
}

void SharedState::show_error(std::string text) {
  // An error names files, accounts and servers: one of their names must not break the line.
  status = StatusLine{escape_control_characters(text), clock.steady_now(), true};
}

}  // namespace velka
