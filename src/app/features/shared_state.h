#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/features/status_line.h"
#include "settings/config.h"
#include "settings/ui_language.h"
#include "util/clock.h"

namespace velka {

// What every feature of the window reads and changes: the settings record, the language of
// its texts and the one status line. Only the UI thread touches it.
class SharedState {
 public:
  SharedState() = default;
  SharedState(std::filesystem::path file, Clock time)
      : settings_file(std::move(file)), clock(std::move(time)) {}

  Config config{};  // the SETTINGS screen's rows edit it in place, then save it
  std::optional<StatusLine> status{};
  std::filesystem::path settings_file{};
  // The settings file was there at the start but could not be read: the record holds the
  // defaults, and no save of this session writes over the player's file, not even once it
  // can be read.
  bool settings_unread = false;
  Clock clock{};

  UiLanguage language() const { return language_; }
  // The texts switch language from the next frame; the caller rebuilds the fonts.
  void set_language(UiLanguage language) { language_ = language; }

  // Writes the whole record, unless `settings_unread`; failures are ignored, the record
  // keeps the change.
  void save_settings() const;
  // Where the record is saved: none when `settings_unread`.
  std::optional<std::filesystem::path> settings_to_save() const;
  // Replaces the status line, dated now.
  void show_info(std::string text);
  void show_error(std::string text);

 private:
  UiLanguage language_ = UiLanguage::en_us;
};

}  // namespace velka
