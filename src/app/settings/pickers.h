#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/config.h"
#include "settings/message_catalog.h"
#include "util/result.h"

namespace velka {

// One game-font pack of the companion client mod.
struct GameFont {
  std::string_view id;            // "" for the game's own font
  std::string_view display_name;  // not translated; "" is shown as the catalog's "Minecraft"
};

// The seven choices of the game-font picker, in its order.
std::span<const GameFont> game_font_table();

// The text shown for a game-font id: its display name, "Minecraft" for "" and for any id
// that is not in the table.
std::string game_font_label(UiLanguage language, std::string_view id);

// The picker entry marked as selected for a stored id; none for an id not in the table.
std::optional<std::size_t> game_font_index(std::string_view id);

// The two picker rows' geometry from the measured label widths (proportional family,
// 15 px) and the toolkit's horizontal item spacing.
struct PickerLayout {
  bool side_by_side = false;
  float language_label_width = 0;
  float game_font_label_width = 0;
};
inline constexpr float picker_width = 170;
inline constexpr float picker_gap = 16;  // between the two pickers in the wide layout

PickerLayout picker_layout(float available_width, float language_label_width,
                           float game_font_label_width, float item_spacing);

// What changed in the pickers this frame; applied after both rows are drawn.
struct PickerChanges {
  bool language = false;
  bool game_font = false;
};

// Where the pickers' changes are written.
struct PickerFiles {
  std::optional<std::filesystem::path> settings_file;  // none: this session saves no settings
  std::filesystem::path options_txt;
};

// Writes the whole record to `files.settings_file`, when there is one; failures are ignored.
void save_picked_settings(const Config& config, const PickerFiles& files);

// A status line's text and whether it is an error.
struct StatusText {
  std::string text;
  bool error = false;
};

// The error for a write of the game's options that failed: its reason, which names the file.
StatusText options_write_failure(const std::string& reason);

// A new UI language: stores its code as the setting, saves, and writes it as the game's
// `lang` option. The caller rebuilds the fonts with the setting `launcher_font` and
// `is_cyrillic(language)`, and shows the error when the option could not be written.
std::optional<StatusText> apply_language_change(Config& config, UiLanguage language,
                                                const PickerFiles& files);

// A new game font (already stored in `config.game_font`): saves, then rebuilds the game's
// resource-pack list. Success and failure each come with the status line's text.
StatusText apply_game_font_change(const Config& config, UiLanguage language,
                                  const PickerFiles& files);

// The status for a resource-pack rebuild: "applied, in the running game too" or
// "options.txt: {}" as an error.
StatusText resource_pack_status(UiLanguage language, const Status& rebuilt);

// The launcher-font drop-down's current entry in `ui::launcher_fonts()`: Montserrat for an
// id that is none of the six, although the fonts are then built from Rajdhani.
std::size_t launcher_font_choice(std::string_view id);

}  // namespace velka
