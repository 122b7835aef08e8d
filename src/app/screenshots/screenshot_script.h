#pragma once

// The window's own photographer: with `VKCLIENT_UISHOT` naming a folder, the window walks
// itself through its screens, overlays, languages and zoom levels on a fixed timetable of
// frames, saves a PNG picture of itself at set points and closes at the end. Everything it
// changes stays in memory; nothing reaches the settings file.

#include <imgui.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/ui_language.h"
#include "ui/runner.h"

namespace velka {

struct LauncherApp;

// What the script keeps between frames.
struct ScreenshotScriptState {
  std::uint32_t script_step = 0;  // the frames that ran the script
  // The names of the pictures asked for and not delivered yet, oldest first.
  std::deque<std::string> screenshot_names;
};

enum class ScriptAction : std::uint8_t {
  write_state,   // `state.txt`: the launch button's hover level and the pointer
  take_picture,  // queue a picture under the step's name
  open_settings,
  close_settings,
  open_perf_check,
  close_perf_check,
  open_log_tracker,  // with the logs read again
  set_log_query,     // "lag|kick|error"
  close_log_tracker,
  show_loading,  // the LOADING screen, with no game behind it
  end_loading,
  show_import_section,  // the account switcher mod turned on
  scroll_to_import,
  scroll_settings_top,
  ask_to_replace,  // the import section's replace question
  drop_replace_question,
  report_imported,       // the import section's information line
  report_import_failed,  // its error line
  clear_import_message,
  set_language,  // with the fonts rebuilt for its script
  set_ui_scale,
  close_window,
};

// One entry of the timetable: what the script does on the frame where its step count is n.
struct ScriptStep {
  std::uint32_t n = 0;
  ScriptAction action = ScriptAction::write_state;
  std::string picture = {};                 // take_picture: the file name without ".png"
  UiLanguage language = UiLanguage::en_us;  // set_language
  float ui_scale = 1.0f;                    // set_ui_scale

  bool operator==(const ScriptStep&) const = default;
};

// The whole timetable by frame; the steps of one frame in the order they run.
std::span<const ScriptStep> screenshot_timetable();

// The steps of frame n; none for most frames.
std::span<const ScriptStep> script_steps_at(std::uint32_t n);

// Every picture's name in the order the script asks for them.
std::vector<std::string> screenshot_picture_names();

// The one line of `state.txt`: "launch_hover=0.25 pointer=Some([12.5, 40])" with each
// number in its shortest decimal form, or "pointer=None" when the pointer is not known.
std::string script_state_line(float launch_hover, std::optional<ImVec2> pointer);

// The name under which a delivered picture is saved: the oldest one waiting, taken off the
// queue. None when nobody waits, and the picture is dropped.
std::optional<std::string> name_for_delivered_picture(std::deque<std::string>& names);

// One frame of the script (the per-frame update's step after the poll), while the
// environment names an output folder: saves the pictures the window delivered, acts on the
// timetable and counts the frame. Nothing at all without the folder.
void run_screenshot_script(LauncherApp& app, ui::UiContext& ctx);

}  // namespace velka
