#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/features/status_line.h"
#include "settings/config.h"
#include "settings/ui_language.h"
#include "util/clock.h"

namespace velka {

// What every feature of the window reads and changes: the settings record, the language of
// its texts and the one status line. Only the UI thread touches it.
struct SharedState {
  Config config{};
  UiLanguage language = UiLanguage::en_us;
  std::optional<StatusLine> status{};
  std::filesystem::path settings_file{};
  Clock clock{};

  // Writes the whole record; failures are ignored, the record keeps the change.
  void save_settings() const;
  // Replaces the status line, dated now.
  void show_info(std::string text);
  void show_error(std::string text);
};

}  // namespace velka
