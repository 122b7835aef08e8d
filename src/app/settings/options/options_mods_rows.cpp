// The end of the options panel: the mod switches with the account import section, the
// buttons for files and folders, the installed mods and the data folder.

#include <imgui.h>

#include <string>

#include "app/settings/import_section.h"
#include "app/settings/options/options_sections.h"
#include "install/mod_table.h"
#include "ui/palette.h"
#include "ui/widgets.h"
#include "util/path_text.h"

namespace velka {
namespace {

constexpr float import_indent = 32.f;
constexpr float button_height = 36.f;
constexpr ui::SizedFont data_folder_font{ui::FontFamily::proportional, 11.f};

// The import section sits under the account switcher's row while the switcher is on. The
// screenshot script may ask once for the view to scroll to it.
void import_section_row(OptionsPanelFrame& frame) {
  ImGui::Indent(import_indent);
  if (frame.panel.screens.take_scroll_to_import()) ImGui::SetScrollHereY(0.2f);
  draw_import_section({.section = frame.panel.import_section,
                       .launch = frame.panel.launch,
                       .env = frame.panel.env,
                       .language = frame.language()},
                      frame.ctx);
  ImGui::Unindent(import_indent);
  ui::add_space(4.f);
}

std::string installed_mod_names(const Config& config) {
  std::string names;
  for (const ModEntry& mod : selected_mods(config)) {
    if (!names.empty()) names += ", ";
    names += mod.name;
  }
  return names;
}

}  // namespace

void draw_mods_section(OptionsPanelFrame& frame) {
  const UiLanguage language = frame.language();
  ui::add_space(section_gap);
  section_heading(frame.ctx, tr(language, MessageId::mods_section));
  hint_row(frame.ctx, tr(language, MessageId::mods_change_hint));
  for (const SettingSwitch& row : mod_switches()) {
    setting_switch(frame, row);
    if (row.field == &Config::mod_ias && frame.config().mod_ias) import_section_row(frame);
  }
}

void draw_folder_buttons(OptionsPanelFrame& frame) {
  const UiLanguage language = frame.language();
  const DataLayout& layout = frame.panel.env.layout;
  FolderOpener& folders = frame.panel.folders;
  ui::add_space(12.f);
  if (ui::sound_button(frame.ctx, tr(language, MessageId::verify_files), 150.f, button_height)) {
    frame.changes.verify_pressed = true;
  }
  ImGui::SameLine();
  if (ui::sound_button(frame.ctx, tr(language, MessageId::open_game_folder), 160.f,
                       button_height)) {
    folders.open(layout.root());
  }
  if (ui::sound_button(frame.ctx, tr(language, MessageId::open_logs), 150.f, button_height)) {
    folders.create_and_open(layout.logs_dir());
  }
  ImGui::SameLine();
  if (ui::sound_button(frame.ctx, tr(language, MessageId::open_mods_folder), 160.f,
                       button_height)) {
    folders.open(layout.mods_dir());
  }
}

void draw_installed_mods(OptionsPanelFrame& frame) {
  ui::add_space(12.f);
  section_heading(frame.ctx, tr(frame.language(), MessageId::installed_mods));
  hint_row(frame.ctx, installed_mod_names(frame.config()));
  ui::add_space(section_gap);
  ui::styled_label(frame.ctx, path_text(frame.panel.env.layout.root()), data_folder_font,
                   ui::palette::muted_text);
}

}  // namespace velka
