#include "app/settings/pickers.h"

#include <algorithm>
#include <array>

#include "install/options_file.h"
#include "install/resource_pack.h"
#include "ui/fonts.h"

namespace velka {

namespace {

constexpr std::array<GameFont, 7> game_fonts = {{
    {"", ""},
    {"vkclient:montserrat", "Montserrat Bold"},
    {"vkclient:montserrat-medium", "Montserrat Medium"},
    {"vkclient:ubuntu", "Ubuntu Bold"},
    {"vkclient:play", "Play Bold"},
    {"vkclient:russo", "Russo One"},
    {"vkclient:poppins", "Poppins SemiBold"},
}};

constexpr std::string_view montserrat_id = "montserrat";

}  // namespace

std::span<const GameFont> game_font_table() {
  return game_fonts;
}

std::optional<std::size_t> game_font_index(std::string_view id) {
  const auto found = std::ranges::find(game_fonts, id, &GameFont::id);
  if (found == game_fonts.end()) return std::nullopt;
  return static_cast<std::size_t>(found - game_fonts.begin());
}

std::string game_font_label(UiLanguage language, std::string_view id) {
  const std::optional<std::size_t> index = game_font_index(id);
  if (!index || game_fonts[*index].id.empty()) {
    return std::string(tr(language, MessageId::minecraft_title));
  }
  return std::string(game_fonts[*index].display_name);
}

PickerLayout picker_layout(float available_width, float language_label_width,
                           float game_font_label_width, float item_spacing) {
  const float wide_width = 2 * (190 + item_spacing) + language_label_width + game_font_label_width +
                           picker_gap + item_spacing;
  if (available_width >= wide_width) {
    return {true, language_label_width, game_font_label_width};
  }
  // One label width for both rows, so the two pickers start at the same x.
  const float shared = std::max(language_label_width, game_font_label_width);
  return {false, shared, shared};
}

void save_picked_settings(const Config& config, const PickerFiles& files) {
  if (files.settings_file) save_settings(config, *files.settings_file);
}

StatusText options_write_failure(const std::string& reason) {
  return {reason, true};
}

std::optional<StatusText> apply_language_change(Config& config, UiLanguage language,
                                                const PickerFiles& files) {
  config.language = std::string(language_code(language));
  save_picked_settings(config, files);
  const Status written = set_game_options(files.options_txt, {{"lang", config.language}});
  if (!written) return options_write_failure(written.error());
  return std::nullopt;
}

StatusText resource_pack_status(UiLanguage language, const Status& rebuilt) {
  if (rebuilt) return {std::string(tr(language, MessageId::applied_in_running_game)), false};
  return options_write_failure(rebuilt.error());
}

StatusText apply_game_font_change(const Config& config, UiLanguage language,
                                  const PickerFiles& files) {
  save_picked_settings(config, files);
  return resource_pack_status(
      language, apply_resource_packs(files.options_txt, config.low_on_fire, config.game_font));
}

std::size_t launcher_font_choice(std::string_view id) {
  const std::span<const ui::LauncherFont> fonts = ui::launcher_fonts();
  auto found = std::ranges::find(fonts, id, &ui::LauncherFont::id);
  if (found == fonts.end()) found = std::ranges::find(fonts, montserrat_id, &ui::LauncherFont::id);
  return static_cast<std::size_t>(found - fonts.begin());
}

}  // namespace velka
